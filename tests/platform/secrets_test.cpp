#include "platform/secrets/secrets.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using tarv::platform::SecretBox;

namespace {

TEST(SecretBox, RoundTripUnderAnOwnerOnlyKeyFile)
{
    QTemporaryDir dir;
    const SecretBox box(dir.filePath("secret.key"));
    const QString stored = box.protect("商户KEY-0123456789abcdef");
    EXPECT_TRUE(SecretBox::isProtected(stored));
    EXPECT_FALSE(stored.contains("0123456789"));
    EXPECT_EQ(box.reveal(stored), "商户KEY-0123456789abcdef");
    // A fresh nonce each time: equal secrets do not look equal when stored.
    EXPECT_NE(box.protect("same"), box.protect("same"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(box.keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(box.protect(""), "");
}

TEST(SecretBox, WithoutItsKeyFileAStoredSecretReadsEmpty)
{
    QTemporaryDir here, there;
    const QString stored = SecretBox(here.filePath("secret.key")).protect("pw");
    EXPECT_EQ(SecretBox(there.filePath("secret.key")).reveal(stored), "");
    SecretBox(there.filePath("secret.key")).protect("another key now exists");
    EXPECT_EQ(SecretBox(there.filePath("secret.key")).reveal(stored), "");
    EXPECT_EQ(SecretBox(here.filePath("secret.key")).reveal(stored.left(stored.size() - 4)), "");
}

TEST(SecretBox, ValueStoredInTheClearIsReadAsItIs)
{
    QTemporaryDir dir;
    EXPECT_EQ(SecretBox(dir.filePath("secret.key")).reveal("legacy-password"), "legacy-password");
    EXPECT_FALSE(QFile::exists(dir.filePath("secret.key")));
}

TEST(SecretBox, DamagedKeyFileIsNeverReplaced)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("secret.key"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    EXPECT_THROW(SecretBox(dir.filePath("secret.key")).protect("x"), std::runtime_error);
    EXPECT_EQ(QFile(dir.filePath("secret.key")).size(), 5);
}

} // namespace
