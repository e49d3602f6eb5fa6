/*
 * Sets up the shared document window for sales and adds two commands to it, importing an order and
 * collecting by WeChat. The kind supplies captions, rights, columns and the lines statement, while
 * the hooks connect the window to its helper dialogs. Session fields carry values to and from some
 * of those dialogs: they are set before the dialog opens and cleared once the result has been
 * used. The customer editor is a free function because the order window uses it as well.
 */
#include "sales/spxs.h"
#include "foundation/posting/accounts.h"

#include "masterdata/documentlines.h"
#include "masterdata/masterdata.h"
#include "sales/modidatexs.h"
#include "sales/spxs_importdd.h"
#include "sales/spxs_pending.h"
#include "ui/currencyedit.h"
#include "ui/document/auditconfirmation.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QShowEvent>

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

// Two conditions in one: the tax setting must be on, and the price right for "xs" must allow it.
// The tax columns all use this test, so they come and go together.
bool saleLineTaxShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("xs"));
}

bool saleLineDiscountShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.lineDiscountEnabled, QStringLiteral("xs"));
}

// Tests the setting alone. The price right for this column is stated by its own priceRight entry.
bool saleLineRetailShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.retailPriceEnabled);
}

std::vector<GridColumn> saleLineColumns()
{
    // The inputs of a line can be typed in place: price, quantity, tax rate, taxed price and
    // discount. The amounts and the discounted price are not editable. The last three fields stay
    // in the grid unseen.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "ls_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = saleLineRetailShown},
        {.field = "ls_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .editable = true},
        {.field = "ls_sl", .caption = "数量", .kind = ColumnKind::Quantity, .editable = true},
        {.field = "ls_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = saleLineTaxShown, .editable = true},
        {.field = "ls_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = saleLineTaxShown, .editable = true},
        {.field = "ls_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = saleLineDiscountShown, .editable = true},
        {.field = "sj", .caption = "折后价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = saleLineDiscountShown},
        {.field = "ls_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = saleLineTaxShown},
        {.field = "ls_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = saleLineTaxShown},
        {.field = "ls_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "ls_bz", .caption = "备注", .width = 120},
        {.field = "id", .caption = "id", .visible = false},
        {.field = "g_sptm", .caption = "条码", .visible = false},
        {.field = "t_zp", .caption = "赠品", .visible = false},
    };
}

} // namespace

const ui::DocumentWindowKind& salesWindowKind()
{
    // In the lines statement a NULL joined with || would make the whole name NULL, hence the
    // coalesce around each part; a line whose goods row is gone still appears, with an empty name
    // part. The second bound value limits the lines to one operator. The column sj is price times
    // discount, so 50 at 0.9 shows 45.
    static const ui::DocumentWindowKind kind{
        .prefix = "XS",
        .formName = "TF_Spxs",
        .caption = "商品销售",
        .pendingCaption = "待审核销售单",
        .module = "xsgl",
        .addRight = 1,
        .newGoodsRight = 1,
        .settlementKind = "xs",
        .printKind = "spxs",
        .templateSetting = &foundation::SystemParameters::salesReportTemplate,
        .remarkCaller = "xs",
        .savedLogName = "销售单",
        .lineColumns = saleLineColumns,
        // The name carries the barcode's remark and the gift mark.
        .linesStatement = "SELECT l.*, coalesce(g.g_name,'')||coalesce(l.g_tmbz,'')||coalesce(l.t_zp,'') AS g_name, g.g_jm, g.g_jj, "
                          "g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, l.ls_dj*l.ls_dzl AS sj "
                          "FROM qvd_lsxssp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id",
        .pendingKind = salesPendingKind,
        .warehouseCaption = "出货仓库：",
        .dateCaption = "开单日期：",
        .addCaption = "商品添加(F2)",
        .lineMenu = {"增加商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！",
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！",
        .inOutMenu = {"从Excel导入商品销售单(&E)", "导出商品销售单到Excel(&X)"},
        .noWarehouseText = "请添加仓库信息！",
    };
    return kind;
}

// The returned function holds the registry by reference, so the registry must outlive every window
// that keeps the hook.
std::function<bool(const QString& number)> salesCustomerEditor(shell::FormRegistry& forms)
{
    return [&forms](const QString& number) {
        foundation::Session& s = forms.session();
        // Tells the customer form who is calling. It has to be set before the form opens, since
        // the form can answer through the same field.
        s.formContext = QStringLiteral("xs");
        const bool saved = masterdata::editCustomer(forms, number);
        // "xs9" (a customer added) stays for the window, which takes that customer.
        if (s.formContext != QLatin1String("xs9")) s.formContext.clear();
        return saved;
    };
}

// The order of the steps matters in one place: the hooks are complete before setHooks moves them
// into the window.
TF_Spxs::TF_Spxs(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, salesWindowKind(), c.parent), forms_(c.forms)
{
    // The sale's own names of the shared boxes.
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    chkZj->setText(QStringLiteral("本单商品直接出库"));
    // The key "xs" is the one the remarks hook passes on when it opens the remarks dialog, so the
    // two must stay the same.
    shell::registerRemarkBox(QStringLiteral("xs"), tnote);

    ui::DocumentWindowHooks hooks;
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Spxs_Sele",
                                                  .picker = "TF_Spxs_Add",
                                                  .excelImport = "TF_Spxs_Import",
                                                  .giftPicker = "TF_Spxs_Add2",
                                                  .giftLineDialog = "TF_Spxs_Sele2"});
    // Passes the staff box along, which the order window does not do.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    hooks.partnerEditor = salesCustomerEditor(forms_);
    hooks.remarks = [this] { shell::openDocumentRemarks(forms_, QStringLiteral("xs")); };
    hooks.choosePrintFormat = [this] { return shell::choosePrintFormat(forms_, QStringLiteral("spxs")); };
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateXs>(QStringLiteral("TF_ModiDateXs"));
        return editor ? editor->editHeader(QStringLiteral("spxs"), number) : QString();
    };
    // The form is asked for by its general type, so only the registered name ties this window to
    // the sale's own check dialog. If the form cannot be had, the document counts as not audited.
    hooks.auditDialog = [this](const QString& number) {
        auto* check = forms_.form<ui::AuditConfirmation>(QStringLiteral("TF_Spxs_Check"));
        return check && check->check(number);
    };
    hooks.activated = ui::followCustomerSalesmen(*this, c.db, c.session);
    setHooks(std::move(hooks));

    btnCgdImport = new QPushButton(QStringLiteral("导入订单"));
    btnCgdImport->setObjectName(QStringLiteral("btnCgdImport"));
    addCommandButton(btnCgdImport);
    connect(btnCgdImport, &QPushButton::clicked, this, &TF_Spxs::btnCgdImportClick);

    btnWxsk = new QPushButton(QStringLiteral("微信收款(F6)"));
    btnWxsk->setObjectName(QStringLiteral("btnWxsk"));
    addCommandButton(btnWxsk);
    connect(btnWxsk, &QPushButton::clicked, this, &TF_Spxs::btnWxskClick);
}

// Both buttons are decided anew each time the window is shown, so a changed setting or right takes
// effect at the next opening. The import also needs the right to add goods. The payment form is
// not among those registerSalesForms adds, so the registry is asked whether it exists.
void TF_Spxs::showEvent(QShowEvent* event)
{
    ui::DocumentWindow::showEvent(event);
    btnCgdImport->setVisible(foundation::isOn(forms_.session().salesOrdersEnabled) && canAddGoods());
    btnWxsk->setVisible(foundation::isOn(forms_.session().mobilePayEnabled) && shell::FormRegistry::isRegistered(QStringLiteral("TF_Wxfk")));
}

void TF_Spxs::keyPressEvent(QKeyEvent* event)
{
    // The key ends here even when the payment button is hidden; the click handler makes that test
    // itself.
    if (event->key() == Qt::Key_F6) {
        btnWxskClick();
        return;
    }
    ui::DocumentWindow::keyPressEvent(event);
}

void TF_Spxs::btnWxskClick()
{
    // F6 arrives here without a click, so a hidden button must stop the payment too.
    if (btnWxsk->isHidden()) return;
    if (!hasLines()) {
        ui::msg().notice(QStringLiteral("单据中没有业务发生，不能收款！"));
        return;
    }
    foundation::Session& s = forms_.session();
    s.formPayDocNo = entry().number();
    // The field serves both ways: it carries the amount to collect with two decimals, such as
    // "128.50", and afterwards holds what was collected.
    s.formResult = QString::number(tsfje->value(), 'f', 2);
    s.formCallerKind = QStringLiteral("spxs");
    forms_.exec(QStringLiteral("TF_Wxfk"));
    // Empty text or text that is not a number converts to 0. The paid box then shows 0, and the
    // account is left as it was.
    const double collected = s.formResult.toDouble();
    tsfje->setValue(collected);
    // What WeChat collected lands in the account the settings name for it, not in the drawer, and
    // stays what was collected when lines change afterwards.
    if (collected > 0) {
        keepPaid();
        // The account is looked up by its text. If the box has no such entry, findText returns -1
        // and the current choice stays.
        const int account = comYhzh->findText(foundation::posting::tenderAccount(database(), s, foundation::posting::Tender::WeChat));
        if (account >= 0) comYhzh->setCurrentIndex(account);
    }
    // Cleared on this path whether or not money came in, so that the next form does not take these
    // values for its own.
    s.formPayDocNo.clear();
    s.formResult.clear();
    s.formCallerKind.clear();
}

void TF_Spxs::btnCgdImportClick()
{
    if (btnCgdImport->isHidden()) return;
    // An order linked by an earlier import must be gone before the dialog is fetched.
    forms_.session().formLinkedDoc.clear();
    auto* dialog = forms_.form<TF_Spxs_ImportDD>(QStringLiteral("TF_Spxs_ImportDD"));
    if (!dialog) return;
    dialog->importInto(*this);
    // The lines are read again first and the amounts at the bottom updated after them, since the
    // import may have added lines.
    openGridViewData();
    updateBottomJe();
}

} // namespace tarv::sales
