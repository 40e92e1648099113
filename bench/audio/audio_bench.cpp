// The audible renderings of a 10 s recording at 192 kHz (a 40 kHz tone in
// noise from the sample writer), measured in one run against their
// references on the same samples:
// - time expansion by 10: our whole export (recording folder to audible WAV
//   file) and the rendering alone, against `sox in.wav -r 48000 out.wav
//   speed 0.1` on a WAV of the same samples (both write into the same
//   memory-backed folder, /dev/shm when there is one, unless TAQS_BENCH_DIR
//   names another);
// - heterodyne (f_LO 38 kHz, 4 kHz wide) against the resampler alone
//   (libsoxr, 192 kHz to 48 kHz at the same quality) on the samples in
//   memory.
// At the end the median time of each and the ratios are printed.

#include "analysis/audible.h"
#include "analysis/recording_export.h"
#include "analysis/recording_load.h"
#include "analysis/recording_signal.h"
#include "analysis/wav_file.h"
#include "recording/data_info.h"
#include "tools/sample_writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawn below, so that sox runs with this process's environment.
extern char** environ;

namespace {

// State shared by the benchmarks: set_up fills it once, the benchmarks read the recording and
// append their times, and main takes the medians. The inputs stay unchanged between runs, so each
// measurement and its reference work on the same samples.
struct bench_recording {
    // Owns the temporary folder; deleting the struct removes the recording and the WAV files with
    // it.
    std::unique_ptr<QTemporaryDir> dir;
    data_info record;
    recording_signal signal;
    std::string wav_in, wav_out, ours_out;
    // Seconds of each single iteration by measurement key. The library's table gives a mean over
    // the iterations, while the summary needs the separate values for a median.
    std::map<std::string, std::vector<double>> seconds;
};

bench_recording* g_bench = nullptr;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Must succeed before a benchmark runs, since they use g_bench unchecked. False means that the
// folder, the recording or the WAV for sox could not be made.
bool set_up()
{
    g_bench = new bench_recording;
    const QByteArray chosen = qgetenv("TAQS_BENCH_DIR");
    const QString base = !chosen.isEmpty() ? QString::fromLocal8Bit(chosen)
                         : QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
    g_bench->dir = std::make_unique<QTemporaryDir>(base + "/taqs_audio_bench_XXXXXX");
    if (!g_bench->dir->isValid())
        return false;
    recording_plan plan;
    plan.family = 3;
    plan.video = false;
    plan.frame_count = 250;
    plan.samples_per_frame = 7680;  // 250 × 40 ms = 10 s
    plan.signal.frequency = 40000;
    plan.signal.background = 0.05;
    const QString folder = g_bench->dir->path() + "/rec";
    // The order matters: the record is loaded from the folder just written, and the samples are
    // read through that record. The first failure stops the chain.
    if (write_sample_recording(folder.toStdWString(), plan) != 0 ||
        load_recording_record(folder.toStdWString(), g_bench->record) != 0 ||
        read_recording_signal(g_bench->record, g_bench->signal) != 0)
        return false;
    g_bench->wav_in = (g_bench->dir->path() + "/in.wav").toStdString();
    g_bench->wav_out = (g_bench->dir->path() + "/sox_out.wav").toStdString();
    g_bench->ours_out = (g_bench->dir->path() + "/ours.wav").toStdString();
    // The same samples at a peak of 1, as the native export writes them.
    std::vector<float> scaled = g_bench->signal.samples;
    // The largest magnitude, so a negative extreme counts too. With a peak of 0.5 a sample of
    // -0.25 becomes -0.5. Only the copy is scaled; the renderings get the samples as read.
    float peak = 0;
    for (float v : scaled)
        peak = std::max(peak, std::fabs(v));
    for (float& v : scaled)
        v /= peak;
    // Holds a pointer to `scaled`, not a copy, so that vector has to outlive the write.
    const std::vector<const std::vector<float>*> tracks{&scaled};
    if (write_wav_float(QString::fromStdString(g_bench->wav_in).toStdWString(), g_bench->signal.fs, tracks, "") != 0)
        return false;
    std::printf("%zu samples at %d Hz\n", g_bench->signal.samples.size(), g_bench->signal.fs);
    return true;
}

// Shared by the export and the rendering, so both do the same work. The factor 10 is the
// counterpart of sox's speed 0.1: 10 s of recording become 100 s of sound.
audible_settings expansion()
{
    audible_settings s;
    s.mode = audible_mode::expansion;
    s.factor = 10;
    return s;
}

// Times the way from the recording on disk to the finished file, the fair counterpart of a sox
// run, which also reads and writes files. Each iteration writes to the same path.
void BM_expansion_export(benchmark::State& state)
{
    wav_export_options options;
    options.audible = true;
    options.settings = expansion();
    const std::wstring out = QString::fromStdString(g_bench->ours_out).toStdWString();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int ret = export_recording_wav(g_bench->record, out, options);
        g_bench->seconds["expansion_export"].push_back(seconds_since(start));
        if (ret != 0)
            state.SkipWithError("export failed");
    }
}

