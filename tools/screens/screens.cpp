// Pictures of the shell's windows, to look at them.
//   screens --forms <folder>   the splash, the login, every panel of the main window, the lock,
//                              the password change and the skin chooser, on a throw-away program
//                              folder, each saved as a .png in <folder>
//   screens --root <file.png>  the whole screen as it is now (run beside tarvdesk on one display)
#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "foundation/services/settings.h"
#include "shell/desk.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"
#include "shell/passwords.h"
#include "ui/application.h"
#include "ui/modal.h"

#include <QDir>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace tarv;

namespace {

// Ten rounds with 30 ms pauses, about 300 ms in all, so that timers and repaints falling due after
// the first round are handled as well.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(30);
    }
}

// Lets the widget finish its layout and painting before it is grabbed. A failure is printed and
// returned, not thrown, so the callers fold it into one flag and go on with the remaining
// pictures.
bool save(QWidget& w, const QString& folder, const QString& name)
{
    settle();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    return ok;
}

// Returns the exit code of the process: 1 when there is no primary screen or the file cannot be
// written. Window id 0 stands for the whole screen.
int grabRoot(const QString& file)
{
    settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(file) ? 0 : 1;
}

// Takes the place of the modal loop, so that a dialog which would wait for a user is photographed
// and answered by code.
class LoginRunner : public ui::ModalRunner {
public:
    LoginRunner(const QString& folder, bool& ok) : folder_(folder), ok_(ok) {}
    int exec(QDialog& dialog) override
    {
        // Any dialog other than the login is rejected at once, unseen, so the run does not stop to
        // wait for an answer.
        auto* login = dynamic_cast<shell::TF_Login*>(&dialog);
        if (!login) return QDialog::Rejected;
        login->show();
        ok_ &= save(*login, folder_, QStringLiteral("03-login"));
        // Must match the password grabForms stores for admin before it installs this runner.
        login->tpwd->setText(QStringLiteral("1"));
        login->btnOKClick();
        return login->result();
    }

private:
    QString folder_;
    // Refers to the flag of grabForms, so a login picture that fails also turns the exit code to
    // 1.
    bool& ok_;
};

