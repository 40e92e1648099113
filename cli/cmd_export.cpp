// `taqs export wav <recording folder> <file> [--audible heterodyne|expand]
// [--lo HZ] [--width HZ] [--factor N]` and `taqs export csv <recording
// folder> <folder> [--start N] [--frames N]`.
#include "cli/cmd_export.h"

#include "analysis/detail_defaults.h"
#include "analysis/recording_export.h"
#include "analysis/recording_load.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "core/file_ops.h"
#include "recording/data_info.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

struct options {
    QString kind, folder, target;
    wav_export_options wav;
    int start = 0;
    int frames = k_detail_frame_count;
};

// Reads the arguments into `o`; false on a refusal, which `reader` names.
bool read_options(const QStringList& args, options& o, cli_args& reader)
{
    QString audible, factor;
    reader.positional("wav or csv", &o.kind)
        .positional("a recording folder", &o.folder)
        .positional("a file or folder to write", &o.target)
        .choice("--audible", {"heterodyne", "expand"}, &audible)
        .real("--lo", "a frequency in Hz", &o.wav.settings.lo_hz)
        .real("--width", "a width in Hz", &o.wav.settings.width_hz)
        .choice("--factor", {"5", "10", "16", "20"}, &factor)
        .number("--start", 0, 1 << 30, &o.start)
        .number("--frames", 1, 100000, &o.frames);
    if (!reader.read(args))
        return false;
    o.wav.audible = !audible.isEmpty();
    o.wav.settings.mode = audible == "expand" ? audible_mode::expansion : audible_mode::heterodyne;
    if (!factor.isEmpty())
        o.wav.settings.factor = factor.toInt();
    return true;
}

} // namespace

int run_export(const QStringList& args)
{
    options o;
    cli_args reader;
    if (!read_options(args, o, reader))
        return reader.refuse();
    if (o.kind != "wav" && o.kind != "csv")
        return refuse_arguments(QString("export writes wav or csv, not '%1'").arg(o.kind));
    if (o.wav.audible && o.kind != "wav")
        return refuse_arguments("--audible is for wav");

    data_info record;
    const int ret = load_recording_record(QDir::cleanPath(o.folder).toStdWString(), record);
    if (ret != 0)
        return fail(QString("cannot read the recording in %1 (error %2)").arg(o.folder).arg(ret));

    if (o.kind == "wav") {
        if (o.wav.audible && check_audible_settings(o.wav.settings, record.fs) != 0)
            return refuse_arguments(QString("the audible settings do not suit a recording of %1 Hz: f_LO from "
                                            "20000 to fs/2 - width, width from 500 to 20000 Hz, factor 5, 10, "
                                            "16 or 20")
                                        .arg(record.fs));
        wav_export_result r;
        const int written = export_recording_wav(record, o.target.toStdWString(), o.wav, &r);
        if (written != 0)
            return fail(QString("cannot write %1 (error %2)").arg(o.target).arg(written));
        QJsonObject out{{"file", o.target}, {"rate", r.rate}, {"channels", r.channels},
                        {"frames", double(r.frames)}, {"comment", QString::fromStdString(r.comment)}};
        if (o.wav.audible) {
            out["gain"] = r.factor;
        } else {
            out["factor"] = r.factor;
            if (r.channels > 1)
                out["factor2"] = r.factor2;
        }
        print_json(QJsonDocument(out));
        return 0;
    }

    if (o.start != 0 && o.start >= record.frame_num)
        return refuse_arguments(beyond_last_frame("--start", o.start, record.frame_num));
    const std::wstring folder = QDir::cleanPath(o.target).toStdWString();
    if (make_directories(folder) != 0)
        return fail("cannot create " + o.target);
    record.dd_start_frame_idx = o.start;
    record.analysis_frame_count = o.frames;
    std::vector<std::wstring> files;
    const int written = export_recording_csv(record, folder, &files);
    if (written != 0)
        return fail(QString("cannot write the tables into %1 (error %2)").arg(o.target).arg(written));
    QJsonArray list;
    for (const std::wstring& f : files)
        list.append(QString::fromStdWString(f));
    print_json(QJsonDocument(QJsonObject{{"files", list}}));
    return 0;
}
