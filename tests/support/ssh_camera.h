// The fake camera with only its SSH side, for one test: a fake_camera (own
// 127.0.0.N, stopped by process id) given a password, a host key file, the
// plan's "ssh" faults and a scratch folder standing in for the camera's file
// system, on any free port of its address.
#pragma once

#include "tests/support/fake_camera.h"

#include <QJsonObject>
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

// Options with only the faults set.
ssh_camera_options camera_faults(const QJsonObject& faults);

class ssh_camera {
public:
    // Starts the camera; false (with the reason in error()) when it did not
    // come up.
    bool start(const ssh_camera_options& options = {});
    void stop() { camera_.stop(); }

    const std::string& address() const { return camera_.address(); }
    std::uint16_t port() const { return static_cast<std::uint16_t>(camera_.port("ssh")); }
    QString error() const { return QString::fromStdString(camera_.error()); }
    // The file the camera holds at `remote` ("/root/AQS_Vdata").
    QString local_path(const QString& remote) const;
    // The SSH side's logged events, oldest first; with `event` given only those.
    std::vector<QJsonObject> events(const QString& event = {}) const;
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    fake_camera camera_;
};
