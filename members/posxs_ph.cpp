/*
 * Ranks till sales by goods, by cashier and by goods class, one tab each, with every ranking shown
 * as a table or as a chart. The three tabs share one implementation: a Ranking record holds a
 * tab's query, period and widgets, rankingTab builds the widgets, and resetTab, drawChart and
 * print work on whichever record they are given. What differs between tabs is the search filter
 * and the names of the number and name fields. The goods tab is reset and searched by
 * FormActivate, the other two each time they are entered. Charts are drawn from the grid, so a
 * search has to come first.
 */
#include "members/posxs_ph.h"

#include "members/tillranking.h"
#include "ui/chart.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

using ui::PriceRight;

// The numbered names must match those that the constructor and rankingTab give their buttons. F2
// stands without a control because three search buttons share it, and searchShown chooses by tab.
const std::vector<ui::FormAction<TF_Posxs_Ph>> phActions = {
    {.control = "btnSearch1", .run = &TF_Posxs_Ph::btnSearch1Click},
    {.control = "btnSearch2", .run = &TF_Posxs_Ph::btnSearch2Click},
    {.control = "btnSearch3", .run = &TF_Posxs_Ph::btnSearch3Click},
    {.keys = {Qt::Key_F2}, .run = &TF_Posxs_Ph::searchShown},
    {.control = "btn_Prin", .enabled = &TF_Posxs_Ph::maySeePrices, .run = &TF_Posxs_Ph::btn_PrinClick},
    {.control = "btn_Prin2", .enabled = &TF_Posxs_Ph::maySeePrices, .run = &TF_Posxs_Ph::btn_Prin2Click},
    {.control = "btn_Prin3", .enabled = &TF_Posxs_Ph::maySeePrices, .run = &TF_Posxs_Ph::btn_Prin3Click},
    {.control = "btn_Export", .run = &TF_Posxs_Ph::btn_ExportClick},
    {.control = "btn_Export2", .run = &TF_Posxs_Ph::btn_Export2Click},
    {.control = "btn_Export3", .run = &TF_Posxs_Ph::btn_Export3Click},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Ph::btn_ExitClick},
    {.control = "btn_Exit2", .run = &TF_Posxs_Ph::btn_ExitClick},
    {.control = "btn_Exit3", .run = &TF_Posxs_Ph::btn_ExitClick},
};

// The three rankings differ only in their first two columns. Quantity, sales, profit and margin
// rate have the same field names in each of them, which is what lets one footer, one chart routine
// and one print layout serve all three.
std::vector<ui::GridColumn> rankingColumns(const char* snField, const char* snCaption, const char* nameField, const char* nameCaption)
{
    return {tillText(snField, snCaption, 100),
            tillText(nameField, nameCaption, 200),
            tillQuantity("sl", "销售数量"),
            tillMoney("zje", "总销售额", PriceRight::SalesPrice),
            tillMoney("lr", "毛利", PriceRight::Both),
            {.field = QStringLiteral("lrl"), .caption = QStringLiteral("毛利率(%)"), .pattern = QStringLiteral("0.00"),
             .priceRight = PriceRight::Both, .kind = ui::ColumnKind::Number}};
}

QString suffixed(const char* name, int n)
{
    // The first tab's buttons carry no number: n = 1 gives btn_Prin, n = 2 gives btn_Prin2.
    // Numbering the first as well would break its entries in phActions.
    return n == 1 ? QLatin1String(name) : QLatin1String(name) + QString::number(n);
}

} // namespace

