// taqs_command_docs <folder> <date>: writes taqs.1, TAqsViewer.1 and
// taqs.bash into the folder, dated YYYY-MM-DD, at build time. Fails (exit
// 1, naming it) when a command never reaches its cli_args reader, whose
// options would then be missing from both, or when one did something
// before it: the commands are described under an empty scratch home, which
// must stay empty.
#include "cli/command_docs.h"
#include "cli/commands.h"
#include "core/version.h"

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool write_text(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "taqs_command_docs: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: taqs_command_docs <folder> <YYYY-MM-DD>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString date = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "taqs_command_docs: no scratch folder\n");
        return 1;
    }
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    const std::vector<command_doc> commands = collect_command_docs(k_cli_commands);
    bool complete = true;
    for (const command_doc& c : commands) {
        if (c.entry->run && !c.arguments.declared) {
            std::fprintf(stderr,
                         "taqs_command_docs: taqs %s does not read its arguments through cli_args before "
                         "anything else (cli/cli_args.h); a command with subcommands lists them in a table "
                         "of cli/command_table.cpp\n",
                         qPrintable(c.name));
            complete = false;
        }
    }
    for (QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        std::fprintf(stderr, "taqs_command_docs: a command wrote %s before reading its arguments\n",
                     qPrintable(it.next()));
        complete = false;
    }
    if (!complete)
        return 1;
    const QString version = build_version_text();
    const bool written = write_text(folder + "/taqs.1", taqs_manual_page(commands, version, date))
        && write_text(folder + "/TAqsViewer.1", window_manual_page(commands, version, date))
        && write_text(folder + "/taqs.bash", taqs_bash_completion(commands));
    return written ? 0 : 1;
}
