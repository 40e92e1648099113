/*
 * Dispatches taqs camera by looking up its first argument in a table and handing the rest to the
 * matching handler, whose return value becomes the command's status; no match prints the table's
 * usage lines.
 */
#include "cli/cmd_camera.h"

#include "cli/cli_output.h"
#include "cli/cmd_camera_import.h"
#include "cli/cmd_camera_web.h"
#include "cli/cmd_camera_ssh.h"

#include <QStringList>

namespace {

struct camera_command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

// The lookup and the usage text both read this table, so a new subcommand needs one row here.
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
    // The subcommand itself is cut off, so a handler sees only its own arguments: for "status X"
    // it gets just X.
    for (const camera_command& c : k_camera_commands)
        if (!args.isEmpty() && args[0] == c.name)
            return c.run(args.mid(1));
    QString usage = "usage:";
    for (const camera_command& c : k_camera_commands)
        usage += QString("\n  taqs camera %1").arg(c.usage);
    return fail(usage, 2);
}
