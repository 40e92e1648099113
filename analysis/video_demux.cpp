/*
 * Decodes a media file through FFmpeg into malloc'd buffers, RGB24 pictures for video and raw
 * sample blocks for sound. Opening picks one stream of each wanted type and sets up its decoder;
 * after that each frame call reads one packet, routes it by stream index to the matching decoder
 * and hands back at most one decoded frame. At the end of the file the same call switches to
 * emptying the video decoder, and a seek undoes that switch. All calls on a handle share its one
 * packet, one frame, converter and last picture time, so they must not overlap.
 */
#include "analysis/video_demux.h"

#include "core/log.h"
#include "core/regular_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Owns every FFmpeg object it points to; made and freed only here.
struct video_demux {
    // Deleting the copy constructor suppresses the implicit default one, so it is asked for here.
    // Copies are barred because two owners would free the same FFmpeg objects twice.
    video_demux() = default;
    ~video_demux();
    video_demux(const video_demux&) = delete;
    video_demux& operator=(const video_demux&) = delete;

    AVFormatContext* format = nullptr;
    AVCodecContext* video_codec = nullptr;
    AVCodecContext* audio_codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* converter = nullptr;
    // Layout of the packed RGB24 output, fixed at open from the stream's size with alignment 1: a
    // 640x360 stream gives a first line size of 1920 bytes and an rgb_size of 691200.
    int rgb_linesizes[4] = {};
    int rgb_size = 0;
    int video_index = -1;
    int audio_index = -1;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    // These count packets given to each decoder, whether or not a frame came out. They serve only
    // the decode error log and a seek does not reset them.
    int video_count = 0;
    int audio_count = 0;
    AVBSFContext* filter = nullptr;
    int width = 0, height = 0;
    // Once the file is read to its end the decoder is flushed, one picture
    // a call, so the last pictures (held back by the decoder) still come.
    bool draining = false;
    // Seconds of the latest video picture. It lives in the handle because pictures drained at the
    // end have no packet to take a time from.
    double picture_time = 0;
};

// Also runs on a half-built handle when opening fails. Each of these FFmpeg calls accepts a member
// that is still null, so no checks are needed.
video_demux::~video_demux()
{
    avcodec_free_context(&video_codec);
    avcodec_free_context(&audio_codec);
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(converter);
    av_bsf_free(&filter);
    avformat_close_input(&format);
}

