/*
 * Turns the comma-separated variable into search targets and hands them to the window class
 * through a static call, so main() can do it before a window exists.
 */
#include "app/discovery_test_hook.h"

#include "device/device_search.h"
#include "ui/main_window.h"

#include <QString>
#include <QStringList>

#include <arpa/inet.h>

#include <cstdio>

namespace {

const char k_variable[] = "TAQS_TEST_DISCOVERY";

bool is_loopback(const QString& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

} // namespace

bool arm_discovery_test_hook()
{
    if (!qEnvironmentVariableIsSet(k_variable))
        return false;
    std::vector<std::string> probe_to;
    const QStringList listed = qEnvironmentVariable(k_variable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& text : listed) {
        if (is_loopback(text.trimmed()))
            probe_to.push_back(text.trimmed().toStdString());
        else
            std::fprintf(stderr, "%s: %s is not a loopback address, dropped\n", k_variable, qPrintable(text));
    }
    // Also reached with an empty list, when the variable is set but names no accepted address.
    const device_search_targets targets = loopback_search_targets(probe_to);
    TAqsViewer::set_discovery_targets(&targets);
    return true;
}
