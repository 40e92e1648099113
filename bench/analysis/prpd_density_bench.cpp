// Benchmarks of the pulse density, each against its reference measured in
// the same run:
//  - a one-second window (50 frames): the discharge section as it is, the
//    section without its density step (fold, scatter, classification), the
//    density step alone and a separate density fold of the same frames;
//    the density's cost on top of the section is to stay within 25 %;
//  - 60 s of recording (3000 frames): folding the density against reading
//    the frames' samples from the file (read_data_frames); within 2×.
// On 50 Hz (bins of 20 samples, the vector kernel) and on 60 Hz (16 and 17
// samples in turn), at 192 and 200 kHz. A summary of the ratios follows
// the benchmark table.
#include "analysis/detail_sections.h"
#include "analysis/recording_load.h"
#include "bench/analysis/bench_timing.h"
#include "bench/bench_support.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "tools/sample_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct bench_recording {
    std::string name;
    std::wstring folder;
    data_info record;
    std::vector<data_frame> frames;  // of the window
    detail_context context;
};

std::vector<std::unique_ptr<bench_recording>> g_recordings;

recording_plan plan_of(int family, double mains_hz, int frames)
{
    recording_plan s;
    s.family = family;
    s.frame_count = frames;
    s.signal.kind = sample_signal::discharge_narrow;
    s.signal.frequency = 36000;
    s.signal.mains_frequency = mains_hz;
    s.signal.phase = 60;
    s.signal.background = 0.004;
    // Samples only: pictures would make the reading dearer, the reference
    // of the 60-second comparison lighter.
    s.pictures = false;
    return s;
}

bool prepare(const QString& root, const std::string& name, const recording_plan& plan, int mains, int window)
{
    auto r = std::make_unique<bench_recording>();
    r->name = name;
    r->folder = (root + "/" + QString::fromStdString(name)).toStdWString();
    if (write_sample_recording(r->folder, plan) != 0 || load_recording_record(r->folder, r->record) != 0)
        return false;
    r->record.analysis_frame_count = window;
    r->record.mains_hz = mains;
    data_info request = r->record;
    if (!detail_load(request, 0, r->frames, r->context))
        return false;
    g_recordings.push_back(std::move(r));
    return true;
}

// The section as the detail processor runs it.
void section(benchmark::State& state, bench_recording* r)
{
    detail_work w;
    for (auto _ : state)
        run_prpd_section(w, r->context);
}

// The section without the density step: what it computed before there was
// a density (the fold keeps its bin peaks either way).
void section_without_density(benchmark::State& state, bench_recording* r)
{
    const detail_context& c = r->context;
    const int mains = c.mains_setting;
    detail_work w;
    for (auto _ : state) {
        w.prpd_points.clear();
        prpd_reset(w.prpd, 0.4, 1.0 / mains, c.fs, 120, 1.0, 0.001, int(r->frames[0].samples.size()));
        for (const data_frame& f : r->frames)
            prpd_add_frame(w.prpd, f.samples.data(), int(f.samples.size()));
        prpd_scatter(w.prpd, c.phase_step, w.prpd_points);
        w.classification = prpd_classify(prpd_history(w.prpd), w.prpd.history_length, c.prpd_hnr,
                                         c.prpd_peak_warning, c.prpd_peak_critical, mains);
        benchmark::DoNotOptimize(w.classification);
    }
}

// The density step alone, from the section's folded state.
void density_step(benchmark::State& state, bench_recording* r)
{
    detail_work w;
    run_prpd_section(w, r->context);
    prpd_density d;
    for (auto _ : state) {
        prpd_density_of(w.prpd, k_density_rows, d);
        benchmark::DoNotOptimize(d.counts.data());
    }
}

