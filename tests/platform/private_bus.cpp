/*
 * Runs a D-Bus daemon from a generated configuration and answers Inhibit calls with a pipe.
 * private_bus::start writes the configuration, launches the daemon and takes the address from its
 * output; the destructor stops it again.
 */
#include "tests/platform/private_bus.h"

#include "tests/support/test_home.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

const char k_bus_config[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <listen>unix:path=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow user=\"*\"/>\n"
    "    <allow own=\"*\"/>\n"
    "    <allow send_destination=\"*\"/>\n"
    "    <allow receive_sender=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

} // namespace

private_bus::~private_bus()
{
    // Asks the daemon to end and kills it if it is still running after five seconds.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
}

bool private_bus::start(const QString& daemon, const QString& folder)
{
    const QString config = folder + "/bus.conf";
    if (!write_test_file(config, QString(k_bus_config).arg(folder + "/bus").toUtf8()))
        return false;
    // --nofork keeps the daemon a direct child, so process_ can watch and stop it.
    process_.start(daemon, {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    // The printed address also serves as the ready signal, awaited for up to ten seconds.
    if (!process_.waitForStarted() || !process_.waitForReadyRead(10000))
        return false;
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
    return !address_.isEmpty();
}

fake_login1::~fake_login1()
{
    if (read_end >= 0)
        ::close(read_end);
}

QDBusUnixFileDescriptor fake_login1::Inhibit(const QString& what, const QString& who, const QString& why,
                                             const QString& mode)
{
    arguments = QStringList{what, who, why, mode};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return QDBusUnixFileDescriptor();
    read_end = ends[0];
    // The original write end is closed next, or this process would itself keep read_end from
    // reaching end of file.
    QDBusUnixFileDescriptor handed(ends[1]);  // keeps its own copy
    ::close(ends[1]);
    return handed;
}
