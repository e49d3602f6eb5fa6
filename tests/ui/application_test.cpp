/*
 * Checks what the user is told when an error reaches the application object, and that Qt's own
 * dialogs, buttons and dates are Chinese. Errors are handed straight to
 * ApplicationEvents1Exception or thrown inside an event handler, so that they travel through Qt's
 * event delivery. ScriptedMessages then holds the notices and details, and LogCapture the warnings
 * logged meanwhile. The tests share the one application object of the process.
 */
#include "ui/application.h"
#include "foundation/db/connection.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using tarv::test::ScriptedMessages;
using tarv::ui::Application;

namespace {

Application& app()
{
    // The cast is unchecked: the test program must have created an Application before the first
    // test runs.
    return *static_cast<Application*>(QCoreApplication::instance());
}

// The warnings the program writes to its log while it lives.
class LogCapture {
public:
    // The list is shared by all captures, so it is emptied here to keep an earlier test's warnings
    // out.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::keep)) { lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt's message handler is a plain function pointer and has no object to reach.
    static QStringList& lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Nothing is passed on to the previous handler, so other kinds of message are dropped
        // while a capture lives.
        if (type == QtWarningMsg) lines() << text;
    }
    QtMessageHandler previous_;
};

// Tells whether English or a field name slipped into a notice; digits and punctuation do not
// count.
bool hasLatinLetters(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// `error` goes in and must come back unchanged as detail and in the log. `shown` is only the
// beginning of the notice, and `ending` is the handler's expected result.
struct HandlerCase {
    const char* name;
    const char* error;
    const char* shown;
    bool ending;
};

class UncaughtErrorTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(UncaughtErrorTest, SaysInChineseWhatFailedKeepsTheTextAsDetailOrEndsOnTheDatabaseFile)
{
    ScriptedMessages messages;
    LogCapture log;
    const HandlerCase& c = GetParam();
    EXPECT_EQ(app().ApplicationEvents1Exception(QString::fromUtf8(c.error)), c.ending);
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].startsWith(QString::fromUtf8(c.shown))) << messages.notices[0].toStdString();
    EXPECT_FALSE(hasLatinLetters(messages.notices[0])) << messages.notices[0].toStdString();
    EXPECT_EQ(messages.details, QStringList{QString::fromUtf8(c.error)});
    EXPECT_TRUE(log.lines().contains(QString::fromUtf8(c.error))) << log.lines().join("|").toStdString();
}

// The second case names a table much like the database file and must still count as an ordinary
// error. The third writes the file's name in mixed case and must be recognised all the same.
INSTANTIATE_TEST_SUITE_P(Application, UncaughtErrorTest,
    ::testing::Values(
        HandlerCase{"other_error", "No Such Column: G_SN", "程序出错，刚才的操作没有完成。", false},
        HandlerCase{"other_table", "Table QVD_GOODS is locked", "程序出错，刚才的操作没有完成。", false},
        HandlerCase{"file_in_mixed_case", "数据库文件 /home/shop/data/QVD.Db 无法使用：file is not a database",
                    "数据库格式不可识别！\r\n\r\n系统将退出！", true}),
    [](const auto& info) { return std::string(info.param.name); });

// `formatMessage` is true where the fixed text about an unusable database is expected, false where
// the error's own text must be shown, followed by the sentence that the program ends.
struct OpenFailureCase {
    const char* name;
    int code;
    bool formatMessage;
};
TARV_PRINTS_AS_NAME(OpenFailureCase)

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

// Only a file that is not a database, or a damaged one, is called unreadable.
TEST_P(OpenFailureTest, DatabaseFileErrorsEndTheProgramWithTheirOwnReason)
{
    ScriptedMessages messages;
    // The same "disk is full" text goes in for every case, so only the code can decide which
    // notice appears.
    const QString text = QStringLiteral("数据库文件 /shop/data/qvd.db 无法打开：磁盘已满（database or disk is full）。");
    EXPECT_TRUE(app().ApplicationEvents1Exception(text, GetParam().code));
    EXPECT_EQ(messages.notices, QStringList{GetParam().formatMessage
                                                ? QString::fromUtf8(tarv::ui::databaseUnusableText)
                                                : text + QString::fromUtf8(tarv::ui::programEndsText)});
}