// A density folded on its own: walking the bins of every frame again.
void density_fold_frames(benchmark::State& state, bench_recording* r)
{
    const int mains = r->context.mains_setting;
    density_fold f;
    prpd_density d;
    for (auto _ : state) {
        density_fold_reset(f, r->context.fs, mains);
        for (const data_frame& frame : r->frames)
            density_fold_add(f, frame.samples.data(), int(frame.samples.size()));
        density_fold_finish(f, k_density_rows, d);
        benchmark::DoNotOptimize(d.counts.data());
    }
}

// Reading the frames' samples from the file.
void reading(benchmark::State& state, bench_recording* r)
{
    const std::wstring file = r->folder + L"/Data.dat";
    for (auto _ : state) {
        std::vector<data_frame> frames;
        data_info header = r->record;
        int count = int(r->frames.size());
        bool end_of_file = false;
        read_data_frames(file, 0, count, frames, header, end_of_file);
        benchmark::DoNotOptimize(frames.data());
    }
}

double t(const std::string& name)
{
    return bench_seconds(name);
}

void print_summary()
{
    std::printf("\nSummary (ms):\n");
    bool within = true;
    for (const auto& r : g_recordings) {
        const std::string& n = r->name;
        const double fold = t("density_fold/" + n);
        std::printf("\n%s (%zu frames of %zu samples at %d Hz, mains %d Hz)\n", n.c_str(), r->frames.size(),
                    r->frames[0].samples.size(), r->context.fs, r->context.mains_setting);
        if (r->frames.size() >= 3000) {
            const double read = t("read/" + n);
            std::printf("  read the samples %9.3f   fold the density %9.3f   fold / read %.2f (at most 2)\n",
                        read * 1e3, fold * 1e3, fold / read);
            within = within && fold <= 2.0 * read;
            continue;
        }
        const double whole = t("section/" + n), before = t("section_without_density/" + n);
        const double step = t("density_step/" + n);
        std::printf("  section %9.3f   without the density %9.3f   density step %9.3f\n", whole * 1e3,
                    before * 1e3, step * 1e3);
        std::printf("  the density on top of the section: %.1f %% (at most 25 %%); folded apart from the\n"
                    "  scatter, walking the bins a second time, it would cost %.1f %%\n",
                    100.0 * step / before, 100.0 * fold / before);
        within = within && step <= 0.25 * before;
    }
    std::printf("\n%s\n", within ? "within the limits" : "OVER A LIMIT");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString root = bench_folder() + "/taqs_bench_prpd_density";
    QDir(root).removeRecursively();
    struct window_case { const char* name; int family; int mains; int frames; };
    const window_case windows[] = {{"family2_1s_50hz", 2, 50, 50}, {"family2_1s_60hz", 2, 60, 50},
                                   {"family0_1s_60hz", 0, 60, 50}, {"family2_60s_50hz", 2, 50, 3000},
                                   {"family2_60s_60hz", 2, 60, 3000}, {"family0_60s_60hz", 0, 60, 3000}};
    for (const window_case& c : windows)
        if (!prepare(root, c.name, plan_of(c.family, c.mains, c.frames), c.mains, c.frames)) {
            std::fprintf(stderr, "cannot prepare %s\n", c.name);
            return 1;
        }
    for (const auto& owned : g_recordings) {
        bench_recording* r = owned.get();
        const std::string& n = r->name;
        add_bench("density_fold/" + n, [r](benchmark::State& s) { density_fold_frames(s, r); });
        if (r->frames.size() >= 3000) {
            add_bench("read/" + n, [r](benchmark::State& s) { reading(s, r); });
            continue;
        }
        add_bench("section/" + n, [r](benchmark::State& s) { section(s, r); });
        add_bench("section_without_density/" + n, [r](benchmark::State& s) { section_without_density(s, r); });
        add_bench("density_step/" + n, [r](benchmark::State& s) { density_step(s, r); });
    }
    benchmark::Initialize(&argc, argv);
    timing_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_summary();
    benchmark::Shutdown();
    QDir(root).removeRecursively();
    return 0;
}
