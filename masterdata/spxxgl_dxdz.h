#pragma once
// 单项打折: the discount of one goods per member class, replacing the class's own discount. The
// price dialog puts the goods number into formSupplierNo; the last discount set comes back in
// formCallerKind (cleared when the dialog is left without 保存, which also puts back every
// class changed here). TF_Spxxgl_Dxdz2 asks for one class's rate: the opener writes its check
// box caption and price label, and reads the rate text from formMode (empty: no change).

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>
#include <QHash>
#include <QSet>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
}

namespace tarv::masterdata {

// hl_sn → hl_dxzk of the goods' rows of qvd_dxdz.
using SingleDiscounts = QHash<QString, double>;
SingleDiscounts readSingleDiscounts(foundation::Db& db, const QString& goodsNo);

// The one row of the goods and class, replacing any there was.
void setSingleDiscount(foundation::Db& db, const QString& goodsNo, const QString& classNo, double rate);
// Puts the classes back as `before` had them (no row where it had none), in one transaction.
void restoreSingleDiscounts(foundation::Db& db, const QString& goodsNo, const SingleDiscounts& before, const QSet<QString>& classes);
// g_dxdz = 1: the goods has single-item discounts.
void markSingleDiscounts(foundation::Db& db, const QString& goodsNo);

class TF_Spxxgl_Dxdz : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dxdz(const shell::FormContext& c);

    void FormActivate() override;
    void btnModiClick();
    void btnSaveClick();
    void btnExitClick();
    bool hasRows() const;

    QLabel* labName = nullptr;
    QLabel* labPrice = nullptr;
    QLabel* labHint = nullptr;
    ui::Grid* cxGrid = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void done(int r) override;

private:
    void buildGrid();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery query_;
    ui::FormActions* actions_ = nullptr;
    QString goodsNo_;
    double price_ = 0;
    SingleDiscounts before_;
    QSet<QString> changed_;
    bool saved_ = false;
};

class TF_Spxxgl_Dxdz2 : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dxdz2(const shell::FormContext& c);

    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QCheckBox* chkDxdz = nullptr; // "对" + class name + "单项打折", written by the opener
    QLabel* labPrice = nullptr;   // the sale price, written by the opener
    ui::CurrencyEdit* tzk = nullptr;
    ui::CurrencyEdit* tdj = nullptr;
    QLabel* labHint = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void rateTyped();
    void priceTyped();
    double price() const;

    foundation::Session& s_;
};

} // namespace tarv::masterdata
