// Phase-resolved discharge analysis: folds the analysed samples onto the
// mains period (20 ms at 50 Hz, 1/60 s at 60 Hz; peak per phase bin over
// the last 0.4 s of cycles), builds the phase-resolved scatter and the
// pulse-density pattern of every complete cycle, and classifies the
// discharge from a one-second short-time RMS history. One state per detail
// processor, used by one thread at a time; its buffers are kept across
// requests and reallocated only when a size changes (a failure is logged
// and leaves the state empty, so the results are then "none recognised").
#pragma once

#include "analysis/prpd_density.h"

#include <QPointF>
#include <QVector>
#include <vector>

struct data_info;

struct prpd_state {
    int mains_hz = 50;        // f: 50 or 60
    int bins_per_cycle = 0;   // B: 200 at 200 kHz, else 192
    int samples_per_bin = 0;  // ⌊fs / f⌋ / B: 20 at both standard rates and 50 Hz
    int cycles = 0;           // cycles kept in the ring (20 at 50 Hz, 24 at 60 Hz)
    int rows = 0;             // amplitude rows of the scatter grid (120)
    int index = 0;            // next ring position, 0 … B * cycles - 1
    int written = 0;          // ring entries written since the reset (capped)
    std::vector<float> prpds;       // peak ring, B * cycles
    std::vector<float> prpds_maxs;  // per cycle
    std::vector<float> prpds_mins;  // per cycle
    float max = 0, min = 0, range = 0;
    std::vector<unsigned char> grid;  // B * rows, 255 free, 0 taken
    std::vector<int> prpd_row_cnt;    // points per amplitude row

    int rms_window = 0;         // samples (1 ms)
    int rms_hop = 0;            // samples (0.5 ms)
    int rms_per_frame = 0;      // for frames of the reset's length
    int history_length = 0;     // RMS values in one second (2000)
    // The RMS history: the last history_length values before rms_fill,
    // oldest first (prpd_history); the buffer is twice as long so that
    // appending moves the history only once per history_length values.
    std::vector<double> recog_rms;
    int rms_fill = 0;

    // The phase bins of the whole window, walked over the frames as one
    // continuous signal (phase_bins.h): every complete bin's peak goes into
    // the ring and is kept for the density.
    density_fold fold;

    // Stream state carried from one frame into the next: a frame whose
    // length is not a multiple of the RMS hop leaves the samples after its
    // last whole hop; the next frame continues them. With lengths that are
    // multiples (every camera writes them) nothing is ever carried.
    float cycle_max = 0, cycle_min = 0;
    std::vector<float> rms_carry;

    // Per-frame work arrays, kept to avoid allocating for every frame.
    std::vector<double> scratch_energy, scratch_rms;
};

// What the classification found, with the figures it decided on.
struct prpd_classification {
    int type = 0;                   // 0 none, 1 wide pulses, 2 narrow pulses, 3 no 2f dominance
    int grade = 0;                  // 0 … 2
    double acceptance = 100.0;      // %
    double level_db = 0;            // 20·log10(mean pulse peak) + 94
    double pulses_per_cycle = 0;    // pulses / (history length / values per cycle)
};

// Prepares the state for a new request (every buffer zeroed or set to its
// start value). fs in Hz; the durations in seconds, the mains period
// 0.02 or 1/60 (the bins take its whole frequency); samples_per_frame
// sizes rms_per_frame.
void prpd_reset(prpd_state& s, double cycle_s, double mains_s, int fs, int rows,
                double history_s, double rms_window_s, int samples_per_frame);

// Folds one frame of samples (sample units as stored) into the peak ring,
// the density's bins and the RMS history.
void prpd_add_frame(prpd_state& s, const float* samples, int count);

// The density of every complete cycle folded since the reset.
void prpd_density_of(const prpd_state& s, int rows, prpd_density& out);

// The RMS history, history_length values, oldest first (zeros before the
// first frame's values when less than a second was folded).
const double* prpd_history(const prpd_state& s);

// Appends the scatter (x degrees = phase bin * phase_step, y 0 … 1) to out;
// each (phase bin, row) cell yields at most one point. Ring entries never
// written, entries outside the cycle extremes and a zero range give no point.
void prpd_scatter(prpd_state& s, double phase_step, QVector<QPointF>& out);

// Classifies a discharge from `length` RMS values taken every 0.5 ms on
// mains of mains_hz (50 or 60): a cycle is round(1 / f / 0.0005) values
// (40, or 33), the harmonics are the multiples of f and the pulse test
// compares 2f with f. type: 0 none, 1 wide pulses, 2 narrow pulses, 3 no
// 2f dominance; grade 0 … 2; acceptance 0 … 100 (%).
prpd_classification prpd_classify(const double* rms, int length, double hnr_limit, double peak_warning,
                                  double peak_critical, int mains_hz = 50);
void prpd_classify(const double* rms, int length, int* type, int* grade, double* acceptance,
                   double hnr_limit, double peak_warning, double peak_critical);

// The record's discharge_grade_text from its grade and, for a grade above 0,
// its discharge_type_text from its type (translated); texts of values out of
// range are left as they are.
void discharge_result_texts(data_info& record);
