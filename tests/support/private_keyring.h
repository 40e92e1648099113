// A private session bus with gnome-keyring's Secret Service, unlocked, for
// the keyring tests: started by start(), its bus ended by the destructor.
// Where dbus-daemon or gnome-keyring-daemon cannot start, start() is false.
#pragma once

#include <QProcessEnvironment>
#include <QString>

class private_keyring {
public:
    private_keyring() = default;
    ~private_keyring();
    private_keyring(const private_keyring&) = delete;
    private_keyring& operator=(const private_keyring&) = delete;

    // Starts the bus and the keyring; `environment` gets the bus address.
    bool start(QProcessEnvironment& environment);
    const QString& address() const { return address_; }

private:
    qint64 bus_pid_ = 0;
    QString address_;
};
