// Renders the message box with each icon and in its three-button form, and
// the progress dialogs, in
// English and Chinese, to PNG files under <build>/screenshots, so the look
// can be checked by eye. The test only fails when nothing can be drawn.
#include "tests/ui/ui_test_support.h"
#include "ui/dev_search_box.h"
#include "ui/dev_sync_time_box.h"
#include "ui/status_bar_widget.h"
#include "ui/report_progress_widget.h"
#include "ui/t_aqs_msg_box.h"
#include "ui/task_progress_widget.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

namespace {

void save(QWidget* w, const QString& name)
{
    w->show();
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(TAQS_SCREENSHOT_DIR "/") + name + ".png")) << name.toStdString();
}

void render_all(const QString& suffix)
{
    const char* icon_names[] = {"info", "warn", "question", "critical"};
    for (int icon = 0; icon < 4; ++icon) {
        auto* box = new t_aqs_msg_box(nullptr, QCoreApplication::translate("t_aqs_progress_widget", "Prompt"),
                                      QCoreApplication::translate("TAqsViewer", "Software is running!"), icon,
                                      icon == 2 ? 2 : 1);
        save(box, QStringLiteral("msg_box_%1%2").arg(icon_names[icon], suffix));
        box->on_ok_clicked();
    }
    auto* long_box = new t_aqs_msg_box(
        nullptr, "Prompt",
        "Language setting success,please restart the software.Click \"Confirm\" to exit the software.",
        msg_icon_warning, 1);
    save(long_box, "msg_box_long" + suffix);
    long_box->on_ok_clicked();

    auto* save_box = new t_aqs_msg_box(
        nullptr, QCoreApplication::translate("t_aqs_progress_widget", "Prompt"),
        QCoreApplication::translate("data_detail_widget", "Save changes to %1?").arg("Compressor hall 2"),
        msg_icon_question, k_msg_save_discard_cancel);
    save(save_box, "msg_box_save_discard_cancel" + suffix);
    save_box->on_cancle_clicked();

    auto* progress = new delete_data_progress_widget;
    progress->update_progress_value(0.425);
    save(progress, "delete_progress" + suffix);
    progress->delete_data_finish(true, "", false);

    auto* import = new import_local_data_progress_widget;
    import->update_progress_value(0.6);
    save(import, "import_progress" + suffix);
    import->import_finish(true, "");

    auto* report = new report_progress_widget;
    report->update_progress_value(0.7);
    save(report, "report_progress" + suffix);
    report->gen_report_finish(L"", true, L"");

    const std::vector<search_device_info> cameras = {{"192.168.1.20", "192.168.1.5", 0},
                                                     {"192.168.1.21", "192.168.1.5", 0}};
    device_status_info status;
    status.ip = "192.168.1.20";
    status.version = "V2.1.0";
    status.time = "2026-12-31 10:00:01.250";
    status.disk_available = 12800;
    status.disk_total = 60000;
    status.battery = 0.62;
    auto* none = new dev_search_box(QCoreApplication::translate("TAqsViewer", "Device search"), {}, {});
    save(none, "device_search_empty" + suffix);
    none->close();
    auto* search = new dev_search_box(QCoreApplication::translate("TAqsViewer", "Device search"), cameras, {status});
    save(search, "device_search" + suffix);
    search->close();
    auto* sync = new dev_sync_time_box(cameras);
    sync->update_device_status({status});
    sync->timer_timout();
    save(sync, "device_time_sync" + suffix);
    sync->close();
    status_bar_widget bar;
    bar.setFixedWidth(600);
    bar.update(status);
    save(&bar, "status_bar" + suffix);
    run_deferred_deletes();
}

} // namespace

TEST(screenshots, render_dialogs)
{
    seam_guard guard;
    ASSERT_TRUE(QDir().mkpath(TAQS_SCREENSHOT_DIR));
    const QFont saved = QApplication::font();
    QFont font = saved;
    font.setPointSize(9);
    QApplication::setFont(font);

    render_all("");
    QTranslator zh;
    ASSERT_TRUE(zh.load(":/TAqsViewer/taqsviewer_zh.qm"));
    QCoreApplication::installTranslator(&zh);
    render_all("_zh");
    QCoreApplication::removeTranslator(&zh);
    QApplication::setFont(saved);
}
