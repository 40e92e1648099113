// Feeds arbitrary bytes to the header and tail reader and the frame
// counter as a Data.dat, and to the reader of a Data.dat's start as a
// camera sends it.
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    data_info start;
    read_data_header_start(reinterpret_cast<const char*>(data), size, start);
    fuzz_file file(data, size);
    if (!file.ok())
        return 0;
    data_info info;
    read_data_config(file.wpath(), info);
    int count = 0;
    count_data_frames(file.wpath(), count);
    return 0;
}
