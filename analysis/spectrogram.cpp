#include "analysis/spectrogram.h"

#include "analysis/fast_math.h"
#include "analysis/fft.h"
#include "analysis/fft_kernels.h"
#include "core/log.h"
#include "recording/data_frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

struct colormap_table {
    unsigned char rgb[256 * 3];
    colormap_table()
    {
        static const unsigned char violet_red[52] = {
            128, 128, 126, 123, 121, 118, 116, 113, 111, 108, 106, 103, 101, 98, 96, 93, 91, 88,
            86, 83, 81, 78, 76, 73, 71, 68, 66, 63, 60, 58, 55, 53, 50, 48, 45, 43, 40, 38,
            35, 33, 30, 28, 25, 23, 20, 18, 15, 13, 10, 8, 5, 3};
        for (int i = 0; i < 256; ++i) {
            int r = 0, g = 0, b = 0;
            if (i <= 51) {
                r = violet_red[i];
                b = 255;
            } else if (i <= 102) {
                g = 5 * (i - 52) + 1;
                b = 255;
            } else if (i <= 153) {
                g = 255;
                b = 252 - 5 * (i - 103);
            } else if (i <= 204) {
                r = 3 + 5 * (i - 154);
                g = 255;
            } else if (i <= 254) {
                r = 255;
                g = 251 - 5 * (i - 205);
            } else {
                r = 255;
            }
            rgb[3 * i] = (unsigned char)r;
            rgb[3 * i + 1] = (unsigned char)g;
            rgb[3 * i + 2] = (unsigned char)b;
        }
    }
};

void free_segment_buffers(stft_work& w)
{
    for (std::vector<float>* v : {&w.segment, &w.smoothed, &w.accum, &w.window, &w.scratch})
        std::vector<float>().swap(*v);
    std::vector<int>().swap(w.exponents);
    w.fft = fft_buffers();
    w.nf = 0;
}

bool alloc_segment_buffers(stft_work& w, int nf)
{
    free_segment_buffers(w);
    const std::size_t n = std::size_t(nf);
    try {
        // Zeros for the ones read before they are first written.
        for (std::vector<float>* v : {&w.segment, &w.smoothed, &w.accum, &w.window, &w.scratch})
            v->assign(n, 0.0f);
        w.exponents.assign(n, 0);
    } catch (const std::bad_alloc&) {
        free_segment_buffers(w);
        return false;
    }
    w.fft = fft_buffers(nf);
    if (w.fft.empty()) {
        free_segment_buffers(w);
        return false;
    }
    analysis_window(w.window.data(), nf);
    w.nf = nf;
    return true;
}

// Resizes `v` to `size` elements; false (logged by the caller) when the
// memory is not there.
template <typename T>
bool resize_buffer(std::vector<T>& v, std::size_t size, bool zero)
{
    try {
        if (zero)
            v.assign(size, T());
        else
            v.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(v);
        return false;
    }
}

// The first `rows` rows of a column-major matrix (columns of `stride`
// elements) to row-major (rows x columns), in tiles so both sides stay in
// cache.
void transpose(const float* src, int rows, int columns, std::size_t stride, float* dst)
{
    constexpr int tile = 32;
    for (int c0 = 0; c0 < columns; c0 += tile) {
        const int c1 = std::min(columns, c0 + tile);
        for (int r0 = 0; r0 < rows; r0 += tile) {
            const int r1 = std::min(rows, r0 + tile);
            for (int c = c0; c < c1; ++c)
                for (int r = r0; r < r1; ++r)
                    dst[std::size_t(r) * columns + c] = src[std::size_t(c) * stride + r];
        }
    }
}

// out = x * window over n samples; returns the energy of out (a float sum:
// it only sets the rounding floor).
TAQS_VECTOR_CLONES
float window_segment(const float* x, const float* window, int n, float* out)
{
    float energy = 0.0f;
#pragma omp simd reduction(+ : energy)
    for (int i = 0; i < n; ++i) {
        out[i] = x[i] * window[i];
        energy += out[i] * out[i];
    }
    return energy;
}

