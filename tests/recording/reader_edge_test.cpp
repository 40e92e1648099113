// The header defaults and derived values, damaged files and the stops of
// the frame reader.
#include "recording/data_frame.h"
#include "recording/data_header.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "core/log.h"
#include "tests/recording/sample_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace {

// Used to recompute the writer's reference sine.
constexpr double k_pi = 3.14159265358979323846;

// Twelve frames leave room on both sides of frame 6, the one that is broken later. Without video
// and pictures the folders are quick to write.
recording_plan small_plan(int family)
{
    recording_plan plan;
    plan.family = family;
    plan.frame_count = 12;
    plan.video = false;
    plan.pictures = false;
    return plan;
}

// Reads from start to the end of what can be read. frames is replaced and not extended, so the
// same vector can be used for a second call.
int read_all(const std::wstring& path, std::vector<data_frame>& frames, bool& end_of_file, int start = 0)
{
    data_info info;
    // count goes in as the number wanted and comes back as the number read. 1000 is far above the
    // twelve frames of a plan, so the reading stops at the end or at an error, not at the count.
    int count = 1000;
    const int err = read_data_frames(path, start, count, frames, info, end_of_file);
    // Checked here for every caller, also after a failure: the returned count has to match the
    // vector.
    EXPECT_EQ(count, static_cast<int>(frames.size()));
    return err;
}

TEST(recording_header, app_version_values)
{
    struct version_case { const char* text; std::uint32_t packed; int tail; };
    // Two parts fill just the low two bytes, so "V2.0" is 0x0200, and a fifth part is ignored. For
    // "1.2" the dropped digit shows in the tail result, while the packed value keeps the 1. The
    // part with twenty nines ends in FF, which is the low byte of a value held at its upper limit;
    // wrapping round would give 00.
    const version_case cases[] = {
        {"V1.0.0.55", 0x01000037u, 1},
        {"V1.0.0.54", 0x01000036u, 0},
        {"V1.0.1.0", 0x01000100u, 1},
        {"V0.9.99.999", 0x000963E7u, 0},
        {"V2.0", 0x0200u, 1},
        {"1.2", 0x0102u, 0},  // no prefix: the first digit is dropped
        {"V0.1.1.13", 0x0001010Du, 0},
        {"V300.2.1.7", 0x2C020107u, 1},
        {"V1.2.3.4.5", 0x01020304u, 1},
        {"V0.1001.0.0", 0x00E90000u, 1},
        {"V0.1000.0.0", 0x00E80000u, 0},
        {"V1666666666666.99999999999999999999.0.0", 0xAAFF0000u, 1},
        {"0.0.0.0", 0u, 0},
        {"", 0u, 0},
    };
    for (const version_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pack_app_version(c.text), c.packed);
        EXPECT_EQ(version_has_index_tail(c.text), c.tail);
    }
}

// The step is the gain divided by six and cut toward zero: 24 gives 4, 5 gives 0 and -7 gives -1,
// where rounding down would give -2. A gain that is no number counts as 0. An absent object and an
// empty one differ: the first leaves the record alone, the second sets defaults.
TEST(recording_header, beamforming_absent_empty_and_gain_steps)
{
    struct gain_case { sample_beamforming bf; const char* gain; int fs; double sensitivity; int step; int range_end; };
    // range_end is half of fs in whole numbers, also when fs is the caller's: 12345 / 2 is 6172.
    const gain_case cases[] = {
        {sample_beamforming::absent, "24", 12345, 7.5, 9, 6172},  // the caller's values stay
        {sample_beamforming::empty, "", 192000, 50.0, 0, 96000},
        {sample_beamforming::full, "24", 192000, 47.31, 4, 96000},
        {sample_beamforming::full, "-7", 192000, 47.31, -1, 96000},
        {sample_beamforming::full, "5", 192000, 47.31, 0, 96000},
        {sample_beamforming::full, "-6", 192000, 47.31, -1, 96000},
        {sample_beamforming::full, "0", 192000, 47.31, 0, 96000},
        {sample_beamforming::full, "x12", 192000, 47.31, 0, 96000},
        {sample_beamforming::full, "", 192000, 47.31, 0, 96000},
    };
    for (const gain_case& c : cases) {
        SCOPED_TRACE(c.gain);
        recording_plan plan = small_plan(0);
        plan.beamforming = c.bf;
        plan.mic_gain = c.gain;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        data_info info;
        // None of these three values is a default, so the absent case can show that they were
        // kept.
        info.fs = 12345;
        info.micSensitivity = 7.5;
        info.mic_gain_step = 9;
        ASSERT_EQ(read_data_config(f.result.data_file, info), 0);
        EXPECT_EQ(info.fs, c.fs);
        EXPECT_EQ(info.micSensitivity, c.sensitivity);
        EXPECT_EQ(info.mic_gain_step, c.step);
        EXPECT_EQ(info.freqRangeEnd, c.range_end);
    }
}

