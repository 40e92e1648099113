// The reports of 50 recordings (35 discharge recordings of families 0, 2
// and 3, 15 leak recordings; 50 frames each, the file cache warm), written
// by the real gen_report with the detail processor and the task worker in
// their threads and the chart renderer on this (GUI) thread, as the window
// runs it. Per report, the run is split at the hand-shake's signals as the
// GUI thread sees them: processor (announced record → second chart
// update), charts (→ pictures saved) and the rest of the task (→ progress:
// the 10 ms poll that notices the flag, reload, template copy, filling,
// save). The document engine is also timed alone on the same 50 reports,
// and against it the floor for the file work: copying the template to 50
// report files. With PDF copies, a run is set against the same run without
// them followed by one soffice call converting every document it wrote.

#include "analysis/data_detail_func_obj.h"
#include "analysis/leak.h"
#include "analysis/prpd.h"
#include "analysis/recording_load.h"
#include "core/app_config.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "recording/data_info.h"
#include "report/report_chart_handshake.h"
#include "report/report_fill.h"
#include "report/report_plot_obj.h"
#include "report/report_record.h"
#include "report/report_templates.h"
#include "report/report_values.h"
#include "report/word_automation.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"
#include "tools/sample_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_recordings = 50;
const int k_discharge_families[] = {0, 2, 3};

struct bench_data {
    QTemporaryDir home;
    std::vector<data_info> records;
    std::vector<int> all;  // empty: every record
    import_data_info data_set;
};

bench_data* g_data = nullptr;

void build_data()
{
    g_data = new bench_data;
    const QString base = g_data->home.path();
    qputenv("HOME", base.toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toUtf8());
    std::vector<recording_plan> plans;
    for (int i = 0; i < k_recordings; ++i) {
        recording_plan plan;
        const bool leak = i % 10 >= 7;
        plan.family = leak ? 3 : k_discharge_families[i % 3];
        plan.frame_count = 50;
        plan.leak = leak;
        plan.signal.kind = leak ? sample_signal::noise : sample_signal::discharge_narrow;
        plan.signal.amplitude = 2.0;
        if (leak)
            plan.header_extras = {{"leak_pressure", "701325"}, {"leak_temperature", "296.75"}};
        char dir[32];
        std::snprintf(dir, sizeof dir, "rec_%02d", i);
        plan.dir_name = dir;
        plans.push_back(plan);
    }
    const std::wstring root = base.toStdWString() + L"/site";
    if (write_sample_data_set(root, plans) != 0) {
        std::fprintf(stderr, "bench_report: cannot write %s\n", utf8_from_wide(root).c_str());
        std::exit(1);
    }
    std::vector<std::wstring> folders;
    list_subfolders(root, folders);
    for (const std::wstring& folder : folders) {
        data_info record;
        load_recording_record(folder, record);
        g_data->records.push_back(record);
    }
    g_data->data_set.id = "1_0_0_1";
    g_data->data_set.name = L"site";
    app_cfg& cfg = app_config();
    cfg.report_root = base.toStdWString() + L"/reports";
    cfg.lang_id = 0;
    cfg.report_location = L"Substation 4, bay 2";
    cfg.report_temperature = 18.5;
    cfg.report_worker = L"J. Doe";
    cfg.report_test_result = L"Discharge confirmed";
}

void remove_reports()
{
    QDir(QString::fromStdWString(app_config().report_root)).removeRecursively();
}

// The window's report wiring around the real workers; times every
// recording's hand-shake steps as they reach this thread.
// The threads end before the renderer goes, the task's first.
struct report_run {
    report_plot_obj plot;
    worker_thread<data_detail_func_obj> detail_thread{new data_detail_func_obj};
    worker_thread<aqs_func_obj> task_thread{new aqs_func_obj(100, detail_thread.get())};
    data_detail_func_obj* detail = detail_thread.get();
    aqs_func_obj* task = task_thread.get();
    // Made after the timing connections, so that they see each chart
    // update before the hand-shake saves the pictures in it.
    std::unique_ptr<report_chart_handshake> handshake;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 announced = 0, charted = 0, saved = 0;
    int updates = 0, reports = 0;
    bool success = false;
    double processor_ns = 0, charts_ns = 0, task_ns = 0, total_ns = 0;