namespace {

// Finds the best stream of `type` and opens its decoder. Both outputs are written only on success,
// so after a failure the handle's codec pointer stays null and the local context has already been
// freed.
int open_codec_context(video_demux* d, AVMediaType type, int* index, AVCodecContext** context)
{
    const char* name = av_get_media_type_string(type);
    // The two -1 arguments leave the choice to FFmpeg with no preferred or related stream. A
    // non-negative result is the stream index; a file without such a stream gives a negative
    // error.
    int ret = av_find_best_stream(d->format, type, -1, -1, nullptr, 0);
    if (ret < 0)
        return ret;
    const int stream_index = ret;
    AVStream* stream = d->format->streams[stream_index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        std::fprintf(stderr, "Failed to find %s codec\n", name);
        return AVERROR(EINVAL);
    }
    log_printf("decoder:%s %d %d %p", decoder->name, int(decoder->id), int(decoder->type),
               static_cast<const void*>(decoder));
    AVCodecContext* ctx = avcodec_alloc_context3(decoder);
    if (!ctx) {
        std::fprintf(stderr, "Failed to allocate the %s codec context\n", name);
        return AVERROR(ENOMEM);
    }
    // The decoder needs the stream's parameters, such as size and codec extradata, before it is
    // opened.
    ret = avcodec_parameters_to_context(ctx, stream->codecpar);
    if (ret < 0) {
        std::fprintf(stderr, "Failed to copy %s codec parameters to decoder context\n", name);
        avcodec_free_context(&ctx);
        return ret;
    }
    ret = avcodec_open2(ctx, decoder, nullptr);
    if (ret < 0) {
        std::fprintf(stderr, "Failed to open %s codec\n", name);
        avcodec_free_context(&ctx);
        return ret;
    }
    *index = stream_index;
    *context = ctx;
    return 0;
}

// Timestamps count in units of the stream's own time base: with 1/90000, a ts of 180000 is 2.0 s.
// A timestamp must therefore be paired with the stream it came from.
double stream_seconds(const AVStream* stream, std::int64_t ts)
{
    return double(ts) * av_q2d(stream->time_base);
}

// Receives one frame of `codec` into a new buffer. 0 with *data null when
// the decoder has nothing yet (or nothing more: *finished).
int receive_one(AVCodecContext* codec, video_demux* d, std::uint8_t** data, int* length,
                bool* finished)
{
    int ret = avcodec_receive_frame(codec, d->frame);
    // Neither code is a failure: EAGAIN asks for more packets, EOF means a flushed decoder is
    // empty. *data is left as it was, so the caller has to null it beforehand.
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
        if (finished)
            *finished = ret == AVERROR_EOF;
        return 0;
    }
    if (ret < 0) {
        log_printf("decode_packet line:%d errno:%d cnt:%d %d", 487, ret, d->video_count, d->audio_count);
        return ret;
    }
    AVFrame* f = d->frame;
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        // Bytes of one plane. For a planar format such as FLTP that is the first channel: 1024
        // samples of 4 bytes give 4096.
        const int size = av_get_bytes_per_sample(AVSampleFormat(f->format)) * f->nb_samples;
        if (size > 0 && f->data[0]) {
            auto* buffer = static_cast<std::uint8_t*>(std::malloc(std::size_t(size)));
            if (buffer) {
                std::memcpy(buffer, f->data[0], std::size_t(size));
                *data = buffer;
                *length = size;
            }
        }
        av_frame_unref(f);
        return 0;
    }

    // A fresh buffer for each picture, which passes to the caller and is released with free().
    // Until it is stored in *data, every failure path here has to free it.
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(std::size_t(d->rgb_size)));
    if (!buffer) {
        log_printf("malloc %d errno:%d line:%d", d->rgb_size, errno, 512);
        av_frame_unref(f);
        return AVERROR(ENOMEM);
    }
    // Every picture is converted to the stream's size, so the buffer always
    // holds width * height * 3 bytes even if a frame arrives at another size.
    d->converter = sws_getCachedContext(d->converter, f->width, f->height, AVPixelFormat(f->format),
                                        d->width, d->height, AV_PIX_FMT_RGB24, SWS_BICUBLIN,
                                        nullptr, nullptr, nullptr);
    // sws_getCachedContext keeps the old context while sizes and format match and otherwise frees
    // it and builds another. Its result must replace the stored pointer even when null, or the
    // destructor would free a dead context.
    if (!d->converter) {
        log_printf("sws_getContext %dx%d fmt:%d", f->width, f->height, f->format);
        std::free(buffer);
        av_frame_unref(f);
        return AVERROR(EINVAL);
    }
    // RGB24 is packed into a single plane, so only the first pointer is used.
    std::uint8_t* planes[4] = {buffer, nullptr, nullptr, nullptr};
    const int rows = sws_scale(d->converter, f->data, f->linesize, 0, f->height, planes, d->rgb_linesizes);
    if (rows != d->height)
        log_printf("sws_scale %d!=%d", rows, d->height);
    // The decoder may return pictures in another order than their packets, so the frame's own
    // timestamp replaces the packet time set by videoDemuxFrame. Without one, the packet time
    // stands.
    const std::int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    if (ts != AV_NOPTS_VALUE)
        d->picture_time = stream_seconds(d->video_stream, ts);
    av_frame_unref(f);
    *data = buffer;
    *length = d->rgb_size;
    return 0;
}

// Sends one packet to `codec` and takes at most one frame back.
int decode_packet(AVCodecContext* codec, const AVPacket* packet, video_demux* d,
                  std::uint8_t** data, int* length)
{
    int ret = avcodec_send_packet(codec, packet);
    if (ret == AVERROR(EAGAIN)) {
        // The decoder holds a finished frame: take it, then the packet fits.
        ret = receive_one(codec, d, data, length, nullptr);
        if (ret < 0)
            return ret;
        // The frame just taken is this call's result, so none is received after the second send.
        // What this packet yields stays in the decoder for a later call.
        ret = avcodec_send_packet(codec, packet);
        if (ret < 0) {
            log_printf("decode_packet line:%d ret:%d", 479, ret);
            return ret;
        }
        return 0;
    }
    if (ret < 0) {
        log_printf("decode_packet line:%d ret:%d", 479, ret);
        return ret;
    }
    return receive_one(codec, d, data, length, nullptr);
}

} // namespace

