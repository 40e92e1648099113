// The sample writer's own promises: the video's timing and key frames, the
// picture codes, the signals' levels and phases, and the data set names.
#include "core/file_ops.h"
#include "tests/recording/sample_folder.h"

#include <QDateTime>
#include <QImage>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

// `key_times` come from the packets, in seconds, and `markers` from the decoded pictures, so the
// two check the container and the picture content separately.
struct decoded_video {
    double duration = 0;
    double fps = 0;
    int width = 0, height = 0;
    std::vector<double> key_times;
    std::vector<int> markers;  // picture code of every decoded frame, in order
};

// Decodes the whole file with libavcodec and reads each picture's code.
bool decode_video(const std::wstring& path, decoded_video& out)
{
    AVFormatContext* format = nullptr;
    const std::string file = QString::fromStdWString(path).toStdString();
    // A failed open frees the context itself, so nothing is left to release on this early return.
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return false;
    // From here there is a single way out. Failures are carried in `ok` and `index` so that the
    // release calls at the end always run; each of them accepts a pointer that is still null.
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    const int index = ok ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    if (index >= 0) {
        AVStream* stream = format->streams[index];
        // The container's duration counts in units of AV_TIME_BASE, a millionth of a second:
        // 5120000 becomes 5.12.
        out.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        out.fps = av_q2d(stream->avg_frame_rate);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = avcodec_alloc_context3(decoder);
        ok = codec && avcodec_parameters_to_context(codec, stream->codecpar) >= 0 &&
             avcodec_open2(codec, decoder, nullptr) >= 0;
        out.width = codec ? codec->width : 0;
        out.height = codec ? codec->height : 0;
        // Packed rows without padding, which is why the stride is width times 3 both for the
        // scaler and for the marker reader.
        std::vector<unsigned char> rgb(static_cast<size_t>(out.width) * out.height * 3);
        // One packet may yield no picture or several, so this takes pictures until the decoder has
        // none ready. It must only run with an open decoder, which `ok` ensures at both calls.
        auto receive = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) {
                // The scaler is reused as long as size and format stay the same, and replaced when
                // they change.
                sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
                uint8_t* planes[1] = {rgb.data()};
                int strides[1] = {out.width * 3};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
                out.markers.push_back(sample_picture_marker(rgb.data(), out.width, out.height, out.width * 3));
            }
        };
        while (ok && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                // The pts counts in the stream's own time base, so it is multiplied by that to get
                // seconds.
                if (packet->flags & AV_PKT_FLAG_KEY)
                    out.key_times.push_back(static_cast<double>(packet->pts) * av_q2d(stream->time_base));
                ok = avcodec_send_packet(codec, packet) >= 0;
                receive();
            }
            // Runs for packets of other streams as well, since the same packet object is filled
            // again on the next read.
            av_packet_unref(packet);
        }
        if (ok) {
            // An empty packet tells the decoder that the input has ended. Without it, pictures
            // held back for reordering would be missing from `markers`.
            avcodec_send_packet(codec, nullptr);
            receive();
        }
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok && index >= 0;
}

TEST(sample_writer, video_matches_the_recording)
{
    recording_plan plan;
    plan.family = 9;
    plan.frame_count = 255;  // 5.1 s
    plan.pictures = false;
    // Neither side is a multiple of 16, so a codec that pads to whole blocks must still report the
    // cropped size.
    plan.video_width = 244;
    plan.video_height = 180;
    const sample_folder f(plan);
    ASSERT_EQ(f.written, 0);
    EXPECT_EQ(f.result.video_file, f.folder + L"/Data.mp4");
    EXPECT_EQ(f.result.video_frames, 128);  // ceil(5.1 s × 25)
    decoded_video v;
    ASSERT_TRUE(decode_video(f.result.video_file, v));
    // 128 pictures at 25 per second last 5.12 s, slightly longer than the 5.1 s of sound.
    EXPECT_NEAR(v.duration, 5.12, 0.05);
    EXPECT_DOUBLE_EQ(v.fps, 25.0);
    EXPECT_EQ(v.width, 244);
    EXPECT_EQ(v.height, 180);
    // One key frame every 50 pictures, which is 2 s at 25 per second.
    EXPECT_EQ(v.key_times, (std::vector<double>{0.0, 2.0, 4.0}));
    ASSERT_EQ(v.markers.size(), 128u);
    // Each picture carries its own number, so a dropped, doubled or reordered picture breaks the
    // match.
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(v.markers[static_cast<size_t>(k)], k);
}

