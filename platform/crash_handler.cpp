#include "platform/crash_handler.h"

#include "platform/signal_safe_text.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "core/version.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int k_crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler needs is prepared at install time: it may run
// while the heap, the logger's lock or stdio are in an inconsistent state.
int g_log_fd = -1;
char g_dump_folder[4096];
std::size_t g_dump_folder_length = 0;
long g_utc_offset = 0;  // seconds east of UTC when the handler was installed
std::atomic<pid_t> g_owner{0};
// A stack overflow leaves no room to run the handler on the faulting stack.
alignas(16) char g_alt_stack[256 * 1024];

// A fixed buffer that texts are appended to by hand; output beyond its size
// is dropped.
struct line_buffer {
    char data[512];
    std::size_t length = 0;

    void put(const char* text, std::size_t n)
    {
        for (std::size_t i = 0; i < n && length < sizeof data; ++i)
            data[length++] = text[i];
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    void put_decimal(unsigned long value)
    {
        char digits[24];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < sizeof digits);
        while (n)
            put(&digits[--n], 1);
    }
    void put_hex(std::uintptr_t value)
    {
        char digits[2 * sizeof value];
        std::size_t n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value && n < sizeof digits);
        while (n)
            put(&digits[--n], 1);
    }
};

void write_all(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void write_buffer(int fd, const line_buffer& b)
{
    write_all(fd, b.data, b.length);
}

civil_time local_now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return civil_from_seconds(static_cast<std::int64_t>(now.tv_sec) + g_utc_offset,
                              static_cast<unsigned>(now.tv_nsec / 1000000));
}

const char* signal_name(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

std::uintptr_t instruction_pointer(void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

void write_log_line(int sig, const civil_time& now)
{
    if (g_log_fd < 0)
        return;
    line_buffer b;
    char prefix[k_log_prefix_length];
    format_log_prefix(now, prefix);
    b.put(prefix, sizeof prefix);
    b.put("UnhandledExcepFilter code:");
    b.put_hex(static_cast<std::uintptr_t>(sig));
    b.put("\n");
    write_buffer(g_log_fd, b);
}

void copy_file(const char* path, int to)
{
    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        write_all(to, chunk, static_cast<std::size_t>(n));
    }
    ::close(from);
}

void write_dump(int sig, const siginfo_t* info, void* context, const civil_time& now)
{
    if (g_dump_folder_length == 0)
        return;
    char path[sizeof g_dump_folder + 32];
    std::memcpy(path, g_dump_folder, g_dump_folder_length);
    std::size_t at = g_dump_folder_length;
    path[at++] = '/';
    format_time_stamp(now, path + at);
    at += k_time_stamp_length;
    std::memcpy(path + at, ".dmp", 5);

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    line_buffer b;
    b.put("signal:");
    b.put_decimal(static_cast<unsigned long>(sig));
    b.put(" ");
    b.put(signal_name(sig));
    b.put("\ncode:");
    b.put_decimal(static_cast<unsigned long>(info ? info->si_code : 0));
    b.put("\naddress:0x");
    b.put_hex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
    b.put("\nip:0x");
    b.put_hex(instruction_pointer(context));
    b.put("\npid:");
    b.put_decimal(static_cast<unsigned long>(::getpid()));
    b.put("\nthread:");
    b.put_decimal(static_cast<unsigned long>(::syscall(SYS_gettid)));
    b.put("\nversion:");
    b.put(build_version_text());
    b.put("\n\nbacktrace:\n");
    write_buffer(fd, b);

    void* frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);

    const char maps_title[] = "\nmaps:\n";
    write_all(fd, maps_title, sizeof maps_title - 1);
    copy_file("/proc/self/maps", fd);
    ::close(fd);
}

[[noreturn]] void end_by_signal(int sig)
{
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void crash_handler(int sig, siginfo_t* info, void* context)
{
    // The first crashing thread writes; a crash inside the handler itself
    // ends at once; other threads crashing meanwhile wait for the end.
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t owner = 0;
    if (!g_owner.compare_exchange_strong(owner, self)) {
        if (owner == self)
            end_by_signal(sig);
        for (;;)
            ::pause();
    }
    const civil_time now = local_now();
    write_log_line(sig, now);
    write_dump(sig, info, context, now);
    end_by_signal(sig);
}

} // namespace

std::uintptr_t install_crash_handler(const std::wstring& log_path, const std::wstring& dump_folder)
{
    if (g_log_fd >= 0) {
        ::close(g_log_fd);
        g_log_fd = -1;
    }
    if (!log_path.empty()) {
        const std::string file = utf8_from_wide(log_path);
        g_log_fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (g_log_fd < 0)
            log_printf("install_crash_handler open err:%d %s", errno, file.c_str());
    }

    std::string folder = utf8_from_wide(dump_folder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() >= sizeof g_dump_folder) {
        log_printf("install_crash_handler dump folder too long:%s", folder.c_str());
        folder.clear();
    }
    std::memcpy(g_dump_folder, folder.data(), folder.size());
    g_dump_folder_length = folder.size();

    // A change of daylight saving time during the run shifts crash times by
    // an hour; localtime_r() cannot be called from the handler.
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_utc_offset = local.tm_gmtoff;

    // The first backtrace() loads libgcc's unwinder, which must not happen
    // inside the handler (dlopen allocates).
    void* frames[2];
    ::backtrace(frames, 2);

    stack_t stack{};
    stack.ss_sp = g_alt_stack;
    stack.ss_size = sizeof g_alt_stack;
    if (::sigaltstack(&stack, nullptr) != 0)
        log_printf("install_crash_handler sigaltstack err:%d", errno);

    struct sigaction action{};
    action.sa_sigaction = crash_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : k_crash_signals)
        sigaddset(&action.sa_mask, sig);

    struct sigaction previous{};
    for (int sig : k_crash_signals) {
        if (::sigaction(sig, &action, sig == SIGSEGV ? &previous : nullptr) != 0)
            log_printf("install_crash_handler sigaction err:%d %d", errno, sig);
    }
    if (previous.sa_flags & SA_SIGINFO)
        return reinterpret_cast<std::uintptr_t>(previous.sa_sigaction);
    return reinterpret_cast<std::uintptr_t>(previous.sa_handler);
}
