#include "purchasing/cgth.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/copylines.h"
#include "foundation/services/serials.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgth_pending.h"
#include "purchasing/formparts_p.h"
#include "purchasing/modidatejh.h"
#include "shell/shell.h"
#include "ui/currencyedit.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace tarv::purchasing {

namespace {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

std::vector<GridColumn> returnLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "th_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "th_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = discountShownWhenSet},
        {.field = "th_sl", .caption = "数量", .kind = ColumnKind::Quantity},
        {.field = "th_je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "th_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::costTaxShown},
        {.field = "th_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = ui::costTaxShown},
        {.field = "th_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "th_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "th_bz", .caption = "备注", .width = 120},
        {.field = "id", .caption = "id", .visible = false},
        {.field = "g_sptm", .caption = "条码", .visible = false},
    };
}

QString todayText(const Session& s)
{
    return s.clock.today();
}

} // namespace

const ui::DocumentWindowKind& returnWindowKind()
{
    static const ui::DocumentWindowKind kind{
        .prefix = "CT",
        .formName = "TF_Cgth",
        .caption = "采购退货",
        .pendingCaption = "待审核退货单",
        .module = "cggl",
        .addRight = 2,
        .newGoodsRight = 0,
        .staffFlag = "u_cg",
        .settlementKind = "cg",
        .printKind = "cgth",
        .templateSetting = &SystemParameters::purchaseReturnReportTemplate,
        .remarkCaller = "th",
        .savedLogName = "采购退货单",
        .lineColumns = returnLineColumns,
        .linesStatement = nullptr,
        .pendingKind = returnPendingKind,
        .warehouseCaption = "出货仓库：",
        .dateCaption = "退货日期：",
        .addCaption = "添加商品(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .fixedSettlement = 1,
        .checksStockOnSave = true,
        .locksPartyWithLines = true,
        .addNeedsParty = true,
        .alwaysToday = true,
    };
    return kind;
}

TF_Cgth::TF_Cgth(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, returnWindowKind(), c.parent), forms_(c.forms)
{
    shell::registerRemarkBox(QStringLiteral("th"), tnote);
    btnZdth = new QPushButton(QStringLiteral("整单退货"));
    btnZdth->setObjectName(QStringLiteral("btnZdth"));
    addCommandButton(btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Cgth::btnZdthClick);

    ui::DocumentWindowHooks hooks;
    addLineHooks(hooks, forms_, {.lineDialog = "TF_Cgth_Sele", .picker = "TF_Cgth_Add"});
    hooks.staffPicker = [this] { shell::pickStaff(forms_, shell::StaffCaller::Th, *comUser); };
    hooks.partnerEditor = supplierEditor(forms_);
    hooks.remarks = [this] { shell::openDocumentRemarks(forms_, QStringLiteral("th")); };
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateJh>(QStringLiteral("TF_ModiDateJh"));
        return editor ? editor->editHeader(QStringLiteral("cgth"), number) : QString();
    };
    hooks.auditDialog = [this](const QString& number) {
        auto* check = forms_.form<TF_Cgth_Check>(QStringLiteral("TF_Cgth_Check"));
        return check && check->check(number);
    };
    setHooks(std::move(hooks));
}

void TF_Cgth::showEvent(QShowEvent* event)
{
    ui::DocumentWindow::showEvent(event);
    btnZdth->setEnabled(canAddGoods());
}

void TF_Cgth::btnZdthClick()
{
    if (!btnZdth->isEnabled()) return;
    Session& s = forms_.session();
    QString refusal;
    if (hasLines()) refusal = QStringLiteral("请先保存本次的退货单据！");
    else if (tghs->text().trimmed().isEmpty()) refusal = QStringLiteral("请选择供货商！");
    else if (comCk->count() == 0) refusal = QStringLiteral("请选择仓库！");
    else if (comUser->count() == 0) refusal = QStringLiteral("请选择经办人！");
    else if (QDialog* centre = forms_.existing(QStringLiteral("TF_Jthcx")); centre && centre->isVisible())
        refusal = QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！");
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    s.formMode = QStringLiteral("cgth");
    forms_.exec(QStringLiteral("TF_Jthcx"));
    s.formMode.clear();
    openGridViewData();
    showLineButtons();
}

