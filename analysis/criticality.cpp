/*
 * Turns a finding's grade, type, level and pulses per cycle into a score, and a score into a band
 * with its word and colour. The grade alone fixes the band; level and pulses only move the score
 * inside it. assess_criticality keeps the inputs beside the score, and the words are translated
 * anew at each call.
 */
#include "analysis/criticality.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// clamp(x, 0, 1) with NaN as 0.
double unit_clamp(double x)
{
    // Negated so that NaN lands here; with x <= 0.0 it would fall through and come out as 1.
    if (!(x > 0.0))
        return 0.0;
    return x < 1.0 ? x : 1.0;
}

// round() of the formula: half away from zero.
int rounded(double x)
{
    return int(std::round(x));
}

double pulse_term(double n)
{
    return 5.0 * (n >= 1.0 ? 1.0 : (n > 0.0 ? n : 0.0));
}

} // namespace

int criticality_score(int grade, int type, double level_db, double pulses_per_cycle, double warning_db,
                      double critical_db)
{
    const double L = level_db, W = warning_db, C = critical_db;
    if (grade <= 0) {
        if (type == 0)
            return 0;
        return rounded(39.0 * unit_clamp((L - (W - 20.0)) / 20.0));
    }
    if (grade == 1) {
        const double span = C - W;
        const double place = span > 0.0 ? unit_clamp((L - W) / span) : (L > W ? 1.0 : 0.0);
        // With W = 10, C = 20, L = 15 and n = 0.5, place is 0.5, so 12 + 2.5 = 14.5 rounds to 15
        // and the score is 55.
        return 40 + rounded(24.0 * place + pulse_term(pulses_per_cycle));
    }
    // The two terms add at most 25 + 5, so the top is 100.
    return 70 + rounded(25.0 * unit_clamp((L - C) / 20.0) + pulse_term(pulses_per_cycle));
}

discharge_criticality assess_criticality(bool has_signal, int grade, int type, double level_db,
                                         double pulses_per_cycle, double warning_db, double critical_db)
{
    discharge_criticality c;
    c.assessable = has_signal;
    c.level_db = level_db;
    c.pulses_per_cycle = pulses_per_cycle;
    c.warning_db = warning_db;
    c.critical_db = critical_db;
    if (has_signal)
        c.score = criticality_score(grade, type, level_db, pulses_per_cycle, warning_db, critical_db);
    return c;
}

criticality_band criticality_band_of(int score)
{
    static const criticality_band bands[] = {
        {0, QT_TRANSLATE_NOOP("discharge", "Normal"), 0x2E7D32},
        {1, QT_TRANSLATE_NOOP("discharge", "Moderate"), 0xF2A900},
        {2, QT_TRANSLATE_NOOP("discharge", "Serious"), 0xC62828},
    };
    return bands[score >= 70 ? 2 : (score >= 40 ? 1 : 0)];
}

std::wstring criticality_word(int score)
{
    return QCoreApplication::translate("discharge", criticality_band_of(score).word).toStdWString();
}

std::wstring not_assessable_text()
{
    return QCoreApplication::translate("discharge", "Not assessable").toStdWString();
}
