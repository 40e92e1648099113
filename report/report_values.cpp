#include "report/report_values.h"

#include "analysis/number_format.h"
#include "core/app_config.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "recording/device_family.h"

namespace {

constexpr std::size_t k_value_limit = 255;

std::wstring limited(const std::wstring& text)
{
    return text.size() > k_value_limit ? text.substr(0, k_value_limit) : text;
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QString unit(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// A unit price as it was entered, to the thousandth, and its currency per
// unit: energy prices are mostly below one currency unit (0.163 per kWh),
// which a whole number would print as 0.
std::wstring price(double value, const std::wstring& per_unit)
{
    QString text = format_number(value, 3);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        int end = text.size() - 1;
        while (end > point && text.at(end) == QLatin1Char('0'))
            --end;
        if (end == point)
            --end;
        text.truncate(end + 1);
    }
    if (text != format_missing() && !per_unit.empty())
        text += QLatin1Char(' ') + unit(per_unit);
    return wide(text);
}

report_common_values common_values(const data_info& record, const report_settings& settings, double distance)
{
    report_common_values v;
    // The comment is typed whole: the report form already bounds it, and a
    // cut would drop the end of an inspector's finding without a word.
    v.test_result = settings.test_result;
    v.worker = limited(settings.worker);
    v.name = limited(record.data_name);
    v.test_time = limited(report_test_time(record.time));
    v.distance = wide(format_measure(distance, 1, QStringLiteral("m")));
    v.spl = wide(format_measure(record.spl, 1, QStringLiteral("dB")));
    v.location = limited(settings.location);
    v.instrument = limited(report_instrument(record));
    v.temperature = wide(format_measure(settings.temperature, 1, QStringLiteral("\u00b0C")));
    return v;
}

} // namespace

report_settings report_settings_of(const app_cfg& cfg)
{
    report_settings s;
    s.location = cfg.report_location;
    s.temperature = cfg.report_temperature;
    s.worker = cfg.report_worker;
    s.test_result = cfg.report_test_result;
    return s;
}

std::wstring report_test_time(const std::string& time)
{
    return wide_from_utf8(time.substr(0, time.find('.')));
}

std::wstring report_instrument(const data_info& record)
{
    return is_aqs_family(record.device_family) ? std::wstring(L"AQS-S501") : record.product_model_name;
}

discharge_report_values discharge_values(const data_info& record, const report_settings& settings)
{
    discharge_report_values v;
    v.common = common_values(record, settings, record.distance);
    v.grade = limited(record.discharge_grade_text);
    v.type = limited(record.discharge_type_text);
    return v;
}

leak_report_values leak_values(const data_info& record, const report_settings& settings)
{
    leak_report_values v;
    v.common = common_values(record, settings, record.leak_distance);
    v.level = wide(format_number(record.leak_level, 0));
    v.flow = wide(format_rate(record.leak_flow_value, unit(record.leak_flow_unit)));
    v.cost = wide(format_measure(record.leak_cost_value, 0, unit(record.leak_cost_unit)));
    v.pressure = wide(format_measure(record.leak_pressure_display, 1, unit(record.leak_pressure_display_unit)));
    v.geometry = limited(record.leak_crack_text);
    v.gas = limited(record.leak_gas_text);
    v.spl_offset = wide(format_measure(record.leak_coef_spl, 1, QStringLiteral("dB")));
    v.gas_temperature =
        wide(format_measure(record.leak_temperature_display, 0, unit(record.leak_temperature_display_unit)));
    v.hours = wide(format_measure(record.leak_hours, 0, unit(record.leak_hours_text)));
    // The gas is priced per litre and electricity per kWh (see leak_cost).
    v.gas_cost = price(record.leak_cost_gas, record.leak_currency_text.empty() ? std::wstring()
                                                                               : record.leak_currency_text + L"/L");
    v.power_flow =
        wide(format_measure(record.leak_power_flow_display, 2, unit(record.leak_power_flow_display_unit)));
    v.electricity_cost = price(record.leak_cost_electricity, record.leak_currency_text.empty()
                                                                 ? std::wstring()
                                                                 : record.leak_currency_text + L"/kWh");
    v.currency = limited(record.leak_currency_text);
    return v;
}
