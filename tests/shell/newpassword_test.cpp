/*
 * Enters a password with refused characters in three ways and checks that the boxes and the stored
 * password hold only what is left. Each case supplies just the way of entry; the one test body
 * opens the dialog, fills both boxes, confirms and then looks the operator up.
 */
#include "shell/passwords.h"
#include "shell/pwdmodi.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;
using tarv::test::pasteFromContextMenu;

namespace {

// A way of getting text into a box. It works on the focused box of an active window, as the test
// arranges.
struct NewPasswordCase {
    const char* name;
    std::function<void(QLineEdit&, const QString&)> enter;
};
TARV_PRINTS_AS_NAME(NewPasswordCase)

class NewPasswordTest : public test::ShellFixture, public ::testing::WithParamInterface<NewPasswordCase> {};

// A new password holds none of the characters code boxes refuse, however it was entered.
TEST_P(NewPasswordTest, RefusedCharactersNeverReachTheStoredPassword)
{
    setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    shell::TF_PwdModi pwd(context());
    pwd.show();
    pwd.activateWindow();
    // Key and clipboard input depend on the focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pwd));
    QTest::keyClicks(pwd.tOldPwd, QStringLiteral("pw"));
    for (QLineEdit* box : {pwd.tnewpwd, pwd.tnewpwd2}) {
        box->setFocus();
        GetParam().enter(*box, QStringLiteral("a'b%c"));
        // Both ' and % are dropped and the other characters stay in order, so a'b%c becomes abc.
        EXPECT_EQ(box->text(), QStringLiteral("abc"));
    }
    QTest::mouseClick(pwd.btnOK, Qt::LeftButton);

    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("密码修改成功！")});
    // The match is made against the database, so it covers the stored password and not just the
    // boxes.
    EXPECT_TRUE(shell::matchOperator(db(), QStringLiteral("admin"), QStringLiteral("abc")));
}

INSTANTIATE_TEST_SUITE_P(Passwords, NewPasswordTest, ::testing::Values(
    NewPasswordCase{"typed", [](QLineEdit& box, const QString& text) { QTest::keyClicks(&box, text); }},
    NewPasswordCase{"pasted_by_keys",
                    [](QLineEdit& box, const QString& text) {
                        QGuiApplication::clipboard()->setText(text);
                        QTest::keySequence(&box, QKeySequence::Paste);
                    }},
    NewPasswordCase{"pasted_from_the_context_menu", pasteFromContextMenu}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
