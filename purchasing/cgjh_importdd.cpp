#include "purchasing/cgjh_importdd.h"

#include "foundation/documents/fromorder.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "purchasing/formparts_p.h"
#include "ui/currencyedit.h"
#include "ui/document/documentwindow.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/modal.h"
#include "ui/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;
using ui::quantityColumn;

const GridColumn discount{.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet};

const std::vector<GridColumn> orderColumns = {
    {.field = "ghs_name", .caption = "供货商名称", .width = 140},
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "j_jhrq", .caption = "开单日期"},
    {.field = "ck_name", .caption = "入库仓库"},
    ui::totalColumn("j_yfje", "订单金额", PriceRight::CostPrice),
    {.field = "j_qk", .caption = "已导入", .width = 50, .kind = ColumnKind::Number},
    {.field = "j_checker", .caption = "审核人"},
    {.field = "j_chkrq", .caption = "审核时间"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "a_name", .caption = "操作员"},
    {.field = "j_note", .caption = "备注", .width = 140},
    {.field = "gl_djh2", .caption = "原始单号", .width = 110, .shown = &originalNoShown},
    hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
};

const std::vector<GridColumn> fromOrderLineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "产品规格", .width = 90},
    ui::priceColumn("jh_dj", "单价", PriceRight::CostPrice),
    discount,
    quantityColumn("jh_rksl", "采购数量"),
    quantityColumn("jh_sl", "订单数量"),
    ui::totalColumn("jh_zje", "总金额", PriceRight::CostPrice),
    hiddenColumn("id"),
};

const std::vector<GridColumn> fromOrderDetailColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "j_jhrq", .caption = "日期"},
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "产品规格", .width = 90},
    quantityColumn("jh_rksl", "采购数量"),
    quantityColumn("jh_sl", "订单数量"),
    ui::priceColumn("jh_dj", "单价", PriceRight::CostPrice),
    discount,
    ui::totalColumn("jh_zje", "总金额", PriceRight::CostPrice),
    {.field = "ghs_name", .caption = "供货商", .width = 140},
    {.field = "ck_name", .caption = "仓库"},
    hiddenColumn("id"),
};

// What both modes filter on; the order's columns under the alias d.
const char* const ordersFrom =
    "FROM qvd_cgd d LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qvd_user u ON u.u_sn=d.u_sn "
    "LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn ";

const char* const ordersSelect =
    "SELECT d.id, d.gl_djh, d.j_jhrq, d.ck_sn, c.ck_name, d.u_sn, u.u_name, d.ghs_sn, g.ghs_name, d.j_yfje, "
    "coalesce(d.j_qk,0) AS j_qk, d.j_checker, d.j_chkrq, d.a_name, d.j_note, d.gl_djh2 ";

const char* const fromOrderLinesSelect =
    "SELECT l.id, d.gl_djh, d.j_jhrq, l.g_sn, s.g_name, l.dw_name, s.gg_name, l.jh_rksl, l.jh_sl, l.jh_dj, l.jh_dzl, l.jh_zje, "
    "g.ghs_name, c.ck_name "
    "FROM qvd_cgsp l JOIN qvd_cgd d ON d.gl_djh=l.gl_djh LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=d.u_sn LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn ";

const char* const orderLinesSql =
    "SELECT l.id, l.g_sn, s.g_name, l.dw_name, s.gg_name, l.jh_dj, l.jh_dzl, l.jh_rksl, l.jh_sl, l.jh_zje "
    "FROM qvd_cgsp l LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

using ui::named;

GridFooter totalSum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Total);
}

void selectText(QComboBox& box, const QString& text)
{
    box.setCurrentIndex(box.findText(text));
}

