/*
 * Shows the financial reports on four tabs: receivables and payables, an operating statement, a
 * balance sheet and charts. Opening one of the last three refreshes it through cxPageChange, while
 * FormActivate loads the first. The statement, the balance sheet and the pies share one set of
 * work rows: a compute function fills them and workRowsQuery reads them back, so the two must run
 * one right after the other. On the first two tabs the current row of the upper grid chooses what
 * the lower one shows, and signal blockers hold that back while the upper grid loads. Hiding the
 * form closes its queries.
 */
#include "finance/cwbb.h"

#include "finance/financialreport.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "ui/chart.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarv::finance {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// F2 names no control because its search depends on the open tab; f2Key picks it.
const std::vector<ui::FormAction<TF_Cwbb>> cwbbActions = {
    {.control = "btn_Export", .run = &TF_Cwbb::btn_ExportClick},
    {.control = "btn_Prin", .run = &TF_Cwbb::btn_PrinClick},
    {.control = "btn_Exit", .run = &TF_Cwbb::btnExitClick},
    {.control = "btnSearch1", .run = &TF_Cwbb::btnSearch1Click},
    {.control = "btnCx", .run = &TF_Cwbb::btnCxClick},
    {.control = "btnDy", .run = &TF_Cwbb::btnDyClick},
    {.control = "btnSearch2", .run = &TF_Cwbb::btnSearch2Click},
    {.control = "btnSearch3", .run = &TF_Cwbb::btnSearch3Click},
    {.control = "btnSearch4", .run = &TF_Cwbb::btnSearch4Click},
    {.keys = {Qt::Key_F2}, .run = &TF_Cwbb::f2Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Cwbb::btnExitClick},
};

// dwsn is not shown, but btnCxClick reads it from the current row together with dwlx, so both have
// to stay in the list.
const std::vector<GridColumn> partnerListColumns = {
    {.field = "dwname", .caption = "往来单位", .width = 220},
    {.field = "dwlx", .caption = "单位类型", .width = 80},
    {.field = "ysje", .caption = "我方应收金额", .width = 120, .kind = ColumnKind::Amount},
    {.field = "yfje", .caption = "我方应付金额", .width = 120, .kind = ColumnKind::Amount},
    ui::hiddenColumn("dwsn"), ui::hiddenColumn("jm")};

const std::vector<GridColumn> partnerDetailColumns = {
    {.field = "rq", .caption = "日期", .width = 90},
    {.field = "djh", .caption = "单据号", .width = 120},
    {.field = "zflx", .caption = "内容摘要", .width = 110},
    {.field = "yfje", .caption = "应付金额", .width = 90, .kind = ColumnKind::Amount},
    {.field = "sfje", .caption = "实付金额", .width = 90, .kind = ColumnKind::Amount},
    {.field = "wfje", .caption = "欠款金额", .width = 90, .visible = false, .kind = ColumnKind::Amount},
    {.field = "a_name", .caption = "操作员"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "dnote", .caption = "备注", .width = 200}};

// dispList reads the hidden g_sn and ts_note to choose the detail, so the caption column is more
// than display text.
const std::vector<GridColumn> statementColumns = {
    {.field = "ts_note", .caption = "科目名称", .width = 220},
    {.field = "ts_dj", .caption = "发生金额", .width = 130, .kind = ColumnKind::Amount},
    {.field = "ts_zje", .caption = "累计金额", .width = 130, .kind = ColumnKind::Amount},
    ui::hiddenColumn("g_sn")};

const std::vector<GridColumn> statementDetailColumns = {
    {.field = "rq", .caption = "日期", .width = 90},
    {.field = "lx", .caption = "说明", .width = 110},
    {.field = "je", .caption = "金额", .width = 100, .kind = ColumnKind::Amount},
    {.field = "gl_djh", .caption = "单据号", .width = 120},
    {.field = "u_name", .caption = "经办人"},
    {.field = "dnote", .caption = "备注", .width = 200}};