// Missing members fall into two groups. Time, distance, its text and the data type keep what the
// record had; version, range mode, frequency selection, the correction switch and the three prpd
// values are set to fixed defaults. Code that reuses a record for a second recording has to know
// the first group.
TEST(recording_header, defaults_of_missing_members)
{
    recording_plan plan = small_plan(2);
    plan.header_omit = {"app_version", "fft_range_mode", "freq_select", "prpd_peak_warning",
                        "prpd_peak_critical", "prpd_hnr", "distanceCorrectEnable", "datetime", "geometry",
                        "data_type"};
    // The values are raw JSON text, so these are numbers. A stated freqRangeEnd wins over the
    // value derived from fs.
    plan.header_extras = {{"freqRangeEnd", "20000"}, {"freqRangeStart", "1500"}};
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    data_info info;
    // Where a default exists, the starting value differs from it, so a reset can be seen.
    info.time = "kept";
    info.distance = 4.5;
    info.distance_text = "5 ";
    info.data_type = 3;
    info.fft_range_mode = 7;
    info.freq_select = 1;
    info.distanceCorrectEnable = true;
    info.prpd_hnr = 1;
    ASSERT_EQ(read_data_config(f.result.data_file, info), 0);
    EXPECT_EQ(info.time, "kept");
    EXPECT_EQ(info.distance, 4.5);
    EXPECT_EQ(info.distance_text, "5 ");
    EXPECT_EQ(info.data_type, 3);
    EXPECT_EQ(info.app_version, "0.0.0.0");
    EXPECT_EQ(info.app_version_packed, 0u);
    EXPECT_EQ(info.fft_range_mode, -1);
    EXPECT_EQ(info.freq_select, 0);
    EXPECT_FALSE(info.distanceCorrectEnable);
    EXPECT_EQ(info.prpd_peak_warning, 30.0);
    EXPECT_EQ(info.prpd_peak_critical, 50.0);
    EXPECT_EQ(info.prpd_hnr, 30.0);
    EXPECT_EQ(info.freqRangeEnd, 20000);
    EXPECT_EQ(info.freqRangeStart, 1500);
}

TEST(recording_header, unsuitable_or_broken_header_fails_and_keeps_the_record)
{
    // key and value replace one header member with raw JSON, which is why a text carries its own
    // quotes. With a null key the header is broken as a whole.
    struct header_case { const char* label; sample_broken broken; const char* key; const char* value; };
    // 4294967296 is 2 to the power of 32; cut to 32 bits it would pass as 0, a valid selection.
    const header_case cases[] = {
        {"not JSON", sample_broken::header_not_json, nullptr, nullptr},
        {"text for a number", sample_broken::none, "data_type", "\"1\""},
        {"number for a text", sample_broken::none, "app_name", "3"},
        {"array for an object", sample_broken::none, "beamforming", "[1,2]"},
        {"text inside geometry", sample_broken::none, "geometry", "{\"distance\":\"far\"}"},
        {"number as gain", sample_broken::none, "beamforming", "{\"micGain\":24}"},
        {"integer out of range", sample_broken::none, "freq_select", "4294967296"},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.label);
        recording_plan plan = small_plan(0);
        plan.broken = c.broken;
        if (c.key)
            plan.header_extras = {{c.key, c.value}};
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        data_info info;
        // One unsuitable member makes the whole header fail, and the members that were fine must
        // not reach the record either.
        info.time = "kept";
        info.fs = 44100;
        EXPECT_EQ(read_data_config(f.result.data_file, info), -1);
        EXPECT_EQ(info.time, "kept");
        EXPECT_EQ(info.fs, 44100);
        std::vector<data_frame> frames;
        bool end_of_file = false;
        // The frame reader passes the header's error on unchanged and returns no frames.
        EXPECT_EQ(read_all(f.result.data_file, frames, end_of_file), -1);
        EXPECT_TRUE(frames.empty());
    }
}

