// Runs the taqs command line as a separate process and reads what it
// printed: the JSON document on standard output, the progress lines and the
// "taqs: " message on standard error, and the exit status. A run that does
// not end within its time is killed and reported as timed out, so a hang
// fails the test instead of stalling the suite.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QProcess;

struct cli_run {
    bool timed_out = false;
    bool crashed = false;
    int exit_code = -1;  // -1 when it did not end in time
    QJsonDocument document;
    QJsonObject json;  // the document's object, empty when it is none
    QStringList progress;
    QString error;
};

// `unprivileged`: without root's rights, so that file modes hold
// (tests/support/unprivileged.h).
cli_run run_cli(const QString& program, const QStringList& args, bool unprivileged = false,
                int timeout_ms = 120000);
// The same in two steps, for runs that overlap: start `program` in
// `process` (an unprivileged_process for a run without root's rights),
// then wait for it and read what it printed.
void start_cli(QProcess& process, const QString& program, const QStringList& args);
cli_run finish_cli(QProcess& process, int timeout_ms = 120000);
