/*
 * Builds the one-line result of a local import by wrapping the text so far in one clause after
 * another.
 */
#include "tasks/local_import_summary.h"

#include <QCoreApplication>

QString summary_text(const local_import_summary& summary)
{
    QString text = imported_count_text(summary.imported);
    if (!summary.skipped.empty()) {
        const std::string reason = common_skip_reason(summary.skipped);
        // The reason is filled in last, so a "%1" inside it is not taken for a place marker.
        text = reason.empty()
                   ? QCoreApplication::translate("local_import_summary", "%1, %2 skipped")
                         .arg(text)
                         .arg(summary.skipped.size())
                   : QCoreApplication::translate("local_import_summary", "%1, %2 skipped: %3")
                         .arg(text)
                         .arg(summary.skipped.size())
                         .arg(QString::fromStdString(reason));
    }
    if (summary.not_stored > 0)
        text = QCoreApplication::translate("local_import_summary",
                                           "%1, %2 not stored: the catalogue could not be written")
                   .arg(text)
                   .arg(summary.not_stored);
    // Comes last so that it closes the whole line: 12 imported, 3 unreadable and a stop give "12
    // recordings imported, 3 skipped: not readable (stopped before the end)".
    if (summary.aborted)
        text = QCoreApplication::translate("local_import_summary", "%1 (stopped before the end)").arg(text);
    return text;
}

QString skipped_names_text(const local_import_summary& summary)
{
    return skipped_folders_text(summary.skipped);
}