// The numbers are SQLite's result codes, such as 26 for a file that is not a database and 11 for a
// corrupt one. An error without a code, 0, is treated like those two.
INSTANTIATE_TEST_SUITE_P(Application, OpenFailureTest, ::testing::Values(
    OpenFailureCase{"not_a_database", 26, true},
    OpenFailureCase{"damaged", 11, true},
    OpenFailureCase{"no_code", 0, true},
    OpenFailureCase{"cannot_open", 14, false},
    OpenFailureCase{"read_only", 8, false},
    OpenFailureCase{"disk_full", 13, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's standard buttons speak the users' language.
TEST(Application, MessageBoxButtonsAreChinese)
{
    ASSERT_TRUE(app().speaksChinese());
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息提醒"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    // Drops the shortcut marker, and the checks compare only the beginning, so a caption such as
    // "是(&Y)" passes as "是(Y)".
    const auto caption = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_TRUE(caption(QMessageBox::Yes).startsWith(QStringLiteral("是"))) << caption(QMessageBox::Yes).toStdString();
    EXPECT_TRUE(caption(QMessageBox::No).startsWith(QStringLiteral("否"))) << caption(QMessageBox::No).toStdString();
    EXPECT_TRUE(caption(QMessageBox::Ok).startsWith(QStringLiteral("确定"))) << caption(QMessageBox::Ok).toStdString();
    EXPECT_TRUE(caption(QMessageBox::Cancel).startsWith(QStringLiteral("取消"))) << caption(QMessageBox::Cancel).toStdString();
}

// An error thrown by an event handler reaches the handler instead of ending the process.
class Throwing : public QObject {
public:
    // Replaceable, so that a test can choose what is thrown; only an event of type User sets it
    // off.
    std::function<void()> raise = [] { throw std::runtime_error("Disk I/O Error"); };
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) raise();
        return QObject::event(e);
    }
};

TEST(Application, ErrorsNoCodeCaughtGoThroughTheHandler)
{
    ScriptedMessages messages;
    Throwing target;
    QEvent event(QEvent::User);
    // The exception has to be caught inside this call. If it came out of sendEvent, the test would
    // fail before reaching the checks below.
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_EQ(messages.notices, QStringList{"程序出错，刚才的操作没有完成。\r\n\r\n请再试一次；仍然出错时，请把详细信息告诉系统管理员。"});
    EXPECT_EQ(messages.details, QStringList{"Disk I/O Error"});
}

struct DbFailureCase {
    const char* name;
    int code;
    const char* shown;
};
TARV_PRINTS_AS_NAME(DbFailureCase)

class DbFailureTest : public ::testing::TestWithParam<DbFailureCase> {};

// SQLite's English never is the message: the user reads what failed and what to do.
TEST_P(DbFailureTest, AnErrorOfTheDatabaseSaysWhatFailedAndWhatToDo)
{
    ScriptedMessages messages;
    LogCapture log;
    // Every case carries this wording, whatever its code, so a notice about a full disk can only
    // have come from the code 13.
    const QString sqlite = QStringLiteral("database is locked (select * from qvd_goods)");
    Throwing target;
    target.raise = [&] { throw tarv::foundation::DbError(sqlite, QStringLiteral("select * from qvd_goods"), GetParam().code); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);

    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].startsWith(QString::fromUtf8(GetParam().shown))) << messages.notices[0].toStdString();
    // The notice has two parts with an empty line between them; the second, the advice, starts
    // with 请.
    EXPECT_TRUE(messages.notices[0].contains(QStringLiteral("\r\n\r\n请"))) << "and what to do";
    EXPECT_FALSE(hasLatinLetters(messages.notices[0])) << messages.notices[0].toStdString();
    EXPECT_EQ(messages.details, QStringList{sqlite});
    EXPECT_TRUE(log.lines().contains(sqlite)) << log.lines().join("|").toStdString();
}

