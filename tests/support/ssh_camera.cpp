#include "tests/support/ssh_camera.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const char* const k_lock_dir = "/tmp/taqs-fake-camera";
}

ssh_camera_options camera_faults(const QJsonObject& faults)
{
    ssh_camera_options options;
    options.faults = faults;
    return options;
}

ssh_camera_options camera_key(const QString& host_key)
{
    ssh_camera_options options;
    options.host_key = host_key;
    return options;
}

ssh_camera::~ssh_camera()
{
    stop();
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
}

bool ssh_camera::take_address()
{
    QDir().mkpath(k_lock_dir);
    for (int n = 10; n <= 250; ++n) {
        const std::string address = "127.0.0." + std::to_string(n);
        const std::string lock = std::string(k_lock_dir) + "/" + address + ".lock";
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_fd_ = fd;
            address_ = address;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool ssh_camera::start(const ssh_camera_options& options)
{
    stop();
    if (address_.empty() && !take_address()) {
        error_ = "no free camera address";
        return false;
    }
    QJsonObject plan;
    plan["ssh"] = options.faults;
    const QString plan_path = dir_.filePath("plan.json");
    QFile plan_file(plan_path);
    if (!plan_file.open(QIODevice::WriteOnly) || plan_file.write(QJsonDocument(plan).toJson()) < 0) {
        error_ = "cannot write the plan";
        return false;
    }
    plan_file.close();
    QDir().mkpath(dir_.filePath("scratch"));
    QStringList args{TAQS_FAKE_CAMERA,
                     "--address", QString::fromStdString(address_),
                     "--root", dir_.filePath("scratch"),
                     "--no-http",
                     "--ssh-port", QString::number(port_),
                     "--ssh-password", options.password,
                     "--host-key", options.host_key.isEmpty() ? dir_.filePath("host_key") : options.host_key,
                     "--ssh-scratch", dir_.filePath("scratch"),
                     "--log", dir_.filePath("log.jsonl"),
                     "--plan", plan_path};
    if (!options.authorized_key.isEmpty())
        args << "--authorized-key" << options.authorized_key;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start("/usr/bin/python3", args);
    if (!process_.waitForStarted(10000)) {
        error_ = "python3 did not start";
        return false;
    }
    QByteArray line;
    while (!line.contains('\n') && process_.waitForReadyRead(20000))
        line += process_.readAllStandardOutput();
    const QJsonObject ready = QJsonDocument::fromJson(line.trimmed()).object().value("ready").toObject();
    port_ = static_cast<std::uint16_t>(ready.value("ssh").toInt());
    if (port_ == 0) {
        error_ = "no ready line: " + QString::fromUtf8(line + process_.readAllStandardError());
        stop();
        return false;
    }
    return true;
}

void ssh_camera::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString ssh_camera::local_path(const QString& remote) const
{
    return dir_.filePath("scratch") + remote;
}

std::vector<QJsonObject> ssh_camera::events(const QString& event) const
{
    std::vector<QJsonObject> out;
    QFile log(dir_.filePath("log.jsonl"));
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (!record.isEmpty() && (event.isEmpty() || record.value("event").toString() == event))
            out.push_back(record);
    }
    return out;
}
