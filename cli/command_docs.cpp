/*
 * Gathers what every command declares about its arguments and decides how a shell should complete
 * each value. The command table is walked once, in order, and each command that can run is run in
 * describe mode to obtain its arguments. The descriptions it declares there are later read back as
 * plain wording, so rephrasing one can change what is completed.
 */
#include "cli/command_docs.h"

#include "cli/commands.h"

#include <QRegularExpression>

std::vector<command_doc> collect_command_docs(const cli_command* table)
{
    std::vector<command_doc> docs;
    for (const cli_command* c = table; c->name; ++c) {
        command_doc doc;
        doc.name = c->name;
        doc.entry = c;
        if (c->run)
            doc.arguments = describe_arguments(c->run);
        docs.push_back(doc);
        if (!c->subcommands)
            continue;
        for (const cli_command* s = c->subcommands; s->name; ++s) {
            command_doc sub;
            sub.name = QString("%1 %2").arg(c->name, s->name);
            sub.entry = s;
            // Both entry and parent point into the table, which must outlive the returned list.
            sub.parent = c;
            if (s->run)
                sub.arguments = describe_arguments(s->run);
            docs.push_back(sub);
        }
    }
    return docs;
}

value_completion completion_of_value(const QString& what, const QStringList& choices)
{
    value_completion out;
    if (!choices.isEmpty()) {
        out.kind = value_completion::words;
        out.choices = choices;
        return out;
    }
    static const QRegularExpression word("^[A-Za-z0-9_.+-]+$");
    const QStringList parts = what.split(QRegularExpression(", | or "));
    // "50, 60 or auto" gives three words. "a file or folder to write" also splits, but its parts
    // contain spaces and fall through to the patterns below.
    bool all_words = parts.size() >= 2;
    for (const QString& p : parts)
        all_words = all_words && word.match(p).hasMatch();
    if (all_words) {
        out.kind = value_completion::words;
        out.choices = parts;
    } else {
        // "a recording folder", "a file or folder to write", but not "a
        // list of folder names".
        static const QRegularExpression file("\\bfiles?\\b(?! names?\\b)");
        static const QRegularExpression folder("\\bfolders?\\b(?! names?\\b)");
        if (file.match(what).hasMatch())
            out.kind = value_completion::file;  // a file or folder alike
        else if (folder.match(what).hasMatch())
            out.kind = value_completion::folder;
    }
    return out;
}