    report_run()
    {
        QObject::connect(task, &aqs_func_obj::update_plot, detail, &data_detail_func_obj::update_data);
        QObject::connect(detail, &data_detail_func_obj::update_wave_fft, &plot, &report_plot_obj::update_wave_fft);
        QObject::connect(detail, &data_detail_func_obj::update_wave_prpd, &plot, &report_plot_obj::update_wave_prpd);
        QObject::connect(task, &aqs_func_obj::report_one_new_data, &plot, [this](const data_info&) {
            announced = clock.nsecsElapsed();
            updates = 0;
        });
        QObject::connect(&plot, &report_plot_obj::update_one_plot, &plot, [this]() {
            if (++updates == 2) {
                charted = clock.nsecsElapsed();
                processor_ns += double(charted - announced);
            }
        });
        QObject::connect(&plot, &report_plot_obj::save_report_plot_finish, &plot, [this](int, int, double) {
            saved = clock.nsecsElapsed();
            charts_ns += double(saved - charted);
        });
        QObject::connect(task, &aqs_func_obj::gen_report_progress, &plot, [this](double) {
            task_ns += double(clock.nsecsElapsed() - saved);
            ++reports;
        });
        QObject::connect(task, &aqs_func_obj::gen_report_finish, &plot,
                         [this](const std::wstring&, bool ok, const std::wstring&) {
                             success = ok;
                             total_ns += double(clock.nsecsElapsed());
                             loop.quit();
                         });
        handshake.reset(new report_chart_handshake(&plot, &task->report_charts));
        QObject::connect(task, &aqs_func_obj::report_one_new_data, handshake.get(),
                         &report_chart_handshake::report_one_new_data);
    }
    void run()
    {
        reports = 0;
        clock.start();
        QMetaObject::invokeMethod(task, "gen_report", Qt::QueuedConnection,
                                  Q_ARG(std::vector<data_info>*, &g_data->records),
                                  Q_ARG(std::vector<int>*, &g_data->all), Q_ARG(import_data_info, g_data->data_set));
        loop.exec();
    }
};

// Milliseconds per report from nanoseconds summed over the iterations.
void per_report(benchmark::State& state, const char* name, double total_ns)
{
    state.counters[name] = benchmark::Counter(total_ns / 1e6 / double(k_recordings),
                                              benchmark::Counter::kAvgIterations);
}

void BM_gen_report_50(benchmark::State& state)
{
    report_run r;
    for (auto _ : state) {
        r.run();
        state.PauseTiming();
        if (!r.success || r.reports != k_recordings)
            state.SkipWithError("the run did not write every report");
        remove_reports();
        state.ResumeTiming();
    }
    per_report(state, "processor_ms", r.processor_ns);
    per_report(state, "charts_ms", r.charts_ns);
    per_report(state, "task_rest_ms", r.task_ns);
    per_report(state, "report_ms", r.total_ns);
}

// The newest report folder of the run just made.
QString last_report_folder()
{
    QDir root(QString::fromStdWString(app_config().report_root));
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    return folders.isEmpty() ? QString() : root.filePath(folders.first());
}

// One soffice call over every .docx of `folder`, with a fresh profile as
// the run's own conversions have.
bool convert_folder_once(const QString& folder)
{
    QTemporaryDir profile;
    QDir dir(folder);
    QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                     "--norestore", "--convert-to", "pdf", "--outdir", folder};
    for (const QString& f : dir.entryList({"*.docx"}, QDir::Files))
        args << dir.filePath(f);
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"), args);
    return soffice.waitForFinished(-1) && soffice.exitCode() == 0
        && dir.entryList({"*.pdf"}, QDir::Files).size() == dir.entryList({"*.docx"}, QDir::Files).size();
}

