// The window's watch over the cameras: discovery (camera build only) and the
// status monitor, their reports feeding the device lists, the status bar,
// the unexported-data question of the first discovery and the firmware
// offer; and the Setting menu's device search and time synchronisation.
#include "ui/main_window.h"

#include "core/app_context.h"
#include "core/log.h"
#include "core/version.h"
#include "core/time_text.h"
#include "device/device_search.h"
#include "device/device_status.h"
#include "tasks/aqs_func_obj.h"
#include "ui/dev_search_box.h"
#include "ui/dev_sync_time_box.h"
#include "ui/question_queue.h"
#include "ui/status_bar_widget.h"
#include "ui/t_aqs_msg_box.h"

#include <QThread>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<device_search_targets>& discovery_targets()
{
    static std::unique_ptr<device_search_targets> targets;
    return targets;
}

device_status_timing& status_timing()
{
    static device_status_timing timing;
    return timing;
}

} // namespace

void TAqsViewer::set_discovery_targets(const device_search_targets* targets)
{
    discovery_targets() = targets ? std::make_unique<device_search_targets>(*targets) : nullptr;
}

void TAqsViewer::set_status_timing(const device_status_timing* timing)
{
    status_timing() = timing ? *timing : device_status_timing();
}

void TAqsViewer::create_camera_watch()
{
    connect(this, &TAqsViewer::start_update_device, task_worker_, &aqs_func_obj::update_device);
    connect(task_worker_, &aqs_func_obj::update_device_finish, this, &TAqsViewer::update_device_finish);
    connect(task_worker_, &aqs_func_obj::update_device_host_key, this, &TAqsViewer::update_device_host_key);
    connect(task_worker_, &aqs_func_obj::update_device_logged_in, this, &TAqsViewer::update_device_logged_in);
    // Only the camera build looks for cameras; the plain one polls nothing
    // and so runs neither loop.
    if (k_branding == 0)
        return;
    status_sync_ = new device_status_sync(this, status_timing());
    connect(this, &TAqsViewer::sync_time_start, status_sync_, &device_status_sync::sync_time_start);
    connect(status_sync_, &device_status_sync::update_device_status, this, &TAqsViewer::update_device_status);
    search_ = new device_search(discovery_targets() ? *discovery_targets() : device_search_targets{}, this);
    connect(search_, &device_search::update_search_device_vector, this, &TAqsViewer::update_search_device_vector);
    connect(search_, &device_search::update_search_device_vector, status_sync_,
            &device_status_sync::update_search_device_vector);
    search_->start(QThread::InheritPriority);
    status_sync_->start(QThread::InheritPriority);
}

void TAqsViewer::stop_camera_watch()
{
    // An upgrade still running ends at its next step: the camera keeps no
    // partial file and is not restarted, and the exit does not wait for it.
    task_worker_->update_device_abort_flag = true;
    // Both loops look at their flags every 100 ms; stop() also ends a
    // status query or a search in flight. The plain build has neither.
    if (!search_)
        return;
    search_->stop();
    status_sync_->stop();
}

void TAqsViewer::update_search_device_vector(std::vector<search_device_info> s)
{
    devices_ = std::move(s);
    if (!devices_.empty() && current_device_.ip.empty())
        current_device_ = devices_.front();
    if (first_discovery_) {
        first_discovery_ = false;
        // Only a camera found alone is asked: with several there is no
        // telling which one the user means.
        if (devices_.size() == 1)
            emit check_device_has_data(devices_.front());
    }
    emit update_search_box_dev_vector(devices_, statuses_);
}

void TAqsViewer::update_device_status(std::vector<device_status_info> status_vec)
{
    log_printf("TAqsViewer::update_device_status:%lu cnt:%d", static_cast<unsigned long>(status_vec.size()),
               ++status_reports_);
    statuses_ = std::move(status_vec);
    for (const device_status_info& status : statuses_) {
        if (status_bar_ && status.ip == current_device_.ip)
            status_bar_->update(status);
    }
    offer_firmware();
    emit update_search_box_dev_vector(devices_, statuses_);
}

