/*
 * Lets an environment variable replace the camera durations before a command runs.
 */
#include "cli/device_timing_hook.h"

#include "device/device_timing.h"

#include <QByteArray>

#include <cstdio>
#include <string>

namespace {
const char k_variable[] = "TAQS_TEST_DEVICE_TIMING";
}

bool arm_device_timing_test_hook()
{
    if (!qEnvironmentVariableIsSet(k_variable))
        return false;
    // Parsing works on a copy, so a text refused halfway never reaches set_device_timing.
    device_timing timing = current_device_timing();
    std::string error;
    if (!parse_device_timing(qgetenv(k_variable).toStdString(), timing, error)) {
        std::fprintf(stderr, "%s: %s, ignored\n", k_variable, error.c_str());
        return false;
    }
    set_device_timing(timing);
    return true;
}
