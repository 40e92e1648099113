// The commands of the taqs command-line front end, in one table that also
// makes its manual page and its shell completion at build time (taqs.1,
// taqs.bash): a command or subcommand added here, and every option its
// reader declares, appear there by themselves. Each command prints one
// JSON document on standard output (UTF-8) and returns the exit status; a
// failure prints the one line "taqs: <cause>" on standard error and
// returns 1, or 2 for bad arguments, which every command reads through
// cli_args before it does anything else.
#pragma once

#include <QStringList>

struct cli_command {
    const char* name;
    const char* usage;    // arguments after the name, for --help and the manual
    const char* summary;  // one line for --help and the manual
    bool needs_context;   // folders, log and configuration of the program
    bool needs_gui;       // a widget application (offscreen): draws charts
    int (*run)(const QStringList& args);  // args after the name; null with subcommands
    // `taqs <name> <subcommand> ...`: a table like this one, ending with a
    // null name, whose entries say what they need themselves.
    const cli_command* subcommands = nullptr;
};

// All commands, in the order --help lists them; ends with a null name.
extern const cli_command k_cli_commands[];
