// Records of the cameras on the network: one camera found by discovery and
// one camera's polled status. Plain values, copied through queued signals.
#pragma once

#include <QMetaType>

#include <cstdint>
#include <string>
#include <vector>

// One camera found by discovery.
struct search_device_info {
    std::string ip;        // the camera's IPv4 address, dotted
    std::string host_addr; // this computer's address the camera answered on
    double find_time = 0;  // seconds since 1970 when it last answered
};

// One camera's status as its /status reply gave it.
struct device_status_info {
    std::string ip;            // the address that was polled
    std::string extra_text;    // copied with the record, left empty by the query
    std::string host_addr_mac; // the camera's network identity text
    std::string time;          // the camera's clock as text
    std::int64_t disk_available = 0;
    std::int64_t disk_total = 0;
    double poll_time = 0; // seconds since 1970 when the query started
    double battery = 0;
    std::int32_t sn = 0;
    std::string version;          // firmware version text
    std::int32_t reply_status = 0; // the HTTP status when it was not 200, else 0
};

Q_DECLARE_METATYPE(search_device_info)
Q_DECLARE_METATYPE(device_status_info)
Q_DECLARE_METATYPE(std::vector<search_device_info>)
Q_DECLARE_METATYPE(std::vector<device_status_info>)
