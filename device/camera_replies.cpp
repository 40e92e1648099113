/*
 * Turns the camera's raw reply text into checked values: folder names from the data list and
 * fields of the status record. Both readers parse the JSON with a bounded parser, check the outer
 * shape, then judge each element or member separately, so one bad entry costs only itself. Folder
 * names pass through a strict UTF-8 decoder before they are converted to wide text. Status members
 * are driven by a table that pairs a key with the kind of value it needs and the function that
 * stores it.
 */
#include "device/camera_replies.h"

#include "device/device_records.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <cmath>
#include <set>

namespace {

// Decodes one UTF-8 sequence at `s[i]` strictly (no overlong forms, no
// surrogates, nothing past U+10FFFF); advances `i`. False on a bad sequence.
bool next_code_point(const std::string& s, std::size_t& i, char32_t& cp)
{
    // Plain char may be signed; without the cast a lead byte such as 0xE4 would be negative and
    // pass the ASCII test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    // Smallest code point that needs this sequence length; a lower result is an overlong form. C0
    // AF decodes to 0x2F, below 0x80, and is refused.
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // The bytes left include the lead byte, so a three-byte sequence (extra 2) needs at least 3 of
    // them. The caller guarantees that `i` is inside the string.
    if (s.size() - i <= static_cast<std::size_t>(extra))
        return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The reply reader is reached only with a 200 reply.
constexpr int k_ok_status = 200;

} // namespace

bool is_camera_folder_name(const std::string& name, const char** reason)
{
    const char* why = nullptr;
    if (name.empty())
        why = "empty";
    else if (name == "." || name == "..")
        why = "a dot name";
    // The first reason found ends the loop. That matters for a bad sequence, which leaves `i`
    // where it was and would otherwise be decoded again forever.
    for (std::size_t i = 0; !why && i < name.size();) {
        char32_t cp = 0;
        if (!next_code_point(name, i, cp))
            why = "not valid UTF-8";
        else if (is_control(cp))
            why = "a control character";
        else if (cp == U' ')
            why = "a blank";
        else if (cp == U'/' || cp == U'\\')
            why = "a path separator";
    }
    // Null for an accepted name, otherwise a string literal, so the pointer stays valid after the
    // call.
    if (reason)
        *reason = why;
    return why == nullptr;
}

int read_data_list_reply(const char* body, std::size_t length, std::vector<std::wstring>& names,
                         std::vector<refused_folder_name>* refused_names)
{
    names.clear();
    if (refused_names)
        refused_names->clear();
    Json::Value root;
    std::string error;
    bool parsed = parse_json_bounded(body, body + length, root, error);
    if (parsed && !root.isArray()) {
        log_printf("aqs_read_data_list body not array");
        error = "not an array";
        parsed = false;
    }
    if (!parsed) {
        log_printf("aqs_read_data_list status_code:%d %s", k_ok_status, escaped_bytes(error).c_str());
        return 2;
    }
    // A camera can list millions of unusable elements: each kind is told a
    // few times, then counted.
    log_repeats not_strings("aqs_read_data_list element skipped: not a string");
    log_repeats refused("aqs_read_data_list element skipped: folder name refused");
    log_repeats repeated("aqs_read_data_list element skipped: folder listed twice");
    std::set<std::string> seen;
    // The index is unsigned, so it is tested before it is decremented: size 3 visits 2, 1, 0 and
    // an empty array visits nothing. Of repeated names the one nearest the end wins: ["a","b","a"]
    // gives a, b.
    for (Json::ArrayIndex k = root.size(); k-- > 0;) {
        const Json::Value& element = root[k];
        if (!element.isString()) {
            not_strings.printf("aqs_read_data_list element %u skipped: not a string", k);
            continue;
        }
        const std::string name = element.asString();
        const char* reason = nullptr;
        const bool usable = is_camera_folder_name(name, &reason);
        // A refused name that was already kept falls through to the duplicate check below and is
        // logged as a repeat, not refused a second time.
        if (!usable && !seen.count(name)) {
            refused.printf("aqs_read_data_list element %u skipped: folder name is %s: %s", k, reason,
                           escaped_bytes(name).c_str());
            // Refused names enter `seen` only while they are being kept, so the cap also limits
            // how many of them the set holds. Beyond it, or without a list to fill, a repeated bad
            // name is counted as refused each time.
            if (refused_names && refused_names->size() < k_refused_names_kept) {
                seen.insert(name);
                refused_names->push_back({name, reason});
            }
            continue;
        }
        if (!seen.insert(name).second) {
            repeated.printf("aqs_read_data_list element %u skipped: folder %s listed twice", k,
                            escaped_bytes(name).c_str());
            continue;
        }
        names.push_back(wide_from_utf8(name));
    }
    return 0;
}

namespace {

enum class status_kind { text, size, number, serial };

// One row per status member. `take` converts without checking, so it may run only after
// has_status_kind has accepted the value for `kind`.
struct status_member {
    const char* key;
    status_kind kind;
    void (*take)(const Json::Value& v, device_status_info& status);
};

const status_member k_status_members[] = {
    {"host_addr_mac", status_kind::text,
     [](const Json::Value& v, device_status_info& s) { s.host_addr_mac = v.asString(); }},
    {"time", status_kind::text,
     [](const Json::Value& v, device_status_info& s) { s.time = v.asString(); }},
    {"disk_available", status_kind::size,
     [](const Json::Value& v, device_status_info& s) { s.disk_available = v.asInt64(); }},
    {"disk_total", status_kind::size,
     [](const Json::Value& v, device_status_info& s) { s.disk_total = v.asInt64(); }},
    {"battery", status_kind::number,
     [](const Json::Value& v, device_status_info& s) { s.battery = v.asDouble(); }},
    {"sn", status_kind::serial,
     [](const Json::Value& v, device_status_info& s) { s.sn = v.asInt(); }},
    {"version", status_kind::text,
     [](const Json::Value& v, device_status_info& s) { s.version = v.asString(); }},
};

bool has_status_kind(const Json::Value& v, status_kind kind)
{
    switch (kind) {
    case status_kind::text:
        return v.isString();
    case status_kind::size:
        // isInt64 also holds for an integral double within range.
        return v.isInt64() && v.asInt64() >= 0;
    case status_kind::number:
        // The numeric test comes first because asDouble is not defined for every JSON type, such
        // as an array.
        return v.isNumeric() && std::isfinite(v.asDouble());
    case status_kind::serial:
        return v.isInt();
    }
    return false;
}

} // namespace

void read_status_reply(const std::string& ip, const char* body, std::size_t length, device_status_info& status)
{
    Json::Value root;
    std::string error;
    if (!parse_json_bounded(body, body + length, root, error)) {
        log_printf("device_status_sync json error:%s", escaped_bytes(error).c_str());
        return;
    }
    if (!root.isObject()) {
        log_printf("device_status_sync json error:not an object");
        return;
    }
    for (const status_member& m : k_status_members) {
        // Looks the key up without adding it; a null pointer means absent, which is skipped
        // silently, whereas a JSON null is found and then logged as unsuitable.
        const Json::Value* v = root.find(m.key, m.key + std::char_traits<char>::length(m.key));
        if (!v)
            continue;
        if (!has_status_kind(*v, m.kind)) {
            log_printf("device_status_sync %s member %s has an unsuitable type or range", ip.c_str(), m.key);
            continue;
        }
        // Fields are stored one at a time, so members already taken stay in `status` when a later
        // one is rejected.
        m.take(*v, status);
    }
}
