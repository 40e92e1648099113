// Output helpers shared by the sub-commands.
#pragma once

#include <QJsonDocument>
#include <QString>

// Prints the document compactly on standard output, with a line feed.
void print_json(const QJsonDocument& document);
// Prints "taqs: <message>" on standard error and returns `status`.
int fail(const QString& message, int status = 1);
// Prints a progress fraction on standard error, one per line.
void print_progress(double fraction);
