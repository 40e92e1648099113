// Benchmarks of the detail processor: the whole update_data(0) and each of
// its sections on recordings of the sample writer, against the vectorised
// numpy reference (tests/analysis/oracle.py, timed in the same run), against
// FFTW's bare transforms for the same lengths and counts, and the picture
// section against the ffmpeg command decoding the same pictures to raw RGB.
// A summary of the ratios follows the benchmark table.
#include "analysis/data_detail_func_obj.h"
#include "analysis/detail_sections.h"
#include "analysis/fft_kernels.h"
#include "analysis/recording_load.h"
#include "analysis/video_demux.h"
#include "bench/analysis/bench_timing.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "tools/sample_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Used for the loaded context, the worker and the numpy reference alike, so all compute for the
// same height.
constexpr int k_display_height = 300;

// One sample recording with everything its benchmarks need: the prepared input and the reference
// times measured once in prepare(). The ffmpeg times stay 0 without a video, which main() and
// print_summary() take as the sign to leave those rows out.
struct bench_recording {
    std::string name;
    std::wstring folder;
    data_info record;
    std::vector<data_frame> frames;
    detail_context context;
    QJsonObject numpy;          // the reference's section times (s)
    double ffmpeg_pictures = 0; // s, the same pictures decoded by ffmpeg
    double ffmpeg_all = 0;      // s, every picture of the video
};

// Held by pointer, so the addresses captured by the benchmarks do not depend on the vector's
// storage.
std::vector<std::unique_ptr<bench_recording>> g_recordings;

recording_plan plan_of(int family, int frames)
{
    recording_plan s;
    s.family = family;
    s.frame_count = frames;
    s.signal.frequency = 7300;
    s.signal.background = 0.02;
    s.signal.extra_tones = {{21000, 0.3, 0}};
    if (family >= 3)
        s.samples_per_frame = 7680;  // 40 ms, one video picture per frame
    return s;
}

// Wall time of a whole command, including process start and exit. A failing command is reported on
// stderr, but its time is still returned.
double run_seconds(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // Up to ten minutes; the default of 30 seconds could cut a long reference run short.
    p.waitForFinished(600000);
    const double s = double(t.nsecsElapsed()) * 1e-9;
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return s;
}

// Writes one recording, loads it and times the references on it. Returns false if writing or
// loading fails; the outcome of the reference commands does not change the result.
bool prepare(const QString& root, const std::string& name, const recording_plan& plan, int start)
{
    auto r = std::make_unique<bench_recording>();
    r->name = name;
    r->folder = (root + "/" + QString::fromStdString(name)).toStdWString();
    if (write_sample_recording(r->folder, plan) != 0 || load_recording_record(r->folder, r->record) != 0)
        return false;
    r->record.dd_start_frame_idx = start;
    r->record.analysis_frame_count = plan.frame_count;
    r->record.picture_count = 6;
    // Loading gets a copy, so the record that the benchmarks start from stays as set up here.
    data_info request = r->record;
    if (!detail_load(request, k_display_height, r->frames, r->context))
        return false;

    const QString folder = QString::fromStdWString(r->folder);
    QByteArray json;
    run_seconds("/usr/bin/python3", {TAQS_ORACLE, "time", folder, QString::number(start),
                                     QString::number(plan.frame_count), QString::number(k_display_height), "5"},
                &json);
    // An object with section names as keys; output that does not parse gives an empty one, and the
    // summary then omits the numpy column.
    r->numpy = QJsonDocument::fromJson(json).object();
    if (plan.family >= 3) {
        const QString video = folder + "/Data.mp4";
        const QStringList common = {"-v", "quiet", "-nostdin"};
        // The best of five runs counts, which leaves out the slower first reads from disk; the
        // start value is above any real time.
        double best = 1e9, best_all = 1e9;
        for (int i = 0; i < 5; ++i) {
            // Standing before -i, -ss seeks in the input instead of decoding up to the point:
            // frame 120 becomes 4.8 s. Six pictures match the picture_count set above.
            best = std::min(best, run_seconds("ffmpeg", common + QStringList{
                "-ss", QString::number(start * 0.04), "-i", video, "-frames:v", "6",
                "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", "/dev/null"}));
            best_all = std::min(best_all, run_seconds("ffmpeg", common + QStringList{
                "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", "/dev/null"}));
        }
        r->ffmpeg_pictures = best;
        r->ffmpeg_all = best_all;
    }
    g_recordings.push_back(std::move(r));
    return true;
}

