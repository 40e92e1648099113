// Feeds arbitrary bytes to the frame reader as a Data.dat, from the first
// frame and from a later one (through the index or by walking lengths).
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "fuzz/fuzz_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_file file(data, size);
    if (!file.ok())
        return 0;
    for (int start : {0, 3}) {
        data_info info;
        std::vector<data_frame> frames;
        bool end_of_file = false;
        int count = 6;
        read_data_frames(file.wpath(), start, count, frames, info, end_of_file);
    }
    return 0;
}
