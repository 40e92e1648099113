/*
 * Runs the camera commands that deal with login data: one long firmware upgrade and two short
 * removals. The upgrade first obtains a password, from standard input or through a nested event
 * loop from the keyring, then connects its handlers and queues the work on the task's worker. Two
 * things can hold it open, the upgrade itself and a keyring store begun after login, and the
 * handlers share flags so that the later of the two ends the wait. The removals make one request
 * and print the outcome.
 */
#include "cli/cmd_camera_ssh.h"

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/task_thread.h"
#include "core/app_context.h"
#include "core/secret_text.h"
#include "core/text_convert.h"
#include "device/device_records.h"
#include "device/ssh_link.h"
#include "platform/camera_password_store.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <iostream>
#include <string>

namespace {

// The first line of standard input, without its line end.
secret_text password_from_stdin()
{
    std::string line;
    std::getline(std::cin, line);
    // getline drops the newline but keeps a carriage return, so input ending in CR LF would
    // otherwise give a password with one character too many.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    secret_text password(line.data(), line.size());
    // The plain string is overwritten once the secret_text is made, so that the password does not
    // linger in freed memory.
    wipe_string(line);
    return password;
}

// Waits in an event loop of its own for the keyring's answer to a request
// that `start` makes with the loop as its context.
template <class Start>
void wait_for_keyring(Start start)
{
    // The answer has to arrive from within exec: QEventLoop ignores a quit made before it starts,
    // and the wait would then not end.
    QEventLoop loop;
    start(&loop);
    loop.exec();
}

// The one argument of forget-host and forget-password.
bool read_address(const QStringList& args, cli_args& reader, QString& address)
{
    return reader.address_positional("a camera address", &address).read(args);
}

} // namespace

