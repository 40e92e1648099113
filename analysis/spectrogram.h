// The short-time spectrogram of a recording's analysed frames: smoothed
// segment power spectra, averaged in groups into log-power columns, reduced
// to a display height and painted through a fixed 256-colour map into an
// RGB888 buffer. The work area belongs to its owner (the detail processor's
// spectrogram section) and is used by one thread at a time; its buffers are
// kept across calls and reallocated only when a size changes. Allocation
// failures are logged and leave an empty image.
#pragma once

#include "analysis/fft.h"

#include <cstdint>
#include <vector>

struct data_frame;

// Fixed parameters of the detail view's spectrogram.
constexpr int k_stft_fft_length = 1920;  // Nf, samples per segment
constexpr int k_stft_hop = 960;          // samples between segment starts
constexpr int k_stft_group = 4;          // segments averaged into one column

// Move-only: every buffer is its own.
struct stft_work {
    // Segment buffers for `nf` (the window is filled when nf changes).
    int nf = 0;
    std::vector<float> segment;
    std::vector<float> smoothed;   // P
    std::vector<float> accum;      // A, as the product of its P's mantissas …
    std::vector<int> exponents;    // … and the sum of their exponents
    std::vector<float> window;
    std::vector<float> scratch;    // one column in bin order
    fft_buffers fft;

    // Value matrix (rows x columns, row 0 = the highest bin) and the
    // column-major matrix the columns are first written into.
    std::vector<float> values;
    std::vector<float> columns;
    // RGB888, rows of columns * 3 bytes.
    std::vector<unsigned char> image;
};

struct stft_result {
    int width = 0;    // columns, a multiple of 4 (0: no image)
    int height = 0;   // rows after the reduction to the display height
    float min = 0;    // extremes of every finite value of every column
    float max = 0;
};

// Computes the spectrogram of frames[0 … frame_count-1] at sample rate fs
// over range_start_hz … range_end_hz. display_height > 0 reduces the rows
// to it by maxima when it is smaller than the native row count. A range
// outside the power bins is clipped to them (logged); fewer than one row or
// one column gives a result of width or height 0 and no painting. The
// colour scale spans the finite values; a -inf (a bin of zero power)
// paints as the lowest colour.
// Frames shorter than the first frame end their segments early (no sample
// outside a frame is ever read). Columns that the segments do not reach are
// filled with the minimum. Returns 0, or ENOMEM when a buffer could not be
// allocated (logged).
int stft_compute(const std::vector<data_frame>& frames, int frame_count, int fs,
                 int range_start_hz, int range_end_hz, int display_height,
                 stft_work& work, stft_result& result,
                 int nf = k_stft_fft_length, int hop = k_stft_hop, int group = k_stft_group);

// Paints rows x columns values into rgb (rows * columns * 3 bytes) through
// the colour map: index = (v - min) / (max - min) * 255, truncated and
// clamped to 0 … 255, a NaN giving index 0.
void stft_paint(const float* values, int rows, int columns, float min, float max,
                unsigned char* rgb);

// The noise floor of a spectrogram: the 5th percentile of the finite
// values (the quietest cells, not the single quietest one); 0 when there
// are none. `values` is left as it was.
float stft_noise_floor(const float* values, int count);

// The colour scale of a painted spectrogram in dB (ten times the log10
// power values): the image's own range, or `span_db` from its noise floor.
struct stft_levels {
    double low_db = 0;
    double high_db = 0;
    bool above_floor = false;  // a fixed span from the noise floor
};

// With span_db > 0 repaints the image of `result` over noise floor …
// noise floor + span_db; returns the levels the image was painted with.
stft_levels stft_apply_span(stft_work& work, const stft_result& result, double span_db);

// The colour map, 256 entries of R, G, B (violet to red).
const unsigned char* stft_colormap();
