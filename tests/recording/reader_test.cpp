// Every family and file layout written by the sample tool and read back:
// header, tail, frame contents, positioning and counting.
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"
#include "tests/recording/sample_folder.h"
#include "tools/sample_internal.h"

#include <QImage>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>

namespace {

// The label goes to the failure trace, and `index` and `expected_family` are only compared with
// what comes back. The remaining fields are copied into the plan.
struct layout_case {
    const char* label;
    int family;
    const char* app_name;     // "" = the family's own
    const char* app_version;  // "" = the family's own
    bool prefixed;
    bool index;               // the file carries an index tail
    int expected_family;
};

const layout_case k_layouts[] = {
    {"aqs 1.0.0.55 with index", 0, "", "V1.0.0.55", false, true, 0},
    {"aqs 1.0.0.54 older layout", 0, "", "V1.0.0.54", true, false, 0},
    {"aqs 1.0.1.2", 0, "", "V1.0.1.2", false, true, 0},
    {"quorel", 1, "", "", false, false, 1},
    {"quorel older layout", 1, "", "", true, false, 1},
    {"audiomap", 2, "", "", false, true, 2},
    {"audiomap older layout", 2, "", "", true, true, 2},
    {"R701", 3, "R701", "", false, true, 3},
    {"R702 older layout", 3, "R702", "", true, true, 3},
    {"R703", 3, "R703", "", false, true, 3},
    {"R704", 3, "R704", "", false, true, 3},
    {"R701X", 3, "R701X", "", false, true, 3},
    {"unknown model", 3, "X900", "", false, true, 3},
    {"R705", 9, "", "", false, true, 9},
};

// Returns -2 when the bytes do not decode, so an empty or broken JPEG can never match a frame
// number, which starts at 0.
int picture_marker(const std::vector<unsigned char>& jpeg)
{
    QImage image = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPG");
    if (image.isNull())
        return -2;
    // The marker reader gets a bare byte pointer with no pixel format, so the layout has to be
    // fixed at three bytes a pixel first. The stride goes along because QImage pads its rows to
    // four bytes.
    image = image.convertToFormat(QImage::Format_RGB888);
    return sample_picture_marker(image.constBits(), image.width(), image.height(), image.bytesPerLine());
}

// Adds up the lengths of the frames before this one, because frames may differ in length. With
// lengths 3840, 1917, 3840, frame 2 starts at sample 5757.
std::int64_t first_sample(const sample_result& r, int frame)
{
    std::int64_t n = 0;
    for (int i = 0; i < frame; ++i)
        n += r.frame_samples[static_cast<size_t>(i)];
    return n;
}

// Checks one decoded frame against what the writer put into frame `i`.
void expect_frame(const sample_folder& f, const data_frame& frame, int i)
{
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const recording_plan& s = f.plan;
    const int n = f.result.frame_samples[static_cast<size_t>(i)];
    const std::int64_t n0 = first_sample(f.result, i);
    EXPECT_EQ(frame.frame_id, s.first_frame_id + static_cast<std::uint32_t>(i));
    // A failed ASSERT leaves this helper only, before the loop below indexes the samples. The
    // caller carries on with its next frame.
    ASSERT_EQ(frame.sample_count, n);
    ASSERT_EQ(frame.samples.size(), static_cast<size_t>(n));
    // Mismatches are counted and checked once, so a wrong frame gives one failure and not
    // thousands.
    int mismatches = 0;
    float peak = 0;
    for (int k = 0; k < n; ++k) {
        mismatches += frame.samples[static_cast<size_t>(k)] != sample_stored_value(s, n0 + k);
        // The expected peak comes from the writer's values, so it does not depend on the samples
        // that were read.
        peak = std::max(peak, std::fabs(sample_stored_value(s, n0 + k)));
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(frame.channel2_count, n);
    EXPECT_EQ(frame.gain, 1.0);
    EXPECT_FALSE(frame.gain_applied);

    const double spl = sample_frame_spl(s, i);
    // 94 dB SPL is a pressure of 1 Pa, so 94 dB gives 1.0 and 114 dB gives 10.0.
    const float level_peak = static_cast<float>(std::pow(10.0, (spl - 94.0) / 20.0));
    // The families fall into three groups that fill different members: family 0, families 1 and 2,
    // and the rest (3 and 9 in these tests). Members a group does not carry are checked to be zero
    // or empty.
    if (s.family == 0) {
        EXPECT_EQ(frame.sample_peak, peak);
        EXPECT_EQ(frame.level_count, 768);
        EXPECT_FLOAT_EQ(frame.level_peak, level_peak);
        EXPECT_NEAR(frame.spl, spl, 1e-3);
        EXPECT_EQ(frame.spl_corrected, frame.spl);
        EXPECT_EQ(frame.camera_jpeg_size, static_cast<int>(frame.camera_jpeg.size()));
        EXPECT_EQ(picture_marker(frame.camera_jpeg), i);
        EXPECT_EQ(picture_marker(frame.frame_jpeg), i);
        EXPECT_TRUE(frame.raw_samples.empty());
    } else if (s.family <= 2) {
        EXPECT_EQ(frame.sample_peak, peak);
        EXPECT_EQ(frame.level_count, s.level_count);
        EXPECT_EQ(frame.level_peak, 0.0f);
        // The SPL is expected to have passed through a float. The double is narrowed the same way
        // so that the comparison can be exact; a value such as 70.1 would differ otherwise.
        EXPECT_EQ(frame.spl, static_cast<double>(static_cast<float>(spl)));
        EXPECT_EQ(frame.spl_corrected, frame.spl);
        EXPECT_EQ(frame.channel2, frame.samples);
        EXPECT_EQ(frame.camera_jpeg_size, 0);
        EXPECT_EQ(picture_marker(frame.frame_jpeg), i);
    } else {
        EXPECT_EQ(frame.sample_peak, 0.0f);
        EXPECT_EQ(frame.level_count, s.level_count);
        EXPECT_EQ(frame.level_peak, 0.0f);
        EXPECT_EQ(frame.spl, spl);
        EXPECT_EQ(frame.spl_corrected, 0.0);
        ASSERT_EQ(frame.raw_samples.size(), static_cast<size_t>(n));
        // Index 1 needs a frame of at least two samples. A sine is zero at sample 0, where a wrong
        // scale would go unnoticed.
        EXPECT_EQ(static_cast<float>(frame.raw_samples[1]), frame.samples[1]);
        EXPECT_EQ(frame.raw_channel2.size(), static_cast<size_t>(n));
        EXPECT_EQ(frame.frame_jpeg_size, 0);
        EXPECT_TRUE(frame.frame_jpeg.empty());
    }
    ASSERT_EQ(frame.levels.size(), static_cast<size_t>(frame.level_count));
    // The loudest level must match the frame's SPL in every family, including those whose
    // `level_peak` is expected to be zero.
    EXPECT_FLOAT_EQ(*std::max_element(frame.levels.begin(), frame.levels.end()), level_peak);
}

TEST(recording_reader, every_family_and_layout_reads_back)
{
    for (const layout_case& c : k_layouts) {
        SCOPED_TRACE(c.label);
        recording_plan plan;
        plan.family = c.family;
        plan.app_name = c.app_name;
        plan.app_version = c.app_version;
        plan.prefixed = c.prefixed;
        // Nine frames leave room for a read of frames 0 to 2 and a separate late read of frames 6
        // to 8.
        plan.frame_count = 9;
        plan.video = false;
        // The literal is split because a hex escape takes every hex digit that follows it: the
        // "be" of "bergang" would become part of \x9c.
        plan.name = "Kompressor \xc3\x9c" "bergang";
        plan.favorite = 1;
        plan.datetime = c.prefixed ? "2023-11-07 14:32:05" : "2024-03-18 09:41:27.614";
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);

        const std::wstring data_file = recording_file_path(f.folder, f.dir_name, k_data_file_name);
        EXPECT_EQ(data_file, f.result.data_file);

        data_info info;
        // Values planted before the read. The index table must be replaced or cleared whatever the
        // layout, while the name must survive for families below 3, as checked further down.
        info.data_name = L"kept";
        info.index_table = {7, 7, 7};
        ASSERT_EQ(read_data_config(data_file, info), 0);
        EXPECT_EQ(info.time, plan.datetime);
        EXPECT_EQ(info.distance, 2.56);
        // The text is the distance as a whole number with a trailing space: 2.56 gives "3 ", and
        // 0.83 in the leak test gives "1 ".
        EXPECT_EQ(info.distance_text, "3 ");
        EXPECT_EQ(info.data_type, 0);
        EXPECT_EQ(info.fs, f.plan.fs);
        EXPECT_EQ(info.micSensitivity, f.plan.mic_sensitivity);
        EXPECT_EQ(info.mic_gain_step, 4);
        EXPECT_FALSE(info.distanceCorrectEnable);
        EXPECT_EQ(info.app_name, f.plan.app_name);
        EXPECT_EQ(info.app_version, f.plan.app_version);
        EXPECT_EQ(info.device_family, c.expected_family);
        // This flag is expected for family 0 only. Families 2, 3 and 9 fill the index table too,
        // yet leave the flag at 0.
        EXPECT_EQ(info.has_index_tail, c.family == 0 && c.index ? 1 : 0);
        EXPECT_EQ(info.freqRangeStart, c.family == 2 ? 2000 : 5000);
        EXPECT_EQ(info.freqRangeEnd, f.plan.fs / 2);
        EXPECT_EQ(info.fft_range_mode, 2);
        EXPECT_EQ(info.freq_select, 0);
        EXPECT_FALSE(info.device_type.empty());
        EXPECT_EQ(info.product_model_name.empty(), c.family == 0);
        EXPECT_EQ(info.prpd_peak_warning, c.family >= 2 ? 31.7 : 30.0);
        EXPECT_EQ(info.prpd_peak_critical, c.family >= 2 ? 48.2 : 50.0);
        EXPECT_EQ(info.prpd_hnr, c.family >= 2 ? 27.5 : 30.0);
        if (c.index)
            EXPECT_EQ(info.index_table, f.result.frame_offsets);
        else
            EXPECT_TRUE(info.index_table.empty());
        EXPECT_EQ(info.data_name, c.family >= 3 ? L"Kompressor \u00dcbergang" : L"kept");
        EXPECT_EQ(info.favorite, c.family >= 3 ? 1 : 0);

        std::vector<data_frame> frames;
        // Starts out true so that the check for false below fails if the reader leaves it
        // untouched.
        bool end_of_file = true;
        // `count` goes in as the number of frames wanted and comes back as the number read.
        int count = 3;
        data_info header;
        ASSERT_EQ(read_data_frames(data_file, 0, count, frames, header, end_of_file), 0);
        ASSERT_EQ(count, 3);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_FALSE(end_of_file);
        EXPECT_EQ(header.app_name, f.plan.app_name);
        for (int i = 0; i < 3; ++i)
            expect_frame(f, frames[static_cast<size_t>(i)], i);

        // A late start: through the index where there is one, else by
        // walking the length fields. Asking past the end stops at the end.
        count = 10;
        // Only frames 6, 7 and 8 are left, so the 10 asked for comes back as 3. `frames` still
        // holds frames 0 to 2 at this point, and the frame ids checked below show that they were
        // replaced.
        ASSERT_EQ(read_data_frames(data_file, 6, count, frames, header, end_of_file), 0);
        ASSERT_EQ(count, 3);
        EXPECT_TRUE(end_of_file);
        for (int i = 0; i < 3; ++i)
            expect_frame(f, frames[static_cast<size_t>(i)], 6 + i);

        int counted = -1;
        ASSERT_EQ(count_data_frames(data_file, counted), 0);
        EXPECT_EQ(counted, 9);
    }
}

TEST(recording_reader, frames_of_other_lengths_and_rates)
{
    // 3840 samples at 192000 and 4000 at 200000 are both 20 ms. The other lengths are shorter or
    // longer, so a reader that assumes one frame size would lose its place.
    struct rate_case { int family; int fs; std::vector<int> lengths; };
    const rate_case cases[] = {
        {0, 192000, {3840, 1917, 3840, 5120}},
        {2, 200000, {4000, 4000, 2731}},
        {3, 192000, {3840, 777, 3840}},
        {9, 200000, {4000, 6144}},
    };
    for (const rate_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " fs " << c.fs);
        recording_plan plan;
        plan.family = c.family;
        plan.fs = c.fs;
        plan.frame_count = static_cast<int>(c.lengths.size());
        plan.frame_samples = c.lengths;
        // A sine with whole periods per frame looks the same in every frame. Noise depends on the
        // sample number, so reading from the wrong offset shows up as mismatches.
        plan.signal.kind = sample_signal::noise;
        plan.signal.amplitude = 0.037;
        plan.video = false;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        std::vector<data_frame> frames;
        data_info info;
        bool end_of_file = false;
        // More than any case holds, so the reader has to cut it down to the real frame count.
        int count = 100;
        ASSERT_EQ(read_data_frames(f.result.data_file, 0, count, frames, info, end_of_file), 0);
        ASSERT_EQ(count, plan.frame_count);
        EXPECT_EQ(info.fs, c.fs);
        for (int i = 0; i < count; ++i)
            expect_frame(f, frames[static_cast<size_t>(i)], i);
    }
}

