/*
 * Shows monthly stock cost figures for a range of months, for one warehouse or all, as a table or
 * as a bar chart on two tabs. Both tabs use the statement built from filter(), but each has its
 * own query, and a search opens only that of the visible tab, so changing tabs searches again.
 * suspended_ holds this back while FormActivate sets the filters. Printing and export work from
 * the table side, Q_Kcjs and its grid.
 */
#include "stock/kccb.h"

#include "stock/kccb_query.h"
#include "ui/chart.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listreport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// Only printing has a condition; the calls of refresh() after a search and on activation let
// printAllowed be asked again.
const std::vector<ui::FormAction<TF_Kccb>> kccbActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Kccb::btnSearch1Click},
    {.control = "btnPrin1", .enabled = &TF_Kccb::printAllowed, .run = &TF_Kccb::btnPrin1Click},
    {.control = "btnExport1", .run = &TF_Kccb::btnExport1Click},
    {.control = "btnExit1", .keys = {Qt::Key_Escape}, .run = &TF_Kccb::btnExit1Click},
};

// The part after the semicolon is for negative numbers, so -3.5 reads -3.50. The money pattern is
// built the same way.
constexpr auto quantityPattern = "0.00;-0.00";
constexpr auto moneyPattern = "￥,0.00;-￥,0.00";

bool taxShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.taxIncludedEnabled);
}

// Field names are plain Latin-1 while captions and the yuan sign are UTF-8, hence the two
// conversions; fromLatin1 would garble the captions.
GridColumn figure(const char* field, const char* caption, const char* pattern, PriceRight right = PriceRight::None)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .pattern = QString::fromUtf8(pattern),
            .priceRight = right, .kind = ColumnKind::Number};
}

// These columns depend on a system parameter through taxShown, not on a right of the operator.
GridColumn tax(const char* field, const char* caption)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .kind = ColumnKind::Number, .shown = taxShown};
}

// The gross profit is under the cost price right like the costs themselves, because the sales
// total less the profit would give the cost away.
const std::vector<GridColumn> kcjsColumns = {
    {.field = "js_rq", .caption = "结算月份"},
    {.field = "ckname", .caption = "仓库名称", .width = 120},
    figure("sl", "库存数量", quantityPattern),
    figure("zje", "库存总成本", moneyPattern, PriceRight::CostPrice),
    figure("cgsl", "进货数量", quantityPattern, PriceRight::CostPrice),
    tax("cgje3", "进货金额"),
    tax("cgtaxje3", "进货税额"),
    figure("cgje", "进货总金额", moneyPattern, PriceRight::CostPrice),
    figure("xssl", "销售数量", quantityPattern),
    tax("xsje3", "销售金额"),
    tax("xstaxje3", "销售税额"),
    figure("xsje", "销售总金额", moneyPattern),
    figure("xslr", "销售毛利", moneyPattern, PriceRight::CostPrice),
    ui::hiddenColumn("xscb"),
};

// The stock quantity and stock cost, sl and zje, have no sum: 10 in stock in one month and 10 in
// the next do not make 20. The purchases and sales of the months do add up.
std::vector<GridFooter> kcjsFooters()
{
    // The pattern may be left empty for the tax columns, which have none in the grid either.
    const auto sum = [](const char* field, const char* pattern = "") {
        return GridFooter::sum(QString::fromLatin1(field), QString::fromUtf8(pattern));
    };
    return {GridFooter::text(QStringLiteral("js_rq"), QStringLiteral("记录数：")),
            GridFooter::count(QStringLiteral("ckname"), {}),
            sum("cgsl", quantityPattern),
            sum("cgje", moneyPattern),
            sum("xssl", quantityPattern),
            sum("xsje", moneyPattern),
            sum("xslr", moneyPattern),
            sum("cgje3"),
            sum("cgtaxje3"),
            sum("xsje3"),
            sum("xstaxje3")};
}

