/*
 * Passwords go through libsodium's crypto_pwhash_str, whose output text carries its own salt and
 * cost settings, so checking one needs nothing but the stored string.
 */
#include "platform/secrets/passwordhash.h"

#include "platform/secrets/sodium.h"

#include <stdexcept>

namespace tarv::platform {

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(out);
}

bool verifyPasswordHash(const QString& stored, const QString& password)
{
    // A clear value fails here even when it equals the password.
    if (!isPasswordHash(stored)) return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clear.constData(), static_cast<unsigned long long>(clear.size())) == 0;
}

bool isPasswordHash(const QString& stored)
{
    // The size must stay below crypto_pwhash_STRBYTES because that constant counts the terminating
    // zero.
    return stored.startsWith(QLatin1String("$argon2")) && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace tarv::platform
