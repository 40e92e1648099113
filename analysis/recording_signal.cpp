/*
 * Reads a whole recording into one continuous sound track in pascals and, where there is one, a
 * second track of equal length. It goes through the file slice by slice, scaling and appending
 * each frame before the slice is dropped. The output is either complete enough to use, with
 * samples and a rate, or reset to empty with an error code.
 */
#include "analysis/recording_signal.h"

#include "analysis/detail_sections.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "recording/device_family.h"
#include "recording/recording_files.h"

#include <cerrno>
#include <new>

namespace {

// Frames are read in slices: every family-0 frame carries two pictures,
// which are dropped slice by slice instead of held for the whole file.
constexpr int k_slice_frames = 200;

} // namespace

std::wstring recording_data_file(const data_info& record)
{
    return recording_file_path(record.data_path, record.dir_name, k_data_file_name);
}

int read_recording_signal(const data_info& record, recording_signal& out)
{
    out = recording_signal();
    const std::wstring file = recording_data_file(record);
    // The reader fills in header fields, and the caller's record is const, so a copy takes them.
    data_info header = record;
    std::vector<data_frame> frames;
    bool second = false;
    int start = 0;
    try {
        for (;;) {
            int count = k_slice_frames;
            bool end_of_file = false;
            frames.clear();
            const int ret = read_data_frames(file, start, count, frames, header, end_of_file);
            // Only an error in the first slice fails the call. A later one ends the loop after its
            // frames are appended, so a file damaged further on still yields the sound before that
            // point.
            if (ret != 0 && start == 0) {
                log_printf("read_recording_signal read_data_frames err:%d,%s", ret, utf8_from_wide(file).c_str());
                return ret;
            }
            if (start == 0) {
                out.fs = header.fs > 0 ? header.fs : record.fs;
                // A camera's second channel is kept even when silent; for other families it must
                // hold at least one sample that is not zero.
                second = is_camera_family(header.device_family);
            }
            // Pascals by the record's family's pressure scale, family 0's
            // included (the detail window alone plots family 0 as stored);
            // the layout is the header's.
            const float scale = detail_pressure_scale(record.device_family, header, record.distance);
            for (const data_frame& f : frames) {
                const std::size_t base = out.samples.size();
                for (float v : f.samples)
                    out.samples.push_back(v * scale);
                if (has_second_channel(header.device_family)) {
                    // Padding with zeros keeps both tracks aligned: a frame with 4 samples and 3
                    // reference values gets 0 as its fourth, and the next frame starts at the same
                    // index in both.
                    out.channel2.resize(out.samples.size(), 0.0f);
                    for (std::size_t k = 0; k < f.channel2.size() && k < f.samples.size(); ++k) {
                        out.channel2[base + k] = f.channel2[k];
                        second = second || f.channel2[k] != 0.0f;
                    }
                }
            }
            start += int(frames.size());
            // A slice that is not full is the last: 450 frames are read as 200, 200 and 50.
            if (ret != 0 || end_of_file || int(frames.size()) < k_slice_frames)
                break;
        }
    } catch (const std::bad_alloc&) {
        log_printf("read_recording_signal alloc at frame %d,%s", start, utf8_from_wide(file).c_str());
        // Drops the part read so far, so that the caller does not take it for the whole recording.
        out = recording_signal();
        return ENOMEM;
    }
    if (!second)
        out.channel2.clear();
    if (out.samples.empty() || out.fs <= 0) {
        log_printf("read_recording_signal no samples fs:%d,%s", out.fs, utf8_from_wide(file).c_str());
        out = recording_signal();
        return ENOENT;
    }
    return 0;
}
