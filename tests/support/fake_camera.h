// Runs tools/fake_camera for one test: on a loopback address that no other
// running test holds (an exclusive flock on /tmp/taqs-fake-camera/127.0.0.N.lock,
// N from 10 to 250, kept for the camera's life), waits for its ready line,
// reads its event log and stops it by process id. One thread uses an object.
#pragma once

#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

struct fake_camera_options {
    std::string root;                     // folder of recording folders served
    std::string plan_json;                // fault plan text; empty for none
    std::vector<std::string> extra_args;  // options of the side modules
};

class fake_camera {
public:
    fake_camera() = default;
    ~fake_camera();
    fake_camera(const fake_camera&) = delete;
    fake_camera& operator=(const fake_camera&) = delete;

    // Takes an address, starts the camera and waits for its ready line (at
    // most 30 s). Returns false, with error() saying why, when it cannot.
    bool start(const fake_camera_options& options);
    // SIGTERM, then SIGKILL after 5 s; releases the address. Idempotent.
    void stop();

    const std::string& address() const { return address_; }
    int port(const char* side) const;  // from the ready line; -1 when absent
    // "http://<address>:<http port>" followed by `path`.
    std::string url(const std::string& path) const;
    const QJsonObject& ready() const { return ready_; }
    const std::string& log_path() const { return log_path_; }
    const std::string& error() const { return error_; }
    // The event log so far, one object per line.
    std::vector<QJsonObject> events() const;
    // The events of one side ("http", "udp", "ssh").
    std::vector<QJsonObject> events(const char* side) const;

private:
    std::string address_;
    std::string folder_;  // holds the plan and the log
    std::string log_path_;
    std::string error_;
    QJsonObject ready_;
    int lock_fd_ = -1;
    int stdin_fd_ = -1;  // the camera ends when this closes
    int pid_ = -1;
};

// Path of tools/fake_camera/fake_camera.py in the source tree.
const char* fake_camera_script();

// A loopback address no other running test holds (taken like a camera's),
// for the computer's own side of a test: a window's discovery that searches
// from it shares port 45602 with no other test. Empty when none is free.
class loopback_address {
public:
    loopback_address();
    ~loopback_address();
    loopback_address(const loopback_address&) = delete;
    loopback_address& operator=(const loopback_address&) = delete;

    const std::string& address() const { return address_; }

private:
    int fd_ = -1;
    std::string address_;
};

// Held while a test binds port 45602 on 127.0.0.1, .2 or .3 (discovery's
// local addresses in the tests): an exclusive flock on
// /tmp/taqs-fake-camera/discovery-45602.lock, taken in the constructor
// (waiting for it) and released by the destructor.
class search_port_lock {
public:
    search_port_lock();
    ~search_port_lock();
    search_port_lock(const search_port_lock&) = delete;
    search_port_lock& operator=(const search_port_lock&) = delete;

private:
    int fd_ = -1;
};
