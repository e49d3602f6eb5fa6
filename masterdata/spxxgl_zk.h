#pragma once
// 所选商品折扣 and 类别折扣: ask for the discount rate the goods list window then gives the selected
// goods or a whole class. The opener hands over in formGoodsNo the number of selected goods
// (TF_Spxxgl_Zk; "1" stands for the focused goods) or the class name (TF_Spxxgl_Zlzk) and reads
// the rate text back from it; it is empty when the dialog was left without 保存.

#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
}

namespace tarv::masterdata {

// Why the rate may not be given to goods; empty when it may.
QString discountRateRefusal(double rate);

// What tells the two dialogs apart.
struct DiscountAskKind {
    const char* formClass;
    const char* caption;
    const char* hint;
    const char* valueCaption; // before the handed-over value
    bool startAtFocusedGoods; // one goods: the rate starts at its own discount
};

class DiscountAskDialog : public ui::FormDialog {
    Q_OBJECT
public:
    DiscountAskDialog(const shell::FormContext& c, const DiscountAskKind& kind);

    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QLabel* labValue = nullptr;
    QLabel* labHint = nullptr;
    ui::CurrencyEdit* tzk = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void done(int r) override;

private:
    double focusedGoodsDiscount() const;

    const DiscountAskKind& kind_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    QString result_;
};

extern const DiscountAskKind selectedGoodsDiscountKind;
extern const DiscountAskKind classDiscountKind;

class TF_Spxxgl_Zk : public DiscountAskDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Zk(const shell::FormContext& c) : DiscountAskDialog(c, selectedGoodsDiscountKind) {}
};

class TF_Spxxgl_Zlzk : public DiscountAskDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Zlzk(const shell::FormContext& c) : DiscountAskDialog(c, classDiscountKind) {}
};

} // namespace tarv::masterdata
