// The video frame source of camera-model recordings (Data.mp4): opens the
// file with FFmpeg, seeks near a time and delivers decoded pictures as packed
// RGB24 buffers (rows of exactly 3 * width bytes). One handle per open file,
// used by one thread at a time; the handle owns every FFmpeg object. Every
// failure is logged and returned as a negative FFmpeg error code.
#pragma once

#include <cstdint>
#include <memory>

struct video_demux;  // the demuxer state behind a handle

struct video_stream_info {
    int width = 0;               // out: video width in pixels
    int height = 0;              // out: video height in pixels
    int audio_sample_rate = 0;   // out
    int audio_channels = 0;      // out
    int audio_sample_format = 0; // out (an AVSampleFormat)
    int video_stream_index = -1; // out
    int audio_stream_index = -1; // out
    double frame_rate = 0;       // out: average frame rate of the video
    int want_video = 0;          // in: 1 opens the video stream
    int want_audio = 0;          // in: 1 opens the audio stream
};

// Opens `path` (local character set). On success *handle is the new handle
// and the info's out fields are filled; otherwise *handle is null. A path
// that is not a regular file gives AVERROR(EISDIR) or AVERROR(EINVAL).
int videoDemuxOpen(video_demux** handle, const char* path, video_stream_info* info);

// Positions the streams at the largest even whole second not above t (the
// video's key frames come every two seconds), at most the file's length;
// reading then continues from there. Returns 0.
int videoDemuxSeek(video_demux* handle, double t);

// Reads the next packet and decodes it. For a video picture *data is a
// malloc'ed RGB24 buffer of *length = width * height * 3 bytes that the
// caller releases with free(), and *time its presentation time in seconds;
// for audio *data holds the first plane's samples. A packet that yields no
// picture yet gives *data null. Returns 0 for a handled packet, AVERROR_EOF
// once the file and the decoder are exhausted, or the read / decode error.
int videoDemuxFrame(video_demux* handle, int* stream_index, std::uint8_t** data, int* length,
                    double* time);

// Frees everything; a null handle is ignored.
void videoDemuxClose(video_demux* handle);

// An open handle that closes with its owner.
struct video_demux_closer {
    void operator()(video_demux* handle) const;
};
using video_demux_handle = std::unique_ptr<video_demux, video_demux_closer>;

// A picture buffer of videoDemuxFrame, freed with its owner.
struct video_picture_free {
    void operator()(std::uint8_t* data) const;
};
using video_picture = std::unique_ptr<std::uint8_t[], video_picture_free>;
