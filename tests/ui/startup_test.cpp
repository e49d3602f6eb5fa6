#include "ui/application.h"
#include "ui/startup.h"
#include "tests/support/scripted.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarv;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TARV_HOME", home.path().toUtf8()); }
    void TearDown() override
    {
        foundation::setDataModule(nullptr);
        qunsetenv("TARV_HOME");
    }
    ui::Application& app() { return *static_cast<ui::Application*>(QCoreApplication::instance()); }
    QString dbFile() const { return home.filePath("data/qvd.db"); }

    QTemporaryDir home;
    test::ScriptedMessages messages;
};

TEST_F(StartupTest, NewProgramFolderGetsAnOwnerOnlyDatabase)
{
    ui::ProgramStart start = ui::startProgram(app());
    ASSERT_FALSE(start.ending);
    EXPECT_TRUE(messages.texts.isEmpty());
    ASSERT_TRUE(start.dataModule);
    EXPECT_TRUE(start.dataModule->ADOConn.isConnected());
    EXPECT_TRUE(start.dataModule->accountDbCreated());
    EXPECT_EQ(&foundation::F_DataModule(), start.dataModule.get());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dbFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QFileInfo(home.filePath("Layout")).isDir());

    // The second start finds the same file and does not create it again.
    start.dataModule.reset();
    foundation::setDataModule(nullptr);
    ui::ProgramStart again = ui::startProgram(app());
    EXPECT_FALSE(again.dataModule->accountDbCreated());
}

TEST_F(StartupTest, GarbageDatabaseEndsTheProgramWithTheFormatMessage)
{
    QDir().mkpath(home.filePath("data"));
    QFile f(dbFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, only some text that happens to be long enough " + QByteArray(4096, '#'));
    f.close();

    const ui::ProgramStart start = ui::startProgram(app());
    EXPECT_TRUE(start.ending);
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(ui::databaseUnusableText)});
}

} // namespace