const std::vector<ui::FormAction<TF_Cgjh_ImportDD>> fromOrderActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Cgjh_ImportDD::search},
    {.control = "btnOK", .run = &TF_Cgjh_ImportDD::btnOKClick},
    {.control = "btnExport", .run = &TF_Cgjh_ImportDD::btnExportClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Cgjh_ImportDD::btnExitClick},
    {.control = "actAddSelected", .enabled = &TF_Cgjh_ImportDD::hasLines, .run = &TF_Cgjh_ImportDD::addSelected},
};

} // namespace

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(const shell::FormContext& c)
    : ui::FormDialog(c.parent),
      db_(c.db),
      s_(c.session),
      Q_Cgd3(c.db, QStringLiteral("Q_Cgd3")),
      Q_Cgsp3(c.db, QStringLiteral("Q_Cgsp3")),
      Q_Zjjh(c.db, QStringLiteral("Q_Zjjh"))
{
    setObjectName(QStringLiteral("TF_Cgjh_ImportDD"));
    setWindowTitle(QStringLiteral("导入采购订单"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    rDjb = named(new QRadioButton(QStringLiteral("单据表"), this), "rDjb");
    rMxb = named(new QRadioButton(QStringLiteral("明细表"), this), "rMxb");
    rDjb->setChecked(true);
    comCk3 = named(new QComboBox(this), "comCk3");
    comCk3->setMinimumWidth(120);
    tKey3 = named(new ui::KeyBox(this), "tKey3");
    tKey3->setMinimumWidth(160);
    period = named(new ui::PeriodBox(this, [this] { return s_.clock.date(); }), "period");
    btnSearch = ui::actionButton("btnSearch", "查询(F2)", this);
    chkYdr = named(new QCheckBox(QStringLiteral("显示已导入单据"), this), "chkYdr");
    chkYssl = named(new QCheckBox(QStringLiteral("导入单据的原始数量"), this), "chkYssl");
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnExport = ui::actionButton("btnExport", "导出", this);
    btnExit = ui::actionButton("btnExit", "退出", this);

    auto* top = new QHBoxLayout;
    top->addWidget(rDjb);
    top->addWidget(rMxb);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("收货仓库："), this));
    top->addWidget(comCk3);
    top->addWidget(new QLabel(QStringLiteral("供货商/单据号："), this));
    top->addWidget(tKey3);
    top->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    top->addWidget(period);
    top->addWidget(btnSearch);
    top->addStretch(1);

    auto* second = new QHBoxLayout;
    second->addWidget(chkYdr);
    second->addWidget(chkYssl);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，"), this));
    hints->addWidget(new QLabel(QStringLiteral("点击【确定】按钮或者右键添加     明细表可以查询商品信息"), this));
    second->addSpacing(12);
    second->addLayout(hints);
    second->addStretch(1);
    for (QPushButton* b : {btnOK, btnExport, btnExit}) second->addWidget(b);

    cxGridDdView =
        makeGrid("cxGridDdView", this, orderColumns, {GridFooter::count(QStringLiteral("ghs_name")), totalSum("j_yfje")}, &Q_Cgd3);
    cxGridDdspView = makeGrid("cxGridDdspView", this, fromOrderLineColumns,
                              {GridFooter::count(QStringLiteral("g_sn")), quantitySum("jh_sl"), totalSum("jh_zje")}, &Q_Cgsp3);
    cxGridMxView = makeGrid("cxGridMxView", this, fromOrderDetailColumns,
                            {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("jh_rksl"), quantitySum("jh_sl"), totalSum("jh_zje")},
                            &Q_Zjjh);
    cxGridMxView->setMultiSelect(true);
    PopupMenu_Mx = named(new QMenu(this), "PopupMenu_Mx");
    named(PopupMenu_Mx->addAction(QStringLiteral("添加选中商品(&Z)")), "actAddSelected");
    cxGridMxView->setContextMenu(PopupMenu_Mx, [this] { return hasLines(); });

    auto* orderPage = new QSplitter(Qt::Vertical, this);
    orderPage->addWidget(cxGridDdView);
    auto* detail = new QWidget(orderPage);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), detail));
    lDdInfo = named(new QLabel(detail), "lDdInfo");
    lDdInfo->setStyleSheet(QStringLiteral("color: blue;"));
    caption->addWidget(lDdInfo);
    caption->addStretch(1);
    detailLayout->addLayout(caption);
    detailLayout->addWidget(cxGridDdspView, 1);
    orderPage->addWidget(detail);
    pages = named(new QStackedWidget(this), "pages");
    pages->addWidget(orderPage);
    pages->addWidget(cxGridMxView);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(second);
    root->addWidget(pages, 1);
    resize(1000, 620);

    connect(rMxb, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { search(); });
    connect(cxGridDdView, &ui::Grid::currentRowChanged, this, [this] { showOrderLines(); });
    actions_ = new ui::FormActions(*this, fromOrderActions);
}

TF_Cgjh_ImportDD::~TF_Cgjh_ImportDD()
{
    // The queries go before the grids over them: no order's lines are shown on the way out.
    disconnect(cxGridDdView, nullptr, this, nullptr);
}

int TF_Cgjh_ImportDD::importInto(ui::DocumentWindow& window)
{
    window_ = &window;
    return ui::execModal(*this);
}

void TF_Cgjh_ImportDD::FormActivate()
{
    if (boundToWarehouses(s_))
        ui::fillCodeComboWhere(*comCk3, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                               QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {}, {s_.operatorNo});
    else
        ui::fillCodeCombo(*comCk3, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                          QString::fromUtf8(ui::allWarehousesCaption));
    if (comCk3->count() > 0) comCk3->setCurrentIndex(0);
    const QDate today = s_.clock.date();
    period->setRange({QDate(today.year(), today.month(), 1), today});
    tKey3->clear();
    chkYssl->setChecked(false);
    chkYdr->setChecked(false);
    {
        const QSignalBlocker quiet(rMxb);
        rDjb->setChecked(true);
    }
    pages->setCurrentIndex(0);
    for (ui::Grid* g : {cxGridDdView, cxGridDdspView, cxGridMxView}) g->applySession(s_);
    search();
}

bool TF_Cgjh_ImportDD::lineMode() const
{
    return rMxb->isChecked();
}

bool TF_Cgjh_ImportDD::hasLines() const
{
    return lineMode() && cxGridMxView->rowCount() > 0;
}

void TF_Cgjh_ImportDD::modeChanged()
{
    pages->setCurrentIndex(lineMode() ? 1 : 0);
    search();
}

