/*
 * Draws the daily sales chart and lets the user narrow it to one goods. The centre calls search
 * with its filter, which fills Q_ChartXsdjcs, and setChartValue turns those rows into a series for
 * the value and shape chosen. Typing a goods key or pressing the goods button opens a floating
 * list fed by Q_GoodsCX. Confirming a row there fills Q_ChartXsdjcs again for that goods, over the
 * dates kept from the last search.
 */
#include "sales/xsdjcx_chart.h"

#include "ui/chart.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tarv::sales {

namespace {

// Q_GoodsCX: the goods in use with their class name; a header click re-reads it in that order.
const char* const chartGoodsSql = "SELECT g.id, g.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_jm "
                                  "FROM qvd_goods g LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn "
                                  "WHERE g.g_jy=0 AND g.g_sn<>'00000000' ORDER BY g.id";

// The select also reads g_jm, which has no column here but is one of the fields filterGoods
// searches.
const std::vector<ui::GridColumn> chartGoodsColumns = {
    {.field = "g_sn", .caption = "商品编号"},
    {.field = "g_name", .caption = "商品名称", .width = 180},
    {.field = "gc_name", .caption = "商品类别", .width = 100},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 100},
    {.field = "color_name", .caption = "颜色", .width = 60},
};

// comNr's items in order, with the chart column each one draws.
struct ChartValue {
    const char* caption;
    const char* field;
};
// The position in this array is also the index in comNr, so a new order changes both the list and
// the meaning of defaultChartValue. The fields must be columns of both dailyChart and
// goodsDailyChart.
const std::array<ChartValue, 3> chartValues = {{{"销售总金额", "xsje"}, {"销售总数量", "xssl"}, {"销售总毛利", "xslr"}}};
constexpr int defaultChartValue = 1; // 销售总数量

} // namespace

SalesChartPage::SalesChartPage(foundation::Db& db, foundation::Session& s, shell::FormRegistry& /*forms*/, QWidget* parent)
    : QWidget(parent), session_(s), Q_ChartXsdjcs(db, QStringLiteral("Q_ChartXsdjcs"), this),
      Q_GoodsCX(db, QStringLiteral("Q_GoodsCX"), this)
{
    comNr = ui::named(new QComboBox(this), "comNr");
    for (const ChartValue& v : chartValues) comNr->addItem(QString::fromUtf8(v.caption));
    // The default value and the bar shape are set before the signals are connected, so nothing is
    // drawn while the page is still being built.
    comNr->setCurrentIndex(defaultChartValue);
    rQxt = ui::named(new QRadioButton(QStringLiteral("以曲线图显示"), this), "rQxt");
    rZxt = ui::named(new QRadioButton(QStringLiteral("以柱形图显示"), this), "rZxt");
    rZxt->setChecked(true);
    tTjtKey = ui::named(new ui::KeyBox(this), "tTjtKey");
    btnGoods = ui::named(new QPushButton(QStringLiteral("统计商品"), this), "btnGoods");
    // Without this, Qt lets a push button inside a dialog answer the Enter key, so Enter in the
    // key box could press it.
    btnGoods->setAutoDefault(false);
    chart = ui::named(new ui::Chart(this), "DBChart_Tjh");

    auto* top = new QHBoxLayout;
    top->addWidget(comNr);
    top->addWidget(rZxt);
    top->addWidget(rQxt);
    top->addSpacing(24);
    top->addWidget(tTjtKey, 1);
    top->addWidget(btnGoods);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(chart, 1);

    // The goods panel floats over the chart, under the goods key.
    RzPanel_Goods = ui::named(new QFrame(this), "RzPanel_Goods");
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    RzPanel_Goods->setAutoFillBackground(true);
    cxGrid6View = ui::newGrid("cxGrid6View", chartGoodsColumns, {ui::GridFooter::count("g_sn")}, Q_GoodsCX, RzPanel_Goods);
    cxGrid6View->setKeyField(QStringLiteral("g_sn"));
    cxGrid6View->setServerSort(true);
    btnKhOK = ui::named(new QPushButton(QStringLiteral("确定(F5)"), RzPanel_Goods), "btnKhOK");
    btnKhExit = ui::named(new QPushButton(QStringLiteral("退出(Esc)"), RzPanel_Goods), "btnKhExit");
    for (QPushButton* b : {btnKhOK, btnKhExit}) b->setAutoDefault(false);
    auto* panel = new QVBoxLayout(RzPanel_Goods);
    panel->addWidget(cxGrid6View, 1);
    panel->addLayout(ui::buttonRow({btnKhOK, btnKhExit}));
    // A child widget appears together with its parent unless it was hidden explicitly, so the
    // panel would otherwise stand open at first sight.
    RzPanel_Goods->hide();

    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { setChartValue(); });
    // Radio buttons with the same parent exclude each other, so choosing either one toggles rZxt
    // and a single connection covers both.
    connect(rZxt, &QRadioButton::toggled, this, [this] { setChartValue(); });
    // Only what the user types opens the panel: the name a pick puts in the box does not.
    connect(tTjtKey, &QLineEdit::textEdited, this, [this](const QString& text) {
        btnGoodsClick();
        filterGoods(text);
    });
    connect(btnGoods, &QPushButton::clicked, this, [this] { btnGoodsClick(); });
    connect(btnKhOK, &QPushButton::clicked, this, [this] { btnKhOKClick(); });
    connect(btnKhExit, &QPushButton::clicked, this, [this] { btnKhExitClick(); });
    connect(cxGrid6View, &ui::Grid::activated, this, [this] { btnKhOKClick(); });
}

