// Feeds arbitrary payloads to the three frame decoders; the first byte
// picks the layout and whether the gain correction applies.
#include "recording/data_frame.h"
#include "recording/frame_decoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const int families[] = {0, 1, 2, 3, 9};
    const int family = families[data[0] % 5];
    data_frame frame;
    decode_data_frame(family, data + 1, size - 1, frame, 2.0, (data[0] & 0x80) != 0);
    return 0;
}
