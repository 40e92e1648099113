// A 200 MB file downloaded from the fake camera over loopback into a file,
// by the HTTP client and, from the same camera in the same run, by
// `curl -o`. Both write into the same memory-backed folder (/dev/shm when
// there is one, unless TAQS_BENCH_DIR names another), so the client's flush before the rename costs what it
// costs and the disk does not drown the comparison. The camera sends the
// file with sendfile, so neither side waits on the Python server. At the end
// the median time of each and their ratio are printed.

#include "device/http_client.h"
#include "tests/support/fake_camera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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

bool write_big_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 24);
    for (qint64 left = k_file_bytes; left > 0; left -= block.size()) {
        const qint64 n = std::min<qint64>(left, block.size());
        if (f.write(block.constData(), n) != n)
            return false;
    }
    return true;
}

bool set_up()
{
    g_bench = new bench_camera;
    // TAQS_BENCH_DIR puts both on a disk instead, to see what the flush adds.
    QString folder = qEnvironmentVariable("TAQS_BENCH_DIR");
    if (folder.isEmpty())
        folder = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath();
    const QString base = folder + "/taqs-bench-device-XXXXXX";
    g_bench->dir = std::make_unique<QTemporaryDir>(base);
    const QString root = g_bench->dir->path() + "/camera";
    g_bench->out_dir = g_bench->dir->path() + "/out";
    if (!QDir().mkpath(root + "/rec_big") || !QDir().mkpath(g_bench->out_dir)
        || !write_big_file(root + "/rec_big/big.bin")) {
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
    std::vector<std::string> args = {"/usr/bin/curl", "--silent", "--show-error", "--fail", "-o", path, g_bench->url};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        int status = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
        g_bench->curl_seconds.push_back(seconds_between(start, std::chrono::steady_clock::now()));
        state.PauseTiming();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl failed");
        check_output(state, QString::fromStdString(path));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * k_file_bytes);
}

BENCHMARK(BM_client_download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_curl_download)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