// The size field is taken from the file and may hold anything, so it has to be held against the
// file size before memory is asked for.
TEST(recording_header, header_size_past_the_end_fails_before_allocating)
{
    test_home home;
    const std::wstring log_path = home.wpath() + L"/log.txt";
    // Opened before the first read, since the test looks at the lines written on the way.
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);
    for (int family : {0, 1, 3}) {
        SCOPED_TRACE(family);
        recording_plan plan = small_plan(family);
        plan.broken = sample_broken::header_size_past_end;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        data_info info;
        EXPECT_EQ(read_data_config(f.result.data_file, info), EIO);
        std::vector<data_frame> frames;
        bool end_of_file = false;
        EXPECT_EQ(read_all(f.result.data_file, frames, end_of_file), EIO);
        // Starts at 5 so that the 0 after the failure is seen to come from the call.
        int count = 5;
        EXPECT_EQ(count_data_frames(f.result.data_file, count), EIO);
        EXPECT_EQ(count, 0);
    }
    // Closed before the log file is read back, so what was written is complete.
    log_close();
    const QByteArray log = read_test_file(QString::fromStdWString(log_path));
    EXPECT_TRUE(log.contains("read_data_config read head_size:"));
    // 5 is the value of EIO, the code that came back from the calls above.
    EXPECT_TRUE(log.contains("read_data_frames read_data_config err:5,"));
}

// A family whose recordings must end with a tail refuses a tail size of zero with -3. For family 0
// that depends on the version, so its case names 1.0.0.55.
TEST(recording_tail, bad_tail_sizes)
{
    struct tail_case { const char* label; int family; const char* version; int expected; };
    const tail_case cases[] = {
        {"camera model, zero", 3, "", -3},
        {"R705, zero", 9, "", -3},
        {"audiomap, zero", 2, "", -3},
        {"aqs 1.0.0.55, zero", 0, "V1.0.0.55", -3},
    };
    for (const tail_case& c : cases) {
        SCOPED_TRACE(c.label);
        recording_plan plan = small_plan(c.family);
        plan.app_version = c.version;
        plan.broken = sample_broken::zero_tail_size;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        data_info info;
        EXPECT_EQ(read_data_config(f.result.data_file, info), c.expected);
        // This differs from a broken header, which leaves the record as it was: after -3 the
        // record is partly filled.
        EXPECT_EQ(info.app_name, f.plan.app_name);  // taken before the tail failed
        std::vector<data_frame> frames;
        bool end_of_file = false;
        EXPECT_EQ(read_all(f.result.data_file, frames, end_of_file), c.expected);
        EXPECT_TRUE(frames.empty());
    }
}

