// The firmware upgrade on a real task worker in its own thread against the
// fake camera's SSH side: the progress of a two-chunk file and what the
// camera received, an abort, every fault that must end without a reboot,
// firmware files refused before any connection, and the waits that end at
// the shared deadline.
#include "tests/tasks/task_fixture.h"

#include "core/app_context.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "tasks/meta_types.h"
#include "tests/support/ssh_camera.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const char* const k_success =
    "Firmware upload finished. Wait for the device to restart, then check the firmware version.";
const char* const k_failure = "Upgrade failed. Please try again.";
const char* const k_no_connection = "Failed to connect to the device. Please try again.";
const char* const k_bad_firmware = "Failed to read firmware!";

struct upgrade_run {
    std::vector<double> progress;
    int finishes = 0;
    bool success = false;
    std::string text;
    qint64 bytes_sent = -1;
    bool rebooted = false;
    std::string fingerprint;
    std::string known_fingerprint;
    bool logged_in = false;
    bool password_wiped = false; // the caller's copy of the secret, after the task
    double seconds = 0;          // from the request to the finish
};

class upgrade_test : public task_test {
protected:
    // The shared deadline of the upgrade's link shortened to 2 s.
    static void short_deadline(aqs_func_obj* worker) { worker->ssh_deadline_ms = 2000; }

    void SetUp() override
    {
        task_test::SetUp();
        register_task_meta_types();
    }

    // A firmware file of `size` bytes of seeded noise.
    QString firmware(int size, const char* name = "AQS_V1.2.3.dat")
    {
        QByteArray bytes(size, '\0');
        QRandomGenerator generator(static_cast<quint32>(size));
        for (char& b : bytes)
            b = static_cast<char>(generator.bounded(256));
        const QString file = QString::fromStdWString(path(wide_from_utf8(name)));
        EXPECT_TRUE(write_test_file(file, bytes));
        return file;
    }

    static QString sha256_of(const QString& file)
    {
        return QCryptographicHash::hash(read_test_file(file), QCryptographicHash::Sha256).toHex();
    }

    // Runs one update_device request to its finish. `setup` sees the worker
    // before the request (a direct connection there runs in its thread).
    upgrade_run run(const ssh_camera& camera, const QString& file, const std::string& password = "camera-root",
                    const std::string& new_host_key = "*", const std::function<void(aqs_func_obj*)>& setup = {})
    {
        upgrade_run r;
        QObject receiver;
        auto thread = std::make_unique<worker_thread<aqs_func_obj>>(new aqs_func_obj(100, nullptr));
        aqs_func_obj* worker = thread->get();
        worker->ssh_port = camera.port();
        QEventLoop loop;
        QObject::connect(worker, &aqs_func_obj::update_device_progress, &receiver,
                         [&r](double v) { r.progress.push_back(v); });
        QObject::connect(worker, &aqs_func_obj::update_device_sent, &receiver, [&r](qint64 sent, bool rebooted) {
            r.bytes_sent = sent;
            r.rebooted = rebooted;
        });
        QObject::connect(worker, &aqs_func_obj::update_device_host_key, &receiver,
                         [&r](const std::string&, const std::string& fingerprint, const std::string& known) {
                             r.fingerprint = fingerprint;
                             r.known_fingerprint = known;
                         });
        QObject::connect(worker, &aqs_func_obj::update_device_logged_in, &receiver,
                         [&r](const std::string&) { r.logged_in = true; });
        QObject::connect(worker, &aqs_func_obj::update_device_finish, &receiver,
                         [&](bool success, const std::string& text) {
                             ++r.finishes;
                             r.success = success;
                             r.text = text;
                             loop.quit();
                         });
        if (setup)
            setup(worker);
        search_device_info d;
        d.ip = camera.address();
        const secret_text secret(password.data(), password.size());
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(worker, "update_device", Qt::QueuedConnection, Q_ARG(search_device_info, d),
                                  Q_ARG(std::wstring, file.toStdWString()), Q_ARG(secret_text, secret),
                                  Q_ARG(std::string, new_host_key));
        // A bound for a worker that never finishes, far above the deadline.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        r.seconds = clock.elapsed() / 1000.0;
        thread.reset();
        QCoreApplication::processEvents();
        r.password_wiped = secret.empty();
        return r;
    }
};

TEST_F(upgrade_test, two_chunks_arrive_whole_with_progress_and_reboot)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    const QString file = firmware(64000);
    const upgrade_run r = run(camera, file);

    const double n = 64000 + 3;
    const std::vector<double> expected{1 / n, 2 / n, (2 + 32000) / n, (n - 1) / n, 1.0};
    ASSERT_EQ(r.progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(r.progress[i], expected[i]) << i;
    EXPECT_EQ(r.finishes, 1);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.text, k_success);
    EXPECT_EQ(r.bytes_sent, 64000);
    EXPECT_TRUE(r.rebooted);
    EXPECT_TRUE(r.logged_in);
    EXPECT_TRUE(r.password_wiped);

    const auto closes = camera.events("close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value("path").toString(), "/root/AQS_Vdata");
    EXPECT_EQ(closes[0].value("sha256").toString(), sha256_of(file));
    EXPECT_EQ(camera.events("exec").size(), 1u);
    EXPECT_TRUE(QFile::exists(QString::fromStdWString(known_hosts_path())));
    EXPECT_EQ(log_text().find("camera-root"), std::string::npos) << "the password reached the log";
}

