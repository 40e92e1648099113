// Feeds arbitrary text to the index scanner and checks every decision it
// takes against JsonCpp's reading of the same text.
#include "recording/index_json.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace {

// Returns true only for a complete table; a false return may leave the entries read so far in
// `table`, so the caller compares it only after true.
bool jsoncpp_table(const std::string& text, std::vector<std::uint32_t>& table)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return false;
    // The object check above must come first, since JsonCpp fails on a member look-up by name in
    // an array or number. A missing key gives null, refused below.
    const Json::Value& entries = root["index_table"];
    if (!entries.isArray())
        return false;
    for (const Json::Value& e : entries) {
        // Goes by value, not spelling: 3.0 passes as 3, while -1 and 4294967296 refuse the whole
        // table.
        if (!e.isUInt())
            return false;
        table.push_back(e.asUInt());
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint32_t> scanned;
    const int decided = scan_index_table(text, scanned);
    std::vector<std::uint32_t> read;
    const bool ok = read_index_table(text, read);
    // A negative result means the scanner left the text undecided, so there is nothing to compare.
    if (decided < 0)
        return 0;
    std::vector<std::uint32_t> expected;
    const bool expected_ok = jsoncpp_table(text, expected);
    if (expected_ok != (decided == 1) || (expected_ok && expected != scanned) || ok != expected_ok ||
        (ok && read != expected))
        __builtin_trap();
    return 0;
}