TEST(recording_tail, tail_json_nested_too_deep_is_logged_and_left_out)
{
    // A camera model's tail ends with: index JSON, its size, name JSON, its
    // size. Either JSON nested 1,000 levels deep is refused by itself: the
    // recording still reads, without the name or with its frames walked.
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    // The lines are those the reader has to log. 2016 is the size of the replaced index JSON: 2000
    // brackets and the 16 characters of the object around them.
    struct deep_case { const char* label; bool name_tail; const char* log; };
    const deep_case cases[] = {
        {"name tail", true, "read_data_config name tail nested deeper than 64 levels "},
        {"index tail", false, "read_data_config index tail not used: 2016 bytes "},
    };
    for (const deep_case& c : cases) {
        SCOPED_TRACE(c.label);
        recording_plan plan = small_plan(3);
        plan.name = "Tail name";
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        const QString log_path = f.home.path() + "/log.txt";
        ASSERT_EQ(log_open(log_path.toStdWString(), k_log_size_limit), 0);
        const QString data = QString::fromStdWString(f.result.data_file);
        const QByteArray bytes = read_test_file(data);
        // Reads the little-endian size that ends at the given position. The bytes are taken as
        // unsigned, because a signed char above 0x7F would spoil the sum.
        const auto size_at = [&bytes](int end) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + end - 4;
            return int(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
        };
        // The counterpart of size_at, lowest byte first.
        const auto size_field = [](int n) {
            return QByteArray(1, char(n & 0xff)) + char((n >> 8) & 0xff) + char((n >> 16) & 0xff) + char(n >> 24);
        };
        // The tail can be taken apart only from its end: the last four bytes give k, the size of
        // the name JSON, and the four bytes in front of that JSON give l, the size of the index
        // JSON.
        const int k = size_at(bytes.size());
        const int l = size_at(bytes.size() - 4 - k);
        const QByteArray name = bytes.mid(bytes.size() - 4 - k, k);
        const QByteArray deep_json = QByteArray("{\"index_table\":") + deep.c_str() + "}";
        // For the name case the file is kept up to the name JSON, so the index and its size
        // survive. For the index case both JSON parts and both sizes, 8 + k + l bytes, are cut
        // off, and the name is put back behind the new index with its old size.
        const QByteArray changed =
            c.name_tail ? bytes.left(bytes.size() - 4 - k) + deep_json + size_field(deep_json.size())
                        : bytes.left(bytes.size() - 8 - k - l) + deep_json + size_field(deep_json.size()) + name +
                              size_field(k);
        ASSERT_TRUE(write_test_file(data, changed));

        data_info info;
        info.data_name = L"kept";
        ASSERT_EQ(read_data_config(f.result.data_file, info), 0);
        // The damage stays with its own part: a refused name leaves the caller's name and the
        // twelve index entries, a refused index leaves the name and an empty table.
        EXPECT_EQ(info.data_name, c.name_tail ? L"kept" : L"Tail name");
        EXPECT_EQ(info.index_table.size(), c.name_tail ? 12u : 0u);
        std::vector<data_frame> frames;
        bool end_of_file = false;
        // With or without the index the twelve frames have to be found.
        EXPECT_EQ(read_all(f.result.data_file, frames, end_of_file), 0);
        EXPECT_EQ(frames.size(), 12u);
        // The log line ends with the path of the data file, so the path is part of the search. The
        // log is still open here, so the line has to be in the file already.
        EXPECT_NE(read_test_file(log_path).indexOf(QByteArray(c.log) + data.toUtf8()), -1);
        log_close();
    }
}

TEST(recording_tail, version_decides_whether_the_tail_is_required)
{
    // Written without a tail; a header claiming 1.0.0.55 makes the reader
    // take the last frame's bytes for a tail size, which cannot fit.
    recording_plan plan = small_plan(0);
    plan.app_version = "V1.0.0.54";
    // The extra member replaces the version in the header alone. The writer goes by
    // plan.app_version and leaves the tail out, which makes the header claim something the file
    // does not have.
    plan.header_extras = {{"app_version", "\"V1.0.0.55\""}};
    const sample_folder claimed(plan);
    ASSERT_EQ(claimed.written, 0);
    data_info info;
    EXPECT_EQ(read_data_config(claimed.result.data_file, info), -3);
    // Set from the version before the tail is tried, so it is 1 even after the failure.
    EXPECT_EQ(info.has_index_tail, 1);

    // Without the extra member the same plan gives a file that agrees with its header.
    plan.header_extras.clear();
    const sample_folder plain(plan);
    data_info plain_info;
    ASSERT_EQ(read_data_config(plain.result.data_file, plain_info), 0);
    EXPECT_EQ(plain_info.has_index_tail, 0);
    std::vector<data_frame> frames;
    bool end_of_file = false;
    ASSERT_EQ(read_all(plain.result.data_file, frames, end_of_file), 0);
    EXPECT_EQ(frames.size(), 12u);
    EXPECT_TRUE(end_of_file);
}

