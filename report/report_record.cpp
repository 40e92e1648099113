/*
 * Refreshes a report's copy of a recording from the files in its folder and builds the paths of a
 * report run. reload_report_record layers its sources, each read filling in the same record on top
 * of the catalogue's values. The data set's and the recording's names pass through plain_name
 * before they become part of an output path.
 */
#include "report/report_record.h"

#include "core/file_ops.h"
#include "recording/data_header.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/device_family.h"
#include "recording/recording_files.h"

namespace {

std::wstring plain_name(std::wstring name)
{
    // A NUL goes too: a path handed on as a C string would end there and lose the suffix.
    for (wchar_t& c : name)
        if (c == L'/' || c == L'\\' || c == L'\0')
            c = L'_';
    return name;
}

} // namespace

int reload_report_record(const data_info& catalogue_record, data_info& record)
{
    record = catalogue_record;
    const std::wstring data_file = recording_file_path(record.data_path, record.dir_name, k_data_file_name);
    // A failed header read does not stop the function: notes and edits are still applied, and the
    // caller learns of the failure from the result.
    const int ret = read_data_config(data_file, record);
    read_data_note(join_path(record.data_path, k_note_json_name).c_str(), record);
    const std::wstring notes = prefixed_file_path(record.data_path, record.dir_name, k_notes_text_name);
    if (path_exists(notes))
        read_notes_text(notes, record);
    // The user's edits come last: the report shows what the detail window
    // shows, not what the camera wrote.
    read_data_edit(record);
    if (is_aqs_family(record.device_family))
        record.product_model_name = L"AQS-S501";
    // The copy brought the catalogue's texts along, so they are cleared after the last read.
    record.discharge_grade_text.clear();
    record.discharge_type_text.clear();
    return ret;
}

std::wstring report_folder_path(const std::wstring& report_root, const std::wstring& data_set_name,
                                const std::string& stamp)
{
    std::wstring folder = normalise_separators(report_root);
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    // With the root "C:\out", the name "A/B" and a stamp S this gives "C:/out/A_B_S/". The stamp
    // is widened char by char, which holds for ASCII.
    folder += plain_name(data_set_name) + L"_" + std::wstring(stamp.begin(), stamp.end()) + L"/";
    return folder;
}

std::wstring report_file_path(const std::wstring& folder, const std::wstring& dir_name)
{
    return folder + plain_name(dir_name) + L".docx";
}

void report_row_pictures(const data_info& record, std::wstring& left, std::wstring& right)
{
    static const std::uint32_t first_split_version = pack_app_version("0.1.1.13");
    // Outside the camera families the version does not matter; within them it counts below
    // k_r705_family.
    const bool one_photo = !is_camera_family(record.device_family) ||
                           (record.app_version_packed < first_split_version && record.device_family < k_r705_family);
    if (one_photo) {
        left = right = join_path(record.data_path, k_grab_file_name);
        return;
    }
    left = prefixed_file_path(record.data_path, record.dir_name, k_grab_file_name);
    right = prefixed_file_path(record.data_path, record.dir_name, k_grab_cam_file_name);
}

std::wstring report_prpd_picture(const data_info& record)
{
    return join_path(record.data_path, L"report_prpd.jpg");
}

std::wstring report_spectrum_picture(const data_info& record)
{
    return join_path(record.data_path, L"report_spectrum.jpg");
}