// Exponent sums that mark a power of zero (-inf in the log) and one that
// is not finite; far outside any sum of four real exponents.
constexpr int k_zero_mark = -(1 << 24);
constexpr int k_bad_mark = 1 << 26;

// log2 split of a non-negative float p: p = m * 2^e with m in [1, 2);
// p = 0 gives the zero mark, an infinity or NaN the bad mark (m = 1).
inline void split_log2(float p, float& m, int& e)
{
    std::uint32_t u;
    std::memcpy(&u, &p, sizeof u);
    const bool subnormal = u < 0x00800000u;
    const float scaled = subnormal ? p * 8388608.0f : p;
    std::uint32_t v;
    std::memcpy(&v, &scaled, sizeof v);
    const std::uint32_t field = (u >> 23) & 0xffu;
    const std::uint32_t mbits = (u == 0 || field == 0xffu) ? 0x3f800000u : ((v & 0x007fffffu) | 0x3f800000u);
    std::memcpy(&m, &mbits, sizeof m);
    e = int((v >> 23) & 0xffu) - 127 - (subnormal ? 23 : 0);
    e = u == 0 ? k_zero_mark : e;
    e = field == 0xffu ? k_bad_mark : e;
}

// split_log2 of a positive, normal, finite float: none of the special
// cases, a third of the work.
inline void split_log2_normal(float p, float& m, int& e)
{
    std::uint32_t u;
    std::memcpy(&u, &p, sizeof u);
    const std::uint32_t mbits = (u & 0x007fffffu) | 0x3f800000u;
    std::memcpy(&m, &mbits, sizeof m);
    e = int(u >> 23) - 127;
}

// One segment's bins lo … hi-1 (lo >= 1): the power (held at `floor`), the
// smoothed power P, and P folded into the group's log accumulator. The
// group keeps log10 of the product of its P as a mantissa product and an
// exponent sum, so a group of four takes one logarithm per bin, not four.
// `normal`: every power and every P is known to be positive, normal and
// finite (nearly every segment), so the split takes the short way.
template <bool first, bool group_start, bool normal>
TAQS_VECTOR_CLONES
void segment_bins(const float* c, int lo, int hi, float inv_nn, float floor, float* smoothed,
                  float* mantissa, int* exponent)
{
#pragma omp simd
    for (int k = lo; k < hi; ++k) {
        const float re = c[2 * k], im = c[2 * k + 1];
        const float p = std::max(2.0f * (re * re + im * im) * inv_nn, floor);
        const float s = first ? p : (9.0f * smoothed[k] + p) / 10.0f;
        smoothed[k] = s;
        float m;
        int e;
        if constexpr (normal)
            split_log2_normal(s, m, e);
        else
            split_log2(s, m, e);
        mantissa[k] = group_start ? m : mantissa[k] * m;
        exponent[k] = group_start ? e : exponent[k] + e;
    }
}

// The same for the DC bin, whose power has no factor 2.
void segment_dc(const float* c, float inv_nn, float floor, bool first, bool group_start,
                float* smoothed, float* mantissa, int* exponent)
{
    const float p = std::max(c[0] * c[0] * inv_nn, floor);
    const float s = first ? p : (9.0f * smoothed[0] + p) / 10.0f;
    smoothed[0] = s;
    float m;
    int e;
    split_log2(s, m, e);
    mantissa[0] = group_start ? m : mantissa[0] * m;
    exponent[0] = group_start ? e : exponent[0] + e;
}

template <bool normal>
void segment_bins_of(const float* c, int lo, int hi, float inv_nn, float floor, bool first,
                     bool group_start, float* smoothed, float* mantissa, int* exponent)
{
    auto run = first ? segment_bins<true, true, normal>
                     : group_start ? segment_bins<false, true, normal> : segment_bins<false, false, normal>;
    run(c, lo, hi, inv_nn, floor, smoothed, mantissa, exponent);
}

// The smallest power the fast path accepts: ten times it (the smoothing
// can take a tenth of a power) is still far above the subnormal floats.
constexpr float k_normal_power = 1e-30f;

