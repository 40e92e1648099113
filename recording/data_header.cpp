/*
 * Turns header JSON into the fields of a recording in two phases: the types of the listed members
 * are checked first, and only then are values copied, so a refused header leaves the record
 * untouched. The copying order matters, because later defaults and derived values are computed
 * from fields taken earlier: the sample rate, application name and version. The two version
 * functions read the same text by different rules, one giving a packed number and the other a yes
 * or no about the index tail.
 */
#include "recording/data_header.h"

#include "recording/data_info.h"
#include "recording/device_family.h"
#include "recording/json_reading.h"
#include "core/text_convert.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

using kind = json_kind;

// Every member the reader takes, with the JSON type it must have. A member
// of another type fails the whole header, as a parse error would, before
// anything is taken.
const json_member_type k_top_keys[] = {
    {"datetime", kind::text}, {"geometry", kind::object}, {"data_type", kind::integer},
    {"distanceCorrectEnable", kind::flag}, {"beamforming", kind::object},
    {"app_name", kind::text}, {"app_version", kind::text}, {"freqRangeEnd", kind::integer},
    {"freqRangeStart", kind::integer}, {"device_type", kind::text},
    {"product_model_name", kind::text}, {"fft_range_mode", kind::integer},
    {"freq_select", kind::integer},
    {"leak_pressure", kind::number}, {"leak_distance", kind::number},
    {"leak_temperature", kind::number}, {"leak_coef_spl", kind::number},
    {"leak_size_scale", kind::number}, {"leak_coef_hole", kind::number},
    {"leak_hours", kind::number}, {"leak_power_flow_ratio", kind::number},
    {"leak_cost_gas", kind::number}, {"leak_cost_electricity", kind::number},
    {"leak_gas_density", kind::number}, {"leak_gas_mw", kind::number},
    {"leak_gas_k", kind::number},
    {"leak_currency", kind::integer}, {"leak_power_flow_unit", kind::integer},
    {"leak_pressure_unit", kind::integer}, {"leak_temperature_unit", kind::integer},
    {"leak_crack", kind::integer}, {"leak_gas_type", kind::integer},
    {"prpd_peak_warning", kind::number}, {"prpd_peak_critical", kind::number},
    {"prpd_hnr", kind::number},
};
const json_member_type k_geometry_keys[] = {{"distance", kind::number}};
// micGain is text in the JSON although it holds a number; gain_text_value converts it after the
// check.
const json_member_type k_beamforming_keys[] = {
    {"daq", kind::integer}, {"micSensitivity", kind::number}, {"micGain", kind::text}};

const Json::Value* member(const Json::Value& object, const char* key) { return json_member(object, key); }

// Goes through double, which holds every 32-bit integer exactly.
int as_int(const Json::Value& v) { return static_cast<int>(v.asDouble()); }

// The overload is chosen by the type of the destination field, so changing a field's type in
// data_info also changes the conversion used here. The type tables above must then be changed to
// match.
void take(const Json::Value& o, const char* key, std::string& field)
{
    if (const Json::Value* v = member(o, key))
        field = v->asString();
}
void take(const Json::Value& o, const char* key, std::wstring& field)
{
    if (const Json::Value* v = member(o, key))
        field = wide_from_utf8(v->asString());
}
void take(const Json::Value& o, const char* key, int& field)
{
    if (const Json::Value* v = member(o, key))
        field = as_int(*v);
}
void take(const Json::Value& o, const char* key, double& field)
{
    if (const Json::Value* v = member(o, key))
        field = v->asDouble();
}
// The fallback is stored first, so a value left in a reused record cannot survive when the member
// is missing.
template <typename T>
void take_or(const Json::Value& o, const char* key, T& field, const T& fallback)
{
    field = fallback;
    take(o, key, field);
}

// "24" → 24, "-7" → -7; text that is not a decimal integer gives 0, as the
// device's own parser does.
int gain_text_value(const std::string& text)
{
    // strtoll stops at the first character that does not fit, so "24dB" still gives 24. It
    // saturates at the limits of long long, and the next line narrows that to the range of int.
    const long long g = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(g < INT_MIN ? INT_MIN : (g > INT_MAX ? INT_MAX : g));
}

} // namespace

std::uint32_t pack_app_version(const std::string& version)
{
    std::uint32_t packed = 0;
    std::uint32_t number = 0;
    int count = 0;
    bool digits = false;
    // The added dot closes the last number, which otherwise would never be packed.
    const std::string text = version + ".";
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // May wrap on a very long number, which does no harm: unsigned wrapping keeps the low
            // eight bits right, and only those are packed.
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
            digits = true;
        } else if (c == '.') {
            // An empty part adds no byte, so "1..2" packs like "1.2". A number above 255 keeps its
            // low byte: 300 is stored as 44.
            if (digits && count < 4) {
                packed = (packed << 8) | (number & 0xffu);
                ++count;
            }
            number = 0;
            digits = false;
        }
    }
    return packed;
}

int version_has_index_tail(const std::string& version)
{
    if (version.empty())
        return 0;
    long long parts[4] = {0, 0, 0, 0};
    int i = 0;
    for (size_t k = 1; k < version.size() && i < 4; ++k) {
        const char c = version[k];
        if (c == '.') {
            ++i;
        } else if (c >= '0' && c <= '9') {
            // Saturated at 2·10⁹, where one part alone already passes the
            // threshold, so that the sum below cannot overflow.
            parts[i] = parts[i] * 10 + (c - '0');
            if (parts[i] > 2000000000LL)
                parts[i] = 2000000000LL;
        } else {
            break;
        }
    }
    const long long value = parts[0] * 1000000000LL + parts[1] * 1000000LL + parts[2] * 1000LL + parts[3];
    return value >= 1000000055LL ? 1 : 0;
}

