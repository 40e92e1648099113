/*
 * Each result struct becomes one object in a single expression; the criticality figures pass
 * through figure(), while the score depends on its own flag.
 */
#include "analysis/discharge_json.h"

#include "analysis/criticality.h"
#include "analysis/prpd_density.h"

#include <QJsonArray>
#include <QString>

#include <cmath>

namespace {

QJsonValue figure(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject density_json(const prpd_density& d)
{
    QJsonArray rows;
    // Empty counts skip the loop, so at() is not called and "counts" is an empty array, although
    // "rows" still reports d.rows.
    for (int row = 0; row < d.rows && !d.counts.empty(); ++row) {
        QJsonArray cells;
        for (int bin = 0; bin < d.bins; ++bin)
            cells.append(qint64(d.at(row, bin)));
        rows.append(cells);
    }
    return QJsonObject{{"mains_hz", d.mains_hz}, {"bins", d.bins},       {"rows", d.rows},
                       {"cycles", qint64(d.cycles)}, {"counts", rows}};
}

QJsonObject criticality_json(const discharge_criticality& c)
{
    // The flag alone decides here: a finite c.score is still written as null when assessable is
    // false.
    return QJsonObject{{"score", c.assessable ? QJsonValue(c.score) : QJsonValue(QJsonValue::Null)},
                       {"level_db", figure(c.level_db)},
                       {"pulses_per_cycle", figure(c.pulses_per_cycle)},
                       {"warning_db", figure(c.warning_db)},
                       {"critical_db", figure(c.critical_db)},
                       {"formula", QString::fromStdString(c.formula)}};
}