TEST_F(upgrade_test, abort_after_the_first_chunk_removes_the_file_and_sends_no_reboot)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    const double n = 96000 + 3;
    const upgrade_run r = run(camera, firmware(96000), "camera-root", "*", [n](aqs_func_obj* worker) {
        // Runs in the worker's thread right after the first chunk.
        QObject::connect(worker, &aqs_func_obj::update_device_progress, worker,
                         [worker, n](double v) {
                             if (v == (2 + 32000) / n)
                                 worker->update_device_abort_flag = true;
                         }, Qt::DirectConnection);
    });
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.text, "Device upgrade cancelled");
    EXPECT_EQ(r.bytes_sent, 32000);
    ASSERT_FALSE(r.progress.empty());
    EXPECT_DOUBLE_EQ(r.progress.back(), (32000 + 3) / n);
    EXPECT_TRUE(camera.events("exec").empty());
    EXPECT_EQ(camera.events("remove").size(), 1u);
    EXPECT_FALSE(QFile::exists(camera.local_path("/root/AQS_Vdata")));
}

// Three chunks; every camera-side failure ends without a reboot, and a
// partial file does not stay behind where the camera can still be asked.
TEST_F(upgrade_test, faults_end_without_a_reboot)
{
    struct fault_case {
        const char* name;
        QJsonObject faults;
        const char* text;
        bool file_kept;   // the camera holds the whole file afterwards
        int opens;        // open requests the camera saw
    };
    const fault_case cases[] = {
        {"write fails", {{"write_failure", 2}}, k_failure, false, 1},
        {"write acknowledged, not stored", {{"short_write", 2}}, k_failure, false, 1},
        {"close fails", {{"close", "fail"}}, k_failure, false, 1},
        {"connection drops mid-upload", {{"drop_at_write", 2}}, k_failure, false, 1},
        {"open fails 11 times", {{"open_failures", 11}}, k_failure, false, 11},
        {"reboot refused", {{"exec", "refuse"}}, k_failure, true, 1},
        {"wrong password", {{"password", "reject"}}, k_no_connection, false, 0},
    };
    const QString file = firmware(80000);
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        ssh_camera camera;
        ASSERT_TRUE(camera.start(camera_faults(c.faults))) << camera.error().toStdString();
        const upgrade_run r = run(camera, file);
        EXPECT_EQ(r.finishes, 1);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, c.text);
        EXPECT_FALSE(r.rebooted);
        int reboots = 0;
        for (const QJsonObject& e : camera.events("exec"))
            reboots += e.value("accepted").toBool();
        EXPECT_EQ(reboots, 0);
        EXPECT_EQ(static_cast<int>(camera.events("open").size()), c.opens);
        const QString remote = camera.local_path("/root/AQS_Vdata");
        if (c.file_kept) {
            EXPECT_EQ(sha256_of(remote), sha256_of(file));
        } else if (!c.faults.contains("drop_at_write")) {
            EXPECT_FALSE(QFile::exists(remote));
        }
    }
}

TEST_F(upgrade_test, remote_file_opens_after_failed_tries)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_faults({{"open_failures", 3}}))) << camera.error().toStdString();
    const upgrade_run r = run(camera, firmware(1000));
    EXPECT_TRUE(r.success) << r.text;
    EXPECT_EQ(camera.events("open").size(), 4u);
    EXPECT_TRUE(r.rebooted);
}

TEST_F(upgrade_test, files_that_cannot_be_firmware_are_refused_before_connecting)
{
    write_data_set(path(L"site"), 1);
    const QString empty = firmware(0, "empty.dat");
    const QString recording = QString::fromStdWString(path(L"site/rec_00/Data.dat"));
    ASSERT_TRUE(QFile::exists(recording));
    for (const QString& file : {empty, recording, QString::fromStdWString(path(L"missing.dat"))}) {
        SCOPED_TRACE(file.toStdString());
        ssh_camera camera;
        ASSERT_TRUE(camera.start()) << camera.error().toStdString();
        const upgrade_run r = run(camera, file);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.text, k_bad_firmware);
        EXPECT_TRUE(r.progress.empty());
        EXPECT_TRUE(camera.events("connect").empty());
    }
}

TEST_F(upgrade_test, unknown_host_key_is_reported_for_the_caller_to_ask)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    const QString file = firmware(1000);
    upgrade_run r = run(camera, file, "camera-root", "");
    EXPECT_FALSE(r.success);
    ASSERT_EQ(r.fingerprint.rfind("SHA256:", 0), 0u);
    EXPECT_TRUE(r.known_fingerprint.empty());
    EXPECT_NE(r.text.find(r.fingerprint), std::string::npos);
    EXPECT_TRUE(camera.events("auth").empty());

    // Asked again with the fingerprint the user accepted.
    r = run(camera, file, "camera-root", r.fingerprint);
    EXPECT_TRUE(r.success) << r.text;
}

// Without these bounds the task would wait for ever; they end at the shared
// deadline (30 s, here 2 s) with the connection failure.
TEST_F(upgrade_test, empty_password_ends_at_the_deadline)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start()) << camera.error().toStdString();
    const upgrade_run r = run(camera, firmware(1000), "", "*", short_deadline);
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.text, k_no_connection);
    EXPECT_FALSE(r.logged_in);
    EXPECT_GE(r.seconds, 2.0);
    EXPECT_LT(r.seconds, 8.0);
}

TEST_F(upgrade_test, camera_silent_after_accepting_ends_at_the_deadline)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_faults({{"silent", "connect"}}))) << camera.error().toStdString();
    const upgrade_run r = run(camera, firmware(1000), "camera-root", "*", short_deadline);
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.text, k_no_connection);
    EXPECT_GE(r.seconds, 2.0);
    EXPECT_LT(r.seconds, 8.0);
}

} // namespace
