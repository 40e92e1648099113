/*
 * Builds the paths of a recording's files from its folder and dir_name, and reads its pictures
 * with a size limit. For a file that may carry the prefix, the prefixed path is built first and
 * tested on disk, and the plain path is the answer otherwise.
 */
#include "recording/recording_files.h"

#include "core/file_ops.h"
#include "core/regular_file.h"
#include "core/text_convert.h"

const wchar_t k_data_file_name[] = L"Data.dat";
const wchar_t k_video_file_name[] = L"Data.mp4";
const wchar_t k_grab_file_name[] = L"grab.jpg";
const wchar_t k_grab_cam_file_name[] = L"grab_cam.jpg";
const wchar_t k_notes_text_name[] = L"Notes.txt";
const wchar_t k_note_json_name[] = L"note.json";
const wchar_t k_data_edit_name[] = L"data_edit.json";

std::wstring prefixed_file_path(const std::wstring& folder, const std::wstring& dir_name,
                                const std::wstring& name)
{
    return join_path(folder, dir_name + L"_" + name);
}

std::wstring recording_file_path(const std::wstring& folder, const std::wstring& dir_name,
                                 const std::wstring& name)
{
    if (!dir_name.empty()) {
        std::wstring prefixed = prefixed_file_path(folder, dir_name, name);
        // When both forms exist the prefixed one wins. The plain path below is returned untested,
        // so a caller must still expect a missing file.
        if (path_exists(prefixed))
            return prefixed;
    }
    return join_path(folder, name);
}

std::wstring recording_dir_name(const std::wstring& folder)
{
    std::wstring parent, name;
    split_path(without_trailing_separator(normalise_separators(folder)), parent, name);
    return name;
}

int read_picture_file(const std::wstring& path, std::string& bytes, const char* who)
{
    return read_regular_file(utf8_from_wide(path), k_picture_file_max_bytes, bytes, who);
}