TEST(recording_frames, start_beyond_the_index_walks_the_lengths)
{
    // Family 2 walks big-endian lengths, families 3–9 little-endian ones.
    for (int family : {2, 3, 9}) {
        SCOPED_TRACE(family);
        recording_plan plan = small_plan(family);
        // The index knows frames 0 to 2 of twelve, so a start at 5 cannot be looked up in it.
        plan.index_limit = 3;
        // The lengths differ, so stepping by a fixed frame size would miss frames 5 and 6. Their
        // sample counts, 3840 and 512, then show that the right ones were found.
        plan.frame_samples = {3840, 2000, 3840, 1234, 3840, 3840, 512};
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        std::vector<data_frame> frames;
        data_info info;
        bool end_of_file = false;
        int count = 2;
        ASSERT_EQ(read_data_frames(f.result.data_file, 5, count, frames, info, end_of_file), 0);
        EXPECT_EQ(info.index_table.size(), 3u);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(frames[0].frame_id, f.plan.first_frame_id + 5);
        EXPECT_EQ(frames[1].frame_id, f.plan.first_frame_id + 6);
        EXPECT_EQ(frames[0].sample_count, 3840);
        EXPECT_EQ(frames[1].sample_count, 512);

        // A start past the last frame gives no frames and the end of file.
        count = 2;
        // count has to be set again before this call, as the one before has written its result
        // into it.
        EXPECT_EQ(read_data_frames(f.result.data_file, 40, count, frames, info, end_of_file), 0);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(frames.empty());
        EXPECT_TRUE(end_of_file);
    }
}

TEST(recording_frames, second_channel_switch)
{
    recording_plan plan = small_plan(0);
    // Both frames come back with a second channel of full length. With C = 768 the file has none
    // and the reader fills in zeros, so callers need not handle a missing channel.
    plan.channel2_every = 2;  // frame 0: C = 768, frame 1: C = 769
    plan.frame_count = 2;
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    std::vector<data_frame> frames;
    bool end_of_file = false;
    ASSERT_EQ(read_all(f.result.data_file, frames, end_of_file), 0);
    ASSERT_EQ(frames.size(), 2u);
    const int n = f.plan.samples_per_frame;
    ASSERT_EQ(frames[0].channel2_count, n);
    EXPECT_EQ(frames[0].channel2, std::vector<float>(static_cast<size_t>(n), 0.0f));
    ASSERT_EQ(frames[1].channel2_count, n);
    ASSERT_EQ(frames[1].channel2.size(), static_cast<size_t>(n));
    // The writer's second channel is a 50 Hz reference.
    for (int k : {0, 17, 960, n - 1}) {
        // Frame 1 starts at sample n, so its value k belongs to the time (n + k) / fs; the sine
        // runs on across the frames and does not start anew.
        const double t = static_cast<double>(n + k) / f.plan.fs;
        EXPECT_FLOAT_EQ(frames[1].channel2[static_cast<size_t>(k)], static_cast<float>(std::sin(2 * k_pi * 50 * t)));
    }
    // The frames after the switch are still found in the right place.
    EXPECT_EQ(frames[1].frame_jpeg_size, 0);
    // 768 also for C = 769: the number above 768 is a switch and not one more level.
    EXPECT_EQ(frames[1].level_count, 768);
}

TEST(recording_frames, over_long_frame_ends_the_reading)
{
    for (int family : {0, 1, 3}) {
        SCOPED_TRACE(family);
        recording_plan plan = small_plan(family);
        // The length of frame 6 reaches past the end of the file, so the next frame cannot be
        // found by stepping over it.
        plan.broken = sample_broken::frame_too_long;  // frame 6
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        std::vector<data_frame> frames;
        // Starts as true, so the false below must come from the reader.
        bool end_of_file = true;
        ASSERT_EQ(read_all(f.result.data_file, frames, end_of_file), 0);
        // Frames 0 to 5. The call still returns 0, and end_of_file is what tells a caller that the
        // reading stopped early.
        EXPECT_EQ(frames.size(), 6u);
        EXPECT_FALSE(end_of_file);
        // Behind it the frames are still reachable through the index.
        if (family != 1) {
            // Starting at 7 leaves 12 - 7 = 5 frames.
            ASSERT_EQ(read_all(f.result.data_file, frames, end_of_file, 7), 0);
            EXPECT_EQ(frames.size(), 5u);
        }
    }
}