const std::vector<GridColumn> balanceColumns = {
    {.field = "ts_note", .caption = "科目名称", .width = 220},
    {.field = "ts_zje", .caption = "期末金额", .width = 130, .kind = ColumnKind::Amount},
    ui::hiddenColumn("g_sn"), ui::hiddenColumn("ts_dj")};

// The chart tree's nodes, in order.
constexpr const char* chartNodes[] = {"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"};
// The values are positions in chartNodes and in the tree built from it: IncomePie is 0 and
// ExpenseMonths 3. A node added to one has to go to the same place in the other.
enum ChartNode { IncomePie, ExpensePie, ProfitMonths, ExpenseMonths };

// Used for the date box, the day given to computeBalanceSheet and the printed dates, so a change
// made for display reaches the computation as well.
constexpr auto dateFormat = "yyyy-MM-dd";
// The form passes no values for [Date] and [Time], unlike the [date1] and [date2] of other
// headers.
constexpr auto printedHeader = "打印时间：[Date] [Time]";

QLabel* titleLabel(const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Its layout is a QVBoxLayout, and the static_casts in the tab builders rely on that.
QWidget* panel(const char* name, QWidget* parent)
{
    auto* p = ui::named(new QWidget(parent), name);
    (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
    return p;
}

// Months show as they go into the range: "01" .. "12".
class MonthBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Padding changes the text alone; value() still gives the plain number that goes to
    // chartMonth.
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// Comes back as a plain QSpinBox; MonthBox still formats its text, since textFromValue is virtual.
template <class Box = QSpinBox>
QSpinBox* spin(const char* name, int low, int high, QWidget* parent)
{
    auto* b = ui::named(new Box(parent), name);
    b->setRange(low, high);
    return b;
}

} // namespace

// The names given to the queries are used again as dataset names in printing, for instance in
// [SUM(Q_Cwbb2.yfje)], so a renamed query has to be renamed there too.
TF_Cwbb::TF_Cwbb(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Cwbb1(c.db, QStringLiteral("Q_Cwbb1"), this), Q_Cwbb2(c.db, QStringLiteral("Q_Cwbb2"), this),
      Q_Cwbb3(c.db, QStringLiteral("Q_Cwbb3"), this), Q_Cwbb4(c.db, QStringLiteral("Q_Cwbb4"), this), Q_Cwbb5(c.db, QStringLiteral("Q_Cwbb5"), this),
      Q_ChartCwbb(c.db, QStringLiteral("Q_ChartCwbb"), this), Q_ChartCwbb2(c.db, QStringLiteral("Q_ChartCwbb2"), this)
{
    setObjectName(QStringLiteral("TF_Cwbb"));
    setWindowTitle(QStringLiteral("财务报表管理"));
    resize(1000, 640);

    auto* buttons = new QHBoxLayout;
    btn_Export = ui::actionButton("btn_Export", "导出", this);
    btn_Prin = ui::actionButton("btn_Prin", "打印", this);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);
    for (QPushButton* b : {btn_Export, btn_Prin, btn_Exit}) buttons->addWidget(b);
    buttons->addStretch();

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    // The order of these calls is the order of the tabs; FormActivate relies on the partner tab
    // being page 0.
    buildPartnerTab();
    buildStatementTab();
    buildBalanceTab();
    buildChartTab();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxPage, 1);
    ui::turnPagesByKeys(cxPage);

    // Connected once the tabs are in: the first addTab makes its page current and would start
    // cxPageChange on a half-built form.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });
    actions_ = new ui::FormActions(*this, cwbbActions, db_, s_);
}

// Members are destroyed before the QWidget base deletes its children, so grids left to their
// parent would outlive Q_Cwbb1 to Q_Cwbb5. A child deleted by hand leaves its parent's list and is
// not deleted twice.
TF_Cwbb::~TF_Cwbb()
{
    // The grids go before the queries they show.
    for (ui::Grid* g : {cxGrid11View, cxGrid12View, cxGrid21View, cxGrid22View, cxGrid2View}) delete g;
}

