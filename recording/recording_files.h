// Names of the files in a recording folder. Data.dat, Data.mp4, grab.jpg,
// grab_cam.jpg and Notes.txt occur plain or with "<dir_name>_" in front;
// note.json and data_edit.json are always plain. Free functions, safe from
// any thread; they only look at the disk.
#pragma once

#include <cstddef>
#include <string>

extern const wchar_t k_data_file_name[];       // "Data.dat"
extern const wchar_t k_video_file_name[];      // "Data.mp4"
extern const wchar_t k_grab_file_name[];       // "grab.jpg"
extern const wchar_t k_grab_cam_file_name[];   // "grab_cam.jpg"
extern const wchar_t k_notes_text_name[];      // "Notes.txt"
extern const wchar_t k_note_json_name[];       // "note.json"
extern const wchar_t k_data_edit_name[];       // "data_edit.json"

// folder/<dir_name>_<name> when that file exists, else folder/<name>.
std::wstring recording_file_path(const std::wstring& folder, const std::wstring& dir_name,
                                 const std::wstring& name);

// folder/<dir_name>_<name>, whether it exists or not.
std::wstring prefixed_file_path(const std::wstring& folder, const std::wstring& dir_name,
                                const std::wstring& name);

// The recording's dir_name: the last name of its folder path.
std::wstring recording_dir_name(const std::wstring& folder);

// A grab photo larger than this is not a camera picture and is not read.
constexpr std::size_t k_picture_file_max_bytes = 64u << 20;

// Reads a recording's picture whole into `bytes`, as read_regular_file does
// with k_picture_file_max_bytes; refusals are logged under `who`.
int read_picture_file(const std::wstring& path, std::string& bytes, const char* who);
