#include "analysis/prpd.h"

#include "analysis/fast_math.h"
#include "analysis/fft.h"
#include "core/log.h"
#include "recording/data_info.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr float k_float_max = std::numeric_limits<float>::max();
constexpr double k_rms_step_s = 0.0005;   // time between RMS values
constexpr double k_sqrt2 = 1.4142135623730951;

// RMS values per mains cycle: 40 at 50 Hz, 33 at 60 Hz.
int cycle_values(int mains_hz)
{
    return int(std::lround(1.0 / mains_hz / k_rms_step_s));
}

// floor() of a product of a rate and a duration given in decimal seconds,
// which binary doubles can leave a hair below the whole number.
int whole(double x)
{
    return int(std::floor(x + 1e-9));
}

template <typename T>
bool assign_logged(std::vector<T>& v, std::size_t size, T value, const char* format)
{
    try {
        v.assign(size, value);
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(v);
        log_printf(format, int(size), ENOMEM);
        return false;
    }
}

// Stores `count` bin peaks at the running index: each one in the ring, the
// cycle extremes restarting at a cycle start and stored at its end. The
// phase position and the cycle advance as counters: a division per bin
// costs more than the rest of the step.
void store_bins(prpd_state& s, const float* peaks, int count)
{
    const int b = s.bins_per_cycle;
    const int total = b * s.cycles;
    int index = s.index;
    int pos = index % b;
    int cycle = index / b;
    float high = s.cycle_max, low = s.cycle_min;
    float* ring = s.prpds.data();
    for (int i = 0; i < count; ++i) {
        const float e = peaks[i];
        ring[index] = e;
        high = pos == 0 ? e : std::max(high, e);
        low = pos == 0 ? e : std::min(low, e);
        ++index;
        if (++pos == b) {
            s.prpds_maxs[std::size_t(cycle)] = high;
            s.prpds_mins[std::size_t(cycle)] = low;
            pos = 0;
            if (++cycle == s.cycles) {
                cycle = 0;
                index = 0;
            }
        }
    }
    s.index = index;
    s.cycle_max = high;
    s.cycle_min = low;
    s.written = int(std::min<long long>(total, (long long)s.written + count));
}

// Sums of squares of consecutive runs of `hop` samples, the last run
// holding what is left of `length`.
TAQS_VECTOR_CLONES
void hop_energies(const float* x, int length, int hop, double* out)
{
    const int runs = (length + hop - 1) / hop;
    for (int h = 0; h < runs; ++h) {
        const float* run = x + std::size_t(h) * hop;
        const int n = std::min(hop, length - h * hop);
        double sum = 0.0;
#pragma omp simd reduction(+ : sum)
        for (int j = 0; j < n; ++j)
            sum += double(run[j]) * double(run[j]);
        out[h] = sum;
    }
}

// Appends `count` RMS values to the history. The history is the last
// `history_length` values of a buffer twice as long, so appending never
// shifts more than once per history length.
void push_rms(prpd_state& s, const double* values, int count)
{
    const int length = s.history_length;
    if (length == 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (s.rms_fill == 2 * length) {
            std::copy(s.recog_rms.begin() + length, s.recog_rms.end(), s.recog_rms.begin());
            s.rms_fill = length;
        }
        s.recog_rms[std::size_t(s.rms_fill++)] = values[i];
    }
}

} // namespace

void prpd_reset(prpd_state& s, double cycle_s, double mains_s, int fs, int rows,
                double history_s, double rms_window_s, int samples_per_frame)
{
    s.mains_hz = mains_s > 0.0 ? int(std::lround(1.0 / mains_s)) : 50;
    s.bins_per_cycle = phase_bins_per_cycle(fs);
    s.samples_per_bin = std::max(1, whole(fs * mains_s) / s.bins_per_cycle);
    s.cycles = std::max(1, whole(cycle_s / mains_s));
    s.rows = std::max(1, rows);
    s.index = 0;
    s.written = 0;
    s.max = s.min = s.range = 0;
    s.cycle_max = s.cycle_min = 0;
    s.rms_carry.clear();
    density_fold_reset(s.fold, fs, s.mains_hz);

    const std::size_t ring = std::size_t(s.bins_per_cycle) * s.cycles;
    bool ok = assign_logged(s.prpds, ring, 0.0f, "malloc prpds %d errno:%d");
    ok = assign_logged(s.prpds_maxs, std::size_t(s.cycles), 0.0f, "malloc prpds_maxs %d errno:%d") && ok;
    ok = assign_logged(s.prpds_mins, std::size_t(s.cycles), k_float_max, "malloc prpds_mins %d errno:%d") && ok;
    ok = assign_logged(s.grid, std::size_t(s.bins_per_cycle) * s.rows, (unsigned char)255,
                       "malloc prpds_mins %d errno:%d") && ok;
    ok = assign_logged(s.prpd_row_cnt, std::size_t(s.rows), 0, "malloc prpd_row_cnt %d errno:%d") && ok;

    s.rms_window = std::max(1, whole(fs * rms_window_s));
    s.rms_hop = std::max(1, s.rms_window / 2);
    s.rms_per_frame = samples_per_frame / s.rms_hop;
    const int history = std::max(0, whole(fs * history_s / s.rms_hop));
    s.history_length = history;
    s.rms_fill = history;
    ok = assign_logged(s.recog_rms, 2 * std::size_t(history), 0.0, "malloc recog_rms %d errno:%d") && ok;
    if (!ok) {
        // A state with any buffer missing folds nothing.
        s.prpds.clear();
        s.recog_rms.clear();
        s.history_length = 0;
        s.rms_fill = 0;
    }
}

