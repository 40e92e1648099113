#include "report/report_values.h"

#include "core/app_config.h"
#include "core/text_convert.h"
#include "recording/data_info.h"

#include <cstdarg>
#include <cwchar>
#include <locale.h>

namespace {

constexpr std::size_t k_value_limit = 255;

std::wstring format(const wchar_t* pattern, ...)
{
    // The C locale's decimal point whatever the desktop's locale is: a
    // report reads the same on every computer.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    wchar_t text[k_value_limit + 1];
    const locale_t previous = uselocale(c_locale);
    va_list args;
    va_start(args, pattern);
    const int n = std::vswprintf(text, k_value_limit + 1, pattern, args);
    va_end(args);
    uselocale(previous);
    // vswprintf reports a text that did not fit as a failure; the part that
    // fitted is then what the report shows.
    if (n < 0)
        text[k_value_limit] = L'\0';
    return text;
}

std::wstring limited(const std::wstring& text)
{
    return text.size() > k_value_limit ? text.substr(0, k_value_limit) : text;
}

// A unit price as it was entered, to the thousandth: energy prices are
// mostly below one currency unit (0.163 per kWh), which a whole number
// would print as 0.
std::wstring price(double value)
{
    std::wstring text = format(L"%.3f", value);
    const std::size_t point = text.find(L'.');
    if (point != std::wstring::npos) {
        std::size_t end = text.find_last_not_of(L'0');
        if (end == point)
            --end;
        text.erase(end + 1);
    }
    return text;
}

report_common_values common_values(const data_info& record, const report_settings& settings, double distance)
{
    report_common_values v;
    v.test_result = limited(settings.test_result);
    v.worker = limited(settings.worker);
    v.name = limited(record.data_name);
    v.test_time = limited(report_test_time(record.time));
    v.distance = format(L"%.1fm", distance);
    v.spl = format(L"%.1fdB", record.spl);
    v.location = limited(settings.location);
    v.instrument = limited(record.device_family == 0 ? std::wstring(L"AQS-S501") : record.product_model_name);
    v.temperature = format(L"%.1f\u00b0C", settings.temperature);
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
    v.level = format(L"%.0f", record.leak_level);
    v.flow = format(L"%.2f %ls", record.leak_flow_value, record.leak_flow_unit.c_str());
    v.cost = format(L"%.0f %ls", record.leak_cost_value, record.leak_cost_unit.c_str());
    v.pressure = format(L"%.1f%ls", record.leak_pressure_display, record.leak_pressure_display_unit.c_str());
    v.geometry = limited(record.leak_crack_text);
    v.gas = limited(record.leak_gas_text);
    v.spl_offset = format(L"%.1fdB", record.leak_coef_spl);
    v.gas_temperature =
        format(L"%.0f%ls", record.leak_temperature_display, record.leak_temperature_display_unit.c_str());
    v.hours = format(L"%.0f%ls", record.leak_hours, record.leak_hours_text.c_str());
    v.gas_cost = price(record.leak_cost_gas);
    v.power_flow = format(L"%.0f%ls", record.leak_power_flow_display, record.leak_power_flow_display_unit.c_str());
    v.electricity_cost = price(record.leak_cost_electricity);
    v.currency = limited(record.leak_currency_text);
    return v;
}
