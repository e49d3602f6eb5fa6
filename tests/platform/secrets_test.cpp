/*
 * Runs SecretBox against real key files: a text goes in through protect(), comes back through
 * reveal(), and the key that links the two lives in a file inside a temporary folder. Boxes built
 * on the same path share a key through that file alone, which lets the tests pair a stored text
 * with its own key, another key or no key. The key file appears when protect() first needs it, so
 * tests about a missing or damaged key arrange the file around that first call.
 */
#include "platform/secrets/secrets.h"
#include "tests/support/named.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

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
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(box.protect(""), "");
}

TEST(SecretBox, WithoutItsKeyFileAStoredSecretReadsEmpty)
{
    QTemporaryDir here, there;
    const QString stored = SecretBox(here.filePath("secret.key")).protect("pw");
    // No key, another key and a text cut by four characters all end in an empty result, not an
    // exception.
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

// Several programs of one folder (the back office, tills) may protect their first secret at the
// same moment; all of them must end up under the one key that stays.
TEST(SecretBox, ProgramsCreatingTheKeyAtOnceShareOneKey)
{
    constexpr int programs = 8;
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath("secret.key");
        // The latch holds the eight threads back until the last one arrives, so their protect()
        // calls compete for creating the key. Ten rounds give the race more chances to show.
        std::latch start(programs);
        std::vector<QString> stored(programs);
        std::vector<std::string> failures(programs);
        std::vector<std::thread> threads;
        for (int i = 0; i < programs; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // An exception leaving a thread function would end the whole process, so its text
                // is kept for the checks after the joins.
                try {
                    stored[i] = SecretBox(keyFile).protect(QStringLiteral("secret-%1").arg(i));
                } catch (const std::exception& e) {
                    failures[i] = e.what();
                }
            });
        for (std::thread& t : threads) t.join();

        for (int i = 0; i < programs; ++i) {
            EXPECT_EQ(failures[i], "") << "round " << round << ", program " << i;
            // A secret protected under a key that lost the race would read as empty here.
            EXPECT_EQ(SecretBox(keyFile).reveal(stored[i]), QStringLiteral("secret-%1").arg(i)) << "round " << round;
        }
        // Nothing but the key is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});
    }
}

struct DamagedKeyCase {
    const char* name;
    QByteArray content;
};
TARV_PRINTS_AS_NAME(DamagedKeyCase)

class DamagedKeyFileTest : public ::testing::TestWithParam<DamagedKeyCase> {};

TEST_P(DamagedKeyFileTest, IsReportedByNameAndNeverReplaced)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("secret.key");
    const QString storedEarlier = SecretBox(keyFile).protect("merchant-key");
    QFile f(keyFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(GetParam().content);
    f.close();

    // The second attempt shows that the first error left the damaged file in place instead of
    // starting a new key.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SecretBox(keyFile).protect("x");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), "密钥文件已损坏：" + keyFile);
        }
    }
    EXPECT_EQ(SecretBox(keyFile).reveal(storedEarlier), "");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(SecretBox, DamagedKeyFileTest,
    ::testing::Values(DamagedKeyCase{"empty", {}}, DamagedKeyCase{"cut_short", "short"},
                      DamagedKeyCase{"too_long", QByteArray(33, 'k')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
