#include "cli/cmd_camera.h"

#include "cli/cli_args.h"
#include "cli/cmd_camera_import.h"
#include "cli/cmd_camera_web.h"
#include "cli/cmd_camera_ssh.h"

#include <QStringList>
#include <cstdio>

namespace {

struct camera_command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

const camera_command k_camera_commands[] = {
    {"status", "status <address>", run_camera_status},
    {"list", "list <address> [--names]", run_camera_list},
    {"set-time", "set-time <address>", run_camera_set_time},
    {"import", "import <address> <data set name> [--select <folder>,...] [--remove]", run_camera_import},
    {"upgrade", "upgrade <address> <firmware file> [--password-stdin] [--remember] [--accept-new-host-key] [--port N]",
     run_camera_upgrade},
    {"forget-host", "forget-host <address>", run_camera_forget_host},
    {"forget-password", "forget-password <address>", run_camera_forget_password},
};

} // namespace

int run_camera(const QStringList& args)
{
    if (!args.isEmpty() && args[0] == "--help") {
        for (const camera_command& c : k_camera_commands)
            std::printf("usage: taqs camera %s\n", c.usage);
        return 0;
    }
    QStringList names;
    for (const camera_command& c : k_camera_commands) {
        if (!args.isEmpty() && args[0] == c.name) {
            set_command_name(QString("camera %1").arg(c.name));
            return c.run(args.mid(1));
        }
        names << c.name;
    }
    if (args.isEmpty())
        return refuse_arguments("camera needs a subcommand: " + names.join(", ") + " (see taqs camera --help)");
    return refuse_arguments(QString("unknown camera subcommand '%1' (see taqs camera --help)").arg(args[0]));
}