void prpd_add_frame(prpd_state& s, const float* samples, int count)
{
    if (s.prpds.empty() || count <= 0)
        return;

    // Phase bins: the walk continues a bin left partial by the previous
    // frame; every bin this frame completes goes into the ring.
    const std::size_t before = s.fold.peaks.size();
    density_fold_add(s.fold, samples, count);
    if (s.fold.peaks.size() > before)
        store_bins(s, s.fold.peaks.data() + before, int(s.fold.peaks.size() - before));

    s.max = *std::max_element(s.prpds_maxs.begin(), s.prpds_maxs.end());
    s.min = *std::min_element(s.prpds_mins.begin(), s.prpds_mins.end());
    s.range = s.max - s.min;
    std::fill(s.prpd_row_cnt.begin(), s.prpd_row_cnt.end(), 0);

    // RMS history: windows start every hop samples of the carried samples
    // followed by this frame; the last window may run short.
    const int hop = s.rms_hop;
    const int carried = int(s.rms_carry.size());
    const float* block = samples;
    std::vector<float> joined;
    if (carried > 0) {
        joined.reserve(std::size_t(carried + count));
        joined.insert(joined.end(), s.rms_carry.begin(), s.rms_carry.end());
        joined.insert(joined.end(), samples, samples + count);
        block = joined.data();
    }
    const int length = carried + count;
    const int values = length / hop;
    // A window covers its own hop and the next (the block's last run may
    // be partial, and past the end there is nothing: a zero entry).
    const int runs = (length + hop - 1) / hop;
    s.scratch_energy.assign(std::size_t(runs) + 1, 0.0);
    hop_energies(block, length, hop, s.scratch_energy.data());
    const double* energy = s.scratch_energy.data();
    const int extra = s.rms_window - 2 * hop;  // 1 for an odd window
    s.scratch_rms.resize(std::size_t(values));
    for (int v = 0; v < values; ++v) {
        const int start = v * hop;
        const int end = std::min(start + s.rms_window, length);
        double sum = energy[v] + energy[v + 1];
        if (extra > 0 && start + 2 * hop < length)
            sum += double(block[start + 2 * hop]) * double(block[start + 2 * hop]);
        s.scratch_rms[std::size_t(v)] = std::sqrt(sum / (end - start));
    }
    push_rms(s, s.scratch_rms.data(), values);
    s.rms_carry.assign(block + std::size_t(values) * hop, block + length);
}

void prpd_density_of(const prpd_state& s, int rows, prpd_density& out)
{
    density_fold_finish(s.fold, rows, out);
}

const double* prpd_history(const prpd_state& s)
{
    return s.recog_rms.data() + (s.rms_fill - s.history_length);
}

void prpd_scatter(prpd_state& s, double phase_step, QVector<QPointF>& out)
{
    if (s.prpds.empty() || !(s.range > 0.0f))
        return;
    const int b = s.bins_per_cycle;
    const int total = b * s.cycles;
    const int top = s.rows - 1;
    for (int j = 0; j < total; ++j) {
        const int pos = (s.index + j) % total;
        if (pos >= s.written)
            continue;  // never written since the reset
        const float y = (s.prpds[std::size_t(pos)] - s.min) / s.range;
        if (!(y >= 0.0f && y <= 1.0f))
            continue;
        const int p = pos % b;
        const int row = int(float(top) * y);
        unsigned char& cell = s.grid[std::size_t(p) * s.rows + row];
        if (cell == 255) {
            cell = 0;
            ++s.prpd_row_cnt[std::size_t(row)];
            out.append(QPointF(p * phase_step, y));
        }
    }
}