// Opens `path` with the streams asked for in `info` and fills in their properties. A wanted stream
// that cannot be opened fails the whole call, and a video failure skips the audio attempt. *handle
// is null unless 0 is returned.
int videoDemuxOpen(video_demux** handle, const char* path, video_stream_info* info)
{
    *handle = nullptr;
    // Freed on every failure below; handed over only when it opened.
    std::unique_ptr<video_demux> owner(new (std::nothrow) video_demux());
    video_demux* d = owner.get();
    if (!d)
        return AVERROR(ENOMEM);
    // This level is global to FFmpeg, so it silences the library for the whole process, not just
    // for this handle.
    av_log_set_level(AV_LOG_QUIET);

    // FFmpeg opens by path and would wait on a FIFO for ever, so the path is
    // checked the way every outside file is opened first; other failures,
    // a missing file among them, are FFmpeg's to report.
    const int checked = check_regular_file(path, "videoDemuxOpen");
    if (checked == EISDIR || checked == EINVAL)
        return AVERROR(checked);
    int ret = avformat_open_input(&d->format, path, nullptr, nullptr);
    if (ret >= 0)
        ret = avformat_find_stream_info(d->format, nullptr);
    if (ret < 0) {
        log_printf("avformat_open_input err:%d", ret);
        return ret;
    }

    if (info->want_video == 1) {
        ret = open_codec_context(d, AVMEDIA_TYPE_VIDEO, &d->video_index, &d->video_codec);
        if (ret >= 0) {
            d->video_stream = d->format->streams[d->video_index];
            d->width = d->video_codec->width;
            d->height = d->video_codec->height;
            int r = av_image_fill_linesizes(d->rgb_linesizes, AV_PIX_FMT_RGB24, d->width);
            if (r < 0) {
                log_printf("av_image_fill_linesizes err:%d", r);
                ret = r;
            }
            // Alignment 1 means no padding between rows, matching the line sizes above. A size of
            // zero is refused as well, since receive_one allocates this many bytes for every
            // picture.
            r = av_image_get_buffer_size(AV_PIX_FMT_RGB24, d->width, d->height, 1);
            if (r <= 0) {
                log_printf("av_image_get_buffer_size err:%d", r);
                ret = r < 0 ? r : AVERROR(EINVAL);
            }
            d->rgb_size = r;
        }
    }
    if (ret >= 0 && info->want_audio == 1) {
        ret = open_codec_context(d, AVMEDIA_TYPE_AUDIO, &d->audio_index, &d->audio_codec);
        if (ret >= 0)
            d->audio_stream = d->format->streams[d->audio_index];
    }

    if (ret >= 0) {
        // With neither stream the call still returns 0 and hands over a handle, but it has no
        // packet or frame, so videoDemuxFrame answers EINVAL and `info` is not filled in.
        if (!d->video_stream && !d->audio_stream) {
            log_printf("audio_stream video_stream err");
        } else {
            d->frame = av_frame_alloc();
            if (!d->frame) {
                log_printf("av_frame_alloc err");
                ret = AVERROR(ENOMEM);
            }
            d->packet = av_packet_alloc();
            if (ret >= 0 && !d->packet) {
                log_printf("av_packet_alloc err");
                ret = AVERROR(ENOMEM);
            }
            if (d->video_stream) {
                info->width = d->width;
                info->height = d->height;
                info->frame_rate = av_q2d(d->video_stream->avg_frame_rate);
            }
            if (d->audio_codec) {
                info->audio_sample_rate = d->audio_codec->sample_rate;
                info->audio_channels = d->audio_codec->ch_layout.nb_channels;
                info->audio_sample_format = int(d->audio_codec->sample_fmt);
            }
            info->video_stream_index = d->video_index;
            info->audio_stream_index = d->audio_index;
        }
    }
    if (ret < 0)
        return ret;
    *handle = owner.release();
    return 0;
}

