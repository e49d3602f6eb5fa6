/*
 * Runs the path of an operator who has no password yet: F5 in the login opens the password form,
 * and the login goes on once a new password is stored or waits if none is. The fixture empties
 * admin's password, replaces the schema upgrade in the shared login chain with a no-op and clears
 * the session, so a filled operatorName shows that a login went through. A dialog opened on the
 * way is handed to the function given to dialogs.drive, which plays the user. The later tests
 * check the flags, sizes and geometry of the login, password, skin, main and lock windows.
 */
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/passwords.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace tarv;

namespace {

class FirstLoginTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // loginChain() hands out shared state, so a copy is kept here and put back in TearDown;
        // otherwise the no-op upgrade would leak into later tests.
        saved = shell::loginChain();
        shell::loginChain().upgradeSchema = [](foundation::Db&, const foundation::Session&) {};
        setClearPassword(QStringLiteral("admin"), {});
        s = foundation::Session{};
    }
    void TearDown() override
    {
        shell::loginChain() = saved;
        ShellFixture::TearDown();
    }
    shell::LoginChain saved;
};

// Whether a window manager keeps `w` in front: every other visible window is one it stands over
// (a window it is transient for), or one that does not stay on top while `w` does.
bool inFront(const QWidget& w)
{
    // The chain of windows that w is transient for. A widget without a native window yet has no
    // handle, which leaves the list empty.
    QList<const QWindow*> under;
    for (const QWindow* p = w.windowHandle() ? w.windowHandle()->transientParent() : nullptr; p; p = p->transientParent())
        under << p;
    const bool onTop = w.windowFlags() & Qt::WindowStaysOnTopHint;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &w || !other->isVisible()) continue;
        if (under.contains(other->windowHandle())) continue;
        // The flag helps in one direction: with w on top, an ordinary window cannot cover it. If
        // both windows stay on top, or neither does, an unrelated visible window makes the answer
        // false.
        if (onTop && !(other->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
        return false;
    }
    return true;
}

// What the user met when the password form came up, and what he typed into it.
struct Seen {
    bool active = false, visible = false, modal = false, inFront = false, centred = false;
    QString focus, title;
    QStringList rows;
};

TEST_F(FirstLoginTest, PasswordFormIsTheActiveFrontWindowTakesTheKeysAndTheLoginGoesOn)
{
    shell::TF_Login login(context());
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));

    Seen seen;
    // The real modal loop, as the program runs it; the keys go wherever the focus is.
    dialogs.drive([&](QDialog& d) {
        // Queued before exec() starts, so the body runs inside the modal loop. With d as the
        // context object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &d, [&] {
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; });
            seen.active = QApplication::activeWindow() == &d;
            seen.visible = d.isVisible();
            seen.modal = QApplication::activeModalWidget() == &d;
            seen.inFront = inFront(d);
            // Allows for rounding in the centring: centres apart by (2, 2) add up to 4 and pass,
            // (3, 2) adds up to 5 and fails.
            seen.centred = (d.frameGeometry().center() - login.frameGeometry().center()).manhattanLength() <= 4;
            seen.title = d.windowTitle();
            if (QWidget* f = QApplication::focusWidget()) seen.focus = f->objectName();
            for (QLineEdit* box : d.findChildren<QLineEdit*>())
                if (box->isVisible()) seen.rows << box->objectName();
            // With a null widget QTest looks up the keyboard focus at each call. The second
            // "fresh" therefore reaches the repeat box only if Return has moved the focus there.
            QWidget* const focused = nullptr; // the keyboard, not a chosen widget
            QTest::keyClicks(focused, QStringLiteral("fresh"));
            QTest::keyClick(focused, Qt::Key_Return);
            QTest::keyClicks(focused, QStringLiteral("fresh"));
            QTest::keyClick(focused, Qt::Key_F5);
            // Ends exec() if F5 did not close the form, so that a failure is reported instead of
            // the test hanging in the modal loop.
            if (d.isVisible()) d.reject();
        });
        return d.exec();
    });
    // Nothing has been typed: the empty field matches admin's empty password. The handler above
    // runs within this key click, so seen is filled when it returns.
    QTest::keyClick(login.tpwd, Qt::Key_F5);

    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.inFront);
    EXPECT_TRUE(seen.centred);
    EXPECT_EQ(seen.title, QStringLiteral("设置登录密码"));
    EXPECT_EQ(seen.focus, QStringLiteral("tnewpwd"));
    EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("tnewpwd"), QStringLiteral("tnewpwd2")}));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("密码修改成功！")});
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(s.operatorName, QStringLiteral("admin"));
    EXPECT_TRUE(shell::matchOperator(db(), QStringLiteral("admin"), QStringLiteral("fresh")));
}

