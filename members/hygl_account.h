/*
 * Declares a common base that holds the member number, the labels and the two buttons, and one
 * derived class per account change. A derived class supplies its input widgets, clearInput to
 * reset them and btnOKClick to apply them. The order for each use is setMember, then activation,
 * then the OK handler.
 */
#pragma once
// The member list's account dialogs: 会员换卡, 输入密码 and 会员转账 (the transfer's two steps),
// 修改会员密码 and the two adjustments 修改会员积分. Each works on the member set by setMember and
// shows it as the list does; the changes are those of memberaccount.h.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::members {

// The constructor only creates the shared widgets; a derived constructor has to call layOut and
// then finishActions to complete the dialog.
class AccountDialog : public ui::FormDialog {
    Q_OBJECT
public:
    AccountDialog(const shell::FormContext& c, const char* objectName, const char* title);

    // Must come before activation: FormActivate reads the row of this member, and the OK handlers
    // change the same one.
    void setMember(const QString& memberNo) { memberNo_ = memberNo; }
    const QString& member() const { return memberNo_; }
    void FormActivate() override;
    // Called through the shared action table. An override calls accept only once its change is
    // done, because the member list reloads on acceptance.
    virtual void btnOKClick() = 0;
    void btnExitClick();

    QLabel* lblBh = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblYh = nullptr;
    QLabel* lblFl = nullptr;
    QLabel* lblJf = nullptr;
    QLabel* lblYe = nullptr;
    QLabel* lblXf = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    // The member's labels, then the dialog's own rows, then the buttons.
    void layOut(std::initializer_list<const char*> shown, QLayout* own);
    // Called on activation once the labels show the member.
    virtual void clearInput() = 0;
    void finishActions(bool enterMovesOn = false);

    // References taken from the form context; both must outlive the dialog.
    foundation::Db& db_;
    foundation::Session& s_;
    QString memberNo_;
    ui::FormActions* actions_ = nullptr;
};

// Asks for the new card number, the old card's password and the new password twice.
class TF_Hygl_Hk : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Hk(const shell::FormContext& c);
    void btnOKClick() override;

    QLineEdit* tbh = nullptr;
    QLineEdit* toldmm = nullptr;
    QLineEdit* tmm = nullptr;
    QLineEdit* tmm1 = nullptr;

protected:
    void clearInput() override;
};

// formMode "1" once the member's password was typed.
class TF_Hygl_Zz : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz(const shell::FormContext& c);
    void btnOKClick() override;

    QLineEdit* tmm = nullptr;

protected:
    void clearInput() override;
};

// Second step of the transfer. The member set by setMember gives; the receiver is picked in a grid
// panel that stays hidden until the user types or presses the query button.
class TF_Hygl_Zz2 : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz2(const shell::FormContext& c);
    ~TF_Hygl_Zz2() override;
    void btnOKClick() override;
    void btnQueryClick();
    void btnHyOkClick();
    void btnHyExitClick();

    QRadioButton* rAll = nullptr;
    QRadioButton* rPart = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    ui::KeyBox* tbh = nullptr;
    QPushButton* btnQuery = nullptr;
    QGroupBox* inGroup = nullptr;
    QLabel* lblInBh = nullptr;
    QLabel* lblInName = nullptr;
    QLabel* lblInYe = nullptr;
    QLabel* lblInXf = nullptr;
    QWidget* RzPanel_Hy = nullptr;
    ui::Grid* cxGridHy = nullptr;
    QPushButton* btnHyOk = nullptr;
    QPushButton* btnHyExit = nullptr;

protected:
    void clearInput() override;
    void hideEvent(QHideEvent* event) override;

private:
    void typed();
    void showReceiver(const QString& card, const QString& name, double balance, double consumption);

    // Feeds cxGridHy, which is why the destructor deletes the grid itself.
    foundation::NamedQuery Q_hyplxf;
    // hy_sn of the picked receiver, empty until a row is taken from the picker.
    QString receiverNo_;
    // The giver's balance as read at activation; it refills the amount box whenever rAll is
    // checked.
    double balance_ = 0;
};

class TF_Hygl_Pwd : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Pwd(const shell::FormContext& c);
    void btnOKClick() override;

    QLineEdit* hy_mm = nullptr;
    QLineEdit* hy_mm1 = nullptr;

protected:
    void clearInput() override;
};

// Adds a signed whole number to the member's points.
class TF_Hygl_Jf : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Jf(const shell::FormContext& c);
    void btnOKClick() override;

    QSpinBox* tjf = nullptr;

protected:
    void clearInput() override;
};

// Works like TF_Hygl_Jf, but with two decimals and for the accumulated consumption.
class TF_Hygl_Je : public AccountDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Je(const shell::FormContext& c);
    void btnOKClick() override;

    QDoubleSpinBox* tjf = nullptr;

protected:
    void clearInput() override;
};

} // namespace tarv::members
