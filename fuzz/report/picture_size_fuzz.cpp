// Feeds arbitrary bytes to the picture header reader as a camera picture,
// and stops on an accepted size outside what the reader promises.
#include "report/picture_size.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    picture_info info;
    if (!read_picture_info(data, size, info))
        return 0;
    const bool jpeg = std::strcmp(info.extension, "jpeg") == 0 && std::strcmp(info.content_type, "image/jpeg") == 0 &&
                      size >= 3 && data[0] == 0xFF && data[1] == 0xD8;
    const bool png = std::strcmp(info.extension, "png") == 0 && std::strcmp(info.content_type, "image/png") == 0 &&
                     size >= 24 && data[0] == 0x89;
    if (!(jpeg || png) || info.width < 1 || info.height < 1 || info.width > k_picture_side_limit ||
        info.height > k_picture_side_limit)
        __builtin_trap();
    return 0;
}