TEST_F(FirstLoginTest, EmptyNewPasswordIsRefusedAndTheLoginWaits)
{
    shell::TF_Login login(context());
    login.show();
    dialogs.drive([](QDialog& d) {
        auto& pwd = dynamic_cast<shell::TF_PwdModi&>(d);
        // Shown without exec(): the keys are sent straight to the widgets, and the form's result
        // is returned in place of the one exec() would give.
        pwd.show();
        // Both new password boxes are still empty here. The form has to stay open with the focus
        // in the first box, and Escape then leaves it without a password.
        QTest::keyClick(pwd.focusWidget(), Qt::Key_F5);
        EXPECT_TRUE(pwd.isVisible());
        EXPECT_EQ(pwd.focusWidget(), pwd.tnewpwd);
        QTest::keyClick(pwd.focusWidget(), Qt::Key_Escape);
        return pwd.result();
    });
    QTest::keyClick(login.tpwd, Qt::Key_F5);

    EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(shell::emptyNewPasswordText)});
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(s.operatorName.isEmpty());
}

TEST_F(FirstLoginTest, PasswordChangeFromTheMenusStillAsksTheCurrentPassword)
{
    // A name in the session stands for an operator already logged in. The form is not put into its
    // first-password mode, so it must show the old password box and hide the hint.
    s.operatorName = QStringLiteral("admin");
    auto* pwd = forms->form<shell::TF_PwdModi>(QStringLiteral("TF_PwdModi"));
    pwd->show();
    EXPECT_EQ(pwd->windowTitle(), QStringLiteral("修改密码"));
    EXPECT_TRUE(pwd->tOldPwd->isVisible());
    EXPECT_FALSE(pwd->lHint->isVisible());
    EXPECT_EQ(pwd->focusWidget(), pwd->tOldPwd);
}

// ---- Windows as a desktop user expects them ----

struct DialogCase {
    const char* name;
    // A function rather than a dialog, because the cases are built before a test has its form
    // registry.
    std::function<QDialog*(shell::FormRegistry&)> make;
};
TARV_PRINTS_AS_NAME(DialogCase)

class DialogWindowTest : public FirstLoginTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogWindowTest, HasNoMinimiseOrMaximiseAndAFixedSize)
{
    QDialog* d = GetParam().make(*forms);
    d->show();
    const Qt::WindowFlags flags = d->windowFlags();
    // This hint switches off the default title bar buttons, so the button flags that are set
    // explicitly are the ones that count.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    // A window manager that draws its buttons anyway can still not stretch it.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    d->hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, DialogWindowTest, ::testing::Values(
    DialogCase{"login", [](shell::FormRegistry& forms) {
        return forms.form(QStringLiteral("TF_Login"));
    }},
    DialogCase{"password_change", [](shell::FormRegistry& forms) {
        return forms.form(QStringLiteral("TF_PwdModi"));
    }},
    DialogCase{"first_password", [](shell::FormRegistry& forms) {
        auto* pwd = forms.form<shell::TF_PwdModi>(QStringLiteral("TF_PwdModi"));
        // The same form as in the case before, switched to its first-password mode before it is
        // shown; the different set of rows must not make it resizable.
        pwd->setFirstPasswordFor(QStringLiteral("admin"));
        return static_cast<QDialog*>(pwd);
    }},
    DialogCase{"skin_chooser", [](shell::FormRegistry& forms) {
        return forms.form(QStringLiteral("TF_Skin"));
    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstLoginTest, MainWindowFillsTheWorkAreaEvenWhereNothingMaximisesIt)
{
    // SetUp left admin without a password, which would bring up the password form. The password
    // and the login's answer have to be in place before FormShow.
    setPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    shell::TF_MainForm main(*dm, s);
    answerLoginsWith(QStringLiteral("pw"));
    ASSERT_TRUE(main.FormShow());
    const QRect work = main.screen()->availableGeometry();
    EXPECT_TRUE(main.isMaximized());
    // Without a window manager the window keeps its own geometry: it must cover the work area.
    main.setWindowState(Qt::WindowNoState);
    EXPECT_GE(main.width(), work.width());
    EXPECT_GE(main.height(), work.height());
}

TEST_F(FirstLoginTest, LockCoversTheWholeScreenEachTimeItShows)
{
    s.operatorName = QStringLiteral("admin");
    auto* lock = forms->form<shell::TF_Xtsd>(QStringLiteral("TF_Xtsd"));
    // Two rounds on the same form: the second fails if the geometry is set at the first showing
    // alone.
    for (int i = 0; i < 2; ++i) {
        lock->show();
        EXPECT_EQ(lock->geometry(), lock->screen()->geometry());
        lock->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(lock->geometry(), lock->screen()->geometry());
        // admin's password is empty, so F5 on the empty field unlocks and the next round starts
        // from a hidden window.
        QTest::keyClick(lock->tpwd, Qt::Key_F5);
        EXPECT_FALSE(lock->isVisible());
    }
}

} // namespace
