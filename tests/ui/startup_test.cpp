/*
 * Starts the program on a temporary folder in various states and checks the files it leaves, the
 * data module it returns and what the user is told. TARV_HOME leads startProgram to the folder, so
 * it is set before a test body runs. A start also registers its data module globally while the
 * returned ProgramStart owns it, so a test that starts twice clears the global pointer in between.
 * The test of a read-only folder works in a child process, because root is not held back by
 * permission bits.
 */
#include "foundation/schema/schema.h"
#include "ui/application.h"
#include "ui/startup.h"
#include "tests/support/scripted.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarv;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TARV_HOME", home.path().toUtf8()); }
    void TearDown() override
    {
        // The ProgramStart of the test body is already destroyed here, and its data module with
        // it, so the global pointer must not stay set for the next test.
        foundation::setDataModule(nullptr);
        qunsetenv("TARV_HOME");
    }
    // The cast is unchecked: it holds only while the test program's application object is a
    // ui::Application.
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
    // The global data module and the one the start owns are the same object, not two connections
    // to one file.
    EXPECT_EQ(&foundation::F_DataModule(), start.dataModule.get());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dbFile()).constData(), &st), 0);
    // The mask drops the file type bits. 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QFileInfo(home.filePath("Layout")).isDir());

    // The second start finds the same file and does not create it again.
    start.dataModule.reset();
    foundation::setDataModule(nullptr);
    ui::ProgramStart again = ui::startProgram(app());
    EXPECT_FALSE(again.dataModule->accountDbCreated());
}

TEST_F(StartupTest, EmptyCatalogueIsMadeAgainAndNamed)
{
    {
        // The block ends the first start before the catalogue is touched, so its data module no
        // longer holds the file.
        ui::ProgramStart first = ui::startProgram(app());
        ASSERT_FALSE(first.ending);
        foundation::setDataModule(nullptr);
    }
    const QString catalogue = home.filePath("data/codeinfo.db");
    // SQLite keeps recent changes in the -wal file beside the database. Left behind, it would not
    // belong to the new empty file.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(catalogue + suffix);
    // Opening for writing and closing again leaves a file of zero bytes: the catalogue exists but
    // holds nothing, which is another case than a missing file.
    QFile empty(catalogue);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    ui::ProgramStart start = ui::startProgram(app());
    ASSERT_FALSE(start.ending);
    // The same text is expected twice, as the notice shown and as the log_note of one row in
    // qvd_log.
    const QString notice = QString::fromUtf8(foundation::catalogRebuiltText).arg(QDir::toNativeSeparators(catalogue));
    EXPECT_EQ(messages.notices, QStringList{notice});
    EXPECT_EQ(foundation::getScalar(start.dataModule->ADOConn, "SELECT count(*) FROM qvd_log WHERE log_note=?", {notice}), "1");
    start.dataModule->connectCatalogDb();
    // group_concat joins all rows with commas, so the bare number also proves that there is just
    // one row.
    EXPECT_EQ(start.dataModule->getCatalogScalar("SELECT group_concat(zt_sn) FROM qvd_xtzt"), "100001");
    start.dataModule->disconnectCatalogDb();
}

TEST_F(StartupTest, GarbageDatabaseEndsTheProgramWithTheFormatMessage)
{
    // No start has run yet, so the data folder does not exist and the file could not be created
    // without this.
    QDir().mkpath(home.filePath("data"));
    QFile f(dbFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // More than 4096 bytes of text, so the file is refused for its content and not for being too
    // short.
    f.write("this is not a database, only some text that happens to be long enough " + QByteArray(4096, '#'));
    f.close();

    const ui::ProgramStart start = ui::startProgram(app());
    EXPECT_TRUE(start.ending);
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(ui::databaseUnusableText)});
}

// A directory stands where the database file belongs. It stops root as well, which permission bits
// would not.
TEST_F(StartupTest, DatabaseThatCannotBeOpenedIsNamedWithTheReasonNotAsUnreadable)
{
    // Something is in the file's place that no database can be opened from.
    ASSERT_TRUE(QDir().mkpath(dbFile()));

    const ui::ProgramStart start = ui::startProgram(app());
    EXPECT_TRUE(start.ending);
    ASSERT_EQ(messages.notices.size(), 1);
    // The reason in the middle comes from the failed open and may vary, so the test pins only the
    // beginning, the advice and the ending.
    const QString shown = messages.notices[0];
    EXPECT_NE(shown, QString::fromUtf8(ui::databaseUnusableText));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据库文件 ") + dbFile() + QStringLiteral(" 无法打开："))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("请确认当前用户可以读写这个文件和它所在的文件夹。")));
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(ui::programEndsText)));
}

