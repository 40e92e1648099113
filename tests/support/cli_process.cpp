/*
 * Starts a program, waits for it up to a limit and sorts its output into a cli_run. run_cli is
 * start_cli followed by finish_cli on a process of its own.
 */
#include "tests/support/cli_process.h"

#include "tests/support/unprivileged.h"

#include <QProcess>

cli_run run_cli(const QString& program, const QStringList& args, bool unprivileged, int timeout_ms)
{
    QProcess plain;
    // Both objects are built but only the chosen one is started, through a reference to their
    // common base.
    unprivileged_process lowered;
    QProcess& process = unprivileged ? lowered : plain;
    start_cli(process, program, args);
    return finish_cli(process, timeout_ms);
}

void start_cli(QProcess& process, const QString& program, const QStringList& args)
{
    process.start(program, args);
}

cli_run finish_cli(QProcess& process, int timeout_ms)
{
    cli_run r;
    if (!process.waitForFinished(timeout_ms)) {
        // The second wait lets the killed process end before its QProcess is destroyed. Its output
        // is not read.
        process.kill();
        process.waitForFinished();
        r.timed_out = true;
        return r;
    }
    r.crashed = process.exitStatus() != QProcess::NormalExit;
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