// 50 reports and the summary with PDF copies (ours) against the same run
// without them plus one soffice call over its documents (reference), in
// turns within each iteration so that both see the same machine.
void BM_gen_report_50_pdf(benchmark::State& state)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty()) {
        state.SkipWithError("soffice is not on the PATH");
        return;
    }
    report_run r;
    QElapsedTimer clock;
    double ours_ns = 0, reference_ns = 0;
    for (auto _ : state) {
        app_config().report_pdf = true;
        clock.start();
        r.run();
        ours_ns += double(clock.nsecsElapsed());
        const QString ours = last_report_folder();
        if (!r.success || QDir(ours).entryList({"*.pdf"}, QDir::Files).size() != k_recordings + 1)
            state.SkipWithError("the run did not write every PDF");
        remove_reports();

        app_config().report_pdf = false;
        clock.start();
        r.run();
        const bool converted = convert_folder_once(last_report_folder());
        reference_ns += double(clock.nsecsElapsed());
        if (!r.success || !converted)
            state.SkipWithError("the reference did not convert every report");
        remove_reports();
    }
    app_config().report_pdf = false;
    state.counters["ours_s"] = benchmark::Counter(ours_ns / 1e9, benchmark::Counter::kAvgIterations);
    state.counters["reference_s"] = benchmark::Counter(reference_ns / 1e9, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = reference_ns > 0 ? ours_ns / reference_ns : 0;
}

// The records as the task fills them once the charts are saved: reloaded,
// with the discharge texts or the leak figures.
struct filled_record {
    data_info record;
    bool leak = false;
};

std::vector<filled_record> filled_records()
{
    std::vector<filled_record> out;
    for (const data_info& listed : g_data->records) {
        filled_record f;
        reload_report_record(listed, f.record);
        f.leak = f.record.freq_select == 1;
        if (f.leak)
            leak_estimate(f.record, nullptr, nullptr, nullptr, nullptr, nullptr);
        else
            discharge_result_texts(f.record);
        out.push_back(f);
    }
    return out;
}

struct staged {
    QTemporaryDir dir;
    std::wstring discharge, leak, out;
    std::string discharge_bytes;
    staged()
    {
        discharge = dir.path().toStdWString() + L"/.t.docx";
        leak = dir.path().toStdWString() + L"/.t_leak.docx";
        out = dir.path().toStdWString() + L"/out/";
        stage_report_templates(false, discharge, leak);
        read_report_template(false, false, discharge_bytes);
        make_directories(out);
    }
};

// The document engine alone: template bytes to the report file, open,
// fill with the pictures the charts left in the folders, save.
void BM_engine_50(benchmark::State& state)
{
    const std::vector<filled_record> records = filled_records();
    const report_settings settings = report_settings_of(app_config());
    // A scored finding: the criticality cell and the mains row are filled.
    report_pattern pattern;
    pattern.assessable = true;
    pattern.score = 55;
    pattern.mains_hz = 50;
    pattern.cycles = 25;
    staged s;
    QElapsedTimer clock;
    double total_ns = 0;
    for (auto _ : state) {
        clock.start();
        for (const filled_record& f : records) {
            const std::wstring file = report_file_path(s.out, f.record.dir_name);
            write_file_atomically(file, s.discharge_bytes);
            word_connection* c = nullptr;
            if (word_connection_open(&c, 0, f.leak ? s.leak : s.discharge, file) != 0) {
                state.SkipWithError("the template did not open");
                break;
            }
            if (f.leak)
                fill_leak_report(c, f.record, leak_values(f.record, settings), true);
            else
                fill_discharge_report(c, f.record, discharge_values(f.record, settings, pattern), true);
            if (word_connection_failures(c) != 0)
                state.SkipWithError("an operation failed");
            word_connection_close(c);
        }
        total_ns += double(clock.nsecsElapsed());
    }
    per_report(state, "report_ms", total_ns);
}

// The floor: the template copied to the 50 report files, as the task
// writes it before filling.
void BM_template_copy_50(benchmark::State& state)
{
    const std::vector<filled_record> records = filled_records();
    staged s;
    QElapsedTimer clock;
    double total_ns = 0;
    for (auto _ : state) {
        clock.start();
        for (const filled_record& f : records)
            write_file_atomically(report_file_path(s.out, f.record.dir_name), s.discharge_bytes);
        total_ns += double(clock.nsecsElapsed());
    }
    per_report(state, "report_ms", total_ns);
}

BENCHMARK(BM_gen_report_50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_gen_report_50_pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_engine_50)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_template_copy_50)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    register_task_meta_types();
    benchmark::Initialize(&argc, argv);
    build_data();
    if (word_probe() != 0) {
        std::fprintf(stderr, "bench_report: the templates do not open\n");
        return 1;
    }
    {
        // Warms the file cache and leaves the chart pictures in the
        // recording folders for the engine's benchmark.
        report_run warm;
        warm.run();
        remove_reports();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_data;
    return 0;
}
