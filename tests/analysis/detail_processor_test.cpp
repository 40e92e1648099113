// The detail processor in its own thread, driven as the detail window and
// the report drive it, on recordings of the sample writer.
#include "analysis/data_detail_func_obj.h"
#include "analysis/mains.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "tests/analysis/analysis_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace {

recording_plan tone(int family, double hz, int frames = 30)
{
    recording_plan plan;
    plan.family = family;
    plan.frame_count = frames;
    plan.signal.frequency = hz;
    plan.signal.amplitude = 0.8;
    if (family >= 3)
        plan.samples_per_frame = 7680;  // 40 ms: one video picture per frame
    return plan;
}

// The frequency of the highest point of a spectrum.
double peak_hz(const QVector<QPointF>& points)
{
    QPointF best(0, -1e30);
    for (const QPointF& p : points)
        if (p.y() > best.y())
            best = p;
    return best.x();
}

double value_at(const QVector<QPointF>& points, double hz)
{
    for (const QPointF& p : points)
        if (p.x() == hz)
            return p.y();
    return NAN;
}

} // namespace

TEST(detail_processor, queued_requests_coalesce_to_the_newest)
{
    analysis_home home;
    detail_harness h;
    std::vector<data_info> requests;
    for (double hz : {6000.0, 9000.0, 12000.0})
        requests.push_back(record_of(home.recording("r" + std::to_string(int(hz)), tone(0, hz))));

    const detail_signals s = h.run(requests);
    EXPECT_EQ(home.log_count("data_detail_handle_add "), 3);
    EXPECT_EQ(home.log_count("update_data b:"), 1);
    EXPECT_NE(home.log().find("update_data b:" + utf8_from_wide(requests[2].data_path)), std::string::npos);
    EXPECT_EQ(s.wave, 1);
    EXPECT_EQ(s.fft, 1);
    EXPECT_EQ(s.stft, 1);
    EXPECT_EQ(s.prpd, 1);
    EXPECT_EQ(s.pictures.size(), 6u);
    EXPECT_EQ(peak_hz(s.fft_points), 12000);

    // Nothing left: the next run logs the empty queue and emits nothing.
    const detail_signals again = h.run({});
    EXPECT_EQ(home.log_count("data_detail_func_obj::update_data empty"), 1);
    EXPECT_EQ(again.fft + again.wave + again.prpd + again.stft + int(again.pictures.size()), 0);
    EXPECT_EQ(home.log_count("update_data finish"), 1);
}

TEST(detail_processor, results_of_a_full_request)
{
    analysis_home home;
    detail_harness h;
    const data_info r = record_of(home.recording("r", tone(0, 6000, 60)), 0, 50, 6);
    const detail_signals s = h.run({r}, 0, 300);

    // Waveform: every sample of the 50 frames, times from 0, y symmetric.
    ASSERT_EQ(s.wave_points.size(), 50 * 3840);
    EXPECT_EQ(s.wave_range[0], 0.0);
    EXPECT_DOUBLE_EQ(s.wave_range[1], 1.0);
    EXPECT_DOUBLE_EQ(s.wave_range[2], -s.wave_range[3]);
    EXPECT_NEAR(s.wave_points[1].x(), 1.0 / 192000, 1e-9);
    EXPECT_NE(home.log().find("emit update_wave "), std::string::npos);

    // Spectrum: 5 kHz to fs / 2 in 50 Hz bins, the tone's level in dB re
    // 20 uPa after 50 frames of averaging, y range with 5 % margins.
    ASSERT_EQ(s.fft_points.size(), 1821);
    EXPECT_EQ(s.fft_range[0], 5000);
    EXPECT_EQ(s.fft_range[1], 96000);
    const double level = 20.0 * std::log10(0.8 / std::sqrt(2.0)) + 94.0;
    EXPECT_NEAR(value_at(s.fft_points, 6000), level * (1.0 - std::pow(0.9, 50)), 0.05);
    double lo = 1e30, hi = -1e30;
    for (const QPointF& p : s.fft_points)
        lo = std::min(lo, p.y()), hi = std::max(hi, p.y());
    EXPECT_NEAR(s.fft_range[2], lo - 0.05 * (hi - lo), 1e-4);
    EXPECT_NEAR(s.fft_range[3], hi + 0.05 * (hi - lo), 1e-4);

    // Spectrogram reduced to the display height, over the requested range.
    EXPECT_EQ(s.stft_width, 48);
    EXPECT_EQ(s.stft_height, 300);
    EXPECT_EQ(s.stft_image.width(), 48);
    EXPECT_EQ(s.stft_image.height(), 300);
    EXPECT_EQ(s.stft_image.format(), QImage::Format_RGB888);
    EXPECT_EQ(s.stft_range[2], 5000);
    EXPECT_EQ(s.stft_range[3], 96000);

    // Pictures: frames 0 … 5, the first one the preview.
    ASSERT_EQ(s.pictures.size(), 6u);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(s.picture_index[std::size_t(j)], j);
        EXPECT_EQ(s.preview[std::size_t(j)], j == 0);
        EXPECT_EQ(picture_marker(s.pictures[std::size_t(j)]), j);
    }
    const std::string log = home.log();
    EXPECT_NE(log.find("read_data_frames dd_start_frame_idx:0,0 50 50 1"), std::string::npos);
    EXPECT_NE(log.find("update_data finish "), std::string::npos);
}

