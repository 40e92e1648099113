#include "cli/cmd_camera.h"

#include "cli/cli_output.h"
#include "cli/cmd_camera_web.h"
#include "device/socket_layer.h"

#include <QStringList>
#include <arpa/inet.h>
#include <cstdio>

const camera_command k_camera_commands[] = {
    {"status", "<address>", "the camera's status: {\"rtn\", \"status\"}", run_camera_status},
    {"list", "<address> [--names]", "the camera's recording folders, last listed first; with --names their display names",
     run_camera_list},
    {"set-time", "<address>", "sets the camera's clock to this computer's: {\"rtn\", \"status_code\", \"reply\"}",
     run_camera_set_time},
    {nullptr, nullptr, nullptr, nullptr},
};

namespace {

// On standard output when asked for, on standard error after a bad call.
int print_camera_help(int status)
{
    FILE* out = status == 0 ? stdout : stderr;
    std::fprintf(out, "usage: taqs camera <subcommand> <address> [arguments]\n\nSubcommands:\n");
    for (const camera_command* c = k_camera_commands; c->name; ++c)
        std::fprintf(out, "  %s %s\n      %s\n", c->name, c->usage, c->summary);
    return status;
}

} // namespace

int run_camera(const QStringList& args)
{
    if (args.isEmpty())
        return print_camera_help(2);
    if (args[0] == "--help" || args[0] == "-h")
        return print_camera_help(0);
    for (const camera_command* c = k_camera_commands; c->name; ++c) {
        if (args[0] == c->name) {
            // A camera that resets the connection during a send must not end
            // the command by SIGPIPE.
            socket_startup();
            const int status = c->run(args.mid(1));
            socket_cleanup();
            return status;
        }
    }
    return fail(QString("unknown camera subcommand '%1' (see taqs camera --help)").arg(args[0]), 2);
}

QString camera_arguments(const QStringList& args, const QStringList& flags, QString& address, QStringList* present)
{
    if (args.isEmpty())
        return "a camera address is required";
    address = args[0];
    in_addr parsed{};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1 || address.toLatin1() != address.toUtf8())
        return QString("'%1' is not a dotted IPv4 address").arg(address);
    for (int i = 1; i < args.size(); ++i) {
        if (!flags.contains(args[i]))
            return QString("unknown argument '%1'").arg(args[i]);
        if (present)
            present->append(args[i]);
    }
    return {};
}
