/*
 * Waits for real activation, since show and activateWindow only ask for it.
 */
#include "tests/ui/ui_fixture.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarv::test {

void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace tarv::test
