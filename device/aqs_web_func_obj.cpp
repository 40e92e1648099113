/*
 * Answers whether a camera holds recordings and what they are called, with results leaving as
 * signals. Both slots start from the camera's folder list; the name query then walks it, reading
 * each folder's note for a display name and after that the recording's facts. A folder whose note
 * request fails is passed over and the walk goes on. The atomic cancel flag is tested between
 * folders and also handed to the facts reader.
 */
#include "device/aqs_web_func_obj.h"

#include "device/device_web.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <cerrno>

namespace {
constexpr int k_ok = 200;
}

int read_device_data_name(const std::string& ip, const std::wstring& folder, std::wstring& name,
                          log_repeats* failures)
{
    const camera_reply r = read_camera_note(ip, folder);
    const std::string shown = escaped_bytes(utf8_from_wide(folder));
    if (r.rtn != 0 || r.status_code != k_ok) {
        if (failures)
            failures->printf("get_device_data_name rtn:%d status_code:%d %s", r.rtn, r.status_code, shown.c_str());
        else
            log_printf("get_device_data_name rtn:%d status_code:%d %s", r.rtn, r.status_code, shown.c_str());
        // The result must not be 0 here, or the caller would use an untouched name: rtn 0 with
        // status 404 gives 404, and rtn 0 with status 0 gives ETIMEDOUT.
        return r.rtn != 0 ? r.rtn : (r.status_code != 0 ? r.status_code : ETIMEDOUT);
    }
    data_info record;
    const int note = read_data_note(nullptr, record, r.body);
    if (note != 0 && failures)
        failures->printf("get_device_data_name note of %s unreadable:%d", shown.c_str(), note);
    else if (note != 0)
        log_printf("get_device_data_name note of %s unreadable:%d", shown.c_str(), note);
    // An unreadable note still counts as success, since the folder name can stand in for the
    // missing display name.
    name = record.data_name.empty() ? folder : record.data_name;
    return 0;
}

void aqs_web_func_obj::check_device_has_data(search_device_info dev)
{
    // A folder under a refused name is data the camera holds too: the
    // import it leads to tells why it stays there.
    std::vector<std::wstring> names;
    aqs_read_every_folder(dev.ip, names);
    if (!names.empty())
        emit device_has_data(dev, names);
}

void aqs_web_func_obj::get_device_data_name(search_device_info dev)
{
    log_printf("get_device_data_name %s", dev.ip.c_str());
    cancel_flag = false;
    std::vector<std::wstring> names;
    aqs_read_data_list(dev.ip, names);
    log_repeats failures("get_device_data_name note not read");
    for (const std::wstring& folder : names) {
        if (cancel_flag)
            break;
        std::wstring name;
        if (read_device_data_name(dev.ip, folder, name, &failures) != 0)
            continue;
        emit device_data_name(folder, name);
        camera_recording_facts facts;
        read_camera_recording_facts(dev.ip, folder, facts, &cancel_flag);
        emit device_data_facts(folder, facts.time, facts.size);
    }
    log_printf("get_device_data_name finish %d", cancel_flag ? 1 : 0);
}