TEST(detail_processor, window_slides_back_near_the_end_and_pictures_past_it_are_null)
{
    analysis_home home;
    detail_harness h;
    const data_info r = record_of(home.recording("r", tone(0, 6000, 30)), 27, 10, 6);
    const detail_signals s = h.run({r});
    EXPECT_NE(home.log().find("read_data_frames dd_start_frame_idx:27,20 10 10 1"), std::string::npos);
    EXPECT_DOUBLE_EQ(s.wave_range[0], 3840.0 * 20 / 192000);
    EXPECT_DOUBLE_EQ(s.wave_range[1], 3840.0 * 30 / 192000);
    EXPECT_DOUBLE_EQ(s.stft_range[0], s.wave_range[0]);
    ASSERT_EQ(s.pictures.size(), 6u);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        if (j < 3)
            EXPECT_EQ(picture_marker(s.pictures[std::size_t(j)]), 27 + j);
        else
            EXPECT_TRUE(s.pictures[std::size_t(j)].isNull());
    }
}

TEST(detail_processor, what_each_kind_of_request_emits)
{
    analysis_home home;
    detail_harness h;
    const std::wstring folder = home.recording("r", tone(0, 6000, 20));

    // One frame: no spectrogram, everything else.
    detail_signals s = h.run({record_of(folder, 0, 1, 6)});
    EXPECT_EQ(s.stft_clear, 1);
    EXPECT_EQ(s.stft, 0);
    EXPECT_EQ(s.wave, 1);
    EXPECT_EQ(s.fft, 1);
    EXPECT_EQ(s.prpd, 1);
    EXPECT_EQ(s.pictures.size(), 6u);
    EXPECT_FALSE(s.pictures[0].isNull());
    EXPECT_TRUE(s.pictures[1].isNull());

    // func 1 (the report): spectrum and discharge pattern only, and the
    // camera picture of frame 0 saved unchanged as grab_cam.jpg, in the
    // place of a FIFO of that name too (writing into it would never end).
    const QString grab_cam = QString::fromStdWString(folder) + "/grab_cam.jpg";
    QFile::remove(grab_cam);
    ASSERT_EQ(::mkfifo(grab_cam.toLocal8Bit().constData(), 0600), 0);
    s = h.run({record_of(folder, 0, 25, 6)}, 1);
    EXPECT_EQ(s.wave + s.stft + s.stft_clear + int(s.pictures.size()), 0);
    EXPECT_EQ(s.fft, 1);
    EXPECT_EQ(s.prpd, 1);
    std::vector<data_frame> frames;
    data_info header;
    int count = 1;
    bool eof = false;
    ASSERT_EQ(read_data_frames(folder + L"/Data.dat", 0, count, frames, header, eof), 0);
    ASSERT_EQ(count, 1);
    const QByteArray saved = read_test_file(grab_cam);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(frames[0].camera_jpeg.data()),
                                int(frames[0].camera_jpeg.size())));

    // A recording of another data type gets no pictures at all.
    data_info picture_type = record_of(folder, 0, 10, 6);
    picture_type.data_type = 1;
    s = h.run({picture_type});
    EXPECT_EQ(s.wave, 1);
    EXPECT_TRUE(s.pictures.empty());
}

