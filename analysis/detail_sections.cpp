#include "analysis/detail_sections.h"

#include "analysis/detail_defaults.h"
#include "analysis/fft.h"
#include "analysis/finding_severity.h"
#include "analysis/mains.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "recording/device_family.h"
#include "recording/recording_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace {

constexpr float k_float_max = std::numeric_limits<float>::max();

struct section_timer {
    double& out;
    double start = detail_clock();
    explicit section_timer(double& target) : out(target) {}
    ~section_timer() { out = detail_clock() - start; }
};

void free_spectrum_area(detail_work& w)
{
    std::vector<float>().swap(w.spectrum_frame);
    std::vector<float>().swap(w.spectrum_average);
    w.spectrum_fft = fft_buffers();
    w.spectrum_n = 0;
}

// The video picture as an image that frees the decoder's buffer when the
// last copy of the image goes. Rows are 3 * width bytes, which QImage
// accepts only when told: its default stride pads rows to 4 bytes.
QImage wrap_picture(video_picture rgb, int width, int height)
{
    QImage image(rgb.get(), width, height, 3 * width, QImage::Format_RGB888,
                 [](void* p) { video_picture_free()(static_cast<std::uint8_t*>(p)); }, rgb.get());
    if (!image.isNull())
        rgb.release();  // the image frees it now
    return image;
}

// Reads the next decoded buffer into `out` (null for a packet that gave
// none); the read's result.
int read_picture(detail_work& w, int& stream, video_picture& out, double& time)
{
    int length = 0;
    std::uint8_t* data = nullptr;
    const int ret = videoDemuxFrame(w.video.get(), &stream, &data, &length, &time);
    out.reset(data);
    return ret;
}

// Reads until the next video picture; null when a read fails (logged with
// the picture index).
video_picture next_picture(detail_work& w, int picture_index)
{
    for (;;) {
        int stream = -1;
        double time = 0;
        video_picture data;
        const int ret = read_picture(w, stream, data, time);
        if (ret < 0) {
            log_printf("videoDemuxFrame:%d,idx:%d", ret, picture_index);
            return nullptr;
        }
        if (data && stream == w.video_info.video_stream_index)
            return data;
    }
}

// Positions the video at time t and returns the first picture at t (half a
// picture period early counts, for time stamps rounded by the container),
// or null when the file ends first.
video_picture seek_picture(detail_work& w, double t)
{
    videoDemuxSeek(w.video.get(), t);
    for (;;) {
        int stream = -1;
        double time = 0;
        video_picture data;
        if (read_picture(w, stream, data, time) < 0)
            return nullptr;
        if (data && stream == w.video_info.video_stream_index && time >= t - 0.02)
            return data;
    }
}

// Reads `count` frames from `start` as read_data_frames does, in up to four
// ranges side by side: the frame reader keeps no shared state, and with the
// index each range starts with one seek. The ranges join in order up to the
// first one that came back short (the end of the file, or a frame the
// reader refused), so the result is what one sequential call returns.
// A header that does not read is left to one sequential call, which logs it
// once.
int read_frames(const std::wstring& file, int start, int count, std::vector<data_frame>& frames,
                data_info& header)
{
    const int ranges = count >= 64 ? 4 : (count >= 32 ? 2 : 1);
    data_info probe = header;
    if (ranges == 1 || read_data_config(file, probe) != 0) {
        bool end_of_file = false;
        int read = count;
        read_data_frames(file, start, read, frames, header, end_of_file);
        return int(frames.size());
    }
    std::vector<std::vector<data_frame>> parts(static_cast<std::size_t>(ranges));
    std::vector<data_info> headers(static_cast<std::size_t>(ranges), header);
    std::vector<int> wanted(static_cast<std::size_t>(ranges)), got(static_cast<std::size_t>(ranges));
#pragma omp parallel for num_threads(ranges) schedule(static, 1)
    for (int r = 0; r < ranges; ++r) {
        const int first = start + int((long long)count * r / ranges);
        const int last = start + int((long long)count * (r + 1) / ranges);
        int read = last - first;
        wanted[std::size_t(r)] = read;
        bool end_of_file = false;
        read_data_frames(file, first, read, parts[std::size_t(r)], headers[std::size_t(r)], end_of_file);
        got[std::size_t(r)] = int(parts[std::size_t(r)].size());
    }
    header = headers[0];
    frames.clear();
    frames.reserve(std::size_t(count));
    for (int r = 0; r < ranges; ++r) {
        std::vector<data_frame>& part = parts[std::size_t(r)];
        frames.insert(frames.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        if (got[std::size_t(r)] < wanted[std::size_t(r)])
            break;
    }
    return int(frames.size());
}

} // namespace

