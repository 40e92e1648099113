/*
 * Builds the texts about skipped and imported folders from plain records and counts.
 */
#include "tasks/import_outcome.h"

#include <QCoreApplication>
#include <QStringList>

QString skipped_folders_text(const std::vector<skipped_folder>& skipped)
{
    QStringList lines;
    for (const skipped_folder& s : skipped)
        lines << QString::fromStdWString(s.dir_name) + QStringLiteral(": ") + QString::fromStdString(s.reason);
    return lines.join(QLatin1Char('\n'));
}

std::string common_skip_reason(const std::vector<skipped_folder>& skipped)
{
    if (skipped.empty())
        return {};
    // Reasons are compared as whole texts with the first one, so a single skipped folder yields
    // its own reason.
    for (const skipped_folder& s : skipped)
        if (s.reason != skipped.front().reason)
            return {};
    return skipped.front().reason;
}

QString imported_count_text(int imported)
{
    // Zero takes the plural form: "0 recordings imported".
    return imported == 1 ? QCoreApplication::translate("import_outcome", "1 recording imported")
                         : QCoreApplication::translate("import_outcome", "%1 recordings imported").arg(imported);
}
