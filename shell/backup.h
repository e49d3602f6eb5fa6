#pragma once
// Backups of the open account set (by hand, every few hours, when the program ends) and the
// restore of one, with the settings of qvd_backup.

#include "foundation/db/backup.h"
#include "shell/formregistry.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::shell {

// The one row of qvd_backup.
struct BackupSettings {
    bool autoBackup = false;
    int hours = 1;
    int days = 7;
    QString folder;
    bool onExit = false;
};

// The stored row, when there is one.
std::optional<BackupSettings> loadBackupSettings(foundation::Db& db);
// Replaces the row. A folder longer than the column the original kept (128 characters) is not
// stored: the backup that saves it still uses it.
void saveBackupSettings(foundation::Db& db, const BackupSettings& settings);

// The work with a progress dialog while a worker thread copies; the copy's pages drive the
// bar (and `bar` too, when given). The operator's input waits until it is done.
foundation::BackupResult runWithProgress(QWidget* parent, const QString& label, QProgressBar* bar,
                                         const std::function<foundation::BackupResult(const foundation::BackupProgress&)>& work);

// One backup of the open account set into `folder`, named by productTitle and the time, with
// the key of its secrets beside it; `written` receives the file.
foundation::BackupResult backupInto(foundation::Db& db, const foundation::Session& s, const QString& folder,
                                    QWidget* parent, QProgressBar* bar = nullptr, QString* written = nullptr);

// The clean-up of `folder` by the days stored in qvd_backup.
void deleteBackupFiles(foundation::Db& db, const foundation::Session& s, const QString& folder);

// The main window's automatic and exit backup: into the stored folder, then the clean-up.
// Nothing without a stored folder; a failure is not put in front of the operator (a timer must
// not interrupt his work), only logged for the maintainer.
void backupToStoredFolder(foundation::Db& db, const foundation::Session& s, QWidget* parent);

// The pieces the backup forms share.
// The folder picker "选择备份目录" starting at `start`; empty when the operator cancelled.
QString chooseBackupFolder(QWidget* parent, const QString& start);
// The chooser of a backup file to restore (no filter); empty when cancelled.
QString chooseRestoreFile(QWidget* parent);
// The explanation of the automatic backup, hidden, with its button btnClose "关闭(Esc)".
QFrame* makeBackupHelpPanel(QWidget* parent, QPushButton** btnClose);
// The question before `backupFile` replaces the data of the set `setName`.
QString restoreQuestion(const QString& backupFile, const QString& setName);
// Where the live data of `liveFile` are kept before a restore replaces them: beside it.
QString safetyCopyPath(const QString& liveFile, const QString& setName, const QDateTime& at);

inline constexpr auto backupPathMissingText = "备份路径必须填写！";
inline constexpr auto restorePathMissingText = "恢复路径必须填写！";
inline constexpr auto backupFolderMissingText = "备份失败，文件夹不存在！";
inline constexpr auto backupDoneText = "备份完成！";
inline constexpr auto restoreDoneText = "恢复完成！";

class TF_Backup : public QDialog {
    Q_OBJECT
public:
    explicit TF_Backup(const FormContext& context);

    void FormActivate();
    void btnOKClick();
    void btnExitClick();
    // Esc: the explanation panel first, then the form.
    void escapePressed();
    void btnPathClick();
    void btnFileClick();
    void imgHelpClick();
    void btnCloseClick();

    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 备份数据
    QWidget* TabSheet2 = nullptr; // 恢复数据
    QLineEdit* tpath = nullptr;
    QToolButton* btnPath = nullptr;
    QCheckBox* chkAuto = nullptr;
    QSpinBox* spinHours = nullptr;
    QComboBox* comDays = nullptr;
    QCheckBox* chkExit = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* imgHelp = nullptr;
    QFrame* panHelp = nullptr;
    QPushButton* btnClose = nullptr;
    QLineEdit* tfile = nullptr;
    QToolButton* btnFile = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void backupPage();
    void restorePage();
    void applyToMainWindow(const BackupSettings& settings);
    // The restored books may know other operators and passwords: whoever goes on logs in anew.
    void logInAgain();

    FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

// The guide's backup: only the folder and the exit backup; automatic backup goes off and every
// backup file is kept.
class TF_Backup2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Backup2(const FormContext& context);

    void FormActivate();
    void btnOKClick();
    void btnExitClick();
    void escapePressed();
    void btnPathClick();
    void imgHelpClick();
    void btnCloseClick();

    QLineEdit* tpath = nullptr;
    QToolButton* btnPath = nullptr;
    QCheckBox* chkExit = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* imgHelp = nullptr;
    QFrame* panHelp = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

// The settings the guide's backup stores: automatic backup off, every file kept; the hours of
// an earlier row stay for when automatic backup is ticked again.
BackupSettings guideBackupSettings(foundation::Db& db, const QString& folder, bool onExit);

} // namespace tarv::shell
