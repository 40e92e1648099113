// Saving the edits of one recording (the detail window's Apply) as one
// unit: its side files first, each replaced atomically and read back, then
// its catalogue row. A failed step undoes the steps before it, so that the
// files and the catalogue agree afterwards. Runs in the GUI thread, the one
// writer of side files; logs each failure under its own name.
#pragma once

#include "recording/data_info.h"

#include <string>

struct record_save_result {
    int error = 0;                  // 0, or the code of the step that failed
    std::wstring failed_file;       // the side file that failed (its name)
    bool catalogue_failed = false;  // or the catalogue
    data_info saved;                // what the files and catalogue now hold
};

// Stores `edited` over `stored` (the record as read from its files and the
// catalogue): data_edit.json, Notes.txt, note.json when the recording has
// one, `picture_jpeg` as its picture file when not empty, then the row
// (update_recording, and its time when that changed). `saved` is `edited`
// on success, `stored` after a failure.
record_save_result save_record_edits(const data_info& stored, const data_info& edited,
                                     const std::string& picture_jpeg = std::string());
