#pragma once
// 短信参数定义 (the gateway account, signature and templates) and 发送短信 (one message to chosen
// members, and the messages sent with their deletion and resending).

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace tarv::ui {
class DateEdit;
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::members {

class TF_Sms_Cs : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Sms_Cs(const shell::FormContext& c);
    void FormActivate() override;
    void btnOkClick();
    void btnExitClick();

    QLineEdit* tsign = nullptr;
    QLineEdit* tuser = nullptr;
    QLineEdit* tpwd = nullptr;
    QPlainTextEdit* tcznote = nullptr;
    QPlainTextEdit* txfnote = nullptr;
    QLabel* lblHttp = nullptr; // shown while the gateway is reached over plain HTTP
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Sms : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Sms(const shell::FormContext& c);
    ~TF_Sms() override;

    void FormActivate() override;
    void btnAddOldClick();
    void btnGhsOKClick();
    void hidePicker();
    void btnDelClick();
    void btnOKClick();
    void btnSearch1Click();
    void btnDel2Click();
    void btnDelAllClick();
    void btnExportClick();
    void btnCsClick();
    void btnResendClick();
    void btnExitClick();
    void f2Key();
    void f5Key();
    void escKey();
    void reject() override;

    bool pickerShown() const;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QLabel* jsn = nullptr;
    ui::DateEdit* dateCg = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnAddOld = nullptr;
    ui::Grid* cxGridView = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    QWidget* RzPanelGhs = nullptr;
    ui::KeyBox* tkey = nullptr;
    ui::Grid* cxGridGhsView = nullptr;
    QPushButton* btnGhsOK = nullptr;
    QPushButton* btnGhsExit = nullptr;

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    ui::KeyBox* tkey1 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid2View = nullptr;
    QPushButton* btnDel2 = nullptr;
    QPushButton* btnDelAll = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCs = nullptr;
    QPushButton* btnResend = nullptr;
    QPushButton* btnExit2 = nullptr;

private:
    void reopenRecipients();
    void searchPicker();
    void dateChanged();
    bool closeAllowed();

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Sms;
    foundation::NamedQuery Q_GoodsThxs;
    foundation::NamedQuery Q_SmsList;
    QString number_; // shown: the batch's, or the next free one while it is not saved
    QString batch_;  // the number its recipients are under: empty until it is saved
    QDate numberDate_;
    bool closing_ = false;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
