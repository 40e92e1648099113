// Feeds arbitrary bytes to the reader of a camera's /status reply.
#include "device/camera_replies.h"
#include "device/device_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    device_status_info status;
    read_status_reply("127.0.0.10", reinterpret_cast<const char*>(data), size, status);
    // Sizes are taken only from 0 up.
    if (status.disk_available < 0 || status.disk_total < 0)
        __builtin_trap();
    return 0;
}
