#include "purchasing/cgd_query.h"

#include "foundation/documents/protocol.h"
#include "foundation/services/oplog.h"
#include "purchasing/formparts_p.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/formkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

using foundation::SystemParameters;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

const std::vector<ui::FormAction<OrderQueryTab>> queryActions = {
    {.control = "btnSearch3", .keys = {Qt::Key_F2}, .run = &OrderQueryTab::search, .keyWhenOff = ui::KeyWhenOff::Runs},
    {.control = "btn_Chakan3", .enabled = &OrderQueryTab::hasRows, .run = &OrderQueryTab::btn_Chakan3Click},
    {.control = "btn_Export3", .run = &OrderQueryTab::btn_Export3Click},
    {.control = "btn_UnChk", .module = "cggl", .rights = {15}, .run = &OrderQueryTab::btn_UnChkClick},
    {.control = "btn_Exit3", .run = &OrderQueryTab::btn_Exit3Click},
};

constexpr auto documentsSelect =
    "SELECT h.id, h.gl_djh, h.j_jhrq, g.ghs_name, c.ck_name, h.j_yfje, h.j_sfje, h.j_checker, h.j_chkrq, h.gl_djh2, h.a_name,"
    " u.u_name, h.j_note, h.ghs_sn, h.ck_sn, h.u_sn"
    " FROM qvd_cgd h"
    " LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " WHERE h.j_status=1 AND h.j_jhrq BETWEEN ? AND ?";

constexpr auto documentLinesSelect =
    "SELECT l.*, l.jh_dj*l.jh_dzl AS dj, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz"
    " FROM qvd_cgsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

constexpr auto auditedLinesSelect =
    "SELECT l.id, h.j_jhrq, l.gl_djh, l.g_sn, d.g_name, l.jh_dj, l.jh_dzl, l.jh_tax, l.jh_taxdj, l.jh_je, l.jh_taxje, l.jh_rksl,"
    " l.jh_sl, l.jh_zje, l.dw_name, d.gg_name, g.ghs_name, c.ck_name, u.u_name, h.j_checker, h.j_chkrq, h.j_kmmc, h.j_note, l.jh_bz"
    " FROM qvd_cgsp l"
    " JOIN qvd_cgd h ON h.gl_djh=l.gl_djh AND h.j_status=1"
    " LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_goods d ON d.g_sn=l.g_sn"
    " WHERE h.j_jhrq BETWEEN ? AND ?";

std::vector<GridColumn> auditedOrderColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "j_jhrq", .caption = "开单日期", .width = 80},
        {.field = "ghs_name", .caption = "供货商", .width = 140},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "j_yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "j_sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "j_checker", .caption = "审核人"},
        {.field = "j_chkrq", .caption = "审核日期", .width = 80},
        {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &originalNoShown},
        {.field = "a_name", .caption = "操作员"},
        {.field = "u_name", .caption = "经办人"},
        {.field = "j_note", .caption = "备注", .width = 160},
        hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
    };
}

std::vector<GridColumn> auditedOrderLineColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 140},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
        {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = &discountShownWhenSet},
        {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税金", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "jh_rksl", .caption = "采购数量", .kind = ColumnKind::Quantity},
        {.field = "a_name", .caption = "操作员"},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn("jh_zsl"),
        hiddenColumn("g_sptm"),
    };
}

std::vector<GridColumn> auditedOrderDetailColumns()
{
    return {
        {.field = "j_jhrq", .caption = "开单日期", .width = 80},
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 140},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_rksl", .caption = "采购数量", .kind = ColumnKind::Quantity},
        {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "ghs_name", .caption = "供货商名称", .width = 140},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "u_name", .caption = "经办人"},
        {.field = "j_checker", .caption = "审核人"},
        {.field = "j_chkrq", .caption = "审核日期", .width = 80},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"),
    };
}

QDate dayOf(const foundation::Session& s)
{
    return QDate::fromString(s.clock.today(), QStringLiteral("yyyy-MM-dd"));
}

using ui::named;

} // namespace