bool TF_Cgth::takeReceipt(const QString& receipt, bool fromMenu)
{
    Db& db = forms_.dataModule().ADOConn;
    Session& s = forms_.session();
    const Record h = readRecord(db,
                                QStringLiteral("SELECT j.j_yfje, j.j_sfje, j.j_note, j.ghs_sn, j.j_fpno, j.j_fpje, g.ghs_name, c.ck_name, u.u_name "
                                               "FROM qvd_jhd j LEFT JOIN qvd_ghsxx g ON g.ghs_sn=j.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=j.ck_sn "
                                               "LEFT JOIN qvd_user u ON u.u_sn=j.u_sn WHERE j.j_sn=? AND j.j_status=1 ORDER BY j.id LIMIT 1"),
                                {receipt});
    if (h.isEmpty()) return false;
    const QString today = todayText(s);
    if (fromMenu) {
        fillBoxes();
        entry().setNumber(getNextDocNoToday(db, QStringLiteral("qvd_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT")), today);
    } else {
        entry().changeDate(today);
    }
    setDocumentDate(today);
    setPayableBox(h.number(QStringLiteral("j_yfje")));
    tsfje->setValue(h.number(QStringLiteral("j_sfje")));
    tnote->setText(h.text(QStringLiteral("j_note")));
    tghs->setText(h.text(QStringLiteral("ghs_name")));
    s.formSupplierNo = h.text(QStringLiteral("ghs_sn"));
    tfpno->setText(h.text(QStringLiteral("j_fpno")));
    tfpje->setValue(h.number(QStringLiteral("j_fpje")));
    const int warehouse = comCk->findText(h.text(QStringLiteral("ck_name")));
    if (warehouse >= 0) comCk->setCurrentIndex(warehouse);
    const int staff = comUser->findText(h.text(QStringLiteral("u_name")));
    if (staff >= 0) comUser->setCurrentIndex(staff);
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);

    copyReceiptLinesToReturn(db, s, receipt, entry().number());
    s.formReturnedDocNo = receipt;
    openGridViewData();
    showLineButtons();
    return true;
}

int copyReceiptLinesToReturn(Db& db, const Session& s, const QString& receipt, const QString& number)
{
    return copyDocumentLines(db, s, *findKind(QStringLiteral("CJ")), receipt, *findKind(QStringLiteral("CT")), number);
}

WholeReturn startWholeReturn(shell::FormRegistry& forms, const QString& number)
{
    Db& db = forms.dataModule().ADOConn;
    Session& s = forms.session();
    if (number.isEmpty()) return WholeReturn::Refused;
    if (!number.startsWith(QLatin1String("CJ"))) {
        ui::msg().notice(QStringLiteral("单据") + number + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！"));
        return WholeReturn::Refused;
    }
    if (getScalar(db, QStringLiteral("SELECT j_th FROM qvd_jhd WHERE j_sn=? ORDER BY id LIMIT 1"), {number}) == QLatin1String("1")) {
        ui::msg().notice(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        return WholeReturn::Refused;
    }
    auto* window = forms.form<TF_Cgth>(QStringLiteral("TF_Cgth"));
    if (!window) return WholeReturn::Refused;
    const bool fromMenu = s.formMode != QLatin1String("cgth");
    if (!window->takeReceipt(number, fromMenu)) return WholeReturn::Refused;
    if (!fromMenu) return WholeReturn::CloseQueryCentre;
    forms.exec(QStringLiteral("TF_Cgth"));
    return WholeReturn::Shown;
}

} // namespace tarv::purchasing
