#include "shell/desk.h"

#include "foundation/db/datamodule.h"
#include "shell/formregistry.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"
#include "ui/application.h"
#include "ui/modal.h"
#include "ui/startup.h"
// includes: roles and departments
#include "shell/dept.h"
#include "shell/role.h"
// includes: operators
#include "shell/admin.h"
// includes: employees
#include "shell/user.h"
// includes: log and maintenance
#include "shell/viewlog.h"
#include "shell/xtwh.h"
// includes: help
#include "shell/mryt.h"
#include "shell/rjbz.h"
// includes: opening stock and date change
#include "shell/modidate.h"
#include "shell/qcjz.h"
// includes: settlement
#include "shell/nzjs.h"
// includes: settings
#include "shell/xtcs.h"
// includes: backup
#include "shell/backup.h"
// includes: reminders
#include "shell/sjtx.h"
// includes: account sets
#include "shell/fdexport.h"
#include "shell/guide.h"
#include "shell/sjql.h"
#include "shell/ztgl.h"
#include "shell/ztgl_backup.h"
// includes: designer
#include "shell/bbsj.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace tarv::shell {

QString SingleInstance::lockFilePath(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& name)
    : lock_(std::make_unique<QLockFile>(lockFilePath(name)))
{
    // A running first instance holds its lock however long it runs.
    lock_->setStaleLockTime(0);
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

namespace {

template <class Form>
void addForm(const char* formClass)
{
    FormRegistry::add(QString::fromLatin1(formClass), [](const FormContext& c) -> QDialog* { return new Form(c); });
}

} // namespace

void registerShellForms()
{
    addForm<TF_Login>("TF_Login");
    addForm<TF_Xtsd>("TF_Xtsd");
    addForm<TF_PwdModi>("TF_PwdModi");
    addForm<TF_Skin>("TF_Skin");
    // forms: roles and departments
    addForm<TF_Role>("TF_Role");
    addForm<TF_Role_Add>("TF_Role_Add");
    addForm<TF_Dept>("TF_Dept");
    addForm<TF_Dept_Sele>("TF_Dept_Sele");
    // forms: operators
    addForm<TF_Admin>("TF_Admin");
    addForm<TF_Admin_Add>("TF_Admin_Add");
    addForm<TF_Admin_Modi>("TF_Admin_Modi");
    // forms: employees
    addForm<TF_User>("TF_User");
    addForm<TF_User_Add>("TF_User_Add");
    addForm<TF_User_Modi>("TF_User_Modi");
    addForm<TF_User_Search>("TF_User_Search");
    addForm<TF_User2>("TF_User2");
    // forms: log and maintenance
    addForm<TF_ViewLog>("TF_ViewLog");
    addForm<TF_Xtwh>("TF_Xtwh");
    // forms: help
    addForm<TF_Mryt>("TF_Mryt");
    addForm<TF_Rjbz>("TF_Rjbz");
    addForm<TF_About>("TF_About");
    // forms: opening stock and date change
    addForm<TF_Qcjz>("TF_Qcjz");
    addForm<TF_Qcjz_Add>("TF_Qcjz_Add");
    addForm<TF_Qcjz_Pl>("TF_Qcjz_Pl");
    addForm<TF_Qcjz_Dele>("TF_Qcjz_Dele");
    addForm<TF_ModiDate>("TF_ModiDate");
    // forms: settlement
    addForm<TF_Nzjs>("TF_Nzjs");
    // forms: settings
    addForm<TF_Xtcs>("TF_Xtcs");
    // forms: backup
    addForm<TF_Backup>("TF_Backup");
    addForm<TF_Backup2>("TF_Backup2");
    // forms: reminders
    addForm<TF_Sjtx>("TF_Sjtx");
    addForm<TF_Sjtxgl_Add>("TF_Sjtxgl_Add");
    addForm<TF_Sjtxgl_Modi>("TF_Sjtxgl_Modi");
    // forms: account sets
    addForm<TF_Ztgl>("TF_Ztgl");
    addForm<TF_Ztgl_Add>("TF_Ztgl_Add");
    addForm<TF_Ztgl_Modi>("TF_Ztgl_Modi");
    addForm<TF_Ztgl_BackUp>("TF_Ztgl_BackUp");
    addForm<TF_Ztgl_Restore>("TF_Ztgl_Restore");
    addForm<TF_Sjql>("TF_Sjql");
    addForm<TF_Guide>("TF_Guide");
    addForm<TF_Fdsz>("TF_Fdsz");
    addForm<TF_FdExport>("TF_FdExport");
    // forms: designer
    addForm<TF_Bbsj>("TF_Bbsj");
}

int backOfficeMain(int argc, char** argv)
{
    // Named before the lock, which records the owner by it.
    QCoreApplication::setApplicationName(QStringLiteral("tarvdesk"));
    const SingleInstance instance(QStringLiteral("qmtarvdesk"));
    if (!instance.isFirst()) return 0;

    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    {
        TF_Loading splash;
        ui::execModal(splash);
    }
    ui::ProgramStart start = ui::startProgram(app);
    if (start.ending) return 1;
    registerShellForms();

    int code = 0;
    {
        TF_MainForm mainForm(*start.dataModule, foundation::session());
        if (mainForm.FormShow() && !app.isEnding()) code = app.exec();
        if (app.isEnding()) code = 1;
    }
    foundation::setDataModule(nullptr);
    return code;
}

} // namespace tarv::shell
