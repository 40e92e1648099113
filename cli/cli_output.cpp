#include "cli/cli_output.h"

#include <cstdio>

void print_json(const QJsonDocument& document)
{
    const QByteArray text = document.toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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
