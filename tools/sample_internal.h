// Pieces of the sample writer shared between its source files. Not installed
// for other users: the public interface is sample_writer.h.
#pragma once

#include "tools/sample_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// An RGB24 picture, rows packed (bytes_per_line = 3 * width).
struct sample_picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The picture of frame `index`: a gradient that moves with the index, a hot
// spot and the frame-number code in the top band. `palette` tells the kinds
// apart (0 frame picture, 1 camera picture, 2 grab photo).
sample_picture make_sample_picture(int width, int height, int index, int palette);
// JPEG bytes of the picture (quality 85); empty on failure.
std::vector<unsigned char> encode_sample_jpeg(const sample_picture& picture);

// Data.mp4: H.264 at 25 frames per second, a key frame every 50 frames,
// `frames` pictures from make_sample_picture(). Returns 0 or a negative
// FFmpeg error.
int write_sample_video(const std::string& path_utf8, int width, int height, int frames);

// The bytes of Data.dat for a resolved plan; fills the layout part of
// `result` (offsets, sample counts, frame area start, size).
std::string build_sample_data_file(const recording_plan& plan, sample_result& result);

// Level map of frame i (count values in Pa), its largest value exactly
// 10^((sample_frame_spl - 94) / 20).
std::vector<float> sample_level_map(const recording_plan& plan, int frame, int count);

// The signal and scale functions of sample_writer.h on a plan already
// resolved, without copying it for every sample.
double resolved_pa_per_unit(const recording_plan& resolved);
double resolved_signal_pa(const recording_plan& resolved, std::int64_t n);
float resolved_stored_value(const recording_plan& resolved, double pa_per_unit, std::int64_t n);

// The JSON header of Data.dat for a resolved plan, before any breakage.
Json::Value sample_header_json(const recording_plan& resolved);

// Compact JSON text (15 significant digits: 2.56, not 2.5600000000000001).
std::string compact_sample_json(const Json::Value& value);

// Sample counts of every frame of a resolved plan.
std::vector<int> sample_frame_lengths(const recording_plan& plan);
