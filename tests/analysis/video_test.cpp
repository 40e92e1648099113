// The video frame source on the sample writer's Data.mp4 (H.264, 25
// pictures a second, a key frame every 2 s; each picture shows its number).
#include "analysis/video_demux.h"
#include "core/text_convert.h"
#include "tests/analysis/analysis_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

struct picture {
    int number = -1;  // the marker, -1 unreadable
    double time = -1;
    int length = 0;
};

// The next decoded picture of the video stream; false at the end.
bool next(video_demux* v, const video_stream_info& info, picture& out, int* result = nullptr)
{
    for (;;) {
        int stream = -1, length = 0;
        std::uint8_t* data = nullptr;
        double time = 0;
        const int ret = videoDemuxFrame(v, &stream, &data, &length, &time);
        if (result)
            *result = ret;
        if (ret < 0)
            return false;
        if (!data)
            continue;
        if (stream == info.video_stream_index) {
            out.number = sample_picture_marker(data, info.width, info.height, 3 * info.width);
            out.time = time;
            out.length = length;
            std::free(data);
            return true;
        }
        std::free(data);
    }
}

recording_plan camera_recording(int frames, int width)
{
    recording_plan plan;
    plan.family = 3;
    plan.frame_count = frames;
    plan.samples_per_frame = 7680;  // 40 ms, one picture per frame
    plan.video_width = width;
    return plan;
}

} // namespace

TEST(video, opens_decodes_every_picture_with_packed_rows_and_seeks_to_even_seconds)
{
    analysis_home home;
    sample_result written;
    // 322 pixels: rows of 966 bytes, not a multiple of 4.
    home.recording("cam", camera_recording(150, 322), &written);
    ASSERT_EQ(written.video_frames, 150);

    video_stream_info info;
    info.want_video = 1;
    video_demux* v = nullptr;
    ASSERT_EQ(videoDemuxOpen(&v, local_from_utf8(utf8_from_wide(written.video_file)).c_str(), &info), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(info.width, 322);
    EXPECT_EQ(info.height, 240);
    EXPECT_DOUBLE_EQ(info.frame_rate, 25.0);
    EXPECT_GE(info.video_stream_index, 0);
    EXPECT_NE(home.log().find("decoder:h264"), std::string::npos);

    // Every picture, the last ones held back by the decoder included, with
    // its number readable from rows of exactly 3 * width bytes.
    picture p;
    int count = 0, result = 0;
    while (next(v, info, p, &result)) {
        ASSERT_EQ(p.number, count);
        ASSERT_NEAR(p.time, count * 0.04, 1e-6);
        ASSERT_EQ(p.length, 322 * 240 * 3);
        ++count;
    }
    EXPECT_EQ(count, 150);
    EXPECT_EQ(result, AVERROR_EOF);

    struct seek_case {
        double t;
        int first;  // number of the first picture after the seek
        const char* line;
    };
    const seek_case cases[] = {
        {3.7, 50, "videoDemuxSeek 3.700 -> 2.000 framerate:25.00 total:6.000"},
        {4.0, 100, "videoDemuxSeek 4.000 -> 4.000"},
        {1.99, 0, "videoDemuxSeek 1.990 -> 0.000"},
        {0.0, 0, "videoDemuxSeek 0.000 -> 0.000"},
    };
    for (const seek_case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(videoDemuxSeek(v, c.t), 0);
        ASSERT_TRUE(next(v, info, p));
        EXPECT_EQ(p.number, c.first);
        EXPECT_NEAR(p.time, c.first * 0.04, 1e-6);
        EXPECT_NE(home.log().find(c.line), std::string::npos);
    }
    // From 2 s the pictures run forward through 3.64 s to the ones after.
    videoDemuxSeek(v, 3.7);
    int last = -1;
    while (next(v, info, p) && p.time < 3.66)
        last = p.number;
    EXPECT_EQ(last, 91);
    EXPECT_EQ(p.number, 92);

    // Past the end: the seek lands at the last key frame; reading then runs
    // out, and keeps answering end of file.
    EXPECT_EQ(videoDemuxSeek(v, 100.0), 0);
    EXPECT_NE(home.log().find("videoDemuxSeek 100.000 -> 100.000 framerate:25.00 total:6.000"), std::string::npos);
    count = 0;
    while (next(v, info, p, &result))
        ASSERT_LT(++count, 60);
    EXPECT_EQ(result, AVERROR_EOF);
    EXPECT_FALSE(next(v, info, p, &result));
    EXPECT_EQ(result, AVERROR_EOF);
    videoDemuxClose(v);
    videoDemuxClose(nullptr);
}

TEST(video, open_failures_give_no_handle_and_a_log_line)
{
    analysis_home home;
    const QString not_video = home.path() + "/not_video.mp4";
    ASSERT_TRUE(write_test_file(not_video, QByteArray("this is no container", 20)));
    // A folder or a FIFO in the place of Data.mp4 is refused before FFmpeg
    // opens it: the FIFO, which has no writer, would hold the open for ever.
    const QString folder = home.path() + "/folder.mp4";
    const QString fifo = home.path() + "/fifo.mp4";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct open_case { QString path; int ret; };
    const open_case cases[] = {{home.path() + "/missing.mp4", AVERROR(ENOENT)},
                               {not_video, AVERROR_INVALIDDATA},
                               {folder, AVERROR(EISDIR)},
                               {fifo, AVERROR(EINVAL)}};
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        video_stream_info info;
        info.want_video = 1;
        video_demux* v = reinterpret_cast<video_demux*>(1);
        EXPECT_EQ(videoDemuxOpen(&v, c.path.toLocal8Bit().constData(), &info), c.ret);
        EXPECT_EQ(v, nullptr);
    }
    EXPECT_EQ(home.log_count("avformat_open_input err:"), 2);
    EXPECT_EQ(home.log_count("videoDemuxOpen not a regular file (folder) " + folder.toStdString()), 1);
    EXPECT_EQ(home.log_count("videoDemuxOpen not a regular file (FIFO) " + fifo.toStdString()), 1);
}
