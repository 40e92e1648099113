// Phase-resolved discharge analysis: folds the analysed samples onto the
// 20 ms mains period (peak per phase bin over the last 20 cycles), builds the
// phase-resolved scatter, and classifies the discharge from a one-second
// short-time RMS history. One state per detail processor, used by one
// thread at a time; its buffers are kept across requests and reallocated
// only when a size changes (a failure is logged and leaves the state empty,
// so the results are then "none recognised").
#pragma once

#include <QPointF>
#include <QVector>
#include <vector>

struct data_info;

struct prpd_state {
    int bins_per_cycle = 0;   // B: 200 at 200 kHz, else 192
    int samples_per_bin = 0;  // 20 at both standard rates
    int cycles = 0;           // cycles kept in the ring (20)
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

    // Stream state carried from one frame into the next: a frame whose
    // length is not a multiple of the phase-bin width or of the RMS hop
    // leaves a partial bin (its running peak and sample count) and the
    // samples after its last whole hop; the next frame continues them, so
    // the analysis sees the frames as one continuous signal. With lengths
    // that are multiples (every camera writes them) nothing is ever carried.
    float cycle_max = 0, cycle_min = 0;
    float bin_peak = 0;
    int bin_fill = 0;
    std::vector<float> rms_carry;

    // Per-frame work arrays, kept to avoid allocating for every frame.
    std::vector<float> scratch_peaks;
    std::vector<double> scratch_energy, scratch_rms;
};

// Prepares the state for a new request (every buffer zeroed or set to its
// start value). fs in Hz; the durations in seconds; samples_per_frame sizes
// rms_per_frame.
void prpd_reset(prpd_state& s, double cycle_s, double mains_s, int fs, int rows,
                double history_s, double rms_window_s, int samples_per_frame);

// Folds one frame of samples (sample units as stored) into the peak ring and
// the RMS history.
void prpd_add_frame(prpd_state& s, const float* samples, int count);

// The RMS history, history_length values, oldest first (zeros before the
// first frame's values when less than a second was folded).
const double* prpd_history(const prpd_state& s);

// Appends the scatter (x degrees = phase bin * phase_step, y 0 … 1) to out;
// each (phase bin, row) cell yields at most one point. Ring entries never
// written, entries outside the cycle extremes and a zero range give no point.
void prpd_scatter(prpd_state& s, double phase_step, QVector<QPointF>& out);

// Classifies a discharge from `length` RMS values taken every 0.5 ms.
// type: 0 none, 1 wide pulses, 2 narrow pulses, 3 no 100 Hz dominance;
// grade 0 … 2; acceptance 0 … 100 (%).
void prpd_classify(const double* rms, int length, int* type, int* grade, double* acceptance,
                   double hnr_limit, double peak_warning, double peak_critical);

// The record's discharge_grade_text from its grade and, for a grade above 0,
// its discharge_type_text from its type (translated); texts of values out of
// range are left as they are.
void discharge_result_texts(data_info& record);