// The ranges passed in keep a year at four digits and a month within 1 to 12, so the text taken
// from the boxes needs no further check.
QSpinBox* spin(const char* name, int from, int to, QWidget* parent)
{
    auto* box = ui::named(new QSpinBox(parent), name);
    box->setRange(from, to);
    return box;
}

// Pads a single digit: 3 becomes 03, 12 stays as it is.
QString monthText(const QSpinBox& box)
{
    const QString t = box.cleanText();
    return t.size() < 2 ? QStringLiteral("0") + t : t;
}

// "yyyy年 MM月", as the print's period shows it.
QString printedMonth(const QSpinBox& year, const QSpinBox& month)
{
    // 2024 and 3 give 2024年 03月.
    return year.cleanText() + QStringLiteral("年 ") + monthText(month) + QStringLiteral("月");
}

} // namespace

TF_Kccb::TF_Kccb(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Kcjs(c.db, QStringLiteral("Q_Kcjs")),
      Q_Kccbtj(c.db, QStringLiteral("Q_Kccbtj"))
{
    setObjectName(QStringLiteral("TF_Kccb"));
    setWindowTitle(QStringLiteral("库存成本统计"));
    resize(1000, 600);

    nian1 = spin("nian1", 2000, 9999, this);
    yue1 = spin("yue1", 1, 12, this);
    nian2 = spin("nian2", 2000, 9999, this);
    yue2 = spin("yue2", 1, 12, this);
    comCk = ui::named(new QComboBox(this), "comCk");
    auto* search = ui::actionButton("btnSearch1", "查询(F2)", this);
    auto* print = ui::actionButton("btnPrin1", "打印", this);
    auto* exportButton = ui::actionButton("btnExport1", "导出", this);
    auto* exitButton = ui::actionButton("btnExit1", "退出", this);

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    cxGrid1View = ui::newGrid("cxGrid1View", kcjsColumns, kcjsFooters(), Q_Kcjs, cxTab1);
    cxGrid1View->setKeyField(QStringLiteral("js_rq"));
    (new QVBoxLayout(cxTab1))->addWidget(cxGrid1View);
    DBChart_Kccbtj = ui::named(new ui::Chart(cxTab2), "DBChart_Kccbtj");
    (new QVBoxLayout(cxTab2))->addWidget(DBChart_Kccbtj);
    cxPage->addTab(cxTab1, QStringLiteral("表格显示"));
    cxPage->addTab(cxTab2, QStringLiteral("图形显示"));
    ui::turnPagesByKeys(cxPage);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("统计月份："), this));
    for (auto [box, unit] : {std::pair{nian1, "年"}, {yue1, "月"}}) {
        filters->addWidget(box);
        filters->addWidget(new QLabel(QString::fromUtf8(unit), this));
    }
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    for (auto [box, unit] : {std::pair{nian2, "年"}, {yue2, "月"}}) {
        filters->addWidget(box);
        filters->addWidget(new QLabel(QString::fromUtf8(unit), this));
    }
    auto* warehouseLabel = new QLabel(QStringLiteral("仓库名称："), this);
    warehouseLabel->setBuddy(comCk);
    filters->addSpacing(16);
    filters->addWidget(warehouseLabel);
    filters->addWidget(comCk, 1);
    filters->addWidget(search);
    filters->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(cxPage, 1);
    layout->addLayout(ui::buttonRow({print, exportButton, exitButton}));
    ui::setTabChain({nian1, yue1, nian2, yue2, comCk, search, cxGrid1View, print, exportButton, exitButton});

    // Connected after the addTab calls, because adding the first page already changes the current
    // one. The month boxes and the warehouse combo have no such connection; a change there waits
    // for the search button or F2.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { if (!suspended_) btnSearch1Click(); });

    actions_ = new ui::FormActions(*this, kccbActions, db_, s_);
}

TF_Kccb::~TF_Kccb() = default;