// The worker is built once outside the loop, so its construction is not timed, while handing over
// the record is.
void whole_request(benchmark::State& state, bench_recording* r)
{
    data_detail_func_obj worker;
    worker.set_display_size(0, k_display_height);
    for (auto _ : state) {
        worker.data_detail_handle_add(r->record);
        worker.update_data(0);
    }
}

// The work object lives through all iterations, so the time is that of a section on storage
// already in use, not on a fresh object each time.
void one_section(benchmark::State& state, bench_recording* r, void (*section)(detail_work&, const detail_context&))
{
    detail_context c = r->context;
    c.func = 0;
    detail_work w;
    for (auto _ : state)
        section(w, c);
}

// The frames and the context are new in every iteration, so their allocation counts in the time.
void loading(benchmark::State& state, bench_recording* r)
{
    for (auto _ : state) {
        std::vector<data_frame> frames;
        detail_context c;
        data_info request = r->record;
        detail_load(request, k_display_height, frames, c);
        benchmark::DoNotOptimize(frames.data());
    }
}

// The floor: FFTW alone over the same transforms (same plans, the inputs
// already in aligned buffers, nothing else done with the output).
void bare_transforms(benchmark::State& state, bench_recording* r, bool spectrogram)
{
    const int n = spectrogram ? 1920 : int(r->frames[0].samples.size());
    std::vector<const float*> inputs;
    std::vector<float> stream;
    // The frames are joined into one stream so that windows can cross frame borders. It must be
    // complete before pointers into it are taken, because growing it would move the samples.
    for (const data_frame& f : r->frames)
        stream.insert(stream.end(), f.samples.begin(), f.samples.end());
    if (spectrogram) {
        // Windows of 1920 samples overlap by half: 250 frames of 7680 samples are 1920000 samples
        // and give 1999 transforms.
        for (std::size_t s = 0; s + 1920 <= stream.size(); s += 960)
            inputs.push_back(stream.data() + s);
    } else {
        // Back-to-back blocks of one frame's length; a shorter rest at the end is left out.
        for (std::size_t s = 0; s + std::size_t(n) <= stream.size(); s += std::size_t(n))
            inputs.push_back(stream.data() + s);
    }
    // FFTW's own allocation gives the alignment its SIMD code wants; such memory must go back
    // through fftwf_free.
    float* in = fftwf_alloc_real(std::size_t(n));
    float* out = fftwf_alloc_real(2 * std::size_t(n) + 15);
    for (auto _ : state) {
        for (const float* x : inputs) {
            // The transform reads from this one aligned buffer, so every input is copied there
            // first, within the timed loop.
            std::copy(x, x + n, in);
            fft_r2c(n, in, out);
        }
        benchmark::DoNotOptimize(out[1]);
    }
    fftwf_free(in);
    fftwf_free(out);
    state.counters["transforms"] = double(inputs.size());
}

// Times opening, decoding to the end and closing together, to compare with an ffmpeg command that
// also starts from nothing. Only the video stream is asked for, so no audio is decoded.
void decode_all(benchmark::State& state, bench_recording* r)
{
    const std::string path = local_from_utf8(utf8_from_wide(r->folder + L"/Data.mp4"));
    for (auto _ : state) {
        video_stream_info info;
        info.want_video = 1;
        video_demux* v = nullptr;
        videoDemuxOpen(&v, path.c_str(), &info);
        int pictures = 0;
        for (;;) {
            // Reset for each packet, so one without a picture leaves data null and is not counted.
            int stream = -1, length = 0;
            std::uint8_t* data = nullptr;
            double time = 0;
            // Ends at any negative code; the normal one is AVERROR_EOF, after the decoder's last
            // pictures are out.
            if (videoDemuxFrame(v, &stream, &data, &length, &time) < 0)
                break;
            pictures += data ? 1 : 0;
            std::free(data);
        }
        videoDemuxClose(v);
        // Assigned, not added up, so it shows the pictures of one pass whatever the number of
        // iterations.
        state.counters["pictures"] = pictures;
    }
}

