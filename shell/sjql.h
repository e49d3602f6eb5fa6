#pragma once
// Data clearing: the database in use emptied at one of the clearing levels, after the backup the
// operator was offered; also the clearing step of the initialisation guide.

#include "shell/formregistry.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::ui {
class FormActions;
}

namespace tarv::shell {

enum class ClearingLevel {
    AllData,              // every table with its seed rows only
    BusinessDataAndStock, // master data and settings kept, the stock per warehouse emptied
    BusinessData,         // the same, the stock per warehouse kept
};

// The whole clearing in one transaction: on an error nothing has changed and the DbError
// propagates.
void runClearing(foundation::Db& db, ClearingLevel level);

// The backup this form and the guide take, in the program folder itself.
QString clearingBackupName(const QString& productTitle, const QDateTime& at);

struct ClearingBackup {
    QString path;  // the file written
    QString error; // empty when it was written
    bool ok() const { return error.isEmpty(); }
};
// A checked copy of the set in use; a file of the same name is replaced.
ClearingBackup backupBeforeClearing(foundation::TF_DataModule& dm, foundation::Db& db, const foundation::Session& s);

class TF_Sjql : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(const FormContext& context);

    void FormActivate();
    void btnOkClick();
    void btnOK2Click();
    void btnExitClick();

    QStackedWidget* pages = nullptr;
    QRadioButton* rbManual = nullptr;
    QRadioButton* rbGuide = nullptr;
    QRadioButton* rbKeepBasic = nullptr;
    QRadioButton* rbDeleteAll = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormContext c_;
};

} // namespace tarv::shell
