/*
 * Runs the buyers' purchase statistics screen, whose three tabs show documents, ledger lines and
 * totals per goods. A run gathers the period, the employee combo, the supplier and the confirmed
 * dialog choices, turns them into one condition with bound values, and opens only the query behind
 * the visible tab; changing tabs therefore runs again. Documents and ledger rows name the same
 * facts differently, so a small table of column names lets one builder serve both. The grids read
 * from query members of the form, which dictates the order of activation, hiding and destruction.
 */
#include "reports/ywycgtj.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "purchasing/docprint.h"
#include "purchasing/purchasedocs.h"
#include "purchasing/purchasequery.h"
#include "reports/purchasefilter.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tarv::reports {

namespace {

using foundation::SqlCondition;
using foundation::SqlParams;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

// The values are tab indexes, so they must follow the order of the addTab calls in the
// constructor.
enum Page { DocumentsPage, GoodsLinesPage, SummaryPage };

// Each control name must equal the object name of a button or menu action built in the
// constructor. btnRExcel is the context menu entry and shares its handler with the export button.
const std::vector<ui::FormAction<TF_Ywycgtj>> ywycgtjActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Ywycgtj::btnSearch1Click},
    {.control = "btn_Search1", .run = &TF_Ywycgtj::btn_Search1Click},
    {.control = "btn_ChaKan", .run = &TF_Ywycgtj::btn_ChaKanClick},
    {.control = "btn_Prin", .enabled = &TF_Ywycgtj::mayPrint, .run = &TF_Ywycgtj::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Ywycgtj::btn_ExportClick},
    {.control = "btnRExcel", .run = &TF_Ywycgtj::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Ywycgtj::btn_ExitClick},
};

GridColumn money(const char* field, const char* caption, PriceRight right = PriceRight::None, ui::SessionRule shown = nullptr)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .priceRight = right,
            .kind = ColumnKind::Amount, .shown = shown};
}

GridColumn price(const char* field, const char* caption, PriceRight right = PriceRight::None, ui::SessionRule shown = nullptr)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .priceRight = right,
            .kind = ColumnKind::Price, .shown = shown};
}

// The four decimals keep small rates readable: 0.13 shows as 0.1300. The column follows the same
// session rule as the tax amounts beside it.
GridColumn taxRate(const char* field)
{
    return {.field = QString::fromLatin1(field), .caption = QStringLiteral("税率"), .pattern = QStringLiteral("0.0000"),
            .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown};
}

// Field names must match the output of documentsSql, where zflx is the alias of gtype.
const std::vector<GridColumn> documentColumns = {
    ui::hiddenColumn("ghs_sn"),
    ui::hiddenColumn("ck_sn"),
    {.field = "rq", .caption = "开单日期", .width = 90},
    {.field = "u_name", .caption = "业务员"},
    {.field = "zflx", .caption = "业务类型"},
    {.field = "djh", .caption = "单据号", .width = 120},
    money("yfje", "应付金额"),
    money("sfje", "实付金额"),
    ui::hiddenColumn("u_sn"),
    {.field = "ck_name", .caption = "仓库名称", .width = 100},
    {.field = "ghs_name", .caption = "供货商", .width = 140},
    {.field = "a_name", .caption = "操作员"},
    {.field = "dnote", .caption = "备注", .width = 160},
};

// These are the aliases that both line queries produce, so one grid can show a receipt or a return
// without changing its columns.
const std::vector<GridColumn> documentLineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "dw_name", .caption = "单位", .width = 50},
    price("dj", "单价", PriceRight::CostPrice),
    ui::quantityColumn("sl", "数量"),
    money("je", "金额", PriceRight::None, &ui::costTaxShown),
    taxRate("tax"),
    price("taxdj", "含税单价", PriceRight::None, &ui::costTaxShown),
    money("taxje", "税额", PriceRight::None, &ui::costTaxShown),
    money("zje", "总金额", PriceRight::CostPrice),
    {.field = "gg_name", .caption = "规格型号"},
};

