// A 200 MB file downloaded from the fake camera over loopback into a file,
// by the HTTP client and, from the same camera in the same run, by
// `curl -o`. Both write into the same memory-backed folder (/dev/shm when
// there is one, unless TAQS_BENCH_DIR names another), so the client's flush before the rename costs what it
// costs and the disk does not drown the comparison. The camera sends the
// file with sendfile, so neither side waits on the Python server. At the end
// the median time of each and their ratio are printed.

#include "bench/bench_support.h"
#include "device/http_client.h"
#include "tests/support/fake_camera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 k_file_bytes = 200LL * 1000 * 1000;

struct bench_camera {
    std::unique_ptr<QTemporaryDir> dir;
    fake_camera camera;
    std::string url;
    QString out_dir;
    std::vector<double> client_seconds;
    std::vector<double> curl_seconds;
};

bench_camera* g_bench = nullptr;

bool set_up()
{
    g_bench = new bench_camera;
    // TAQS_BENCH_DIR puts both on a disk instead, to see what the flush adds.
    const QString base = bench_folder() + "/taqs-bench-device-XXXXXX";
    g_bench->dir = std::make_unique<QTemporaryDir>(base);
    const QString root = g_bench->dir->path() + "/camera";
    g_bench->out_dir = g_bench->dir->path() + "/out";
    if (!QDir().mkpath(root + "/rec_big") || !QDir().mkpath(g_bench->out_dir)
        || !write_pattern_file(root + "/rec_big/big.bin", k_file_bytes)) {
        std::fprintf(stderr, "cannot write the 200 MB file under %s\n", qPrintable(root));
        return false;
    }
    fake_camera_options options;
    options.root = root.toStdString();
    if (!g_bench->camera.start(options)) {
        std::fprintf(stderr, "%s\n", g_bench->camera.error().c_str());
        return false;
    }
    g_bench->url = g_bench->camera.url("/file?path=rec_big/big.bin");
    return true;
}

double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void check_output(benchmark::State& state, const QString& path)
{
    if (QFile(path).size() != k_file_bytes)
        state.SkipWithError(("wrong size of " + path.toStdString()).c_str());
    QFile::remove(path);
}

void BM_client_download(benchmark::State& state)
{
    const QString path = g_bench->out_dir + "/client.bin";
    const std::wstring wpath = path.toStdWString();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        http_result r;
        const int rc = http_client_request(g_bench->url.c_str(), 0, nullptr, 0, wpath.c_str(), r, 5000);
        const int status = r.status_code;
        http_result_release(r);
        g_bench->client_seconds.push_back(seconds_between(start, std::chrono::steady_clock::now()));
        state.PauseTiming();
        if (rc != 0 || status != 200)
            state.SkipWithError(("download failed: " + std::to_string(rc)).c_str());
        check_output(state, path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * k_file_bytes);
}

void BM_curl_download(benchmark::State& state)
{
    const std::string path = (g_bench->out_dir + "/curl.bin").toStdString();
    const std::vector<std::string> args = {"/usr/bin/curl", "--silent", "--show-error", "--fail", "-o", path,
                                           g_bench->url};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = run_program(args);
        g_bench->curl_seconds.push_back(seconds_between(start, std::chrono::steady_clock::now()));
        state.PauseTiming();
        if (status != 0)
            state.SkipWithError("curl failed");
        check_output(state, QString::fromStdString(path));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * k_file_bytes);
}

BENCHMARK(BM_client_download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_curl_download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!set_up())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double client = median(g_bench->client_seconds);
    const double curl = median(g_bench->curl_seconds);
    if (client > 0 && curl > 0)
        std::printf("200 MB download, median of each: client %.3f s, curl -o %.3f s, ratio %.2f\n", client, curl,
                    client / curl);
    delete g_bench;
    benchmark::Shutdown();
    return 0;
}
