// The checks of a typed name (the rename form's and the detail window's)
// and the renaming of a data set (the data-set panel's Rename): its folder
// moves to the new name beside where it lies, then its catalogue row
// follows. The catalogue follows the folder, never the other way round: a
// row that names a folder which does not exist loses the data set's
// recordings from view, so a catalogue write that fails moves the folder
// back. Runs in the caller's thread; every failure is logged.
#pragma once

#include "recording/data_info.h"

#include <QString>

#include <string>

struct data_set_rename_result {
    // Translated: why the data set keeps its name; empty on success.
    QString refusal;
    // The data set as the catalogue now holds it: renamed on success,
    // `data_set` unchanged after a failure.
    import_data_info data_set;
};

// Why a typed data-set or recording name is refused (check_data_name), in
// the user's language; empty when it is accepted.
QString data_name_refusal(const QString& name);
// Why a typed name is refused as the new name of a recording of the data
// set `data_set_id` (the detail window's Apply): as above, or because
// another recording of that data set has it. Empty when it is accepted.
QString recording_name_refusal(const std::string& data_set_id, const QString& name);
// Why a typed name is refused as a data set's new name: as above, or
// because another data set has it. Empty when it is accepted.
QString data_set_name_refusal(const QString& name);

// Whether the data set lies in a folder the inspector chose (a local
// import catalogues folders where they are; a camera import makes its own
// under the export root): renaming it renames that folder on disk too, and
// the rename form says so.
bool folder_chosen_by_inspector(const import_data_info& data_set);

// `name` is taken as already checked (data_set_name_refusal).
data_set_rename_result rename_data_set_and_folder(const import_data_info& data_set, const std::wstring& name);
