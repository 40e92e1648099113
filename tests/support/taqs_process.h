// Runs the command line `taqs` as a separate process and collects what it
// printed: the JSON on standard output, its "taqs: " error lines and the
// other lines (progress) of standard error. A run that does not end within
// its time is killed and reported as timed out, so a hang fails the test
// instead of stalling the suite.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct taqs_run {
    bool timed_out = false;
    bool crashed = false;
    int exit_code = -1;
    QJsonObject json;
    QString error;         // the "taqs: " lines, joined
    QStringList progress;  // every other line of standard error
};

class QProcess;

// `program` is the built taqs (the tests' TAQS_CLI), or a program that
// starts it (the taqs path is then among `args`).
taqs_run run_taqs(const QString& program, const QStringList& args, int timeout_ms = 60000);
// The same in two steps, for runs that overlap: start, then wait and collect.
void start_taqs(QProcess& process, const QString& program, const QStringList& args);
taqs_run finish_taqs(QProcess& process, int timeout_ms = 60000);
