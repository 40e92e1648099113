/*
 * Drives widgets for the GUI tests and judges what they drew from the pixels of a grabbed image. A
 * picture is taken by keep_widget_screenshot(), saved through keep_screenshot() and then handed to
 * the expect_ functions, which find their areas with rect_in() and measure drawn text with
 * ink_bounds(). shown_language and screenshot_font change application-wide state and restore it
 * when destroyed, so they must outlive the rendering they are meant for. Failed ASSERT checks
 * leave only the helper, and the calling test carries on.
 */
#include "tests/ui/ui_test_support.h"

#include "tasks/audio_player.h"
#include "ui/status_bar_widget.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

void run_deferred_deletes()
{
    // A null receiver means all objects. The event type is named because processEvents() does not
    // by itself run deletions posted outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void click(QWidget* parent, const char* name)
{
    auto* button = child<QPushButton>(parent, name);
    ASSERT_NE(button, nullptr) << name;
    // A disabled button ignores clicks, so without this check the test would fail later and less
    // clearly.
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void activate(QWidget* window)
{
    // Sets Qt's own idea of the active window, then asks the window system for the same; the wait
    // below confirms it.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

bool prepared(audio_player* player)
{
    // Set up before the state is first read, so that a change arriving during the wait is
    // recorded.
    QSignalSpy states(player, &audio_player::state_changed);
    // The state is read again after each signal, as a signal need not mean that preparing is over.
    // A player already past it returns at once, and the 60000 ms limit starts anew with each wait.
    while (player->current_state() == audio_player::state::preparing)
        if (!states.wait(60000))
            return false;
    return true;
}

void keep_screenshot(const QImage& image, const QString& folder, const QString& name)
{
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    const QString file = folder + "/" + name + ".png";
    ASSERT_TRUE(image.save(file)) << name.toStdString();
    ASSERT_TRUE(QDir().mkpath(TAQS_SCREENSHOT_DIR));
    const QString copy = QStringLiteral(TAQS_SCREENSHOT_DIR "/") + name + ".png";
    // QFile::copy() does not overwrite, so the picture left by an earlier run has to go first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(file, copy)) << name.toStdString();
}

QImage keep_widget_screenshot(QWidget* w, const QString& folder, const QString& name)
{
    if (!w) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and a null image returned.
        ADD_FAILURE() << "nothing shown for " << name.toStdString();
        return QImage();
    }
    w->show();
    // Lets the pending layout and paint events run, so the grab shows the finished widget.
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    keep_screenshot(image, folder, name);
    return image;
}

shown_language::shown_language(const QString& suffix)
{
    if (suffix.isEmpty())
        return;
    // For Chinese, ready_ ends up true only if the file loads and the translator is installed. For
    // English it keeps its initial true.
    ready_ = zh_.load(QStringLiteral(":/TAqsViewer/taqsviewer_zh.qm"));
    if (ready_)
        installed_ = QCoreApplication::installTranslator(&zh_);
    ready_ = installed_;
}

shown_language::~shown_language()
{
    if (installed_)
        QCoreApplication::removeTranslator(&zh_);
}

screenshot_font::screenshot_font()
    : saved_(QApplication::font())
{
    // Starts from the current font, so only the size changes and the family is kept.
    QFont font = saved_;
    font.setPointSize(9);
    QApplication::setFont(font);
}

screenshot_font::~screenshot_font()
{
    QApplication::setFont(saved_);
}

bool near_colour(const QColor& seen, const QColor& want, int tolerance)
{
    // The limits are inclusive and alpha is ignored. With a tolerance of 12, a wanted red of 71
    // accepts 59 to 83.
    return std::abs(seen.red() - want.red()) <= tolerance && std::abs(seen.green() - want.green()) <= tolerance
           && std::abs(seen.blue() - want.blue()) <= tolerance;
}

bool vivid(const QColor& seen)
{
    const int high = std::max({seen.red(), seen.green(), seen.blue()});
    const int low = std::min({seen.red(), seen.green(), seen.blue()});
    // The title blue (71, 120, 199) has a spread of 128 and passes; any grey has a spread of 0.
    return high - low >= 100;
}

QRect rect_in(const QWidget* w, const QWidget* top)
{
    // The result is in widget units, which match image pixels only at a device pixel ratio of 1.
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

QRect ink_bounds(const QImage& image, const QRect& area, const QColor& ground, int difference)
{
    QRect bounds;
    // Clipped to the image, since reading a pixel outside it is invalid.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!near_colour(image.pixelColor(x, y), ground, difference))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void expect_house_dialog(const QImage& image, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(5, 5), k_title_blue);
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), QColor(Qt::white));
}

void expect_bar_filled_to(const QImage& image, const QRect& bar, double value)
{
    ASSERT_TRUE(image.rect().contains(bar));
    // The text is drawn across the middle in white: the last column of the
    // blue along the middle row is the filled part's end. The outer columns
    // may lie under a dialog's blue frame.
    const int y = bar.center().y();
    // Stays -1 if no blue is found, which the check below reports before a share is worked out.
    int last = -1;
    for (int x = bar.left() + 2; x <= bar.right() - 2; ++x)
        if (near_colour(image.pixelColor(x, y), k_title_blue, 24))
            last = x;
    ASSERT_GE(last, 0) << "no filled part";
    // The last column is itself filled, hence the + 1: with left 10, width 400 and last 179 the
    // share is 170 / 400 = 0.425.
    const double share = double(last - bar.left() + 1) / bar.width();
    EXPECT_NEAR(share, value, 0.03);
}

void expect_status_bar(const QImage& image, const status_bar_widget* bar, const QWidget* top, int battery_level)
{
    const auto* text = bar->findChild<QLabel*>(QStringLiteral("status_text_label"));
    const auto* battery = bar->findChild<QLabel*>(QStringLiteral("battery_label"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(battery, nullptr);

    // The text drawn from the label's left over its whole advance, and
    // nothing between it and the battery.
    const QRect text_area = rect_in(text, top);
    // The label's corner pixel serves as the background colour, so text must not reach that
    // corner.
    const QColor ground = image.pixelColor(text_area.topLeft());
    const QRect drawn = ink_bounds(image, text_area, ground);
    ASSERT_FALSE(drawn.isEmpty()) << "no text drawn";
    EXPECT_LE(drawn.left() - text_area.left(), 3);
    const int advance = QFontMetrics(text->font()).horizontalAdvance(text->text());
    EXPECT_NEAR(drawn.right() - text_area.left(), advance, 6) << text->text().toStdString();
    const QRect whole = rect_in(bar, top);
    // Starts 6 px past the text's advance, the same slack as allowed above, and stops one pixel
    // before the battery over the bar's full height.
    const QRect between(QPoint(text_area.left() + advance + 6, whole.top()),
                        QPoint(rect_in(battery, top).left() - 1, whole.bottom()));
    EXPECT_TRUE(ink_bounds(image, between, ground).isEmpty());

    // The picture's four segments, 9 px apart from x 6, 8 px high from y 8:
    // those up to the level filled in colour, the rest empty.
    const QPoint origin = battery->mapTo(top, QPoint(0, 0));
    for (int segment = 0; segment < 4; ++segment) {
        SCOPED_TRACE(segment);
        // Samples at x 9, 18, 27 and 36, 3 px into each segment. At level 3 the first three must
        // be vivid and the last not.
        const QColor seen = image.pixelColor(origin + QPoint(9 + 9 * segment, 12));
        EXPECT_EQ(vivid(seen), segment < battery_level) << seen.name().toStdString();
    }
}

void expect_menu_drawn(const QImage& image, const QMenu* menu, const QPoint& at)
{
    EXPECT_TRUE(menu->isVisible());
    ASSERT_FALSE(menu->actions().isEmpty());
    const QFontMetrics metrics(menu->font());
    const QColor ground = menu->palette().color(QPalette::Window);
    for (QAction* action : menu->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        // actionGeometry() is relative to the menu, so it is moved to where the menu lies in the
        // image.
        const QRect entry = menu->actionGeometry(action).translated(at);
        const int drawn = ink_bounds(image, entry, ground).width();
        const int advance = metrics.horizontalAdvance(action->text());
        // For an advance of 80 px, widths from 60 to 86 pass: cut-off text falls below, while
        // overlapping or oversized drawing goes above.
        EXPECT_GE(drawn, advance * 3 / 4);
        EXPECT_LE(drawn, advance + 6);
        // The right end of the entry must be bare background, so text running to the edge fails.
        EXPECT_EQ(image.pixelColor(entry.right() - 2, entry.center().y()), ground);
    }
}
