#include "cli/cmd_camera_ssh.h"

#include "cli/cli_output.h"
#include "cli/task_thread.h"
#include "core/app_context.h"
#include "core/secret_text.h"
#include "core/text_convert.h"
#include "device/device_records.h"
#include "device/ssh_link.h"
#include "platform/camera_password_store.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <arpa/inet.h>

#include <iostream>
#include <string>

namespace {

const char* const k_upgrade_usage =
    "usage: taqs camera upgrade <address> <firmware file> [--password-stdin] [--remember] "
    "[--accept-new-host-key] [--port N]";

bool is_ipv4(const QString& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.toUtf8().constData(), &address) == 1;
}

// The first line of standard input, without its line end.
secret_text password_from_stdin()
{
    std::string line;
    std::getline(std::cin, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    secret_text password(line.data(), line.size());
    wipe_string(line);
    return password;
}

// 0 when `args` is one IPv4 address, else the usage failure (2).
int check_address_argument(const QStringList& args, const char* name)
{
    if (args.size() != 1 || args[0].startsWith("--"))
        return fail(QString("usage: taqs camera %1 <address>").arg(name), 2);
    if (!is_ipv4(args[0]))
        return fail(QString("'%1' is not an IPv4 address").arg(args[0]), 2);
    return 0;
}

} // namespace

int run_camera_upgrade(const QStringList& args)
{
    QStringList positional;
    bool from_stdin = false;
    bool remember = false;
    bool accept_new = false;
    int port = 22;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--password-stdin") {
            from_stdin = true;
        } else if (args[i] == "--remember") {
            remember = true;
        } else if (args[i] == "--accept-new-host-key") {
            accept_new = true;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return fail("--port takes a port number from 1 to 65535", 2);
        } else if (args[i].startsWith("--")) {
            return fail(QString("unknown argument '%1'\n").arg(args[i]) + k_upgrade_usage, 2);
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        return fail(k_upgrade_usage, 2);
    if (!is_ipv4(positional[0]))
        return fail(QString("'%1' is not an IPv4 address").arg(positional[0]), 2);
    if (remember && !from_stdin)
        return fail("--remember keeps the password given with --password-stdin", 2);
    const std::string address = positional[0].toStdString();
    const std::wstring firmware = QFileInfo(positional[1]).absoluteFilePath().toStdWString();

    secret_text password;
    if (from_stdin) {
        password = password_from_stdin();
    } else {
        const int rc = read_camera_password(address, password);
        if (rc == k_password_not_stored)
            return fail(QString("the keyring holds no password for %1; give it with --password-stdin")
                            .arg(positional[0]));
        if (rc != 0)
            return fail("no keyring answered; give the password with --password-stdin");
    }
    // The task wipes its copy when it ends; this one is kept for the
    // keyring until the login has shown it is right.
    secret_text kept = remember ? password.duplicate() : secret_text();

    task_thread task;
    task.worker()->ssh_port = static_cast<std::uint16_t>(port);
    qint64 bytes_sent = 0;
    bool rebooted = false;
    QObject::connect(task.worker(), &aqs_func_obj::update_device_progress, task.receiver(), print_progress);
    QObject::connect(task.worker(), &aqs_func_obj::update_device_host_key, task.receiver(),
                     [](const std::string& ip, const std::string& fingerprint, const std::string& known) {
                         if (known.empty())
                             fail(QString("the host key of %1 is not known: %2; run again with "
                                          "--accept-new-host-key to record it")
                                      .arg(QString::fromStdString(ip), QString::fromStdString(fingerprint)));
                         else
                             fail(QString("the host key of %1 has changed: it is %2, the recorded key is %3; "
                                          "if the camera was really replaced, run taqs camera forget-host %1")
                                      .arg(QString::fromStdString(ip), QString::fromStdString(fingerprint),
                                           QString::fromStdString(known)));
                     });
    QObject::connect(task.worker(), &aqs_func_obj::update_device_logged_in, task.receiver(),
                     [&kept](const std::string& ip) {
                         if (!kept.empty() && store_camera_password(ip, kept) != 0)
                             fail("the password could not be kept in the keyring");
                         kept.wipe();
                     });
    QObject::connect(task.worker(), &aqs_func_obj::update_device_sent, task.receiver(),
                     [&](qint64 sent, bool reboot_accepted) {
                         bytes_sent = sent;
                         rebooted = reboot_accepted;
                     });
    QObject::connect(task.worker(), &aqs_func_obj::update_device_finish, task.receiver(),
                     [&](bool success, const std::string& text) {
                         print_json(QJsonDocument(QJsonObject{{"success", success},
                                                              {"text", QString::fromStdString(text)},
                                                              {"bytes_sent", bytes_sent},
                                                              {"rebooted", rebooted}}));
                         task.finish(success ? 0 : 1);
                     });
    search_device_info camera;
    camera.ip = address;
    QMetaObject::invokeMethod(task.worker(), "update_device", Qt::QueuedConnection,
                              Q_ARG(search_device_info, camera), Q_ARG(std::wstring, firmware),
                              Q_ARG(secret_text, password),
                              Q_ARG(std::string, accept_new ? k_ssh_accept_any_new_key : ""));
    password = secret_text();
    const int status = task.wait_for_finish();
    kept.wipe();
    return status;
}

int run_camera_forget_host(const QStringList& args)
{
    if (const int status = check_address_argument(args, "forget-host"))
        return status;
    const int removed = ssh_forget_host(utf8_from_wide(known_hosts_path()), args[0].toStdString());
    if (removed < 0)
        return fail(QString("known_hosts could not be rewritten (%1)").arg(removed));
    print_json(QJsonDocument(QJsonObject{{"address", args[0]}, {"removed", removed}}));
    return 0;
}

int run_camera_forget_password(const QStringList& args)
{
    if (const int status = check_address_argument(args, "forget-password"))
        return status;
    if (forget_camera_password(args[0].toStdString()) != 0)
        return fail("no keyring answered");
    print_json(QJsonDocument(QJsonObject{{"address", args[0]}, {"forgotten", true}}));
    return 0;
}
