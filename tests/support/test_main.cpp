// Every test program runs inside the real application object, so the uncaught-error handler and
// the widgets behave as in the programs.
#include "ui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tarv::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
