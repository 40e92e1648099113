// Feeds arbitrary bytes as a folder name to the UTF-8 check, the log
// escape and the wide conversion, and holds them to what the import relies
// on: a name passes the check exactly when it converts to wide text and back
// unchanged, and its escaped form is valid UTF-8 without control bytes,
// never much longer than the cut at k_log_text_limit bytes.
#include "core/text_convert.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    const bool valid = is_valid_utf8(name);
    if (valid != (utf8_from_wide(wide_from_utf8(name)) == name))
        std::abort();
    const std::string escaped = escaped_bytes(name);
    if (!is_valid_utf8(escaped))
        std::abort();
    for (unsigned char c : escaped)
        if (c < 0x20 || c == 0x7F)
            std::abort();
    if (escaped.size() > k_log_text_limit + 32)
        std::abort();
    if (valid && name.size() <= k_log_text_limit && escaped.find('\\') == std::string::npos && escaped != name)
        std::abort();
    return 0;
}
