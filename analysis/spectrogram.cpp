#include "analysis/spectrogram.h"

#include "analysis/fast_math.h"
#include "analysis/fft.h"
#include "analysis/fft_kernels.h"
#include "core/log.h"
#include "recording/data_frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    fft_buffers_free(w.table, w.fft_work);
    delete[] w.segment;
    delete[] w.smoothed;
    delete[] w.accum;
    delete[] w.window;
    delete[] w.scratch;
    w.table = nullptr;
    w.fft_work = nullptr;
    w.segment = w.smoothed = w.accum = w.window = w.scratch = nullptr;
    w.nf = 0;
}

bool alloc_segment_buffers(stft_work& w, int nf)
{
    free_segment_buffers(w);
    const std::size_t n = std::size_t(nf);
    w.segment = new (std::nothrow) float[n];
    w.smoothed = new (std::nothrow) float[n]();
    w.accum = new (std::nothrow) float[n]();
    w.window = new (std::nothrow) float[n];
    w.scratch = new (std::nothrow) float[n];
    if (!w.segment || !w.smoothed || !w.accum || !w.window || !w.scratch) {
        free_segment_buffers(w);
        return false;
    }
    fft_buffers_alloc(nf, &w.table, &w.fft_work);
    analysis_window(w.window, nf);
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

// Column-major (columns x rows) to row-major (rows x columns), in tiles so
// both sides stay in cache.
void transpose(const float* src, int rows, int columns, float* dst)
{
    constexpr int tile = 32;
    for (int c0 = 0; c0 < columns; c0 += tile) {
        const int c1 = std::min(columns, c0 + tile);
        for (int r0 = 0; r0 < rows; r0 += tile) {
            const int r1 = std::min(rows, r0 + tile);
            for (int c = c0; c < c1; ++c)
                for (int r = r0; r < r1; ++r)
                    dst[std::size_t(r) * columns + c] = src[std::size_t(c) * rows + r];
        }
    }
}

} // namespace

stft_work::~stft_work()
{
    free_segment_buffers(*this);
}

const unsigned char* stft_colormap()
{
    static const colormap_table table;
    return table.rgb;
}

