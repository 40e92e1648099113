// The window's firmware flows: the automatic firmware file found at start,
// the offer made when a camera runs older firmware, the manual upgrade from
// the device search dialog, and what both share: the camera password (from
// the keyring, else asked for and kept there only after a login with it
// succeeded), the question for a host key met for the first time, the
// progress dialog and the finish box.
#include "ui/main_window.h"

#include "core/app_context.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/time_text.h"
#include "platform/camera_password_store.h"
#include "tasks/aqs_func_obj.h"
#include "ui/folder_chooser.h"
#include "ui/password_box.h"
#include "ui/t_aqs_msg_box.h"
#include "ui/task_progress_widget.h"

#include <QStandardPaths>

#include <algorithm>

void TAqsViewer::find_auto_update_file()
{
    const app_context& ctx = app_ctx();
    auto_update_file_ = find_auto_firmware({ctx.app_dir, ctx.data_dir + L"firmware"});
    if (auto_update_file_.version < 0)
        log_line("auto_update_file not found");
    else
        log_printf("auto_update_file %s %s", utf8_from_wide(auto_update_file_.path).c_str(),
                   auto_update_file_.version_text.c_str());
}

void TAqsViewer::auto_update_device_msg_ok()
{
    begin_upgrade(update_dev_, auto_update_file_.path);
}

void TAqsViewer::auto_update_device_msg_cancle()
{
    // This camera is not asked again for this version; others may be.
    offer_.answered();
}

void TAqsViewer::update_device(search_device_info dev)
{
    if (upgrading_) {
        log_printf("TAqsViewer::update_device %s: an upgrade runs", dev.ip.c_str());
        return;
    }
    const QString start = last_firmware_file_.empty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                              : QString::fromStdWString(last_firmware_file_);
    const QString chosen = choose_file(this, tr("Select firmware file"), start, QStringLiteral("*.dat"));
    if (chosen.isEmpty())
        return;
    last_firmware_file_ = chosen.toStdWString();
    const firmware_file file = firmware_file_of(last_firmware_file_);
    QString camera_version = tr("unknown version");
    for (const device_status_info& status : statuses_) {
        if (status.ip == dev.ip) {
            if (!status.version.empty())
                camera_version = QString::fromStdString(status.version);
            break;
        }
    }
    const QString file_version =
        file.version_text.empty() ? tr("unknown version") : QString::fromStdString(file.version_text);
    auto* box = new t_aqs_msg_box(this, tr("Device upgrade"),
                                  tr("Upgrade the camera %1 from version %2 to the firmware %3 of version %4?")
                                      .arg(QString::fromStdString(dev.ip), camera_version, chosen, file_version),
                                  msg_icon_question, 2);
    box->setWindowModality(Qt::WindowModal);
    const std::wstring path = last_firmware_file_;
    connect(box, &t_aqs_msg_box::msg_ok, this, [this, dev, path] { begin_upgrade(dev, path); });
    box->show();
}

void TAqsViewer::begin_upgrade(const search_device_info& dev, const std::wstring& path)
{
    if (upgrading_)
        return;
    upgrading_ = true;
    // No offer while this upgrade is asked for or runs, nor for 120 s after.
    offer_.started(now_seconds());
    update_dev_ = dev;
    update_path_ = path;
    unknown_host_key_.clear();
    remember_password_ = false;
    // The keyring answers later; the window stays live meanwhile, and the
    // upgrade, already marked as running, goes on from the answer.
    read_camera_password(dev.ip, this, [this, ip = dev.ip](int stored, secret_text password) {
        if (stored == 0) {
            run_upgrade(std::move(password), std::string());
            return;
        }
        log_printf("TAqsViewer::begin_upgrade %s: no kept password (%d)", ip.c_str(), stored);
        ask_camera_password(ip);
    });
}

void TAqsViewer::ask_camera_password(const std::string& ip)
{
    auto* box = new camera_password_box(ip, this);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &camera_password_box::password_given, this, [this](secret_text given, bool remember) {
        remember_password_ = remember;
        run_upgrade(given, std::string());
    });
    connect(box, &camera_password_box::password_cancelled, this, [this] {
        upgrading_ = false;
        offer_.finished();
    });
    box->show();
}

void TAqsViewer::run_upgrade(secret_text password, const std::string& accepted_host_key)
{
    // The task wipes what it is given; the window keeps a copy of its own
    // for the keyring and for a second run after a host-key question.
    update_password_ = password.duplicate();
    auto* progress = new device_update_progress_widget(this);
    progress->setWindowModality(Qt::WindowModal);
    connect(progress, &device_update_progress_widget::task_abort, this, &TAqsViewer::update_device_abort);
    connect(task_worker_, &aqs_func_obj::update_device_progress, progress,
            &device_update_progress_widget::update_progress_value);
    connect(task_worker_, &aqs_func_obj::update_device_finish, progress, &device_update_progress_widget::update_finish);
    progress->show();
    emit start_update_device(update_dev_, update_path_, password, accepted_host_key);
}

void TAqsViewer::update_device_host_key(std::string ip, std::string fingerprint, std::string known_fingerprint)
{
    // A changed key is refused by the task, whose finish names both keys.
    if (upgrading_ && ip == update_dev_.ip && known_fingerprint.empty())
        unknown_host_key_ = fingerprint;
}

void TAqsViewer::update_device_logged_in(std::string ip)
{
    if (!upgrading_ || ip != update_dev_.ip || !remember_password_ || update_password_.empty())
        return;
    remember_password_ = false;
    // The store copies the password at once: the finish may wipe the
    // window's copy before the keyring answers.
    store_camera_password(ip, update_password_, this, [ip](int rc) {
        if (rc == 0)
            log_printf("camera password kept for %s", ip.c_str());
        else
            log_printf("camera password not kept for %s err:%d", ip.c_str(), rc);
    });
}

void TAqsViewer::update_device_finish(bool success, std::string info)
{
    if (!upgrading_)
        return;
    if (success || unknown_host_key_.empty()) {
        end_upgrade(success, info);
        return;
    }
    const std::string fingerprint = unknown_host_key_;
    unknown_host_key_.clear();
    auto* box = new t_aqs_msg_box(
        this, tr("Camera host key"),
        tr("The camera %1 is contacted for the first time. Its host key has the SHA-256 fingerprint\n%2\n"
           "Trust this key and go on with the upgrade?")
            .arg(QString::fromStdString(update_dev_.ip), QString::fromStdString(fingerprint)),
        msg_icon_question, 2);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &t_aqs_msg_box::msg_ok, this, [this, fingerprint] { run_upgrade(update_password_, fingerprint); });
    connect(box, &t_aqs_msg_box::msg_cancle, this, [this, info] { end_upgrade(false, info); });
    connect(box, &t_aqs_msg_box::msg_close, this, [this, info] { end_upgrade(false, info); });
    box->show();
}

void TAqsViewer::end_upgrade(bool success, const std::string& info)
{
    upgrading_ = false;
    update_password_.wipe();
    remember_password_ = false;
    offer_.finished();
    log_printf("TAqsViewer::update_device_finish %d", success ? 1 : 0);
    show_msg_box(this, tr("Device upgrade"), QString::fromStdString(info), msg_icon_info);
}

void TAqsViewer::update_device_abort()
{
    task_worker_->update_device_abort_flag = true;
}
