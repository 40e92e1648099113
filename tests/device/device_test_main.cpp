// The device tests need an application object for the workers' threads and
// queued signals, and the camera records registered for them.
#include "device/device_records.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    qRegisterMetaType<std::wstring>("std::wstring");
    qRegisterMetaType<std::vector<std::wstring>>("std::vector<std::wstring>");
    qRegisterMetaType<search_device_info>("search_device_info");
    qRegisterMetaType<std::vector<device_status_info>>("std::vector<device_status_info>");
    return RUN_ALL_TESTS();
}
