// Uploading a 50 MB firmware file to the fake camera's SSH side: the SSH
// channel as the upgrade uses it (chunks of 32000 bytes, size and close
// checked) against OpenSSH's sftp client putting the same file to the same
// camera in the same run (public-key login). Both report bytes per second;
// the server is the same Python process, so their ratio is the cost of our
// client. Ours runs with and without the upgrade's fixed 500 ms pause after
// the SFTP start.
#include "bench/bench_support.h"
#include "device/ssh_link.h"
#include "tests/support/ssh_camera.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr std::int64_t k_size = 50 * 1000 * 1000;
constexpr std::size_t k_chunk = 32000;
constexpr std::size_t k_window = 64 * k_chunk; // as the upgrade task streams

struct bench_camera {
    QTemporaryDir dir;
    QString firmware = dir.filePath("AQS_V9.9.9.dat");
    QString key = dir.filePath("client_key");
    QString known_hosts = dir.filePath("known_hosts");
    ssh_camera camera;
    bool ready = false;

    bench_camera()
    {
        if (!write_pattern_file(firmware, k_size))
            return;
        if (QProcess::execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", key}) != 0)
            return;
        ssh_camera_options options;
        options.authorized_key = key + ".pub";
        ready = camera.start(options);
    }
};

bench_camera* g_camera = nullptr;

void upload_ssh_link(benchmark::State& state)
{
    const int settle_ms = static_cast<int>(state.range(0));
    if (!g_camera->ready) {
        state.SkipWithError("fake camera did not start");
        return;
    }
    for (auto _ : state) {
        ssh_link link;
        link.user = "root";
        link.password = "camera-root";
        link.host = g_camera->camera.address();
        link.local_addr = "0.0.0.0";
        link.port = g_camera->camera.port();
        link.known_hosts_path = g_camera->known_hosts.toStdString();
        link.accept_new_key = k_ssh_accept_any_new_key;
        link.settle_ms = settle_ms;
        FILE* file = std::fopen(g_camera->firmware.toUtf8().constData(), "rb");
        bool ok = file && ssh_connect(link) == 0 && ssh_open_remote_file(link, "/root/AQS_Vdata") == 0;
        std::int64_t sent = 0;
        ok = ok && ssh_write_stream(
                       link, [file](char* buffer, std::size_t max) { return std::fread(buffer, 1, max, file); },
                       k_chunk, k_window, [&sent](std::int64_t confirmed) {
                           sent = confirmed;
                           return true;
                       }) == 0;
        ok = ok && ssh_remote_file_size(link) == k_size && ssh_close_remote_file(link) == 0;
        ssh_disconnect(link);
        if (file)
            std::fclose(file);
        if (!ok || sent != k_size) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * k_size);
}

void upload_openssh_sftp(benchmark::State& state)
{
    if (!g_camera->ready) {
        state.SkipWithError("fake camera did not start");
        return;
    }
    const QString batch = g_camera->dir.filePath("batch");
    QFile batch_file(batch);
    batch_file.open(QIODevice::WriteOnly);
    batch_file.write(("put " + g_camera->firmware + " /root/AQS_Vdata\n").toUtf8());
    batch_file.close();
    const QStringList args{"-q", "-b", batch, "-i", g_camera->key,
                           "-P", QString::number(g_camera->camera.port()),
                           "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no",
                           "-o", "UserKnownHostsFile=" + g_camera->dir.filePath("openssh_known_hosts"),
                           "-o", "IdentitiesOnly=yes",
                           QString("root@%1").arg(QString::fromStdString(g_camera->camera.address()))};
    for (auto _ : state) {
        QProcess sftp;
        sftp.start("sftp", args);
        if (!sftp.waitForFinished(600000) || sftp.exitCode() != 0) {
            state.SkipWithError(("sftp failed: " + sftp.readAllStandardError().toStdString()).c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * k_size);
}

BENCHMARK(upload_openssh_sftp)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->DisplayAggregatesOnly(true)->UseRealTime();
// 500: the pause after the SFTP start the upgrade keeps; 0: the transfer
// alone, as the sftp client has no such pause.
BENCHMARK(upload_ssh_link)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->DisplayAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_camera camera;
    g_camera = &camera;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
