// The mains frequency a discharge recording is folded on: a setting of
// 50, 60 or "auto" (k_mains_auto), which the analysis resolves to 50 or 60
// from the recording's own RMS history. The setting travels in the
// request record (data_info::mains_hz); its text form is what the command
// line and the stored settings use. Free functions, safe from any thread
// except mains_from_history, which runs amplitude_spectrum (per-thread
// storage).
#pragma once

#include <string>

constexpr int k_mains_auto = 0;

// Whether `setting` is 50, 60 or k_mains_auto.
bool mains_setting_valid(int setting);
// "50", "60" or "auto" into a setting; false (and *setting untouched) for
// any other text.
bool parse_mains_setting(const std::string& text, int* setting);
// The text of a valid setting ("50", "60", "auto"); "" for another value.
std::string mains_setting_text(int setting);

// 60 when the spectrum of `length` RMS values taken every 0.5 ms has more
// power (|X|², summed) in its 60 and 120 Hz bins than in its 50 and 100 Hz
// bins, else 50 (also when the history is too short to hold those bins).
int mains_from_history(const double* rms, int length);

// The frequency a request folds on: 50 or 60 as set; for auto, what the
// history says. Any other setting (a damaged value) is logged and folds on
// 50.
int resolved_mains_hz(int setting, const double* rms, int length);
