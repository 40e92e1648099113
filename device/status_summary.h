// What the status bar makes of one polled camera status: whether the camera
// answered, the firmware version, the free disk space and the battery level.
// A free function without state, safe from any thread.
#pragma once

#include <string>

struct device_status_info;

struct status_summary {
    // False for a status request that failed: an answer other than 200
    // (reply_status set) or no answer at all (every reply field still at its
    // reset value). Such a camera is not shown as connected.
    bool answered = false;
    std::string version;       // empty when the camera gave none
    bool has_disk = false;     // disk_total not zero
    double disk_free_gb = 0;   // disk_available / 1024
    int battery_level = -1;    // 0 to 4, or -1 for no level
};

// `battery` is a fraction of a full charge (1.0 = full); a value above 1 is
// a percentage, as some firmware reports it (80 for 80 %). A value that is
// not finite or is negative gives no level. The level is the charge in
// steps of 20 %, 0 to 4.
int battery_level_of(double battery);

status_summary summarize_status(const device_status_info& status);
