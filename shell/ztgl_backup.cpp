/*
 * Backs up the file of an account set and restores it from a backup, while the program stays on
 * the set it runs on. The free functions turn a set into paths (its file, the shared key file, a
 * safety copy) and hand them to the backup layer; a refusal or failure comes back as text in the
 * result. Two dialogs on a common base drive them: setAccountSet first, then show, pick a path,
 * OK. The copying runs under a progress bar, and in the restore dialog the swap follows as a
 * separate step once the copying has succeeded.
 */
#include "shell/ztgl_backup.h"

#include "foundation/db/datamodule.h"
#include "foundation/services/settings.h"
#include "shell/backup.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

// One table serves both dialogs: btnOKClick and btnPathClick are virtual, so a pointer to the
// base's member still reaches the derived override.
const std::vector<ui::FormAction<TF_Ztgl_File>> fileActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Ztgl_File::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ztgl_File::btnExitClick},
    {.control = "btnPath", .run = &TF_Ztgl_File::btnPathClick},
};

// Every set's secrets are sealed under the one key of the data folder, the set in use's.
QString keyFileOf(const TF_DataModule& dm)
{
    return secretKeyFileFor(dm.ADOConn);
}

// Decided by the file name, not by zt_sn, and without regard to case: "A.db" and "a.db" count as
// the same file.
bool inUse(const TF_DataModule& dm, const AccountSet& set)
{
    return set.dbName.compare(dm.currentDbFile(), Qt::CaseInsensitive) == 0;
}

QString noFileText(const AccountSet& set)
{
    // The two-argument arg() fills both places in one pass, so a set name that itself contains
    // "%2" is left as it is.
    return QStringLiteral("帐套“%1”的数据文件“%2”不可用。").arg(set.name, set.dbName);
}

} // namespace

QString accountSetBackupPath(const AccountSet& set, const QString& folder, const QDateTime& at)
{
    return backupFilePath(folder, backupFileName(set.name, at));
}

BackupResult backupAccountSetFile(const TF_DataModule& dm, const AccountSet& set, const QString& target,
                                  const BackupProgress& progress)
{
    const std::optional<QString> source = accountSetFile(dm, set);
    // One text covers both cases: a catalogue name that accountSetFile turns down, and a name
    // behind which no regular file lies.
    if (!source || !QFileInfo(*source).isFile()) return {false, noFileText(set)};
    return backupAccountSet(*source, keyFileOf(dm), target, progress);
}

// The set in use is refused first, before its file is looked up. Unlike the backup, this does not
// ask whether the live file exists, just whether its name is acceptable.
AccountSetRestore planAccountSetRestore(const TF_DataModule& dm, const AccountSet& set, const QDateTime& at)
{
    if (inUse(dm, set)) return {QString::fromUtf8(restoreInUseText), {}, {}, {}};
    const std::optional<QString> live = accountSetFile(dm, set);
    if (!live) return {noFileText(set), {}, {}, {}};
    // Filled by position: refusal, liveFile, keyFile, safetyCopy. All four are QString, so a
    // swapped pair would still compile.
    return {{}, *live, keyFileOf(dm), safetyCopyPath(*live, set.name, at)};
}

BackupResult swapInAccountSet(const PreparedRestore& prepared)
{
    Db target(QStringLiteral("ZtglRestore"));
    BackupResult r = swapInRestore(target, prepared);
    // The connection is closed on success and on failure alike, so the set's file is not held open
    // by it after the return.
    target.disconnect();
    return r;
}

// `safetyCopy` is filled as soon as the plan stands, before any copying, so a path in it does not
// prove that the copy was made. On a refusal it is left untouched.
BackupResult restoreAccountSet(const TF_DataModule& dm, const AccountSet& set, const QString& backupFile,
                               const QDateTime& at, QString* safetyCopy)
{
    const AccountSetRestore plan = planAccountSetRestore(dm, set, at);
    if (!plan.ok()) return {false, plan.refusal};
    if (safetyCopy) *safetyCopy = plan.safetyCopy;
    return swapInAccountSet(prepareRestore(backupFile, plan.liveFile, plan.keyFile, plan.safetyCopy));
}

// ---------------------------------------------------------------------------------------------

TF_Ztgl_File::TF_Ztgl_File(const FormContext& context, const QString& objectName, const QString& caption)
    : QDialog(context.parent, ui::dialogFlags), c_(context)
{
    // The dialog itself was parented to the caller's window above; from here on c_ names this
    // dialog as the parent.
    c_.parent = this;
    setObjectName(objectName);
    setWindowTitle(caption);

    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setReadOnly(true);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setReadOnly(true);
    tpath = new QLineEdit(this);
    tpath->setObjectName(QStringLiteral("tpath"));
    // Read-only, so a path comes from the btnPath picker and not from typing.
    tpath->setReadOnly(true);
    btnPath = new QToolButton(this);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setText(QStringLiteral("…"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tpath, 1);
    pathRow->addWidget(btnPath);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("备        注："), tnote);
    form->addRow(QStringLiteral("备份位置："), pathRow);
    form->addRow(QStringLiteral("备份进度："), ProgressBar1);

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(460, 200);
    actions_ = new ui::FormActions(*this, fileActions);
}

