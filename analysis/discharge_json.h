// The JSON forms of the discharge pattern's results, as `taqs analyze`
// prints them under "prpd": the density ({"mains_hz", "bins", "rows",
// "cycles", "counts": rows of bins, row 0 the lowest amplitude}) and the
// criticality ({"score" (null when not assessable), "level_db",
// "pulses_per_cycle", "warning_db", "critical_db", "formula"}). Pure
// functions; a figure that is not finite is written as null.
#pragma once

#include <QJsonObject>

struct prpd_density;
struct discharge_criticality;

QJsonObject density_json(const prpd_density& density);
QJsonObject criticality_json(const discharge_criticality& criticality);
