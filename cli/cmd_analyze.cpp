// `taqs analyze <recording folder> [--start N] [--frames N] [--height H]
// [--func 0|1] [--mains 50|60|auto] [--png DIR]`: fills the recording's
// record as the local import does, queues it with a real
// data_detail_func_obj living in its own thread, and prints every signal it
// received as one JSON document. Without --mains the discharge pattern is
// folded on 50 Hz.
#include "cli/cmd_analyze.h"

#include "analysis/data_detail_func_obj.h"
#include "analysis/detail_defaults.h"
#include "analysis/discharge_json.h"
#include "analysis/leak.h"
#include "analysis/mains.h"
#include "analysis/prpd.h"
#include "analysis/recording_load.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "core/worker_thread.h"
#include "recording/data_info.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <functional>

namespace {

// JSON has no NaN or infinity, so such a value becomes null and its key stays in place.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

QJsonArray point_array(const QVector<QPointF>& points)
{
    QJsonArray out;
    for (const QPointF& p : points)
        out.append(QJsonArray{number(p.x()), number(p.y())});
    return out;
}

QJsonObject ranges(double x0, double x1, double y0, double y1)
{
    return QJsonObject{{"x0", number(x0)}, {"x1", number(x1)}, {"y0", number(y0)}, {"y1", number(y1)}};
}

// The values here apply to options that are not given, since a handler writes only when its option
// occurs.
struct options {
    QString folder;
    int start = 0;
    int frames = k_detail_frame_count;
    int height = 0;
    int func = 0;
    QString mains = "50";
    QString png_dir;
};

// The caller owns the reader because it needs it after a failure, to print the cause with
// refuse().
bool read_options(const QStringList& args, options& o, cli_args& reader)
{
    return reader.positional("a recording folder", &o.folder)
        .number("--start", 0, 1 << 30, &o.start)
        .number("--frames", 1, 100000, &o.frames)
        .number("--height", 0, 100000, &o.height)
        .number("--func", 0, 1, &o.func)
        .choice("--mains", {"50", "60", "auto"}, &o.mains)
        .text("--png", "a folder", &o.png_dir)
        .read(args);
}

// What the processor's signals delivered, collected in the main thread.
struct collected {
    QJsonObject document;
    QJsonArray pictures;
    QImage stft;
    std::vector<std::pair<int, QImage>> picture_images;
    // Held apart from document because they come with a signal of their own; run_analyze() puts
    // them under "prpd" at the end, whichever signal came first.
    QJsonObject density, criticality;
};

// The slots run in the thread of context, not in the worker's, as Qt queues a signal that crosses
// threads; that is why they can fill c without a lock. c and record are captured by reference and
// must outlive the connections.
void connect_signals(data_detail_func_obj* worker, QObject* context, collected& c, data_info& record)
{
    QObject::connect(worker, &data_detail_func_obj::update_wave, context,
                     [&c](QVector<QPointF> p, double x0, double x1, double y0, double y1) {
                         QJsonObject o = ranges(x0, x1, y0, y1);
                         o["points"] = p.size();
                         c.document["wave"] = o;
                     });
    QObject::connect(worker, &data_detail_func_obj::update_wave_fft, context,
                     [&c](QVector<QPointF> p, double x0, double x1, double y0, double y1) {
                         QJsonObject o = ranges(x0, x1, y0, y1);
                         o["points"] = point_array(p);
                         c.document["spectrum"] = o;
                     });
    QObject::connect(worker, &data_detail_func_obj::update_stft, context,
                     [&c](QImage image, int width, int height, double t0, double t1, double f0, double f1) {
                         c.stft = image;
                         c.document["stft"] = QJsonObject{{"width", width}, {"height", height},
                                                          {"t0", number(t0)}, {"t1", number(t1)},
                                                          {"f0", number(f0)}, {"f1", number(f1)}};
                     });
    // The later of this signal and update_stft decides the entry, so "stft", when present, is
    // either an object or the text "cleared".
    QObject::connect(worker, &data_detail_func_obj::update_stft_clear, context,
                     [&c]() { c.document["stft"] = "cleared"; });
    QObject::connect(worker, &data_detail_func_obj::update_wave_prpd, context,
                     [&c, &record](QVector<QPointF> p, double, double, double, double, int type,
                                   int grade, double acceptance) {
                         // Set these three before discharge_result_texts(), which gets nothing but
                         // the record; the two texts are read from the record afterwards.
                         record.discharge_type = type;
                         record.discharge_malfunction_grade = grade;
                         record.discharge_acceptance = acceptance;
                         discharge_result_texts(record);
                         c.document["prpd"] = QJsonObject{
                             {"points", point_array(p)},
                             {"discharge_type", type},
                             {"discharge_malfunction_grade", grade},
                             {"discharge_acceptance", number(acceptance)},
                             {"grade_text", QString::fromStdWString(record.discharge_grade_text)},
                             {"type_text", QString::fromStdWString(record.discharge_type_text)}};
                     });
    QObject::connect(worker, &data_detail_func_obj::update_prpd_pattern, context,
                     [&c](prpd_density density, discharge_criticality criticality) {
                         c.density = density_json(density);
                         c.criticality = criticality_json(criticality);
                     });
    QObject::connect(worker, &data_detail_func_obj::update_pic, context,
                     [&c](int index, QImage image, bool) {
                         c.pictures.append(QJsonObject{{"index", index}, {"width", image.width()},
                                                       {"height", image.height()}});
                         c.picture_images.emplace_back(index, image);
                     });
}

// Runs one update_data(func) in the worker's thread and returns once every
// signal of it has arrived here.
void run_request(data_detail_func_obj* worker, int func)
{
    // Qt looks the method up by name at run time, so a renamed update_data or a changed parameter
    // type still compiles but is no longer called.
    QMetaObject::invokeMethod(worker, "update_data", Qt::QueuedConnection, Q_ARG(int, func));
    wait_for_queued(worker);
}

// Returns an empty text on success, otherwise the first failure; files written before it stay.
QString write_pngs(const QString& dir, const collected& c)
{
    if (!QDir().mkpath(dir))
        return "cannot create " + dir;
    // A null image is passed over, as save() would fail on it: a run without this picture is no
    // error.
    if (!c.stft.isNull() && !c.stft.save(QDir(dir).filePath("stft.png"), "PNG"))
        return "cannot write " + QDir(dir).filePath("stft.png");
    for (const auto& [index, image] : c.picture_images) {
        const QString path = QDir(dir).filePath(QString("pic_%1.png").arg(index));
        if (!image.isNull() && !image.save(path, "PNG"))
            return "cannot write " + path;
    }
    return QString();
}

} // namespace