const std::vector<GridColumn> goodsLineColumns = {
    {.field = "gl_djh", .caption = "单号", .width = 120},
    {.field = "gl_kdrq", .caption = "开单日期", .width = 90},
    {.field = "ghs_name", .caption = "供货商名称", .width = 140},
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "ck_name", .caption = "仓库名称", .width = 100},
    ui::hiddenColumn("ck_sn"),
    {.field = "dw_name", .caption = "单位", .width = 50},
    price("gl_dj", "单价", PriceRight::CostPrice),
    ui::quantityColumn("gl_sl", "数量"),
    money("gl_je", "金额", PriceRight::None, &ui::costTaxShown),
    taxRate("gl_tax"),
    price("gl_taxdj", "含税单价", PriceRight::None, &ui::costTaxShown),
    money("gl_taxje", "税额", PriceRight::None, &ui::costTaxShown),
    money("gl_zje", "总金额", PriceRight::CostPrice),
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "u_name", .caption = "经办人"},
};

// gname, dwname, ggname, colorname and ghsname are the aliases searchLedger gives its max()
// columns; g_name and the like do not exist in that result.
const std::vector<GridColumn> summaryColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "gname", .caption = "商品名称", .width = 140},
    {.field = "dwname", .caption = "单位", .width = 50},
    {.field = "ggname", .caption = "规格型号"},
    {.field = "colorname", .caption = "颜色", .width = 60},
    ui::quantityColumn("sl", "数量"),
    money("je", "金额", PriceRight::None, &ui::costTaxShown),
    money("taxje", "税额", PriceRight::None, &ui::costTaxShown),
    money("zje", "总金额", PriceRight::CostPrice),
    {.field = "ghsname", .caption = "供货商名称", .width = 140},
};

GridFooter sumOf(const char* field, ColumnKind kind = ColumnKind::Amount)
{
    return GridFooter::sum(QString::fromLatin1(field), kind);
}

// Where the documents and the ledger rows keep what a run restricts; the kind is told by the
// number's prefix on the documents and by the ledger kind on the rows.
struct Scope {
    // The members from date to kind are SQL text pasted into the condition, so they must stay
    // constants and never carry input. The last two are values bound against kind.
    const char* date;
    const char* staff;
    const char* supplier;
    const char* warehouse;
    const char* operators;
    const char* kind;
    const char* receipt;
    const char* purchaseReturn;
};

// The document names carry no alias because the condition stands outside the derived table d. The
// ledger names need l and c exactly as ledgerRowsSql declares them. Note the case: CJ and CT are
// number prefixes, cj and ct ledger kinds.
const Scope documentScope{"rq", "u_name", "ghs_sn", "ck_sn", "ck_asn", "substr(djh, 1, 2)", "CJ", "CT"};
const Scope ledgerScope{"l.gl_kdrq", "l.u_name", "l.ghs_sn", "l.ck_sn", "c.ck_asn", "l.gl_flag", "cj", "ct"};

struct RunFilter {
    QString from, to;       // yyyy-MM-dd; the end day's own date text is the last included
    QString staff;          // the screen's employee combo
    QString supplier;
    QString boundOperator;  // the operator whose warehouses are the only ones seen
    PendingPurchaseFilter pending;
};

