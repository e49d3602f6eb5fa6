#pragma once
// Parameterised cases show up in the test logs under their name, not as raw bytes.

#include <ostream>

// After a case struct with a `name` member, in the struct's own namespace.
#define TARV_PRINTS_AS_NAME(Case) \
    [[maybe_unused]] inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
