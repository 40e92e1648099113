/*
 * Resolves a data set's id and the chosen folder names to records and positions among them,
 * stopping at the first one not found.
 */
#include "cli/data_set_selection.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "recording/device_family.h"
#include "tasks/run_repair.h"

QString select_data_set_recordings(const QString& id, const QStringList& dir_names, data_set_selection& out)
{
    prepare_catalogue_at_start();
    const std::string wanted_id = id.toStdString();
    get_data_set(wanted_id, out.data_set);
    // Success is judged by the id now in out.data_set, not by a return value.
    if (out.data_set.id != wanted_id)
        return QString("no data set with the id %1").arg(id);
    list_recordings_for_family(out.data_set, device_family_of(out.data_set.app_name), class_filter(), out.records);
    for (const QString& dir_name : dir_names) {
        const std::wstring wanted = dir_name.toStdWString();
        int found = -1;
        for (std::size_t i = 0; i < out.records.size() && found < 0; ++i)
            if (out.records[i].dir_name == wanted)
                found = static_cast<int>(i);
        if (found < 0)
            return QString("the data set %1 has no recording %2").arg(id, dir_name);
        // Indexes follow the order of the names, and a name given twice is entered twice.
        out.indexes.push_back(found);
    }
    return QString();
}
