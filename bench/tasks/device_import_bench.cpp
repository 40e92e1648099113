// An import of 200 recordings (about 500 MB: a 2.5 MB video, the note and
// the data file each, no picture so the camera answers 404 for it) from the
// fake camera over loopback through the task worker, against fetching the
// same four files of every folder with one curl process from the same
// camera in the same run. The export root, the catalogue and curl's output
// share one memory-backed folder (/dev/shm when there is one, unless
// TAQS_BENCH_DIR names another), so the comparison is of the transfer and
// the import's own work, not of the disk. Nothing is removed from the
// camera, so every iteration imports the same folders. At the end the
// median time of each and their ratio are printed.

#include "bench/bench_support.h"
#include "catalogue/catalogue_db.h"
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/worker_thread.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"
#include "tests/support/fake_camera.h"
#include "tools/sample_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_recordings = 200;
constexpr qint64 k_video_bytes = 2500LL * 1000;
const char* const k_files[] = {"Data.mp4", "grab.jpg", "note.json", "Data.dat"};

struct bench_camera {
    std::unique_ptr<QTemporaryDir> dir;
    fake_camera camera;
    std::vector<std::wstring> folders;
    QString curl_config;
    QString curl_out;
    std::vector<double> import_seconds;
    std::vector<double> curl_seconds;
    int run = 0;
};

bench_camera* g_bench = nullptr;

bool set_up()
{
    g_bench = new bench_camera;
    g_bench->dir = std::make_unique<QTemporaryDir>(bench_folder() + "/taqs-bench-import-XXXXXX");
    const QString base = g_bench->dir->path();
    use_private_home(base);
    catalogue_prepare();
    app_config().export_root = base.toStdWString() + L"/export";

    const QString root = base + "/camera";
    for (int i = 0; i < k_recordings; ++i) {
        char dir[32];
        std::snprintf(dir, sizeof dir, "rec_%04d", i);
        recording_plan plan;
        plan.family = 1;
        plan.frame_count = 12;
        plan.video = false;
        plan.pictures = false;
        plan.grab = sample_grab::none;
        plan.dir_name = dir;
        const QString rec = root + "/" + dir;
        if (write_sample_recording(rec.toStdWString(), plan) != 0 || !write_pattern_file(rec + "/Data.mp4", k_video_bytes)) {
            std::fprintf(stderr, "cannot write the recordings under %s\n", qPrintable(root));
            return false;
        }
        g_bench->folders.push_back(QString(dir).toStdWString());
    }
    fake_camera_options options;
    options.root = root.toStdString();
    if (!g_bench->camera.start(options)) {
        std::fprintf(stderr, "%s\n", g_bench->camera.error().c_str());
        return false;
    }

    // One curl process for every file, in the import's order.
    g_bench->curl_out = base + "/curl";
    g_bench->curl_config = base + "/curl.cfg";
    QFile cfg(g_bench->curl_config);
    if (!cfg.open(QIODevice::WriteOnly))
        return false;
    for (const std::wstring& f : g_bench->folders)
        for (const char* file : k_files) {
            const QString name = QString::fromStdWString(f) + "/" + file;
            cfg.write(QString("url = \"%1\"\noutput = \"%2/%3\"\n")
                          .arg(QString::fromStdString(g_bench->camera.url("/file?path=" + name.toStdString())),
                               g_bench->curl_out, name)
                          .toUtf8());
        }
    return true;
}

double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_device_import(benchmark::State& state)
{
    register_task_meta_types();
    QObject receiver;
    const worker_thread<aqs_func_obj> thread(new aqs_func_obj(100, nullptr));
    aqs_func_obj* worker = thread.get();
    QEventLoop loop;
    device_import_result last;
    QObject::connect(worker, &aqs_func_obj::import_device_data_result, &receiver,
                     [&](const device_import_result& r) {
                         last = r;
                         loop.quit();
                     });
    for (auto _ : state) {
        const std::wstring name = L"run " + std::to_wstring(g_bench->run++);
        const auto start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(worker, "import_device_data", Qt::QueuedConnection,
                                  Q_ARG(std::string, g_bench->camera.address()), Q_ARG(std::wstring, name),
                                  Q_ARG(std::vector<std::wstring>, g_bench->folders), Q_ARG(bool, false));
        loop.exec();
        g_bench->import_seconds.push_back(seconds_between(start, std::chrono::steady_clock::now()));
        state.PauseTiming();
        if (!last.success || last.imported != k_recordings)
            state.SkipWithError(("import failed: " + last.text).c_str());
        shell_delete(app_config().export_root + L"/" + name);
        state.ResumeTiming();
    }
}

void BM_curl_fetch(benchmark::State& state)
{
    const std::vector<std::string> args = {"/usr/bin/curl", "--silent", "--show-error", "--create-dirs", "-K",
                                           g_bench->curl_config.toStdString()};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = run_program(args);
        g_bench->curl_seconds.push_back(seconds_between(start, std::chrono::steady_clock::now()));
        state.PauseTiming();
        if (status != 0)
            state.SkipWithError("curl failed");
        QDir(g_bench->curl_out).removeRecursively();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_device_import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_curl_fetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!set_up())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double import = median(g_bench->import_seconds);
    const double curl = median(g_bench->curl_seconds);
    if (import > 0 && curl > 0)
        std::printf("%d recordings (about 500 MB), median of each: import %.3f s, curl %.3f s, ratio %.2f\n",
                    k_recordings, import, curl, import / curl);
    delete g_bench;
    benchmark::Shutdown();
    return 0;
}
