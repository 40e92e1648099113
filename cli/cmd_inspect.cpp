// `taqs inspect <recording folder> [--frames START COUNT]`: what the readers
// make of one recording folder — the header and tail, the frame count, some
// decoded frames and the two JSON side files — as one JSON document.
#include "cli/cmd_inspect.h"

#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"
#include "core/file_ops.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// JSON has no infinity or NaN (a family-0 frame without a positive level
// has an SPL of -inf): those are written as null.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// The record structs hold both narrow and wide strings, hence two overloads. fromStdString reads
// the narrow ones as UTF-8.
QString text(const std::string& s) { return QString::fromStdString(s); }
QString text(const std::wstring& s) { return QString::fromStdWString(s); }

// Keys repeat the field names of data_info, so the output can be compared with the struct
// directly. Fields that may hold a non-finite value go through number(); flags and whole numbers
// go in as they are.
QJsonObject header_json(const data_info& h)
{
    QJsonArray index;
    // QJsonValue has no unsigned 32-bit constructor. A double holds every such offset exactly,
    // whereas an int would turn 2147483648 and above negative.
    for (std::uint32_t offset : h.index_table)
        index.append(static_cast<double>(offset));
    return QJsonObject{
        {"time", text(h.time)},
        {"distance", number(h.distance)},
        {"distance_text", text(h.distance_text)},
        {"data_type", h.data_type},
        {"fs", h.fs},
        {"data_name", text(h.data_name)},
        {"favorite", h.favorite},
        {"app_name", text(h.app_name)},
        {"app_version", text(h.app_version)},
        {"app_version_packed", static_cast<double>(h.app_version_packed)},
        {"device_family", h.device_family},
        {"has_index_tail", h.has_index_tail},
        {"mic_gain_step", h.mic_gain_step},
        {"micSensitivity", number(h.micSensitivity)},
        {"distanceCorrectEnable", h.distanceCorrectEnable},
        {"index_table", index},
        {"freqRangeStart", h.freqRangeStart},
        {"freqRangeEnd", h.freqRangeEnd},
        {"device_type", text(h.device_type)},
        {"product_model_name", text(h.product_model_name)},
        {"fft_range_mode", h.fft_range_mode},
        {"freq_select", h.freq_select},
        {"leak_pressure", number(h.leak_pressure)},
        {"leak_distance", number(h.leak_distance)},
        {"leak_coef_spl", number(h.leak_coef_spl)},
        {"leak_coef_hole", number(h.leak_coef_hole)},
        {"leak_temperature", number(h.leak_temperature)},
        {"leak_size_scale", number(h.leak_size_scale)},
        {"leak_hours", number(h.leak_hours)},
        {"leak_power_flow_ratio", number(h.leak_power_flow_ratio)},
        {"leak_cost_gas", number(h.leak_cost_gas)},
        {"leak_cost_electricity", number(h.leak_cost_electricity)},
        {"leak_gas_density", number(h.leak_gas_density)},
        {"leak_gas_mw", number(h.leak_gas_mw)},
        {"leak_gas_k", number(h.leak_gas_k)},
        {"leak_currency", h.leak_currency},
        {"leak_power_flow_unit", h.leak_power_flow_unit},
        {"leak_pressure_unit", h.leak_pressure_unit},
        {"leak_temperature_unit", h.leak_temperature_unit},
        {"leak_crack", h.leak_crack},
        {"leak_gas_type", h.leak_gas_type},
        {"prpd_peak_warning", number(h.prpd_peak_warning)},
        {"prpd_peak_critical", number(h.prpd_peak_critical)},
        {"prpd_hnr", number(h.prpd_hnr)},
    };
}

// Gives a short sample of a long vector: at most its first four values, fewer when it is shorter,
// and an empty array for an empty vector.
template <typename T>
QJsonArray first_values(const std::vector<T>& values)
{
    QJsonArray out;
    for (size_t i = 0; i < values.size() && i < 4; ++i)
        out.append(number(static_cast<double>(values[i])));
    return out;
}

QJsonObject frame_json(const data_frame& f)
{
    // The counts are the frame's own fields, not the sizes of the vectors, so a reader of the JSON
    // can set sample_count against the values listed under samples.
    return QJsonObject{
        {"frame_id", static_cast<double>(f.frame_id)},
        {"sample_count", f.sample_count},
        {"sample_peak", number(f.sample_peak)},
        {"channel2_count", f.channel2_count},
        {"level_count", f.level_count},
        {"level_peak", number(f.level_peak)},
        {"spl", number(f.spl)},
        {"spl_corrected", number(f.spl_corrected)},
        {"camera_jpeg_size", f.camera_jpeg_size},
        {"frame_jpeg_size", f.frame_jpeg_size},
        {"samples", first_values(f.samples)},
        {"levels", first_values(f.levels)},
    };
}

