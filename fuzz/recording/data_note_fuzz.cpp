// Feeds arbitrary bytes to the note.json reader (as text and as a file) and
// to the classification update, which rewrites the file it parsed.
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/recording/fuzz_folder.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    data_info record;
    read_data_note(nullptr, record, std::string(reinterpret_cast<const char*>(data), size));
    fuzz_file file(data, size);
    if (file.ok())
        read_data_note(file.wpath().c_str(), record);

    if (fuzz_folder().empty() || !write_fuzz_input("note.json", data, size))
        return 0;
    const std::wstring path(fuzz_folder().begin(), fuzz_folder().end());
    record.discharge = 2;
    record.favorite = 1;
    if (save_data_note_change(path + L"/note.json", record) == 0) {
        // What was written must read back with the members just stored.
        data_info again;
        if (read_data_note((path + L"/note.json").c_str(), again) == 0 &&
            (again.discharge != 2 || again.favorite != 1))
            __builtin_trap();
    }
    return 0;
}
