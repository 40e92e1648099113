// The main window on the screens inspectors use: for every family and both
// languages it fits 1280 x 720 with nothing of the toolbar cut (the groups
// wrap), its normal size is a sensible part of the screen, and screenshots
// at 1280 x 720 and 1600 x 900 go to <build>/screenshots to be looked at.
#include "core/app_context.h"
#include "core/log.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTranslator>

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
        const QRect at(child->mapTo(area, QPoint(0, 0)), child->size());
        EXPECT_TRUE(bounds.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                         << " in " << bounds.width() << "x" << bounds.height();
    }
    const QRect in_window(area->mapTo(window, QPoint(0, 0)), area->size());
    EXPECT_TRUE(window->rect().contains(in_window));
}

} // namespace

TEST_F(fit_test, every_family_fits_1280_by_720_in_both_languages)
{
    ASSERT_TRUE(QDir().mkpath(TAQS_SCREENSHOT_DIR));
    const int families[] = {0, 1, 2, 3, 9};
    for (int family : families)
        add_data_set(L"Family " + std::to_wstring(family) + L" compressor hall", 12, family);

    for (const QString& suffix : {QString(), QStringLiteral("_zh")}) {
        SCOPED_TRACE(suffix.toStdString());
        QTranslator zh;
        if (!suffix.isEmpty()) {
            ASSERT_TRUE(zh.load(":/TAqsViewer/taqsviewer_zh.qm"));
            QCoreApplication::installTranslator(&zh);
        }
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
                EXPECT_TRUE(w->grab().save(QStringLiteral(TAQS_SCREENSHOT_DIR "/") + name + ".png"));
            }
        }
        w.reset();
        log_open(app_ctx().log_path, k_log_size_limit);
        if (!suffix.isEmpty())
            QCoreApplication::removeTranslator(&zh);
    }
}

TEST_F(fit_test, leaving_the_maximised_state_returns_to_most_of_the_screen)
{
    auto w = std::make_unique<TAqsViewer>();
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal = w->normalGeometry();
    EXPECT_TRUE(screen.contains(normal)) << normal.width() << "x" << normal.height();
    EXPECT_GE(normal.width(), std::min(screen.width(), w->minimumSizeHint().width()));
    EXPECT_GE(normal.width(), screen.width() * 8 / 10);
    EXPECT_GE(normal.height(), screen.height() * 8 / 10);
}
