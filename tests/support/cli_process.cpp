#include "tests/support/cli_process.h"

#include "tests/support/unprivileged.h"

#include <QProcess>

cli_run run_cli(const QString& program, const QStringList& args, bool unprivileged)
{
    QProcess plain;
    unprivileged_process lowered;
    QProcess& process = unprivileged ? lowered : plain;
    process.start(program, args);
    cli_run r;
    if (!process.waitForFinished(120000))
        return r;
    r.exit_code = process.exitCode();
    r.document = QJsonDocument::fromJson(process.readAllStandardOutput());
    r.json = r.document.object();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("taqs: "))
            r.error += line;
        else
            r.progress << line;
    }
    return r;
}