void TF_Cwbb::buildPartnerTab()
{
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    tkey = ui::named(new ui::KeyBox(cxTab1), "tkey");
    tkey->setMinimumWidth(220);
    btnSearch1 = ui::actionButton("btnSearch1", "查询", cxTab1);
    cxGrid11View = ui::newGrid("cxGrid11View", partnerListColumns,
                               {GridFooter::count(QStringLiteral("dwname")), GridFooter::sum(QStringLiteral("ysje"), ColumnKind::Amount),
                                GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Amount)},
                               Q_Cwbb1, cxTab1);

    RzPanel_Bott1 = panel("RzPanel_Bott1", cxTab1);
    ysyfmx = ui::named(new QLabel(RzPanel_Bott1), "ysyfmx");
    // A function instead of a date lets the box ask for the day afresh.
    period1 = ui::tabPeriodBox(1, [this] { return s_.clock.date(); }, RzPanel_Bott1);
    comGl = ui::named(new QComboBox(RzPanel_Bott1), "comGl");
    // The order must be that of PartnerRows, as btnCxClick casts the index to it.
    for (const char* item : partnerRowsCaptions) comGl->addItem(QString::fromUtf8(item));
    btnCx = ui::actionButton("btnCx", "查询", RzPanel_Bott1);
    btnDy = ui::actionButton("btnDy", "打印明细", RzPanel_Bott1);
    cxGrid12View = ui::newGrid("cxGrid12View", partnerDetailColumns,
                               {GridFooter::count(QStringLiteral("rq")), GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Amount),
                                GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("wfje"), ColumnKind::Amount)},
                               Q_Cwbb2, RzPanel_Bott1);
    auto* detailRow = new QHBoxLayout;
    detailRow->addWidget(ui::caption("应收应付明细：", RzPanel_Bott1));
    detailRow->addWidget(ysyfmx, 1);
    detailRow->addWidget(period1);
    detailRow->addWidget(ui::caption("单据过滤：", RzPanel_Bott1));
    detailRow->addWidget(comGl);
    detailRow->addWidget(btnCx);
    detailRow->addWidget(btnDy);
    auto* bottom = static_cast<QVBoxLayout*>(RzPanel_Bott1->layout());
    bottom->addLayout(detailRow);
    bottom->addWidget(cxGrid12View, 1);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ui::caption("输入单位相关信息进行查找：", cxTab1));
    searchRow->addWidget(tkey);
    searchRow->addWidget(btnSearch1);
    searchRow->addStretch();
    auto* layout = new QVBoxLayout(cxTab1);
    layout->addWidget(titleLabel("应收应付汇总表", cxTab1));
    layout->addLayout(searchRow);
    layout->addWidget(cxGrid11View, 1);
    layout->addWidget(RzPanel_Bott1);
    cxPage->addTab(cxTab1, QStringLiteral("应收应付表"));
    ui::setTabChain({tkey, btnSearch1, cxGrid11View, period1->tdate1, period1->tdate2, comGl, btnCx, btnDy, cxGrid12View});

    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    // btnSearch1Click blocks this signal while it fills the list and calls btnCxClick itself
    // afterwards.
    connect(cxGrid11View, &ui::Grid::currentRowChanged, this, [this] { btnCxClick(); });
    // Connected after the items are in, as the first addItem moves the index from -1 to 0.
    connect(comGl, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) btnCxClick();
    });
    // The list itself takes no dates; the search ends in btnCxClick, which brings the detail to
    // the new period.
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
}

