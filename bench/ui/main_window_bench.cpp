// The main window on a data set of 10,000 recordings (offscreen, 1600x900):
// opening the data set until the first page of 100 previews is shown
// (names, times and placeholders drawn; the pictures follow from the
// picture loader's thread), the same until the last picture has arrived,
// and one page turn by the edge gesture, against building the same 100
// preview items directly in a loop with their pictures decoded in place.
// The window's figures include the catalogue query, the worker's pacing
// through queued signals and the list's repaints; the listing alone is the
// catalogue's share of the opening and the floor the window is held to
// (the first page and a page turn within 3 times it).

#include "bench/ui/ui_bench_home.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "core/app_context.h"
#include "core/log.h"
#include "recording/device_family.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"
#include "tools/sample_writer.h"
#include "ui/data_list_widget.h"
#include "ui/main_window.h"
#include "ui/preview_item_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_recordings = 10000;

struct bench_home {
    ui_bench_home home;
    import_data_info data_set;
    std::vector<data_info> records;  // the data set's listing, newest first
};

bench_home* g_home = nullptr;

// Writes the recordings with the sample tool and catalogues them through
// the task worker's local import, as a user's import would.
void build_home()
{
    g_home = new bench_home;
    const std::wstring folder = g_home->home.wpath() + L"/survey";
    std::vector<recording_plan> plans;
    plans.reserve(k_recordings);
    for (int i = 0; i < k_recordings; ++i) {
        recording_plan s;
        s.family = 0;
        s.frame_count = 2;
        s.samples_per_frame = 256;
        s.video = false;
        char dir[32];
        std::snprintf(dir, sizeof dir, "rec_%05d", i);
        s.dir_name = dir;
        s.note.name = dir;
        std::snprintf(dir, sizeof dir, "2024-03-%02d %02d:%02d:%02d.000", 1 + i / 86400, i / 3600 % 24,
                      i / 60 % 60, i % 60);
        s.datetime = dir;
        plans.push_back(s);
    }
    if (write_sample_data_set(folder, plans) != 0)
        bench_fail("cannot write the recordings");

    aqs_func_obj importer(TAqsViewer::k_page_size, nullptr);
    bool imported = false;
    QObject::connect(&importer, &aqs_func_obj::import_local_data_finish,
                     [&imported](bool success, const std::string&) { imported = success; });
    importer.import_local_data({folder});
    std::vector<import_data_info> sets;
    list_data_sets(sets);
    if (!imported || sets.size() != 1)
        bench_fail("the import did not catalogue one data set");
    g_home->data_set = sets[0];
    list_recordings_for_family(g_home->data_set, device_family_of(g_home->data_set.app_name), class_filter(),
                               g_home->records);
    if (static_cast<int>(g_home->records.size()) != k_recordings)
        bench_fail("the data set does not list every recording");
}

// Runs the event loop until the window has built the page it asked for
// (and, with `pictures`, until its pictures have come).
void wait_for_page(TAqsViewer* w, bool pictures = false)
{
    while (w->page_loading() || (pictures && w->pictures_pending() > 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

std::unique_ptr<TAqsViewer> make_window()
{
    // The last window closed the log; each one logs as the program does.
    log_open(app_ctx().log_path, k_log_size_limit);
    auto w = std::make_unique<TAqsViewer>();
    w->showNormal();
    w->resize(1600, 900);
    QCoreApplication::processEvents();
    return w;
}

void check_page(benchmark::State& state, TAqsViewer* w)
{
    if (w->preview_list()->count() != TAqsViewer::k_page_size || w->total_num() != k_recordings)
        state.SkipWithError(("page of " + std::to_string(w->preview_list()->count()) + " items").c_str());
}

void BM_window_open_data_set_first_page(benchmark::State& state)
{
    std::unique_ptr<TAqsViewer> w = make_window();
    for (auto _ : state) {
        w->data_list_widget_clicked(g_home->data_set);
        wait_for_page(w.get());
    }
    check_page(state, w.get());
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(TAqsViewer::k_page_size),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

void BM_window_open_data_set_with_pictures(benchmark::State& state)
{
    std::unique_ptr<TAqsViewer> w = make_window();
    for (auto _ : state) {
        w->data_list_widget_clicked(g_home->data_set);
        wait_for_page(w.get(), true);
    }
    check_page(state, w.get());
}

// Six single steps at the bottom edge turn to page 1, six at the top back
// to page 0: each iteration is one page turn.
void BM_window_page_turn(benchmark::State& state)
{
    std::unique_ptr<TAqsViewer> w = make_window();
    w->data_list_widget_clicked(g_home->data_set);
    wait_for_page(w.get());
    QScrollBar* bar = w->preview_list()->verticalScrollBar();
    bool down = true;
    for (auto _ : state) {
        const int from = w->page_num();
        bar->setValue(down ? bar->maximum() : bar->minimum());
        for (int i = 0; i <= TAqsViewer::k_edge_threshold; ++i)
            bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        wait_for_page(w.get());
        if (w->page_num() == from) {
            state.SkipWithError("the gesture did not turn the page");
            break;
        }
        down = !down;
    }
    check_page(state, w.get());
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(TAqsViewer::k_page_size),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

// The same 100 items of the first page, built one after another in a list
// of the window's look and size, sized and repainted as the window does.
void BM_direct_100_preview_items(benchmark::State& state)
{
    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setResizeMode(QListView::Adjust);
    list.setMovement(QListView::Static);
    list.setSpacing(20);
    list.resize(1280, 700);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        while (list.count() > 0) {
            QListWidgetItem* item = list.takeItem(0);
            delete list.itemWidget(item);
            delete item;
        }
        for (int idx = 0; idx < TAqsViewer::k_page_size; ++idx) {
            auto* item = new QListWidgetItem;
            auto* widget = new preview_item_widget(nullptr, &g_home->records, idx, nullptr);
            const QSize size(120, static_cast<int>(120 / widget->aspect_ratio()) + 36);
            widget->setMaximumSize(size);
            item->setSizeHint(size);
            list.addItem(item);
            list.setItemWidget(item, widget);
        }
        list.repaint();
    }
    if (list.count() != TAqsViewer::k_page_size)
        state.SkipWithError("the list does not hold 100 items");
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(TAqsViewer::k_page_size),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

// The catalogue listing that opening the data set runs, alone: the part of
// the opening that a page turn does not repeat.
void BM_catalogue_listing(benchmark::State& state)
{
    std::vector<data_info> records;
    for (auto _ : state) {
        records.clear();
        list_recordings_for_family(g_home->data_set, device_family_of(g_home->data_set.app_name), class_filter(),
                                   records);
    }
    if (static_cast<int>(records.size()) != k_recordings)
        state.SkipWithError("the listing is incomplete");
}

BENCHMARK(BM_window_open_data_set_first_page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_window_open_data_set_with_pictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_window_page_turn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_direct_100_preview_items)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_catalogue_listing)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Widgets need a platform; without a display the offscreen one serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    register_task_meta_types();
    benchmark::Initialize(&argc, argv);
    build_home();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    log_close();
    delete g_home;
    return 0;
}
