// The SSH channel against the fake camera's SSH side: host keys checked
// against known_hosts (and read back by OpenSSH's own tool), the login, the
// bounded waits of a camera that stops answering, commands (one whose
// output never ends among them) and the ownership of a link's handles.
#include "device/ssh_link.h"

#include "tests/support/ssh_camera.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libssh2.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

class ssh_link_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    ssh_link link_to(const ssh_camera& camera, const std::string& password = "camera-root")
    {
        ssh_link link;
        link.user = "root";
        link.password = password;
        link.host = camera.address();
        link.local_addr = "0.0.0.0";
        link.port = camera.port();
        link.known_hosts_path = known_hosts.toStdString();
        return link;
    }

    // Connects and disconnects; the connect result.
    int connect_once(ssh_link& link)
    {
        const int rc = ssh_connect(link);
        ssh_disconnect(link);
        return rc;
    }

    static QString read_text(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static bool write_text(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    // The fingerprint OpenSSH's ssh-keygen gives a key file.
    static std::string openssh_fingerprint(const QString& key_file)
    {
        QProcess keygen;
        keygen.start("ssh-keygen", {"-l", "-f", key_file});
        keygen.waitForFinished(10000);
        return QString::fromUtf8(keygen.readAllStandardOutput()).split(' ').value(1).toStdString();
    }

    QTemporaryDir dir;
    QString known_hosts = dir.filePath("known_hosts");
};

TEST_F(ssh_link_test, host_keys_unknown_accepted_known_changed_and_forgotten)
{
    ssh_camera camera;
    const QString camera_key = dir.filePath("camera_key");
    ssh_camera_options options;
    options.host_key = camera_key;
    ASSERT_TRUE(camera.start(options)) << camera.error().toStdString();
    const std::string fingerprint = openssh_fingerprint(camera_key);
    ASSERT_EQ(fingerprint.rfind("SHA256:", 0), 0u);

    // Unknown: refused, nothing recorded, the fingerprint there to be shown.
    ssh_link link = link_to(camera);
    EXPECT_EQ(connect_once(link), k_ssh_host_unknown);
    EXPECT_EQ(link.host_fingerprint, fingerprint);
    EXPECT_FALSE(link.logged_in);
    EXPECT_FALSE(QFile::exists(known_hosts));

    // Accepting another fingerprint than the camera's is no acceptance.
    link = link_to(camera);
    link.accept_new_key = "SHA256:somethingelse";
    EXPECT_EQ(connect_once(link), k_ssh_host_unknown);

    // The fingerprint the user was shown: connected and recorded in a form
    // OpenSSH reads.
    link = link_to(camera);
    link.accept_new_key = fingerprint;
    EXPECT_EQ(connect_once(link), 0);
    EXPECT_TRUE(link.logged_in);
    EXPECT_TRUE(link.password.empty());
    const QString entry = QString("[%1]:%2").arg(QString::fromStdString(camera.address())).arg(camera.port());
    QProcess lookup;
    lookup.start("ssh-keygen", {"-F", entry, "-f", known_hosts});
    lookup.waitForFinished(10000);
    EXPECT_EQ(lookup.exitCode(), 0) << lookup.readAllStandardOutput().toStdString();

    // Known: no acceptance needed.
    link = link_to(camera);
    EXPECT_EQ(connect_once(link), 0);
    const std::size_t logins = camera.events("auth").size();

    // A replaced camera: another key recorded for its address and port is
    // refused, naming both, even when any new key would be accepted.
    const QString other_key = dir.filePath("other_key");
    ASSERT_EQ(QProcess::execute("ssh-keygen", {"-q", "-t", "ecdsa", "-b", "256", "-N", "", "-f", other_key}), 0);
    ASSERT_TRUE(write_text(known_hosts, entry + " " + read_text(other_key + ".pub")));
    link = link_to(camera);
    link.accept_new_key = k_ssh_accept_any_new_key;
    EXPECT_EQ(connect_once(link), k_ssh_host_changed);
    EXPECT_EQ(link.host_fingerprint, fingerprint);
    EXPECT_EQ(link.known_fingerprint, openssh_fingerprint(other_key));
    EXPECT_EQ(camera.events("auth").size(), logins) << "no login after a refused key";

    // Forgotten: unknown again, and another camera's entry stays.
    ASSERT_TRUE(write_text(known_hosts, read_text(known_hosts) + "127.0.0.250 " + read_text(other_key + ".pub")));
    EXPECT_EQ(ssh_forget_host(known_hosts.toStdString(), camera.address()), 1);
    EXPECT_EQ(ssh_forget_host(known_hosts.toStdString(), camera.address()), 0);
    EXPECT_TRUE(read_text(known_hosts).startsWith("127.0.0.250 ")) << read_text(known_hosts).toStdString();
    link = link_to(camera);
    EXPECT_EQ(connect_once(link), k_ssh_host_unknown);
}

TEST_F(ssh_link_test, wrong_password_fails_the_login)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    ssh_link link = link_to(camera, "not-the-password");
    link.accept_new_key = k_ssh_accept_any_new_key;
    EXPECT_EQ(connect_once(link), LIBSSH2_ERROR_AUTHENTICATION_FAILED);
    EXPECT_FALSE(link.logged_in);
    EXPECT_TRUE(link.password.empty());
}

