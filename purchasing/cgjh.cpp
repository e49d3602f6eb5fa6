/*
 * Runs the purchase receipt window: it describes the grid and the document settings, connects the
 * shared document window to the dialogs a receipt needs, and adds a button that imports purchase
 * orders. The constructor hands over the callbacks together and then creates the button. Each
 * showing of the window decides again whether the button is visible, and a click passes the window
 * to the import dialog and then refreshes grid and totals.
 */
#include "purchasing/cgjh.h"

#include "masterdata/masterdata.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_importdd.h"
#include "purchasing/cgjh_pending.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/modidatejh.h"
#include "shell/shell.h"
#include "ui/listkit/keybox.h"

#include <QPushButton>
#include <QShowEvent>

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

// Unlike in the order grid, the price, quantity, tax rate, taxed price and discount can be edited
// in the cell, while the discounted price and the amounts are not marked editable. The discount
// pair tests costDiscountShown here, not the discountShownWhenSet of the order grid.
std::vector<GridColumn> receiptLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .editable = true},
        {.field = "jh_sl", .caption = "数量", .kind = ColumnKind::Quantity, .editable = true},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::costTaxShown, .editable = true},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = ui::costTaxShown, .editable = true},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = ui::costDiscountShown, .editable = true},
        {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = ui::costDiscountShown},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "jh_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        {.field = "id", .caption = "id", .visible = false},
        {.field = "g_sptm", .caption = "条码", .visible = false},
    };
}

} // namespace

const ui::DocumentWindowKind& receiptWindowKind()
{
    // templateSetting is a pointer to a member of SystemParameters, so it says which setting to
    // read without holding its value. The keys jh and cgjh come back in the constructor's hooks
    // and have to stay the same in both places.
    static const ui::DocumentWindowKind kind{.prefix = "CJ",
                                             .formName = "TF_Cgjh",
                                             .caption = "采购进货",
                                             .pendingCaption = "待审核采购单",
                                             .module = "cggl",
                                             .addRight = 1,
                                             .newGoodsRight = 18,
                                             .settlementKind = "cg",
                                             .printKind = "cgjh",
                                             .templateSetting = &foundation::SystemParameters::purchaseReportTemplate,
                                             .remarkCaller = "jh",
                                             .savedLogName = "进货单",
                                             .lineColumns = receiptLineColumns,
                                             .linesStatement = nullptr,
                                             .pendingKind = receiptPendingKind};
    return kind;
}

std::function<bool(const QString& number)> supplierEditor(shell::FormRegistry& forms)
{
    // The registry is captured by reference and the returned function outlives this call, so the
    // registry must live as long as the window that keeps the function.
    return [&forms](const QString& number) { return masterdata::editSupplier(forms, number); };
}

TF_Cgjh::TF_Cgjh(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, receiptWindowKind(), c.parent), forms_(c.forms)
{
    // The box is registered under the same key that the remarks hook below opens with; with
    // different keys the two would no longer belong together.
    shell::registerRemarkBox(QStringLiteral("jh"), tnote);
    ui::DocumentWindowHooks hooks;
    addLineHooks(hooks, forms_, {.lineDialog = "TF_Cgjh_Sele", .picker = "TF_Cgjh_Add", .excelImport = "TF_Cgjh_Import", .newGoods = true});
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    hooks.partnerEditor = supplierEditor(forms_);
    hooks.remarks = [this] { shell::openDocumentRemarks(forms_, QStringLiteral("jh")); };
    hooks.choosePrintFormat = [this] { return shell::choosePrintFormat(forms_, QStringLiteral("cgjh")); };
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateJh>(QStringLiteral("TF_ModiDateJh"));
        return editor ? editor->editHeader(QStringLiteral("cgjh"), number) : QString();
    };
    // A missing form counts as not confirmed: the null test gives false before check() is called.
    hooks.auditDialog = [this](const QString& number) {
        auto* check = forms_.form<TF_Cgjh_Check>(QStringLiteral("TF_Cgjh_Check"));
        return check && check->check(number);
    };
    setHooks(std::move(hooks));

    // The button must exist before the window is first shown, because showEvent uses the pointer
    // without a test.
    btnCgdImport = new QPushButton(QStringLiteral("导入订单"));
    btnCgdImport->setObjectName(QStringLiteral("btnCgdImport"));
    addCommandButton(btnCgdImport);
    connect(btnCgdImport, &QPushButton::clicked, this, &TF_Cgjh::btnCgdImportClick);
}

void TF_Cgjh::showEvent(QShowEvent* event)
{
    ui::DocumentWindow::showEvent(event);
    foundation::Session& s = forms_.session();
    // The document kind picks the session setting through a member pointer. Both conditions must
    // hold: with orders switched on but canAddGoods() false, the button stays hidden.
    btnCgdImport->setVisible(foundation::isOn(s.*entry().kind().ordersEnabled) && canAddGoods());
}

void TF_Cgjh::btnCgdImportClick()
{
    // The method is public and can be called without a click, so it refuses when showEvent has
    // hidden the button.
    if (btnCgdImport->isHidden()) return;
    // Cleared before the dialog is fetched, so that a linked document left from an earlier action
    // is not carried into this import. It stays cleared even when the form is missing.
    forms_.session().formLinkedDoc.clear();
    auto* dialog = forms_.form<TF_Cgjh_ImportDD>(QStringLiteral("TF_Cgjh_ImportDD"));
    if (!dialog) return;
    dialog->importInto(*this);
    // Grid and totals are refreshed without asking whether lines were imported, the rows first and
    // the totals after them.
    openGridViewData();
    updateBottomJe();
}

} // namespace tarv::purchasing
