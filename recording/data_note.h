// The side files of a recording: note.json (classification and note, from
// the camera), data_edit.json (edits made here) and Notes.txt (the note as
// plain UTF-8 text). Free functions without state, safe from any thread;
// the GUI thread is the only writer. Files are replaced atomically (written
// beside the old one, read back, then renamed over it); JSON in the compact
// form, holding finite numbers only.
#pragma once

#include <cstddef>
#include <string>

struct data_info;

// The largest side file read (note.json, data_edit.json, Notes.txt): a note
// is a few kilobytes, so a larger file is taken as damaged and never read
// into memory. Only regular files are read (EISDIR, EINVAL otherwise).
constexpr std::size_t k_side_file_max_bytes = 1024 * 1024;

// Reads note.json at `path` into `record`: name, note, data_valid_type,
// favorite (0 when missing), discharge (0 when missing), sound_abs_max
// (0.01 when missing). With `path` null the UTF-8 `text` is parsed instead.
// Returns 0, -1 (file missing or empty), -2 (not a JSON object, a member of
// an unsuitable type, or larger than k_side_file_max_bytes) or an errno
// value.
int read_data_note(const wchar_t* path, data_info& record, const std::string& text = std::string());

// Stores discharge, favorite and valid_type ("data_valid_type") into the
// existing note.json at `path`; every other member stays. A missing or
// empty file is not created (ENOENT / ENODATA); a file that is not a JSON
// object or is too large is left alone (-2). Returns 0 or the error.
int save_data_note_change(const std::wstring& path, const data_info& record);

// data_edit.json in the record's folder (data_path). Reading returns 1 when
// the file is missing or empty, an errno value when it cannot be read, 2
// when it is not a JSON object, a member has an unsuitable type or it is
// larger than k_side_file_max_bytes, else 0;
// "distance" goes to leak_distance for leak recordings (freq_select 1).
// Writing stores data_name, data_note, time, spl and the distance (the
// leak distance for leak recordings); a level or distance that is not
// finite is left out, with a log line. Returns 0, the errno, or
// k_atomic_read_back_failed when the new file does not read back.
int read_data_edit(data_info& record);
int write_data_edit(const data_info& record);

// Notes.txt at `path` ↔ data_note. Reading returns 0 or the errno of
// opening or reading (EFBIG above k_side_file_max_bytes); writing returns 0
// or the errno.
int read_notes_text(const std::wstring& path, data_info& record);
int save_data_notetxt(const std::wstring& path, const data_info& record);
