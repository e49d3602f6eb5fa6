/*
 * Covers stored passwords from the matching rule up to the dialogs that use it: login, password
 * change and screen lock. LoginTest replaces two hooks of the shared login chain with recorders,
 * gives admin the password "pw" and clears the session; the tests then type into the real controls
 * and read session, log rows and messages. The parameterised suites vary the start mode, the key
 * pressed and the way an old password is replaced. Dialogs opened by other code are answered by
 * the function passed to dialogs.drive.
 */
#include "foundation/db/dbo.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/passwords.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"
#include "platform/secrets/passwordhash.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace tarv;
using shell::PasswordMatch;

namespace {

// ---- The rule of stored passwords ----

struct PasswordCase {
    const char* name;
    const char* stored; // as the column holds it, or the password it was stored from
    // True sends the text through storedPassword first; false puts it in as the raw column value,
    // which is how empty and clear-text passwords are made.
    bool storedByRule;
    const char* typed;
    PasswordMatch expected;
};

TARV_PRINTS_AS_NAME(PasswordCase)

class PasswordRuleTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordRuleTest, TypedAgainstStored)
{
    const PasswordCase& c = GetParam();
    const QString stored = c.storedByRule ? shell::storedPassword(QString::fromUtf8(c.stored)) : QString::fromUtf8(c.stored);
    EXPECT_EQ(shell::matchPassword(stored, QString::fromUtf8(c.typed)), c.expected);
}

// Typed text is trimmed and sanitised before it is compared. "  secret " matches the hash of
// "secret", and "a$b" and "a￥b" come to the same password, whichever of the two was stored. Case
// still counts: "secreT" is refused. A password of blanks is stored as an empty one, so it gives
// Empty, not Hashed.
INSTANTIATE_TEST_SUITE_P(Passwords, PasswordRuleTest, ::testing::Values(
    PasswordCase{"empty_typed_empty", "", false, "", PasswordMatch::Empty},
    PasswordCase{"empty_typed_blanks", "", false, "   ", PasswordMatch::Empty},
    PasswordCase{"empty_typed_text", "", false, "x", PasswordMatch::None},
    PasswordCase{"hashed", "secret", true, "secret", PasswordMatch::Hashed},
    PasswordCase{"hashed_blanks_around", "secret", true, "  secret ", PasswordMatch::Hashed},
    PasswordCase{"hashed_wrong", "secret", true, "secreT", PasswordMatch::None},
    PasswordCase{"hashed_typed_empty", "secret", true, "", PasswordMatch::None},
    PasswordCase{"stored_blanks_are_empty", "   ", true, "", PasswordMatch::Empty},
    PasswordCase{"legacy_clear", "secret", false, " secret", PasswordMatch::Legacy},
    PasswordCase{"legacy_clear_wrong", "secret", false, "secre", PasswordMatch::None},
    PasswordCase{"sanitised_dollar", "a$b'c", true, "a$b'c", PasswordMatch::Hashed},
    PasswordCase{"sanitised_same_as_fullwidth", "a$b", true, "a￥b", PasswordMatch::Hashed},
    PasswordCase{"legacy_clear_sanitised", "a￥b", false, "a$b", PasswordMatch::Legacy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordRule, StoredFormIsASaltedHashWithoutTheClearText)
{
    const QString once = shell::storedPassword(QStringLiteral("secret"));
    EXPECT_TRUE(platform::isPasswordHash(once));
    EXPECT_FALSE(once.contains(QStringLiteral("secret")));
    // Two calls with the same password differ because of the salt, so stored values can't be
    // compared as strings; matchPassword has to do it.
    EXPECT_NE(once, shell::storedPassword(QStringLiteral("secret")));
}

// ---- The login ----

class LoginTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        saved = shell::loginChain();
        // The recorders capture this fixture, so the saved chain must be put back before the
        // fixture is gone.
        shell::loginChain().upgradeSchema = [this](foundation::Db&, const foundation::Session&) { ++upgrades; };
        shell::loginChain().releaseMemberTopUpGifts = [this](foundation::Db&, const foundation::Session& who) {
            giftsReleasedBy << who.operatorName;
        };
        setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
        // Who logs in starts from nothing: no operator, no settings.
        s = foundation::Session{};
    }
    void TearDown() override
    {
        shell::loginChain() = saved;
        ShellFixture::TearDown();
    }

    int logRows(const QString& note)
    {
        // Counts by the exact note text; the login writes "登录系统".
        return scalar(QStringLiteral("SELECT count(*) FROM qvd_log WHERE log_note=?"), {note}).toInt();
    }

    // A login shown as its caller shows it; typing and keys go to its controls.
    std::unique_ptr<shell::TF_Login> showLogin()
    {
        auto login = std::make_unique<shell::TF_Login>(context());
        login->show();
        return login;
    }

    void choose(shell::TF_Login& login, const QString& name)
    {
        // findText gives -1 for a name that is not listed, which leaves the combo box with no
        // selection instead of failing here.
        login.comAdmin->setCurrentIndex(login.comAdmin->findText(name));
    }

    shell::LoginChain saved;
    int upgrades = 0;
    QStringList giftsReleasedBy;
};

