/*
 * Exports recordings one after another into a single folder and gathers the outcome in one result.
 * The list of files written so far is fed back into the choice of the next name, so two recordings
 * of the same name in one call stay apart.
 */
#include "tasks/sound_export.h"

#include "analysis/recording_export.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"

#include <algorithm>

std::wstring sound_file_name(const std::wstring& folder, const data_info& record,
                             const std::vector<std::wstring>& taken)
{
    const std::wstring base = join_path(folder, record.dir_name.empty() ? std::wstring(L"recording")
                                                                        : record.dir_name);
    std::wstring name = base + L".wav";
    // With a.wav on disk and a_2.wav in taken, n stops at 3 and gives a_3.wav.
    for (int n = 2; path_exists(name) || std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
        name = base + L"_" + std::to_wstring(n) + L".wav";
    return name;
}

sound_export_result export_sound_files(const std::vector<data_info>& records, const std::wstring& folder,
                                       const std::atomic<bool>* abort)
{
    sound_export_result r;
    for (const data_info& record : records) {
        if (abort && abort->load())
            break;
        const std::wstring file = sound_file_name(folder, record, r.files);
        const int ret = export_recording_wav(record, file, wav_export_options());
        if (ret == 0) {
            ++r.written;
            r.files.push_back(file);
            continue;
        }
        log_printf("export_sound_files err:%d,%s", ret, escaped_bytes(file).c_str());
        // The old count is tested, so only the first failure sets error and first_failed; the
        // failed name stays out of files.
        if (r.failed++ == 0) {
            r.error = ret;
            r.first_failed = file;
        }
    }
    return r;
}