TEST(detail_processor, the_requests_mains_setting_folds_the_density_and_the_finding_is_scored)
{
    analysis_home home;
    detail_harness h;
    recording_plan bursts = tone(2, 36000, 60);
    bursts.signal.kind = sample_signal::discharge_narrow;
    bursts.signal.mains_frequency = 60;
    bursts.signal.phase = 100;
    bursts.signal.background = 0.002;
    const std::wstring folder = home.recording("pd60", bursts);
    struct setting_case {
        int setting;
        int used;
    };
    const setting_case cases[] = {{50, 50}, {60, 60}, {k_mains_auto, 60}, {55, 50}};
    for (const setting_case& c : cases) {
        SCOPED_TRACE(c.setting);
        data_info r = record_of(folder, 0, 50, 6);
        r.mains_hz = c.setting;
        const detail_signals s = h.run({r});
        ASSERT_EQ(s.pattern, 1);
        EXPECT_TRUE(s.pattern_before_prpd);
        EXPECT_EQ(s.density.mains_hz, c.used);
        EXPECT_EQ(s.density.cycles, c.used);  // one second of frames
        EXPECT_EQ(s.density.rows, 64);
        ASSERT_TRUE(s.criticality.assessable);
        EXPECT_EQ(criticality_band_of(s.criticality.score).grade, s.grade);
        EXPECT_EQ(s.criticality.formula, "criticality-1");
        EXPECT_DOUBLE_EQ(s.criticality.warning_db, 31.7);
        EXPECT_DOUBLE_EQ(s.criticality.critical_db, 48.2);
        // On its own mains the pattern is a discharge; on 50 Hz it is not
        // locked to the cycle at all.
        EXPECT_EQ(s.grade > 0, c.used == 60);
    }
    EXPECT_EQ(home.log_count("resolved_mains_hz setting:55"), 1);

    // Nothing recorded: the spectrum shows no signal, so no score.
    recording_plan quiet = tone(0, 6000, 20);
    quiet.signal.kind = sample_signal::silence;
    const detail_signals s = h.run({record_of(home.recording("quiet", quiet), 0, 20, 6)});
    ASSERT_EQ(s.pattern, 1);
    EXPECT_FALSE(s.criticality.assessable);
    EXPECT_EQ(s.density.cycles, 20);
}

TEST(detail_processor, camera_recordings_take_their_pictures_from_the_video)
{
    analysis_home home;
    detail_harness h;
    recording_plan plan = tone(3, 7000, 150);
    plan.video_width = 322;  // rows of 966 bytes
    const std::wstring folder = home.recording("cam", plan);

    // The report's func 1 writes no camera picture for the camera models.
    detail_signals s = h.run({record_of(folder, 0, 25, 6)}, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(folder) + "/grab_cam.jpg"));

    for (int start : {0, 53, 148}) {
        SCOPED_TRACE(start);
        s = h.run({record_of(folder, start, 25, 6)});
        ASSERT_EQ(s.pictures.size(), 6u);
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(j);
            const QImage& image = s.pictures[std::size_t(j)];
            if (start + j >= 150) {
                EXPECT_TRUE(image.isNull());
                continue;
            }
            ASSERT_EQ(image.width(), 322);
            ASSERT_EQ(image.height(), 240);
            EXPECT_EQ(picture_marker(image), start + j);
        }
    }
    // One open for the whole sequence; closing makes the next request
    // open the file again.
    EXPECT_EQ(home.log_count("decoder:h264"), 1);
    h.close_video();
    h.run({record_of(folder, 10, 25, 6)});
    EXPECT_EQ(home.log_count("decoder:h264"), 2);
    // Same frame length and image size every time: allocated once.
    EXPECT_EQ(home.log_count("frame_signal_copy fft_point fft_mem alloc"), 1);
    EXPECT_EQ(home.log_count("stft_data alloc"), 1);

    // A missing video leaves every picture null and says why.
    QFile::remove(QString::fromStdWString(folder) + "/Data.mp4");
    h.close_video();
    s = h.run({record_of(folder, 0, 25, 6)});
    ASSERT_EQ(s.pictures.size(), 6u);
    for (const QImage& image : s.pictures)
        EXPECT_TRUE(image.isNull());
    EXPECT_EQ(home.log_count("videoDemuxOpen:0 err:"), 1);
}

