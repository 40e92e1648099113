// `taqs camera <subcommand> <address> …`: the requests to one camera. The
// sub-commands are listed in one table; each prints one JSON document and
// returns 0, 1 when the camera cannot be reached or refuses, or 2 for bad
// arguments.
#pragma once

#include <QString>

class QStringList;

struct camera_command {
    const char* name;
    const char* usage;    // arguments after the name, for --help
    const char* summary;  // one line for --help
    int (*run)(const QStringList& args);  // args after the sub-command's name
};

// The camera sub-commands, in the order --help lists them; ends with a null name.
extern const camera_command k_camera_commands[];

int run_camera(const QStringList& args);

// The camera's address from the arguments: exactly one dotted IPv4 address
// (args[0]) followed only by the flags in `flags`, each set when present.
// Returns an error text, empty on success.
QString camera_arguments(const QStringList& args, const QStringList& flags, QString& address,
                         QStringList* present = nullptr);
