#include "ui/progresswork.h"
#include "foundation/db/connection.h"
#include "foundation/posting/ledger.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarv;

namespace {

struct WorkCase {
    const char* name;
    std::function<void(const ui::WorkProgress&)> work;
    bool finished;
    QStringList notices;
};
TARV_PRINTS_AS_NAME(WorkCase)

class ProgressWorkTest : public ::testing::TestWithParam<WorkCase> {};

TEST_P(ProgressWorkTest, TheOutcomeAndWhatTheUserIsTold)
{
    test::ScriptedMessages messages;
    const WorkCase& c = GetParam();
    EXPECT_EQ(ui::runWithProgress(nullptr, QStringLiteral("正在计算……"), c.work), c.finished);
    EXPECT_EQ(messages.notices, c.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressWorkTest,
    ::testing::Values(WorkCase{"finished", [](const ui::WorkProgress& p) { EXPECT_TRUE(p(1, 2) && p(2, 2)); }, true, {}},
                      WorkCase{"stopped", [](const ui::WorkProgress&) { throw foundation::WalkStopped(); }, false,
                               {QStringLiteral("操作已停止，数据没有任何改变。")}},
                      WorkCase{"database_failure", [](const ui::WorkProgress&) { throw foundation::DbError(QStringLiteral("disk I/O error")); },
                               false, {QStringLiteral("数据库操作失败，数据没有任何改变。")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressWork, StoppingInTheDialogIsWhatTheWorkHears)
{
    test::ScriptedMessages messages;
    bool heardStop = false;
    const bool finished = ui::runWithProgress(nullptr, QStringLiteral("正在计算……"), [&](const ui::WorkProgress& p) {
        for (auto* d : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(d)) dialog->cancel();
        heardStop = !p(1, 10);
        if (heardStop) throw foundation::WalkStopped();
    });
    EXPECT_TRUE(heardStop);
    EXPECT_FALSE(finished);
}

} // namespace