void segment_update(const float* c, int lo, int hi, float inv_nn, float floor, bool first,
                    bool group_start, bool normal, float* smoothed, float* mantissa, int* exponent)
{
    if (lo == 0) {
        segment_dc(c, inv_nn, floor, first, group_start, smoothed, mantissa, exponent);
        lo = 1;
    }
    if (normal)
        segment_bins_of<true>(c, lo, hi, inv_nn, floor, first, group_start, smoothed, mantissa, exponent);
    else
        segment_bins_of<false>(c, lo, hi, inv_nn, floor, first, group_start, smoothed, mantissa, exponent);
}

// Whether P[lo … hi-1] are all finite and at least a tenth of the smallest
// normal power, as the fast path of the next segment needs them.
bool smoothed_normal(const float* smoothed, int lo, int hi)
{
    bool ok = true;
    for (int k = lo; k < hi; ++k)
        ok = ok && smoothed[k] >= 0.1f * k_normal_power && smoothed[k] <= 3.4e38f;
    return ok;
}

// Column values A / group for bins lo … hi-1 into out[lo … hi-1], folding
// the finite ones into *vmin / *vmax. A power of exactly zero (a silent
// segment) gives -inf and paints as the lowest colour instead of
// flattening the whole scale.
TAQS_VECTOR_CLONES
void group_column(const float* mantissa, const int* exponent, int lo, int hi, int group, float* out,
                  float* vmin, float* vmax)
{
    const float scale = 0.30102999566398120f / float(group);
    float low = *vmin, high = *vmax;
#pragma omp simd reduction(min : low) reduction(max : high)
    for (int k = lo; k < hi; ++k) {
        const int e = exponent[k];
        float v = (fast_log2f(mantissa[k]) + float(e)) * scale;
        v = e < k_zero_mark / 2 ? -std::numeric_limits<float>::infinity() : v;
        v = e > k_bad_mark / 2 ? std::numeric_limits<float>::quiet_NaN() : v;
        out[k] = v;
        const bool finite = e >= k_zero_mark / 2 && e <= k_bad_mark / 2;
        low = std::min(low, finite ? v : low);
        high = std::max(high, finite ? v : high);
    }
    *vmin = low;
    *vmax = high;
}

} // namespace

const unsigned char* stft_colormap()
{
    static const colormap_table table;
    return table.rgb;
}