void TF_Cwbb::buildStatementTab()
{
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    period2 = ui::tabPeriodBox(2, [this] { return s_.clock.date(); }, cxTab2);
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", cxTab2);
    cxGrid21View = ui::newGrid("cxGrid21View", statementColumns, {}, Q_Cwbb3, cxTab2);
    RzPanel_Bott2 = panel("RzPanel_Bott2", cxTab2);
    cxGrid22View = ui::newGrid("cxGrid22View", statementDetailColumns,
                               {GridFooter::count(QStringLiteral("rq")), GridFooter::sum(QStringLiteral("je"), ColumnKind::Amount)}, Q_Cwbb4,
                               RzPanel_Bott2);
    RzPanel_Bott2->layout()->addWidget(ui::caption("经营情况明细表", RzPanel_Bott2));
    // The cast gives access to the stretch factor, which QLayout's addWidget does not take.
    static_cast<QVBoxLayout*>(RzPanel_Bott2->layout())->addWidget(cxGrid22View, 1);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ui::caption("统计日期：", cxTab2));
    searchRow->addWidget(period2);
    searchRow->addWidget(btnSearch2);
    searchRow->addStretch();
    auto* layout = new QVBoxLayout(cxTab2);
    layout->addWidget(titleLabel("经营情况汇总表", cxTab2));
    layout->addLayout(searchRow);
    layout->addWidget(cxGrid21View, 1);
    layout->addWidget(RzPanel_Bott2);
    cxPage->addTab(cxTab2, QStringLiteral("经营情况表"));

    connect(cxGrid21View, &ui::Grid::currentRowChanged, this, [this] { dispList(); });
    // A new period needs the whole computation again, because the work rows hold the old period's
    // figures.
    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
}

void TF_Cwbb::buildBalanceTab()
{
    cxTab3 = ui::named(new QWidget(cxPage), "cxTab3");
    // Changing the date starts no search by itself; the figures follow once btnSearch3 or F2 is
    // used.
    tdate31 = ui::named(new QDateEdit(cxTab3), "tdate31");
    tdate31->setDisplayFormat(QString::fromLatin1(dateFormat));
    tdate31->setCalendarPopup(true);
    zcfzr = ui::named(new QLabel(cxTab3), "zcfzr");
    btnSearch3 = ui::actionButton("btnSearch3", "查询(F2)", cxTab3);
    cxGrid2View = ui::newGrid("cxGrid2View", balanceColumns, {}, Q_Cwbb5, cxTab3);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ui::caption("资产负债日：", cxTab3));
    searchRow->addWidget(tdate31);
    searchRow->addWidget(btnSearch3);
    searchRow->addStretch();
    auto* layout = new QVBoxLayout(cxTab3);
    layout->addWidget(titleLabel("资产负债表", cxTab3));
    layout->addWidget(zcfzr, 0, Qt::AlignCenter);
    layout->addLayout(searchRow);
    layout->addWidget(cxGrid2View, 1);
    cxPage->addTab(cxTab3, QStringLiteral("资产负债表"));
}

