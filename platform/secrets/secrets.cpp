#include "platform/secrets/secrets.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

namespace tarv::platform {

namespace {

const QString prefix = QStringLiteral("enc1:");

void initSodium()
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::optional<QByteArray> readKey(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray key = f.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    return key;
}

QByteArray keyForWriting(const QString& path)
{
    if (QFileInfo::exists(path)) {
        if (auto key = readKey(path)) return *key;
        throw std::runtime_error("secret key file is damaged: " + path.toStdString());
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        // Another program of this folder may have made it a moment ago.
        if (auto existing = readKey(path)) return *existing;
        throw std::runtime_error("cannot create secret key file: " + path.toStdString());
    }
    const bool written = ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size();
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write secret key file: " + path.toStdString());
    return key;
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
    if (plain.isEmpty()) return {};
    initSodium();
    const QByteArray key = keyForWriting(keyFile_);
    const QByteArray message = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return prefix + QString::fromLatin1(box.toBase64());
}

QString SecretBox::reveal(const QString& stored) const
{
    if (!isProtected(stored)) return stored;
    initSodium();
    const auto key = readKey(keyFile_);
    if (!key) return {};
    const QByteArray box = QByteArray::fromBase64(stored.mid(prefix.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherLength = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherLength), nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData()))
        != 0)
        return {};
    return QString::fromUtf8(message);
}

} // namespace tarv::platform
