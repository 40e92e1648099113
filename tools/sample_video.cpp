// Data.mp4 of the sample writer: H.264 in MP4 through libavcodec/libavformat
// (FFmpeg 5.1), 25 frames per second, a key frame every 2 s and predicted
// frames between, so that a reader's seek lands on a key frame and has to
// decode forward.
#include "tools/sample_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>

namespace {

// write_sample_recording() multiplies the duration by a literal 25.0, so a change here has to be
// made there as well.
constexpr int k_fps = 25;
// 50 frames at 25 per second are the 2 s between key frames. The libx264 options below repeat the
// 50 as text and must change with it.
constexpr int k_gop = 50;

// Returns null when the library has no H.264 encoder at all; the caller turns that into an error
// code.
const AVCodec* find_h264_encoder()
{
    // libx264 first (Debian's libavcodec59 has it); any other H.264 encoder
    // the build offers is the fall-back.
    for (const char* name : {"libx264", "libopenh264", "h264_vaapi"}) {
        if (const AVCodec* c = avcodec_find_encoder_by_name(name))
            return c;
    }
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

// BT.601 limited-range conversion, with 2×2 chroma averaging.
void fill_yuv420(AVFrame* frame, const sample_picture& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            // `linesize` can exceed the width because libavutil pads rows, so it must be the row
            // step. Black becomes 16 and white 235.
            frame->data[0][y * frame->linesize[0] + x] =
                static_cast<uint8_t>(16 + (66 * px[0] + 129 * px[1] + 25 * px[2] + 128) / 256);
        }
    for (int y = 0; y < p.height / 2; ++y)
        for (int x = 0; x < p.width / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const unsigned char* px = &p.rgb[(static_cast<size_t>(2 * y + dy) * p.width + 2 * x + dx) * 3];
                    r += px[0];
                    g += px[1];
                    b += px[2];
                }
            r /= 4;
            g /= 4;
            b /= 4;
            // The weights of each chroma formula sum to zero, so any grey gives exactly 128. The
            // black and white code strip thus carries no colour.
            frame->data[1][y * frame->linesize[1] + x] =
                static_cast<uint8_t>(128 + (-38 * r - 74 * g + 112 * b + 128) / 256);
            frame->data[2][y * frame->linesize[2] + x] =
                static_cast<uint8_t>(128 + (112 * r - 94 * g - 18 * b + 128) / 256);
        }
}

// Owns the FFmpeg objects of one file, so each early return in write_sample_video() releases
// whatever exists by then. The pointers start as null, which the free functions accept. `stream`
// belongs to `format` and is not freed separately.
struct video_writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~video_writer()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // The file is closed first because its handle lives in the context that is freed next.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Moves all packets that are ready from the encoder to the file. Returns 0 once the encoder
    // wants more input or, when flushing, has reached its end.
    int drain(bool flushing)
    {
        for (;;) {
            int ret = avcodec_receive_packet(codec, packet);
            if (ret == AVERROR(EAGAIN) || (flushing && ret == AVERROR_EOF))
                return 0;
            if (ret < 0)
                return ret;
            // Packets carry times in 1/25 s, but writing the header may have changed the stream's
            // time base. With 1/12800, for example, frame 3 moves from 3 to 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ret = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (ret < 0)
                return ret;
        }
    }
};

} // namespace

int write_sample_video(const std::string& path_utf8, int width, int height, int frames)
{
    av_log_set_level(AV_LOG_ERROR);
    // 4:2:0 needs even sides: 321 becomes 320. The minimum of 16 matches make_sample_picture(), so
    // picture and frame sizes agree.
    width = std::max(16, width) & ~1;
    height = std::max(16, height) & ~1;
    video_writer w;
    int ret = avformat_alloc_output_context2(&w.format, nullptr, "mp4", path_utf8.c_str());
    if (ret < 0 || !w.format)
        return ret < 0 ? ret : AVERROR(ENOMEM);
    const AVCodec* encoder = find_h264_encoder();
    if (!encoder) {
        std::fprintf(stderr, "sample video: no H.264 encoder in this FFmpeg\n");
        return AVERROR_ENCODER_NOT_FOUND;
    }
    w.stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.stream || !w.codec || !w.frame || !w.packet)
        return AVERROR(ENOMEM);

    w.codec->width = width;
    w.codec->height = height;
    w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w.codec->time_base = AVRational{1, k_fps};
    w.codec->framerate = AVRational{k_fps, 1};
    w.codec->gop_size = k_gop;
    w.codec->keyint_min = k_gop;
    // Without B-frames, packets leave the encoder in display order.
    w.codec->max_b_frames = 0;
    // MP4 keeps the codec headers in the container, not in the packets. The flag must be set
    // before the encoder is opened, which is when those headers are made.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(encoder->name) == "libx264") {
        av_opt_set(w.codec->priv_data, "preset", "veryfast", 0);
        // Scene cuts would add key frames of their own; the test pattern of
        // two seconds per key frame must hold exactly.
        av_opt_set(w.codec->priv_data, "x264-params", "scenecut=0:keyint=50:min-keyint=50", 0);
    }
    ret = avcodec_open2(w.codec, encoder, nullptr);
    if (ret < 0)
        return ret;
    // Has to follow the opening of the encoder, so that the finished codec headers are copied
    // along.
    ret = avcodec_parameters_from_context(w.stream->codecpar, w.codec);
    if (ret < 0)
        return ret;
    w.stream->time_base = w.codec->time_base;
    w.stream->avg_frame_rate = AVRational{k_fps, 1};

    ret = avio_open(&w.format->pb, path_utf8.c_str(), AVIO_FLAG_WRITE);
    if (ret < 0)
        return ret;
    ret = avformat_write_header(w.format, nullptr);
    if (ret < 0)
        return ret;

    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = width;
    w.frame->height = height;
    ret = av_frame_get_buffer(w.frame, 0);
    if (ret < 0)
        return ret;
    for (int k = 0; k < frames; ++k) {
        // The encoder may still refer to the buffer of the previous frame; in that case this gives
        // the frame a fresh one instead of painting over it.
        ret = av_frame_make_writable(w.frame);
        if (ret < 0)
            return ret;
        fill_yuv420(w.frame, make_sample_picture(width, height, k, 0));
        // Counted in 1/25 s, so frame 50 is shown at 2 s. The same k is painted into the picture
        // as its code.
        w.frame->pts = k;
        ret = avcodec_send_frame(w.codec, w.frame);
        if (ret < 0)
            return ret;
        ret = w.drain(false);
        if (ret < 0)
            return ret;
    }
    // A null frame tells the encoder that no more input comes; the drain after it collects the
    // packets it still held back.
    ret = avcodec_send_frame(w.codec, nullptr);
    if (ret < 0)
        return ret;
    ret = w.drain(true);
    if (ret < 0)
        return ret;
    // Writes the index that players need to open an MP4, so it must come after the last packet.
    return av_write_trailer(w.format);
}