struct ModeCase {
    const char* name;
    // Both modes are copied into the session before the login is shown.
    const char* formMode;
    const char* runMode;
    bool logsAndLoads; // log row, settings, upgrade
    // What endsProgram() must say after Escape; after a successful login it is false in each mode.
    bool escEndsProgram;
};

TARV_PRINTS_AS_NAME(ModeCase)

class LoginModeTest : public LoginTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LoginModeTest, WhatALoginDoes)
{
    const ModeCase& c = GetParam();
    s.formMode = QString::fromLatin1(c.formMode);
    s.runMode = QString::fromLatin1(c.runMode);
    auto login = showLogin();
    // The blanks around the password are trimmed, so this logs in with "pw".
    QTest::keyClicks(login->tpwd, QStringLiteral(" pw "));
    QTest::keyClick(login->tpwd, Qt::Key_F5);

    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_FALSE(login->endsProgram());
    EXPECT_EQ(s.operatorName, QStringLiteral("admin"));
    EXPECT_EQ(s.operatorNo, QStringLiteral("100001"));
    EXPECT_EQ(s.operatorRoleNo, QStringLiteral("100001"));
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), c.logsAndLoads ? 1 : 0);
    // The currency symbol stands for the settings: the session was cleared in SetUp, so the symbol
    // is there only if this login loaded them.
    EXPECT_EQ(s.currencySymbol == QStringLiteral("￥"), c.logsAndLoads);
    EXPECT_EQ(upgrades, c.logsAndLoads ? 1 : 0);
    // Runs in each mode, the till included. The recorded name also shows that the operator is
    // already in the session when the hook is called.
    EXPECT_EQ(giftsReleasedBy, QStringList{QStringLiteral("admin")});
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_P(LoginModeTest, EscapeEndsTheProgramExceptAtAChangeOfOperator)
{
    const ModeCase& c = GetParam();
    s.formMode = QString::fromLatin1(c.formMode);
    s.runMode = QString::fromLatin1(c.runMode);
    // Stands for the operator at work before the dialog opened; giving up the login must not touch
    // the name.
    s.operatorName = QStringLiteral("before");
    auto login = showLogin();
    QTest::keyClick(login->tpwd, Qt::Key_Escape);

    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(login->endsProgram(), c.escEndsProgram);
    EXPECT_EQ(s.operatorName, QStringLiteral("before"));
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 0);
    EXPECT_EQ(upgrades, 0);
    EXPECT_TRUE(giftsReleasedBy.isEmpty());
}

