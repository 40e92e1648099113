// The sound of several recordings as WAV files in one folder (native rate,
// 32-bit float, analysis/recording_export.h), for the grid's checked
// recordings. Each file is named after its recording's dir_name, with "_2",
// "_3" … added where the name is taken, so no file is ever overwritten. A
// failed recording is counted and the others still written. Runs in any
// thread; the abort flag is polled between recordings.
#pragma once

#include <atomic>
#include <string>
#include <vector>

struct data_info;

struct sound_export_result {
    int written = 0;
    int failed = 0;
    int error = 0;                 // the first failure's code
    std::wstring first_failed;     // its file
    std::vector<std::wstring> files;
};

// The file export_sound_files writes for `record` into `folder`, given the
// names it has already taken.
std::wstring sound_file_name(const std::wstring& folder, const data_info& record,
                             const std::vector<std::wstring>& taken);

sound_export_result export_sound_files(const std::vector<data_info>& records, const std::wstring& folder,
                                       const std::atomic<bool>* abort = nullptr);