namespace {

// Row reduction by maxima on a matrix whose element (r, c) is at
// values[r * row_stride + c * column_stride]. Source rows are never above
// the output row (the ratio is above 1), so each output row is read before
// anything overwrites it.
int reduce_rows(float* values, int rows, int columns, int target, std::size_t row_stride,
                std::size_t column_stride)
{
    if (!(target > 0 && target < rows))
        return rows;
    const double ratio = double(rows) / double(target);
    for (int r = 0; r < target; ++r) {
        const int first = int(std::lround(r * ratio));
        const int last = std::min(rows - 1, int(std::lround((r + 1) * ratio)));
        if (column_stride == 1) {
            float* out = values + std::size_t(r) * row_stride;
            if (first != r)
                std::copy(values + std::size_t(first) * row_stride,
                          values + std::size_t(first) * row_stride + columns, out);
            for (int s = first + 1; s <= last; ++s) {
                const float* in = values + std::size_t(s) * row_stride;
#pragma omp simd
                for (int c = 0; c < columns; ++c)
                    out[c] = std::max(out[c], in[c]);
            }
        } else {
            for (int c = 0; c < columns; ++c) {
                float* column = values + std::size_t(c) * column_stride;
                float m = column[std::size_t(first) * row_stride];
                for (int s = first + 1; s <= last; ++s)
                    m = std::max(m, column[std::size_t(s) * row_stride]);
                column[std::size_t(r) * row_stride] = m;
            }
        }
    }
    return target;
}

// The FFT bins of range_start_hz..range_end_hz, clipped to 0..nf/2; false
// (logged) when the bins are too wide or the range holds none.
bool bin_range(int fs, int nf, int range_start_hz, int range_end_hz, int& k_start, int& k_end)
{
    const int width_hz = fs / nf;
    if (width_hz < 1) {
        log_printf("stft bin width fs:%d nf:%d", fs, nf);
        return false;
    }
    const int half = nf / 2;
    k_start = range_start_hz / width_hz;
    k_end = range_end_hz / width_hz;
    if (k_start < 0 || k_end > half) {
        const int s = std::max(0, k_start), e = std::min(half, k_end);
        log_printf("stft range %d~%d Hz clipped to bins %d~%d", range_start_hz, range_end_hz, s, e);
        k_start = s;
        k_end = e;
    }
    if (k_end - k_start < 1) {
        log_printf("stft no rows %d~%d Hz", range_start_hz, range_end_hz);
        return false;
    }
    return true;
}

// The values, columns and image buffers for cells values; false (logged)
// when they cannot be had.
bool size_output_buffers(stft_work& work, std::size_t cells)
{
    if (work.values.size() != cells) {
        if (!resize_buffer(work.values, cells, true) || !resize_buffer(work.columns, cells, false)) {
            log_printf("stft_data alloc %d", int(cells));
            return false;
        }
        log_printf("stft_data alloc");
    }
    if (work.image.size() != cells * 3) {
        if (!resize_buffer(work.image, cells * 3, false)) {
            log_printf("stft_image alloc %d", int(cells * 3));
            return false;
        }
        log_printf("stft_image alloc");
    }
    return true;
}

// From the filled columns (the first filled of them) to the painted image
// of at most display_height rows.
void finish_image(stft_work& work, int rows, int columns, int filled, int display_height,
                  float vmin, float vmax, stft_result& result)
{
    const std::size_t cells = std::size_t(rows) * std::size_t(columns);
    // Columns the segments did not reach (frames shorter than the first)
    // take the lowest colour instead of stale or invented values.
    std::fill(work.columns.begin() + std::ptrdiff_t(filled) * rows,
              work.columns.begin() + std::ptrdiff_t(cells), vmin);

    // Reduced while still in columns (contiguous maxima), then turned into
    // rows: the transposition only moves the rows that are kept.
    const int out_rows = reduce_rows(work.columns.data(), rows, columns, display_height, 1, std::size_t(rows));
    transpose(work.columns.data(), out_rows, columns, std::size_t(rows), work.values.data());
    log_printf("stft min:%.3f max:%.3f", vmin, vmax);
    stft_paint(work.values.data(), out_rows, columns, vmin, vmax, work.image.data());

    result.width = columns;
    result.height = out_rows;
    result.min = vmin;
    result.max = vmax;
}

} // namespace

void stft_paint(const float* values, int rows, int columns, float min, float max,
                unsigned char* rgb)
{
    const unsigned char* map = stft_colormap();
    const float span = max - min;
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    for (std::size_t i = 0; i < count; ++i) {
        const float x = (values[i] - min) / span * 255.0f;
        // Compared before the conversion: a NaN or an infinity never
        // reaches the integer cast.
        const int index = x >= 0.0f ? (x >= 255.0f ? 255 : int(x)) : 0;
        rgb[3 * i] = map[3 * index];
        rgb[3 * i + 1] = map[3 * index + 1];
        rgb[3 * i + 2] = map[3 * index + 2];
    }
}

