// What one import from a camera gave, for the callers that want more than
// the finish signal's flag and text (the command line prints it). Filled by
// aqs_func_obj::import_device_data in the worker's thread and sent queued.
#pragma once

#include "tasks/import_outcome.h"

#include <QMetaType>
#include <string>
#include <vector>

struct device_import_result {
    // False for anything short of every chosen recording imported whole
    // (and, with removal, removed from the camera).
    bool success = false;
    std::string text;         // translated, UTF-8; empty on success
    std::string data_set_id;  // empty when no data set was kept
    int imported = 0;         // recordings catalogued
    int failed = 0;           // chosen folders that were not catalogued
    int removed = 0;          // folders the camera confirmed removing
    // Catalogued although their video did not arrive (a video the camera
    // does not have is no fault).
    int without_video = 0;
    // Catalogued and asked to be removed, but still on the camera (a file
    // did not arrive whole, or the removal was refused or unanswered).
    int kept_on_camera = 0;
    // The folders counted in `failed`, each with why.
    std::vector<skipped_folder> skipped;
    // The run ended before its last folder (an abort, or a failure that
    // ends the whole import, such as a camera that no longer answers) or
    // before its first (the data set could not be stored).
    bool stopped = false;
};

Q_DECLARE_METATYPE(device_import_result)

// Whether a download error ends the whole import: the disk is full, the
// process is out of descriptors or buffers, or the network or the camera
// can no longer be reached.
bool is_fatal_import_error(int code);

// Why the name typed for a new camera data set is refused.
enum class import_name_fault { none, empty, illegal, exists };

// The checks the import wizard makes before it starts an import (the task
// checks the same again): empty or blank; not one folder name
// (check_new_data_set_name); the name of a catalogued data set, or of a
// folder that already exists under the configured export root. `utf8_name`
// as typed. Reads the catalogue through its own connection; any thread.
import_name_fault check_import_data_set_name(const std::string& utf8_name);