// Puts a time measured in prepare() into the table without running anything. Google Benchmark uses
// the set time only for benchmarks registered with manual time.
void given_time(benchmark::State& state, double seconds)
{
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

double t(const std::string& name)
{
    return bench_seconds(name);
}

// Finds our times by benchmark name, so the names built here must match those registered in main()
// letter for letter.
void print_summary()
{
    std::printf("\nSummary (ms; ratio = reference / ours):\n");
    for (const auto& r : g_recordings) {
        const std::string& n = r->name;
        std::printf("\n%s (%zu frames of %zu samples)\n", n.c_str(), r->frames.size(), r->frames[0].samples.size());
        double sections = 0;
        for (const char* s : {"spectrum", "stft", "prpd", "wave", "pictures"}) {
            const double ours = t("section/" + std::string(s) + "/" + n);
            sections += ours;
            std::printf("  %-9s %9.3f", s, ours * 1e3);
            // Reference over ours, so larger is better for us: 12 ms against 3 ms prints x4.0.
            if (r->numpy.contains(s))
                std::printf("   numpy %9.3f  x%.1f", r->numpy[s].toDouble() * 1e3, r->numpy[s].toDouble() / ours);
            if (std::string(s) == "spectrum" || std::string(s) == "stft") {
                // The other way round, ours over the bare transform: 3 ms against 2 ms prints
                // 1.50, meaning half as much again is spent around FFTW.
                const double floor = t("fftw/" + std::string(s) + "/" + n);
                std::printf("   fftw floor %8.3f  ours/floor %.2f", floor * 1e3, ours / floor);
            }
            if (std::string(s) == "pictures" && r->ffmpeg_pictures > 0)
                std::printf("   ffmpeg command %8.3f  x%.1f", r->ffmpeg_pictures * 1e3, r->ffmpeg_pictures / ours);
            std::printf("\n");
        }
        const double whole = t("update_data/" + n), load = t("load/" + n);
        std::printf("  read frames %7.3f\n", load * 1e3);
        // Below 100% the whole request beats its steps run in sequence: 6 ms against 9 + 1 ms
        // prints 60%.
        std::printf("  whole update_data(0) %.3f  vs sections one after another %.3f (+ read %.3f): %.0f%%\n",
                    whole * 1e3, sections * 1e3, load * 1e3, 100.0 * whole / (sections + load));
        if (r->ffmpeg_all > 0)
            std::printf("  every picture: ours %.3f  ffmpeg command %.3f  x%.1f\n", t("video/all/" + n) * 1e3,
                        r->ffmpeg_all * 1e3, r->ffmpeg_all / t("video/all/" + n));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must live until the benchmarks are done: loading and the video pass read the files again in
    // every iteration. Its destructor removes the recordings.
    QTemporaryDir root;
    if (!prepare(root.path(), "family0_25", plan_of(0, 25), 0)
        || !prepare(root.path(), "family0_250", plan_of(0, 250), 0)
        || !prepare(root.path(), "family3_250_video", plan_of(3, 250), 120)) {
        std::fprintf(stderr, "cannot prepare the recordings\n");
        return 1;
    }
    // The lambdas capture raw pointers, which stay valid because g_recordings is not changed after
    // this point.
    for (const auto& owned : g_recordings) {
        bench_recording* r = owned.get();
        const std::string& n = r->name;
        add_bench("update_data/" + n, [r](benchmark::State& s) { whole_request(s, r); });
        add_bench("load/" + n, [r](benchmark::State& s) { loading(s, r); });
        add_bench("section/spectrum/" + n, [r](benchmark::State& s) { one_section(s, r, run_spectrum_section); });
        add_bench("section/stft/" + n, [r](benchmark::State& s) { one_section(s, r, run_stft_section); });
        add_bench("section/prpd/" + n, [r](benchmark::State& s) { one_section(s, r, run_prpd_section); });
        add_bench("section/wave/" + n, [r](benchmark::State& s) { one_section(s, r, run_wave_section); });
        add_bench("section/pictures/" + n, [r](benchmark::State& s) { one_section(s, r, run_picture_section); });
        add_bench("fftw/spectrum/" + n, [r](benchmark::State& s) { bare_transforms(s, r, false); });
        add_bench("fftw/stft/" + n, [r](benchmark::State& s) { bare_transforms(s, r, true); });
        for (const char* section : {"spectrum", "stft", "prpd"}) {
            // Read once here, so the lambda carries a plain number.
            const double seconds = r->numpy[section].toDouble();
            add_bench(std::string("numpy/") + section + "/" + n, [seconds](benchmark::State& s) { given_time(s, seconds); }, true);
        }
        if (r->ffmpeg_all > 0) {
            add_bench("video/all/" + n, [r](benchmark::State& s) { decode_all(s, r); });
            const double pictures = r->ffmpeg_pictures, all = r->ffmpeg_all;
            add_bench("ffmpeg/pictures/" + n, [pictures](benchmark::State& s) { given_time(s, pictures); }, true);
            add_bench("ffmpeg/all/" + n, [all](benchmark::State& s) { given_time(s, all); }, true);
        }
    }
    benchmark::Initialize(&argc, argv);
    timing_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the times gathered by the run above, so it cannot come earlier.
    print_summary();
    benchmark::Shutdown();
    return 0;
}
