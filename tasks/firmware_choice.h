// The firmware side of the main window's camera flows, without widgets: the
// automatic firmware file found at start, the version of a file chosen by
// hand, and the rules of the firmware offer made when a camera's status
// shows older firmware. GUI thread (the offer) or any thread (the files).
#pragma once

#include "device/device_records.h"

#include <cstdint>
#include <set>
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

// When the window offers the automatic firmware file to a camera. Each
// camera (by serial number, else by address) is asked once for each file
// version, whatever it answered, until the user asks again (the Setting
// menu); one offer at a time (disarmed from the moment it is queued until
// it is answered or its upgrade has finished); quiet for 120 s after an
// upgrade starts.
class firmware_offer {
public:
    static constexpr double k_quiet_seconds = 120.0;

    // Whether `status` calls for offering a file of `file_version` (its
    // version text) at time `now` (seconds): never without a file version,
    // when disarmed, within 120 s of the last start, or when this camera
    // was asked for this version; then when the camera answered 404, or
    // when its version, compared by its numbers, is below the file's.
    bool wanted(const device_status_info& status, const std::string& file_version, double now) const;

    // The offer for this camera and version is made: asked, and disarmed
    // until it is answered.
    void shown(const device_status_info& status, const std::string& file_version);
    // The offer was answered without an upgrade: the next camera may be asked.
    void answered() { armed_ = true; }
    // Every camera may be asked again (the user asked for it).
    void ask_again()
    {
        asked_.clear();
        if (!running_)
            armed_ = true;
    }
    void started(double now)
    {
        armed_ = false;
        running_ = true;
        last_start_ = now;
    }
    void finished()
    {
        armed_ = true;
        running_ = false;
    }

    bool armed() const { return armed_; }
    bool was_asked(const device_status_info& status, const std::string& file_version) const;
    double last_start() const { return last_start_; }

private:
    static std::string asked_key(const device_status_info& status, const std::string& file_version);

    bool armed_ = true;
    bool running_ = false;
    double last_start_ = 0;
    std::set<std::string> asked_;
};

// How the offer names a camera: "4242" by its serial number, else its address.
std::string camera_name_of(const device_status_info& status);
