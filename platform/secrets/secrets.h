#pragma once
// Secrets the program must send to a peer (merchant key, mailbox code, SMS and FTP passwords) are
// stored encrypted under a key file kept beside the database, never inside it: a copied database
// alone gives nobody the secrets.

#include <QString>

namespace tarv::platform {

class SecretBox {
public:
    explicit SecretBox(const QString& keyFile);

    // The value to store. Creates the key file (owner-only) on first use, also when several
    // programs do so at once; an empty value stays empty. Throws std::runtime_error naming the
    // file when it exists but holds no key (empty, cut short, too long): it is never replaced,
    // since the secrets stored under it would be lost.
    QString protect(const QString& plain) const;

    // The clear value. A value stored in the clear by an older version is returned as it is; a
    // value that cannot be decrypted here (no key file, another key) gives the empty text.
    QString reveal(const QString& stored) const;

    // What to store in place of `stored`: a value an older version kept in the clear, encrypted;
    // anything else as it is. Throws as protect does.
    QString sealed(const QString& stored) const;

    static bool isProtected(const QString& stored);
    QString keyFile() const { return keyFile_; }

private:
    QString keyFile_;
};

} // namespace tarv::platform
