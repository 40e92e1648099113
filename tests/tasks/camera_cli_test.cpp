// taqs camera upgrade and taqs camera forget-host through the executable
// against the fake camera: host-key refusal and acceptance, the password
// from standard input, the keyring path with no keyring and with a real
// Secret Service (gnome-keyring-daemon on a private session bus; skipped
// where it cannot start), a minimal camera that never stops talking, and
// bad arguments.
#include "tests/tasks/task_fixture.h"

#include "core/app_context.h"
#include "tests/support/cli_process.h"
#include "tests/support/private_keyring.h"
#include "tests/support/ssh_camera.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>


namespace {

class camera_cli_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        // No session bus unless a test starts one: the no-keyring path.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
        QByteArray bytes(40000, 'f');
        firmware_file = home.path() + "/AQS_V2.0.0.dat";
        ASSERT_TRUE(write_test_file(firmware_file, bytes));
    }

    cli_run taqs(const QStringList& args, const QByteArray& input = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        start_cli(process, TAQS_CLI, args);
        process.write(input);
        process.closeWriteChannel();
        return finish_cli(process);
    }

    QStringList upgrade(const ssh_camera& camera, QStringList extra = {})
    {
        return QStringList{"camera", "upgrade", QString::fromStdString(camera.address()), firmware_file,
                           "--port", QString::number(camera.port())}
               + extra;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString firmware_file;
    // A session bus with gnome-keyring's Secret Service, started by a test.
    private_keyring keyring;
};

TEST_F(camera_cli_test, upgrade_refuses_an_unknown_host_until_accepted_and_forget_host_drops_it)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();

    cli_run r = taqs(upgrade(camera, {"--password-stdin"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("success"), false);
    EXPECT_TRUE(r.error.contains("SHA256:")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("--accept-new-host-key"));
    EXPECT_TRUE(camera.events("auth").empty());

    r = taqs(upgrade(camera, {"--password-stdin", "--accept-new-host-key"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json, (QJsonObject{{"success", true},
                                   {"text", "Firmware upload finished. Wait for the device to restart, then check "
                                            "the firmware version."},
                                   {"bytes_sent", 40000},
                                   {"rebooted", true}}));

    // Recorded: the next run needs no acceptance.
    r = taqs(upgrade(camera, {"--password-stdin"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();

    r = taqs({"camera", "forget-host", QString::fromStdString(camera.address())});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("removed"), 1);
    r = taqs(upgrade(camera, {"--password-stdin"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 1);
}

TEST_F(camera_cli_test, wrong_password_and_no_keyring_fail_with_status_1)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    cli_run r = taqs(upgrade(camera, {"--password-stdin", "--accept-new-host-key"}), "wrong\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json.value("text"), "The camera refused the password.");
    EXPECT_EQ(r.error, "taqs: The camera refused the password.");
    EXPECT_EQ(r.json.value("bytes_sent"), 0);

    // No keyring answers: nothing to read, and a password to remember is
    // still used for the upgrade.
    r = taqs(upgrade(camera, {"--accept-new-host-key"}));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.error.contains("--password-stdin")) << r.error.toStdString();
    r = taqs(upgrade(camera, {"--password-stdin", "--remember", "--accept-new-host-key"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("could not be kept in the keyring")) << r.error.toStdString();
    EXPECT_EQ(taqs({"camera", "forget-password", QString::fromStdString(camera.address())}).exit_code, 1);
}

// A camera with a minimal SFTP server whose "reboot" never stops talking:
// the upgrade passes on the acknowledged writes and the clean close, and
// the reboot counts as sent at the SSH deadline (shortened through the
// command line's hook).
TEST_F(camera_cli_test, upgrade_of_a_minimal_camera_whose_reboot_never_stops_talking)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_faults({{"sftp", "minimal"}, {"exec", "endless"}})))
        << camera.error().toStdString();
    environment.insert("TAQS_TEST_DEVICE_TIMING", "ssh_deadline_ms=2000");
    const cli_run r = taqs(upgrade(camera, {"--password-stdin", "--accept-new-host-key"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("success"), true);
    EXPECT_EQ(r.json.value("bytes_sent"), 40000);
    EXPECT_EQ(r.json.value("rebooted"), true);
    const std::string log = log_text();
    EXPECT_NE(log.find("upload confirmed by 40000 acknowledged bytes and a clean close"), std::string::npos) << log;
    EXPECT_NE(log.find("ssh_exec reboot still sending at its deadline of 2000 ms"), std::string::npos);
}

TEST_F(camera_cli_test, keyring_keeps_a_password_only_after_its_login_succeeded)
{
    if (!keyring.start(environment))
        GTEST_SKIP() << "no session bus with gnome-keyring-daemon here";
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();

    cli_run r = taqs(upgrade(camera, {"--password-stdin", "--remember", "--accept-new-host-key"}), "wrong\n");
    EXPECT_EQ(r.exit_code, 1);
    r = taqs(upgrade(camera));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.error.contains("holds no password")) << r.error.toStdString();

    r = taqs(upgrade(camera, {"--password-stdin", "--remember"}), "camera-root\n");
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    r = taqs(upgrade(camera));
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json.value("rebooted"), true);
    EXPECT_EQ(log_text().find("camera-root"), std::string::npos) << "the password reached the log";

    r = taqs({"camera", "forget-password", QString::fromStdString(camera.address())});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    r = taqs(upgrade(camera));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.error.contains("holds no password")) << r.error.toStdString();
}

TEST_F(camera_cli_test, bad_arguments_exit_with_status_2)
{
    const QStringList cases[] = {
        {"camera"},
        {"camera", "nonsense"},
        {"camera", "upgrade", "127.0.0.10"},
        {"camera", "upgrade", "camera.local", "fw.dat"},
        {"camera", "upgrade", "127.0.0.10", "fw.dat", "--port", "0"},
        {"camera", "upgrade", "127.0.0.10", "fw.dat", "--password", "secret"},
        {"camera", "upgrade", "127.0.0.10", "fw.dat", "--remember"},
        {"camera", "forget-host"},
        {"camera", "forget-host", "not-an-address"},
        {"camera", "forget-password"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(taqs(args).exit_code, 2);
    }
}

} // namespace
