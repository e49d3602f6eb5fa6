#pragma once
// One-way hashes of passwords (operators, members): salted, slow to guess, self-describing, so a
// stored value says by its look whether it is a hash or a clear value an older release wrote.

#include <QString>

namespace tarv::platform {

// The text to store for the password. Throws std::runtime_error when hashing fails (no memory).
QString hashPassword(const QString& password);

// Whether the password is the one the stored hash was made from.
bool verifyPasswordHash(const QString& stored, const QString& password);

// Whether the stored value is in the hashed form.
bool isPasswordHash(const QString& stored);

} // namespace tarv::platform