TEST(recording_frames, cut_short_last_frame_is_counted_but_not_read)
{
    for (int family : {0, 1}) {
        SCOPED_TRACE(family);
        recording_plan plan = small_plan(family);
        plan.app_version = family == 0 ? "V1.0.0.54" : "";
        plan.broken = sample_broken::last_frame_cut;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        int count = 0;
        ASSERT_EQ(count_data_frames(f.result.data_file, count), 0);
        // Counting includes a frame that is not there in full, so the count may be one more than
        // the frames a read returns. Code that shows the count or sizes a buffer by it has to
        // allow for that.
        EXPECT_EQ(count, 12);
        std::vector<data_frame> frames;
        bool end_of_file = false;
        ASSERT_EQ(read_all(f.result.data_file, frames, end_of_file), 0);
        EXPECT_EQ(frames.size(), 11u);
        // Unlike an over-long frame in the middle, a cut last frame counts as the end of the file.
        EXPECT_TRUE(end_of_file);
    }
}

TEST(recording_frames, missing_file_and_nothing_asked)
{
    test_home home;
    // The three old frames have to be gone after a failed call, as count is then 0.
    std::vector<data_frame> frames(3);
    data_info info;
    bool end_of_file = true;
    int count = 4;
    EXPECT_EQ(read_data_frames(home.wpath() + L"/none/Data.dat", 0, count, frames, info, end_of_file), ENOENT);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(read_data_config(home.wpath() + L"/none/Data.dat", info), ENOENT);
    EXPECT_EQ(count_data_frames(home.wpath() + L"/none/Data.dat", count), ENOENT);

    // A file shorter than its own size field.
    const QString tiny = home.path() + "/Data.dat";
    // Two bytes, where the size field alone needs four.
    ASSERT_TRUE(write_test_file(tiny, QByteArray("\x02\x00", 2)));
    EXPECT_EQ(read_data_config(tiny.toStdWString(), info), EIO);

    const sample_folder f(small_plan(3));
    // Asking for no frames is not an error and still reads the header, so the record is filled
    // from the file.
    count = 0;
    ASSERT_EQ(read_data_frames(f.result.data_file, 0, count, frames, info, end_of_file), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(info.app_name, "R701");
}

} // namespace

// read_data_header_start works on bytes in memory, before the whole file is there. What follows
// the header is ignored, and a header that is not yet complete gives EIO, so a caller can tell it
// from bad JSON, which gives -1.
TEST(recording_header, the_start_of_a_data_file_as_a_camera_sends_it)
{
    const std::string json = R"({"datetime":"2026-05-04 13:14:15.678","fs":192000})";
    // Puts the little-endian size field in front of the bytes. The field is free to disagree with
    // the number of bytes that follow.
    auto start_of = [](std::uint32_t size_field, const std::string& rest) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(i)] = char((size_field >> (8 * i)) & 0xff);
        return bytes + rest;
    };
    struct start_case {
        const char* what;
        std::string bytes;
        int rtn;
    };
    // 0xFFFFFFFF is also the case where adding the four bytes of the field in 32 bits would wrap
    // to 3 and pass a length check. In the last case the size is right, and the content alone is
    // at fault.
    const start_case cases[] = {
        {"the header and the first frame bytes", start_of(std::uint32_t(json.size()), json + "frames"), 0},
        {"the header exactly", start_of(std::uint32_t(json.size()), json), 0},
        {"cut inside the header", start_of(std::uint32_t(json.size()), json.substr(0, 10)), EIO},
        {"a size field past anything", start_of(0xFFFFFFFFu, json), EIO},
        {"no size field", std::string("\x10\x00", 2), EIO},
        {"not JSON", start_of(5, "hello"), -1},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.what);
        data_info info;
        info.time = "before";
        EXPECT_EQ(read_data_header_start(c.bytes.data(), c.bytes.size(), info), c.rtn);
        // The record changes on success and keeps its old time on either error.
        EXPECT_EQ(info.time, c.rtn == 0 ? "2026-05-04 13:14:15.678" : "before");
    }
}