// Moves reading to about `t` seconds. A seek error is only logged, and the return value is 0 in
// every case.
int videoDemuxSeek(video_demux* d, double t)
{
    if (!d)
        return 0;
    // FFmpeg gives the duration in microseconds. An unknown one is not positive and becomes 0,
    // which turns off the clamp to the end below.
    const double total = d->format->duration > 0 ? double(d->format->duration) / 1000000.0 : 0.0;
    double target = 0.0;
    double rate = 0.0;
    if (d->video_stream) {
        rate = av_q2d(d->video_stream->avg_frame_rate);
        // With video the target drops to a multiple of two seconds: 7.3 becomes 6.0. Sound alone
        // is sought at exactly `t`.
        target = std::floor(t / 2.0) * 2.0;
    } else if (d->audio_stream) {
        target = t;
    }
    log_printf("videoDemuxSeek %.3f -> %.3f framerate:%.2f total:%.3f", t, target, rate, total);
    if (total > 0.0 && target > total)
        target = total;
    // A negative target leaves the position and the decoders untouched; with video, -0.5 has
    // already been rounded to -2.0.
    if (target < 0.0)
        return 0;
    struct {
        AVStream* stream;
        int line;
    } const streams[] = {{d->video_stream, 619}, {d->audio_stream, 626}};
    for (const auto& s : streams) {
        if (!s.stream)
            continue;
        // Seconds back to the stream's own units: 6.0 s at a time base of 1/90000 is 540000. The
        // backward flag then picks a seek point at or before it, so decoding can resume there.
        const auto ts = std::int64_t(std::llround(target / av_q2d(s.stream->time_base)));
        const int ret = av_seek_frame(d->format, s.stream->index, ts, AVSEEK_FLAG_BACKWARD);
        if (ret < 0)
            log_printf("%s:%d err:%d %lld", "videoDemuxSeek", s.line, ret, (long long)ts);
    }
    // Pictures still inside the decoder belong to the old position.
    if (d->video_codec)
        avcodec_flush_buffers(d->video_codec);
    if (d->audio_codec)
        avcodec_flush_buffers(d->audio_codec);
    // Goes together with the flush above: a decoder that was sent the end-of-stream packet accepts
    // new ones only after a flush, and this flag makes videoDemuxFrame read the file again.
    d->draining = false;
    return 0;
}

// Advances by one packet, or by one held-back picture while draining. A return of 0 with *data
// null is not the end: the decoder may need more input or the packet belongs to another stream, so
// the caller calls again until AVERROR_EOF.
int videoDemuxFrame(video_demux* d, int* stream_index, std::uint8_t** data, int* length, double* time)
{
    *data = nullptr;
    *length = 0;
    if (!d || !d->packet || !d->frame)
        return AVERROR(EINVAL);

    if (d->draining) {
        bool finished = false;
        int ret = receive_one(d->video_codec, d, data, length, &finished);
        if (ret < 0)
            return ret;
        // An empty, flushed decoder has no more to give. `draining` stays set, so further calls
        // report the end again until a seek.
        if (!*data)
            return AVERROR_EOF;
        *stream_index = d->video_index;
        *time = d->picture_time;
        return 0;
    }

    int ret = av_read_frame(d->format, d->packet);
    if (ret < 0) {
        av_packet_unref(d->packet);
        if (ret != AVERROR_EOF) {
            log_printf("videoDemuxFrame line:%d err:%d", 557, ret);
            return ret;
        }
        if (!d->video_codec)
            return ret;
        d->draining = true;
        // A null packet starts the flush, after which the decoder releases its delayed pictures.
        // The call below goes one level deep at most, because `draining` is now set and it returns
        // from the branch above.
        avcodec_send_packet(d->video_codec, nullptr);
        return videoDemuxFrame(d, stream_index, data, length, time);
    }

    *stream_index = d->packet->stream_index;
    if (d->packet->stream_index == d->video_index && d->video_codec) {
        if (d->packet->pts != AV_NOPTS_VALUE)
            d->picture_time = stream_seconds(d->video_stream, d->packet->pts);
        ret = decode_packet(d->video_codec, d->packet, d, data, length);
        *time = d->picture_time;
        ++d->video_count;
    } else if (d->packet->stream_index == d->audio_index && d->audio_codec) {
        // Sound takes its time from the packet, not from the decoded frame. Without a timestamp,
        // *time keeps the value the caller passed in.
        if (d->packet->pts != AV_NOPTS_VALUE)
            *time = stream_seconds(d->audio_stream, d->packet->pts);
        ret = decode_packet(d->audio_codec, d->packet, d, data, length);
        ++d->audio_count;
    } else {
        ret = 0;
    }
    // Releases the packet's data on success and on error alike, so the next read can reuse the
    // packet. The decoder holds its own reference to what it still needs.
    av_packet_unref(d->packet);
    return ret;
}

// Frees the handle with everything it owns; null is accepted. Pictures already handed out are
// separate allocations and stay valid.
void videoDemuxClose(video_demux* d)
{
    delete d;
}

// The struct is defined in this file, so the delete has to run here, where its destructor is
// known.
void video_demux_closer::operator()(video_demux* handle) const
{
    videoDemuxClose(handle);
}

// Has to be free(), since receive_one gets its buffers from malloc.
void video_picture_free::operator()(std::uint8_t* data) const
{
    std::free(data);
}
