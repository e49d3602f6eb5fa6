#include "ui/application.h"
#include "tests/support/scripted.h"

#include <QEvent>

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
