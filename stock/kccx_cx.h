#pragma once
// 查找 of the stock query: a warehouse, a supplier and a comparison of the stock with a quantity.
// 确定(F5) leaves formKey "1" and the supplier in formSupplierNo; the stock query reads the rest.

#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QDoubleSpinBox;

namespace tarv::ui {
class KeyBox;
class PartnerChooser;
} // namespace tarv::ui

namespace tarv::stock {

class TF_Kccx_Cx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Cx(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();

    // The chosen warehouse's ck_sn, "-1" for 所有仓库.
    QString warehouse() const;
    int comparison() const;
    double quantity() const;

    QComboBox* comCk = nullptr;
    ui::KeyBox* tGhs = nullptr;
    ui::PartnerChooser* RzPanel_Ghs = nullptr;
    QComboBox* comKc = nullptr;
    QDoubleSpinBox* tkc = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tGhsChange(const QString& text);

    foundation::Db& db_;
    foundation::Session& s_;
};

} // namespace tarv::stock
