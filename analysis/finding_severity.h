// The one severity of a finding, as its report, the survey summary and the
// results table all state it: a discharge recording's grade (Normal,
// Moderate, Serious), a leak recording's leak level (0 … 10), or "Not
// assessable" where the analysis had no signal or the level could not be
// computed. Pure functions, safe from any thread; the texts go through the
// installed translators.
#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

struct data_info;

struct finding_severity {
    bool leak = false;        // a leak recording (freq_select 1)
    bool assessable = false;
    int code = -1;            // discharge grade 0 … 2, leak level 0 … 10; -1 when not assessable
    QString text;             // "Serious", "Level 5 of 10", "Not assessable"
};

// Whether an averaged spectrum holds a signal: a finite point and a level
// span between `lowest` and `highest`. A silent recording's spectrum is flat
// at the processor's floor; an unreadable one has no point at all.
bool spectrum_has_signal(const QVector<QPointF>& points, double lowest, double highest);

// Marks the finding of a record whose analysis had no signal: the discharge
// grade becomes -1 (its texts cleared) and the leak level, rate and cost
// NaN, so that no figure of a recording without signal reads as measured.
// For a leak recording call it after leak_estimate.
void set_not_assessable(data_info& record);

// The severity of a record whose discharge results (discharge_malfunction_grade)
// or leak figures (leak_estimate) are filled.
finding_severity severity_of(const data_info& record);

// "Level 5 of 10"; not finite or outside 0 … 10: "Not assessable".
QString leak_level_text(double level);

// "Not assessable", translated.
QString not_assessable_text();

// The class the inspector stored: the valid type of family 0 (Normal,
// Check) and the discharge class of family 2 (Normal … Critical Defects),
// as the detail window names them; empty for the other families and for a
// value out of range.
QString stored_class_text(const data_info& record);
