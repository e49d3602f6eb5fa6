#pragma once
// The "查找" dialog of the purchase statistics: warehouse, document kind, handling employee and
// supplier. The statistics screens differ only in what their PurchaseFilterKind says; the dialog
// itself remembers nothing for them: the screen takes what it needs after "确定(F5)" (runMode
// '1'), the pick panel's supplier number in the session's formSupplierNo.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "shell/shell.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class FormActions;
class KeyBox;
class PartnerChooser;
} // namespace tarv::ui

namespace tarv::reports {

struct PurchaseFilterKind {
    const char* formClass;
    const char* staffCaption;
    // Showing the dialog also drops the filter a former visit typed into the supplier list.
    bool unfilterSuppliersOnShow;
};

inline constexpr PurchaseFilterKind salesmanPurchaseFilter{
    .formClass = "TF_Ywycgtj_Cx",
    .staffCaption = "业 务 员：",
    .unfilterSuppliersOnShow = true,
};

inline constexpr auto allStaffCaption = "所有业务员";
inline constexpr auto allDocumentsCaption = "所有单据";
inline constexpr auto receiptsCaption = "进货单";
inline constexpr auto returnsCaption = "退货单";

// The dialog's choices as a statistic reads them; empty means no restriction.
struct PurchaseFilterChoice {
    QString employee;     // the employee's name
    QString documentKind; // receiptsCaption or returnsCaption
    QString warehouse;    // ck_sn
    QString supplierText; // trimmed and sanitised
    int staffIndex = -1;  // the chosen item of the employee combo
};

class PurchaseFilter : public QDialog {
    Q_OBJECT
public:
    PurchaseFilter(const shell::FormContext& c, const PurchaseFilterKind& kind);

    PurchaseFilterChoice choice() const;

    void btnOKClick();
    void btnExitClick();
    void btnGhsClick();
    void f5Key();
    void escKey();

    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr;
    QComboBox* comYwy = nullptr;
    ui::KeyBox* tGhs = nullptr;
    QToolButton* btnGhs = nullptr;
    ui::PartnerChooser* RzPanelGhs = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showPanel();
    void tGhsChanged();
    void supplierChosen(const QString& number, const QString& name);

    const PurchaseFilterKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::reports
