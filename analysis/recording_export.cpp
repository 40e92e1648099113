/*
 * Writes a recording out as one WAV file or as four CSV tables. The WAV path reads the whole
 * signal, then either renders it audible or scales each native track to its own peak, and
 * describes the factors in the file's comment. The CSV path loads only the analysis window, runs
 * the spectrum and discharge sections into one work object, and formats the tables from that and
 * the loaded frames. Numbers and texts pass through the same two CSV helpers, so the tables share
 * one notation.
 */
#include "analysis/recording_export.h"

#include "analysis/detail_defaults.h"
#include "analysis/detail_sections.h"
#include "analysis/finding_severity.h"
#include "analysis/leak.h"
#include "analysis/prpd.h"
#include "analysis/recording_signal.h"
#include "analysis/wav_file.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/device_family.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace {

// The UTF-8 byte-order mark every CSV file starts with, so that
// spreadsheets take the file as UTF-8 (names and units are not ASCII).
const char k_utf8_bom[] = "\xEF\xBB\xBF";

std::string mode_text(const audible_settings& s)
{
    if (s.mode == audible_mode::expansion)
        return "time expansion x" + std::to_string(s.factor);
    return "heterodyne f_LO " + csv_number(s.lo_hz) + " Hz width " + csv_number(s.width_hz) + " Hz";
}

// Returns the multiplier that brings the largest absolute sample to 1: a peak of 0.5 gives 2.
// Silence or an infinite peak gives 1, which avoids a division by zero and a factor of 0. A NaN
// sample never wins the comparison and so does not affect the peak.
double peak_factor(const std::vector<float>& samples)
{
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak > 0 && std::isfinite(peak) ? 1.0 / double(peak) : 1.0;
}

void scale_track(std::vector<float>& samples, double factor)
{
    // The product is formed in double and rounded to float once, so dividing by the factor gives
    // the recording's value back to within float rounding.
    for (float& v : samples)
        v = float(double(v) * factor);
}

int write_text_file(const std::wstring& path, const std::string& text)
{
    const int error = write_file_atomically(path, k_utf8_bom + text);
    if (error != 0)
        log_printf("export_recording_csv write err:%d,%s", error, utf8_from_wide(path).c_str());
    return error;
}

std::string point_table(const char* header, const QVector<QPointF>& points)
{
    std::string text = header;
    text += "\n";
    for (const QPointF& p : points) {
        text += csv_number(p.x());
        text += ',';
        text += csv_number(p.y());
        text += '\n';
    }
    return text;
}

// Only the unit is escaped here. The value goes in as given, so that a number such as -3.5 does
// not get the apostrophe of csv_text_field; callers must escape text values themselves.
void result_row(std::string& text, const char* field, const std::string& value, const std::string& unit)
{
    text += field;
    text += ',';
    text += value;
    text += ',';
    text += csv_text_field(unit);
    text += '\n';
}

std::string csv_qtext(const QString& text)
{
    return csv_text_field(text.toStdString());
}

// The results as the report states them: the discharge classification of
// every recording that is not a leak, the leak figures of a leak, and the
// one severity of either; "Not assessable" where the spectrum held no signal.
std::string results_table(data_info r, const detail_work& work)
{
    // The record is taken by value, so the fields overwritten below do not reach the caller.
    std::string text = "field,value,unit\n";
    result_row(text, "name", csv_text_field(utf8_from_wide(r.data_name)), "");
    result_row(text, "time", csv_text_field(r.time), "");
    result_row(text, "level", csv_number(r.spl), "dB");
    const bool leak = r.freq_select == 1;
    result_row(text, "distance", csv_number(leak ? r.leak_distance : r.distance), "m");
    result_row(text, "class", csv_qtext(stored_class_text(r)), "");
    // The classification just computed replaces whatever the record brought along, so that the
    // texts and the severity follow from the same analysis as the other tables.
    r.discharge_type = work.discharge_type;
    r.discharge_malfunction_grade = work.discharge_malfunction_grade;
    r.discharge_acceptance = work.discharge_acceptance;
    // Must be cleared first: discharge_result_texts sets the type text only for a grade above 0
    // and leaves texts of out-of-range values alone, so an old text would otherwise remain.
    r.discharge_grade_text.clear();
    r.discharge_type_text.clear();
    if (leak)
        leak_estimate(r, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
        discharge_result_texts(r);
    // Comes after the leak or discharge results, so that it has the last word over them before the
    // severity is taken.
    if (!spectrum_has_signal(work.spectrum, work.spectrum_min, work.spectrum_max))
        set_not_assessable(r);
    result_row(text, "discharge_type", csv_text_field(utf8_from_wide(r.discharge_type_text)), "");
    result_row(text, "severity", csv_qtext(severity_of(r).text), "");
    // Gives an empty field for a recording that is not a leak and for a figure that is not finite,
    // where csv_number alone would write "nan" or "inf". The rows themselves are written in every
    // case.
    auto figure = [leak](double v) { return leak && std::isfinite(v) ? csv_number(v) : std::string(); };
    result_row(text, "leak_rate", figure(r.leak_flow_value), leak ? utf8_from_wide(r.leak_flow_unit) : "");
    result_row(text, "leak_level", figure(r.leak_level), "");
    result_row(text, "energy_cost", figure(r.leak_cost_value), leak ? utf8_from_wide(r.leak_cost_unit) : "");
    return text;
}

// The waveform in pascals for every family (the detail window plots
// family 0 as stored; a table says what its header says), its time
// t0 + i / fs in double precision, so that it does not drift.
std::string waveform_table(const detail_context& c)
{
    std::string text = "time_s,amplitude_pa\n";
    // The index runs on over all frames instead of restarting in each: at 200 kHz, sample 200000
    // is at t0 + 1 s whatever the frame length.
    long long i = 0;
    for (const data_frame& f : *c.frames) {
        for (float v : f.samples) {
            text += csv_number(c.t0 + double(i++) / double(c.fs));
            text += ',';
            text += csv_number(v * c.scale);
            text += '\n';
        }
    }
    return text;
}

} // namespace

