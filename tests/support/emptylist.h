#pragma once
// A picker with nothing to list says why in a line above the list; one with rows says nothing.

#include "tests/support/named.h"

#include <QLabel>
#include <QString>

#include <gtest/gtest.h>

namespace tarv::test {

struct EmptyListCase {
    const char* name;
    const char* change; // a statement run before the picker opens
    const char* says;   // nullptr: the list has rows and nothing is said
};
TARV_PRINTS_AS_NAME(EmptyListCase)

inline void expectSaysWhyEmpty(const QLabel& line, int rows, const EmptyListCase& c)
{
    EXPECT_EQ(rows == 0, c.says != nullptr) << rows << " rows";
    EXPECT_EQ(line.isVisible(), c.says != nullptr);
    if (c.says) EXPECT_EQ(line.text(), QString::fromUtf8(c.says));
}

} // namespace tarv::test
