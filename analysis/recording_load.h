// Fills a recording record from its folder on disk, the way the local import
// catalogues a recording: header and first frame, frame count, note and
// edits. Free function without state, safe from any thread; the readers it
// calls log their own failures.
#pragma once

#include <string>

struct data_info;

// Sets dir_name (the folder's last name) and data_path (`folder`), reads the
// header of <dir_name>_Data.dat (the older layout) or Data.dat, the first
// frame's spl, frame_num (the index length, else the counted frames), then
// the note — <dir_name>_Notes.txt in the older layout when it exists, else
// note.json — and data_edit.json; a recording without a name takes its
// dir_name. Fields no file sets keep their values. Returns 0, ENOENT when
// the folder holds no data file, or the header reader's error (the record
// then holds what was read before it). When `first_frame` is given it tells
// whether the first frame could be read: a header without frames still
// returns 0.
int load_recording_record(const std::wstring& folder, data_info& record, bool* first_frame = nullptr);
