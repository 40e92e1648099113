// Shorter camera durations for one test: replaces the process's
// device_timing for the life of the object and puts the one before back.
// The environment text for a taqs process the test starts comes from
// device_timing_text.
#pragma once

#include "device/device_timing.h"

#include <string>

class device_timing_scope {
public:
    explicit device_timing_scope(const device_timing& timing) : saved_(current_device_timing())
    {
        set_device_timing(timing);
    }
    ~device_timing_scope() { set_device_timing(saved_); }
    device_timing_scope(const device_timing_scope&) = delete;
    device_timing_scope& operator=(const device_timing_scope&) = delete;

private:
    device_timing saved_;
};

// `timing` as TAQS_TEST_DEVICE_TIMING reads it.
inline std::string device_timing_text(const device_timing& timing)
{
    return "memory_reply_ms=" + std::to_string(timing.memory_reply_ms)
           + ",download_head_ms=" + std::to_string(timing.download_head_ms)
           + ",download_window_ms=" + std::to_string(timing.download_window_ms)
           + ",download_window_bytes=" + std::to_string(timing.download_window_bytes)
           + ",ssh_deadline_ms=" + std::to_string(timing.ssh_deadline_ms)
           + ",ssh_retry_ms=" + std::to_string(timing.ssh_retry_ms);
}