// Joins the clauses with AND and collects their values in the same order. With a period and a
// supplier alone, the ledger gets "l.gl_kdrq>=? AND l.gl_kdrq<=? AND l.ghs_sn=?" and three values.
SqlCondition restriction(const Scope& c, const RunFilter& f)
{
    QStringList parts;
    SqlParams values;
    // Placeholders are matched by position, so each text added here must hold exactly one question
    // mark, including the one listHoldsCondition returns.
    const auto add = [&](const QString& text, const QString& value) {
        parts << text;
        values << value;
    };
    // An empty value means no restriction, so its clause is left out rather than compared with an
    // empty string.
    const auto equals = [&](const char* column, const QString& value) {
        if (!value.isEmpty()) add(QLatin1String(column) + QStringLiteral("=?"), value);
    };
    // The operators column is tested for holding the operator in a list, not for equality, since a
    // warehouse can have several.
    if (!f.boundOperator.isEmpty()) add(ui::listHoldsCondition(QLatin1String(c.operators)), f.boundOperator);
    // The two period clauses are added unconditionally, so the text is never empty; both SQL
    // builders rely on that when they append it straight after AND.
    add(QLatin1String(c.date) + QStringLiteral(">=?"), f.from);
    add(QLatin1String(c.date) + QStringLiteral("<=?"), f.to);
    equals(c.staff, f.staff);
    equals(c.supplier, f.supplier);
    equals(c.staff, f.pending.employee);
    // The choice is recognised by its caption. "退货单" becomes substr(djh, 1, 2)='CT' on documents
    // and l.gl_flag='ct' on the ledger; any other text adds nothing and keeps both kinds.
    if (f.pending.documentKind == QString::fromUtf8(receiptsCaption)) equals(c.kind, QLatin1String(c.receipt));
    else if (f.pending.documentKind == QString::fromUtf8(returnsCaption)) equals(c.kind, QLatin1String(c.purchaseReturn));
    equals(c.warehouse, f.pending.warehouse);
    return {parts.join(QStringLiteral(" AND ")), values};
}

// A document whose supplier, employee or warehouse is gone is left out here.
QString documentsSql(const QString& where)
{
    // The inner query must deliver the columns selected here and also ck_asn, which appears only
    // in the operator clause. The newest day comes first, and the number settles the order within
    // a day.
    return QStringLiteral("SELECT djh, ghs_sn, ck_sn, rq, yfje, sfje, gtype AS zflx, u_sn, dnote, a_name, ghs_name, ghs_jm, u_name,"
                          " ck_name FROM (")
           + purchasing::auditedPurchaseDocuments(purchasing::DocParts::Both)
           + QStringLiteral(") d WHERE ghs_name IS NOT NULL AND u_name IS NOT NULL AND ck_name IS NOT NULL AND ") + where
           + QStringLiteral(" ORDER BY rq DESC, djh DESC");
}

// Receipt and return lines of the ledger that belong to a document; the pseudo goods of the
// documents' discounts counts with them.
QString ledgerRowsSql(const QString& where)
{
    // Starts at FROM so that the line list and the summary can put their own SELECT before it and
    // their own ordering or grouping after it. The join exists for ck_asn; ck_sn must be unique in
    // qvd_ckxx, or rows and sums would multiply. A null document number counts as empty and is
    // dropped.
    return QStringLiteral(" FROM qvd_goodslist l LEFT JOIN qvd_ckxx c ON c.ck_sn=l.ck_sn"
                          " WHERE l.gl_flag IN ('cj', 'ct') AND coalesce(l.gl_djh, '')<>'' AND ")
           + where;
}

// Receipt lines find their document through j_sn, and the jh_ columns are renamed to the grid's
// common names. The left join keeps a line whose goods record is missing, with its name fields
// null.
constexpr auto receiptLinesSql =
    "SELECT l.g_sn, l.jh_sl AS sl, l.jh_dj AS dj, l.jh_zje AS zje, l.jh_tax AS tax, l.jh_je AS je, l.jh_taxdj AS taxdj,"
    " l.jh_taxje AS taxje, g.g_name, g.dw_name, g.gg_name FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn"
    " WHERE l.j_sn=? ORDER BY l.id";
// Return lines have th_ columns and find their document through gl_djh, but must yield the same
// aliases as the receipt query.
constexpr auto returnLinesSql =
    "SELECT l.g_sn, l.th_sl AS sl, l.th_dj AS dj, l.th_zje AS zje, l.th_tax AS tax, l.th_je AS je, l.th_taxdj AS taxdj,"
    " l.th_taxje AS taxje, g.g_name, g.dw_name, g.gg_name FROM qvd_thsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn"
    " WHERE l.gl_djh=? ORDER BY l.id";