void TF_Cgjh_ImportDD::search()
{
    const QString key = foundation::sanitizeText(tKey3->text().trimmed());
    const ui::PeriodBounds range = period->bounds();
    foundation::SqlParams params{range.from, range.to};
    QString where = QStringLiteral("WHERE d.j_status=1 AND d.j_jhrq BETWEEN ? AND ? ");
    if (!chkYdr->isChecked()) where += QStringLiteral("AND coalesce(d.j_qk,0)=0 ");
    const QString warehouse = comCk3->currentIndex() >= 0 ? ui::getCxComboCode(*comCk3, comCk3->currentIndex())
                                                          : QString::fromLatin1(ui::allItemKey);
    if (warehouse != QLatin1String(ui::allItemKey)) {
        where += QStringLiteral("AND d.ck_sn=? ");
        params << warehouse;
    }
    QStringList fields = {QStringLiteral("d.gl_djh"), QStringLiteral("g.ghs_name"), QStringLiteral("g.ghs_jm"), QStringLiteral("g.ghs_sn")};
    if (lineMode()) fields << QStringLiteral("l.g_sn") << QStringLiteral("s.g_name") << QStringLiteral("s.g_jm");
    if (!key.isEmpty()) {
        where += QStringLiteral("AND ") + foundation::anyFieldLike(fields, key, params) + QLatin1Char(' ');
    }
    if (lineMode()) {
        foundation::openQuery(Q_Zjjh, QLatin1String(fromOrderLinesSelect) + where + QStringLiteral("ORDER BY d.gl_djh DESC, l.id"), params);
    } else {
        foundation::openQuery(Q_Cgd3, QLatin1String(ordersSelect) + QLatin1String(ordersFrom) + where +
                                          QStringLiteral("ORDER BY d.gl_djh DESC, d.id DESC"),
                              params);
        if (cxGridDdView->rowCount() > 0) cxGridDdView->setCurrentRow(0);
        showOrderLines();
    }
    actions_->refresh();
}

void TF_Cgjh_ImportDD::showOrderLines()
{
    const ui::GridRow order = cxGridDdView->current();
    const QString number = order.isValid() ? order.text(QStringLiteral("gl_djh")) : QString();
    lDdInfo->setText(number.isEmpty() ? QString() : number + QStringLiteral("  ") + order.text(QStringLiteral("ck_name")));
    foundation::openQuery(Q_Cgsp3, QLatin1String(orderLinesSql), {number});
}

void TF_Cgjh_ImportDD::btnOKClick()
{
    if (lineMode()) {
        addSelected();
        return;
    }
    if (!window_ || cxGridDdView->rowCount() == 0) return;
    const QString number = cxGridDdView->current().text(QStringLiteral("gl_djh"));
    if (number.isEmpty()) return;
    const auto how = chkYssl->isChecked() ? foundation::OrderQuantity::Ordered : foundation::OrderQuantity::Outstanding;
    foundation::importWholeOrder(db_, s_, window_->entry(), number, how);
    takeHeader(foundation::orderHeader(db_, number), true);
    finish();
}

void TF_Cgjh_ImportDD::addSelected()
{
    if (!window_ || !hasLines()) return;
    std::vector<qint64> ids;
    for (const ui::GridRow& r : cxGridMxView->selectedRows()) ids.push_back(r.value(QStringLiteral("id")).toLongLong());
    if (ids.empty()) return;
    const auto how = chkYssl->isChecked() ? foundation::OrderQuantity::Ordered : foundation::OrderQuantity::Outstanding;
    foundation::importOrderLines(db_, s_, window_->entry(), ids, how);
    takeHeader(foundation::orderHeaderOfLine(db_, ids.front()), false);
    finish();
}

void TF_Cgjh_ImportDD::takeHeader(const foundation::OrderHeader& h, bool wholeOrder)
{
    if (h.number.isEmpty()) return;
    ui::DocumentWindow& w = *window_;
    w.tnote->setText(h.note);
    w.tghs->setText(h.supplierName);
    s_.formSupplierNo = h.supplier;
    w.comJsfs->setCurrentIndex(h.settlement >= 0 && h.settlement < w.comJsfs->count() ? h.settlement : -1);
    if (wholeOrder) {
        w.tsn2->setText(h.number);
        w.tfpno->clear();
        w.tfpje->setValue(0);
        w.tyf->setValue(0);
        w.tbzf->setValue(0);
    }
    // Not listed in the window's box: no choice, and the save asks for one.
    selectText(*w.comCk, h.warehouseName);
    selectText(*w.comUser, h.staffName);
    selectText(*w.comYhzh, h.account);
}

void TF_Cgjh_ImportDD::finish()
{
    window_->openGridViewData();
    window_->updateBottomJe();
    accept();
}

void TF_Cgjh_ImportDD::btnExportClick()
{
    if (cxGridDdView->rowCount() == 0) return;
    cxGridDdView->exportToExcel();
}

void TF_Cgjh_ImportDD::btnExitClick()
{
    reject();
}

} // namespace tarv::purchasing
