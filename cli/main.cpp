// taqs: the command-line front end. It runs the same libraries and workers
// as the window program, on the same application data folder and catalogue.

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/device_timing_hook.h"
#include "core/version.h"
#include "platform/app_startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void print_help()
{
    std::printf("usage: taqs <command> [arguments]\n"
                "       taqs --version | --help\n\n"
                "Commands:\n");
    for (const cli_command* c = k_cli_commands; c->name; ++c)
        std::printf("  %s %s\n      %s\n", c->name, c->usage, c->summary);
    std::printf("\nOutput is one JSON document on standard output (UTF-8).\n");
}

void print_subcommand_help(const cli_command& parent)
{
    for (const cli_command* c = parent.subcommands; c->name; ++c)
        std::printf("usage: taqs %s %s %s\n      %s\n", parent.name, c->name, c->usage, c->summary);
}

// The match is exact and case-sensitive. The table must end with a null name: it stops the loop
// before strcmp would be given a null pointer.
const cli_command* find_command(const cli_command* table, const char* name)
{
    for (const cli_command* c = table; c->name; ++c)
        if (std::strcmp(c->name, name) == 0)
            return c;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return refuse_arguments("needs a command (see taqs --help)");
    // Help and version are answered before any Qt application or program context exists, so they
    // need neither a display nor the data folder.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        print_help();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("taqs %s\n", build_version_text());
        return 0;
    }
    const cli_command* command = find_command(k_cli_commands, argv[1]);
    if (!command)
        return refuse_arguments(
            QString("unknown command '%1' (see taqs --help)").arg(QString::fromLocal8Bit(argv[1])));
    QString name = command->name;
    // Counts the leading words that run() must not see: "taqs list 3" drops two and leaves "3",
    // "taqs camera status <address>" drops three and leaves the address.
    int skipped = 2;  // the program and the command
    if (command->subcommands) {
        const cli_command& parent = *command;
        if (argc > 2 && std::strcmp(argv[2], "--help") == 0) {
            print_subcommand_help(parent);
            return 0;
        }
        QStringList names;
        for (const cli_command* c = parent.subcommands; c->name; ++c)
            names << c->name;
        if (argc < 3)
            return refuse_arguments(QString("%1 needs a subcommand: %2 (see taqs %1 --help)")
                                        .arg(parent.name, names.join(", ")));
        // From here on command is the subcommand's row, so the flags and the function used below
        // are its own.
        command = find_command(parent.subcommands, argv[2]);
        if (!command)
            return refuse_arguments(QString("unknown %1 subcommand '%2' (see taqs %1 --help)")
                                        .arg(parent.name, QString::fromLocal8Bit(argv[2])));
        name = QString("%1 %2").arg(parent.name, command->name);
        skipped = 3;
    }

    // Qt Charts needs a widget application; it runs offscreen unless the
    // caller chose a platform.
    if (command->needs_gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before this line. Commands without charts get the plain core application, which loads no
    // such plugin.
    std::unique_ptr<QCoreApplication> app(command->needs_gui ? new QApplication(argc, argv)
                                                             : new QCoreApplication(argc, argv));
    // Only rows that ask for it open the program's folders, log and configuration; "inspect" runs
    // without them.
    if (command->needs_context) {
        init_app_context([](const std::wstring& text) {
            fail(QString::fromStdWString(text));
        });
    }
    set_command_name(name);
    // The durations are replaced before run(), so the command works with them from its start.
    arm_device_timing_test_hook();
    return command->run(app->arguments().mid(skipped));
}