// Zero padding makes text order equal date order, which the period comparison needs: "2024-05-09"
// sorts before "2024-05-10".
QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A total line under the list: its caption and the summed field.
struct TotalLine {
    const char* caption;
    const char* field;
};

// Builds the report description only. The dataset name must be the one its query was constructed
// with, because the total expressions refer to it.
ui::ListReport listReport(const foundation::SystemParameters& s, const char* title, const char* dataset,
                          const char* periodCaption, std::vector<ui::ListReportColumn> columns,
                          std::initializer_list<TotalLine> totals)
{
    const QString set = QString::fromLatin1(dataset);
    QStringList lines;
    // For the dataset Q_GHZ, the caption "总数量：" and the field sl give "总数量：[SUM(Q_GHZ.sl)]", left
    // for the report to evaluate.
    for (const TotalLine& t : totals)
        lines << QString::fromUtf8(t.caption) + QStringLiteral("[SUM(") + set + QLatin1Char('.') + QLatin1String(t.field)
                     + QStringLiteral(")]");
    // [date1] and [date2] are filled from the values btn_PrinClick passes along, so the names must
    // agree with its keys.
    return {.title = QString::fromUtf8(title),
            .dataset = set,
            .columns = std::move(columns),
            .leftHeader = QString::fromUtf8(periodCaption) + QStringLiteral("[date1] 至 [date2]"),
            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
            .pageNumbers = true,
            .totalsRow = false,
            .totalLines = lines,
            .countLine = true,
            .patterns = ui::listPatterns(s)};
}

} // namespace

