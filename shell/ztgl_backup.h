#pragma once
// Backups of an account set other than the one in use, and their restore, from the manager.

#include "foundation/db/backup.h"
#include "shell/ztgl.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::shell {

// zt_name + the time + ".DAT" in `folder`.
QString accountSetBackupPath(const AccountSet& set, const QString& folder, const QDateTime& at);

// An online copy of the file of `set` at `target`, with the data folder's key beside it.
foundation::BackupResult backupAccountSetFile(const foundation::TF_DataModule& dm, const AccountSet& set,
                                              const QString& target, const foundation::BackupProgress& progress = {});

// What a restore of `set` works on; the refusal for the set in use or a file that is none.
struct AccountSetRestore {
    QString refusal;
    QString liveFile;
    QString keyFile;
    QString safetyCopy; // the set's data as they were, beside its file
    bool ok() const { return refusal.isEmpty(); }
};
AccountSetRestore planAccountSetRestore(const foundation::TF_DataModule& dm, const AccountSet& set, const QDateTime& at);

// Swaps a prepared restore in on a connection of its own: the set is not the one in use.
foundation::BackupResult swapInAccountSet(const foundation::PreparedRestore& prepared);

// Check, safety copy and swap in one go, for callers without a worker thread.
foundation::BackupResult restoreAccountSet(const foundation::TF_DataModule& dm, const AccountSet& set,
                                           const QString& backupFile, const QDateTime& at, QString* safetyCopy = nullptr);

// The two dialogs show the set and one path to pick.
class TF_Ztgl_File : public QDialog {
    Q_OBJECT
public:
    TF_Ztgl_File(const FormContext& context, const QString& objectName, const QString& caption);

    // The manager's focused set, shown at activation.
    void setAccountSet(const AccountSet& set) { set_ = set; }
    const AccountSet& accountSet() const { return set_; }
    void FormActivate();
    virtual void btnOKClick() = 0;
    virtual void btnPathClick() = 0;
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QLineEdit* tpath = nullptr;
    QToolButton* btnPath = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    FormContext c_;
    AccountSet set_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Ztgl_BackUp : public TF_Ztgl_File {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(const FormContext& context);
    void btnOKClick() override;
    void btnPathClick() override;
};

class TF_Ztgl_Restore : public TF_Ztgl_File {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(const FormContext& context);
    void btnOKClick() override;
    void btnPathClick() override;
};

} // namespace tarv::shell
