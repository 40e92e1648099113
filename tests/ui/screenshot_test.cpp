// Renders the message box with each icon and in its three-button form, and
// the progress dialogs, in English and Chinese, to PNG files in the test's
// temporary folder, copied to <build>/screenshots so the look can be checked
// by eye, and checks a few pixels of each against the house colours: the
// title bar and body, how far the progress bars are filled, the status bar's
// text and battery picture.
#include "tests/ui/ui_test_support.h"
#include "ui/dev_search_box.h"
#include "ui/dev_sync_time_box.h"
#include "ui/status_bar_widget.h"
#include "ui/report_progress_widget.h"
#include "ui/t_aqs_msg_box.h"
#include "ui/task_progress_widget.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

QString g_folder;  // the test's temporary folder

// Saves the widget as drawn into the test's folder and a copy under
// <build>/screenshots; returns the image for its pixel checks.
QImage save(QWidget* w, const QString& name)
{
    return keep_widget_screenshot(w, g_folder, name);
}

// A progress dialog under the house title bar, its bar filled to `value`.
void expect_progress(QWidget* dialog, const QString& name, double value)
{
    const QImage image = save(dialog, name);
    expect_house_dialog(image, name);
    auto* bar = child<QWidget>(dialog, "progress_bar");
    ASSERT_NE(bar, nullptr);
    SCOPED_TRACE(name.toStdString());
    expect_bar_filled_to(image, rect_in(bar, dialog), value);
}

void render_all(const QString& suffix)
{
    const char* icon_names[] = {"info", "warn", "question", "critical"};
    for (int icon = 0; icon < 4; ++icon) {
        auto* box = new t_aqs_msg_box(nullptr, QCoreApplication::translate("t_aqs_progress_widget", "Prompt"),
                                      QCoreApplication::translate("TAqsViewer", "Software is running!"), icon,
                                      icon == 2 ? 2 : 1);
        const QString name = QStringLiteral("msg_box_%1%2").arg(icon_names[icon], suffix);
        expect_house_dialog(save(box, name), name);
        box->on_ok_clicked();
    }
    auto* long_box = new t_aqs_msg_box(
        nullptr, "Prompt",
        "The language has been set. Click \"Confirm\" to restart the software in the new language.",
        msg_icon_warning, 1);
    expect_house_dialog(save(long_box, "msg_box_long" + suffix), "msg_box_long" + suffix);
    long_box->on_ok_clicked();

    auto* save_box = new t_aqs_msg_box(
        nullptr, QCoreApplication::translate("t_aqs_progress_widget", "Prompt"),
        QCoreApplication::translate("data_detail_widget", "Save changes to %1?").arg("Compressor hall 2"),
        msg_icon_question, k_msg_save_discard_cancel);
    expect_house_dialog(save(save_box, "msg_box_save_discard_cancel" + suffix), "msg_box_save_discard_cancel" + suffix);
    save_box->on_cancle_clicked();

    auto* progress = new delete_data_progress_widget(true);
    progress->update_progress_value(0.425);
    expect_progress(progress, "delete_progress" + suffix, 0.425);
    progress->delete_data_finish(true, "", false);

    auto* import = new import_local_data_progress_widget;
    import->update_progress_value(0.6);
    expect_progress(import, "import_progress" + suffix, 0.6);
    import->import_finish(true, "");

    auto* report = new report_progress_widget;
    report->update_progress_value(0.7);
    expect_progress(report, "report_progress" + suffix, 0.7);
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
    expect_house_dialog(save(none, "device_search_empty" + suffix), "device_search_empty" + suffix);
    none->close();
    auto* search = new dev_search_box(QCoreApplication::translate("TAqsViewer", "Device search"), cameras, {status});
    expect_house_dialog(save(search, "device_search" + suffix), "device_search" + suffix);
    search->close();
    auto* sync = new dev_sync_time_box(cameras);
    sync->update_device_status({status});
    sync->timer_timout();
    expect_house_dialog(save(sync, "device_time_sync" + suffix), "device_time_sync" + suffix);
    sync->close();
    status_bar_widget bar;
    bar.setFixedWidth(600);
    bar.update(status);
    {
        SCOPED_TRACE("status_bar" + suffix.toStdString());
        expect_status_bar(save(&bar, "status_bar" + suffix), &bar, &bar, 3);
    }
    run_deferred_deletes();
}

} // namespace

TEST(screenshots, render_dialogs)
{
    seam_guard guard;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    g_folder = folder.path();
    screenshot_font font;
    for (const QString& suffix : k_screenshot_languages) {
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        render_all(suffix);
    }
}
