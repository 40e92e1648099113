/*
 * Turns the first SIGINT or SIGTERM into an abort of the worker's task. on_signal writes the
 * number into a pipe, the event loop then calls take_signal, and that sets the abort flags and
 * starts the timer that sets them again. The pipe is global because a signal handler is given no
 * object.
 */
#include "cli/task_interrupt.h"

#include "cli/cli_output.h"
#include "core/log.h"
#include "tasks/aqs_func_obj.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler's only work: the signal's number into a pipe that the main
// thread's event loop watches (write is async-signal-safe).
int g_pipe[2] = {-1, -1};

void on_signal(int number)
{
    // write may change errno under the code the signal interrupted, so it is put back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// How often an interruption is given again until the task has begun.
constexpr int k_repeat_ms = 20;

} // namespace

task_interrupt::task_interrupt(aqs_func_obj* worker) : worker_(worker)
{
    // An open pipe means another object is alive; this one stays uninstalled and its destructor
    // touches nothing.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log_printf("task_interrupt no pipe errno:%d: signals end the command", errno);
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { take_signal(); });
    repeat_.setInterval(k_repeat_ms);
    QObject::connect(&repeat_, &QTimer::timeout, [this] { abort_task(); });

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action after one delivery, separately for each signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &saved_int_);
    sigaction(SIGTERM, &action, &saved_term_);
    installed_ = true;
}

task_interrupt::~task_interrupt()
{
    if (!installed_)
        return;
    // The handlers go first, so that no later signal writes to a closed descriptor; the notifier
    // goes before the descriptor it watches.
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGTERM, &saved_term_, nullptr);
    notifier_.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int task_interrupt::exit_status(int status) const
{
    if (signal_ == 0)
        return status;
    return fail("interrupted", 128 + signal_);
}

void task_interrupt::take_signal()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (signal_ != 0)
            continue;
        signal_ = byte;
        log_printf("taqs interrupted by signal %d: the running task is aborted", signal_);
        abort_task();
        repeat_.start();
    }
}

void task_interrupt::abort_task() const
{
    worker_->import_abort_flag = true;
    worker_->import_local_abort_flag = true;
    worker_->delete_abort_flag = true;
    worker_->gen_report_abort_flag = true;
    worker_->update_device_abort_flag = true;
}
