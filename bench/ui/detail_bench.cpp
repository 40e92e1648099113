// The detail window (offscreen) on family-0 recordings of 25 and 250 frames
// of 20 ms at 192 kHz: from the double click on a preview item until every
// result of the processor is drawn, against the processor's own
// update_data(0) for the same request, run directly. Their difference is
// what the window adds: building and showing itself, reading the header and
// side files, the 100 ms switch timer that coalesces clicks, the queued
// results and the drawing. Both runs ask for the frames and pictures the
// window asks for.
//
// Switching records: from the switch timer firing (update_data(0)) until
// the last chart is drawn, stepping Next and Previous between the two
// recordings, against its floor in the same run: the same series the
// processor sent, drawn with plain QPainter into images of the charts'
// sizes (every waveform and spectrum point as a polyline, every discharge
// point as the chart's marker, the spectrogram scaled into its view), and
// the processor's own run.
//
// Also the waveform chart (the window's size of it) with the 960,000 points
// of 250 frames, drawn as the per-pixel envelope and as every point, by the
// raster engine as on a desktop without OpenGL.

#include "analysis/data_detail_func_obj.h"
#include "analysis/detail_defaults.h"
#include "analysis/recording_load.h"
#include "bench/ui/ui_bench_home.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/log.h"
#include "core/worker_thread.h"
#include "recording/device_family.h"
#include "tools/sample_writer.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget.h"
#include "ui/data_detail_widget_charts.h"
#include "ui/data_detail_widget_record.h"
#include "ui/preview_item_widget.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QEventLoop>
#include <QTest>
#include <QValueAxis>
#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

const int k_frame_counts[] = {25, 250};
constexpr int k_fs = 192000;
constexpr int k_samples_per_frame = 3840;

struct bench_home {
    ui_bench_home home;
    std::vector<data_info> records;  // one per entry of k_frame_counts
};

bench_home* g_home = nullptr;

void build_home()
{
    g_home = new bench_home;
    const QString base = g_home->home.path();
    const std::wstring folder = base.toStdWString() + L"/survey";
    std::vector<recording_plan> plans;
    for (int frames : k_frame_counts) {
        recording_plan s;
        s.family = 0;
        s.fs = k_fs;
        s.samples_per_frame = k_samples_per_frame;
        s.frame_count = frames;
        s.signal.kind = sample_signal::discharge_narrow;
        s.signal.background = 0.05;
        s.dir_name = "rec_" + std::to_string(frames);
        plans.push_back(s);
    }
    if (write_sample_data_set(folder, plans) != 0)
        bench_fail("cannot write the recordings");

    const std::string id = "survey_1710000000_1_1";
    sqlite3* db = open_catalogue();
    if (!db || insert_data_set(db, base.toStdString() + "/survey", "survey", "1", id, "TavroAqsApp") != 0)
        bench_fail("cannot catalogue the data set");
    for (const recording_plan& s : plans) {
        data_info r;
        if (load_recording_record(folder + L"/" + std::wstring(s.dir_name.begin(), s.dir_name.end()), r) != 0 ||
            insert_recording(db, make_data_list_row(r, id)) != 0)
            bench_fail("cannot catalogue a recording");
    }
    close_catalogue(db);
    import_data_info set;
    if (get_data_set(id, set) != 0 ||
        list_recordings_by_valid_type(set, false, false, false, g_home->records) != 0)
        bench_fail("cannot list the recordings");
    // The listing is newest first; put the records in k_frame_counts order.
    std::vector<data_info> ordered;
    for (int frames : k_frame_counts)
        for (data_info& r : g_home->records)
            if (r.frame_num == frames) {
                r.device_family = device_family_of(set.app_name);
                ordered.push_back(r);
            }
    if (ordered.size() != std::size(k_frame_counts))
        bench_fail("the listing misses a recording");
    g_home->records = ordered;
}

data_detail_widget* open_detail_window()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<data_detail_widget*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Counts the results of one request as they reach the GUI thread. Connected
// after the window, so a result has been drawn into the window's widgets
// when it is counted.
struct result_watch {
    QObject context;
    int wave = 0, fft = 0, prpd = 0, stft = 0, pictures = 0;

    result_watch(data_detail_func_obj* processor)
    {
        using proc = data_detail_func_obj;
        QObject::connect(processor, &proc::update_wave, &context, [this] { ++wave; });
        QObject::connect(processor, &proc::update_wave_fft, &context, [this] { ++fft; });
        QObject::connect(processor, &proc::update_wave_prpd, &context, [this] { ++prpd; });
        QObject::connect(processor, &proc::update_stft, &context, [this] { ++stft; });
        QObject::connect(processor, &proc::update_stft_clear, &context, [this] { ++stft; });
        QObject::connect(processor, &proc::update_pic, &context, [this] { ++pictures; });
    }
    bool done() const { return wave && fft && prpd && stft && pictures >= k_detail_picture_count; }
};