double detail_clock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void close_detail_video(detail_work& w)
{
    w.video.reset();
    w.video_path.clear();
}

bool detail_wave_in_pascals(int family)
{
    return !is_aqs_family(family);
}

float detail_pressure_scale(int family, const data_info& header, double distance)
{
    if (is_aqs_family(family)) {
        // The gain step enters as a factor of 1.0: the samples are taken
        // after the device's gain stage.
        double scale = (1000.0 / header.micSensitivity) * 1.407374883553 * std::ldexp(1.0, -14);
        // Distance correction refers the pressure to 1 m by the inverse-
        // distance law of a point source (+6.02 dB per doubling), the same
        // law the leak estimate applies to the level.
        if (header.distanceCorrectEnable && distance > 0.0)
            scale *= distance;
        return float(scale);
    }
    if (has_quorel_frames(family))
        return 41.666666666666664f;
    return float(header.micSensitivity);
}

bool detail_load(data_info& r, int display_height, std::vector<data_frame>& frames,
                 detail_context& c)
{
    frames.clear();
    if (r.data_path.empty())
        return false;
    log_printf("update_data b:%s", utf8_from_wide(r.data_path).c_str());

    // The video takes the name form of the data file, whether it exists or not.
    const std::wstring data_file = recording_file_path(r.data_path, r.dir_name, k_data_file_name);
    const bool prefixed = !r.dir_name.empty()
        && data_file == prefixed_file_path(r.data_path, r.dir_name, k_data_file_name);
    const std::wstring video_file = prefixed
        ? prefixed_file_path(r.data_path, r.dir_name, k_video_file_name)
        : join_path(r.data_path, k_video_file_name);

    const int requested = std::max(0, r.dd_start_frame_idx);
    const int wanted = r.analysis_frame_count > 0 ? r.analysis_frame_count : k_detail_frame_count;
    int start = requested;
    if (r.frame_num - start < wanted)
        start = std::max(0, r.frame_num - wanted);
    data_info header = r;
    const int count = read_frames(data_file, start, wanted, frames, header);
    log_printf("read_data_frames dd_start_frame_idx:%d,%d %d %d %d", r.dd_start_frame_idx, start,
               wanted, count, int(wanted == count));

    r.prpd_peak_warning = header.prpd_peak_warning;
    r.prpd_peak_critical = header.prpd_peak_critical;
    r.prpd_hnr = header.prpd_hnr;
    const float scale = detail_pressure_scale(r.device_family, header, r.distance);
    if (frames.empty()) {
        log_printf("update_data frames.empty()");
        return false;
    }

    // A record straight from a catalogue listing lacks the header values;
    // the header read with the frames has them.
    const int fs = r.fs > 0 ? r.fs : header.fs;
    int range_start = r.freqRangeStart, range_end = r.freqRangeEnd;
    if (range_start == 0 && range_end == 0) {
        range_start = header.freqRangeStart;
        range_end = header.freqRangeEnd;
    }
    if (fs <= 0) {
        log_printf("update_data fs:%d", fs);
        frames.clear();
        return false;
    }

    const double n = double(frames[0].samples.size());
    c = detail_context();
    c.frames = &frames;
    c.family = r.device_family;
    c.data_type = r.data_type;
    c.fs = fs;
    c.range_start_hz = range_start;
    c.range_end_hz = range_end;
    c.scale = scale;
    c.t0 = n * start / fs;
    c.duration = n * double(frames.size()) / fs;
    c.phase_step = fs == 200000 ? 1.8 : 1.875;
    c.display_height = display_height;
    c.start_used = start;
    c.start_requested = requested;
    c.picture_count = r.picture_count;
    c.data_path = r.data_path;
    c.video_path = video_file;
    c.prpd_hnr = r.prpd_hnr;
    c.prpd_peak_warning = r.prpd_peak_warning;
    c.prpd_peak_critical = r.prpd_peak_critical;
    c.mains_setting = r.mains_hz;
    return true;
}

