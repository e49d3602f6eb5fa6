#include "ui/messages.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;

namespace {

struct ShownBox {
    QString caption;
    QString text;
    QString detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
};

// Shows the box the way a form does and answers it once it is up.
ShownBox showBox(const std::function<void()>& show)
{
    ShownBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {box->windowTitle(), box->text(), box->detailedText(), box->icon(), box->width()};
        box->done(QMessageBox::Cancel);
    });
    show();
    return seen;
}

struct BoxCase {
    const char* name;
    std::function<void(ui::BoxMessages&)> show;
    const char* caption;
};
TARV_PRINTS_AS_NAME(BoxCase)

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Beside the caption the window manager puts its icon and buttons, in a title font of its own.
TEST_P(MessageBoxTest, IsWideEnoughForItsWholeCaption)
{
    ui::BoxMessages boxes;
    const ShownBox seen = showBox([&] { GetParam().show(boxes); });
    ASSERT_EQ(seen.caption, QString::fromUtf8(GetParam().caption));
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    EXPECT_GE(seen.width, QFontMetrics(title).horizontalAdvance(seen.caption) + 120);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageBoxTest, ::testing::Values(
    BoxCase{"notice", [](ui::BoxMessages& m) { m.notice("好"); }, "系统提示"},
    BoxCase{"failure", [](ui::BoxMessages& m) { m.failure("好", "detail"); }, "系统提示"},
    BoxCase{"confirm", [](ui::BoxMessages& m) { m.confirm("好？"); }, "信息提醒"},
    BoxCase{"confirm3", [](ui::BoxMessages& m) { m.confirm3("好？"); }, "信息提醒"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Messages, AFailureKeepsTheTechnicalTextBehindItsDetails)
{
    ui::BoxMessages boxes;
    const ShownBox seen = showBox([&] { boxes.failure("数据库操作出错。\r\n\r\n请再试一次。", "database is locked"); });
    EXPECT_EQ(seen.caption, "系统提示");
    EXPECT_EQ(seen.text, "数据库操作出错。\n\n请再试一次。");
    EXPECT_EQ(seen.detail, "database is locked");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

} // namespace