int stft_compute(const std::vector<data_frame>& frames, int frame_count, int fs,
                 int range_start_hz, int range_end_hz, int display_height,
                 stft_work& work, stft_result& result, int nf, int hop, int group)
{
    result = stft_result();
    const int count = std::min<int>(frame_count, int(frames.size()));
    if (count < 1 || nf < 2 || hop < 1 || group < 1)
        return 0;

    if (work.nf != nf) {
        if (!alloc_segment_buffers(work, nf)) {
            log_printf("frame_signal_copy_stft fft_mem_free_stft alloc %d", nf);
            return ENOMEM;
        }
        log_printf("frame_signal_copy_stft fft_mem_free_stft alloc");
    }

    int k_start = 0, k_end = 0;
    if (!bin_range(fs, nf, range_start_hz, range_end_hz, k_start, k_end))
        return 0;
    const int rows = k_end - k_start;

    const long long total = (long long)frames[0].samples.size() * count;
    long long segments = (total - nf) / hop + 1;
    long long wc = std::max(0LL, segments) / group;
    wc -= wc % 4;
    const int columns = int(std::min<long long>(wc, 1 << 20));
    result.height = rows;
    if (columns < 1)
        return 0;

    const std::size_t cells = std::size_t(rows) * std::size_t(columns);
    if (!size_output_buffers(work, cells))
        return ENOMEM;

    float* const seg = work.segment.data();
    const float inv_nn = float(1.0 / (double(nf) * double(nf)));
    float vmin = std::numeric_limits<float>::max();
    float vmax = -std::numeric_limits<float>::max();
    long long seg_index = 0;
    int col = 0;

    // Whether the smoothed powers are all normal, so that a segment of
    // normal powers may take the fast path (see segment_bins_normal).
    bool smoothed_ok = false;
    auto process = [&](const float* a, int na, const float* b) {
        float energy = window_segment(a, work.window.data(), na, seg);
        energy += window_segment(b, work.window.data() + na, nf - na, seg + na);
        fft_r2c(nf, seg, work.fft.work());
        const int in_group = int(seg_index % group);
        const bool first = seg_index == 0;
        const float floor = fft_power_floor(energy, nf) * inv_nn;
        // |X|^2 <= nf * energy: the largest power stays finite.
        const bool normal = floor >= k_normal_power && double(energy) * 2.0 * nf * inv_nn <= 1e37
            && (first || smoothed_ok);
        segment_update(work.fft.work(), k_start, k_end, inv_nn, floor, first, in_group == 0, normal,
                       work.smoothed.data(), work.accum.data(), work.exponents.data());
        smoothed_ok = normal || smoothed_normal(work.smoothed.data(), k_start, k_end);
        if (in_group == group - 1 && col < columns) {
            group_column(work.accum.data(), work.exponents.data(), k_start, k_end, group, work.scratch.data(),
                         &vmin, &vmax);
            std::reverse_copy(work.scratch.data() + k_start, work.scratch.data() + k_end,
                              work.columns.data() + std::size_t(col) * rows);
            ++col;
        }
        ++seg_index;
    };

    for (int l = 0; l < count && col < columns; ++l) {
        const std::vector<float>& cur = frames[std::size_t(l)].samples;
        const int cur_n = int(cur.size());
        if (l > 0) {
            const std::vector<float>& prev = frames[std::size_t(l) - 1].samples;
            if (int(prev.size()) >= hop && cur_n >= nf - hop && hop <= nf)
                process(prev.data() + prev.size() - hop, hop, cur.data());
        }
        for (int start = 0; start <= cur_n - nf; start += hop)
            process(cur.data() + start, nf, nullptr);
    }

    if (vmin > vmax)  // no column, or no finite value in any
        vmin = vmax = 0.0f;
    finish_image(work, rows, columns, col, display_height, vmin, vmax, result);
    return 0;
}

float stft_noise_floor(const float* values, int count)
{
    std::vector<float> finite;
    finite.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (std::isfinite(values[i]))
            finite.push_back(values[i]);
    if (finite.empty())
        return 0.0f;
    const std::size_t at = finite.size() / 20;
    std::nth_element(finite.begin(), finite.begin() + std::ptrdiff_t(at), finite.end());
    return finite[at];
}

stft_levels stft_apply_span(stft_work& work, const stft_result& result, double span_db)
{
    stft_levels levels;
    levels.low_db = 10.0 * result.min;
    levels.high_db = 10.0 * result.max;
    const int cells = result.width * result.height;
    if (!(span_db > 0) || cells <= 0 || work.values.size() < std::size_t(cells) ||
        work.image.size() < std::size_t(cells) * 3)
        return levels;
    const float floor = stft_noise_floor(work.values.data(), cells);
    stft_paint(work.values.data(), result.height, result.width, floor, floor + float(span_db / 10.0),
               work.image.data());
    levels.low_db = 0;
    levels.high_db = span_db;
    levels.above_floor = true;
    return levels;
}