// Loads the record, lets the worker analyse it, then completes the document from what the slots
// collected. Returns 2 for bad arguments, 1 when loading or writing fails, and 0 once the JSON is
// printed.
int run_analyze(const QStringList& args)
{
    options o;
    cli_args reader;
    if (!read_options(args, o, reader))
        return reader.refuse();

    data_info record;
    // cleanPath() drops doubled and trailing slashes: "rec//a/" is loaded as "rec/a".
    const int ret = load_recording_record(QDir::cleanPath(o.folder).toStdWString(), record);
    if (ret != 0)
        return fail(QString("cannot read the recording in %1 (error %2)").arg(o.folder).arg(ret));
    // Frames count from 0: with 5 frames, --start 4 is the last accepted and 5 is refused. The
    // default 0 passes even for a recording without frames. The test has to wait for the load,
    // which supplies frame_num.
    if (o.start != 0 && o.start >= record.frame_num)
        return refuse_arguments(beyond_last_frame("--start", o.start, record.frame_num));
    record.dd_start_frame_idx = o.start;
    record.analysis_frame_count = o.frames;
    record.picture_count = k_detail_picture_count;
    parse_mains_setting(o.mains.toStdString(), &record.mains_hz);

    QObject context;
    collected c;
    // The prpd slot writes its classification into this copy and not into record, which goes to
    // the worker and later to leak_estimate().
    data_info result = record;
    {
        // context, c and result are declared before this block so that they outlive the thread
        // object, and the document is completed only after it is gone.
        const worker_thread<data_detail_func_obj> thread(new data_detail_func_obj());
        data_detail_func_obj* worker = thread.get();
        // Connect before the request, or signals sent early would be lost.
        connect_signals(worker, &context, c, result);
        worker->set_display_size(0, o.height);
        worker->data_detail_handle_add(record);
        run_request(worker, o.func);
    }

    c.document["pictures"] = c.pictures;
    if (c.document.contains("prpd")) {
        // toObject() returns a copy, so the extended object has to be put back. Without a pattern
        // signal both entries are empty objects.
        QJsonObject prpd = c.document["prpd"].toObject();
        prpd["density"] = c.density;
        prpd["criticality"] = c.criticality;
        c.document["prpd"] = prpd;
    }
    // The "leak" key exists only for such a record, so readers of the JSON must not count on it.
    if (record.freq_select == 1) {
        double flow = 0, cost = 0, level = 0;
        std::wstring flow_unit, cost_unit;
        leak_estimate(record, &flow, &cost, &level, &flow_unit, &cost_unit);
        c.document["leak"] = QJsonObject{{"flow", number(flow)},
                                         {"flow_unit", QString::fromStdWString(flow_unit)},
                                         {"cost", number(cost)},
                                         {"cost_unit", QString::fromStdWString(cost_unit)},
                                         {"level", number(level)}};
    }
    if (!o.png_dir.isEmpty()) {
        // Pictures come before the JSON, so a failed write leaves standard output empty.
        const QString png_error = write_pngs(o.png_dir, c);
        if (!png_error.isEmpty())
            return fail(png_error);
    }
    print_json(QJsonDocument(c.document));
    return 0;
}
