// The task worker in its own thread for the life of a command, the event
// loop the command waits in until the task's finish arrives, and the
// interruption (SIGINT, SIGTERM) that aborts the task meanwhile.
#pragma once

#include "cli/cli_output.h"
#include "cli/task_interrupt.h"
#include "core/worker_thread.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"

#include <QEventLoop>
#include <QObject>
#include <QString>

// The page size the command-line front end gives the task worker (the
// window's).
inline constexpr int k_cli_page_size = 100;

class task_thread {
public:
    task_thread() : thread_(new aqs_func_obj(k_cli_page_size, nullptr)), interrupt_(thread_.get())
    {
        register_task_meta_types();
    }

    aqs_func_obj* worker() const { return thread_.get(); }
    // Lives in this thread: what is connected through it arrives queued.
    QObject* receiver() { return &receiver_; }
    // Runs the event loop until finish() or end() is called; returns its
    // status, or after an interruption 128 + the signal.
    int wait_for_finish() { return interrupt_.exit_status(loop_.exec()); }
    void finish(int status) { loop_.exit(status); }
    // "taqs: <cause>" unless the task succeeded (or was interrupted, which
    // says so itself).
    void tell_failure(bool success, const QString& cause)
    {
        if (!success && interrupt_.signal_number() == 0)
            fail(cause);
    }
    // The task's finish: its failure told, then the loop ends with 0 or 1.
    void end(bool success, const QString& cause)
    {
        tell_failure(success, cause);
        finish(success ? 0 : 1);
    }

private:
    QObject receiver_;
    QEventLoop loop_;
    worker_thread<aqs_func_obj> thread_;
    task_interrupt interrupt_;
};
