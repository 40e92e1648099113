/*
 * Drives one report run from a test and gathers what it signals. The constructor wires the task,
 * the detail processor, the renderer and the hand-shake together; run() then points the shared
 * `current` and `loop` at its own locals, queues gen_report on the task and spins until the finish
 * signal or the timer quits the loop. The connected lambdas fill the outcome through `current` for
 * as long as it is set.
 */
#include "report_chain.h"

#include "analysis/data_detail_func_obj.h"
#include "analysis/recording_load.h"
#include "core/worker_thread.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"

#include <QEventLoop>
#include <QTimer>

// The threads end before the renderer goes, the task's first.
struct report_chain::parts {
    // Members are destroyed in reverse order of declaration, so the renderer must stay first to
    // outlive both threads.
    report_plot_obj plot;
    worker_thread<data_detail_func_obj> detail_thread{new data_detail_func_obj};
    // Takes the detail worker's pointer, so detail_thread has to be declared, and thus built,
    // before it.
    worker_thread<aqs_func_obj> task_thread{new aqs_func_obj(100, detail_thread.get())};
    data_detail_func_obj* detail = detail_thread.get();
    aqs_func_obj* task = task_thread.get();
    report_chart_handshake handshake{&plot, &task->report_charts};
    report_outcome* current = nullptr;
    QEventLoop* loop = nullptr;
};

report_chain::report_chain() : parts_(new parts)
{
    register_task_meta_types();
    parts& p = *parts_;

    QObject::connect(p.task, &aqs_func_obj::update_plot, p.detail, &data_detail_func_obj::update_data);
    connect_report_charts(p.detail, &p.plot);
    QObject::connect(p.task, &aqs_func_obj::report_one_new_data, &p.handshake,
                     &report_chart_handshake::report_one_new_data);
    // With the renderer as context object the lambda runs on the renderer's thread, not the
    // task's, so on_new_data and the outcome need no lock.
    QObject::connect(p.task, &aqs_func_obj::report_one_new_data, &p.plot, [this](const data_info& d) {
        if (on_new_data)
            on_new_data(d);
    });
    QObject::connect(&p.plot, &report_plot_obj::save_report_plot_finish, &p.plot, [&p](int type, int grade, double) {
        if (p.current) {
            p.current->types.push_back(type);
            p.current->grades.push_back(grade);
        }
    });
    QObject::connect(p.task, &aqs_func_obj::gen_report_progress, &p.plot, [&p](double v) {
        if (p.current)
            p.current->progress.push_back(v);
    });
    QObject::connect(p.task, &aqs_func_obj::gen_report_finish, &p.plot,
                     [&p](const std::wstring& folder, bool success, const std::wstring& text) {
                         if (!p.current)
                             return;
                         p.current->finished = true;
                         p.current->folder = folder;
                         p.current->success = success;
                         p.current->text = text;
                         if (p.loop)
                             p.loop->quit();
                     });
}

report_chain::~report_chain() = default;

aqs_func_obj* report_chain::task() const
{
    return parts_->task;
}

report_outcome report_chain::run(std::vector<data_info>& records, std::vector<int>& selection,
                                 const import_data_info& data_set, int timeout_ms)
{
    report_outcome outcome;
    QEventLoop loop;
    // There is one `current` and one `loop` per chain, so runs must follow one another and not
    // overlap.
    parts_->current = &outcome;
    parts_->loop = &loop;
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    // Queued, so nothing starts before loop.exec(). The vectors travel as pointers and must
    // outlive the run; data_set is copied into the event.
    QMetaObject::invokeMethod(parts_->task, "gen_report", Qt::QueuedConnection,
                              Q_ARG(std::vector<data_info>*, &records), Q_ARG(std::vector<int>*, &selection),
                              Q_ARG(import_data_info, data_set));
    loop.exec();
    // Both point to locals of this call; once cleared, a signal that arrives after a timeout is
    // dropped by the null checks.
    parts_->current = nullptr;
    parts_->loop = nullptr;
    return outcome;
}

data_info listed_record(const std::wstring& folder)
{
    data_info full;
    load_recording_record(folder, full);
    data_info r;
    r.data_import_id = "test_set";
    r.dir_name = full.dir_name;
    r.data_name = full.data_name;
    r.data_note = full.data_note;
    r.distance = full.distance;
    r.time = full.time;
    r.data_type = full.data_type;
    r.fs = full.fs;
    r.dd_start_frame_idx = full.dd_start_frame_idx;
    r.spl = full.spl;
    r.valid_type = full.valid_type;
    r.frame_num = full.frame_num;
    r.discharge = full.discharge;
    r.favorite = full.favorite;
    r.data_path = full.data_path;
    return r;
}
