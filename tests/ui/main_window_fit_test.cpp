// The main window on the screens inspectors use: for every family and both
// languages it fits 1280 x 720 with nothing of the toolbar cut (the groups
// wrap), its normal size is a sensible part of the screen, and screenshots
// at 1280 x 720 and 1600 x 900, checked for the window's body filling them,
// go to <build>/screenshots to be looked at.
#include "core/app_context.h"
#include "core/log.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/status_bar_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

namespace {

using fit_test = window_test;

// Every shown widget of `area` lies wholly inside it.
void expect_inside(QWidget* area, QWidget* window)
{
    const QRect bounds = area->rect();
    for (QWidget* child : area->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window) || child->parentWidget() != area)
            continue;
        SCOPED_TRACE(child->objectName().toStdString());
        const QRect at = rect_in(child, area);
        EXPECT_TRUE(bounds.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                         << " in " << bounds.width() << "x" << bounds.height();
    }
    const QRect in_window = rect_in(area, window);
    EXPECT_TRUE(window->rect().contains(in_window));
}

// The window's picture at its size: the navigation bar across the top and
// the panels' white down to the foot (or to the status bar of the camera
// build), each inside the grey margin, and the first preview's picture
// painted.
void expect_window_drawn(const QImage& image, TAqsViewer* w)
{
    const int width = image.width();
    const int height = w->status_bar() ? rect_in(w->status_bar(), w).top() : image.height();
    EXPECT_EQ(image.pixelColor(30, 40), k_title_blue);
    EXPECT_EQ(image.pixelColor(width - 30, 40), k_title_blue);
    const QColor margin(0xE2, 0xE2, 0xE2);
    EXPECT_EQ(image.pixelColor(width - 5, 40), margin);
    EXPECT_EQ(image.pixelColor(10, height / 2), margin);
    EXPECT_EQ(image.pixelColor(60, height - 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(width - 60, height - 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(width - 60, height - 2), margin);
    QListWidget* list = w->preview_list();
    ASSERT_GT(list->count(), 0);
    const QRect first = list->visualItemRect(list->item(0));
    const QPoint in_picture = list->viewport()->mapTo(w, first.topLeft() + QPoint(10, first.height() / 4));
    EXPECT_NE(image.pixelColor(in_picture), QColor(Qt::white));
}

} // namespace

TEST_F(fit_test, every_family_fits_1280_by_720_in_both_languages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int families[] = {0, 1, 2, 3, 9};
    for (int family : families)
        add_data_set(L"Family " + std::to_wstring(family) + L" compressor hall", 12, family);

    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        std::unique_ptr<TAqsViewer> w(open_window());
        for (int family : families) {
            SCOPED_TRACE(family);
            ASSERT_TRUE(open_data_set(w.get(), L"Family " + std::to_wstring(family) + L" compressor hall"));
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            EXPECT_LE(least.width(), 1280);
            EXPECT_LE(least.height(), 720);
            for (const QSize size : {QSize(1280, 720), QSize(1600, 900)}) {
                w->resize(size);
                QCoreApplication::processEvents();
                EXPECT_EQ(w->size(), size);
                expect_inside(w->tool_bar(), w.get());
                EXPECT_GT(w->preview_list()->height(), 200);
                EXPECT_TRUE(w->page_label()->isVisible());
                const QString name = QStringLiteral("main_window_family%1_%2x%3%4")
                                         .arg(family)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(suffix);
                const QImage image = w->grab().toImage();
                keep_screenshot(image, folder.path(), name);
                ASSERT_EQ(image.size(), size);
                expect_window_drawn(image, w.get());
            }
        }
        w.reset();
        log_open(app_ctx().log_path, k_log_size_limit);
    }
}

TEST_F(fit_test, leaving_the_maximised_state_returns_to_most_of_the_screen)
{
    auto w = std::make_unique<TAqsViewer>();
    QCoreApplication::processEvents();
    // The window opens maximised; the geometry that matters is the one it
    // takes when the user leaves that state.
    w->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    w->showNormal();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->isMaximized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal = w->geometry();
    EXPECT_TRUE(screen.contains(normal)) << normal.width() << "x" << normal.height();
    EXPECT_GE(normal.width(), std::min(screen.width(), w->minimumSizeHint().width()));
    EXPECT_GE(normal.width(), screen.width() * 8 / 10);
    EXPECT_GE(normal.height(), screen.height() * 8 / 10);
}
