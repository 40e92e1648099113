// `taqs export wav <recording folder> <file> [--audible heterodyne|expand]
// [--lo HZ] [--width HZ] [--factor N]` and `taqs export csv <recording
// folder> <folder> [--start N] [--frames N]`.
#include "cli/cmd_export.h"

#include "analysis/detail_defaults.h"
#include "analysis/recording_export.h"
#include "analysis/recording_load.h"
#include "cli/cli_output.h"
#include "core/file_ops.h"
#include "recording/data_info.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// parse returns this text as its error when the plain arguments are wrong in number or kind, so it
// is printed like any other message.
constexpr char k_usage[] =
    "usage: taqs export wav <recording folder> <file> [--audible heterodyne|expand] [--lo HZ] [--width HZ] "
    "[--factor N]\n       taqs export csv <recording folder> <folder> [--start N] [--frames N]";

// Filled in by parse; the initial values stand for options left out. start and frames are used
// only for csv, the wav settings only for wav.
struct options {
    QString kind, folder, target;
    wav_export_options wav;
    int start = 0;
    int frames = k_detail_frame_count;
};

// Returns an empty string on success, else the message to print. Options and plain arguments may
// be mixed in any order; the plain ones are collected and judged at the end.
QString parse(const QStringList& args, options& o)
{
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("--")) {
            plain << a;
            continue;
        }
        // Every option takes a value, and the next argument is taken as it stands: "--lo --width"
        // gives --lo the text --width, which then fails as a number.
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString value = args[++i];
        bool ok = true;
        if (a == "--audible") {
            o.wav.audible = true;
            if (value == "heterodyne")
                o.wav.settings.mode = audible_mode::heterodyne;
            else if (value == "expand")
                o.wav.settings.mode = audible_mode::expansion;
            else
                return "--audible takes heterodyne or expand";
        } else if (a == "--lo") {
            o.wav.settings.lo_hz = value.toDouble(&ok);
        } else if (a == "--width") {
            o.wav.settings.width_hz = value.toDouble(&ok);
        } else if (a == "--factor") {
            o.wav.settings.factor = value.toInt(&ok);
        } else if (a == "--start") {
            o.start = value.toInt(&ok);
            // --start -1 parses as a number but is turned down here, with the same message as text
            // that is no number.
            ok = ok && o.start >= 0;
        } else if (a == "--frames") {
            o.frames = value.toInt(&ok);
            ok = ok && o.frames >= 1 && o.frames <= 100000;
        } else {
            return "unexpected argument " + a;
        }
        if (!ok)
            return QString("%1 does not take %2").arg(a, value);
    }
    if (plain.size() != 3 || (plain[0] != "wav" && plain[0] != "csv"))
        return k_usage;
    o.kind = plain[0];
    o.folder = plain[1];
    o.target = plain[2];
    // Checked after the loop, since --audible may come before the kind is known.
    if (o.wav.audible && o.kind != "wav")
        return "--audible is for wav";
    return QString();
}

} // namespace

int run_export(const QStringList& args)
{
    options o;
    const QString error = parse(args, o);
    if (!error.isEmpty())
        return fail(error, 2);

    data_info record;
    const int ret = load_recording_record(QDir::cleanPath(o.folder).toStdWString(), record);
    if (ret != 0)
        return fail(QString("cannot read the recording in %1 (error %2)").arg(o.folder).arg(ret));

    if (o.kind == "wav") {
        // The limits depend on the sampling rate, so they can be checked only once the record is
        // loaded: by the message, 96000 Hz and a width of 10000 allow f_LO from 20000 to 38000.
        // Plain wav output skips the test.
        if (o.wav.audible && check_audible_settings(o.wav.settings, record.fs) != 0)
            return fail(QString("the audible settings do not suit a recording of %1 Hz: f_LO from 20000 to "
                                "fs/2 - width, width from 500 to 20000 Hz, factor 5, 10, 16 or 20")
                            .arg(record.fs),
                        2);
        wav_export_result r;
        const int written = export_recording_wav(record, o.target.toStdWString(), o.wav, &r);
        if (written != 0)
            return fail(QString("cannot write %1 (error %2)").arg(o.target).arg(written));
        QJsonObject out{{"file", o.target}, {"rate", r.rate}, {"channels", r.channels},
                        {"frames", double(r.frames)}, {"comment", QString::fromStdString(r.comment)}};
        if (o.wav.audible) {
            // The same field is reported as gain for audible output and as factor otherwise;
            // factor2 appears only for plain output with more than one channel.
            out["gain"] = r.factor;
        } else {
            out["factor"] = r.factor;
            if (r.channels > 1)
                out["factor2"] = r.factor2;
        }
        print_json(QJsonDocument(out));
        return 0;
    }

    const std::wstring folder = QDir::cleanPath(o.target).toStdWString();
    if (make_directories(folder) != 0)
        return fail("cannot create " + o.target);
    // The export gets its range through the record, so the values loaded from the folder are
    // replaced in memory, by the defaults when no option was given.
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
