/*
 * Starts the test binary again as a child process, reads its standard output through a pipe, and
 * supplies the roles the child can play. A test calls start_helper, may read single lines with
 * read_helper_line, and finishes with wait_helper. In the child, run_helper_role picks a role from
 * argv[1], and the role reports back with say. The helper_process value carries the pid and the
 * pipe's read end between these calls, with -1 marking either as absent.
 */
#include "tests/platform/helper_process.h"

#include "platform/app_startup.h"
#include "platform/crash_handler.h"
#include "platform/instance_lock.h"
#include "platform/locale_ids.h"

#include "core/log.h"
#include "core/text_convert.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string self_path()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // failure gives an empty string.
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void say(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    // Output to a pipe is fully buffered; without the flush a role that then pauses would leave
    // the test blocked in read_helper_line.
    std::fflush(stdout);
}

// Holds the lock at argv[2] (or reports why not), then waits to be killed.
int hold_lock(const char* path)
{
    instance_lock lock;
    say(std::to_string(lock.acquire(wide_from_utf8(path))));
    // pause returns after a handled signal, so the loop keeps the process, and with it the lock
    // object, alive.
    for (;;)
        pause();
}

// Crashes in the way argv[2] names, with the handler installed and the log
// open as in the window program.
int crash(const char* how, const char* log_path, const char* dump_folder)
{
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    log_open(wide_from_utf8(log_path), k_log_size_limit);
    log_printf("before crash");
    install_crash_handler(wide_from_utf8(log_path), wide_from_utf8(dump_folder));
    if (std::strcmp(how, "segv") == 0) {
        // The volatile pointer hides the null from the compiler, and the volatile target keeps the
        // store from being dropped.
        volatile int* volatile target = nullptr;
        *target = 1;
    } else if (std::strcmp(how, "fpe") == 0) {
        // Both operands volatile, or the compiler folds 1 / x without dividing.
        volatile int numerator = 7;
        volatile int zero = 0;
        volatile int quotient = numerator / zero;
        (void)quotient;
    } else {
        std::abort();
    }
    return 0;
}

int start_up(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rc = init_app_context([](const std::wstring& text) {
        say("notice:" + utf8_from_wide(text));
    });
    say("rc:" + std::to_string(rc));
    return 0;
}

} // namespace

helper_process start_helper(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    helper_process helper;
    int pipe_ends[2];
    // Close-on-exec keeps both ends out of unrelated children; a stray write end there would hold
    // back end of file.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return helper;

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // The "=" is part of the comparison: for "HOME=/root" the five characters "HOME=" must
        // match, so an override "HOMEPAGE=x" leaves it alone.
        for (const auto& o : env)
            replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());

    const std::string program = self_path();
    // These pointers refer into program, args and environment, which must stay unchanged until
    // posix_spawn returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order added, so the copy to standard output is made while pipe_ends[1] is
    // still open.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or its reads would never reach end of file.
    close(pipe_ends[1]);
    if (rc != 0) {
        close(pipe_ends[0]);
        return helper;
    }
    helper.pid = pid;
    helper.output = pipe_ends[0];
    return helper;
}

// Reads one byte at a time so that nothing after the '\n' is taken; wait_helper can still return
// the rest.
std::string read_helper_line(helper_process& helper)
{
    std::string line;
    char c = 0;
    while (helper.output >= 0) {
        const ssize_t n = read(helper.output, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line += c;
    }
    return line;
}

// Drains the pipe before waitpid, because a child blocked on a full pipe would never exit. Both
// members are then reset to -1, so a repeated call does nothing and returns 0.
int wait_helper(helper_process& helper, std::string* output)
{
    if (helper.output >= 0) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(helper.output, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            if (output)
                output->append(chunk, static_cast<size_t>(n));
        }
        close(helper.output);
        helper.output = -1;
    }
    int status = 0;
    if (helper.pid > 0) {
        while (waitpid(helper.pid, &status, 0) < 0 && errno == EINTR) {
        }
        helper.pid = -1;
    }
    return status;
}

int run_helper_role(int argc, char** argv)
{
    // -1 tells main to run the tests; a known role with the wrong argument count ends there too.
    if (argc < 2)
        return -1;
    const std::string role = argv[1];
    if (role == "--helper-hold-lock" && argc == 3)
        return hold_lock(argv[2]);
    if (role == "--helper-crash" && argc == 5)
        return crash(argv[2], argv[3], argv[4]);
    if (role == "--helper-start-up")
        return start_up(argc, argv);
    if (role == "--helper-locale") {
        QCoreApplication app(argc, argv);
        say(std::to_string(oem_code_page()) + " " + std::to_string(ui_language_id()));
        return 0;
    }
    return -1;
}
