#pragma once
// 收费窗口 (the tenders of a stored-value payment; for a registration it also books it),
// 储值续费 (one member) and 批量续费 (every ticked member), and the top-up receipt.

#include "foundation/db/dbo.h"
#include "members/topups.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
}

namespace tarv::members {

// report/hyxf on the movement rows of the number with their member: previewed, or printed
// without a dialog.
void printTopUpReceipt(Db& db, const QString& number, bool direct, int copies = 1);

class TF_Hygl_Sf : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Sf(const shell::FormContext& c);

    // The amount due; the cash tender starts at it.
    void setDue(double due);
    // A registration to book on confirming (saveValue); none: the window only collects tenders.
    void setRegistration(const MemberInput* in) { registration_ = in; }
    void showReceiptControls(bool shown);

    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();
    void saveValue();
    void prinXf(const QString& number);
    void f4Key();

    Tenders tenders() const;
    double change() const;
    const RegistrationOutcome& registered() const { return outcome_; }

    QLabel* yfje = nullptr;
    QLabel* zlje = nullptr;
    ui::CurrencyEdit* tfkje = nullptr;
    ui::CurrencyEdit* tyhk = nullptr;
    ui::CurrencyEdit* twx = nullptr;
    ui::CurrencyEdit* tzfb = nullptr;
    QCheckBox* chkXp = nullptr;
    QSpinBox* txp = nullptr;
    QLabel* Lxp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void recomputeChange();
    foundation::Db& db_;
    foundation::Session& s_;
    double due_ = 0;
    bool muted_ = false;
    const MemberInput* registration_ = nullptr;
    RegistrationOutcome outcome_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Hyxf : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyxf(const shell::FormContext& c);

    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();
    void prinXf(const QString& number);
    void f4Key();

    QLabel* hy_bh = nullptr;
    QLabel* hy_name = nullptr;
    QLabel* hy_ye = nullptr;
    QLabel* hh_name = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    ui::CurrencyEdit* tsjje = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkXp = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    QString memberNo_, schemeNo_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Hyxf_pl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyxf_pl(const shell::FormContext& c);
    ~TF_Hyxf_pl() override;

    void FormActivate() override;
    void chkAllClick();
    void toggleRow();
    void btnOKClick();
    void btnExitClick();
    void f2Key();

    ui::Grid* cxGrid1View = nullptr;
    QCheckBox* chkAll = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    ui::CurrencyEdit* tsjje = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void reopen();
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_hyplxf;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