TF_Ywycgtj::TF_Ywycgtj(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Ywytj(c.db, QStringLiteral("Q_Ywytj"), this),
      Q_Ywytj1(c.db, QStringLiteral("Q_Ywytj1"), this), Q_Ywytj2(c.db, QStringLiteral("Q_Ywytj2"), this),
      Q_GHZ(c.db, QStringLiteral("Q_GHZ"), this)
{
    setObjectName(QStringLiteral("TF_Ywycgtj"));
    setWindowTitle(QStringLiteral("业务员采购统计"));

    // The clock is asked through a callback, so the box can get the current session date whenever
    // it needs one instead of the date at construction.
    period = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    comYwy = new QComboBox(this);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    comYwy->setMinimumWidth(140);
    auto* filterBar = new QHBoxLayout;
    filterBar->addWidget(period);
    filterBar->addWidget(new QLabel(QStringLiteral("业务员名称："), this));
    filterBar->addWidget(comYwy);
    filterBar->addWidget(ui::actionButton("btnSearch1", "统计(F2)", this));
    filterBar->addStretch(1);
    for (const auto& [name, caption] : {std::pair{"btn_Search1", "查找"}, std::pair{"btn_ChaKan", "查看单据"},
                                        std::pair{"btn_Prin", "打印"}, std::pair{"btn_Export", "导出"}, std::pair{"btn_Exit", "退出"}})
        filterBar->addWidget(ui::actionButton(name, caption, this));

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));

    auto* documents = new QWidget(cxPage);
    documents->setObjectName(QStringLiteral("cxTab1"));
    // The label under rq and the bare count under u_name sit in neighbouring columns and read as
    // one phrase; moving either column would separate them.
    cxGrid1View = ui::newGrid("cxGrid1View", documentColumns,
                       {GridFooter::text(QStringLiteral("rq"), QStringLiteral("记录数：")), GridFooter::count(QStringLiteral("u_name"), QString()),
                        sumOf("sfje"), sumOf("yfje")},
                       Q_Ywytj, documents);
    RzPanel1 = new QWidget(documents);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    labDjxx = new QLabel(RzPanel1);
    labDjxx->setObjectName(QStringLiteral("labDjxx"));
    cxGrid2View = ui::newGrid("cxGrid2View", documentLineColumns,
                       {GridFooter::count(QStringLiteral("g_sn")), sumOf("zje"), sumOf("sl", ColumnKind::Quantity), sumOf("taxje"), sumOf("je")},
                       Q_Ywytj1, RzPanel1);
    auto* linesHead = new QHBoxLayout;
    linesHead->addWidget(new QLabel(QStringLiteral("单据的详细信息："), RzPanel1));
    linesHead->addWidget(labDjxx, 1);
    auto* linesLayout = new QVBoxLayout(RzPanel1);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->addLayout(linesHead);
    linesLayout->addWidget(cxGrid2View);
    linesLayout->addStretch(1);
    auto* documentsLayout = new QVBoxLayout(documents);
    documentsLayout->addWidget(cxGrid1View, 1);
    documentsLayout->addWidget(RzPanel1);
    cxPage->addTab(documents, QStringLiteral("业务员采购单据表"));

    cxGrid3View = ui::newGrid("cxGrid3View", goodsLineColumns,
                       {GridFooter::count(QStringLiteral("gl_djh"), QStringLiteral("记录数:")), sumOf("gl_zje"),
                        sumOf("gl_sl", ColumnKind::Quantity), sumOf("gl_je"), sumOf("gl_taxje")},
                       Q_Ywytj2, cxPage);
    cxPage->addTab(cxGrid3View, QStringLiteral("商品明细表"));
    // As in the document list, the caption and the count are split over two adjacent columns. The
    // count is the number of distinct goods, since the query yields one row for each.
    cxGrid4View = ui::newGrid("cxGrid4View", summaryColumns,
                       {GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("品种合计：")), GridFooter::count(QStringLiteral("gname"), QString()),
                        sumOf("sl", ColumnKind::Quantity), sumOf("zje"), sumOf("je"), sumOf("taxje")},
                       Q_GHZ, cxPage);
    cxPage->addTab(cxGrid4View, QStringLiteral("商品汇总表"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterBar);
    layout->addWidget(cxPage, 1);

    // One menu serves the three main grids, since its export acts on the visible page's grid. The
    // grid of document lines does not get it.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("导出为Excel(&E)"))->setObjectName(QStringLiteral("btnRExcel"));
    for (ui::Grid* g : {cxGrid1View, cxGrid3View, cxGrid4View}) g->setContextMenu(PopupMenu1);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxGrid1View, &ui::Grid::currentRowChanged, this, [this] { setYwyDetailList(); });
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid3View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    // Connected after the tabs exist: QTabWidget reports a page change when its first tab is
    // added, which would otherwise start a search during construction.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });

    // Comes last because the actions refer to controls by name, so the buttons and the menu action
    // must exist by then.
    actions_ = new ui::FormActions(*this, ywycgtjActions);
    resize(1000, 650);
}

// The grids go before the queries they show, so that no list reopens the lines on the way out.
TF_Ywycgtj::~TF_Ywycgtj()
{
    // Tearing down the tabs can still signal row and page changes, and the handlers would then
    // touch grids that are partly destroyed.
    disconnect(cxGrid1View, nullptr, this, nullptr);
    disconnect(cxPage, nullptr, this, nullptr);
    // Left to Qt, child widgets are deleted by the base class destructor, which runs after the
    // query members are gone.
    delete cxPage;
}

// A hidden form keeps no results open. The next FormActivate fills the documents page, and the
// other pages are queried when they are visited.
void TF_Ywycgtj::hideEvent(QHideEvent* event)
{
    for (foundation::NamedQuery* q : {&Q_Ywytj, &Q_Ywytj1, &Q_Ywytj2, &Q_GHZ}) q->close();
    QDialog::hideEvent(event);
}

