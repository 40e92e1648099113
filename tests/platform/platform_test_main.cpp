// The platform tests, or one of their helper processes when the first
// argument names a helper role.
#include "tests/platform/helper_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const int helper_rc = run_helper_role(argc, argv);
    if (helper_rc >= 0)
        return helper_rc;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
