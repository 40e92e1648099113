#include "device/status_summary.h"

#include "device/device_records.h"

#include <algorithm>
#include <cmath>

int battery_level_of(double battery)
{
    if (!std::isfinite(battery) || battery < 0)
        return -1;
    const double percent = battery > 1 ? battery : battery * 100;
    return std::clamp(static_cast<int>(std::floor(percent / 20)), 0, 4);
}

status_summary summarize_status(const device_status_info& status)
{
    status_summary s;
    const bool empty_reply = status.host_addr_mac.empty() && status.time.empty() && status.version.empty()
                             && status.disk_available == 0 && status.disk_total == 0 && status.battery == 0
                             && status.sn == 0;
    s.answered = status.reply_status == 0 && !empty_reply;
    if (!s.answered)
        return s;
    s.version = status.version;
    s.has_disk = status.disk_total != 0;
    s.disk_free_gb = static_cast<double>(status.disk_available) / 1024;
    s.battery_level = battery_level_of(status.battery);
    return s;
}