void run_wave_section(detail_work& w, const detail_context& c)
{
    section_timer timer(w.time_wave);
    w.wave.clear();
    w.wave_min = k_float_max;
    w.wave_max = -k_float_max;
    if (c.func != 0)
        return;
    const std::vector<data_frame>& frames = *c.frames;
    std::size_t total = 0;
    for (const data_frame& f : frames)
        total += f.samples.size();
    w.wave.resize(int(total));
    QPointF* out = w.wave.data();
    const bool scaled = detail_wave_in_pascals(c.family);
    const float scale = c.scale;
    const float step = 1.0f / float(c.fs);
    float x = float(c.t0);
    float lo = k_float_max, hi = -k_float_max;
    for (const data_frame& f : frames) {
        for (float v : f.samples) {
            if (scaled)
                v *= scale;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            *out++ = QPointF(x, v);
            x += step;
        }
    }
    w.wave_min = lo;
    w.wave_max = hi;
    w.wave_amplitude = std::max(hi, std::fabs(lo)) / 0.9;
    if (total == 0)
        w.wave_amplitude = 0;
}

void run_spectrum_section(detail_work& w, const detail_context& c)
{
    section_timer timer(w.time_spectrum);
    w.spectrum.clear();
    const std::vector<data_frame>& frames = *c.frames;
    const int n = int(frames[0].samples.size());
    if (n != w.spectrum_n) {
        free_spectrum_area(w);
        if (n > 0) {
            bool allocated = true;
            try {
                w.spectrum_frame.resize(std::size_t(n));
                w.spectrum_average.resize(std::size_t(n));
                w.spectrum_fft = fft_buffers(n);
            } catch (const std::bad_alloc&) {
                allocated = false;
            }
            if (!allocated || w.spectrum_fft.empty()) {
                log_printf("frame_signal_copy fft_point fft_mem alloc %d", n);
                free_spectrum_area(w);
            } else {
                w.spectrum_n = n;
                log_printf("frame_signal_copy fft_point fft_mem alloc");
            }
        }
    }
    w.spectrum_min = k_float_max;
    w.spectrum_max = -k_float_max;
    w.spectrum_first = w.spectrum_last = 0;
    if (w.spectrum_n == 0)
        return;
    recording_level_spectrum(frames, int(frames.size()), c.scale, n, w.spectrum_frame.data(),
                             &w.spectrum_max, &w.spectrum_min, w.spectrum, w.spectrum_average.data(),
                             w.spectrum_fft.table(), w.spectrum_fft.work(), c.fs, c.range_start_hz,
                             c.range_end_hz, &w.spectrum_first, &w.spectrum_last);
}

void run_stft_section(detail_work& w, const detail_context& c)
{
    section_timer timer(w.time_stft);
    w.stft_image = QImage();
    w.stft_out = stft_result();
    w.stft_cleared = false;
    if (c.func != 0)
        return;
    const std::vector<data_frame>& frames = *c.frames;
    if (frames.size() < 2) {
        w.stft_cleared = true;
        return;
    }
    stft_compute(frames, int(frames.size()), c.fs, c.range_start_hz, c.range_end_hz,
                 c.display_height, w.stft, w.stft_out);
    w.stft_scale = stft_apply_span(w.stft, w.stft_out, c.stft_span_db);
    if (w.stft_out.width > 0 && w.stft_out.height > 0) {
        // The buffer is reused by the next request, so the signal carries a copy.
        const QImage view(w.stft.image.data(), w.stft_out.width, w.stft_out.height,
                          3 * w.stft_out.width, QImage::Format_RGB888);
        w.stft_image = view.copy();
    }
}

namespace {

void fold_discharge(prpd_state& s, const std::vector<data_frame>& frames, int fs, int mains_hz)
{
    prpd_reset(s, 0.4, 1.0 / mains_hz, fs, 120, 1.0, 0.001, int(frames[0].samples.size()));
    for (const data_frame& f : frames)
        prpd_add_frame(s, f.samples.data(), int(f.samples.size()));
}

} // namespace

