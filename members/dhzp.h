/*
 * Declares the gift exchange dialog, whose public widgets and handlers are bound by name in an
 * action table, while the private part holds the document entry and the two queries behind its
 * grids.
 */
#pragma once
// 兑换赠品: a member's points traded for gifts of one warehouse, booked at once.

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::members {

class TF_Dhzp : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Dhzp(const shell::FormContext& c);
    ~TF_Dhzp() override;

    void FormActivate() override;
    void lookUpMember();
    void chkGkClick();
    void btnGoodsClick();
    void btnKhOKClick();
    void hidePicker();
    void btnDelClick();
    void btnSlClick();
    void btnOk2Click();
    void hideQuantity();
    void btnOkClick();
    void btnExitClick();
    void f2Key();
    void f6Key();
    void f7Key();
    void escKey();
    void reject() override;

    bool hasLines() const;
    bool pickerShown() const;
    bool quantityShown() const;
    bool memberBoxEnabled() const;

    QLabel* gldjh = nullptr;
    ui::KeyBox* thybh = nullptr;
    // The card number found by lookUpMember, as opposed to the text typed in thybh; adding and
    // booking read this one. Empty for an ordinary customer.
    QLabel* hy_bh = nullptr;
    QLabel* hy_name = nullptr;
    QLabel* hl_name = nullptr;
    QLabel* hy_jf = nullptr;
    QCheckBox* chkGk = nullptr;
    QLineEdit* tzpmc = nullptr;
    QPushButton* btnGoods = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnSl = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGridView = nullptr;
    QWidget* RzPanel_Goods = nullptr;
    ui::Grid* cxGrid6View = nullptr;
    QLabel* lblNoGifts = nullptr; // why the picker is empty
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;
    QWidget* RzPanel_Sl = nullptr;
    QLabel* slName = nullptr;
    QLabel* slOld = nullptr;
    QLineEdit* txsl = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnSlExit = nullptr;

private:
    // With true, takes over the member named in the session's formDocKind, if there is one.
    void start(bool withOpenersMember);
    void reopenLines();
    void filterPicker();
    QString warehouse() const;
    bool book();
    // False keeps the form open.
    bool closeAllowed();

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Dhzp;
    foundation::NamedQuery Q_GoodsCX;
    // Owns the document number and the lines; cxGridView shows them through Q_Dhzp.
    foundation::DocumentEntry entry_;
    // True while reject is waiting for the answer about unbooked lines.
    bool closing_ = false;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
