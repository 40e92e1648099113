#include "analysis/number_format.h"

#include <cmath>

namespace {

constexpr int k_rate_decimals_max = 10;

QString with_unit(const QString& number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

} // namespace

QString format_missing()
{
    return QString(QChar(0x2014));
}

QString format_number(double value, int decimals)
{
    if (!std::isfinite(value))
        return format_missing();
    decimals = qBound(0, decimals, 17);
    QString text = QString::number(value, 'f', decimals);
    // "-0.00": a small negative value rounded away reads as a sign error.
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1);
    return text;
}

QString format_measure(double value, int decimals, const QString& unit)
{
    if (!std::isfinite(value))
        return format_missing();
    return with_unit(format_number(value, decimals), unit);
}

int rate_decimals(double value)
{
    const double magnitude = std::fabs(value);
    int decimals = 2;
    if (std::isfinite(value) && magnitude > 0 && magnitude < 1) {
        // Two significant figures: the first one sits at 10^floor(log10 v).
        decimals = qBound(2, 1 - static_cast<int>(std::floor(std::log10(magnitude))), k_rate_decimals_max);
        // 0.0999 rounds to 0.100 at three decimals; the figure it rounds
        // to decides, so that 0.00999 prints 0.010 rather than 0.0100.
        const double rounded = std::fabs(QString::number(value, 'f', decimals).toDouble());
        if (rounded > 0 && std::floor(std::log10(rounded)) > std::floor(std::log10(magnitude)))
            decimals = qMax(2, decimals - 1);
    }
    return decimals;
}

QString format_rate_number(double value)
{
    if (!std::isfinite(value))
        return format_missing();
    return format_number(value, rate_decimals(value));
}

QString format_rate(double value, const QString& unit)
{
    if (!std::isfinite(value))
        return format_missing();
    return with_unit(format_rate_number(value), unit);
}