namespace {

// States against the moving mean of the last cycle; transitions start with
// position 0 in the below state, then alternate.
std::vector<int> mean_transitions(const double* x, int length, int per_cycle)
{
    std::vector<int> transitions{0};
    bool above = false;
    for (int k = 0; k < length; ++k) {
        const int first = std::max(0, k - (per_cycle - 1));
        double sum = 0.0;
        for (int i = first; i <= k; ++i)
            sum += x[i];
        const double mean = sum / (k - first + 1);
        const bool now = x[k] >= mean && k > per_cycle;
        if (now != above) {
            transitions.push_back(k);
            above = now;
        }
    }
    return transitions;
}

struct pulse_stats {
    int pulses = 0;
    double peak_sum = 0.0;
    double width_sum = 0.0;
};

// A pulse is an above-mean stretch whose peak is more than twice the lowest
// value and that falls below three quarters of the range on both sides.
pulse_stats count_pulses(const double* x, const std::vector<int>& transitions, double a, double b)
{
    const double threshold = b + 0.75 * (a - b);
    pulse_stats s;
    for (std::size_t t = 0; t + 2 < transitions.size(); t += 2) {
        const int p0 = transitions[t], p2 = transitions[t + 2];
        const double* seg = x + p0;
        const int n = p2 - p0 + 1;
        const int q = int(std::max_element(seg, seg + n) - seg);
        const double o = seg[q];
        if (!(o / b > 2.0))
            continue;
        int u = -1, v = -1;
        for (int i = 0; i <= q; ++i)
            if (seg[q - i] < threshold) {
                u = i;
                break;
            }
        for (int i = 0; q + i < n; ++i)
            if (seg[q + i] < threshold) {
                v = i;
                break;
            }
        if (u < 0 || v < 0 || u + v < 1)
            continue;
        ++s.pulses;
        s.peak_sum += o;
        s.width_sum += (u + v) * k_rms_step_s;
    }
    return s;
}

// Ratio of the mains harmonics (multiples of the mains bin) to the other bins.
double harmonic_ratio(const std::vector<float>& spectrum, int half, int h50)
{
    double harmonic = 0.0, other = 0.0;
    int harmonic_count = 0, other_count = 0;
    for (int k = 1; k < half; ++k) {
        const double m2 = double(spectrum[std::size_t(k)]) * spectrum[std::size_t(k)];
        if (k % h50 == 0) {
            harmonic += m2;
            ++harmonic_count;
        } else {
            other += m2;
            ++other_count;
        }
    }
    return (std::sqrt(harmonic) / harmonic_count) / (std::sqrt(other) / other_count);
}

} // namespace

prpd_classification prpd_classify(const double* x, int length, double hnr_limit, double peak_warning,
                                  double peak_critical, int mains_hz)
{
    prpd_classification r;
    if (length < 2 || mains_hz <= 0)
        return r;

    const double a = *std::max_element(x, x + length);
    const double b = *std::min_element(x, x + length);

    const int per_cycle = cycle_values(mains_hz);
    const pulse_stats ps = count_pulses(x, mean_transitions(x, length, per_cycle), a, b);
    const double rate = ps.pulses / (double(length) / per_cycle);
    const double candidate = std::min(rate, 0.8) / 0.8 * 100.0;
    const double mean_peak = ps.pulses ? ps.peak_sum / ps.pulses : 1e-8;
    const double mean_width = ps.pulses ? ps.width_sum / ps.pulses : 0.0;
    r.pulses_per_cycle = rate;
    r.level_db = 20.0 * std::log10(mean_peak) + 94.0;

    std::vector<float> spectrum(x, x + length);
    amplitude_spectrum(length, spectrum.data());
    const double resolution = 1.0 / (length * k_rms_step_s);
    const int half = length / 2;
    const int h1 = int(std::lround(mains_hz / resolution));
    const int h2 = int(std::lround(2.0 * mains_hz / resolution));
    if (h1 < 1 || h2 > half)
        return r;  // too short a history to see the mains harmonics
    const double a1 = spectrum[std::size_t(h1)] / length * k_sqrt2;
    const double a2 = spectrum[std::size_t(h2)] / length * k_sqrt2;
    const double hnr = harmonic_ratio(spectrum, half, h1);

    if (hnr > hnr_limit) {
        r.grade = r.level_db > peak_critical ? 2 : (r.level_db > peak_warning ? 1 : 0);
        if (a2 / a1 > 1.0) {
            r.acceptance = candidate;
            r.type = mean_width > 0.0025 ? 1 : 2;
        } else {
            r.type = 3;
            r.acceptance = 100.0;
        }
    }
    return r;
}

void prpd_classify(const double* x, int length, int* type, int* grade, double* acceptance,
                   double hnr_limit, double peak_warning, double peak_critical)
{
    const prpd_classification r = prpd_classify(x, length, hnr_limit, peak_warning, peak_critical, 50);
    *type = r.type;
    *grade = r.grade;
    *acceptance = r.acceptance;
}

void discharge_result_texts(data_info& record)
{
    static const char* const grades[] = {
        QT_TRANSLATE_NOOP("discharge", "Normal"),
        QT_TRANSLATE_NOOP("discharge", "Moderate"),
        QT_TRANSLATE_NOOP("discharge", "Serious"),
    };
    static const char* const types[] = {
        QT_TRANSLATE_NOOP("discharge", "Suspension"),
        QT_TRANSLATE_NOOP("discharge", "Corona"),
        QT_TRANSLATE_NOOP("discharge", "Surface"),
        QT_TRANSLATE_NOOP("discharge", "Other"),
    };
    const int grade = record.discharge_malfunction_grade;
    const int type = record.discharge_type;
    if (grade >= 0 && grade <= 2)
        record.discharge_grade_text = QCoreApplication::translate("discharge", grades[grade]).toStdWString();
    if (grade > 0 && type >= 0 && type <= 3)
        record.discharge_type_text = QCoreApplication::translate("discharge", types[type]).toStdWString();
}