int stft_reduce_rows(float* values, int rows, int columns, int target)
{
    if (!(target > 0 && target < rows))
        return rows;
    const double ratio = double(rows) / double(target);
    for (int r = 0; r < target; ++r) {
        const int first = int(std::lround(r * ratio));
        const int last = std::min(rows - 1, int(std::lround((r + 1) * ratio)));
        float* out = values + std::size_t(r) * columns;
        // Source rows are never above the output row (ratio > 1), so each
        // output row is read before anything overwrites it.
        if (first != r)
            std::copy(values + std::size_t(first) * columns,
                      values + std::size_t(first + 1) * columns, out);
        for (int s = first + 1; s <= last; ++s) {
            const float* in = values + std::size_t(s) * columns;
#pragma omp simd
            for (int c = 0; c < columns; ++c)
                out[c] = std::max(out[c], in[c]);
        }
    }
    return target;
}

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

    const int width_hz = fs / nf;
    if (width_hz < 1) {
        log_printf("stft bin width fs:%d nf:%d", fs, nf);
        return 0;
    }
    const int half = nf / 2;
    int k_start = range_start_hz / width_hz;
    int k_end = range_end_hz / width_hz;
    if (k_start < 0 || k_end > half) {
        const int s = std::max(0, k_start), e = std::min(half, k_end);
        log_printf("stft range %d~%d Hz clipped to bins %d~%d", range_start_hz, range_end_hz, s, e);
        k_start = s;
        k_end = e;
    }
    const int rows = k_end - k_start;
    if (rows < 1) {
        log_printf("stft no rows %d~%d Hz", range_start_hz, range_end_hz);
        return 0;
    }

    const long long total = (long long)frames[0].samples.size() * count;
    long long segments = (total - nf) / hop + 1;
    long long wc = std::max(0LL, segments) / group;
    wc -= wc % 4;
    const int columns = int(std::min<long long>(wc, 1 << 20));
    result.height = rows;
    if (columns < 1)
        return 0;

    const std::size_t cells = std::size_t(rows) * std::size_t(columns);
    if (work.values.size() != cells) {
        if (!resize_buffer(work.values, cells, true) || !resize_buffer(work.columns, cells, false)) {
            log_printf("stft_data alloc %d", int(cells));
            return ENOMEM;
        }
        log_printf("stft_data alloc");
    }
    if (work.image.size() != cells * 3) {
        if (!resize_buffer(work.image, cells * 3, false)) {
            log_printf("stft_image alloc %d", int(cells * 3));
            return ENOMEM;
        }
        log_printf("stft_image alloc");
    }

    float* const seg = work.segment;
    const float* const win = work.window;
    float* const power = work.scratch;
    float* const p_smooth = work.smoothed;
    float* const acc = work.accum;
    const float inv_nn = float(1.0 / (double(nf) * double(nf)));
    float vmin = std::numeric_limits<float>::max();
    float vmax = -std::numeric_limits<float>::max();
    long long seg_index = 0;
    int col = 0;

    auto process = [&](const float* a, int na, const float* b) {
        double energy = 0.0;
#pragma omp simd reduction(+ : energy)
        for (int i = 0; i < na; ++i) {
            seg[i] = a[i] * win[i];
            energy += double(seg[i]) * double(seg[i]);
        }
        const int nb = nf - na;
#pragma omp simd reduction(+ : energy)
        for (int i = 0; i < nb; ++i) {
            seg[na + i] = b[i] * win[na + i];
            energy += double(seg[na + i]) * double(seg[na + i]);
        }
        fft_r2c(nf, seg, work.fft_work);
        const float* c = work.fft_work;
        int k0 = k_start;
        if (k0 == 0) {
            power[0] = c[0] * c[0] * inv_nn;
            k0 = 1;
        }
#pragma omp simd
        for (int k = k0; k < k_end; ++k)
            power[k] = 2.0f * (c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1]) * inv_nn;
        fft_apply_floor(power, k_start, k_end - 1, fft_power_floor(energy, nf) * inv_nn);

        if (seg_index == 0) {
            std::copy(power + k_start, power + k_end, p_smooth + k_start);
        } else {
#pragma omp simd
            for (int k = k_start; k < k_end; ++k)
                p_smooth[k] = (9.0f * p_smooth[k] + power[k]) / 10.0f;
        }
        const int in_group = int(seg_index % group);
        if (in_group == 0)
            std::fill(acc + k_start, acc + k_end, 0.0f);
#pragma omp simd
        for (int k = k_start; k < k_end; ++k)
            acc[k] += fast_log10f(p_smooth[k]);
        if (in_group == group - 1 && col < columns) {
            float* out = work.columns.data() + std::size_t(col) * rows;
            const float g = float(group);
            float lo = vmin, hi = vmax;
#pragma omp simd reduction(min : lo) reduction(max : hi)
            for (int k = k_start; k < k_end; ++k) {
                const float v = acc[k] / g;
                out[k_end - 1 - k] = v;
                // A power of exactly zero (float rounding in a bin far
                // below the signal) gives -inf; it paints as the lowest
                // colour instead of flattening the whole scale.
                const bool finite = v - v == 0.0f;
                lo = std::min(lo, finite ? v : lo);
                hi = std::max(hi, finite ? v : hi);
            }
            vmin = lo;
            vmax = hi;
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
    // Columns the segments did not reach (frames shorter than the first)
    // take the lowest colour instead of stale or invented values.
    std::fill(work.columns.begin() + std::ptrdiff_t(col) * rows,
              work.columns.begin() + std::ptrdiff_t(cells), vmin);

    transpose(work.columns.data(), rows, columns, work.values.data());
    const int out_rows = stft_reduce_rows(work.values.data(), rows, columns, display_height);
    log_printf("stft min:%.3f max:%.3f", vmin, vmax);
    stft_paint(work.values.data(), out_rows, columns, vmin, vmax, work.image.data());

    result.width = columns;
    result.height = out_rows;
    result.min = vmin;
    result.max = vmax;
    return 0;
}