void run_prpd_section(detail_work& w, const detail_context& c)
{
    section_timer timer(w.time_prpd);
    w.prpd_points.clear();
    const std::vector<data_frame>& frames = *c.frames;
    // The RMS history does not depend on the mains: "auto" folds on 50 Hz
    // first and folds again only when the history says 60.
    const int first = c.mains_setting == 60 ? 60 : 50;
    fold_discharge(w.prpd, frames, c.fs, first);
    const int mains = resolved_mains_hz(c.mains_setting, prpd_history(w.prpd), w.prpd.history_length);
    if (mains != first)
        fold_discharge(w.prpd, frames, c.fs, mains);
    prpd_scatter(w.prpd, c.phase_step, w.prpd_points);
    prpd_density_of(w.prpd, k_density_rows, w.density);
    w.classification = prpd_classify(prpd_history(w.prpd), w.prpd.history_length, c.prpd_hnr,
                                     c.prpd_peak_warning, c.prpd_peak_critical, mains);
    w.discharge_type = w.classification.type;
    w.discharge_malfunction_grade = w.classification.grade;
    w.discharge_acceptance = w.classification.acceptance;
}

void detail_assess(detail_work& w, const detail_context& c)
{
    const prpd_classification& k = w.classification;
    w.criticality = assess_criticality(spectrum_has_signal(w.spectrum, w.spectrum_min, w.spectrum_max), k.grade,
                                       k.type, k.level_db, k.pulses_per_cycle, c.prpd_peak_warning,
                                       c.prpd_peak_critical);
}

void run_picture_section(detail_work& w, const detail_context& c)
{
    section_timer timer(w.time_pictures);
    w.pictures.clear();
    w.pictures_emitted = false;
    const std::vector<data_frame>& frames = *c.frames;
    const int n = int(frames.size());

    if (c.func == 1) {
        const data_frame& frame = frames[std::size_t(c.data_type == 1 ? n - 1 : 0)];
        if (frame.camera_jpeg.size() < 1) {
            log_printf("save raw img len:%d", int(frame.camera_jpeg.size()));
            return;
        }
        if (is_camera_family(c.family))
            return;
        // Written beside and renamed over the old photo: opening the name
        // itself for writing would wait for ever on a FIFO put in its place.
        const std::wstring path = join_path(c.data_path, k_grab_cam_file_name);
        const std::string bytes(frame.camera_jpeg.begin(), frame.camera_jpeg.end());
        if (const int err = write_file_atomically(path, bytes))
            log_printf("save raw img errno:%d", err);
        return;
    }
    if (c.func != 0 || c.data_type != 0)
        return;

    w.pictures_emitted = true;
    w.pictures.assign(std::size_t(std::max(0, c.picture_count)), QImage());
    const bool video = is_camera_family(c.family);
    video_picture first;
    if (video) {
        // The file stays open across requests for the same recording; a
        // file that failed to open is not tried again until the path
        // changes or data_detail_close() forgets it.
        if (w.video_path != c.video_path) {
            close_detail_video(w);
            w.video_info = video_stream_info();
            w.video_info.want_video = 1;
            const std::string path = local_from_utf8(utf8_from_wide(c.video_path));
            video_demux* opened = nullptr;
            w.video_open_result = videoDemuxOpen(&opened, path.c_str(), &w.video_info);
            w.video.reset(opened);
            w.video_path = c.video_path;
            if (!w.video)
                log_printf("videoDemuxOpen:%llu err:%d,%s", 0ULL, w.video_open_result,
                           utf8_from_wide(c.video_path).c_str());
        }
        if (w.video)
            first = seek_picture(w, c.start_requested * 0.04);
    }

    for (int j = 0; j < c.picture_count; ++j) {
        if (j >= n)
            continue;
        const int i = c.start_requested + j - c.start_used;
        if (i < 0 || i >= n)
            continue;
        if (!video) {
            const std::vector<unsigned char>& jpeg = frames[std::size_t(i)].frame_jpeg;
            if (!jpeg.empty())
                w.pictures[std::size_t(j)].loadFromData(jpeg.data(), int(jpeg.size()), "jpg");
            continue;
        }
        if (!w.video)
            continue;
        video_picture rgb = first ? std::move(first) : next_picture(w, j);
        if (rgb)
            w.pictures[std::size_t(j)] = wrap_picture(std::move(rgb), w.video_info.width, w.video_info.height);
    }
}
