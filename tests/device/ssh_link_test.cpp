// The SSH channel against the fake camera's SSH side: host keys checked
// against known_hosts (and read back by OpenSSH's own tool), the login, the
// bounded waits of a camera that stops answering, and commands.
#include "device/ssh_link.h"

#include "tests/support/ssh_camera.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libssh2.h>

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
    const QString first_key = dir.filePath("first_key");
    const QString second_key = dir.filePath("second_key");
    ASSERT_TRUE(camera.start(camera_key(first_key))) << camera.error().toStdString();
    const std::string first = openssh_fingerprint(first_key);
    ASSERT_EQ(first.rfind("SHA256:", 0), 0u);

    // Unknown: refused, nothing recorded, the fingerprint there to be shown.
    ssh_link link = link_to(camera);
    EXPECT_EQ(connect_once(link), k_ssh_host_unknown);
    EXPECT_EQ(link.host_fingerprint, first);
    EXPECT_FALSE(link.logged_in);
    EXPECT_FALSE(QFile::exists(known_hosts));

    // Accepting another fingerprint than the camera's is no acceptance.
    link = link_to(camera);
    link.accept_new_key = "SHA256:somethingelse";
    EXPECT_EQ(connect_once(link), k_ssh_host_unknown);

    // The fingerprint the user was shown: connected and recorded in a form
    // OpenSSH reads.
    link = link_to(camera);
    link.accept_new_key = first;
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

    // Another key on the same address and port: refused, naming both, even
    // when any new key would be accepted.
    ASSERT_TRUE(camera.start(camera_key(second_key))) << camera.error().toStdString();
    link = link_to(camera);
    link.accept_new_key = k_ssh_accept_any_new_key;
    EXPECT_EQ(connect_once(link), k_ssh_host_changed);
    EXPECT_EQ(link.host_fingerprint, openssh_fingerprint(second_key));
    EXPECT_EQ(link.known_fingerprint, first);
    EXPECT_EQ(camera.events("auth").size(), 2u) << "no login after a refused key";

    // Forgotten: unknown again, and another camera's entry stays.
    EXPECT_EQ(ssh_forget_host(known_hosts.toStdString(), "127.0.0.250"), 0);
    EXPECT_EQ(ssh_forget_host(known_hosts.toStdString(), camera.address()), 1);
    EXPECT_EQ(ssh_forget_host(known_hosts.toStdString(), camera.address()), 0);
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
// ends at the deadline (shortened here) or at the abort flag.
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
        link.deadline_ms = 2000;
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
    camera.stop();
    EXPECT_EQ(connect_once(link), -1);
    link = link_to(camera);
    link.local_addr = "192.0.2.1"; // not this computer's: the bind fails
    EXPECT_EQ(connect_once(link), -2);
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

} // namespace
