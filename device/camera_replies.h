// Readers of what a camera's web server answers: the data list and the
// status reply, as pure functions over the reply text, and the rule for the
// folder names the camera gives. Free functions without state, any thread;
// every member is checked for its JSON type and range before it is taken,
// and a reply of the wrong shape is logged and leaves empty fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct device_status_info;

// Whether `name` (UTF-8, as the data list gives it) may name a folder of the
// camera: valid UTF-8, not empty, no control character, blank, '/' or '\',
// and neither "." nor "..". Such a name is one local path component and URL
// text as it stands. Otherwise `reason` says why (a short English text).
bool is_camera_folder_name(const std::string& name, const char** reason = nullptr);

// A folder the camera lists under a name the program refuses: the name as
// the camera gave it (UTF-8, possibly malformed) and why
// (is_camera_folder_name's reason).
struct refused_folder_name {
    std::string name;
    std::string reason;
};
// Refused names kept from one list; a camera listing more is hostile, and
// the rest are only counted in the log.
constexpr std::size_t k_refused_names_kept = 10000;

// Reads a 200 reply of the data list: a JSON array of folder names, into
// `names` from its last element to its first. Elements that are not strings,
// are not acceptable folder names or repeat an earlier one are skipped with
// a log line; the refused names (the first k_refused_names_kept, each once)
// go to `refused` when it is given, in the same order. Returns 0, or 2
// (logged) when the text is not JSON or not an array; `names` and
// `refused` are then empty.
int read_data_list_reply(const char* body, std::size_t length, std::vector<std::wstring>& names,
                         std::vector<refused_folder_name>* refused = nullptr);

// Reads a 200 reply of /status from `ip` into `status`, whose other fields
// the caller has reset: host_addr_mac, time and version (strings),
// disk_available and disk_total (integers from 0 to the 64-bit limit),
// battery (a finite number) and sn (an integer of 32 bits). A member that is
// absent keeps its field; one of another type or out of range is logged and
// keeps its field; a text that is not JSON or not an object is logged and
// keeps them all.
void read_status_reply(const std::string& ip, const char* body, std::size_t length, device_status_info& status);
