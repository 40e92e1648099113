// The 0–100 criticality of a discharge finding, formula "criticality-1",
// from the classification's grade g, type, level L (dB) and pulses per
// cycle n and the recording's thresholds W (prpd_peak_warning) and C
// (prpd_peak_critical); round is half away from zero:
//   g = 0: 0 for type 0 (no mains synchrony), else round(39·clamp((L − (W − 20)) / 20, 0, 1))
//   g = 1: 40 + round(24·clamp((L − W) / (C − W), 0, 1) + 5·min(n, 1))
//   g = 2: 70 + round(25·clamp((L − C) / 20, 0, 1) + 5·min(n, 1))
// so the score's band always agrees with the grade: 0–39 "Normal" (green),
// 40–69 "Moderate" (amber), 70–100 "Serious" (red). A recording whose
// analysis has no signal is not assessable: no score. Pure functions.
#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

constexpr char k_criticality_formula[] = "criticality-1";

struct discharge_criticality {
    bool assessable = false;   // false: "Not assessable", no score
    int score = 0;             // 0 … 100 when assessable
    double level_db = 0;
    double pulses_per_cycle = 0;
    double warning_db = 0;
    double critical_db = 0;
    std::string formula = k_criticality_formula;
};

// The score of formula "criticality-1". A grade outside 0 … 2 counts as
// the nearest one; thresholds with C ≤ W leave no room between them, so a
// level above W is all the way up the Moderate band; a NaN term counts 0.
int criticality_score(int grade, int type, double level_db, double pulses_per_cycle, double warning_db,
                      double critical_db);

// The whole record: the score (when assessable) and the figures it came from.
discharge_criticality assess_criticality(bool has_signal, int grade, int type, double level_db,
                                         double pulses_per_cycle, double warning_db, double critical_db);

struct criticality_band {
    int grade = 0;             // 0 Normal, 1 Moderate, 2 Serious
    const char* word = "";     // untranslated, context "discharge"
    std::uint32_t rgb = 0;     // 0xRRGGBB
};

// The band of a score 0 … 100 (values outside are held to it).
criticality_band criticality_band_of(int score);
// The translated word of a band, and of "Not assessable".
std::wstring criticality_word(int score);
std::wstring not_assessable_text();

Q_DECLARE_METATYPE(discharge_criticality)