OrderQueryTab::OrderQueryTab(foundation::Db& db, foundation::Session& s, QWidget* parent)
    : QWidget(parent), db_(db), s_(s), Q_Cgd(db, QStringLiteral("Q_Cgd"), this), Q_Cgsp(db, QStringLiteral("Q_Cgsp"), this),
      Q_Cgsp2(db, QStringLiteral("Q_Cgsp2"), this)
{
    setObjectName(QStringLiteral("cxTab3"));

    period = new ui::PeriodBox(this, [&s] { return dayOf(s); });
    period->tdate1->setObjectName(QStringLiteral("tdate31"));
    period->tdate2->setObjectName(QStringLiteral("tdate32"));
    comCk3 = named(new QComboBox(this), "comCk3");
    comCk3->setMinimumWidth(120);
    tKey3 = named(new ui::KeyBox(this), "tKey3");
    btnSearch3 = ui::actionButton("btnSearch3", "查询(F2)", this);
    rDjb = named(new QRadioButton(QStringLiteral("单据表"), this), "rDjb");
    rMxb = named(new QRadioButton(QStringLiteral("明细表"), this), "rMxb");
    rDjb->setChecked(true);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    filter->addWidget(period);
    filter->addWidget(new QLabel(QStringLiteral("收货仓库："), this));
    filter->addWidget(comCk3);
    filter->addWidget(new QLabel(QStringLiteral("单据号/备注/供货商信息："), this));
    filter->addWidget(tKey3, 1);
    filter->addWidget(btnSearch3);
    filter->addWidget(rDjb);
    filter->addWidget(rMxb);

    RzPanel_Djb = named(new QWidget(this), "RzPanel_Djb");
    cxGrid31View = named(new ui::Grid(RzPanel_Djb), "cxGrid31View");
    cxGrid31View->setColumns(auditedOrderColumns());
    cxGrid31View->setFooters({GridFooter::count("gl_djh"), GridFooter::sum("j_yfje", ColumnKind::Amount), GridFooter::sum("j_sfje", ColumnKind::Amount)});
    cxGrid31View->setKeyField(QStringLiteral("id"));
    cxGrid31View->setModel(&Q_Cgd);
    LMsg = named(new QLabel(RzPanel_Djb), "LMsg");
    cxGrid32View = named(new ui::Grid(RzPanel_Djb), "cxGrid32View");
    cxGrid32View->setColumns(auditedOrderLineColumns());
    cxGrid32View->setFooters({GridFooter::count("gl_djh"), GridFooter::sum("jh_zje", ColumnKind::Amount), GridFooter::sum("jh_sl", ColumnKind::Quantity),
                              GridFooter::sum("jh_taxje", ColumnKind::Amount), GridFooter::sum("jh_je", ColumnKind::Amount),
                              GridFooter::sum("jh_rksl", ColumnKind::Quantity)});
    cxGrid32View->setKeyField(QStringLiteral("id"));
    cxGrid32View->setModel(&Q_Cgsp);
    auto* details = new QWidget(RzPanel_Djb);
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), details));
    caption->addWidget(LMsg, 1);
    detailLayout->addLayout(caption);
    detailLayout->addWidget(cxGrid32View, 1);
    auto* split = new QSplitter(Qt::Vertical, RzPanel_Djb);
    split->addWidget(cxGrid31View);
    split->addWidget(details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* djb = new QVBoxLayout(RzPanel_Djb);
    djb->setContentsMargins(0, 0, 0, 0);
    djb->addWidget(split);

    RzPanel_Mxb = named(new QWidget(this), "RzPanel_Mxb");
    cxGrid33View = named(new ui::Grid(RzPanel_Mxb), "cxGrid33View");
    cxGrid33View->setColumns(auditedOrderDetailColumns());
    cxGrid33View->setFooters({GridFooter::count("j_jhrq"), GridFooter::sum("jh_sl", ColumnKind::Quantity), GridFooter::sum("jh_zje", ColumnKind::Amount),
                              GridFooter::sum("jh_je", ColumnKind::Amount), GridFooter::sum("jh_taxje", ColumnKind::Amount),
                              GridFooter::sum("jh_rksl", ColumnKind::Quantity)});
    cxGrid33View->setKeyField(QStringLiteral("id"));
    cxGrid33View->setModel(&Q_Cgsp2);
    auto* mxb = new QVBoxLayout(RzPanel_Mxb);
    mxb->setContentsMargins(0, 0, 0, 0);
    mxb->addWidget(cxGrid33View);
    RzPanel_Mxb->hide();

    btn_Chakan3 = ui::actionButton("btn_Chakan3", "查看单据", this);
    btn_Export3 = ui::actionButton("btn_Export3", "导出", this);
    btn_UnChk = ui::actionButton("btn_UnChk", "取消审核", this);
    btn_Exit3 = ui::actionButton("btn_Exit3", "退出", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btn_Chakan3, btn_Export3, btn_UnChk, btn_Exit3}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* views = new QVBoxLayout;
    views->addWidget(RzPanel_Djb, 1);
    views->addWidget(RzPanel_Mxb, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(views, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addLayout(body, 1);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { search(); });
    connect(rDjb, &QRadioButton::toggled, this, [this] { viewChanged(); });
    connect(cxGrid31View, &ui::Grid::currentRowChanged, this, [this] { setCgsp(); });
    connect(cxGrid31View, &ui::Grid::activated, this, [this] { btn_Chakan3Click(); });
    connect(cxGrid33View, &ui::Grid::activated, this, [this] { btn_Chakan3Click(); });
    actions_ = new ui::FormActions(*this, queryActions, db, s);
}

OrderQueryTab::~OrderQueryTab()
{
    // The queries go before the grids that show them; nothing may react to that any more.
    for (ui::Grid* g : {cxGrid31View, cxGrid32View, cxGrid33View}) {
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

void OrderQueryTab::setViewer(std::function<void(const QString&)> view)
{
    view_ = std::move(view);
}

void OrderQueryTab::reset()
{
    const QDate today = dayOf(s_);
    period->setRange({QDate(today.year(), today.month(), 1), today});
    tKey3->clear();
    {
        const QSignalBlocker quiet(rDjb);
        rDjb->setChecked(true);
    }
    RzPanel_Mxb->hide();
    RzPanel_Djb->show();
    if (ui::limitedToOperatorWarehouses(s_))
        ui::fillCodeComboWhere(*comCk3, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                               QStringLiteral("where ") + ui::operatorWarehousesCondition(QStringLiteral("ck_asn")), {}, {s_.operatorNo});
    else
        ui::fillCodeCombo(*comCk3, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                          QString::fromUtf8(ui::allWarehousesCaption));
    if (comCk3->count() > 0) comCk3->setCurrentIndex(0);
    for (ui::Grid* g : {cxGrid31View, cxGrid32View, cxGrid33View}) g->applySession(s_);
    actions_->refresh();
}

void OrderQueryTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    search();
}

void OrderQueryTab::viewChanged()
{
    RzPanel_Djb->setVisible(rDjb->isChecked());
    RzPanel_Mxb->setVisible(!rDjb->isChecked());
    search();
}

void OrderQueryTab::search()
{
    const ui::PeriodBounds bounds = period->bounds();
    foundation::SqlParams values{bounds.from, bounds.to};
    QString conditions;
    const QString warehouse = comCk3->currentIndex() < 0 ? QString() : ui::getComboCode(*comCk3, comCk3->currentIndex());
    if (warehouse != QLatin1String(ui::allItemKey)) {
        conditions += QStringLiteral(" AND h.ck_sn=?");
        values << warehouse;
    }
    const QString key = foundation::sanitizeText(tKey3->text().trimmed());
    if (rDjb->isChecked()) {
        if (!key.isEmpty())
            conditions += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("h.gl_djh"), QStringLiteral("h.j_note"), QStringLiteral("g.ghs_name"), QStringLiteral("g.ghs_jm"),
                                   QStringLiteral("g.ghs_sn")},
                                  key, values);
        foundation::openQuery(Q_Cgd, QString::fromLatin1(documentsSelect) + conditions + QStringLiteral(" ORDER BY h.id DESC"), values);
        if (cxGrid31View->rowCount() > 0 && cxGrid31View->currentRow() < 0) cxGrid31View->setCurrentRow(0);
        setCgsp();
    } else {
        if (!key.isEmpty())
            conditions += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("l.gl_djh"), QStringLiteral("h.j_note"), QStringLiteral("g.ghs_sn"), QStringLiteral("g.ghs_name"),
                                   QStringLiteral("g.ghs_jm"), QStringLiteral("l.jh_bz"), QStringLiteral("d.g_name"), QStringLiteral("d.g_jm"),
                                   QStringLiteral("l.g_sn"), QStringLiteral("d.gg_name")},
                                  key, values);
        foundation::openQuery(Q_Cgsp2, QString::fromLatin1(auditedLinesSelect) + conditions + QStringLiteral(" ORDER BY l.gl_djh DESC, l.id DESC"),
                              values);
    }
    actions_->refresh();
}

