// Runs the taqs command line as a separate process and reads what it
// printed: the JSON document on standard output, the progress lines and the
// "taqs: " message on standard error, and the exit status.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct cli_run {
    int exit_code = -1;  // -1 when it did not end within two minutes
    QJsonDocument document;
    QJsonObject json;  // the document's object, empty when it is none
    QStringList progress;
    QString error;
};

// `unprivileged`: without root's rights, so that file modes hold
// (tests/support/unprivileged.h).
cli_run run_cli(const QString& program, const QStringList& args, bool unprivileged = false);
