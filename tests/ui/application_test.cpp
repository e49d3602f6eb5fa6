#include "ui/application.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using tarv::test::ScriptedMessages;
using tarv::ui::Application;

namespace {

Application& app()
{
    return *static_cast<Application*>(QCoreApplication::instance());
}

struct HandlerCase {
    const char* name;
    const char* error;
    const char* shown;
    bool ending;
};

class UncaughtErrorTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(UncaughtErrorTest, ShowsTheLowerCasedTextOrEndsOnTheDatabaseFile)
{
    ScriptedMessages messages;
    const HandlerCase& c = GetParam();
    EXPECT_EQ(app().ApplicationEvents1Exception(QString::fromUtf8(c.error)), c.ending);
    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.shown)});
}

INSTANTIATE_TEST_SUITE_P(Application, UncaughtErrorTest,
    ::testing::Values(
        HandlerCase{"other_error", "No Such Column: G_SN", "no such column: g_sn", false},
        HandlerCase{"other_table", "Table QVD_GOODS is locked", "table qvd_goods is locked", false},
        HandlerCase{"file_in_mixed_case", "数据库文件 /home/shop/data/QVD.Db 无法使用：file is not a database",
                    "数据库格式不可识别！\r\n\r\n系统将退出！", true}),
    [](const auto& info) { return std::string(info.param.name); });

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
    const QString text = QStringLiteral("数据库文件 /shop/data/qvd.db 无法打开：磁盘已满（database or disk is full）。");
    EXPECT_TRUE(app().ApplicationEvents1Exception(text, GetParam().code));
    EXPECT_EQ(messages.notices, QStringList{GetParam().formatMessage
                                                ? QString::fromUtf8(tarv::ui::databaseUnusableText)
                                                : text + QString::fromUtf8(tarv::ui::programEndsText)});
}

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
    const auto caption = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_TRUE(caption(QMessageBox::Yes).startsWith(QStringLiteral("是"))) << caption(QMessageBox::Yes).toStdString();
    EXPECT_TRUE(caption(QMessageBox::No).startsWith(QStringLiteral("否"))) << caption(QMessageBox::No).toStdString();
    EXPECT_TRUE(caption(QMessageBox::Ok).startsWith(QStringLiteral("确定"))) << caption(QMessageBox::Ok).toStdString();
    EXPECT_TRUE(caption(QMessageBox::Cancel).startsWith(QStringLiteral("取消"))) << caption(QMessageBox::Cancel).toStdString();
}

// An error thrown by an event handler reaches the handler instead of ending the process.
class Throwing : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) throw std::runtime_error("Disk I/O Error");
        return QObject::event(e);
    }
};

TEST(Application, ErrorsNoCodeCaughtGoThroughTheHandler)
{
    ScriptedMessages messages;
    Throwing target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_EQ(messages.notices, QStringList{"disk i/o error"});
}

} // namespace