// "hb" differs from a plain start only in Escape, which returns to the running program. "PosLogin"
// skips the log row, settings and upgrade but still ends the program on Escape.
INSTANTIATE_TEST_SUITE_P(Login, LoginModeTest, ::testing::Values(
    ModeCase{"start", "", "", true, true},
    ModeCase{"change_of_operator", "hb", "", true, false},
    ModeCase{"till", "", "PosLogin", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each key typed where the login puts the user: the password box, or the operator list.
struct LoginKeyCase {
    const char* name;
    bool inOperatorList;
    Qt::Key key;
    int result;
};
TARV_PRINTS_AS_NAME(LoginKeyCase)

class LoginKeyTest : public LoginTest, public ::testing::WithParamInterface<LoginKeyCase> {};

TEST_P(LoginKeyTest, KeyTypedInAFieldRunsItsButton)
{
    const LoginKeyCase& c = GetParam();
    auto login = showLogin();
    // Typed into whatever has the focus after showing, so the accepted cases also prove that the
    // login starts in the password box.
    QTest::keyClicks(login->focusWidget(), QStringLiteral("pw"));
    if (c.inOperatorList) login->comAdmin->setFocus();
    QTest::keyClick(login->focusWidget(), c.key);

    EXPECT_EQ(login->result(), c.result);
    EXPECT_FALSE(login->isVisible());
    // The name is empty exactly when the login was not accepted: Escape compares true with true,
    // F5 compares false with false.
    EXPECT_EQ(s.operatorName.isEmpty(), c.result != QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Login, LoginKeyTest, ::testing::Values(
    LoginKeyCase{"f5_in_the_password", false, Qt::Key_F5, QDialog::Accepted},
    LoginKeyCase{"return_in_the_password", false, Qt::Key_Return, QDialog::Accepted},
    LoginKeyCase{"keypad_enter_in_the_password", false, Qt::Key_Enter, QDialog::Accepted},
    LoginKeyCase{"esc_in_the_password", false, Qt::Key_Escape, QDialog::Rejected},
    LoginKeyCase{"f5_in_the_operator_list", true, Qt::Key_F5, QDialog::Accepted},
    LoginKeyCase{"return_in_the_operator_list", true, Qt::Key_Return, QDialog::Accepted},
    LoginKeyCase{"esc_in_the_operator_list", true, Qt::Key_Escape, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, OkKeysRunOnAfterAFailedUpgradeThoughTheButtonIsGreyed)
{
    bool failed = false;
    // Throws on the first call and counts from the second on, so upgrades == 1 below means that
    // one retry went through.
    shell::loginChain().upgradeSchema = [&](foundation::Db&, const foundation::Session&) {
        if (!failed) {
            failed = true;
            throw std::runtime_error("upgrade step failed");
        }
        ++upgrades;
    };
    auto login = showLogin();
    QTest::keyClicks(login->tpwd, QStringLiteral("pw"));
    QTest::keyClick(login->tpwd, Qt::Key_F5);
    ASSERT_EQ(messages.notices.size(), 1);
    // The notice is a general text; the exception's own message goes to the details.
    EXPECT_TRUE(messages.notices[0].startsWith(QStringLiteral("程序出错，刚才的操作没有完成。"))) << messages.notices[0].toStdString();
    EXPECT_EQ(messages.details, QStringList{QStringLiteral("upgrade step failed")});
    ASSERT_TRUE(login->isVisible());
    EXPECT_FALSE(login->btnOK->isEnabled());

    // The password is not typed again: the field still holds it after the failure. Return must
    // work although btnOK is disabled, unlike F5 in the password change form, which obeys its
    // button.
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(upgrades, 1);
}

TEST_F(LoginTest, WrongPasswordKeepsTheDialogOpenAndChangesNothing)
{
    auto login = showLogin();
    QTest::keyClicks(login->tpwd, QStringLiteral("nope"));
    QTest::keyClick(login->tpwd, Qt::Key_Return);

    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(shell::wrongLoginText)});
    EXPECT_TRUE(login->isVisible());
    // The field is emptied, so the next try does not append to the wrong text.
    EXPECT_TRUE(login->tpwd->text().isEmpty());
    EXPECT_TRUE(s.operatorName.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 0);
}

TEST_F(LoginTest, DisabledOperatorsAreNotListed)
{
    // The trailing 1 marks the operator as disabled; "li" below is added without it and has to be
    // listed.
    addOperator(QStringLiteral("100002"), QStringLiteral("zhang"), QStringLiteral("100001"), QStringLiteral("x"), 1);
    addOperator(QStringLiteral("100003"), QStringLiteral("li"), QStringLiteral("100001"), QStringLiteral("x"));
    auto login = showLogin();
    QStringList listed;
    for (int i = 0; i < login->comAdmin->count(); ++i) listed << login->comAdmin->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("admin"), QStringLiteral("li")}));
}

TEST_F(LoginTest, LegacyClearPasswordLogsInOnceAndIsStoredHashed)
{
    setClearPassword(QStringLiteral("admin"), QStringLiteral("old"));
    auto login = showLogin();
    QTest::keyClicks(login->tpwd, QStringLiteral("old"));
    QTest::keyClick(login->tpwd, Qt::Key_F5);

    ASSERT_EQ(login->result(), QDialog::Accepted);
    // The login itself replaced the clear text. Matching as Hashed rather than Legacy shows that
    // the same password still works in its new form.
    const QString stored = scalar(QStringLiteral("SELECT a_pwd FROM qvd_admin WHERE a_name='admin'"));
    EXPECT_TRUE(platform::isPasswordHash(stored));
    EXPECT_EQ(shell::matchPassword(stored, QStringLiteral("old")), PasswordMatch::Hashed);
}

TEST_F(LoginTest, EmptyPasswordIsHintedAndMustBeSetBeforeTheTurnOpens)
{
    setClearPassword(QStringLiteral("admin"), {});
    auto login = showLogin();
    // The hint is there as soon as the login appears, before a key is pressed.
    EXPECT_EQ(login->lMsg->text(), QString::fromUtf8(shell::emptyPasswordHint));

    // Leaving the password dialog without a new password: no login.
    dialogs.drive([](QDialog&) { return QDialog::Rejected; });
    // First attempt: the dialog is rejected, so neither the session nor the log may change.
    QTest::keyClick(login->tpwd, Qt::Key_F5);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(s.operatorName.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 0);

    dialogs.drive([](QDialog& d) {
        auto& pwd = dynamic_cast<shell::TF_PwdModi&>(d);
        pwd.show();
        EXPECT_EQ(pwd.aname->text(), QStringLiteral("admin"));
        EXPECT_EQ(pwd.lHint->text(), QString::fromUtf8(shell::setFirstPasswordText));
        EXPECT_TRUE(pwd.lHint->isVisible());
        EXPECT_FALSE(pwd.tOldPwd->isVisible());
        QTest::keyClicks(pwd.tnewpwd, QStringLiteral("fresh"));
        // Trailing blanks are trimmed before the two entries are compared, so "fresh" and "fresh
        // " count as equal.
        QTest::keyClicks(pwd.tnewpwd2, QStringLiteral("fresh  "));
        QTest::keyClick(pwd.tnewpwd2, Qt::Key_F5);
        return pwd.result();
    });
    // Drops anything noted so far, so that the check below sees the second attempt alone.
    messages.notices.clear();
    QTest::keyClick(login->tpwd, Qt::Key_F5);

    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("密码修改成功！")});
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(s.operatorName, QStringLiteral("admin"));
    EXPECT_EQ(shell::matchPassword(scalar(QStringLiteral("SELECT a_pwd FROM qvd_admin WHERE a_name='admin'")),
                                   QStringLiteral("fresh")),
              PasswordMatch::Hashed);
}