// Two views share the space beside the tree: DBChart_Tjh for the pies, and RzPanel_Tjt with its
// month range and DBChart1 for the monthly charts. setBtChartValue and setTjtChart show one and
// hide the other.
void TF_Cwbb::buildChartTab()
{
    cxTab4 = ui::named(new QWidget(cxPage), "cxTab4");
    xmTreeView = ui::named(new QTreeWidget(cxTab4), "xmTreeView");
    xmTreeView->setHeaderHidden(true);
    xmTreeView->setFixedWidth(160);
    for (const char* node : chartNodes) xmTreeView->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(node)}));

    DBChart_Tjh = ui::named(new ui::Chart(cxTab4), "DBChart_Tjh");
    RzPanel_Tjt = panel("RzPanel_Tjt", cxTab4);
    nian1 = spin("nian1", 2000, 9999, RzPanel_Tjt);
    yue1 = spin<MonthBox>("yue1", 1, 12, RzPanel_Tjt);
    nian2 = spin("nian2", 2000, 9999, RzPanel_Tjt);
    yue2 = spin<MonthBox>("yue2", 1, 12, RzPanel_Tjt);
    btnSearch4 = ui::actionButton("btnSearch4", "统计(F2)", RzPanel_Tjt);
    rZxt = ui::named(new QRadioButton(QStringLiteral("柱状图形"), RzPanel_Tjt), "rZxt");
    rQxt = ui::named(new QRadioButton(QStringLiteral("曲线图形"), RzPanel_Tjt), "rQxt");
    // Checked before the toggled slot is connected, while DBChart1, which that slot uses, does not
    // exist yet.
    rZxt->setChecked(true);
    DBChart1 = ui::named(new ui::Chart(RzPanel_Tjt), "DBChart1");
    auto* months = new QHBoxLayout;
    months->addWidget(ui::caption("统计月份：", RzPanel_Tjt));
    for (QWidget* w : std::initializer_list<QWidget*>{nian1, yue1, ui::caption("至", RzPanel_Tjt), nian2, yue2, btnSearch4, rZxt, rQxt})
        months->addWidget(w);
    months->addStretch();
    auto* monthLayout = static_cast<QVBoxLayout*>(RzPanel_Tjt->layout());
    monthLayout->addLayout(months);
    monthLayout->addWidget(DBChart1, 1);
    RzPanel_Tjt->hide();

    auto* layout = new QHBoxLayout(cxTab4);
    layout->addWidget(xmTreeView);
    layout->addWidget(DBChart_Tjh, 1);
    layout->addWidget(RzPanel_Tjt, 1);
    cxPage->addTab(cxTab4, QStringLiteral("财务图表"));

    connect(xmTreeView, &QTreeWidget::currentItemChanged, this, [this] { chartNodeChosen(); });
    // The two buttons exclude each other as children of one panel, so rZxt alone tells of a switch
    // in either direction. No query runs; the chart is only told its kind.
    connect(rZxt, &QRadioButton::toggled, this, [this] { DBChart1->setKind(rZxt->isChecked() ? ui::ChartKind::Bars : ui::ChartKind::Line); });
}

void TF_Cwbb::hideEvent(QHideEvent* event)
{
    // A spontaneous event comes from the window system, for instance on minimising; the form will
    // come back as it was and needs its queries and work rows.
    if (!event->spontaneous()) {
        foundation::clearTempLines(db_, s_);
        for (foundation::NamedQuery* q : {&Q_Cwbb1, &Q_Cwbb2, &Q_Cwbb3, &Q_Cwbb4, &Q_Cwbb5, &Q_ChartCwbb, &Q_ChartCwbb2}) q->close();
    }
    QDialog::hideEvent(event);
}

void TF_Cwbb::resizeEvent(QResizeEvent* event)
{
    // Up to a height of 650 the detail panel stays at 280; above that it takes half plus 40, so
    // 800 gives 440. Its grid gets 36 less, here 404, which leaves room for the row above it.
    const int h = height() <= 650 ? 280 : height() / 2 + 40;
    for (QWidget* p : {RzPanel_Bott1, RzPanel_Bott2}) p->setFixedHeight(h);
    for (ui::Grid* g : {cxGrid12View, cxGrid22View}) g->setFixedHeight(h - 36);
    QDialog::resizeEvent(event);
}

