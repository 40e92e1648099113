// `taqs devices [--probe-to <address> ...] [--host-addr <address> ...]
// [--bind <address>] [--seconds N]`: discovery cycles for N seconds
// (default 6), then [{"ip", "host_addr", "find_time"}, ...] of the list the
// search holds at the end. Without options it broadcasts on every interface, as the
// window does.
#include "cli/cmd_devices.h"

#include "cli/cli_output.h"
#include "device/device_search.h"
#include "device/socket_layer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <arpa/inet.h>
#include <chrono>
#include <thread>

namespace {

bool is_ipv4(const QString& text)
{
    in_addr address = {};
    return inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

} // namespace

int run_devices(const QStringList& args)
{
    device_search_targets targets;
    std::vector<std::string> probe_to;
    std::vector<std::string> host_addrs;
    int seconds = 6;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (i + 1 >= args.size())
            return fail(QString("%1 takes a value (see taqs --help)").arg(option), 2);
        const QString value = args[++i];
        if (option == "--seconds") {
            bool ok = false;
            seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > 86400)
                return fail("--seconds takes a whole number from 1 to 86400", 2);
            continue;
        }
        if (option != "--probe-to" && option != "--host-addr" && option != "--bind")
            return fail(QString("unknown option '%1' (see taqs --help)").arg(option), 2);
        if (!is_ipv4(value))
            return fail(QString("%1 takes a dotted IPv4 address, not '%2'").arg(option, value), 2);
        if (option == "--probe-to")
            probe_to.push_back(value.toStdString());
        else if (option == "--host-addr")
            host_addrs.push_back(value.toStdString());
        else
            targets.bind_addr = value.toStdString();
    }
    if (!probe_to.empty())
        targets.probe_to = probe_to;
    if (!host_addrs.empty()) {
        targets.host_addrs = [host_addrs](std::vector<std::string>& list) {
            list = host_addrs;
            return 0;
        };
    }

    socket_startup();
    QJsonArray out;
    {
        device_search search(targets);
        search.start();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        search.running = false;
        search.quit();
        search.wait();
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
