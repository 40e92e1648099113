// What one import from a camera gave, for the callers that want more than
// the finish signal's flag and text (the command line prints it). Filled by
// aqs_func_obj::import_device_data in the worker's thread and sent queued.
#pragma once

#include <QMetaType>
#include <string>

struct device_import_result {
    bool success = false;
    std::string text;         // translated, UTF-8; empty on success
    std::string data_set_id;  // empty when no data set was kept
    int imported = 0;         // recordings catalogued
    int failed = 0;           // chosen folders that were not catalogued
    int removed = 0;          // folders the camera confirmed removing
};

Q_DECLARE_METATYPE(device_import_result)

// Whether a download error ends the whole import: the disk is full, the
// process is out of descriptors or buffers, or the network or the camera
// can no longer be reached.
bool is_fatal_import_error(int code);