// Gives -2 for a file that is missing or does not decode, which no picture number equals.
int jpeg_marker(const std::wstring& path)
{
    QImage image(QString::fromStdWString(path));
    if (image.isNull())
        return -2;
    image = image.convertToFormat(QImage::Format_RGB888);
    return sample_picture_marker(image.constBits(), image.width(), image.height(), image.bytesPerLine());
}

TEST(sample_writer, grab_pictures_and_names)
{
    // Unused slots of both arrays are null, and the loops below skip them. A row may also fill all
    // four `present` slots, so null is not a terminator to rely on.
    struct grab_case { int family; sample_grab grab; bool prefixed; const wchar_t* present[4]; const wchar_t* absent[3]; };
    const grab_case cases[] = {
        {0, sample_grab::automatic, false, {L"Data.dat", L"grab.jpg", nullptr}, {L"rec_0917_grab.jpg", L"Data.mp4", nullptr}},
        {3, sample_grab::automatic, false, {L"grab.jpg", L"rec_0917_grab.jpg", L"rec_0917_grab_cam.jpg", L"Data.mp4"}, {nullptr}},
        {3, sample_grab::prefixed, true, {L"rec_0917_Data.dat", L"rec_0917_Data.mp4", L"rec_0917_grab.jpg", nullptr}, {L"grab.jpg", L"Data.dat", nullptr}},
        {1, sample_grab::none, true, {L"rec_0917_Data.dat", L"note.json", nullptr}, {L"grab.jpg", L"Data.dat", nullptr}},
    };
    for (const grab_case& c : cases) {
        SCOPED_TRACE(c.family);
        recording_plan plan;
        plan.family = c.family;
        plan.grab = c.grab;
        plan.prefixed = c.prefixed;
        plan.frame_count = 3;
        plan.pictures = false;
        const sample_folder f(plan);
        ASSERT_EQ(f.written, 0);
        for (const wchar_t* name : c.present) {
            if (!name)
                continue;
            EXPECT_TRUE(path_exists(f.folder + L"/" + name)) << QString::fromWCharArray(name).toStdString();
        }
        for (const wchar_t* name : c.absent) {
            if (!name)
                continue;
            EXPECT_FALSE(path_exists(f.folder + L"/" + name)) << QString::fromWCharArray(name).toStdString();
        }
    }
    recording_plan plan;
    plan.grab_cam = true;
    const sample_folder f(plan);
    // Both stills must show the picture of frame 0.
    EXPECT_EQ(jpeg_marker(f.folder + L"/grab.jpg"), 0);
    EXPECT_EQ(jpeg_marker(f.folder + L"/grab_cam.jpg"), 0);
}