int parse_data_header(const char* text, std::size_t size, data_info& info, std::string& error)
{
    Json::Value root;
    if (!parse_json(text, text + size, root, error))
        return -1;
    if (!root.isObject()) {
        error = "header is not a JSON object";
        return -1;
    }
    const Json::Value* geometry = member(root, "geometry");
    const Json::Value* beamforming = member(root, "beamforming");
    // The order within the condition matters: the root check must first confirm that geometry and
    // beamforming are objects before their own members are looked up. Nothing may be written to
    // info above this point, or a failure would leave it half filled.
    if (!json_members_have_types(root, k_top_keys, "", error) ||
        (geometry && !json_members_have_types(*geometry, k_geometry_keys, "geometry.", error)) ||
        (beamforming && !json_members_have_types(*beamforming, k_beamforming_keys, "beamforming.", error)))
        return -1;

    take(root, "datetime", info.time);
    if (geometry) {
        if (const Json::Value* d = member(*geometry, "distance")) {
            info.distance = d->asDouble();
            char buffer[400];  // %.0f of the largest double has 309 digits
            // Rounded to a whole number with a trailing space: 12.6 becomes "13 ", while
            // info.distance keeps the fraction.
            std::snprintf(buffer, sizeof buffer, "%.0f ", info.distance);
            info.distance_text = buffer;
        }
    }
    take(root, "data_type", info.data_type);
    // A missing member means false. Besides a JSON boolean a number is understood too, with
    // anything but zero as true.
    info.distanceCorrectEnable = false;
    if (const Json::Value* v = member(root, "distanceCorrectEnable"))
        info.distanceCorrectEnable = v->isBool() ? v->asBool() : v->asDouble() != 0.0;
    // These defaults apply only when the beamforming object exists; without it the sample rate,
    // sensitivity and gain keep what the record held.
    if (beamforming) {
        take_or(*beamforming, "daq", info.fs, 192000);
        take_or(*beamforming, "micSensitivity", info.micSensitivity, 50.0);
        info.mic_gain_step = 0;
        info.mic_gain_text.clear();
        if (const Json::Value* g = member(*beamforming, "micGain")) {
            info.mic_gain_text = g->asString();
            // One step is 6 units of gain, and the division drops the remainder toward zero: "24"
            // gives 4, "20" gives 3 and "-7" gives -1.
            info.mic_gain_step = gain_text_value(info.mic_gain_text) / 6;
        }
    }
    take(root, "app_name", info.app_name);
    take_or(root, "app_version", info.app_version, std::string("0.0.0.0"));
    info.app_version_packed = pack_app_version(info.app_version);
    // Needs app_name taken above; the index tail and the lower frequency default below depend on
    // the family.
    info.device_family = device_family_of(info.app_name);
    // The version decides only for the AQS family; for the others this is 0 whatever their
    // version. The frame reader uses it to tell whether such a file ends with an index.
    info.has_index_tail = is_aqs_family(info.device_family) ? version_has_index_tail(info.app_version) : 0;
    // Half the sample rate, so fs must be settled first: the default rate of 192000 gives 96000.
    take_or(root, "freqRangeEnd", info.freqRangeEnd, info.fs / 2);
    take_or(root, "freqRangeStart", info.freqRangeStart, is_discharge_family(info.device_family) ? 2000 : 5000);
    take(root, "device_type", info.device_type);
    take(root, "product_model_name", info.product_model_name);
    // A missing mode becomes -1, which keeps it apart from a stored 0.
    take_or(root, "fft_range_mode", info.fft_range_mode, -1);
    take_or(root, "freq_select", info.freq_select, 0);
    // The leak members have no defaults, so a record reused for another file keeps its old figures
    // where the new header lacks them.
    take(root, "leak_pressure", info.leak_pressure);
    take(root, "leak_distance", info.leak_distance);
    take(root, "leak_temperature", info.leak_temperature);
    take(root, "leak_coef_spl", info.leak_coef_spl);
    take(root, "leak_size_scale", info.leak_size_scale);
    take(root, "leak_coef_hole", info.leak_coef_hole);
    take(root, "leak_hours", info.leak_hours);
    take(root, "leak_power_flow_ratio", info.leak_power_flow_ratio);
    take(root, "leak_cost_gas", info.leak_cost_gas);
    take(root, "leak_cost_electricity", info.leak_cost_electricity);
    take(root, "leak_gas_density", info.leak_gas_density);
    take(root, "leak_gas_mw", info.leak_gas_mw);
    take(root, "leak_gas_k", info.leak_gas_k);
    take(root, "leak_currency", info.leak_currency);
    take(root, "leak_power_flow_unit", info.leak_power_flow_unit);
    take(root, "leak_pressure_unit", info.leak_pressure_unit);
    take(root, "leak_temperature_unit", info.leak_temperature_unit);
    take(root, "leak_crack", info.leak_crack);
    take(root, "leak_gas_type", info.leak_gas_type);
    take_or(root, "prpd_peak_warning", info.prpd_peak_warning, 30.0);
    take_or(root, "prpd_peak_critical", info.prpd_peak_critical, 50.0);
    take_or(root, "prpd_hnr", info.prpd_hnr, 30.0);
    return 0;
}