// A camera that accepts and then says nothing, or never lets SFTP start,
// ends at the deadline (shortened to 1 s) or at the abort flag.
TEST_F(ssh_link_test, silent_or_refusing_camera_ends_at_the_deadline)
{
    struct silence_case {
        const char* name;
        QJsonObject faults;
        std::string password;
        bool abort;
        int expected;
    };
    const silence_case cases[] = {
        {"silent after connect", {{"silent", "connect"}}, "camera-root", false, k_ssh_timed_out},
        {"silent after connect, aborted", {{"silent", "connect"}}, "camera-root", true, k_ssh_aborted},
        {"silent at sftp start", {{"silent", "sftp"}}, "camera-root", false, k_ssh_timed_out},
        {"sftp refused", {{"sftp", "refuse"}}, "camera-root", false, k_ssh_timed_out},
        {"empty password: sftp cannot start", {}, "", false, k_ssh_timed_out},
    };
    for (const silence_case& c : cases) {
        SCOPED_TRACE(c.name);
        ssh_camera camera;
        ASSERT_TRUE(camera.start(camera_faults(c.faults))) << camera.error().toStdString();
        std::atomic<bool> abort{c.abort};
        ssh_link link = link_to(camera, c.password);
        link.accept_new_key = k_ssh_accept_any_new_key;
        link.deadline_ms = 1000;
        link.abort = &abort;
        EXPECT_EQ(connect_once(link), c.expected);
        EXPECT_EQ(link.session, nullptr);
        EXPECT_EQ(link.socket, -1);
    }
}

TEST_F(ssh_link_test, closed_port_fails_the_connection)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    ssh_link link = link_to(camera);
    ssh_link unbound = link_to(camera);
    camera.stop();
    EXPECT_EQ(connect_once(link), -1);
    link = std::move(unbound);
    link.local_addr = "192.0.2.1"; // not this computer's: the bind fails, nothing is sent
    EXPECT_EQ(connect_once(link), -2);
}

// A camera whose accept queue is full never answers the connection: the
// connect gives up at its time-out (shortened to 1 s).
TEST_F(ssh_link_test, unanswered_connection_ends_at_the_connect_time_out)
{
    ssh_camera camera; // holds an address of its own for the test
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, camera.address().c_str(), &address.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Fill the queue: these are never accepted.
    std::vector<int> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        ::connect(waiting.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ssh_link link = link_to(camera);
    link.port = ntohs(address.sin_port);
    link.connect_timeout_ms = 1000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connect_once(link), k_ssh_timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    for (int fd : waiting)
        ::close(fd);
    ::close(listener);
}

TEST_F(ssh_link_test, command_accepted_even_when_the_camera_drops_after_it)
{
    struct exec_case {
        const char* command;
        QJsonObject faults;
        int expected;
    };
    const exec_case cases[] = {
        {"reboot", {}, 0},                             // the camera drops the connection
        {"true", {}, 0},                               // an ordinary end of the channel
        {"reboot", {{"exec", "refuse"}}, LIBSSH2_ERROR_CHANNEL_REQUEST_DENIED},
    };
    for (const exec_case& c : cases) {
        SCOPED_TRACE(c.command);
        ssh_camera camera;
        ASSERT_TRUE(camera.start(camera_faults(c.faults))) << camera.error().toStdString();
        ssh_link link = link_to(camera);
        link.accept_new_key = k_ssh_accept_any_new_key;
        ASSERT_EQ(ssh_connect(link), 0);
        char output[64];
        EXPECT_EQ(ssh_exec(link, c.command, output, sizeof output), c.expected);
        ssh_disconnect(link);
        ASSERT_EQ(camera.events("exec").size(), 1u);
        EXPECT_EQ(camera.events("exec")[0].value("command").toString(), c.command);
    }
}

// A camera answering a command with output that never ends: the command
// counts as accepted at the deadline (2 s here), 4,095 bytes are kept, the
// rest dropped, and the process stays small.
TEST_F(ssh_link_test, endless_command_output_ends_at_the_deadline_in_little_memory)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_faults({{"exec", "endless"}}))) << camera.error().toStdString();
    ssh_link link = link_to(camera);
    link.accept_new_key = k_ssh_accept_any_new_key;
    link.deadline_ms = 2000;
    ASSERT_EQ(ssh_connect(link), 0);
    char output[4096];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ssh_exec(link, "reboot", output, sizeof output), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(4000));
    EXPECT_EQ(std::strlen(output), sizeof output - 1);
    EXPECT_EQ(std::string(output, 22), "reboot: still talking ");
    ssh_disconnect(link);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300L * 1024) << "peak of " << usage.ru_maxrss << " KiB";
}

// A link owns its handles: it is moved, never copied; the source of a move
// is left empty, and the handles a link held end with it.
TEST_F(ssh_link_test, a_link_moves_and_ends_what_it_holds)
{
    static_assert(!std::is_copy_constructible_v<ssh_link> && !std::is_copy_assignable_v<ssh_link>);
    static_assert(std::is_nothrow_move_constructible_v<ssh_link>);
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    ssh_link first = link_to(camera);
    first.accept_new_key = k_ssh_accept_any_new_key;
    ASSERT_EQ(ssh_connect(first), 0);
    const int socket = first.socket;

    ssh_link moved = std::move(first);
    EXPECT_EQ(first.session, nullptr);
    EXPECT_EQ(first.sftp, nullptr);
    EXPECT_EQ(first.socket, -1);
    char output[64];
    EXPECT_EQ(ssh_exec(moved, "true", output, sizeof output), 0);

    // Assigned over, the old connection ends with the link it went to.
    moved = link_to(camera);
    EXPECT_EQ(moved.session, nullptr);
    EXPECT_EQ(fcntl(socket, F_GETFD), -1) << "the socket of the connection is still open";
    EXPECT_EQ(camera.events("exec").size(), 1u);
}

} // namespace