void OrderQueryTab::setCgsp()
{
    if (cxGrid31View->rowCount() > 0) {
        LMsg->setText(cxGrid31View->currentValue(QStringLiteral("ghs_name")).toString());
        foundation::openQuery(Q_Cgsp, QString::fromLatin1(documentLinesSelect), {cxGrid31View->currentValue(QStringLiteral("gl_djh"))});
    } else {
        Q_Cgsp.close();
        LMsg->clear();
    }
    actions_->refresh();
}

ui::Grid* OrderQueryTab::visibleGrid() const
{
    return rDjb->isChecked() ? cxGrid31View : cxGrid33View;
}

bool OrderQueryTab::hasRows() const
{
    return visibleGrid()->rowCount() > 0;
}

QString OrderQueryTab::currentNumber() const
{
    return visibleGrid()->currentValue(QStringLiteral("gl_djh")).toString();
}

void OrderQueryTab::btn_Chakan3Click()
{
    if (!hasRows() || !view_) return;
    view_(currentNumber());
}

void OrderQueryTab::btn_Export3Click()
{
    if (!hasRows()) return;
    visibleGrid()->exportToExcel();
}

void OrderQueryTab::btn_UnChkClick()
{
    if (rMxb->isChecked()) {
        ui::msg().notice(QString::fromUtf8(orderCancelOnlyDocumentsText));
        return;
    }
    if (!hasRows() || !ui::msg().confirm(QString::fromUtf8(orderCancelQuestion))) return;
    // The engine refuses while audited receipts hold goods of the order, and says so.
    ui::MessagePrompter ask;
    foundation::cancelAudit(db_, s_, currentNumber(), ask);
    search();
}

void OrderQueryTab::btn_Exit3Click()
{
    emit closeRequested();
}

} // namespace tarv::purchasing
