/*
 * Sends one kind of request to a camera per command and prints the outcome as JSON. Each command
 * reads its arguments, starts the socket layer and calls the device library directly, without a
 * task worker. Status and clock setting print their document before they judge the result, while
 * the list is printed only once it has been read. The import command borrows data_list_failure, so
 * both word a failed list alike.
 */
#include "cli/cmd_camera_web.h"

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "core/log.h"
#include "device/aqs_web_func_obj.h"
#include "device/camera_replies.h"
#include "device/device_status.h"
#include "device/device_web.h"
#include "device/socket_layer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QJsonObject status_json(const device_status_info& s)
{
    return QJsonObject{
        {"ip", QString::fromStdString(s.ip)},
        {"extra_text", QString::fromStdString(s.extra_text)},
        {"host_addr_mac", QString::fromStdString(s.host_addr_mac)},
        {"time", QString::fromStdString(s.time)},
        {"disk_available", static_cast<qint64>(s.disk_available)},
        {"disk_total", static_cast<qint64>(s.disk_total)},
        {"poll_time", s.poll_time},
        {"battery", s.battery},
        {"sn", s.sn},
        {"version", QString::fromStdString(s.version)},
        {"reply_status", s.reply_status},
    };
}

} // namespace

int run_camera_status(const QStringList& args)
{
    QString address;
    cli_args reader;
    if (!reader.address_positional("a camera address", &address).read(args))
        return reader.refuse();
    // A camera that resets the connection during a send must not end the
    // command by SIGPIPE.
    socket_startup();
    device_status_info status;
    const int rtn = read_device_status(address.toStdString(), status);
    // Printed whatever rtn is, so a script gets rtn and the fields even when the command then
    // fails.
    print_json(QJsonDocument(QJsonObject{{"rtn", rtn}, {"status", status_json(status)}}));
    if (rtn == 1)
        return fail(QString("no status from the camera at %1: refused with status %2")
                        .arg(address)
                        .arg(status.reply_status));
    if (rtn == 2)
        return fail(QString("no status from the camera at %1: an empty reply").arg(address));
    // Both texts go in with one arg call, so a percent sign in the first is not taken for a
    // placeholder.
    if (rtn != 0)
        return fail(QString("no status from the camera at %1: %2")
                        .arg(address, QString::fromStdString(camera_failure_cause(rtn))));
    return 0;
}

// Words 1 and 2 itself and leaves other codes to camera_failure_cause, which the status command
// uses too.
QString data_list_failure(int rc)
{
    if (rc == 1)
        return "refused";
    if (rc == 2)
        return "the reply is no list of folders";
    return QString::fromStdString(camera_failure_cause(rc));
}

int run_camera_list(const QStringList& args)
{
    QString address;
    bool with_names = false;
    cli_args reader;
    if (!reader.address_positional("a camera address", &address).flag("--names", &with_names).read(args))
        return reader.refuse();
    socket_startup();
    const std::string ip = address.toStdString();
    std::vector<std::wstring> names;
    std::vector<refused_folder_name> refused;
    const int rtn = aqs_read_data_list(ip, names, nullptr, &refused);
    if (rtn != 0)
        return fail(QString("no data list from the camera at %1: %2").arg(address, data_list_failure(rtn)));
    QJsonArray list;
    // One object is handed to every name request of the loop, not a new one for each folder.
    log_repeats failures("get_device_data_name note not read");
    for (const std::wstring& folder : names) {
        QJsonObject entry{{"dir", QString::fromStdWString(folder)}};
        // One further request per folder, made only with --names. A name that cannot be read
        // becomes null and the loop goes on, so one failure does not cost the list; an empty name
        // that was read stays an empty string.
        if (with_names) {
            std::wstring name;
            entry["name"] = read_device_data_name(ip, folder, name, &failures) == 0
                                ? QJsonValue(QString::fromStdWString(name))
                                : QJsonValue(QJsonValue::Null);
        }
        list.append(entry);
    }
    // A folder under a name no request may carry is listed with why; none
    // of its files can be asked for.
    for (const refused_folder_name& r : refused) {
        // The bytes are decoded by their stored length; sequences that are not valid UTF-8 do not
        // survive as they were, so dir may differ from the name on the camera.
        QJsonObject entry{{"dir", QString::fromUtf8(r.name.data(), static_cast<int>(r.name.size()))},
                          {"refused", QString::fromStdString(r.reason)}};
        // Keeps the name key present in each entry under --names.
        if (with_names)
            entry["name"] = QJsonValue(QJsonValue::Null);
        list.append(entry);
    }
    print_json(QJsonDocument(list));
    return 0;
}

int run_camera_set_time(const QStringList& args)
{
    QString address;
    cli_args reader;
    if (!reader.address_positional("a camera address", &address).read(args))
        return reader.refuse();
    socket_startup();
    const camera_reply r = set_device_time(address.toStdString());
    const QString reply = QString::fromUtf8(r.body.data(), static_cast<int>(r.body.size()));
    print_json(QJsonDocument(QJsonObject{{"rtn", r.rtn}, {"status_code", r.status_code}, {"reply", reply}}));
    // rtn tells whether the exchange worked, status_code what the camera answered: rtn 0 with
    // status_code 403 passes this test and fails the next.
    if (r.rtn != 0)
        return fail(QString("the camera at %1 did not set its clock: %2")
                        .arg(address, QString::fromStdString(camera_failure_cause(r.rtn))));
    if (r.status_code != 200)
        return fail(QString("the camera at %1 did not set its clock: refused with status %2")
                        .arg(address)
                        .arg(r.status_code));
    return 0;
}
