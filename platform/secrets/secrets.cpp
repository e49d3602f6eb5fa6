/*
 * Encrypts texts with libsodium's secretbox under a key read from a file, and turns them back. A
 * protected value is the prefix followed by the Base64 of nonce, authentication tag and
 * ciphertext, a layout on which protect and reveal must agree. Protecting creates a missing key
 * file, revealing does not. An unusable key file makes protect throw, while reveal gives an empty
 * text.
 */
#include "platform/secrets/secrets.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "platform/secrets/sodium.h"
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

namespace tarv::platform {

namespace {

const QString prefix = QStringLiteral("enc1:");

std::optional<QByteArray> readKey(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte more than a key is asked for so that an overlong file shows: with 32-byte keys, a
    // 40-byte file yields 33 bytes and is refused instead of being cut to its first 32.
    const QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    return key;
}

std::runtime_error damaged(const QString& path)
{
    return std::runtime_error((QStringLiteral("密钥文件已损坏：") + path).toStdString());
}

std::runtime_error cannotCreate(const QString& path, int error)
{
    return std::runtime_error(
        QStringLiteral("无法创建密钥文件：%1（%2）").arg(path, QString::fromLocal8Bit(strerror(error))).toStdString());
}

QByteArray existingKey(const QString& path)
{
    if (auto key = readKey(path)) return *key;
    throw damaged(path);
}

// Several programs of one folder may protect their first secret at the same moment. The key is
// written whole under a name of its own and only then given the final name, by a link that fails
// when the name is taken: nobody ever reads a half-written key, and whoever comes second takes
// the winner's key instead of its own.
QByteArray keyForWriting(const QString& path)
{
    if (QFileInfo::exists(path)) return existingKey(path);

    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp fills in the X's within the buffer, so it holds the real name afterwards. The file
    // lies in the key's own folder, as a hard link cannot cross file systems.
    const int fd = ::mkstemp(temporary.data()); // owner-only
    if (fd < 0) throw cannotCreate(path, errno);
    // A short write counts as a failure. The fsync comes before the link, so that a crash does not
    // leave the final name on a file whose bytes never reached the disk.
    const bool written = ::fchmod(fd, 0600) == 0
                         && ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size()
                         && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        throw cannotCreate(path, writeError);
    }
    const bool published = ::link(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (published) return key;
    if (linkError == EEXIST) return existingKey(path);
    throw cannotCreate(path, linkError);
}

} // namespace

SecretBox::SecretBox(const QString& keyFile)
    : keyFile_(keyFile)
{
}

bool SecretBox::isProtected(const QString& stored)
{
    return stored.startsWith(prefix);
}

QString SecretBox::protect(const QString& plain) const
{
    // Returns before the key is fetched, so an empty value creates no key file.
    if (plain.isEmpty()) return {};
    initSodium();
    const QByteArray key = keyForWriting(keyFile_);
    const QByteArray message = plain.toUtf8();
    // With a 24-byte nonce and a 16-byte tag, a 10-byte message makes a 50-byte box.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not repeat under one key. A fresh one for each call also means that the same
    // text protected twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return prefix + QString::fromLatin1(box.toBase64());
}

QString SecretBox::sealed(const QString& stored) const
{
    return isProtected(stored) ? stored : protect(stored);
}

QString SecretBox::reveal(const QString& stored) const
{
    if (!isProtected(stored)) return stored;
    initSodium();
    const auto key = readKey(keyFile_);
    if (!key) return {};
    const QByteArray box = QByteArray::fromBase64(stored.mid(prefix.size()).toLatin1());
    // Keeps the message length computed below from going negative.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherLength = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherLength - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked as part of opening, so another key or altered bytes end in an empty text,
    // not in garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherLength), nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData()))
        != 0)
        return {};
    return QString::fromUtf8(message);
}

} // namespace tarv::platform
