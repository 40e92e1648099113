// The five computations of one detail request (waveform, spectrum,
// spectrogram, discharge pattern, pictures) as separate steps over a shared,
// read-only frame list, each writing only its own part of detail_work.
// Internal to analysis/ (the detail processor runs them side by side; the
// benchmarks run them one by one). Each step logs its own failures.
#pragma once

#include "analysis/criticality.h"
#include "analysis/fft.h"
#include "analysis/prpd.h"
#include "analysis/spectrogram.h"
#include "analysis/video_demux.h"

#include <QImage>
#include <QPointF>
#include <QVector>
#include <string>
#include <vector>

struct data_frame;
struct data_info;

// What every section of one request reads.
struct detail_context {
    const std::vector<data_frame>* frames = nullptr;
    int func = 0;              // 0 everything, 1 spectrum + discharge + camera image
    int family = 0;            // device family
    int data_type = 0;
    int fs = 0;
    int range_start_hz = 0;
    int range_end_hz = 0;
    float scale = 1.0f;        // Pa per sample unit
    double t0 = 0;             // s, start of the frames read
    double duration = 0;       // s
    double phase_step = 1.875; // degrees per phase bin
    int display_height = 0;    // spectrogram rows wanted (0: native)
    double stft_span_db = 0;   // spectrogram colour span above its noise floor (0: own range)
    int start_used = 0;        // first frame read
    int start_requested = 0;   // dd_start_frame_idx of the request
    int picture_count = 0;
    std::wstring data_path;
    std::wstring video_path;
    double prpd_hnr = 30, prpd_peak_warning = 30, prpd_peak_critical = 50;
    int mains_setting = 50;    // 50, 60 or k_mains_auto (the request's mains_hz)
};

// Work areas and results. The buffers live as long as the processor and
// are reallocated only when a size changes; each is owned by its member.
struct detail_work {
    detail_work() = default;
    detail_work(const detail_work&) = delete;
    detail_work& operator=(const detail_work&) = delete;

    // Waveform.
    QVector<QPointF> wave;
    float wave_min = 0, wave_max = 0;
    double wave_amplitude = 0;  // A: y from -A to +A

    // Spectrum.
    int spectrum_n = 0;
    std::vector<float> spectrum_frame;
    std::vector<float> spectrum_average;
    fft_buffers spectrum_fft;
    QVector<QPointF> spectrum;
    float spectrum_min = 0, spectrum_max = 0;
    double spectrum_first = 0, spectrum_last = 0;

    // Spectrogram.
    stft_work stft;
    stft_result stft_out;
    bool stft_cleared = false;
    QImage stft_image;
    stft_levels stft_scale;

    // Discharge pattern.
    prpd_state prpd;
    QVector<QPointF> prpd_points;
    prpd_density density;
    prpd_classification classification;
    int discharge_type = 0;
    int discharge_malfunction_grade = 0;
    double discharge_acceptance = 0;
    // Known once the spectrum and the discharge sections are both done
    // (detail_assess).
    discharge_criticality criticality;

    // Pictures and the video source (kept open across requests for one file).
    std::vector<QImage> pictures;
    bool pictures_emitted = false;
    std::wstring video_path;
    video_demux_handle video;
    video_stream_info video_info;
    int video_open_result = 0;

    // Section times in seconds.
    double time_spectrum = 0, time_stft = 0, time_prpd = 0, time_wave = 0, time_pictures = 0;
};

// Monotonic seconds, for the section times.
double detail_clock();

// Whether the waveform of a family is in pascals: family 0 plots its
// samples as stored (raw values), the others scaled to Pa.
bool detail_wave_in_pascals(int family);

// Pa per sample unit of a recording of `family` whose header is `header`;
// `distance` (m) corrects family 0 when the header enables it.
float detail_pressure_scale(int family, const data_info& header, double distance);

// Steps 3 to 7 of a request: file names, frame window, reading, scale and
// the derived times. Fills `frames`, the context and the request's
// discharge thresholds (from the header). Returns false (logged) when there
// is nothing to compute.
bool detail_load(data_info& request, int display_height, std::vector<data_frame>& frames,
                 detail_context& context);

void run_wave_section(detail_work& w, const detail_context& c);
void run_spectrum_section(detail_work& w, const detail_context& c);
void run_stft_section(detail_work& w, const detail_context& c);
void run_prpd_section(detail_work& w, const detail_context& c);
void run_picture_section(detail_work& w, const detail_context& c);

// After the sections: the criticality of the discharge classification,
// not assessable where the spectrum shows no signal.
void detail_assess(detail_work& w, const detail_context& c);

// Closes the open video, if any, and forgets its path.
void close_detail_video(detail_work& w);
