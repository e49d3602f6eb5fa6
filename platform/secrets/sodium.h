#pragma once
// libsodium, ready before its first use by either the hashes or the secret box.

#include <sodium.h>

#include <stdexcept>

namespace tarv::platform {

inline void initSodium()
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace tarv::platform