SalesChartPage::~SalesChartPage() = default;

// If a setting really changes, its signal redraws the rows already loaded. The queries and the
// goods key are left as they are.
void SalesChartPage::resetControls()
{
    comNr->setCurrentIndex(defaultChartValue);
    rZxt->setChecked(true);
}

// The filter is kept first because btnKhOKClick later takes its dates from it. The rows must be
// open before setChartValue reads them. Clearing the key does not emit textEdited, so the goods
// panel stays closed.
void SalesChartPage::search(const SalesQueryFilter& f)
{
    filter_ = f;
    const ui::BoundSql q = dailyChart(f);
    foundation::openQuery(Q_ChartXsdjcs, q.sql, q.values);
    tTjtKey->clear();
    setChartValue();
    openGoods();
}

void SalesChartPage::setChartValue()
{
    // A combo box without a selection reports -1, which the clamp turns into 0; an index of 3
    // would become 2, the last entry.
    const ChartValue& v = chartValues[static_cast<size_t>(std::clamp(comNr->currentIndex(), 0, int(chartValues.size()) - 1))];
    const QString field = QString::fromLatin1(v.field);
    QStringList labels;
    QList<double> values;
    const int n = Q_ChartXsdjcs.rowCount();
    labels.reserve(n);
    values.reserve(n);
    for (int row = 0; row < n; ++row) {
        labels << Q_ChartXsdjcs.value(row, QStringLiteral("ls_xsrq")).toString();
        values << Q_ChartXsdjcs.value(row, field).toDouble();
    }
    // With no rows both lists are empty and the chart still gets them, so the drawing of an
    // earlier search is replaced.
    chart->setSeries(labels, values, rZxt->isChecked() ? ui::ChartKind::Bars : ui::ChartKind::Line, comNr->currentText());
}

void SalesChartPage::openGoods()
{
    cxGrid6View->applySession(session_);
    foundation::openQuery(Q_GoodsCX, QString::fromUtf8(chartGoodsSql));
}

void SalesChartPage::filterGoods(const QString& text)
{
    cxGrid6View->setFilter(text.trimmed().toUpper(), {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
}

bool SalesChartPage::goodsPanelShown() const
{
    return RzPanel_Goods->isVisible();
}

// The list is read again only if it is closed, as it is after closeQueries. The panel is placed
// anew on each opening because resizing is ignored while it is hidden, and raised so that it lies
// above the chart.
void SalesChartPage::btnGoodsClick()
{
    if (!Q_GoodsCX.isOpen()) openGoods();
    placeGoodsPanel();
    RzPanel_Goods->show();
    RzPanel_Goods->raise();
}

// Without a current row nothing happens and the panel stays open. Otherwise the chart is loaded
// for the goods number and the kept dates; the filter's other conditions are not passed on. A new
// search brings back the chart of the whole filter.
void SalesChartPage::btnKhOKClick()
{
    const ui::GridRow goods = cxGrid6View->current();
    if (!goods.isValid()) return;
    tTjtKey->setText(goods.text(QStringLiteral("g_name")));
    RzPanel_Goods->hide();
    const ui::BoundSql q = goodsDailyChart(goods.text(QStringLiteral("g_sn")), filter_.from, filter_.to);
    foundation::openQuery(Q_ChartXsdjcs, q.sql, q.values);
    setChartValue();
}

void SalesChartPage::btnKhExitClick()
{
    RzPanel_Goods->hide();
}

void SalesChartPage::closeQueries()
{
    RzPanel_Goods->hide();
    Q_GoodsCX.close();
    Q_ChartXsdjcs.close();
    chart->clear();
}

// The panel belongs to no layout of the page, so its place is worked out here. On a page 1000 wide
// and 600 high, with the key box starting at 300 and ending at 40, it becomes 620 wide and 560 * 2
// / 3 = 373 high. With only 200 left on the right, the minimum width of 320 applies.
void SalesChartPage::placeGoodsPanel()
{
    const QPoint at = tTjtKey->mapTo(this, QPoint(0, tTjtKey->height()));
    const int width = std::max(320, std::min(620, this->width() - at.x()));
    const int height = std::max(220, (this->height() - at.y()) * 2 / 3);
    RzPanel_Goods->setGeometry(at.x(), at.y(), width, height);
}

void SalesChartPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (RzPanel_Goods->isVisible()) placeGoodsPanel();
}

} // namespace tarv::sales
