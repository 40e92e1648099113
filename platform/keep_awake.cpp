#include "platform/keep_awake.h"

#include "core/log.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_no_bus_logged{false};
std::atomic<unsigned> g_connection_serial{0};

// Inhibit() may wait for the user's policy agent; a task does not wait long.
constexpr int k_inhibit_timeout_ms = 5000;

// libdbus reads DBUS_SYSTEM_BUS_ADDRESS only once per process, and Qt keeps
// its default system bus for the whole run; each inhibitor reads the
// address itself and uses a connection of its own, from any thread.
QString system_bus_address()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (address && *address)
        return QString::fromLocal8Bit(address);
    return QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
}

} // namespace

keep_awake::keep_awake(const std::string& why)
{
    const QString name = QStringLiteral("taqs_keep_awake_%1").arg(++g_connection_serial);
    {
        QDBusConnection bus = QDBusConnection::connectToBus(system_bus_address(), name);
        if (!bus.isConnected()) {
            if (!g_no_bus_logged.exchange(true))
                log_printf("keep_awake no system bus, sleep stays allowed:%s",
                           bus.lastError().message().toUtf8().constData());
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            call << QStringLiteral("sleep:idle") << QStringLiteral("TAqsViewer")
                 << QString::fromStdString(why) << QStringLiteral("block");
            const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, k_inhibit_timeout_ms);
            if (!reply.isValid()) {
                log_printf("keep_awake Inhibit err:%s %s",
                           reply.error().name().toUtf8().constData(),
                           reply.error().message().toUtf8().constData());
            } else if (reply.value().isValid()) {
                // Our own copy: the reply's descriptor closes with the reply.
                fd_ = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
                if (fd_ < 0)
                    log_printf("keep_awake dup err:%d", errno);
            } else {
                log_printf("keep_awake Inhibit err:no descriptor");
            }
        }
    }
    // The inhibitor lives in the descriptor, not in the connection.
    QDBusConnection::disconnectFromBus(name);
}

keep_awake::~keep_awake()
{
    if (fd_ >= 0)
        ::close(fd_);
}
