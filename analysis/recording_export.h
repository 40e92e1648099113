// Takes a recording's data to other tools: its sound as a WAV file (native
// rate, 32-bit float, or its audible rendering at 48 kHz) and the detail
// window's tables as CSV files. Free functions without state, safe from any
// thread; each returns 0 or an errno-style code and logs its failures
// under its own name.
#pragma once

#include "analysis/audible.h"

#include <string>
#include <vector>

struct data_info;

struct wav_export_options {
    bool audible = false;  // the audible rendering instead of the native samples
    audible_settings settings;
};

struct wav_export_result {
    int rate = 0;
    int channels = 0;
    long long frames = 0;
    // Native export: each track's samples are the recording's values times
    // its factor (peak 1.0 at most); the audible rendering's gain.
    double factor = 1.0;
    double factor2 = 1.0;  // the second track's, when there is one
    std::string comment;   // the LIST/INFO comment written
};

// Writes the recording in `record` (filled by load_recording_record) to
// `path`. Native: the sound in pascals (every family) as the first track, the mains reference as the second where the family
// records one; the comment names each factor ("factor=…", "factor2=…") so
// that value = sample / factor. EINVAL for audible settings the recording
// cannot take.
int export_recording_wav(const data_info& record, const std::wstring& path, const wav_export_options& options,
                         wav_export_result* result = nullptr);

// Writes <dir_name>_spectrum.csv (frequency_hz, level_db),
// <dir_name>_waveform.csv (time_s, amplitude_pa), <dir_name>_discharge.csv
// (phase_deg, amplitude) and <dir_name>_results.csv (field, value, unit)
// into `folder`, computed as the detail processor computes them for the
// window the record asks for (dd_start_frame_idx, analysis_frame_count);
// the waveform in pascals for every family, its time t0 + i / fs, and the
// results as the report states them (severity_of). UTF-8 with a byte-order
// mark, a header row, dots as decimal separators, numbers as csv_number. `written` (may be null)
// receives the paths.
int export_recording_csv(const data_info& record, const std::wstring& folder,
                         std::vector<std::wstring>* written = nullptr);

// The shortest text that reads back as the same value, in the C locale
// whatever the desktop's; a value that is exactly a float (computed in
// single precision) as the shortest text of that float. Not finite: "nan",
// "inf", "-inf".
std::string csv_number(double value);

// One CSV field: quoted when it holds a comma, quote or line end; a text
// that a spreadsheet would take for a formula (=, +, -, @, tab, CR first)
// gets a leading apostrophe.
std::string csv_text_field(const std::string& text);