// Builds a complete program in a temporary folder and drives it by calling the forms' handlers
// directly. The order matters: the databases are prepared and the forms registered before a window
// is made, and the operator's password is stored only after the first-password picture. Returns 0
// when every picture was saved, otherwise 1.
int grabForms(const QString& folder)
{
    QDir().mkpath(folder);
    // Declared ahead of the data module, so the folder is removed only after the module working in
    // it has been destroyed.
    QTemporaryDir home;
    foundation::ProgramFolder programFolder(home.path());
    programFolder.prepare(foundation::defaultAssetsDir());
    foundation::TF_DataModule dm(programFolder);
    dm.DataModuleCreate();
    foundation::prepareDatabases(dm);
    foundation::setDataModule(&dm);
    shell::registerShellForms();
    foundation::Session s;
    bool ok = true;

    {
        shell::TF_Loading splash;
        splash.show();
        ok &= save(splash, folder, QStringLiteral("01-splash"));
        // Calls the timer's handler by hand to bring the splash to its next step.
        splash.Timer1Timer();
        ok &= save(splash, folder, QStringLiteral("02-splash-step"));
    }

    // The first login of an operator without a password: the form stands over the login.
    {
        // The registry comes before the login and the password form, because the contexts of both
        // refer to it; leaving the block destroys all three before the main window is made.
        shell::FormRegistry firstForms(dm, s, nullptr);
        shell::TF_Login login(shell::FormContext{dm, dm.ADOConn, s, firstForms, nullptr});
        login.show();
        shell::TF_PwdModi first(shell::FormContext{dm, dm.ADOConn, s, firstForms, &login});
        first.setFirstPasswordFor(QStringLiteral("admin"));
        first.show();
        ok &= save(first, folder, QStringLiteral("03-first-password"));
    }

    // The login as the program shows it, answered by this runner.
    foundation::execSql(dm.ADOConn, QStringLiteral("UPDATE qvd_admin SET a_pwd=? WHERE a_name='admin'"),
                        {shell::storedPassword(QStringLiteral("1"))});
    // Installed before main.FormShow(), so that a login opened from there finds its answer ready.
    LoginRunner runner(folder, ok);
    ui::setModalRunner(&runner);
    shell::TF_MainForm main(dm, s);
    shell::FormRegistry& forms = main.forms();
    main.resize(1280, 800);
    main.FormShow();
    // The numbers 01 to 03 are taken by the splash, first-password and login pictures. Padded to
    // two digits, 4 becomes "04", which keeps the files sorted in the order they were taken.
    int n = 4;
    for (const shell::PanelSwitch& p : shell::panelSwitches()) {
        main.menuBtnClick(p.panel);
        ok &= save(main, folder, QStringLiteral("%1-panel-%2").arg(n++, 2, 10, QLatin1Char('0')).arg(QLatin1String(p.control)));
    }
    main.menuBtnClick(shell::Panel::Statistics);
    main.PopupMenu_Pos->popup(main.mapToGlobal(QPoint(400, 300)));
    ok &= save(*main.PopupMenu_Pos, folder, QStringLiteral("11-till-reports-menu"));
    main.PopupMenu_Pos->hide();

    for (const char* skin : {"Black", "VisualStudio2013Dark", "Office2016Colorful", "Caramel", "HighContrast"}) {
        // As when the chooser closes: the window activates again.
        forms.form<shell::TF_Skin>(QStringLiteral("TF_Skin"))->ChangeSkin(QString::fromLatin1(skin));
        main.FormActivate();
        ok &= save(main, folder, QStringLiteral("12-skin-%1").arg(QLatin1String(skin)));
    }
    // Back to iMaginary, so that the pictures that follow do not inherit the last skin of the
    // loop.
    forms.form<shell::TF_Skin>(QStringLiteral("TF_Skin"))->ChangeSkin(QStringLiteral("iMaginary"));

    auto* lock = forms.form<shell::TF_Xtsd>(QStringLiteral("TF_Xtsd"));
    // One and the same lock form is shown under both skins, and hidden in between so that the
    // second picture starts from a fresh show.
    for (const char* skin : {"iMaginary", "VisualStudio2013Dark"}) {
        forms.form<shell::TF_Skin>(QStringLiteral("TF_Skin"))->ChangeSkin(QString::fromLatin1(skin));
        lock->show();
        ok &= save(*lock, folder, QStringLiteral("13-lock-%1").arg(QLatin1String(skin)));
        lock->hide();
    }
    forms.form<shell::TF_Skin>(QStringLiteral("TF_Skin"))->ChangeSkin(QStringLiteral("iMaginary"));

    auto* pwd = forms.form<shell::TF_PwdModi>(QStringLiteral("TF_PwdModi"));
    pwd->show();
    ok &= save(*pwd, folder, QStringLiteral("14-password-change"));
    pwd->hide();

    auto* skin = forms.form<shell::TF_Skin>(QStringLiteral("TF_Skin"));
    skin->show();
    ok &= save(*skin, folder, QStringLiteral("15-skin-chooser"));
    skin->hide();

    // As it will look once every form is there.
    for (const shell::MenuEntry& e : shell::menuEntries())
        if (e.form && !shell::FormRegistry::isRegistered(QString::fromLatin1(e.form)))
            shell::FormRegistry::add(QString::fromLatin1(e.form), [](const shell::FormContext& c) { return new QDialog(c.parent); });
    // Activated again after the placeholder dialogs have been registered for menu entries lacking
    // a form. This comes last because the registration is static and would change the menus in the
    // earlier pictures.
    main.FormActivate();
    ok &= save(main, folder, QStringLiteral("16-panel-menu1_btn-all-forms"));
    main.menuBtnClick(shell::Panel::Statistics);
    ok &= save(main, folder, QStringLiteral("17-panel-menu4_btn-all-forms"));

    main.hide();
    // Both hooks hold addresses of locals of this function, so they are cleared before those go
    // out of scope.
    ui::setModalRunner(nullptr);
    foundation::setDataModule(nullptr);
    return ok ? 0 : 1;
}

} // namespace

// Both modes need exactly three arguments, the program name included. Exit code 2 means wrong
// usage, 1 a picture that could not be saved.
int main(int argc, char** argv)
{
    // The program's own application class, not a plain QApplication, so the pictures show the
    // Chinese locale and button texts that its constructor installs.
    ui::Application app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--forms")) return grabForms(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("--root")) return grabRoot(args[2]);
    std::fprintf(stderr, "usage: screens --forms <folder> | --root <file.png>\n");
    return 2;
}