// Works on the generated pressure, before it is scaled for storage. `count` must be above zero, or
// the mean becomes 0/0.
double rms(const recording_plan& plan, std::int64_t from, std::int64_t count)
{
    double sum = 0;
    for (std::int64_t n = from; n < from + count; ++n)
        sum += sample_signal_pa(plan, n) * sample_signal_pa(plan, n);
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(sample_writer, signal_levels)
{
    recording_plan sine;
    sine.signal.amplitude = 1.7;
    // A period is 48 samples, so 3840 samples hold exactly 80 of them. That is what allows a
    // tolerance as tight as 1e-9.
    sine.signal.frequency = 4000;  // a whole number of periods in 20 ms
    EXPECT_NEAR(rms(sine, 0, 3840), 1.7 / std::sqrt(2.0), 1e-9);

    recording_plan noise;
    noise.signal.kind = sample_signal::noise;
    // For noise the amplitude is the RMS value, while for the sine it is the peak. The tolerance
    // is 1 % because a random signal only approaches its RMS.
    noise.signal.amplitude = 0.3;
    EXPECT_NEAR(rms(noise, 0, 192000), 0.3, 0.003);
    // The same sample number and seed must always give the same value; the reader tests rely on
    // this when they work out the expected samples again.
    EXPECT_EQ(sample_signal_pa(noise, 12345), sample_signal_pa(noise, 12345));
    recording_plan other = noise;
    other.signal.seed = 8;
    EXPECT_NE(sample_signal_pa(noise, 12345), sample_signal_pa(other, 12345));

    recording_plan silence;
    silence.signal.kind = sample_signal::silence;
    EXPECT_EQ(rms(silence, 0, 3840), 0.0);

    // Scales: what is stored times the unit is the pressure, within one
    // quantisation step; family 0 saturates at 16 bits.
    for (int family : {0, 1, 3}) {
        SCOPED_TRACE(family);
        recording_plan s = sine;
        s.family = family;
        const double unit = sample_pa_per_unit(s);
        // The tolerance is one storage unit, so it adapts to the scale of each family.
        for (std::int64_t n : {7, 100, 1001})
            EXPECT_NEAR(sample_stored_value(s, n) * unit, sample_signal_pa(s, n), unit);
    }
    recording_plan loud = sine;
    // One unit is about 0.0018 Pa, so 16 bits reach about 59 Pa and 400 Pa is far beyond that.
    // Samples 12 and 36 are the crest and the trough of the 48-sample period.
    loud.signal.amplitude = 400;
    EXPECT_EQ(sample_stored_value(loud, 12), 32767.0f);   // sin = 1 at sample 12
    EXPECT_EQ(sample_stored_value(loud, 36), -32768.0f);
    EXPECT_DOUBLE_EQ(sample_pa_per_unit(sine), (1000.0 / 47.31) * 1.407374883553 / 16384);
}

TEST(sample_writer, discharge_bursts_sit_at_their_phase)
{
    // The phase is in degrees of a 20 ms cycle and the width in seconds.
    struct burst_case { sample_signal kind; int bursts; double phase; double width; };
    const burst_case cases[] = {
        {sample_signal::discharge_narrow, 2, 45.0, 0.0008},
        {sample_signal::discharge_wide, 1, 200.0, 0.005},
    };
    for (const burst_case& c : cases) {
        SCOPED_TRACE(c.phase);
        recording_plan plan;
        plan.signal.kind = c.kind;
        plan.signal.bursts_per_cycle = c.bursts;
        plan.signal.phase = c.phase;
        plan.signal.frequency = 38000;
        plan.signal.amplitude = 0.2;
        // Energy per 0.5 ms bin over one cycle: the bursts' bins carry it all.
        const int bin = 96;
        // 40 bins of 96 samples make 3840, one full cycle. The measurement starts after seven
        // whole cycles, so bin 0 lies at phase 0.
        std::vector<double> energy(40);
        for (int b = 0; b < 40; ++b)
            energy[static_cast<size_t>(b)] = rms(plan, 3840 * 7 + b * bin, bin);
        for (int k = 0; k < c.bursts; ++k) {
            // Bursts are spread evenly over the cycle and wrap at 360 degrees. For two bursts at
            // 45 degrees they start at 2.5 ms and 12.5 ms.
            const double start = std::fmod(c.phase + 360.0 * k / c.bursts, 360.0) / 360.0 * 0.02;
            // Looks at the middle of the burst, where energy is certain. For the first narrow
            // burst that is (2.5 + 0.15 + 0.4) / 0.5 = 6.1, so bin 6; the modulo keeps a burst
            // near the end of the cycle inside the array.
            const int middle = static_cast<int>((start + 0.00015 + c.width / 2) / 0.0005) % 40;
            EXPECT_GT(energy[static_cast<size_t>(middle)], 0.05) << middle;
        }
        int quiet = 0;
        for (double e : energy)
            quiet += e < 1e-12;
        // An upper bound on the bins a burst can touch, with two more per burst for partly covered
        // edges. The narrow case gives 4.4 + 4 = 8.4, rounded up to 9, so at least 31 of the 40
        // bins must be silent.
        const double busy = c.bursts * (c.width + 0.0003) / 0.0005 + 2 * c.bursts;
        EXPECT_GE(quiet, 40 - static_cast<int>(std::ceil(busy)));
    }
}

TEST(sample_writer, data_set_names)
{
    test_home home;
    std::vector<recording_plan> plans(3);
    plans[0].datetime = "2024-03-18 09:41:27.614";
    // The same time twice on purpose: the folder name is built from the time, so the second one
    // must get the suffix _1 and not overwrite the first. A `dir_name` of its own takes the place
    // of the time.
    plans[1].datetime = "2024-03-18 09:41:27.614";
    plans[2].datetime = "2023-11-07 14:32:05";
    plans[2].dir_name = "older";
    for (recording_plan& s : plans) {
        s.frame_count = 2;
        s.pictures = false;
    }
    std::vector<sample_result> results;
    ASSERT_EQ(write_sample_data_set(home.wpath() + L"/set", plans, &results), 0);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].folder, home.wpath() + L"/set/20240318_094127_614");
    EXPECT_EQ(results[1].folder, home.wpath() + L"/set/20240318_094127_614_1");
    EXPECT_EQ(results[2].folder, home.wpath() + L"/set/older");
    for (const sample_result& r : results)
        EXPECT_TRUE(path_exists(r.data_file));
}