void TF_Cwbb::FormActivate()
{
    activating_ = true;
    tkey->clear();
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    for (ui::Grid* g : {cxGrid11View, cxGrid12View, cxGrid21View, cxGrid22View, cxGrid2View}) g->applySession(s_);
    {
        // Going back to the first page must not run cxPageChange; the search and the focus follow
        // below, whichever tab was open before.
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    btnSearch1Click();
    tkey->setFocus();
    activating_ = false;
}

// Each visit to the last three tabs starts from defaults and recomputes, so a range chosen earlier
// there is replaced. That also renews the work rows, which another tab may have filled in the
// meantime. The partner tab keeps its list and only gets the focus.
void TF_Cwbb::cxPageChange()
{
    const QWidget* tab = cxPage->currentWidget();
    // The keys go on where the tab's work is.
    const std::pair<const QWidget*, QWidget*> firstControls[] = {
        {cxTab1, tkey}, {cxTab2, cxGrid21View}, {cxTab3, tdate31}, {cxTab4, xmTreeView}};
    for (const auto& [page, control] : firstControls)
        if (page == tab) control->setFocus();
    if (tab == cxTab2) {
        period2->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
        btnSearch2Click();
    } else if (tab == cxTab3) {
        tdate31->setDate(s_.clock.date());
        btnSearch3Click();
    } else if (tab == cxTab4) {
        {
            // Without the blocker the pie would be drawn twice when the node changes; setSrlBt
            // below draws it once, also when the node was already current.
            const QSignalBlocker quiet(xmTreeView);
            xmTreeView->setCurrentItem(xmTreeView->topLevelItem(IncomePie));
        }
        setSrlBt();
    }
}

void TF_Cwbb::f2Key()
{
    if (cxPage->currentWidget() == cxTab2) btnSearch2Click();
    else if (cxPage->currentWidget() == cxTab3) btnSearch3Click();
}

// ---- receivables and payables ----------------------------------------------------------------

void TF_Cwbb::btnSearch1Click()
{
    const ReportQuery q = partnerListQuery(foundation::sanitizeText(tkey->text().trimmed()));
    {
        // The detail follows once the list is complete, not on each row it passes.
        const QSignalBlocker quiet(cxGrid11View);
        foundation::openQuery(Q_Cwbb1, q.sql, q.params);
    }
    // Called directly, because the blocked signal is lost and the detail must follow even if the
    // current row number stays the same.
    btnCxClick();
}

void TF_Cwbb::btnCxClick()
{
    if (cxGrid11View->rowCount() == 0) {
        ysyfmx->clear();
        return;
    }
    const ui::GridRow partner = cxGrid11View->current();
    ysyfmx->setText(partner.text(QStringLiteral("dwname")));
    const ui::PeriodBounds bounds = period1->bounds();
    // currentIndex is -1 when nothing is chosen; the clamp turns that into 0, the first filter, so
    // the cast gets an item's index.
    const ReportQuery q = partnerDetailQuery(partner.text(QStringLiteral("dwsn")), partner.text(QStringLiteral("dwlx")), bounds.from, bounds.to,
                                             static_cast<PartnerRows>(std::max(0, comGl->currentIndex())));
    foundation::openQuery(Q_Cwbb2, q.sql, q.params);
}

// ---- operating statement ---------------------------------------------------------------------

void TF_Cwbb::btnSearch2Click()
{
    const ui::PeriodBounds bounds = period2->bounds();
    // Fills the work rows that workRowsQuery reads back below, so it has to finish before the
    // query is opened.
    computeOperatingStatement(db_, s_, bounds.from, bounds.to);
    const ReportQuery q = workRowsQuery(s_);
    {
        // Filling the grid can move its current row, and each move would start a detail query;
        // dispList runs once afterwards.
        const QSignalBlocker quiet(cxGrid21View);
        foundation::openQuery(Q_Cwbb3, q.sql, q.params);
    }
    dispList();
}

void TF_Cwbb::dispList()
{
    if (cxGrid21View->rowCount() == 0) return;
    const ui::GridRow row = cxGrid21View->current();
    const ui::PeriodBounds bounds = period2->bounds();
    const ReportQuery q = statementDetailQuery(row.text(QStringLiteral("g_sn")), row.text(QStringLiteral("ts_note")), bounds.from, bounds.to);
    if (!q.isEmpty()) foundation::openQuery(Q_Cwbb4, q.sql, q.params);
}

// ---- balance sheet ---------------------------------------------------------------------------

void TF_Cwbb::btnSearch3Click()
{
    const QString day = tdate31->date().toString(QString::fromLatin1(dateFormat));
    // Tells which day was last computed, up to its end; the date box may be altered afterwards
    // without a search.
    zcfzr->setText(day + QStringLiteral(" 23:59:59"));
    computeBalanceSheet(db_, s_, day);
    const ReportQuery q = workRowsQuery(s_);
    foundation::openQuery(Q_Cwbb5, q.sql, q.params);
}

// ---- charts ----------------------------------------------------------------------------------

QString TF_Cwbb::chartNode() const
{
    // The node's text is also the chart's title; without a current node the title is empty.
    const QTreeWidgetItem* item = xmTreeView->currentItem();
    return item ? item->text(0) : QString();
}

void TF_Cwbb::chartNodeChosen()
{
    // Without a current item the index is -1, which matches no case, and the chart stays as it is.
    const int node = xmTreeView->indexOfTopLevelItem(xmTreeView->currentItem());
    if (node == IncomePie) {
        setSrlBt();
    } else if (node == ExpensePie) {
        setZclBt();
    } else if (node == ProfitMonths || node == ExpenseMonths) {
        // Each choice of a monthly node starts again with the whole current year, January to
        // December, as bars.
        const int year = s_.clock.date().year();
        nian1->setValue(year);
        nian2->setValue(year);
        yue1->setValue(1);
        yue2->setValue(12);
        {
            // Drawn once, below, not on the switch as well.
            const QSignalBlocker quiet(rZxt);
            rZxt->setChecked(true);
        }
        btnSearch4Click();
    }
}

// Both pies read the same work rows; computePie decides whether income or expenses are in them,
// and has to run before setBtChartValue.
void TF_Cwbb::setSrlBt()
{
    computePie(db_, s_, PieChart::Income);
    setBtChartValue();
}

void TF_Cwbb::setZclBt()
{
    computePie(db_, s_, PieChart::Expenses);
    setBtChartValue();
}

void TF_Cwbb::setBtChartValue()
{
    const ReportQuery q = workRowsQuery(s_);
    foundation::openQuery(Q_ChartCwbb, q.sql, q.params);
    RzPanel_Tjt->hide();
    DBChart_Tjh->show();
    DBChart_Tjh->setLegendVisible(true);
    DBChart_Tjh->setTitle(chartNode());
    // ts_note names the slices and ts_zje gives their size.
    DBChart_Tjh->setSeries(Q_ChartCwbb, QStringLiteral("ts_note"), QStringLiteral("ts_zje"), ui::ChartKind::Pie);
}

void TF_Cwbb::btnSearch4Click()
{
    const int node = xmTreeView->indexOfTopLevelItem(xmTreeView->currentItem());
    // Protects the choice below, which takes anything but ProfitMonths for expenses.
    if (node != ProfitMonths && node != ExpenseMonths) return;
    // The monthly charts are read by one query, with no compute step, and do not touch the work
    // rows.
    const ReportQuery q = monthChartQuery(node == ProfitMonths ? MonthChart::Profit : MonthChart::Expenses,
                                          chartMonth(nian1->value(), yue1->value()), chartMonth(nian2->value(), yue2->value()));
    foundation::openQuery(Q_ChartCwbb2, q.sql, q.params);
    setTjtChart();
}

void TF_Cwbb::setTjtChart()
{
    DBChart_Tjh->hide();
    RzPanel_Tjt->show();
    DBChart1->setLegendVisible(false);
    DBChart1->setTitle(chartNode());
    // xslr is the value field for both monthly charts, so monthChartQuery has to return profit and
    // expenses under that one name.
    DBChart1->setSeries(Q_ChartCwbb2, QStringLiteral("js_rq"), QStringLiteral("xslr"), rZxt->isChecked() ? ui::ChartKind::Bars : ui::ChartKind::Line);
}

// ---- printing and export ---------------------------------------------------------------------

void TF_Cwbb::btn_PrinClick()
{
    const ui::ListPatterns patterns = ui::listPatterns(s_);
    // The three tabs with a list each have a layout of their own; the chart tab matches none, and
    // nothing is printed.
    const QWidget* tab = cxPage->currentWidget();
    if (tab == cxTab1) {
        // The rows come from the query already open, so the print shows the last search, not what
        // was typed into the key box since.
        ui::previewListReport({.title = QStringLiteral("应收应付汇总表"),
                               .dataset = QStringLiteral("Q_Cwbb1"),
                               .columns = {{"dwname", "往来单位", 70},
                                           {"ysje", "我方应收金额", 36, ColumnKind::Amount, true},
                                           {"yfje", "我方应付金额", 36, ColumnKind::Amount, true},
                                           {"dwlx", "单位类型", 30}},
                               .rightHeader = QString::fromUtf8(printedHeader),
                               .pageNumbers = true,
                               .patterns = patterns},
                              Q_Cwbb1);
    } else if (tab == cxTab2) {
        // [date1] and [date2] are filled from the pairs at the end of the call, so the names must
        // agree in both places.
        ui::previewListReport({.title = QStringLiteral("经营情况表"),
                               .dataset = QStringLiteral("Q_Cwbb3"),
                               .columns = {{"ts_note", "科目名称", 80},
                                           {"ts_dj", "发生金额", 45, ColumnKind::Amount},
                                           {"ts_zje", "累计金额", 45, ColumnKind::Amount}},
                               .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                               .rightHeader = QString::fromUtf8(printedHeader),
                               .totalsRow = false,
                               .patterns = patterns},
                              Q_Cwbb3,
                              {{QStringLiteral("date1"), period2->from().toString(QString::fromLatin1(dateFormat))},
                               {QStringLiteral("date2"), period2->to().toString(QString::fromLatin1(dateFormat))}});
    } else if (tab == cxTab3) {
        ui::previewListReport({.title = QStringLiteral("资产负债表"),
                               .dataset = QStringLiteral("Q_Cwbb5"),
                               .columns = {{"ts_note", "科目名称", 100}, {"ts_zje", "期末金额", 60, ColumnKind::Amount}},
                               .leftHeader = QStringLiteral("资产负债日：[date1]"),
                               .rightHeader = QString::fromUtf8(printedHeader),
                               .totalsRow = false,
                               .patterns = patterns},
                              Q_Cwbb5, {{QStringLiteral("date1"), tdate31->date().toString(QString::fromLatin1(dateFormat))}});
    }
}

void TF_Cwbb::btnDyClick()
{
    // The totals appear as two lines of text, not as a row; their SUM expressions name Q_Cwbb2,
    // which must be the dataset given here. The partner's name comes from ysyfmx, which btnCxClick
    // sets together with the detail, so the heading fits the rows.
    ui::previewListReport({.title = QStringLiteral("应收应付明细表"),
                           .dataset = QStringLiteral("Q_Cwbb2"),
                           .columns = {{"rq", "日期", 22},
                                       {"djh", "单号", 30},
                                       {"zflx", "内容摘要", 26},
                                       {"yfje", "应付金额", 24, ColumnKind::Amount},
                                       {"sfje", "实付金额", 24, ColumnKind::Amount},
                                       {"u_name", "经办人", 18},
                                       {"a_name", "操作员", 18},
                                       {"dnote", "备注", 30}},
                           .leftHeader = QStringLiteral("统计时间：[date1] 至 [date2]    往来单位：[dwName]"),
                           .rightHeader = QString::fromUtf8(printedHeader),
                           .pageNumbers = true,
                           .totalsRow = false,
                           .totalLines = {QStringLiteral("应付合计：[SUM(Q_Cwbb2.yfje)]"), QStringLiteral("实付合计：[SUM(Q_Cwbb2.sfje)]")},
                           .patterns = ui::listPatterns(s_)},
                          Q_Cwbb2,
                          {{QStringLiteral("date1"), period1->from().toString(QString::fromLatin1(dateFormat))},
                           {QStringLiteral("date2"), period1->to().toString(QString::fromLatin1(dateFormat))},
                           {QStringLiteral("dwName"), ysyfmx->text()}});
}

void TF_Cwbb::btn_ExportClick()
{
    const QWidget* tab = cxPage->currentWidget();
    // The upper list of the tab is exported, not the detail below it.
    if (tab == cxTab1) cxGrid11View->exportToExcel();
    else if (tab == cxTab2) cxGrid21View->exportToExcel();
    else if (tab == cxTab3) cxGrid2View->exportToExcel();
}

void TF_Cwbb::btnExitClick()
{
    // Leaving hides the form, and hideEvent then clears the temporary lines and closes the
    // queries.
    reject();
}

} // namespace tarv::finance
