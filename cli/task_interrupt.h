// SIGINT and SIGTERM while taqs runs a long task: for the life of the
// object the first of them does not end the process but aborts the task
// through its abort flags, so that it takes back what it began (the
// camera unlocked, part files and a data set without recordings removed,
// its journal closed) and sends its finish; the command then exits with
// 128 + the signal (130, 143) after "taqs: interrupted". A second signal
// of the same kind ends the process at once, as it would without us.
// One object at a time, created and destroyed in the main thread, whose
// event loop must run for the signal to be taken up.
#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>

class aqs_func_obj;

class task_interrupt {
public:
    explicit task_interrupt(aqs_func_obj* worker);
    ~task_interrupt();
    task_interrupt(const task_interrupt&) = delete;
    task_interrupt& operator=(const task_interrupt&) = delete;

    // The signal that came, 0 while none did.
    int signal_number() const { return signal_; }
    // `status`, or after a signal "taqs: interrupted" and 128 + its number.
    int exit_status(int status) const;

private:
    void take_signal();
    void abort_task() const;

    aqs_func_obj* worker_;
    int signal_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    // A task clears its abort flags when it starts: a signal that comes
    // before the queued task has begun is given again until it ends.
    QTimer repeat_;
    struct sigaction saved_int_ {};
    struct sigaction saved_term_ {};
    bool installed_ = false;
};