std::string csv_number(double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    // 32 characters are enough, since the shortest form of a double takes at most 24, as in
    // -1.7976931348623157e+308.
    std::array<char, 32> text{};
    // A value computed in single precision and widened prints as the float
    // it is ("72.347", not "72.34700012207031").
    const float narrow = static_cast<float>(v);
    const auto r = double(narrow) == v ? std::to_chars(text.data(), text.data() + text.size(), narrow)
                                       : std::to_chars(text.data(), text.data() + text.size(), v);
    return std::string(text.data(), r.ptr);
}

std::string csv_text_field(const std::string& text)
{
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes: =a,b
    // becomes "'=a,b". Quotes within a quoted field are doubled, so a"b becomes "a""b".
    std::string value = text;
    if (!value.empty() && std::string("=+-@\t\r").find(value[0]) != std::string::npos)
        value.insert(value.begin(), '\'');
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

int export_recording_wav(const data_info& record, const std::wstring& path, const wav_export_options& options,
                         wav_export_result* result)
{
    recording_signal signal;
    int ret = read_recording_signal(record, signal);
    if (ret != 0)
        return ret;

    wav_export_result r;
    const std::string name = utf8_from_wide(record.dir_name);
    // Holds pointers only; the vectors they point to must stay alive and unchanged in size until
    // write_wav_float returns.
    std::vector<const std::vector<float>*> tracks;
    std::vector<float> audible;
    if (options.audible) {
        // The settings can be checked only now, because their limits depend on the sampling rate
        // read with the signal.
        if (check_audible_settings(options.settings, signal.fs) != 0) {
            log_printf("export_recording_wav settings fs:%d,%s", signal.fs, utf8_from_wide(path).c_str());
            return EINVAL;
        }
        ret = render_audible(signal.samples.data(), signal.samples.size(), signal.fs, options.settings, audible,
                             &r.factor);
        if (ret != 0)
            return ret;
        // The native samples are no longer needed once rendered; releasing them keeps two copies
        // of a long recording from being held during the write.
        std::vector<float>().swap(signal.samples);
        tracks.push_back(&audible);
        r.rate = k_audible_rate;
        r.comment = "TAqsViewer " + name + ": " + mode_text(options.settings) + " of " +
                    std::to_string(signal.fs) + " Hz, peak at most -1 dBFS, gain=" + csv_number(r.factor);
    } else {
        r.factor = peak_factor(signal.samples);
        scale_track(signal.samples, r.factor);
        tracks.push_back(&signal.samples);
        r.rate = signal.fs;
        r.comment = "TAqsViewer " + name + ": " + std::to_string(signal.fs) +
                    " Hz; sound (Pa) = sample / factor, factor=" + csv_number(r.factor);
        if (!signal.channel2.empty()) {
            // The reference gets a factor of its own, as its size is unrelated to the sound's; a
            // shared one could leave the weaker track tiny or push the other beyond 1.
            r.factor2 = peak_factor(signal.channel2);
            scale_track(signal.channel2, r.factor2);
            tracks.push_back(&signal.channel2);
            r.comment += "; mains reference = sample / factor2, factor2=" + csv_number(r.factor2);
        }
    }
    r.channels = int(tracks.size());
    r.frames = (long long)tracks[0]->size();
    ret = write_wav_float(path, r.rate, tracks, r.comment);
    // The caller's result is filled only after a successful write and keeps its old content on any
    // error.
    if (ret == 0 && result)
        *result = r;
    return ret;
}

int export_recording_csv(const data_info& record, const std::wstring& folder, std::vector<std::wstring>* written)
{
    if (written)
        written->clear();
    // Works on a copy because the record is const and a missing frame count has to be replaced by
    // the default.
    data_info request = record;
    if (request.analysis_frame_count <= 0)
        request.analysis_frame_count = k_detail_frame_count;
    std::vector<data_frame> frames;
    detail_context context;
    if (!detail_load(request, 0, frames, context)) {
        log_printf("export_recording_csv no frames,%s", utf8_from_wide(record.data_path).c_str());
        return ENOENT;
    }
    context.func = 1;
    detail_work work;
    run_spectrum_section(work, context);
    run_prpd_section(work, context);

    const std::wstring prefix = join_path(folder, record.dir_name.empty() ? std::wstring(L"recording")
                                                                          : record.dir_name);
    // All four texts are complete before the first file is written, so the loop below can fail
    // only on writing. It stops at the first error; files written before it stay on disk, and
    // `written` lists just those.
    const std::pair<std::wstring, std::string> files[] = {
        {prefix + L"_spectrum.csv", point_table("frequency_hz,level_db", work.spectrum)},
        {prefix + L"_waveform.csv", waveform_table(context)},
        {prefix + L"_discharge.csv", point_table("phase_deg,amplitude", work.prpd_points)},
        {prefix + L"_results.csv", results_table(request, work)},
    };
    for (const auto& [path, text] : files) {
        const int ret = write_text_file(path, text);
        if (ret != 0)
            return ret;
        if (written)
            written->push_back(path);
    }
    return 0;
}
