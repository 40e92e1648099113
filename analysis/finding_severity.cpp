/*
 * Turns the result fields of a data_info into one code and one wording. A freq_select of 1 takes
 * the leak path, any other value the discharge path. set_not_assessable writes values that the
 * range tests in severity_of reject, so it has to run before the severity is read.
 */
#include "analysis/finding_severity.h"

#include "recording/data_info.h"
#include "recording/device_family.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

bool spectrum_has_signal(const QVector<QPointF>& points, double lowest, double highest)
{
    // The negated form also returns false for a NaN bound, and for the reversed extremes that
    // recording_level_spectrum leaves when it adds no point.
    if (!(highest > lowest))
        return false;
    for (const QPointF& p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            return true;
    return false;
}

void set_not_assessable(data_info& record)
{
    record.discharge_malfunction_grade = -1;
    record.discharge_grade_text.clear();
    record.discharge_type_text.clear();
    if (record.freq_select == 1) {
        // NaN fails both range comparisons, whereas 0 would pass as a valid leak level.
        const double none = std::numeric_limits<double>::quiet_NaN();
        record.leak_level = none;
        record.leak_flow_value = none;
        record.leak_cost_value = none;
    }
}

QString not_assessable_text()
{
    return QCoreApplication::translate("finding", "Not assessable");
}

QString leak_level_text(double level)
{
    if (!(level >= 0 && level <= 10))
        return not_assessable_text();
    // The cast drops the fraction: 5.9 reads "Level 5 of 10", and just an exact 10 gives 10.
    return QCoreApplication::translate("finding", "Level %1 of 10").arg(static_cast<int>(level));
}

finding_severity severity_of(const data_info& record)
{
    // The same source texts and context as the report's discharge cells
    // (discharge_result_texts), so that both read the same words.
    static const char* const grades[] = {
        QT_TRANSLATE_NOOP("discharge", "Normal"),
        QT_TRANSLATE_NOOP("discharge", "Moderate"),
        QT_TRANSLATE_NOOP("discharge", "Serious"),
    };
    finding_severity s;
    s.leak = record.freq_select == 1;
    if (s.leak) {
        s.assessable = record.leak_level >= 0 && record.leak_level <= 10;
        // The range test comes first because converting NaN to int is undefined; truncating as
        // leak_level_text does keeps code and text in agreement.
        s.code = s.assessable ? static_cast<int>(record.leak_level) : -1;
        s.text = leak_level_text(record.leak_level);
        return s;
    }
    const int grade = record.discharge_malfunction_grade;
    s.assessable = grade >= 0 && grade <= 2;
    s.code = s.assessable ? grade : -1;
    // grades is indexed only once the grade is known to be 0 to 2.
    s.text = s.assessable ? QCoreApplication::translate("discharge", grades[grade]) : not_assessable_text();
    return s;
}

QString stored_class_text(const data_info& record)
{
    static const char* const valid_types[] = {
        QT_TRANSLATE_NOOP("finding", "Normal"),
        QT_TRANSLATE_NOOP("finding", "Check"),
    };
    static const char* const discharge_classes[] = {
        QT_TRANSLATE_NOOP("finding", "Normal"),
        QT_TRANSLATE_NOOP("finding", "Attention"),
        QT_TRANSLATE_NOOP("finding", "General Defect"),
        QT_TRANSLATE_NOOP("finding", "Severe Defect"),
        QT_TRANSLATE_NOOP("finding", "Critical Defects"),
    };
    if (is_aqs_family(record.device_family) && record.valid_type >= 0 && record.valid_type <= 1)
        return QCoreApplication::translate("finding", valid_types[record.valid_type]);
    // The bounds match the table's five entries: 4 picks the last, 5 falls through to the empty
    // string.
    if (is_discharge_family(record.device_family) && record.discharge >= 0 && record.discharge <= 4)
        return QCoreApplication::translate("finding", discharge_classes[record.discharge]);
    return QString();
}
