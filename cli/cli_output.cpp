/*
 * Writes results to standard output and messages and progress to standard error, so a program that
 * reads the output gets the JSON alone.
 */
#include "cli/cli_output.h"

#include "tasks/import_outcome.h"

#include <QJsonObject>

#include <cstdio>

void print_json(const QJsonDocument& document)
{
    const QByteArray text = document.toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Only prints and hands the status back; the caller has to return it for the command to end.
int fail(const QString& message, int status)
{
    const QByteArray text = "taqs: " + message.toUtf8() + "\n";
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    return status;
}

void print_progress(double fraction)
{
    std::fprintf(stderr, "%.6g\n", fraction);
    std::fflush(stderr);
}

QJsonArray skipped_json(const std::vector<skipped_folder>& skipped)
{
    QJsonArray out;
    for (const skipped_folder& s : skipped)
        out.append(QJsonObject{{"dir_name", QString::fromStdWString(s.dir_name)},
                               {"reason", QString::fromStdString(s.reason)}});
    return out;
}
