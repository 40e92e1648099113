// The GUI tests run on the offscreen platform unless told otherwise (test
// discovery runs this program during the build, without a display).
#include <QApplication>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::wstring>("std::wstring");
    return RUN_ALL_TESTS();
}