TEST_F(StartupTest, MissingAssetsAreTakenFromTheCopyInsideTheProgram)
{
    const ui::ProgramStart start = ui::startProgram(app(), home.filePath("no-such-assets"));
    ASSERT_FALSE(start.ending);
    EXPECT_TRUE(messages.texts.isEmpty());
    for (const char* sub : {"skinfiles", "picture", "report", "Layout", "tmp", "cert"})
        EXPECT_TRUE(QFileInfo(home.filePath(sub)).isDir()) << sub;
    const QString builtIn = foundation::builtInAssetsDir();
    ASSERT_FALSE(builtIn.isEmpty());
    int skins = 0;
    // The loop header counts while it.next() in the body moves on; fileName() then belongs to the
    // path just returned.
    for (QDirIterator it(builtIn + QStringLiteral("/skinfiles"), QDir::Files); it.hasNext(); ++skins) {
        const QString from = it.next();
        QFile a(from), b(home.filePath("skinfiles/" + it.fileName()));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << it.fileName().toStdString();
        EXPECT_EQ(a.readAll(), b.readAll());
        // A copy that kept read-only permissions from its source could not be overwritten later.
        EXPECT_TRUE(b.permissions() & QFileDevice::WriteOwner);
    }
    // Without the count, an empty or partly filled skin folder would pass the loop. The number has
    // to change when skins are added or removed.
    EXPECT_EQ(skins, 50);
}

TEST_F(StartupTest, NoStartingFilesAtAllIsSaidPlainly)
{
    // An empty path means that no starting files exist at all, unlike the folder that was named
    // but missing in the test above. The program still starts and says so once.
    const ui::ProgramStart start = ui::startProgram(app(), QString());
    ASSERT_FALSE(start.ending) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(foundation::assetsMissingText).arg(QStringLiteral("assets"))});
}

// Runs the start-up in a child process as a user who may not write the program folder (root may
// write anywhere, so the child gives up root first) and hands back what the user was told.
QStringList startAsReader(bool& ending)
{
    int out[2];
    // The early returns leave ending as the caller set it and give a text that makes the caller's
    // comparison fail with the cause in it.
    if (::pipe(out) != 0) return {QStringLiteral("no pipe")};
    // The child inherits the application object and TARV_HOME, so it can start the program without
    // further preparation.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // The group goes first, because after setuid the process may no longer change it. _exit
        // skips the exit handlers and static destructors copied from the parent.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        test::ScriptedMessages said;
        const ui::ProgramStart start =
            ui::startProgram(*static_cast<ui::Application*>(QCoreApplication::instance()));
        // The report is one digit for ending, then the notices with the character 0x1e between
        // them, so line breaks inside a notice survive. An ending start with the single notice A
        // gives "1A".
        const QByteArray report = QByteArray(start.ending ? "1" : "0") + said.notices.join(QChar(0x1e)).toUtf8();
        if (::write(out[1], report.constData(), size_t(report.size())) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray report;
    char buffer[4096];
    // read returns 0 only once every write end is closed, hence the close before this loop.
    // Reading comes before waitpid, since a child blocked on a full pipe would never end.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, int(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that gave up before writing leaves the report empty. The status is the raw waitpid
    // value: exit code 3 shows as 768 on Linux.
    if (report.isEmpty()) return {QStringLiteral("child ended with %1").arg(status)};
    ending = report.startsWith('1');
    return QString::fromUtf8(report.mid(1)).split(QChar(0x1e));
}

TEST_F(StartupTest, ReadOnlyFolderWithAValidDatabaseNamesTheFolderAndWhatToDo)
{
    {
        // The first start runs while the folder can still be written, so the later failure cannot
        // come from a missing database.
        ui::ProgramStart first = ui::startProgram(app());
        ASSERT_FALSE(first.ending);
        foundation::setDataModule(nullptr);
    }
    const QString root = QDir(home.path()).absolutePath();
    // The paths are gathered before any permission changes, with the root folder itself at the
    // head.
    QStringList paths{root};
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        paths << it.next();
    // The reader owns the files, as the shop's user would; only the folders are closed to writing.
    for (const QString& p : paths) {
        // Only root may give files away. In an ordinary run the test's user owns them already and
        // the child stays that user.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
        }
        // 0555 lets the reader list and enter the folder but create nothing in it.
        if (QFileInfo(p).isDir()) ::chmod(QFile::encodeName(p).constData(), 0555);
    }

    bool ending = false;
    const QStringList told = startAsReader(ending);

    // Folders must be writable again before home is destroyed, or an ordinary user could not
    // delete their contents.
    for (const QString& p : paths)
        if (QFileInfo(p).isDir()) ::chmod(QFile::encodeName(p).constData(), 0755);
    EXPECT_TRUE(ending);
    EXPECT_EQ(told, QStringList{QString::fromUtf8(foundation::folderNotWritableText).arg(root) +
                                QString::fromUtf8(ui::programEndsText)});
}

} // namespace
