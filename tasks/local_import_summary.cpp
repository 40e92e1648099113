#include "tasks/local_import_summary.h"

#include <QCoreApplication>
#include <QStringList>

QString summary_text(const local_import_summary& summary)
{
    QString text = summary.imported == 1
                       ? QCoreApplication::translate("local_import_summary", "1 recording imported")
                       : QCoreApplication::translate("local_import_summary", "%1 recordings imported")
                             .arg(summary.imported);
    if (!summary.skipped.empty())
        text = QCoreApplication::translate("local_import_summary", "%1, %2 skipped: not readable")
                   .arg(text)
                   .arg(summary.skipped.size());
    if (summary.not_stored > 0)
        text = QCoreApplication::translate("local_import_summary",
                                           "%1, %2 not stored: the catalogue could not be written")
                   .arg(text)
                   .arg(summary.not_stored);
    if (summary.aborted)
        text = QCoreApplication::translate("local_import_summary", "%1 (stopped before the end)").arg(text);
    return text;
}

QString skipped_names_text(const local_import_summary& summary)
{
    QStringList lines;
    for (const std::wstring& name : summary.skipped)
        lines << QString::fromStdWString(name);
    return lines.join(QLatin1Char('\n'));
}