void TF_Ztgl_File::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs on each show event, so a reused dialog starts without the last path and progress.
// setAccountSet must come before the show, or the fields show the previous or an empty set.
void TF_Ztgl_File::FormActivate()
{
    tname->setText(set_.name);
    tnote->setText(set_.note);
    tpath->clear();
    ProgressBar1->setValue(0);
}

void TF_Ztgl_File::btnExitClick()
{
    reject();
}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(const FormContext& context)
    : TF_Ztgl_File(context, QStringLiteral("TF_Ztgl_BackUp"), QStringLiteral("帐套数据备份到文件"))
{
}

void TF_Ztgl_BackUp::btnPathClick()
{
    // A cancelled choice comes back empty and keeps the path picked before.
    if (const QString folder = chooseBackupFolder(this, tpath->text()); !folder.isEmpty()) tpath->setText(folder);
}

void TF_Ztgl_BackUp::btnOKClick()
{
    const QString folder = tpath->text().trimmed();
    if (folder.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(backupPathMissingText));
        return;
    }
    // Asked through backupFilePath with an empty file name, so the folder tested is put together
    // the same way as the target's path below.
    if (!QFileInfo(backupFilePath(folder, QString())).isDir()) {
        ui::msg().notice(QString::fromUtf8(backupFolderMissingText));
        return;
    }
    ProgressBar1->setValue(0);
    // The clock is read once, before the work starts, so the name of the backup is fixed however
    // long the copying takes.
    const QString target = accountSetBackupPath(set_, folder, c_.session.clock.now());
    const TF_DataModule& dm = c_.dm;
    // The work gets its own copy of the set and does not read the dialog's member while it runs;
    // dm is captured by reference and has to outlive the call.
    const AccountSet set = set_;
    const BackupResult r = runWithProgress(this, QStringLiteral("正在备份帐套数据，请稍候……"), ProgressBar1,
                                           [&dm, set, target](const BackupProgress& p) { return backupAccountSetFile(dm, set, target, p); });
    if (!r) {
        ProgressBar1->setValue(0);
        ui::msg().notice(r.error);
        return;
    }
    ui::msg().notice(QString::fromUtf8(backupDoneText));
    accept();
}

TF_Ztgl_Restore::TF_Ztgl_Restore(const FormContext& context)
    : TF_Ztgl_File(context, QStringLiteral("TF_Ztgl_Restore"), QStringLiteral("从备份文件恢复帐套数据"))
{
}

void TF_Ztgl_Restore::btnPathClick()
{
    if (const QString file = chooseRestoreFile(this); !file.isEmpty()) tpath->setText(file);
}

void TF_Ztgl_Restore::btnOKClick()
{
    const QString file = tpath->text().trimmed();
    if (file.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(restorePathMissingText));
        return;
    }
    // Planned before the picked file is even checked, so the set in use is refused at once. The
    // safety copy's name carries the time of this click, not that of the confirmation.
    const AccountSetRestore plan = planAccountSetRestore(c_.dm, set_, c_.session.clock.now());
    if (!plan.ok()) {
        ui::msg().notice(plan.refusal);
        return;
    }
    // Nothing of the set's data is touched for a file that is not one of our backups.
    if (const QString problem = checkAccountSetFile(file); !problem.isEmpty()) {
        ui::msg().notice(problem);
        return;
    }
    if (!ui::msg().confirm(restoreQuestion(file, set_.name))) return;

    ProgressBar1->setValue(0);
    // Filled by reference from inside the lambda, since runWithProgress hands back just a
    // BackupResult; the swap below needs the whole prepared restore.
    PreparedRestore prepared;
    const BackupResult copied = runWithProgress(this, QStringLiteral("正在恢复帐套数据，请稍候……"), ProgressBar1,
                                                [&prepared, file, plan](const BackupProgress& p) {
                                                    prepared = prepareRestore(file, plan.liveFile, plan.keyFile, plan.safetyCopy, p);
                                                    return BackupResult{prepared.ok, prepared.error};
                                                });
    // A failed copy skips the swap and passes its own error on, so the one branch below reports
    // either failure and leaves the dialog open for another try.
    const BackupResult swapped = copied ? swapInAccountSet(prepared) : copied;
    if (!swapped) {
        ProgressBar1->setValue(0);
        ui::msg().notice(swapped.error);
        return;
    }
    ui::msg().notice(QString::fromUtf8(restoreDoneText));
    accept();
}

} // namespace tarv::shell
