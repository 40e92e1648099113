#include "device/device_timing.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_timing_mutex;
device_timing g_timing;

struct timing_field {
    const char* name;
    int device_timing::*ms;
    std::int64_t device_timing::*bytes;
};

const timing_field k_fields[] = {
    {"memory_reply_ms", &device_timing::memory_reply_ms, nullptr},
    {"download_head_ms", &device_timing::download_head_ms, nullptr},
    {"download_window_ms", &device_timing::download_window_ms, nullptr},
    {"download_window_bytes", nullptr, &device_timing::download_window_bytes},
    {"ssh_deadline_ms", &device_timing::ssh_deadline_ms, nullptr},
    {"ssh_retry_ms", &device_timing::ssh_retry_ms, nullptr},
};

} // namespace

device_timing current_device_timing()
{
    std::lock_guard<std::mutex> lock(g_timing_mutex);
    return g_timing;
}

void set_device_timing(const device_timing& timing)
{
    std::lock_guard<std::mutex> lock(g_timing_mutex);
    g_timing = timing;
}

bool parse_device_timing(const std::string& text, device_timing& timing, std::string& error)
{
    device_timing read = timing;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const timing_field* field = nullptr;
        for (const timing_field& f : k_fields)
            if (name == f.name)
                field = &f;
        if (!field || equals == std::string::npos) {
            error = "unknown setting: " + item;
            return false;
        }
        const std::string value = item.substr(equals + 1);
        char* value_end = nullptr;
        errno = 0;
        const long long number = std::strtoll(value.c_str(), &value_end, 10);
        const long long most = field->ms ? 24LL * 3600 * 1000 : (1LL << 40);
        if (value.empty() || *value_end != '\0' || errno != 0 || number <= 0 || number > most) {
            error = "not a positive number: " + item;
            return false;
        }
        if (field->ms)
            read.*(field->ms) = static_cast<int>(number);
        else
            read.*(field->bytes) = number;
    }
    timing = read;
    return true;
}