// For each tab the record is assigned first, then its period is created, and only then is
// rankingTab called, which reads both. Assigning the record later would wipe the widget pointers
// stored in it.
TF_Posxs_Ph::TF_Posxs_Ph(const shell::FormContext& c)
    : TillReport(c), Q_Posxsph1(c.db, QStringLiteral("Q_Posxsph1"), this), Q_Posxsph2(c.db, QStringLiteral("Q_Posxsph2"), this),
      Q_Posxsph3(c.db, QStringLiteral("Q_Posxsph3"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Ph"));
    setWindowTitle(QStringLiteral("POS 销售排行"));
    cxPage = ui::named(new QTabWidget(this), "cxPage");

    goods = {.rows = &Q_Posxsph1, .labelField = "gname"};
    goods.period = newPeriod("tdate11", "tdate12", "btnMenu1");
    tKey = ui::named(new ui::KeyBox(this), "tKey");
    tKey->setMinimumWidth(160);
    cxPage->addTab(rankingTab(goods, 1,
                              tillRow(this, ui::caption("商品名称：", this), tKey, ui::caption("查询时间：", this), goods.period,
                                      ui::actionButton("btnSearch1", "查询(F2)", this)),
                              "cxGrid1View", "DBChart_Spxs", rankingColumns("g_sn", "商品编号", "gname", "商品名称"), "g_sn"),
                   QStringLiteral("商品销售排行"));

    cashiers = {.rows = &Q_Posxsph2, .labelField = "a_name"};
    cashiers.period = newPeriod("tdate21", "tdate22", "btnMenu2");
    comAdmin = ui::named(new QComboBox(this), "comAdmin");
    // Editable, so a cashier can be typed as well as picked from the list.
    comAdmin->setEditable(true);
    comAdmin->setMinimumWidth(140);
    cxPage->addTab(rankingTab(cashiers, 2,
                              tillRow(this, ui::caption("收银员名称：", this), comAdmin, ui::caption("查询时间：", this), cashiers.period,
                                      ui::actionButton("btnSearch2", "查询(F2)", this)),
                              "cxGrid2View", "DBChart_Syy", rankingColumns("a_sn", "操作员编号", "a_name", "操作员姓名"), "a_sn"),
                   QStringLiteral("收银员销售排行"));

    classes = {.rows = &Q_Posxsph3, .labelField = "gcname"};
    classes.period = newPeriod("tdate31", "tdate32", "btnMenu3");
    tsplb = ui::named(new QLineEdit(this), "tsplb");
    // Read-only because the class is chosen in the goods class panel attached to this box. The
    // search takes the class from the panel's tree, so text typed here would change nothing.
    tsplb->setReadOnly(true);
    tsplb->setMinimumWidth(160);
    cxPage->addTab(rankingTab(classes, 3,
                              tillRow(this, ui::caption("类别名称：", this), tsplb, ui::caption("查询时间：", this), classes.period,
                                      ui::actionButton("btnSearch3", "查询(F2)", this)),
                              "cxGrid3View", "DBChart_Lb", rankingColumns("gc_sn", "类别编号", "gcname", "类别名称"), "gc_sn"),
                   QStringLiteral("商品类别销售排行"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage, 1);
    layout->addWidget(new QLabel(QStringLiteral("说明：查询显示的总金额不包括优惠金额"), this));

    RzPanel_GClass = ui::named(new ui::GoodsClassPanel(this), "RzPanel_GClass");
    RzPanel_GClass->attach(tsplb);
    RzPanel_GClass->hide();
    connect(RzPanel_GClass, &ui::GoodsClassPanel::chosen, this, [this] { btnSearch3Click(); });
    // Connected after the three tabs were added, so building the window does not trigger
    // tabChanged.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Posxs_Ph::tabChanged);
    actions_ = new ui::FormActions(*this, phActions);
    resize(960, 620);
}

// Builds one ranking tab and stores its widgets in the record. The rows and period must already be
// set. The lambdas below keep a reference to the record, so it has to live as long as the window
// does; a local one would dangle.
QWidget* TF_Posxs_Ph::rankingTab(Ranking& r, int n, QWidget* filter, const char* gridName, const char* chartName,
                                 const std::vector<ui::GridColumn>& columns, const char* firstField)
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab%1").arg(n));
    // The margin rate gets no total in the footer, because percentages of separate rows do not add
    // up to the percentage of the whole.
    r.grid = ui::newGrid(gridName, columns,
                         {ui::GridFooter::count(QLatin1String(firstField)), tillSum("sl", ui::ColumnKind::Quantity), tillSum("zje"), tillSum("lr")},
                         *r.rows, tab);
    r.chart = ui::named(new ui::Chart(tab), chartName);
    r.content = ui::named(new QComboBox(tab), qPrintable(QStringLiteral("comXsnr%1").arg(n)));
    // Filled from rankingContents in its own order, because drawChart uses the chosen index to
    // look up the value field in that same table.
    for (const auto& [caption, field] : rankingContents) r.content->addItem(QString::fromUtf8(caption));
    r.bars = ui::named(new QRadioButton(QStringLiteral("柱状显示"), tab), qPrintable(QStringLiteral("rZzt%1").arg(n)));
    r.pie = ui::named(new QRadioButton(QStringLiteral("饼状显示"), tab), qPrintable(QStringLiteral("rBzt%1").arg(n)));
    r.bars->setChecked(true);

    auto* chartPage = new QWidget(tab);
    // Inner chart pages are numbered from the tab: tab 1 gives cxTab12 and tab 3 gives cxTab32.
    chartPage->setObjectName(QStringLiteral("cxTab") + QString::number(n * 10 + 2));
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addWidget(tillRow(chartPage, ui::caption("显示内容：", chartPage), r.content, r.bars, r.pie));
    chartLayout->addWidget(r.chart, 1);
    r.pages = new QTabWidget(tab);
    r.pages->setObjectName(QStringLiteral("cxPage%1").arg(n));
    r.pages->addTab(r.grid, QStringLiteral("表格显示"));
    r.pages->addTab(chartPage, QStringLiteral("图形显示"));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(filter);
    layout->addWidget(tillRow(tab, ui::actionButton(qPrintable(suffixed("btn_Prin", n)), "打印", tab),
                              ui::actionButton(qPrintable(suffixed("btn_Export", n)), "导出", tab),
                              ui::actionButton(qPrintable(suffixed("btn_Exit", n)), "退出", tab)));
    layout->addWidget(r.pages, 1);

    // Index 1 is the chart page, and turning to it draws from the rows the grid holds at that
    // moment.
    connect(r.pages, &QTabWidget::currentChanged, this, [this, &r](int index) {
        if (index == 1) drawChart(r);
    });
    // clicked is fired by the user but not by setChecked, so resetTab can put the choice back to
    // bars without drawing.
    connect(r.bars, &QRadioButton::clicked, this, [this, &r] { drawChart(r); });
    connect(r.pie, &QRadioButton::clicked, this, [this, &r] { drawChart(r); });
    // currentIndexChanged also fires when code changes the index, hence the check of activating_,
    // which keeps the reset in FormActivate from drawing a chart.
    connect(r.content, &QComboBox::currentIndexChanged, this, [this, &r] {
        if (!activating_) drawChart(r);
    });
    connect(r.period, &ui::PeriodBox::periodChosen, this, [this, &r](ui::Period p) {
        // Here the last month runs up to yesterday: today's sales are still coming in.
        if (p == ui::Period::SinceLastMonth) r.period->setRange({r.period->from(), s_.clock.date().addDays(-1)});
        // The period box a user picks from is on the tab in front, so searching the tab shown runs
        // the query that belongs to it. The shortened range must be set before this, because the
        // search reads the box.
        searchShown();
    });
    return tab;
}

void TF_Posxs_Ph::FormActivate()
{
    // Holds back chart drawing while the content box is reset. The tab change below needs no
    // guard, because tabChanged does nothing for index 0.
    activating_ = true;
    RzPanel_GClass->hide();
    fillCashiers(*comAdmin);
    cxPage->setCurrentIndex(0);
    resetTab(goods);
    tKey->clear();
    RzPanel_GClass->reopen(db_);
    // The first tab has to be searched here for the same reason: arriving at it triggers no
    // search.
    btnSearch1Click();
    activating_ = false;
    for (Ranking* r : {&goods, &cashiers, &classes}) r->grid->applySession(s_);
    actions_->refresh();
}

void TF_Posxs_Ph::resetTab(Ranking& r)
{
    // Each reset goes back to the current month, the first chart content, bars and the table page.
    // The tab's own filter, such as the cashier or the class, is not touched.
    r.period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    r.content->setCurrentIndex(0);
    r.bars->setChecked(true);
    r.pages->setCurrentIndex(0);
}

// Entering the cashier or class tab starts it afresh, so a period chosen on an earlier visit is
// lost. The goods tab is left out and keeps its period and rows when the user comes back to it.
void TF_Posxs_Ph::tabChanged(int index)
{
    if (index == 1) {
        resetTab(cashiers);
        btnSearch2Click();
    } else if (index == 2) {
        resetTab(classes);
        btnSearch3Click();
    }
}

void TF_Posxs_Ph::hideEvent(QHideEvent* event)
{
    // All three are closed, since each tab visited may still hold rows.
    Q_Posxsph1.close();
    Q_Posxsph2.close();
    Q_Posxsph3.close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Ph::btnSearch1Click()
{
    open(Q_Posxsph1, tillGoodsRanking(scopeOf(*goods.period), tillKey(tKey->text())));
}

void TF_Posxs_Ph::btnSearch2Click()
{
    open(Q_Posxsph2, tillCashierRanking(scopeOf(*cashiers.period), chosenCashier(*comAdmin)));
}

void TF_Posxs_Ph::btnSearch3Click()
{
    // The class comes from the tree's selection and not from the text box, which only displays it.
    open(Q_Posxsph3, tillClassRanking(scopeOf(*classes.period), RzPanel_GClass->DBTreeView->selectedSn()));
}

void TF_Posxs_Ph::searchShown()
{
    switch (cxPage->currentIndex()) {
    case 0: btnSearch1Click(); break;
    case 1: btnSearch2Click(); break;
    // With three tabs this is index 2, the goods class ranking.
    default: btnSearch3Click(); break;
    }
}

void TF_Posxs_Ph::drawChart(Ranking& r)
{
    if (r.grid->rowCount() == 0) return;
    // A combo box without a selection reports -1, which would index outside rankingContents; it is
    // raised to 0, the first content.
    const int content = std::max(0, r.content->currentIndex());
    const bool pie = r.pie->isChecked();
    // In the grid's order, as the operator sorted it.
    const QString label = QLatin1String(r.labelField), value = QLatin1String(rankingContents[std::size_t(content)].second);
    QStringList labels;
    QList<double> values;
    // Labels and values are collected in the same pass, so entry i of one always belongs to entry
    // i of the other.
    for (int i = 0; i < r.grid->rowCount(); ++i) {
        const ui::GridRow row = r.grid->row(i);
        labels << row.text(label);
        values << row.number(value);
    }
    // The legend accompanies the pie only; with bars it is switched off, which also undoes it
    // after a change from pie to bars.
    r.chart->setLegendVisible(pie);
    r.chart->setSeries(labels, values, pie ? ui::ChartKind::Pie : ui::ChartKind::Bars, r.content->currentText());
}

// Prints any of the three rankings; the caller supplies the title, the dataset name and the two
// columns that differ. An empty grid prints nothing.
void TF_Posxs_Ph::print(const Ranking& r, const char* title, const char* dataset, const char* snCaption, const char* nameCaption,
                        const char* snField, const char* nameField)
{
    if (r.grid->rowCount() == 0) return;
    using K = ui::ColumnKind;
    // The rows come from the query and not from the grid. The names date1 and date2 in the left
    // header have to match the pairs passed last, which take their values from this tab's period
    // box as it stands now.
    ui::previewListReport({.title = QString::fromUtf8(title),
                           .dataset = QLatin1String(dataset),
                           .columns = {{snField, snCaption, 28},
                                       {nameField, nameCaption, 56},
                                       {"sl", "销售数量", 24, K::Quantity, true},
                                       {"zje", "总销售额", 28, K::Amount, true},
                                       {"lr", "毛利", 26, K::Amount, true},
                                       {"lrl", "毛利率(%)", 22, K::Number}},
                           .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .pageNumbers = true,
                           .countLine = true,
                           .patterns = ui::listPatterns(s_)},
                          *r.rows,
                          {{QStringLiteral("date1"), r.period->from().toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("date2"), r.period->to().toString(QStringLiteral("yyyy-MM-dd"))}});
}

void TF_Posxs_Ph::btn_PrinClick()
{
    // The two field names must be those this tab's grid was built with, and the same holds for the
    // two handlers below.
    print(goods, "POS商品销售排行统计", "frxDBDataset1", "商品编号", "商品名称", "g_sn", "gname");
}

void TF_Posxs_Ph::btn_Prin2Click()
{
    print(cashiers, "POS收银员销售排行统计", "frxDBDataset2", "收银员编号", "收银员名称", "a_sn", "a_name");
}

void TF_Posxs_Ph::btn_Prin3Click()
{
    print(classes, "POS商品类别销售排行统计", "frxDBDataset3", "类别编号", "类别名称", "gc_sn", "gcname");
}

void TF_Posxs_Ph::btn_ExportClick()
{
    // Exports this tab's grid, while printing reads the query behind it.
    exportGrid(*goods.grid);
}

void TF_Posxs_Ph::btn_Export2Click()
{
    exportGrid(*cashiers.grid);
}

void TF_Posxs_Ph::btn_Export3Click()
{
    exportGrid(*classes.grid);
}

void TF_Posxs_Ph::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