// Sets the whole current year, January to December, and the first warehouse item, then makes one
// search. The table tab is chosen before that, so the search fills Q_Kcjs; suspended_ keeps the
// tab change itself from searching as well.
void TF_Kccb::FormActivate()
{
    suspended_ = true;
    const int year = s_.clock.date().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    ui::fillOperatorWarehouseCombo(*comCk, db_, s_, QString::fromUtf8(ui::allWarehousesCaption));
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    cxPage->setCurrentWidget(cxTab1);
    suspended_ = false;
    btnSearch1Click();
    cxGrid1View->applySession(s_);
    actions_->refresh();
    nian1->setFocus();
}

// The month goes to monthKey as the box shows it, 3 and not 03; padding is done only for the
// printed period.
MonthlyCostFilter TF_Kccb::filter() const
{
    return {.from = monthKey(nian1->cleanText(), yue1->cleanText()),
            .to = monthKey(nian2->cleanText(), yue2->cleanText()),
            .warehouse = ui::chosenComboCodeOrAll(*comCk),
            .warehouseName = comCk->currentText()};
}

// The chart has to be redrawn by hand after its query is opened, whereas the grid is bound to
// Q_Kcjs.
void TF_Kccb::btnSearch1Click()
{
    const foundation::SqlCondition q = monthlyStockCostStatement(filter());
    if (cxPage->currentWidget() == cxTab2) {
        foundation::openQuery(Q_Kccbtj, q.text, q.values);
        setChartValue();
    } else {
        foundation::openQuery(Q_Kcjs, q.text, q.values);
    }
    actions_->refresh();
}

// Makes one bar for each row of Q_Kccbtj, in the order of the query, so it has to run after the
// query is opened. A null cost counts as 0, and an empty result passes on empty lists, which
// leaves no bars of an earlier search.
void TF_Kccb::setChartValue()
{
    QStringList labels;
    QList<double> values;
    const int n = Q_Kccbtj.rowCount();
    labels.reserve(n);
    values.reserve(n);
    for (int row = 0; row < n; ++row) {
        labels << Q_Kccbtj.value(row, QStringLiteral("js_rq")).toString();
        values << Q_Kccbtj.value(row, QStringLiteral("zje")).toDouble();
    }
    DBChart_Kccbtj->setSeries(labels, values, ui::ChartKind::Bars, comCk->currentText() + QStringLiteral("库存成本"));
}

// The printed list has fixed cost and profit columns, so the right governs the whole button, while
// the grid holds the right column by column.
bool TF_Kccb::printAllowed() const
{
    return s_.canSeeCostPrice;
}

// The names date1 and date2 have to match the marks in the left header. The columns with a closing
// true are the purchases and sales; the stock quantity and cost go without it, as they have no sum
// in the grid's footer.
void TF_Kccb::btnPrin1Click()
{
    ui::previewListReport({.title = QStringLiteral("库存成本统计"),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"js_rq", "结算月份", 20},
                                       {"ckname", "仓库名称", 26},
                                       {"sl", "库存数量", 20, ColumnKind::Quantity},
                                       {"zje", "库存总金额", 24, ColumnKind::Total},
                                       {"cgsl", "进货数量", 20, ColumnKind::Quantity, true},
                                       {"cgje", "进货总金额", 24, ColumnKind::Total, true},
                                       {"xssl", "销售数量", 20, ColumnKind::Quantity, true},
                                       {"xsje", "销售总金额", 24, ColumnKind::Total, true},
                                       {"xslr", "销售毛利", 22, ColumnKind::Total, true}},
                           .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                           .patterns = ui::listPatterns(s_)},
                          Q_Kcjs, {{QStringLiteral("date1"), printedMonth(*nian1, *yue1)}, {QStringLiteral("date2"), printedMonth(*nian2, *yue2)}});
}

// Exports the table even while the chart tab is showing, with the rows last loaded into the grid.
void TF_Kccb::btnExport1Click()
{
    cxGrid1View->exportToExcel();
}

void TF_Kccb::btnExit1Click()
{
    reject();
}

} // namespace tarv::stock
