// The sub-commands of the taqs command-line front end. Each prints one JSON
// document on standard output (UTF-8) and returns the exit status; a failure
// prints the one line "taqs: <cause>" on standard error and returns 1, or 2
// for bad arguments, which every command reads through cli_args.
#pragma once

#include <QStringList>

struct cli_command {
    const char* name;
    const char* usage;    // arguments after the name, for --help
    const char* summary;  // one line for --help
    bool needs_context;   // folders, log and configuration of the program
    bool needs_gui;       // a widget application (offscreen): draws charts
    int (*run)(const QStringList& args);  // args after the command name
};

// All sub-commands, in the order --help lists them; ends with a null name.
extern const cli_command k_cli_commands[];