TEST_F(LoginTest, FirstLoginGivesTheOperatorTheDefaultSkin)
{
    // A new operator, not admin, so that the skin row can be traced to this login.
    addOperator(QStringLiteral("100002"), QStringLiteral("li"), QStringLiteral("100001"), QStringLiteral("x"));
    auto login = showLogin();
    choose(*login, QStringLiteral("li"));
    QTest::keyClicks(login->tpwd, QStringLiteral("x"));
    QTest::keyClick(login->tpwd, Qt::Key_F5);

    ASSERT_EQ(login->result(), QDialog::Accepted);
    // group_concat also shows that there is a single row: two would read "iMaginary,iMaginary".
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(skin_name) FROM qvd_skin WHERE a_name='li'")), QStringLiteral("iMaginary"));
    auto* skin = forms->form<shell::TF_Skin>(QStringLiteral("TF_Skin"));
    EXPECT_EQ(skin->currentSkin(), QStringLiteral("iMaginary"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("iMaginary")));
}

TEST_F(LoginTest, PasswordChangeRefusesDifferentNewPasswordsAndAWrongCurrentOne)
{
    using shell::PasswordChange;
    const QString admin = QStringLiteral("admin");
    // The current password is right here, so the differing new ones are the reason for the
    // refusal. The next call has equal new ones and a wrong current one. The third gives "pw"
    // again as the current password, which works only if the two refusals changed nothing; its "a$
    // " and " a$" are equal once trimmed.
    EXPECT_EQ(shell::changeOperatorPassword(db(), admin, QStringLiteral("pw"), QStringLiteral("a"), QStringLiteral("b")),
              PasswordChange::NewPasswordsDiffer);
    EXPECT_EQ(shell::changeOperatorPassword(db(), admin, QStringLiteral("px"), QStringLiteral("a"), QStringLiteral("a")),
              PasswordChange::WrongCurrentPassword);
    EXPECT_EQ(shell::changeOperatorPassword(db(), admin, QStringLiteral("pw"), QStringLiteral("a$ "), QStringLiteral(" a$")),
              PasswordChange::Changed);
    EXPECT_TRUE(shell::matchOperator(db(), admin, QStringLiteral("a$")));
}

// ---- The password change from the keyboard ----

class PwdModiKeyTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // Set before the form is built and shown, because the form changes the password of the
        // session's operator.
        s.operatorName = QStringLiteral("admin");
        pwd = std::make_unique<shell::TF_PwdModi>(context());
        pwd->show();
    }
    void TearDown() override
    {
        // The form was built on the fixture's context, so it goes before the base class takes that
        // down.
        pwd.reset();
        LoginTest::TearDown();
    }
    void type(const QString& text, Qt::Key key)
    {
        // The focus is looked up for the text and again for the key, as a keyboard would act, so a
        // sequence of calls follows wherever Enter has moved it.
        QTest::keyClicks(pwd->focusWidget(), text);
        QTest::keyClick(pwd->focusWidget(), key);
    }
    bool passwordIs(const QString& typed)
    {
        return shell::matchOperator(db(), QStringLiteral("admin"), typed).has_value();
    }
    std::unique_ptr<shell::TF_PwdModi> pwd;
};

TEST_F(PwdModiKeyTest, EnterMovesOnAndF5Changes)
{
    ASSERT_EQ(pwd->focusWidget(), pwd->tOldPwd);
    // Return and keypad Enter move to the next box and do not submit; the change waits for F5 in
    // the last one.
    type(QStringLiteral("pw"), Qt::Key_Return);
    EXPECT_EQ(pwd->focusWidget(), pwd->tnewpwd);
    type(QStringLiteral("neu"), Qt::Key_Enter);
    EXPECT_EQ(pwd->focusWidget(), pwd->tnewpwd2);
    type(QStringLiteral("neu"), Qt::Key_F5);

    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("密码修改成功！")});
    EXPECT_EQ(pwd->result(), QDialog::Accepted);
    EXPECT_TRUE(passwordIs(QStringLiteral("neu")));
}

TEST_F(PwdModiKeyTest, EscCloses)
{
    // Escape after typing discards the entry: the stored password is still "pw".
    type(QStringLiteral("pw"), Qt::Key_Escape);
    EXPECT_FALSE(pwd->isVisible());
    EXPECT_EQ(pwd->result(), QDialog::Rejected);
    EXPECT_TRUE(passwordIs(QStringLiteral("pw")));
}

TEST_F(PwdModiKeyTest, F5DoesNothingWhileTheButtonIsHiddenOrGreyed)
{
    // The three boxes hold a change that would succeed, so the state of the button is what stops
    // F5.
    pwd->tOldPwd->setText(QStringLiteral("pw"));
    pwd->tnewpwd->setText(QStringLiteral("neu"));
    pwd->tnewpwd2->setText(QStringLiteral("neu"));
    pwd->btnOK->hide();
    QTest::keyClick(pwd->focusWidget(), Qt::Key_F5);
    // Shown again before it is greyed, so that each state is tested by itself.
    pwd->btnOK->show();
    pwd->btnOK->setEnabled(false);
    QTest::keyClick(pwd->focusWidget(), Qt::Key_F5);

    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_TRUE(pwd->isVisible());
    EXPECT_TRUE(passwordIs(QStringLiteral("pw")));
}

// ---- What a replaced password leaves behind ----

struct Replacement {
    const char* name;
    // Carries out one way of replacing the password; clear is the old text, which each way needs
    // as proof of the current password.
    std::function<void(foundation::Db&, const QString& clear)> replace;
};
TARV_PRINTS_AS_NAME(Replacement)

struct OldCopy {
    const char* name;
    bool inDatabaseFile; // checkpointed before it was replaced, or still in the write-ahead log only
};
TARV_PRINTS_AS_NAME(OldCopy)

class ReplacedPasswordTest : public LoginTest, public ::testing::WithParamInterface<std::tuple<Replacement, OldCopy>> {
};