void BM_detail_double_click_to_last_chart(benchmark::State& state)
{
    std::vector<data_info>& records = g_home->records;
    const int index = int(state.range(0));
    const worker_thread<data_detail_func_obj> thread(new data_detail_func_obj);
    data_detail_func_obj* processor = thread.get();
    preview_item_widget item(nullptr, &records, index, processor);
    item.resize(120, 126);
    item.show();
    QCoreApplication::processEvents();

    double after_request_ms = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseDClick(&item, Qt::LeftButton);
        data_detail_widget* window = open_detail_window();
        if (!window) {
            state.SkipWithError("no detail window");
            break;
        }
        qint64 requested_ns = 0;
        QObject::connect(window, &data_detail_widget::update_data, window,
                         [&clock, &requested_ns](int) { requested_ns = clock.nsecsElapsed(); });
        result_watch watch(processor);
        while (!watch.done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The charts' scenes and the window's pending repaint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const qint64 elapsed_ns = clock.nsecsElapsed();
        state.SetIterationTime(double(elapsed_ns) * 1e-9);
        after_request_ms += double(elapsed_ns - requested_ns) * 1e-6;

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["request_to_drawn_ms"] = benchmark::Counter(after_request_ms, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = records[std::size_t(index)].frame_num;
}

// What the processor sent in one run, for the floor.
struct sent_series {
    QVector<QPointF> wave, fft, prpd;
    double wave_range[4] = {}, fft_range[4] = {};
    QImage stft;
};

// Draws the series with plain QPainter into images of the charts' sizes.
void draw_floor(const sent_series& s, const QSize& wave_size, const QSize& fft_size, const QSize& prpd_size,
                const QSize& stft_size)
{
    const auto polyline = [](const QVector<QPointF>& points, const double* r, const QSize& size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(5, 94, 162), 1));
        const double sx = size.width() / (r[1] - r[0]), sy = size.height() / (r[3] - r[2]);
        QVector<QPointF> mapped(points.size());
        for (int i = 0; i < points.size(); ++i)
            mapped[i] = QPointF((points[i].x() - r[0]) * sx, size.height() - (points[i].y() - r[2]) * sy);
        painter.drawPolyline(mapped.constData(), mapped.size());
    };
    // The waveform as the per-pixel envelope of its points, which draws the
    // same picture as the whole polyline (tests/ui/detail_charts_test).
    polyline(wave_envelope(s.wave, s.wave_range[0], s.wave_range[1], 0, wave_size.width()), s.wave_range,
             wave_size);
    polyline(s.fft, s.fft_range, fft_size);
    {
        QImage image(prpd_size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The chart's marker: a 4-px circle, 2-px pen, not antialiased.
        painter.setPen(QPen(QColor(5, 94, 162), 2));
        painter.setBrush(QColor(5, 94, 162));
        const double sx = prpd_size.width() / 360.0, sy = prpd_size.height() / 1.05;
        for (const QPointF& p : s.prpd)
            painter.drawEllipse(QRectF(p.x() * sx - 2, prpd_size.height() - p.y() * sy - 2, 4, 4));
    }
    {
        QImage image(stft_size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), stft_size), s.stft);
    }
}

QSize view_size(QWidget* window, const char* name)
{
    const QWidget* view = window->findChild<QWidget*>(QString::fromLatin1(name));
    return view ? view->size() : QSize();
}

