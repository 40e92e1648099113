// The firmware upgrade on a real task worker in its own thread against the
// fake camera's SSH side, with a full SFTP server and with a minimal one
// (open, write and close only): the progress of a two-chunk file and what
// the camera received, an abort, every fault that must end without a
// reboot, firmware files refused before any connection, a reboot that never
// stops talking, and the waits that end at the shared deadline (shortened).
#include "tests/tasks/task_fixture.h"

#include "core/app_context.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "tasks/meta_types.h"
#include "tests/support/device_timing_scope.h"
#include "tests/support/ssh_camera.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

const char* const k_success =
    "Firmware upload finished. Wait for the device to restart, then check the firmware version.";
const char* const k_failure = "Upgrade failed. Please try again.";
const char* const k_no_connection = "Failed to connect to the device. Please try again.";
const char* const k_password_refused = "The camera refused the password.";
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
};

// The shared deadline and the pause between open tries, shortened.
device_timing short_ssh_timing()
{
    device_timing timing;
    timing.ssh_deadline_ms = 2000;
    timing.ssh_retry_ms = 50;
    return timing;
}

class upgrade_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        register_task_meta_types();
    }

    device_timing_scope timing_{short_ssh_timing()};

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
        QMetaObject::invokeMethod(worker, "update_device", Qt::QueuedConnection, Q_ARG(search_device_info, d),
                                  Q_ARG(std::wstring, file.toStdWString()), Q_ARG(secret_text, secret),
                                  Q_ARG(std::string, new_host_key));
        // A bound for a worker that never finishes, far above the deadline.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        thread.reset();
        QCoreApplication::processEvents();
        r.password_wiped = secret.empty();
        return r;
    }
};

// The camera's SFTP server: full, or minimal (no fstat, no remove).
enum class sftp_server { full, minimal };

void PrintTo(sftp_server server, std::ostream* out)
{
    *out << (server == sftp_server::full ? "full SFTP" : "minimal SFTP");
}

class upgrade_modes : public upgrade_test, public ::testing::WithParamInterface<sftp_server> {
protected:
    bool minimal() const { return GetParam() == sftp_server::minimal; }
    // The camera's options with `faults` and this run's server.
    ssh_camera_options camera_options(QJsonObject faults = {}) const
    {
        if (minimal())
            faults.insert("sftp", "minimal");
        return camera_faults(faults);
    }
    // The SFTP requests the camera did not implement, by name.
    static std::vector<QString> unsupported(const ssh_camera& camera)
    {
        std::vector<QString> out;
        for (const QJsonObject& e : camera.events("unsupported"))
            out.push_back(e.value("request").toString());
        return out;
    }
};

TEST_P(upgrade_modes, two_chunks_arrive_whole_with_progress_and_reboot)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_options())) << camera.error().toStdString();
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
    // The log says which proof the upload passed.
    const std::string proof = minimal() ? "upload confirmed by 64000 acknowledged bytes and a clean close"
                                        : "upload confirmed by the camera's size of the file: 64000 bytes";
    EXPECT_NE(log_text().find(proof), std::string::npos) << log_text();
    EXPECT_EQ(unsupported(camera), minimal() ? std::vector<QString>{"fstat"} : std::vector<QString>{});
}

TEST_P(upgrade_modes, abort_after_the_first_chunk_removes_the_file_as_far_as_it_can_and_sends_no_reboot)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_options())) << camera.error().toStdString();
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
    if (minimal()) {
        // The server cannot remove it: it stays, and nothing installs it.
        EXPECT_EQ(unsupported(camera), std::vector<QString>{"remove"});
        EXPECT_NE(log_text().find("partial /root/AQS_Vdata stays on the camera"), std::string::npos);
    } else {
        EXPECT_EQ(camera.events("remove").size(), 1u);
        EXPECT_FALSE(QFile::exists(camera.local_path("/root/AQS_Vdata")));
    }
}

