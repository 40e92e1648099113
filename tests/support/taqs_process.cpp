/*
 * Runs a program through QProcess and sorts what it printed into a taqs_run, either in one call or
 * with start and finish apart.
 */
#include "tests/support/taqs_process.h"

#include <QJsonDocument>
#include <QProcess>

taqs_run run_taqs(const QString& program, const QStringList& args, int timeout_ms)
{
    QProcess process;
    start_taqs(process, program, args);
    return finish_taqs(process, timeout_ms);
}

void start_taqs(QProcess& process, const QString& program, const QStringList& args)
{
    process.start(program, args);
}

taqs_run finish_taqs(QProcess& process, int timeout_ms)
{
    taqs_run r;
    // A program that could not be started also ends up here. Its exit_code stays -1 and its output
    // is not read.
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        // Reaps the killed process before the caller destroys the QProcess.
        process.waitForFinished();
        r.timed_out = true;
        return r;
    }
    r.crashed = process.exitStatus() != QProcess::NormalExit;
    r.exit_code = process.exitCode();
    r.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts)) {
        // Error lines are joined with nothing between them.
        if (line.startsWith("taqs: "))
            r.error += line;
        else
            r.progress << line;
    }
    return r;
}
