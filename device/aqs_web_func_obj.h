// The device web worker: answers two questions of the user interface about
// a camera, in a thread of its own (its owner moves it there and reaches it
// by queued signals): whether the camera holds data, and what its
// recordings are called. Results leave by signals from that thread.
#pragma once

#include "core/log.h"
#include "device/device_records.h"

#include <QObject>
#include <atomic>
#include <string>
#include <vector>

// The display name of the camera's recording folder `folder`: the name in
// its note, or the folder name when the note names none (or cannot be
// parsed, logged). Returns 0, or the request's error code, or the HTTP
// status when it was not 200 (logged "get_device_data_name rtn:%d
// status_code:%d %s"); `name` is then untouched. Both lines go through
// `failures` when given, which a listing of many folders shares.
int read_device_data_name(const std::string& ip, const std::wstring& folder, std::wstring& name,
                          log_repeats* failures = nullptr);

class aqs_web_func_obj : public QObject {
    Q_OBJECT
public:
    // Written to true from the owner's thread to stop a name query before
    // its next folder; the query clears it when it starts.
    std::atomic<bool> cancel_flag{false};

signals:
    void device_has_data(search_device_info, std::vector<std::wstring>);
    void device_data_name(std::wstring dir_name, std::wstring data_name);

public slots:
    // Reads the camera's data list; emits device_has_data with it when it
    // is not empty, else nothing.
    void check_device_has_data(search_device_info dev);
    // Emits device_data_name for each folder of the data list, in list
    // order, whose note could be read, until the cancel flag is set.
    void get_device_data_name(search_device_info dev);
};