void TF_Ywycgtj::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int h = height();
    // Up to a height of 650 the panel is fixed at 245; above that it grows by half the extra
    // height. At 1000 it is (1000 - 260) / 2 - 30 = 340.
    const int panel = h <= 650 ? 245 : (h - 260) / 2 - 30;
    RzPanel1->setFixedHeight(panel);
    // Leaves 36 pixels of the panel for the caption row above the grid, so a panel of 340 gives a
    // grid of 304.
    cxGrid2View->setFixedHeight(std::max(0, panel - 36));
}

// Prepares the inputs first and searches once at the end, so the first run sees the current month,
// a filled employee combo and grids already adjusted to the session.
void TF_Ywycgtj::FormActivate()
{
    // Returning to the first tab can fire cxPageChange; the flag keeps that from running a search
    // in addition to the one below.
    activating_ = true;
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    ui::fillStaffCombo(*comYwy, db_, s_, QStringLiteral("u_cg"), QString::fromUtf8(allStaffCaption));
    // formKey may name an employee to preselect. A name that is not found gives index -1, which
    // the next line turns into the first entry.
    if (!s_.formKey.isEmpty()) comYwy->setCurrentIndex(comYwy->findText(s_.formKey, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (comYwy->currentIndex() < 0 && comYwy->count() > 0) comYwy->setCurrentIndex(0);
    // The key serves one opening only; left in place it would preselect the same employee next
    // time.
    s_.formKey.clear();
    cxPage->setCurrentIndex(DocumentsPage);
    for (ui::Grid* g : {cxGrid1View, cxGrid2View, cxGrid3View, cxGrid4View}) g->applySession(s_);
    btnSearch1Click();
    activating_ = false;
    // Brings the enabled state of the actions up to date, as mayPrint depends on the session.
    actions_->refresh();
}

void TF_Ywycgtj::btnSearch1Click()
{
    // The "all" entry of the combo is a caption, not a name, so it is translated to empty, which
    // restriction treats as no limit.
    RunFilter f{.from = dateText(period->from()),
                .to = dateText(period->to()),
                .staff = comYwy->currentText() == QString::fromUtf8(allStaffCaption) ? QString() : comYwy->currentText(),
                .supplier = supplierNo_,
                .boundOperator = purchasing::warehouseBoundOperator(s_),
                .pending = pending_};
    // Only the visible page is queried; the other pages keep their former state until cxPageChange
    // reaches them.
    switch (cxPage->currentIndex()) {
    case DocumentsPage:
        searchDocuments(restriction(documentScope, f));
        break;
    case GoodsLinesPage:
        searchLedger(restriction(ledgerScope, f), false);
        break;
    case SummaryPage:
        searchLedger(restriction(ledgerScope, f), true);
        break;
    default:
        break;
    }
}

void TF_Ywycgtj::searchDocuments(const SqlCondition& where)
{
    foundation::openQuery(Q_Ywytj, documentsSql(where.text), where.values);
    // Each run starts on its first document, as a freshly opened list does.
    if (cxGrid1View->rowCount() > 0) cxGrid1View->setCurrentRow(0);
    // Called directly as well as through the row signal, because an empty result or an unchanged
    // row index need not produce a signal.
    setYwyDetailList();
    if (cxPage->currentIndex() == DocumentsPage) cxGrid1View->setFocus();
}

// Both forms read the same ledger rows under the same condition, so the summary totals agree with
// the lines for equal filters.
void TF_Ywycgtj::searchLedger(const SqlCondition& where, bool summary)
{
    if (summary) {
        // Grouping is by goods number alone; max() merely picks one text per group. Goods bought
        // from two suppliers therefore show one supplier name while the sums cover both: lines of
        // 5 and 3 give 8.
        foundation::openQuery(Q_GHZ,
                              QStringLiteral("SELECT l.g_sn, max(l.g_name) AS gname, max(l.dw_name) AS dwname, max(l.gg_name) AS ggname,"
                                             " max(l.color_name) AS colorname, max(l.ghs_name) AS ghsname, sum(l.gl_sl) AS sl,"
                                             " sum(l.gl_zje) AS zje, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje")
                                  + ledgerRowsSql(where.text) + QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"),
                              where.values);
        return;
    }
    // Lines run from the oldest day to the newest, with the row id keeping a stable order within a
    // day.
    foundation::openQuery(Q_Ywytj2,
                          QStringLiteral("SELECT l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.ck_name, l.ck_sn, l.dw_name, l.gg_name, l.color_name,"
                                         " l.u_name, l.gl_sl, l.gl_dj, l.gl_zje, l.gl_tax, l.gl_taxdj, l.gl_je, l.gl_taxje, l.ghs_name")
                              + ledgerRowsSql(where.text) + QStringLiteral(" ORDER BY l.gl_kdrq, l.id"),
                          where.values);
}

void TF_Ywycgtj::setYwyDetailList()
{
    // Without a current document the lines and the heading are emptied, so those of the former
    // document do not linger.
    if (cxGrid1View->rowCount() == 0 || cxGrid1View->currentRow() < 0) {
        Q_Ywytj1.close();
        labDjxx->clear();
        return;
    }
    const ui::GridRow row = cxGrid1View->current();
    const QString number = row.text(QStringLiteral("djh"));
    labDjxx->setText(number + QStringLiteral("  ") + row.text(QStringLiteral("u_name")) + QStringLiteral("  ")
                     + row.text(QStringLiteral("ghs_name")));
    // The number alone tells the kind, and the kind picks the line table. Kinds are compared by
    // address, so kindOfNumber must return the shared kind objects; any other result closes the
    // lines.
    const foundation::DocumentKind* k = foundation::kindOfNumber(number);
    if (k == &foundation::kinds::purchaseReceipt()) foundation::openQuery(Q_Ywytj1, QString::fromLatin1(receiptLinesSql), {number});
    else if (k == &foundation::kinds::purchaseReturn()) foundation::openQuery(Q_Ywytj1, QString::fromLatin1(returnLinesSql), {number});
    else Q_Ywytj1.close();
}

void TF_Ywycgtj::btn_Search1Click()
{
    // Cleared beforehand so that a "1" left by an earlier dialog is not mistaken for a
    // confirmation when this one is cancelled.
    s_.runMode.clear();
    const QString dialogClass = QString::fromLatin1(salesmanPurchaseFilter.formClass);
    // The pointer is kept because the choices are read after exec returns; that relies on exec
    // showing this same instance for the class name.
    auto* dialog = forms_.form<PurchaseFilter>(dialogClass);
    if (!dialog) return;
    forms_.exec(dialogClass);
    // The dialog cleared the supplier when shown; what its panel chose since holds until a page change.
    supplierNo_ = s_.formSupplierNo;
    // On cancel, pending_ and the combo stay as they were and no search runs.
    if (s_.runMode == QLatin1String("1")) {
        const PurchaseFilterChoice c = dialog->choice();
        pending_ = {.employee = c.employee, .documentKind = c.documentKind, .warehouse = c.warehouse};
        // The position is carried over, not the name, so both combos must list the employees in
        // the same order. The range check ignores an index this combo does not have.
        if (c.staffIndex >= 0 && c.staffIndex < comYwy->count()) comYwy->setCurrentIndex(c.staffIndex);
        btnSearch1Click();
    }
    s_.runMode.clear();
}

// Drops the supplier from both the session and the form, while the period, the employee and the
// confirmed dialog choices carry over to the new page.
void TF_Ywycgtj::cxPageChange()
{
    s_.formSupplierNo.clear();
    supplierNo_.clear();
    if (!activating_) btnSearch1Click();
}

ui::Grid* TF_Ywycgtj::activeGrid() const
{
    switch (cxPage->currentIndex()) {
    case DocumentsPage:
        return cxGrid1View;
    case GoodsLinesPage:
        return cxGrid3View;
    case SummaryPage:
        return cxGrid4View;
    default:
        return nullptr;
    }
}

// A summary row covers many documents, so that page leaves the number empty and nothing opens.
// Double-clicking a row on the other two pages arrives here too.
void TF_Ywycgtj::btn_ChaKanClick()
{
    QString number;
    if (cxPage->currentIndex() == DocumentsPage) number = cxGrid1View->currentValue(QStringLiteral("djh")).toString();
    else if (cxPage->currentIndex() == GoodsLinesPage) number = cxGrid3View->currentValue(QStringLiteral("gl_djh")).toString();
    const foundation::DocumentKind* k = foundation::kindOfNumber(number);
    if (k == &foundation::kinds::purchaseReceipt() || k == &foundation::kinds::purchaseReturn()) purchasing::showPurchaseDocument(forms_, number);
}

// The printed columns carry no price rights of their own, unlike the grid columns, so the whole
// print depends on the right to see cost prices.
bool TF_Ywycgtj::mayPrint() const
{
    return s_.canSeeCostPrice;
}

void TF_Ywycgtj::btn_PrinClick()
{
    const QHash<QString, QString> dates{{QStringLiteral("date1"), dateText(period->from())},
                                        {QStringLiteral("date2"), dateText(period->to())}};
    using C = ColumnKind;
    // Each report reads the query its page already has open, so printing shows the rows of the
    // last run without querying again.
    switch (cxPage->currentIndex()) {
    case DocumentsPage:
        ui::previewListReport(listReport(s_, "业务员采购单据表", "Q_Ywytj", "统计日期：",
                                         {{"ghs_name", "供货商", 50}, {"rq", "开单日期", 24}, {"u_name", "业务员", 22},
                                          {"yfje", "应付金额", 30, C::Amount}, {"sfje", "实付金额", 30, C::Amount},
                                          {"ck_name", "仓库", 30}, {"zflx", "业务类型", 24}, {"djh", "单号", 34}},
                                         {{"合计应付金额：", "yfje"}, {"合计实付金额：", "sfje"}}),
                              Q_Ywytj, dates);
        break;
    case GoodsLinesPage:
        ui::previewListReport(listReport(s_, "业务员采购商品明细表", "Q_Ywytj2", "采购日期：",
                                         {{"ghs_name", "供货商", 34}, {"gl_kdrq", "开单日期", 20}, {"g_sn", "商品编号", 22},
                                          {"gg_name", "规格型号", 22}, {"dw_name", "单位", 10}, {"ck_name", "仓库", 18},
                                          {"g_name", "商品名称", 36}, {"gl_djh", "单号", 28}, {"color_name", "颜色", 12},
                                          {"gl_dj", "单价", 18, C::Price}, {"gl_sl", "数量", 16, C::Quantity},
                                          {"gl_zje", "总金额", 22, C::Amount}, {"u_name", "经办人", 16}},
                                         {{"数量合计：", "gl_sl"}, {"金额合计：", "gl_zje"}}),
                              Q_Ywytj2, dates);
        break;
    case SummaryPage:
        ui::previewListReport(listReport(s_, "商品采购汇总表", "Q_GHZ", "统计日期：",
                                         {{"ghsname", "供货商", 50}, {"g_sn", "商品编号", 28}, {"gname", "商品名称", 56},
                                          {"dwname", "单位", 14}, {"ggname", "规格型号", 36}, {"colorname", "颜色", 20},
                                          {"sl", "数量", 26, C::Quantity}, {"zje", "总金额", 30, C::Amount}},
                                         {{"总数量：", "sl"}, {"总金额：", "zje"}}),
                              Q_GHZ, dates);
        break;
    default:
        break;
    }
}

void TF_Ywycgtj::btn_ExportClick()
{
    // No grid is returned when no page is current, hence the test before exporting.
    if (ui::Grid* g = activeGrid()) g->exportToExcel();
}

void TF_Ywycgtj::btn_ExitClick()
{
    // Closing hides the form, and hideEvent then closes the queries.
    close();
}

} // namespace tarv::reports
