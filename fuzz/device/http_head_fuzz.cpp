// Feeds arbitrary bytes to the reader of a reply head, as the client would
// hold them (the first 1,023 bytes), and checks what it reads back.
#include "device/http_client.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t length = std::min<std::size_t>(size, k_http_head_capacity - 1);
    http_head_info info;
    if (parse_http_head(reinterpret_cast<const char*>(data), length, info) != 0)
        return 0;
    if (info.status_code < 100 || info.status_code > 999 || info.content_length < 0
        || (!info.has_content_length && info.content_length != 0))
        std::abort();
    return 0;
}