// Three chunks; every camera-side failure ends without a reboot, and a
// partial file does not stay behind where the camera can still be asked to
// remove it. A minimal server cannot tell a write it acknowledged but did
// not store: there the acknowledged writes and the close are the proof.
TEST_P(upgrade_modes, faults_end_without_a_reboot)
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
        {"write acknowledged, not stored", {{"short_write", 2}}, minimal() ? k_success : k_failure, false, 1},
        {"close fails", {{"close", "fail"}}, k_failure, false, 1},
        {"connection drops mid-upload", {{"drop_at_write", 2}}, k_failure, false, 1},
        {"open fails 11 times", {{"open_failures", 11}}, k_failure, false, 11},
        {"reboot refused", {{"exec", "refuse"}}, k_failure, true, 1},
        {"wrong password", {{"password", "reject"}}, k_password_refused, false, 0},
    };
    const QString file = firmware(80000);
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        ssh_camera camera;
        ASSERT_TRUE(camera.start(camera_options(c.faults))) << camera.error().toStdString();
        const upgrade_run r = run(camera, file);
        EXPECT_EQ(r.finishes, 1);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.success, c.text == k_success);
        EXPECT_EQ(r.rebooted, c.text == k_success);
        int reboots = 0;
        for (const QJsonObject& e : camera.events("exec"))
            reboots += e.value("accepted").toBool();
        EXPECT_EQ(reboots, c.text == k_success ? 1 : 0);
        EXPECT_EQ(static_cast<int>(camera.events("open").size()), c.opens);
        const QString remote = camera.local_path("/root/AQS_Vdata");
        if (c.file_kept) {
            EXPECT_EQ(sha256_of(remote), sha256_of(file));
        } else if (!c.faults.contains("drop_at_write") && !minimal()) {
            EXPECT_FALSE(QFile::exists(remote));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(sftp, upgrade_modes, ::testing::Values(sftp_server::full, sftp_server::minimal),
                         [](const ::testing::TestParamInfo<sftp_server>& info) {
                             return info.param == sftp_server::full ? "full" : "minimal";
                         });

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
// deadline (2 s here) with the connection failure.
TEST_F(upgrade_test, an_empty_password_or_a_camera_silent_after_accepting_ends_at_the_deadline)
{
    struct silence_case {
        const char* name;
        QJsonObject faults;
        std::string password;
    };
    const silence_case cases[] = {
        {"empty password", {}, ""},
        {"silent after accepting", {{"silent", "connect"}}, "camera-root"},
    };
    for (const silence_case& c : cases) {
        SCOPED_TRACE(c.name);
        ssh_camera camera;
        ASSERT_TRUE(camera.start(camera_faults(c.faults))) << camera.error().toStdString();
        QElapsedTimer clock;
        clock.start();
        const upgrade_run r = run(camera, firmware(1000), c.password);
        EXPECT_LT(clock.elapsed(), 4500);
        EXPECT_EQ(r.finishes, 1);
        EXPECT_EQ(r.text, k_no_connection);
        EXPECT_FALSE(r.logged_in);
    }
}

// A camera whose "reboot" answers with output that never ends: the command
// counts as sent at the deadline (the camera is rebooting), only the first
// 4,096 bytes are kept, and the process stays small.
TEST_F(upgrade_test, a_reboot_that_never_stops_talking_counts_as_sent_at_the_deadline)
{
    ssh_camera camera;
    ASSERT_TRUE(camera.start(camera_faults({{"exec", "endless"}}))) << camera.error().toStdString();
    QElapsedTimer clock;
    clock.start();
    const upgrade_run r = run(camera, firmware(40000));
    EXPECT_LT(clock.elapsed(), 7000);
    EXPECT_TRUE(r.success) << r.text;
    EXPECT_TRUE(r.rebooted);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300L * 1024) << "peak of " << usage.ru_maxrss << " KiB";
    EXPECT_NE(log_text().find("ssh_exec reboot still sending at its deadline of 2000 ms: accepted"), std::string::npos)
        << log_text();
    // The camera tells what it sent once the channel has closed.
    QElapsedTimer wait;
    wait.start();
    while (camera.events("output").empty() && wait.elapsed() < 3000)
        QThread::msleep(50);
    const auto output = camera.events("output");
    ASSERT_EQ(output.size(), 1u);
    EXPECT_GT(output[0].value("bytes").toDouble(), 4096);
}

} // namespace
