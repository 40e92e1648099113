// The detail window on the screens inspectors use: the placement on a
// screen's free area, the picture's share of the window, and for every
// family in both languages the window at 1280 x 720, 1600 x 900 and
// 1920 x 1080 with everything inside it and no button, box or check box
// squeezed below its text, also with Apply's status text shown. The
// screenshots go to <build>/screenshots.
#include "tests/ui/detail_fixture.h"

#include "ui/data_detail_widget.h"
#include "ui/previw_label.h"
#include "ui/screen_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// Every shown widget of the window lies inside it, and every button, box
// and check box is at least as wide as it needs to be to show its text.
void expect_fits(data_detail_widget* window)
{
    const QRect bounds = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
        const QRect at = rect_in(w, window);
        EXPECT_TRUE(bounds.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (!button->text().isEmpty()) {
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width());
            }
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
        }
    }
}

struct family_case {
    const char* name;
    recording_plan plan;
};

std::vector<family_case> family_cases()
{
    recording_plan leak = detail_plan(0, 0, 24);
    leak.leak = true;
    leak.header_extras = {{"leak_pressure", "687500"}, {"leak_temperature", "296.75"}};
    return {{"family0", detail_plan(0, 0, 24)}, {"family0_leak", leak}, {"family1", detail_plan(1, 0, 24)},
            {"family2", detail_plan(2, 0, 24)},  {"family3_video", detail_plan(3, 0, 24)},
            {"family9", detail_plan(9, 0, 24)}};
}

} // namespace

TEST(detail_fit, a_window_goes_within_the_free_area_of_its_screen)
{
    const QSize least = k_detail_least_size;
    struct fit_case {
        const char* what;
        QRect available;
        QRect placed;
    };
    const fit_case cases[] = {
        // 1280 x 720 with a 30-px panel: the least height fits, the
        // design size does not.
        {"1280x720 with a panel", QRect(0, 30, 1280, 690), QRect(0, 30, 1280, 690)},
        {"1600x900", QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 900).adjusted(120, 67, -120, -68)},
        {"1920x1080 right of another screen", QRect(1920, 0, 1920, 1040), QRect(2064, 78, 1632, 884)},
        // A screen below the least size: the top left corner stays on it.
        {"1024x600", QRect(0, 0, 1024, 600), QRect(0, 0, 1200, 650)},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = fit_on_screen(c.available, least, detail_window_size(c.available.size()));
        EXPECT_EQ(placed, c.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                    << placed.height();
        EXPECT_GE(placed.x(), c.available.x());
        EXPECT_GE(placed.y(), c.available.y());
    }
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 720 - 48);
}

TEST(detail_fit, the_picture_takes_0_6_of_the_height_unless_that_makes_it_too_wide)
{
    struct picture_case {
        QSize window;
        double aspect;
        QSize picture;
    };
    const picture_case cases[] = {
        {{1320, 729}, 4.0 / 3, {582, 437}},
        {{1920, 1080}, 4.0 / 3, {864, 648}},
        // 16:9 at 1280 x 720: 432 high would be 768 wide, past 576.
        {{1280, 720}, 16.0 / 9, {576, 324}},
        {{1280, 720}, 0.0, {432, 432}},
    };
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_EQ(detail_picture_size(c.window, c.aspect), c.picture);
    }
}

TEST_F(detail_test, every_family_fits_the_screens_in_both_languages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    screenshot_font font;
    const QSize sizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, k_detail_least_size};
    int n = 0;
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        for (const family_case& c : family_cases()) {
            SCOPED_TRACE(c.name);
            std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {c.plan});
            data_detail_widget* window = open(records, 0);
            const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
            EXPECT_LE(least.width(), k_detail_least_size.width());
            EXPECT_LE(least.height(), k_detail_least_size.height());
            for (const QSize size : sizes) {
                SCOPED_TRACE(size.width());
                window->resize(size);
                QCoreApplication::processEvents();
                ASSERT_EQ(window->size(), size);
                expect_fits(window);
                auto* picture = child<previw_label>(window, "preview_label");
                EXPECT_EQ(picture->height(), detail_picture_size(size, double(picture->width()) / picture->height()).height());
                EXPECT_GE(picture->height(), size.height() / 2);
                const QImage image = window->grab().toImage();
                EXPECT_EQ(image.pixelColor(5, 5), k_title_blue);
                // The close button at the title bar's right end.
                auto* close_btn = child<QPushButton>(window, "close_btn");
                ASSERT_NE(close_btn, nullptr);
                EXPECT_GT(rect_in(close_btn, window).right(), size.width() - 60);
                if (size != k_detail_least_size)
                    keep_screenshot(image, folder.path(),
                                    QStringLiteral("detail_fit_%1_%2x%3%4")
                                        .arg(QString::fromLatin1(c.name))
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(suffix));
            }
            // Apply's status text takes its own place: nothing else shrinks.
            window->resize(1280, 720);
            child<QTextEdit>(window, "input_data_note")->setPlainText(QStringLiteral("Seen again"));
            click(window, "apply_btn");
            QCoreApplication::processEvents();
            EXPECT_FALSE(child<QLabel>(window, "status_label")->text().isEmpty());
            expect_fits(window);
            if (c.name == std::string("family0"))
                keep_screenshot(window->grab().toImage(), folder.path(),
                                QStringLiteral("detail_fit_family0_applied_1280x720") + suffix);
            close(window);
        }
    }
}

TEST_F(detail_test, maximised_and_normal_the_picture_follows_the_window)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0)});
    data_detail_widget* window = open(records, 0);
    auto* picture = child<previw_label>(window, "preview_label");
    click(window, "maximum_btn");
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isMaximized());
    const double aspect = double(picture->width()) / picture->height();
    EXPECT_EQ(picture->size(), detail_picture_size(window->size(), aspect));
    click(window, "maximum_btn");
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    window->resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture->size(), detail_picture_size(QSize(1600, 900), aspect));
    close(window);
}
