// Output helpers shared by the sub-commands.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <vector>

struct skipped_folder;

// Prints the document compactly on standard output, with a line feed.
void print_json(const QJsonDocument& document);
// Prints "taqs: <message>" on standard error and returns `status`.
int fail(const QString& message, int status = 1);
// Prints a progress fraction on standard error, one per line.
void print_progress(double fraction);
// The folders an import did not take: [{"dir_name": …, "reason": …}, …].
QJsonArray skipped_json(const std::vector<skipped_folder>& skipped);
