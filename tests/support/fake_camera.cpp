/*
 * Spawns the camera script as a python3 child and shares loopback addresses between test processes
 * through flock on files in a common folder. start() locks an address, passes it to the script and
 * reads the child's standard output up to the first newline; the JSON found there fills ready_,
 * from which port() and url() answer. events() reads the log file again on each call. stop()
 * undoes a start in the order process, pipe, lock. loopback_address and search_port_lock use the
 * same lock folder without running a process.
 */
#include "tests/support/fake_camera.h"

#include "tests/support/test_home.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int k_first_address = 10;
constexpr int k_last_address = 250;
constexpr int k_ready_ms = 30000;
constexpr const char* k_lock_folder = "/tmp/taqs-fake-camera";

// Takes the first free address by its lock file; returns the descriptor
// holding the lock and sets `address`, or -1.
int take_address(int from, std::string& address)
{
    ::mkdir(k_lock_folder, 0777);
    ::chmod(k_lock_folder, 0777);
    for (int n = from; n <= k_last_address; ++n) {
        const std::string candidate = "127.0.0." + std::to_string(n);
        const std::string path = std::string(k_lock_folder) + "/" + candidate + ".lock";
        // Without O_CLOEXEC a spawned child would inherit the descriptor and keep the address
        // locked after this process closed its own copy.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            address = candidate;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

const char* fake_camera_script()
{
    return TAQS_FAKE_CAMERA;
}

fake_camera::~fake_camera()
{
    // The child goes first, since its log lies in the folder removed below.
    stop();
    if (!folder_.empty()) {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

bool fake_camera::start(const fake_camera_options& options)
{
    // A second start() on the same object replaces the running camera; the folder, and with it the
    // log path, stays the same.
    stop();
    char pattern[] = "/tmp/taqs-fake-camera-run-XXXXXX";
    // mkdtemp writes the final name over the X's, hence the writable array instead of a string
    // literal.
    if (folder_.empty()) {
        if (!::mkdtemp(pattern)) {
            error_ = "mkdtemp failed";
            return false;
        }
        folder_ = pattern;
    }
    log_path_ = folder_ + "/events.jsonl";
    const std::string plan_path = folder_ + "/plan.json";
    if (!options.plan_json.empty()
        && !write_test_file(QString::fromStdString(plan_path), QByteArray::fromStdString(options.plan_json))) {
        error_ = "cannot write the plan";
        return false;
    }

    // An address another program holds without the lock makes the camera
    // fail to bind; the next address is then tried.
    int from = k_first_address;
    for (int attempt = 0; attempt < 5; ++attempt) {
        lock_fd_ = take_address(from, address_);
        if (lock_fd_ < 0) {
            error_ = "no free camera address";
            return false;
        }
        from = std::atoi(address_.c_str() + address_.rfind('.') + 1) + 1;

        std::vector<std::string> args = {"/usr/bin/python3", fake_camera_script(), "--address", address_,
                                         "--root", options.root, "--log", log_path_, "--parent-pipe"};
        if (!options.plan_json.empty()) {
            args.push_back("--plan");
            args.push_back(plan_path);
        }
        args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
        // The pointers lead into the strings of `args`, which must not change or move until
        // posix_spawn has returned.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int in_pipe[2], out_pipe[2];
        // All four ends are close-on-exec, so the child keeps just the copies dup2 makes at 0 and
        // 1. If it inherited in_pipe[1] as well, its standard input would not reach end of file
        // when this process closes stdin_fd_.
        if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            stop();
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in_pipe[0]);
        ::close(out_pipe[1]);
        // The parent's copies of the child's ends are closed by now; with out_pipe[1] still open
        // here, the read below would not see end of file when the child exits early. stdin_fd_
        // stays open with nothing written to it, and the kernel closes it if the test process
        // dies.
        stdin_fd_ = in_pipe[1];
        if (rc != 0) {
            ::close(out_pipe[0]);
            // posix_spawn returns the error number itself and does not report through errno.
            error_ = std::string("posix_spawn: ") + std::strerror(rc);
            stop();
            return false;
        }
        pid_ = pid;

        std::string output;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_ready_ms);
        // The line may arrive in pieces, so they are gathered until a newline, the child's end of
        // output or the deadline.
        while (output.find('\n') == std::string::npos && !ended) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{out_pipe[0], POLLIN, 0};
            // A timeout or an interrupted poll goes back to the check of `left`, which is computed
            // afresh each round, so interruptions do not stretch the 30 s.
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
            if (n <= 0)
                ended = true;
            else
                output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(out_pipe[0]);
        // Without a newline find() gives npos and substr() takes the whole output; text that is
        // not a JSON object becomes an empty object and fails the test for "ready".
        const QJsonObject line = QJsonDocument::fromJson(
            QByteArray::fromStdString(output.substr(0, output.find('\n')))).object();
        if (line.contains("ready")) {
            ready_ = line.value("ready").toObject();
            error_.clear();
            return true;
        }
        error_ = "fake camera on " + address_ + " gave no ready line: " + output;
        stop();
    }
    return false;
}

void fake_camera::stop()
{
    // Each part is guarded by its own field and resets it, so stop() also cleans up after a
    // start() that got only half way. address_, ready_ and the log are kept, and events() still
    // works afterwards.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool reaped = false;
        // 250 rounds of 20 ms make the 5 s; with WNOHANG waitpid returns 0 while the child still
        // runs.
        for (int i = 0; i < 250 && !reaped; ++i) {
            reaped = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!reaped)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!reaped) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (stdin_fd_ >= 0) {
        ::close(stdin_fd_);
        stdin_fd_ = -1;
    }
    // Released only after the child is reaped, so that no other test gets the address while this
    // camera may still be bound to it.
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
}

int fake_camera::port(const char* side) const
{
    return ready_.contains(side) ? ready_.value(side).toInt() : -1;
}

std::string fake_camera::url(const std::string& path) const
{
    return "http://" + address_ + ":" + std::to_string(port("http")) + path;
}

std::vector<QJsonObject> fake_camera::events() const
{
    std::vector<QJsonObject> list;
    // The newline ending the log leaves an empty last item, which is skipped. A log that cannot be
    // opened gives no events, and a line caught half written gives an empty object.
    for (const QByteArray& line : read_test_file(QString::fromStdString(log_path_)).split('\n')) {
        if (!line.isEmpty())
            list.push_back(QJsonDocument::fromJson(line).object());
    }
    return list;
}

std::vector<QJsonObject> fake_camera::events(const char* side) const
{
    std::vector<QJsonObject> list;
    for (auto& e : events())
        if (e.value("side").toString() == QLatin1String(side))
            list.push_back(e);
    return list;
}

loopback_address::loopback_address()
{
    fd_ = take_address(k_first_address, address_);
}

loopback_address::~loopback_address()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The flock here has no LOCK_NB and so waits its turn. Two of these objects alive in one thread
// would wait for ever, because each opens the file separately and the locks exclude each other
// even within a process.
search_port_lock::search_port_lock()
{
    ::mkdir(k_lock_folder, 0777);
    fd_ = ::open((std::string(k_lock_folder) + "/discovery-45602.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        ::flock(fd_, LOCK_EX);
}

search_port_lock::~search_port_lock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