void BM_detail_switch_timer_to_last_chart(benchmark::State& state)
{
    std::vector<data_info>& records = g_home->records;
    const worker_thread<data_detail_func_obj> thread(new data_detail_func_obj);
    data_detail_func_obj* processor = thread.get();
    auto* window = new data_detail_widget(nullptr, &records, 0, processor);
    window->show();
    {
        result_watch first(processor);
        while (!first.done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    sent_series sent;
    QObject context;
    using proc = data_detail_func_obj;
    QObject::connect(processor, &proc::update_wave, &context,
                     [&sent](QVector<QPointF> p, double a, double b, double c, double d) {
                         sent.wave = p;
                         sent.wave_range[0] = a, sent.wave_range[1] = b, sent.wave_range[2] = c, sent.wave_range[3] = d;
                     });
    QObject::connect(processor, &proc::update_wave_fft, &context,
                     [&sent](QVector<QPointF> p, double a, double b, double c, double d) {
                         sent.fft = p;
                         sent.fft_range[0] = a, sent.fft_range[1] = b, sent.fft_range[2] = c, sent.fft_range[3] = d;
                     });
    QObject::connect(processor, &proc::update_wave_prpd, &context,
                     [&sent](QVector<QPointF> p) { sent.prpd = p; });
    QObject::connect(processor, &proc::update_stft, &context, [&sent](QImage image) { sent.stft = image; });

    auto* next = window->findChild<QPushButton*>(QStringLiteral("next_btn"));
    auto* previous = window->findChild<QPushButton*>(QStringLiteral("previous_btn"));
    double switch_ms = 0, floor_ms = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        bool fired = false;
        const QMetaObject::Connection timing = QObject::connect(window, &data_detail_widget::update_data, window,
                                                                [&clock, &fired](int) {
                                                                    clock.start();
                                                                    fired = true;
                                                                });
        result_watch watch(processor);
        QTest::mouseClick(window->current_index() == 0 ? next : previous, Qt::LeftButton);
        while (!watch.done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The charts' scenes and the window's pending repaint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const qint64 elapsed_ns = fired ? clock.nsecsElapsed() : 0;
        QObject::disconnect(timing);
        state.SetIterationTime(double(elapsed_ns) * 1e-9);
        switch_ms += double(elapsed_ns) * 1e-6;

        QElapsedTimer floor_clock;
        floor_clock.start();
        draw_floor(sent, view_size(window, "wave_chart_view"), view_size(window, "fft_chart_view"),
                   view_size(window, "prpd_chart_view"), view_size(window, "stft_label"));
        floor_ms += double(floor_clock.nsecsElapsed()) * 1e-6;
        ++runs;
    }
    if (runs > 0) {
        state.counters["floor_ms"] = floor_ms / runs;
        state.counters["ratio_to_floor"] = switch_ms / floor_ms;
    }
    state.counters["prpd_points"] = sent.prpd.size();
    state.counters["wave_points"] = sent.wave.size();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK(BM_detail_switch_timer_to_last_chart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The request the window queues for the same recording, run by the
// processor itself in this thread: reading, the five sections, the signals.
void BM_processor_update_data_0(benchmark::State& state)
{
    data_info request = g_home->records[std::size_t(state.range(0))];
    load_record_files(request);
    request.analysis_frame_count = k_detail_frame_count;
    request.picture_count = k_detail_picture_count;
    // The spectrogram view's size in the 1320 x 729 window.
    data_detail_func_obj processor;
    std::vector<data_info> records = {request};
    {
        data_detail_widget window(nullptr, &records, 0, &processor);
        window.show();
        QCoreApplication::processEvents();
        const QWidget* view = window.findChild<colormap_label*>();
        processor.set_display_size(view->width(), view->height());
        window.setAttribute(Qt::WA_DeleteOnClose, false);
    }
    for (auto _ : state) {
        processor.data_detail_handle_add(request);
        processor.update_data(0);
    }
    state.counters["frames"] = request.frame_num;
}

BENCHMARK(BM_detail_double_click_to_last_chart)->Arg(0)->Arg(1)->ArgName("recording")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_processor_update_data_0)->Arg(0)->Arg(1)->ArgName("recording")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// 250 frames of 3840 samples: a decaying tone in noise, as the waveform
// series arrives from the processor.
QVector<QPointF> long_wave()
{
    const int n = 250 * k_samples_per_frame;
    QVector<QPointF> points;
    points.reserve(n);
    std::uint32_t seed = 7;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.4;
        const double t = double(i) / k_fs;
        points.append(QPointF(t, 2.5 * std::exp(-t) * std::sin(2 * M_PI * 37 * t) + noise));
    }
    return points;
}

// Replacing the series and drawing the chart once, as update_wave does.
void BM_wave_chart_960000_points(benchmark::State& state)
{
    const bool envelope = state.range(0) != 0;
    const QVector<QPointF> points = long_wave();
    detail_chart chart(nullptr, detail_chart::line_chart, false);
    chart.resize(460, 217);
    chart.set_axes(new QtCharts::QValueAxis, new QtCharts::QValueAxis);
    chart.set_envelope_enabled(envelope);
    chart.set_ranges(0, points.back().x(), -4, 4);
    chart.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        chart.set_points(points);
        chart.repaint();
    }
    state.counters["drawn_points"] = chart.drawn_point_count();
}

BENCHMARK(BM_wave_chart_960000_points)->Arg(1)->Arg(0)->ArgName("envelope")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's resize debug lines would interleave with the table.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    qRegisterMetaType<std::wstring>("std::wstring");
    qRegisterMetaType<std::string>("std::string");
    benchmark::Initialize(&argc, argv);
    build_home();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    log_close();
    delete g_home;
    return 0;
}