// SQLite keeps the primary code in the low byte and the detail above it: 6 | (1 << 8) is 262,
// still "locked", and 10 | (3 << 8) is 778, still an I/O error. Codes 19 and 0 get the general
// text.
INSTANTIATE_TEST_SUITE_P(Application, DbFailureTest, ::testing::Values(
    DbFailureCase{"busy", 5, "数据库正被其他操作员或程序使用"},
    DbFailureCase{"locked_shared_cache", 6 | (1 << 8), "数据库正被其他操作员或程序使用"},
    DbFailureCase{"disk_full", 13, "磁盘空间已满"},
    DbFailureCase{"read_only", 8, "数据库文件不能写入"},
    DbFailureCase{"io_error", 10 | (3 << 8), "读写数据库文件时出错"},
    DbFailureCase{"damaged", 11, "数据库文件已损坏"},
    DbFailureCase{"constraint", 19, "数据库操作出错"},
    DbFailureCase{"no_code", 0, "数据库操作出错"}),
    [](const auto& info) { return std::string(info.param.name); });

// Month names, the calendars and the file dialogs' times follow China's conventions, whatever
// the system's language.
TEST(Application, DatesAreWrittenTheChineseWay)
{
    // A default-constructed QLocale is the program's default locale, so this sees what the
    // application set and not the system's language.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);
    EXPECT_EQ(QLocale().monthName(11), "十一月");
}

// What Qt's own file dialog shows of an entry of its folder in one column; empty until it has read it.
QString shownCell(const QFileDialog& dialog, const QString& name, int column)
{
    // "treeView" is the object name Qt gives the detail list inside its own file dialog.
    const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return {};
    const QAbstractItemModel* m = view->model();
    // The model covers the file system; the entries of the folder on show are the rows below the
    // view's root.
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < m->rowCount(root); ++r)
        if (m->index(r, 0, root).data().toString() == name) return m->index(r, column, root).data().toString();
    return {};
}

TEST(Application, FileDialogsWriteTheFilesTimesTheChineseWay)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("进货单.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime modified(QDate(2026, 11, 30), QTime(15, 4));
    // Needs the file open. Nothing is written afterwards that could move the time again.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    // A native dialog would have no Qt tree view for shownCell to look into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    const auto shownTime = [&] { return shownCell(dialog, "进货单.xlsx", 3); };
    // Qt reads the folder in the background, so the row appears some time after show(); until then
    // shownCell returns an empty string.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownTime().isEmpty(); }));
    // The expected text is built by the locale itself, so the test does not depend on how a Qt
    // version abbreviates dates.
    EXPECT_EQ(shownTime(), QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    EXPECT_FALSE(hasLatinLetters(shownTime())) << shownTime().toStdString();
}

// The type column: a folder is a 文件夹, a file its kind as the MIME database names it in Chinese.
TEST(Application, FileDialogsNameTheTypesInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("单据"));
    QFile file(dir.filePath("说明.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("进货");
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    constexpr int typeColumn = 2;
    // Both entries are awaited, since one row may be filled before the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownCell(dialog, "单据", typeColumn).isEmpty() && !shownCell(dialog, "说明.txt", typeColumn).isEmpty(); }));
    EXPECT_EQ(shownCell(dialog, "单据", typeColumn), "文件夹");
    // The exact wording belongs to the MIME database, so only the absence of Latin letters is
    // required. The wait above has ruled out an empty cell, which would pass too.
    EXPECT_FALSE(hasLatinLetters(shownCell(dialog, "说明.txt", typeColumn))) << shownCell(dialog, "说明.txt", typeColumn).toStdString();
}

} // namespace
