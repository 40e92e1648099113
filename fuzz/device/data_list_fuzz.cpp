// Feeds arbitrary bytes to the reader of a camera's data list; every name
// it keeps must pass the folder-name rule and appear once.
#include "device/camera_replies.h"
#include "core/text_convert.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::wstring> names;
    const int rtn = read_data_list_reply(reinterpret_cast<const char*>(data), size, names);
    if (rtn != 0 && !names.empty())
        __builtin_trap();
    std::set<std::wstring> seen;
    for (const std::wstring& name : names) {
        if (!is_camera_folder_name(utf8_from_wide(name)) || !seen.insert(name).second)
            __builtin_trap();
    }
    return 0;
}
