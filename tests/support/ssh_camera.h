// The fake camera with only its SSH side for one test: started on a loopback address
// no other running test holds (an exclusive flock on
// /tmp/taqs-fake-camera/127.0.0.N.lock, N from 10 to 250, kept for the
// camera's life), on any free port of that address, with its own scratch
// folder standing in for the camera's file system. Unlike fake_camera it
// keeps its address and port across a restart, so that a camera can come
// back with another host key. Stopped by its process id.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

struct ssh_camera_options {
    QJsonObject faults;        // the plan's "ssh" entry (see ssh_side.py)
    QString host_key;          // ECDSA key file; empty: a new key of its own
    QString password = "camera-root";
    QString authorized_key;    // OpenSSH public key file for the key login
};

// Options with only the faults, or only the host key file, set.
ssh_camera_options camera_faults(const QJsonObject& faults);
ssh_camera_options camera_key(const QString& host_key);

class ssh_camera {
public:
    ssh_camera() = default;
    ~ssh_camera();
    ssh_camera(const ssh_camera&) = delete;
    ssh_camera& operator=(const ssh_camera&) = delete;

    // Starts the camera and waits for its ready line; false (with the
    // reason in error()) when it did not come up. A restart keeps the
    // address and the port.
    bool start(const ssh_camera_options& options = {});
    // Stops it (SIGTERM by process id); the address stays held until the
    // object ends, so a restart with another key reuses it.
    void stop();

    const std::string& address() const { return address_; }
    std::uint16_t port() const { return port_; }
    const QString& error() const { return error_; }
    // The file the camera holds at `remote` ("/root/AQS_Vdata").
    QString local_path(const QString& remote) const;
    // The logged events, oldest first; with `event` given only those.
    std::vector<QJsonObject> events(const QString& event = {}) const;
    QString folder() const { return dir_.path(); }

private:
    bool take_address();

    QTemporaryDir dir_;
    QProcess process_;
    int lock_fd_ = -1;
    std::string address_;
    std::uint16_t port_ = 0;
    QString error_;
};
