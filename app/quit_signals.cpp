/*
 * Carries a signal from the handler, which may interrupt any code, to the event loop through a
 * non-blocking pipe. The pipe and its notifier exist before the handlers are installed and outlive
 * them, so a handler never meets a closed pipe.
 */
#include "app/quit_signals.h"

#include "core/log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
const int k_signals[] = {SIGTERM, SIGINT};

void on_quit_signal(int signo)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a pending request; dropping this one is fine.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

quit_signals::quit_signals(std::function<void()> quit_action, QObject* parent)
    : QObject(parent)
    , quit_action_(std::move(quit_action))
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log_printf("quit_signals pipe err:%d", errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    // No handler is installed yet, so returning above leaves the default actions.
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &quit_signals::read_signal);

    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : k_signals)
        ::sigaction(signo, &action, nullptr);
}

quit_signals::~quit_signals()
{
    if (!notifier_)
        return;
    for (int signo : k_signals)
        ::signal(signo, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void quit_signals::read_signal()
{
    // Signals that piled up are drained together and cause one quit action; the first is logged.
    unsigned char bytes[16];
    const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
    if (n <= 0)
        return;
    log_printf("quit signal:%d", bytes[0]);
    quit_action_();
}