TEST_P(ReplacedPasswordTest, OldClearTextIsInNeitherFile)
{
    const auto& [replacement, copy] = GetParam();
    // Long and distinctive, so that a hit in the raw bytes of the files can't be a coincidence.
    const QString clear = QStringLiteral("Clear-Old-Pw-31415");
    setClearPassword(QStringLiteral("admin"), clear);
    // Rows stored after it keep the old value's place from being reused at once.
    addOperator(QStringLiteral("100002"), QStringLiteral("li"), QStringLiteral("100001"), QStringLiteral("x"));
    // TRUNCATE copies the write-ahead log into the database file and then empties the log. Without
    // it the fresh row is still in the log.
    if (copy.inDatabaseFile) foundation::getScalar(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Shows that the search finds the text while it is there; without this the negative check at
    // the end would prove nothing.
    ASSERT_TRUE(dbFilesHold(clear.toUtf8()));

    replacement.replace(db(), clear);

    EXPECT_NE(scalar(QStringLiteral("SELECT a_pwd FROM qvd_admin WHERE a_name='admin'")), clear);
    EXPECT_FALSE(dbFilesHold(clear.toUtf8()));
}

// Three ways of replacing times two places of the old copy give six tests, with names such as
// "login_in_wal_only".
INSTANTIATE_TEST_SUITE_P(Login, ReplacedPasswordTest,
    ::testing::Combine(
        ::testing::Values(
            Replacement{"login", [](foundation::Db& db, const QString& clear) {
                const auto match = shell::matchOperator(db, QStringLiteral("admin"), clear);
                // A failed ASSERT leaves this lambda, not the test; the test's own checks still
                // run afterwards.
                ASSERT_TRUE(match && match->legacy);
                shell::rewriteLegacyPassword(db, *match, clear);
            }},
            Replacement{"password_change", [](foundation::Db& db, const QString& clear) {
                ASSERT_EQ(shell::changeOperatorPassword(db, QStringLiteral("admin"), clear, QStringLiteral("new"),
                                                        QStringLiteral("new")),
                          shell::PasswordChange::Changed);
            }},
            Replacement{"password_cleared", [](foundation::Db& db, const QString& clear) {
                // An empty new password is accepted by this function, so the column ends up empty
                // instead of hashed, and the old text must vanish all the same.
                ASSERT_EQ(shell::changeOperatorPassword(db, QStringLiteral("admin"), clear, {}, {}),
                          shell::PasswordChange::Changed);
            }}),
        ::testing::Values(OldCopy{"in_database_file", true}, OldCopy{"in_wal_only", false})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// ---- The screen lock ----

TEST_F(LoginTest, F2LocksUntilTheOperatorsPasswordIsTyped)
{
    s.operatorName = QStringLiteral("admin");
    shell::TF_MainForm main(*dm, s);
    QStringList seen;
    // The lock is shown without exec() and the steps run in order. A wrong password empties the
    // field, then Escape and close() both leave the lock up, and " pw " opens it after trimming.
    // The state after each stage goes into seen.
    dialogs.drive([&](QDialog& d) {
        auto& lock = dynamic_cast<shell::TF_Xtsd&>(d);
        lock.show();
        seen << lock.lAdmin->text();
        QTest::keyClicks(lock.tpwd, QStringLiteral("wrong"));
        QTest::keyClick(lock.tpwd, Qt::Key_F5);
        seen << lock.tpwd->text();
        QTest::keyClick(lock.tpwd, Qt::Key_Escape);
        lock.close();
        seen << (lock.isVisible() ? QStringLiteral("locked") : QStringLiteral("open"));
        QTest::keyClicks(lock.tpwd, QStringLiteral(" pw "));
        QTest::keyClick(lock.tpwd, Qt::Key_F5);
        seen << (lock.isVisible() ? QStringLiteral("locked") : QStringLiteral("open"));
        return lock.result();
    });
    // The handler runs within this key click, so seen is complete when the checks below read it.
    QTest::keyClick(&main, Qt::Key_F2);

    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("TF_Xtsd")});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("admin"), QString(), QStringLiteral("locked"), QStringLiteral("open")}));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("用户密码错误，请重新输入！")});
}

TEST_F(LoginTest, LockTakesAltF4AndEscWithoutClosing)
{
    s.operatorName = QStringLiteral("admin");
    shell::TF_Xtsd lock(context());
    lock.show();
    // Sent as a key event to the focused field, so the form itself has to swallow it; no window
    // manager is involved.
    QTest::keyClick(lock.focusWidget(), Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(lock.focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(lock.focusWidget(), lock.tpwd);
    EXPECT_TRUE(messages.notices.isEmpty());
}

TEST_F(LoginTest, LockOfAnOperatorWithoutPasswordOpensWithAnEmptyField)
{
    setClearPassword(QStringLiteral("admin"), {});
    s.operatorName = QStringLiteral("admin");
    shell::TF_Xtsd lock(context());
    lock.show();
    // Nothing is typed: an empty field matches the empty stored password, so an operator without
    // one can't be locked out.
    QTest::keyClick(lock.tpwd, Qt::Key_F5);
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.notices.isEmpty());
}

} // namespace
