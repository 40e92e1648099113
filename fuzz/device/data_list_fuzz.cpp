// Feeds arbitrary bytes to the reader of a camera's data list; every name
// it keeps must pass the folder-name rule and appear once, every refused
// name it keeps must fail it, with a reason, once and within the limit.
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
    std::vector<refused_folder_name> refused;
    const int rtn = read_data_list_reply(reinterpret_cast<const char*>(data), size, names, &refused);
    if (rtn != 0 && (!names.empty() || !refused.empty()))
        __builtin_trap();
    std::set<std::wstring> seen;
    for (const std::wstring& name : names) {
        if (!is_camera_folder_name(utf8_from_wide(name)) || !seen.insert(name).second)
            __builtin_trap();
    }
    if (refused.size() > k_refused_names_kept)
        __builtin_trap();
    std::set<std::string> seen_refused;
    for (const refused_folder_name& r : refused) {
        if (is_camera_folder_name(r.name) || r.reason.empty() || !seen_refused.insert(r.name).second)
            __builtin_trap();
    }
    return 0;
}