// The reading by itself, to show what share of the export it takes. The signal is new in each
// iteration, so none starts with a buffer already filled.
void BM_read_signal(benchmark::State& state)
{
    for (auto _ : state) {
        recording_signal signal;
        const auto start = std::chrono::steady_clock::now();
        read_recording_signal(g_bench->record, signal);
        g_bench->seconds["read"].push_back(seconds_since(start));
        benchmark::DoNotOptimize(signal.samples.data());
    }
}

// Starts from samples already in memory, so neither file access nor process start is in this time.
void BM_expansion_render(benchmark::State& state)
{
    std::vector<float> out;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render_audible(g_bench->signal.samples.data(), g_bench->signal.samples.size(), g_bench->signal.fs,
                       expansion(), out, nullptr);
        g_bench->seconds["expansion_render"].push_back(seconds_since(start));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_sox_speed(benchmark::State& state)
{
    // `args` owns the text and argv only points into it, so `args` must not change once the
    // pointers are taken. The closing null marks the end of the list for posix_spawn.
    std::vector<std::string> args = {"/usr/bin/sox", g_bench->wav_in, "-r", "48000", g_bench->wav_out, "speed", "0.1"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        int status = -1;
        // Waiting for the child puts the whole life of sox into the measured time, process start
        // and file writing included. If the spawn fails, status keeps its -1, which does not read
        // as a normal exit, and the check below reports the failure.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
        g_bench->seconds["sox"].push_back(seconds_since(start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("sox failed");
    }
}

// Default settings select the heterodyne, so nothing is set here.
void BM_heterodyne_render(benchmark::State& state)
{
    std::vector<float> out;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render_audible(g_bench->signal.samples.data(), g_bench->signal.samples.size(), g_bench->signal.fs,
                       audible_settings(), out, nullptr);
        g_bench->seconds["heterodyne"].push_back(seconds_since(start));
        benchmark::DoNotOptimize(out.data());
    }
}

// The reference for the heterodyne: the same samples brought to the same output rate without the
// mixing.
void BM_resampler_alone(benchmark::State& state)
{
    std::vector<float> out;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        resample_signal(g_bench->signal.samples.data(), g_bench->signal.samples.size(), g_bench->signal.fs,
                        k_audible_rate, out);
        g_bench->seconds["resampler"].push_back(seconds_since(start));
        benchmark::DoNotOptimize(out.data());
    }
}

// Real time, because the work of sox happens in a child process that this process's CPU time would
// leave out. Nine iterations, an odd number, give the median a true middle value: index 4 of the
// sorted times.
BENCHMARK(BM_expansion_export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_read_signal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_expansion_render)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_sox_speed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_heterodyne_render)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_resampler_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// Takes a copy because sorting reorders the values. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3. No values give 0, which main reads as "not measured".
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!set_up()) {
        std::fprintf(stderr, "cannot write the benchmark recording\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // Looking up a key that was never timed, as when a filter left its benchmark out, adds an
    // empty list, whose median is 0.
    auto& s = g_bench->seconds;
    const double sox = median(s["sox"]), exp_export = median(s["expansion_export"]),
                 exp_render = median(s["expansion_render"]), het = median(s["heterodyne"]),
                 resampler = median(s["resampler"]);
    // Printed only when both sides were measured, which also keeps the divisor above zero. A ratio
    // below 1 means ours was faster: 200 ms against 400 ms prints 0.50.
    if (sox > 0 && exp_export > 0)
        std::printf("time expansion x10 of 10 s at 192 kHz, medians: export %.1f ms, rendering %.1f ms, "
                    "sox speed 0.1 %.1f ms; export / sox %.2f, rendering / sox %.2f\n",
                    1e3 * exp_export, 1e3 * exp_render, 1e3 * sox, exp_export / sox, exp_render / sox);
    if (het > 0 && resampler > 0)
        std::printf("heterodyne of 10 s at 192 kHz, medians: %.1f ms, resampler alone %.1f ms; ratio %.2f\n",
                    1e3 * het, 1e3 * resampler, het / resampler);
    // Removes the temporary folder, so it comes after the last use of `s`, which refers into the
    // struct.
    delete g_bench;
    benchmark::Shutdown();
    return 0;
}