TEST(sample_writer, data_set_plan_at_any_count)
{
    const recording_plan base;
    // Index 20000 is 13 days, 21 hours and 20 minutes after the start, which takes the times past
    // midnight and past the end of March.
    const std::vector<recording_plan> plans = sample_data_set_plans(base, 20001);
    ASSERT_EQ(plans.size(), 20001u);

    // The first recordings as they have always been; then every roll-over.
    const struct { int index; const char* datetime; } times[] = {
        {0, "2024-03-18 09:41:27.614"},   {11, "2024-03-18 09:52:27.121"}, {18, "2024-03-18 09:59:27.080"},
        {19, "2024-03-18 10:00:27.217"},  {858, "2024-03-18 23:59:27.160"}, {859, "2024-03-19 00:00:27.297"},
        {999, "2024-03-19 02:20:27.477"}, {20000, "2024-04-01 07:01:27.614"},
    };
    for (const auto& t : times)
        EXPECT_EQ(plans[t.index].datetime, t.datetime) << t.index;
    // The first twelve climb in even steps. Index 11 reaches 35.981 dB above the base and 2.903
    // times its frequency, just inside the limits of 36.0 and 2.91 checked below.
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(plans[i].spl, base.spl + 3.271 * i, 1e-9) << i;
        EXPECT_NEAR(plans[i].signal.frequency, base.signal.frequency * (1 + 0.173 * i), 1e-9) << i;
    }

    // A minute apart throughout, each a real time; levels and tones within
    // the first recordings' range, spread over it, never the same twice in a row.
    QDateTime previous;
    double low = 1e9, high = -1e9;
    for (size_t i = 0; i < plans.size(); ++i) {
        // Only the date and the whole seconds are parsed. The milliseconds differ between
        // recordings and would spoil the exact 60 s step. UTC has no daylight saving change, so no
        // minute in the range is skipped or repeated.
        const QString text = QString::fromStdString(plans[i].datetime);
        const QDateTime when(QDate::fromString(text.left(10), "yyyy-MM-dd"),
                             QTime::fromString(text.mid(11, 8), "HH:mm:ss"), Qt::UTC);
        // These are ASSERTs so that one broken time ends the test and does not repeat for
        // thousands of entries.
        ASSERT_EQ(text.size(), 23) << plans[i].datetime;
        ASSERT_TRUE(when.isValid()) << plans[i].datetime;
        if (i > 0) {
            ASSERT_EQ(previous.secsTo(when), 60) << plans[i].datetime;
            EXPECT_GT(std::fabs(plans[i].spl - plans[i - 1].spl), 0.5) << i;
        }
        previous = when;
        ASSERT_GE(plans[i].spl, base.spl) << i;
        ASSERT_LE(plans[i].spl, base.spl + 36.0) << i;
        ASSERT_GE(plans[i].signal.frequency, base.signal.frequency) << i;
        ASSERT_LE(plans[i].signal.frequency, base.signal.frequency * 2.91) << i;
        // The first twelve alone already span almost the full range, so they are left out; the
        // spread has to come from the later ones.
        if (i >= 12) {
            low = std::min(low, plans[i].spl);
            high = std::max(high, plans[i].spl);
        }
    }
    EXPECT_LT(low, base.spl + 1.0);
    EXPECT_GT(high, base.spl + 35.0);

    // A time given to the tool stands for every recording.
    recording_plan fixed;
    // With a time set in the base plan there is no counting up, and all three plans carry it
    // unchanged.
    fixed.datetime = "2023-11-07 14:32:05";
    for (const recording_plan& s : sample_data_set_plans(fixed, 3))
        EXPECT_EQ(s.datetime, fixed.datetime);
}

} // namespace
