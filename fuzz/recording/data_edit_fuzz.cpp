// Feeds arbitrary bytes to the data_edit.json reader, then writes the
// record back and checks that it reads the same.
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "fuzz/recording/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (fuzz_folder().empty() || !write_fuzz_input("data_edit.json", data, size))
        return 0;
    data_info record;
    record.data_path = std::wstring(fuzz_folder().begin(), fuzz_folder().end());
    record.freq_select = size % 2;
    if (read_data_edit(record) != 0)
        return 0;
    if (write_data_edit(record) != 0)
        return 0;
    data_info again;
    again.data_path = record.data_path;
    again.freq_select = record.freq_select;
    if (read_data_edit(again) != 0 || again.data_name != record.data_name || again.time != record.time)
        __builtin_trap();
    return 0;
}
