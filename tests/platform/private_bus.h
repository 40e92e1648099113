// A private D-Bus daemon standing in for the system bus, and a stand-in for
// systemd-logind on it, so that the keep-awake path runs for real without
// touching the machine's own bus.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QProcess>
#include <QStringList>

class private_bus {
public:
    ~private_bus();
    // Starts dbus-daemon listening in `folder`; false when it cannot run.
    bool start(const QString& daemon, const QString& folder);
    QString address() const { return address_; }

private:
    QProcess process_;
    QString address_;
};

// Answers Inhibit() with the write end of a pipe and keeps the read end, so
// the test sees when every holder of the inhibitor has let go.
class fake_login1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~fake_login1() override;
    QStringList arguments;
    int read_end = -1;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode);
};
