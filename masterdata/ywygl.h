#pragma once
// 业务员管理: one staff member's file: contact data, the audited documents handled with their
// lines, purchase and sales totals, a note and a dated log. The log's add and change dialogs
// (both 业务员日志) are one form. The shown person's number goes to the log dialogs in
// formGoodsNo, the name to the performance statistics in formKey.

#include "foundation/db/dbo.h"
#include "masterdata/places.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

class TF_Ywygl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Ywygl(const shell::FormContext& c);

    void FormActivate() override;
    void btnQueryClick(); // opens the chooser
    void btnUserClick();  // the staff list
    void purchaseStatistics();
    void salesStatistics();
    void btnExitClick();
    void closeChooser();
    // The chooser's row becomes the shown person.
    void takeChooserRow();
    void viewDocument();
    void btnNoteSaveClick();
    void btnLogAddClick();
    void btnLogModiClick();
    void btnLogDeleClick();
    bool chooserOpen() const;
    bool hasLogRows() const;

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnUser = nullptr;
    QPushButton* btnYj = nullptr;
    QPushButton* btnExit = nullptr;
    QLineEdit* tName = nullptr;
    QLineEdit* tDuty = nullptr;
    QLineEdit* tTele = nullptr;
    QLineEdit* tAddress = nullptr;
    QLineEdit* tCgje = nullptr;
    QLineEdit* tXsje = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    ui::Grid* gridDoc = nullptr;
    ui::Grid* gridLines = nullptr;
    QPlainTextEdit* tNote = nullptr;
    QPushButton* btnNoteSave = nullptr;
    ui::Grid* gridLog = nullptr;
    QPushButton* btnLogAdd = nullptr;
    QPushButton* btnLogModi = nullptr;
    QPushButton* btnLogDele = nullptr;
    QFrame* panUser = nullptr;
    ui::Grid* gridUser = nullptr;
    QPushButton* btnUserOK = nullptr;
    QPushButton* btnUserExit = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openStaff();
    void openChooser();
    void showPerson(const QString& staffNo);
    void loadDocuments();
    void loadLines();
    void loadNoteAndLog();
    void openStatistics(const QString& formClass);
    void applyColumns();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_User;
    foundation::NamedQuery Q_Doc;
    foundation::NamedQuery Q_Lines;
    foundation::NamedQuery Q_Log;
    ui::FormActions* actions_ = nullptr;
    QString staffNo_;
};

// The form 业务员日志 of adding and of changing a log row.
class SalesmanLogEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Modify };
    SalesmanLogEditor(const shell::FormContext& c, Kind kind);

    // Add: today and an empty text for the person in formGoodsNo; modify: the row `id` with its
    // date and text. Shows modally; true when it saved.
    bool edit(qint64 id = 0, const QString& date = {}, const QString& text = {});

    void btnOKClick();
    void btnExitClick();

    QDateEdit* dateRz = nullptr;
    QPlainTextEdit* tNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    const foundation::Session& s_;
    const Kind kind_;
    qint64 id_ = 0;
    bool saved_ = false;
};

class TF_Ywyrz_Add : public SalesmanLogEditor {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Add(const shell::FormContext& c);
};

class TF_Ywyrz_Modi : public SalesmanLogEditor {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Modi(const shell::FormContext& c);
};

} // namespace tarv::masterdata