TEST(recording_reader, leak_header_members)
{
    recording_plan plan;
    plan.family = 3;
    plan.app_name = "R702";
    plan.leak = true;
    plan.video = false;
    plan.distance = 0.83;
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    data_info info;
    ASSERT_EQ(read_data_config(f.result.data_file, info), 0);
    EXPECT_EQ(info.freq_select, 1);
    EXPECT_EQ(info.distance_text, "1 ");
    // Every leak figure as the sample wrote it in the header.
    const Json::Value header = sample_header_json(resolved_recording_plan(plan));
    // Pairs each header key with the member it should land in, so that one loop can compare them
    // all through a pointer to member.
    const struct {
        const char* key;
        double data_info::*member;
    } figures[] = {{"leak_pressure", &data_info::leak_pressure},
                   {"leak_distance", &data_info::leak_distance},
                   {"leak_temperature", &data_info::leak_temperature},
                   {"leak_coef_spl", &data_info::leak_coef_spl},
                   {"leak_size_scale", &data_info::leak_size_scale},
                   {"leak_coef_hole", &data_info::leak_coef_hole},
                   {"leak_hours", &data_info::leak_hours},
                   {"leak_power_flow_ratio", &data_info::leak_power_flow_ratio},
                   {"leak_cost_electricity", &data_info::leak_cost_electricity},
                   {"leak_gas_density", &data_info::leak_gas_density},
                   {"leak_gas_mw", &data_info::leak_gas_mw},
                   {"leak_gas_k", &data_info::leak_gas_k}};
    // Inside this loop `f` is a row of the table and hides the sample folder of the same name.
    for (const auto& f : figures) {
        // A missing key would read as a null value, so the type is checked before the number is
        // used.
        ASSERT_TRUE(header[f.key].isDouble()) << f.key;
        EXPECT_NE(header[f.key].asDouble(), 0.0) << f.key << ": a zero would not tell read from unread";
        EXPECT_EQ(info.*f.member, header[f.key].asDouble()) << f.key;
    }
    ASSERT_TRUE(header["leak_currency"].isInt());
    EXPECT_NE(header["leak_currency"].asInt(), 0);
    EXPECT_EQ(info.leak_currency, header["leak_currency"].asInt());
}

TEST(recording_reader, open_file_is_used_and_left_at_the_frames)
{
    recording_plan plan;
    plan.family = 1;
    plan.frame_count = 4;
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    // The temporary UTF-8 buffer lives until the end of the full expression, which covers the
    // fopen call.
    FILE* file = std::fopen(QString::fromStdWString(f.result.data_file).toUtf8().constData(), "rb");
    ASSERT_NE(file, nullptr);
    data_info info;
    // The path serves the log lines only.
    EXPECT_EQ(read_data_config(L"/no/such/Data.dat", info, file), 0);
    // The caller keeps ownership of an open file it passes in: the reader stops at the first frame
    // and does not close it, so the fclose below still succeeds.
    EXPECT_EQ(ftello(file), f.result.frame_area_start);
    EXPECT_EQ(info.app_name, "TavroQuorelApp");
    EXPECT_EQ(std::fclose(file), 0);
}

} // namespace