// note.json (and Notes.txt, which the import prefers for the note when the
// older layout has one), or null when there is neither.
QJsonValue note_json(const std::wstring& folder, const std::wstring& dir_name)
{
    data_info note;
    const std::wstring note_path = join_path(folder, k_note_json_name);
    // A file that exists but fails to parse counts the same as a missing one: its keys are left
    // out and the command still succeeds.
    const bool have_note = path_exists(note_path) && read_data_note(note_path.c_str(), note) == 0;
    const std::wstring notes_path = recording_file_path(folder, dir_name, k_notes_text_name);
    // A second data_info keeps the two sources apart. Both carry their text in data_note, and
    // sharing one struct would let the later read replace the earlier text.
    data_info notes;
    const bool have_notes = path_exists(notes_path) && read_notes_text(notes_path, notes) == 0;
    if (!have_note && !have_notes)
        return QJsonValue(QJsonValue::Null);
    QJsonObject out;
    if (have_note) {
        out = QJsonObject{
            {"data_name", text(note.data_name)},   {"data_note", text(note.data_note)},
            {"valid_type", note.valid_type},       {"favorite", note.favorite},
            {"discharge", note.discharge},         {"sound_abs_max", number(note.sound_abs_max)},
        };
    }
    // With Notes.txt alone the object holds just this key; with both files the two texts stand
    // side by side as data_note and notes_text.
    if (have_notes)
        out.insert("notes_text", text(notes.data_note));
    return out;
}

QJsonValue edit_json(const std::wstring& folder, int freq_select)
{
    // read_data_edit takes its input from the struct it fills, so the folder and freq_select must
    // be set before the call. freq_select comes from the recording's header, which is why the edit
    // file is read after the data file.
    data_info edit;
    edit.data_path = folder;
    edit.freq_select = freq_select;
    if (read_data_edit(edit) != 0)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {"data_name", text(edit.data_name)}, {"data_note", text(edit.data_note)},
        {"distance", number(edit.distance)}, {"leak_distance", number(edit.leak_distance)},
        {"spl", number(edit.spl)},           {"time", text(edit.time)},
    };
}

// The error document on standard output, its cause on standard error.
int print_error(int code, const std::wstring& data_file)
{
    // The JSON is printed first and fail() then supplies the exit status, so a script finds a
    // document on standard output even when the read fails.
    print_json(QJsonDocument(QJsonObject{{"error", code}}));
    return fail(QString("cannot read %1 (error %2)").arg(QString::fromStdWString(data_file)).arg(code));
}

} // namespace

// Reads the arguments, then the header and frames in one call, then settles the frame count and
// checks the start against it. The side files are read last, and their absence shows up as null
// without changing the exit status.
int run_inspect(const QStringList& args)
{
    QString folder_arg;
    int start = 0;
    int count = 1;
    cli_args reader;
    reader.positional("a recording folder", &folder_arg)
        .option("--frames", 2, "a start frame and a count", [&](const QStringList& v) {
            // toInt gives 0 for text that is not a number, so the two flags are what tell "abc"
            // from a real 0. An empty string returned from here accepts the values; other text is
            // the message of the refusal.
            bool ok_start = false, ok_count = false;
            start = v[0].toInt(&ok_start);
            count = v[1].toInt(&ok_count);
            if (!ok_start || !ok_count || start < 0 || count < 0)
                return QString("--frames must be a start frame and a count, both whole numbers from 0");
            return QString();
        });
    // Nothing with an effect may come before this call: the build-time documentation tool runs
    // each command to learn its options, and fails when one writes a file before reading its
    // arguments.
    if (!reader.read(args))
        return reader.refuse();
    // The separators are normalised first because the directory name and the data file's path are
    // both derived from this string.
    const std::wstring folder = normalise_separators(folder_arg.toStdWString());
    const std::wstring dir_name = recording_dir_name(folder);
    const std::wstring data_file = recording_file_path(folder, dir_name, k_data_file_name);

    data_info header;
    std::vector<data_frame> frames;
    bool end_of_file = false;
    int read = count;
    int err = read_data_frames(data_file, start, read, frames, header, end_of_file);
    if (err)
        return print_error(err, data_file);
    int frame_count = static_cast<int>(header.index_table.size());
    // The index table has one entry per frame, so 120 offsets mean 120 frames. Only when it is
    // empty are the frames counted from the file itself; err is assigned inside the condition so
    // that print_error can report the code.
    if (frame_count == 0 && (err = count_data_frames(data_file, frame_count)) != 0)
        return print_error(err, data_file);
    // Frames are numbered from 0, so with 5 frames a start of 5 is refused and 4 is accepted. A
    // start of 0 passes even with no frames, which lets the header of an empty recording still be
    // printed. A count reaching past the end is not refused here; the list holds the frames the
    // reader delivered.
    if (start != 0 && start >= frame_count)
        return refuse_arguments(beyond_last_frame("--frames", start, frame_count));

    QJsonArray frame_list;
    for (const data_frame& f : frames)
        frame_list.append(frame_json(f));
    print_json(QJsonDocument(QJsonObject{
        {"data_file", text(data_file)},
        {"header", header_json(header)},
        {"frame_count", frame_count},
        {"frames", frame_list},
        {"note", note_json(folder, dir_name)},
        {"edit", edit_json(folder, header.freq_select)},
    }));
    return 0;
}
