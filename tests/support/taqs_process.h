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

// `program` is the built taqs (the tests' TAQS_CLI).
taqs_run run_taqs(const QString& program, const QStringList& args, int timeout_ms = 60000);
