/*
 * Starts a session bus, puts its address into the caller's environment and then starts the keyring
 * daemon with that environment, so the order of the two is fixed. The bus runs on apart from its
 * QProcess, so its printed pid is kept for the destructor to signal.
 */
#include "tests/support/private_keyring.h"

#include <QProcess>
#include <QStringList>

#include <csignal>

private_keyring::~private_keyring()
{
    if (bus_pid_ > 0)
        ::kill(static_cast<pid_t>(bus_pid_), SIGTERM);
}

bool private_keyring::start(QProcessEnvironment& environment)
{
    QProcess bus;
    // With --fork the launched process exits once the bus is up, so waiting for its end is waiting
    // for the bus.
    bus.start("dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"});
    if (!bus.waitForFinished(10000) || bus.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return false;
    bus_pid_ = lines[1].trimmed().toInt();
    address_ = lines[0].trimmed();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    keyring.start("gnome-keyring-daemon", {"--unlock", "--components=secrets"});
    if (!keyring.waitForStarted(10000))
        return false;
    keyring.write("test-login");
    // The daemon reads the password up to end of file, so the channel must be closed for it to go
    // on.
    keyring.closeWriteChannel();
    return keyring.waitForFinished(20000) && keyring.exitCode() == 0;
}