TEST(detail_processor, pressure_scale_by_family_and_distance_correction)
{
    analysis_home home;
    detail_harness h;
    const double level = 20.0 * std::log10(0.8 / std::sqrt(2.0)) + 94.0;
    const double settled = 1.0 - std::pow(0.9, 50);
    struct family_case {
        int family;
        double hz;
    };
    // Bins: 50 Hz (family 0 and 1 at 3840 samples), 25 Hz (7680 samples),
    // 50 Hz at 200 kHz with 4000 samples (family 2).
    const family_case cases[] = {{0, 6000}, {1, 6000}, {2, 6000}, {3, 6000}, {9, 6000}};
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.family);
        const data_info r = record_of(home.recording("f" + std::to_string(c.family), tone(c.family, c.hz, 50)), 0, 50, 0);
        const detail_signals s = h.run({r});
        EXPECT_NEAR(value_at(s.fft_points, c.hz), level * settled, 0.05);
    }

    // Family 0 with distance correction: pressure referred to 1 m.
    recording_plan plan = tone(0, 6000, 50);
    plan.distance_correct = true;
    plan.distance = 2.0;
    const data_info corrected = record_of(home.recording("corrected", plan), 0, 50, 0);
    ASSERT_EQ(corrected.distance, 2.0);
    const detail_signals s = h.run({corrected});
    EXPECT_NEAR(value_at(s.fft_points, 6000), (level + 20.0 * std::log10(2.0)) * settled, 0.05);
}

TEST(detail_processor, broken_recordings_are_logged_and_give_what_was_read)
{
    analysis_home home;
    detail_harness h;
    struct broken_case {
        sample_broken kind;
        int family;
        int frames_in_file;
        const char* line;
        bool frames;
    };
    const broken_case cases[] = {
        // Family 1 has no tail, so a cut last frame leaves the rest readable.
        {sample_broken::last_frame_cut, 1, 12, "read_data_frames dd_start_frame_idx:0,0 12 11 0", true},
        {sample_broken::last_frame_cut, 0, 12, "read_data_frames read_data_config err:-3", false},
        {sample_broken::frame_too_long, 0, 12, "read_data_frames dd_start_frame_idx:0,0 12 6 0", true},
        // 80 frames are read in four ranges; those after a short one drop,
        // so the result is that of one sequential read.
        {sample_broken::frame_too_long, 0, 80, "read_data_frames dd_start_frame_idx:0,0 80 40 0", true},
        {sample_broken::frame_too_long, 1, 80, "read_data_frames dd_start_frame_idx:0,0 80 40 0", true},
        {sample_broken::last_frame_cut, 1, 80, "read_data_frames dd_start_frame_idx:0,0 80 79 0", true},
        {sample_broken::zero_tail_size, 3, 12, "update_data frames.empty()", false},
        {sample_broken::header_not_json, 0, 12, "update_data frames.empty()", false},
        {sample_broken::header_size_past_end, 0, 12, "update_data frames.empty()", false},
    };
    int empty = 0;
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.line);
        recording_plan plan = tone(c.family, 6000, c.frames_in_file);
        plan.broken = c.kind;
        const std::string name = "broken" + std::to_string(int(c.kind)) + "_" + std::to_string(c.family)
            + "_" + std::to_string(c.frames_in_file);
        const std::wstring folder = home.recording(name, plan);
        // The record as a catalogue listing gives it: no header read here.
        data_info r;
        r.data_path = folder;
        r.dir_name = QString::fromStdString(name).toStdWString();
        r.device_family = c.family;
        r.fs = 192000;
        r.frame_num = c.frames_in_file;
        r.analysis_frame_count = c.frames_in_file;
        r.picture_count = 6;
        const detail_signals s = h.run({r});
        EXPECT_NE(home.log().find(c.line), std::string::npos);
        EXPECT_EQ(s.fft, c.frames ? 1 : 0);
        EXPECT_EQ(s.wave, c.frames ? 1 : 0);
        empty += c.frames ? 0 : 1;
    }
    EXPECT_EQ(home.log_count("update_data frames.empty()"), empty);
    EXPECT_EQ(home.log_count("update_data finish"), 5);
    EXPECT_EQ(home.log_count("update_data b:"), int(std::size(cases)));
}
