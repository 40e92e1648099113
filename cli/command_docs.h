// The manual pages and the bash completion of the two programs, written at
// build time from the command table and from what each command's reader
// declares (cli_args), so that they list every command, subcommand and
// option there is. Pure text functions; collect_command_docs() runs each
// command in describe mode (main thread only).
#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

struct cli_command;

struct command_doc {
    QString name;                            // "report", "camera import"
    const cli_command* entry = nullptr;
    const cli_command* parent = nullptr;     // the command of a subcommand
    cli_arguments_doc arguments;             // empty for a command of subcommands
};

// Every command of `table` in its order, each command of subcommands
// followed by its subcommands.
std::vector<command_doc> collect_command_docs(const cli_command* table);

// How a shell completes a value, from what its reader says of it: its
// choices; a value described as a list of single words ("wav or csv")
// those words; "... file ..." files, "... folder ..." folders (not "folder
// names"); anything else nothing.
struct value_completion {
    enum kind_t { none, folder, file, words } kind = none;
    QStringList choices;
};
value_completion completion_of_value(const QString& what, const QStringList& choices);

// taqs.1 and TAqsViewer.1 in man(7) form, dated `date` (YYYY-MM-DD).
QString taqs_manual_page(const std::vector<command_doc>& commands, const QString& version, const QString& date);
QString window_manual_page(const std::vector<command_doc>& commands, const QString& version, const QString& date);

// The bash-completion script for taqs: its function _taqs, bound to the name.
QString taqs_bash_completion(const std::vector<command_doc>& commands);
