// `taqs devices [--probe-to <address> ...] [--host-addr <address> ...]
// [--bind <address>] [--seconds N]`: discovery cycles for N seconds
// (default 6), then [{"ip", "host_addr", "find_time"}, ...] of the list the
// search holds at the end. Without options it broadcasts on every interface, as the
// window does.
#include "cli/cmd_devices.h"

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "device/device_search.h"
#include "device/socket_layer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <thread>

namespace {

std::vector<std::string> to_std_strings(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& t : texts)
        out.push_back(t.toStdString());
    return out;
}

} // namespace

int run_devices(const QStringList& args)
{
    QStringList probe_to, host_addrs;
    QString bind;
    int seconds = 6;
    cli_args reader;
    reader.addresses("--probe-to", &probe_to)
        .addresses("--host-addr", &host_addrs)
        .address("--bind", &bind)
        .number("--seconds", 1, 86400, &seconds);
    if (!reader.read(args))
        return reader.refuse();

    device_search_targets targets;
    if (!bind.isEmpty())
        targets.bind_addr = bind.toStdString();
    if (!probe_to.empty())
        targets.probe_to = to_std_strings(probe_to);
    if (!host_addrs.empty()) {
        targets.host_addrs = [list = to_std_strings(host_addrs)](std::vector<std::string>& out) {
            out = list;
            return 0;
        };
    }

    socket_startup();
    QJsonArray out;
    {
        device_search search(targets);
        search.start();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        search.stop();
        for (const search_device_info& d : search.devices()) {
            out.append(QJsonObject{{"ip", QString::fromStdString(d.ip)},
                                   {"host_addr", QString::fromStdString(d.host_addr)},
                                   {"find_time", d.find_time}});
        }
    }
    socket_cleanup();
    print_json(QJsonDocument(out));
    return 0;
}
