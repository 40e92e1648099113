// The firmware side of the main window's camera flows, without widgets: the
// automatic firmware file found at start, the version of a file chosen by
// hand, and the rules of the firmware offer made when a camera's status
// shows older firmware. GUI thread (the offer) or any thread (the files).
#pragma once

#include "device/device_records.h"

#include <cstdint>
#include <string>
#include <vector>

struct firmware_file {
    std::wstring path;         // full path; empty when none was found
    std::string version_text;  // "a.b.c.d"; empty when the name holds none
    std::int64_t version = -1; // parse_version's value, -1 without a version
};

// Looks in each folder in turn (a missing one is skipped) for regular files
// named "AQS_V*.dat", names in sorted order, and returns the one whose name
// holds the highest version above 0; on a tie the first one found stays.
// Without one the result has an empty path and version -1.
firmware_file find_auto_firmware(const std::vector<std::wstring>& folders);

// The version held in the name of the file at `path` (its folders are not
// read).
firmware_file firmware_file_of(const std::wstring& path);

// When the window offers the automatic firmware file to a camera. Armed at
// start; disarmed while an offer is shown or an upgrade runs; declined for
// good (until the program ends) by the user; quiet for 120 s after an
// upgrade starts.
class firmware_offer {
public:
    static constexpr double k_quiet_seconds = 120.0;

    // Whether `status` calls for offering a file of `file_version` at time
    // `now` (seconds): never without a file of a version, when declined,
    // disarmed or within 120 s of the last start; then when the camera
    // answered 404, or when its version is known and lower than the file's.
    bool wanted(const device_status_info& status, std::int64_t file_version, double now) const;

    void shown() { armed_ = false; }
    void declined() { declined_ = true; }
    void started(double now)
    {
        armed_ = false;
        last_start_ = now;
    }
    void finished() { armed_ = true; }

    bool armed() const { return armed_; }
    bool is_declined() const { return declined_; }
    double last_start() const { return last_start_; }

private:
    bool armed_ = true;
    bool declined_ = false;
    double last_start_ = 0;
};
