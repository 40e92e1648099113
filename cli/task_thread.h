// The task worker in its own thread for the life of a command, and the
// event loop the command waits in until the task's finish arrives.
#pragma once

#include "cli/worker_thread.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/meta_types.h"

#include <QEventLoop>
#include <QObject>

class task_thread {
public:
    task_thread() : thread_(new aqs_func_obj(k_cli_page_size, nullptr)) { register_task_meta_types(); }

    aqs_func_obj* worker() const { return thread_.get(); }
    // Lives in this thread: what is connected through it arrives queued.
    QObject* receiver() { return &receiver_; }
    // Runs the event loop until finish() is called; returns its status.
    int wait_for_finish() { return loop_.exec(); }
    void finish(int status) { loop_.exit(status); }

private:
    QObject receiver_;
    QEventLoop loop_;
    worker_thread<aqs_func_obj> thread_;
};
