// One decoded frame of Data.dat. Owned by the caller of the frame reader;
// every array is a vector, so a record frees itself.
#pragma once

#include <cstdint>
#include <vector>

struct data_frame {
    std::uint32_t frame_id = 0;
    int sample_count = 0;
    std::vector<float> samples;
    float sample_peak = 0;
    int channel2_count = 0;
    std::vector<float> channel2;
    int level_count = 0;
    std::vector<float> levels;
    float level_peak = 0;
    int camera_jpeg_size = 0;
    std::vector<unsigned char> camera_jpeg;
    int frame_jpeg_size = 0;
    std::vector<unsigned char> frame_jpeg;
    double spl = 0;
    double spl_corrected = 0;
    double gain = 1.0;
    bool gain_applied = false;
    std::vector<std::int32_t> raw_samples;
    std::vector<std::int32_t> raw_channel2;
};