bool TAqsViewer::offer_firmware()
{
    const double now = now_seconds();
    const std::string& file_version = auto_update_file_.version_text;
    for (const device_status_info& status : statuses_) {
        if (!offer_.wanted(status, file_version, now))
            continue;
        const auto listed = std::find_if(devices_.begin(), devices_.end(),
                                         [&](const search_device_info& d) { return d.ip == status.ip; });
        if (listed == devices_.end())
            continue;
        // Asked now, shown in its turn after any open question.
        offer_.shown(status, file_version);
        const search_device_info device = *listed;
        const QString camera = QString::fromStdString(camera_name_of(status));
        int order = 0;
        const QString text =
            compare_versions(status.version, file_version, order)
                ? tr("Camera %1 runs %2; %3 is available. Upgrade now?")
                      .arg(camera, QString::fromStdString(status.version), QString::fromStdString(file_version))
                : tr("Camera %1 runs an unknown version; %2 is available. Upgrade now?")
                      .arg(camera, QString::fromStdString(file_version));
        questions_->ask([this, device, text] {
            update_dev_ = device;
            auto* box = new t_aqs_msg_box(this, tr("Upgrade"), text, msg_icon_question, 2);
            box->setWindowModality(Qt::WindowModal);
            connect(box, &t_aqs_msg_box::msg_ok, this, &TAqsViewer::auto_update_device_msg_ok);
            connect(box, &t_aqs_msg_box::msg_cancle, this, &TAqsViewer::auto_update_device_msg_cancle);
            connect(box, &t_aqs_msg_box::msg_close, this, &TAqsViewer::auto_update_device_msg_cancle);
            box->show();
        });
        return true;
    }
    return false;
}

void TAqsViewer::navigation_bar_setting_btn_action_firmware_trigger()
{
    // Every camera is asked again, also those that declined.
    offer_.ask_again();
    if (auto_update_file_.version < 0) {
        show_msg_box(this, tr("Firmware upgrade"),
                     tr("No firmware file was found. Put AQS_V<version>.dat into %1 or %2.")
                         .arg(QString::fromStdWString(app_ctx().app_dir),
                              QString::fromStdWString(app_ctx().data_dir + L"firmware")),
                     msg_icon_info);
        return;
    }
    if (!offer_firmware())
        show_msg_box(this, tr("Firmware upgrade"),
                     tr("No camera runs firmware older than %1.")
                         .arg(QString::fromStdString(auto_update_file_.version_text)),
                     msg_icon_info);
}

void TAqsViewer::navigation_bar_setting_btn_action_search_trigger()
{
    auto* box = new dev_search_box(tr("Device search"), devices_, statuses_, this);
    box->setWindowModality(Qt::WindowModal);
    connect(this, &TAqsViewer::update_search_box_dev_vector, box, &dev_search_box::update_text);
    connect(box, &dev_search_box::update_device, this, &TAqsViewer::update_device);
    box->show();
}

void TAqsViewer::navigation_bar_setting_btn_action_time_sync_trigger()
{
    if (devices_.empty()) {
        show_msg_box(this, tr("Synchronize the computer system time to the device"),
                     tr("No synchronized device found! Please try again later."), msg_icon_info);
        return;
    }
    emit sync_time_start();
    auto* box = new dev_sync_time_box(devices_, this);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &dev_sync_time_box::sync_time, task_worker_, &aqs_func_obj::sync_time);
    connect(task_worker_, &aqs_func_obj::sync_time_finish, box, &dev_sync_time_box::sync_time_finish);
    connect(box, &dev_sync_time_box::sync_time_stop, status_sync_, &device_status_sync::sync_time_stop);
    connect(status_sync_, &device_status_sync::update_device_status, box, &dev_sync_time_box::update_device_status);
    box->show();
}