int run_camera_upgrade(const QStringList& args)
{
    QString address_arg, firmware_arg;
    bool from_stdin = false;
    bool remember = false;
    bool accept_new = false;
    int port = 22;
    cli_args reader;
    reader.address_positional("a camera address", &address_arg)
        .positional("a firmware file", &firmware_arg)
        .flag("--password-stdin", &from_stdin)
        .flag("--remember", &remember)
        .flag("--accept-new-host-key", &accept_new)
        .number("--port", 1, 65535, &port);
    if (!reader.read(args))
        return reader.refuse();
    if (remember && !from_stdin)
        return refuse_arguments("--remember keeps the password given with --password-stdin");
    const std::string address = address_arg.toStdString();
    // Made absolute against the command's own working directory before it is handed to the other
    // thread.
    const std::wstring firmware = QFileInfo(firmware_arg).absoluteFilePath().toStdWString();

    secret_text password;
    if (from_stdin) {
        password = password_from_stdin();
    } else {
        // Starts as a failure, so a loop that ends without an answer is reported as no keyring.
        int rc = k_no_keyring;
        wait_for_keyring([&](QEventLoop* loop) {
            read_camera_password(address, loop, [&rc, &password, loop](int result, secret_text stored) {
                rc = result;
                password = std::move(stored);
                loop->quit();
            });
        });
        if (rc == k_password_not_stored)
            return fail(QString("the keyring holds no password for %1; give it with --password-stdin")
                            .arg(address_arg));
        if (rc != 0)
            return fail("no keyring answered; give the password with --password-stdin");
    }
    // The task wipes its copy when it ends; this one is kept for the
    // keyring until the login has shown it is right.
    secret_text kept = remember ? password.duplicate() : secret_text();

    task_thread task;
    // Set before the call is queued, so the worker finds it when the upgrade starts. The cast
    // loses nothing, as the reader takes only 1 to 65535.
    task.worker()->ssh_port = static_cast<std::uint16_t>(port);
    qint64 bytes_sent = 0;
    bool rebooted = false;
    // The keyring's answer to a store may come after the task's finish; the
    // command ends once it has both.
    bool storing = false;
    // -1 while the upgrade runs, then the exit status, 0 or 1; the store's callback uses the sign
    // to tell whether the upgrade is over.
    int finished_status = -1;
    QObject::connect(task.worker(), &aqs_func_obj::update_device_progress, task.receiver(), print_progress);
    QObject::connect(task.worker(), &aqs_func_obj::update_device_host_key, task.receiver(),
                     [](const std::string& ip, const std::string& fingerprint, const std::string& known) {
                         // An empty known key means none is recorded, any other value a changed
                         // key. The status fail returns is dropped here: the command ends through
                         // the finish handler.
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
                     [&](const std::string& ip) {
                         if (kept.empty())
                             return;
                         // Set before the request, so that an answer given at once can clear it
                         // again.
                         storing = true;
                         store_camera_password(ip, kept, task.receiver(), [&](int rc) {
                             if (rc != 0)
                                 fail("the password could not be kept in the keyring");
                             storing = false;
                             // If the upgrade ended first with success, finished_status is 0 and
                             // this call ends the command with 0; if it is still -1, the finish
                             // handler will do it. A failed store prints a message but leaves the
                             // status alone.
                             if (finished_status >= 0)
                                 task.finish(finished_status);
                         });
                         kept.wipe();
                     });
    QObject::connect(task.worker(), &aqs_func_obj::update_device_sent, task.receiver(),
                     [&](qint64 sent, bool reboot_accepted) {
                         // Held until the finish handler puts them into the JSON; an upgrade that
                         // stops before this signal reports 0 bytes and no reboot.
                         bytes_sent = sent;
                         rebooted = reboot_accepted;
                     });
    QObject::connect(task.worker(), &aqs_func_obj::update_device_finish, task.receiver(),
                     [&](bool success, const std::string& text) {
                         print_json(QJsonDocument(QJsonObject{{"success", success},
                                                              {"text", QString::fromStdString(text)},
                                                              {"bytes_sent", bytes_sent},
                                                              {"rebooted", rebooted}}));
                         task.tell_failure(success, QString::fromStdString(text));
                         finished_status = success ? 0 : 1;
                         if (!storing)
                             task.finish(finished_status);
                     });
    search_device_info camera;
    camera.ip = address;
    QMetaObject::invokeMethod(task.worker(), "update_device", Qt::QueuedConnection,
                              Q_ARG(search_device_info, camera), Q_ARG(std::wstring, firmware),
                              Q_ARG(secret_text, password),
                              Q_ARG(std::string, accept_new ? k_ssh_accept_any_new_key : ""));
    // The queued call carries its own copy, so this one is dropped before the wait begins.
    password = secret_text();
    const int status = task.wait_for_finish();
    // Needed when no login took place, since the handler that wipes it then never ran.
    kept.wipe();
    return status;
}

int run_camera_forget_host(const QStringList& args)
{
    QString address;
    cli_args reader;
    if (!read_address(args, reader, address))
        return reader.refuse();
    // A negative result is an error; 0 counts as success and is printed as removed 0.
    const int removed = ssh_forget_host(utf8_from_wide(known_hosts_path()), address.toStdString());
    if (removed < 0)
        return fail(QString("known_hosts could not be rewritten (%1)").arg(removed));
    print_json(QJsonDocument(QJsonObject{{"address", address}, {"removed", removed}}));
    return 0;
}

int run_camera_forget_password(const QStringList& args)
{
    QString address;
    cli_args reader;
    if (!read_address(args, reader, address))
        return reader.refuse();
    int rc = k_no_keyring;
    wait_for_keyring([&](QEventLoop* loop) {
        forget_camera_password(address.toStdString(), loop, [&rc, loop](int result) {
            rc = result;
            loop->quit();
        });
    });
    if (rc != 0)
        return fail("no keyring answered");
    print_json(QJsonDocument(QJsonObject{{"address", address}, {"forgotten", true}}));
    return 0;
}
