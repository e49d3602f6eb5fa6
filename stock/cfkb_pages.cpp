/*
 * Builds the four tab pages that list saved split and bundle documents: two for pending ones and
 * two for audited ones. A PartTexts record holds what differs between the kinds; the column
 * builders, partPendingKind and partQueryKind turn it into page descriptors, which are built on
 * first use and handed out by reference. The add functions create a page from its descriptor,
 * attach dialogs, printing and refreshes, and search again when the page becomes the current tab.
 * Both query pages hold the same filter object, so a choice made on one also applies to the other.
 */
#include "stock/cfkb_pages.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindprint.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/parts.h"
#include "masterdata/documentlines.h"
#include "shell/shell.h"
#include "stock/cfkb_cx.h"
#include "stock/stockwindow.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/document/stockquery.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <deque>

namespace tarv::stock {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;
using ui::quantityColumn;

// The header with its goods, warehouse and employee names and its total; `status` closes it.
#define PART_HEADERS(p, date, table)                                                                                           \
    "SELECT h.id, h.gl_djh, h." date ", h.ck_sn, h.g_sn, h." p "_cbj, h." p "_sl, h." p "_cbj*h." p "_sl AS zje, h.u_sn, "     \
    "h.a_name, h." p "_note, h." p "_checker, h." p "_chkrq, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, c.ck_name, " \
    "u.u_name FROM " table " h JOIN qvd_goods g ON g.g_sn=h.g_sn JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "                          \
    "JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h." p "_status="

// Every line of a number under the names allPartLinesStatement gives them; the query appends it.
#define PART_LINES(p, table)                                                                                                   \
    "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l." p "_dj AS dj, l." p "_sl AS sl, "        \
    "l." p "_zje AS zje, l.ck_sn, c.ck_name, l.t_scrq FROM " table " l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "              \
    "LEFT JOIN qvd_ckxx c ON c.ck_sn=l.ck_sn WHERE 1=1"

// What tells a split's pages from a bundle's.
struct PartTexts {
    // Stored as a function rather than a reference, so filling the two constants below at start-up
    // needs no kind object yet.
    const foundation::DocumentKind& (*kind)();
    const char* p;                // column prefix: "cf"
    const char* date;             // "cf_cfrq"
    const char* dateCaption;      // "拆分日期"
    const char* warehouseCaption; // the header's: "出库仓库"
    const char* lineWarehouse;    // the lines': "入库仓库"
    const char* numberCaption;    // the query's: "拆分单号"
    // Adds the auditor and audit date columns to the query list; set for splits only.
    bool checkerColumns;
};

// The warehouse captions swap between the kinds: a split takes its header goods out of stock and
// books the parts in, a bundle takes the parts out and books the header goods in.
const PartTexts splitTexts{foundation::kinds::split, "cf", "cf_cfrq", "拆分日期", "出库仓库", "入库仓库", "拆分单号", true};
const PartTexts bundleTexts{foundation::kinds::bundle, "kb", "kb_kbrq", "捆绑日期", "入库仓库", "出库仓库", "捆绑单号", false};

// Compares addresses, not contents, so it recognises only the object that kinds::bundle() returns;
// a copy of that kind would count as a split.
bool isBundle(const foundation::DocumentKind& k)
{
    return &k == &foundation::kinds::bundle();
}

bool isBundle(const PartTexts& t)
{
    return isBundle(t.kind());
}

// Joins prefix, underscore and name: "cf" and "cbj" give "cf_cbj", matching the column names
// PART_HEADERS spells out. Both parts are read as Latin-1, so they must stay plain ASCII.
QString column(const PartTexts& t, const char* name)
{
    return QLatin1String(t.p) + QLatin1Char('_') + QLatin1String(name);
}

std::vector<GridColumn> headerGoodsColumns(const PartTexts& t)
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = column(t, "cbj"), .caption = "成本价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        quantityColumn(isBundle(t) ? "kb_sl" : "cf_sl", "数量"),
        {.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
    };
}

std::vector<GridColumn> pendingListColumns(const PartTexts& t)
{
    // Field names are ASCII and can be read as Latin-1, but captions hold Chinese text and have to
    // be decoded from UTF-8.
    std::vector<GridColumn> c = {{.field = "gl_djh", .caption = "单据号", .width = 110},
                                 {.field = QLatin1String(t.date), .caption = QString::fromUtf8(t.dateCaption), .width = 80},
                                 {.field = "ck_name", .caption = QString::fromUtf8(t.warehouseCaption), .width = 90}};
    for (GridColumn g : headerGoodsColumns(t)) c.push_back(std::move(g));
    // The hidden columns keep the document, warehouse and employee keys in the row without showing
    // them; all three must stay in the PART_HEADERS select.
    for (GridColumn g : std::vector<GridColumn>{{.field = "u_name", .caption = "经办人"},
                                                {.field = "a_name", .caption = "操作员"},
                                                {.field = column(t, "note"), .caption = "备注", .width = 160},
                                                hiddenColumn("id"), hiddenColumn("ck_sn"), hiddenColumn("u_sn")})
        c.push_back(std::move(g));
    return c;
}

// Differs from the pending list in the caption of the number, the optional checker columns and the
// hidden fields: here unit, specification and colour of the goods travel with the row instead of
// the warehouse and employee keys.
std::vector<GridColumn> queryListColumns(const PartTexts& t)
{
    std::vector<GridColumn> c = {{.field = "gl_djh", .caption = QString::fromUtf8(t.numberCaption), .width = 110},
                                 {.field = QLatin1String(t.date), .caption = QString::fromUtf8(t.dateCaption), .width = 80},
                                 {.field = "ck_name", .caption = QString::fromUtf8(t.warehouseCaption), .width = 90}};
    for (GridColumn g : headerGoodsColumns(t)) c.push_back(std::move(g));
    // Placed before the employee columns, so a split shows its auditor directly after the goods
    // and amounts.
    if (t.checkerColumns) {
        c.push_back({.field = column(t, "checker"), .caption = "审核人"});
        c.push_back({.field = column(t, "chkrq"), .caption = "审核日期", .width = 80});
    }
    for (GridColumn g : std::vector<GridColumn>{{.field = "u_name", .caption = "经办人"},
                                                {.field = "a_name", .caption = "操作员"},
                                                {.field = column(t, "note"), .caption = "备注", .width = 160},
                                                hiddenColumn("dw_name"), hiddenColumn("gg_name"), hiddenColumn("color_name"),
                                                hiddenColumn("id")})
        c.push_back(std::move(g));
    return c;
}

// The fields are the neutral aliases from PART_LINES (dj, sl, zje), so one column list serves both
// kinds although their tables use cf_ and kb_ names. An alias renamed in the statement must be
// renamed here and in lineFooters too.
std::vector<GridColumn> lineColumns(const PartTexts& t)
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        quantityColumn("sl", "数量"),
        {.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "ck_name", .caption = QString::fromUtf8(t.lineWarehouse), .width = 90},
        hiddenColumn("id"),
    };
}

// Counts lines by g_sn and adds up quantity and total; the three names must match fields of
// lineColumns.
std::vector<GridFooter> lineFooters()
{
    return {GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("sl"), ColumnKind::Quantity),
            GridFooter::sum(QStringLiteral("zje"), ColumnKind::Total)};
}

// The header goods' name, short code, number and 规格.
const std::vector<const char*> headerGoodsKeys = {"g.g_name", "g.g_jm", "h.g_sn", "g.gg_name"};

// Begins in mid-sentence: splitPendingKind and bundlePendingKind each put their own opening clause
// in front of it.
const char* const pendingNoteTail = "才能使库存量、账务等信息发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。";

// Fills the pending page's descriptor for either kind. The text arguments are passed on as bare
// pointers, so they must live as long as the result; the callers pass literals, a static byte
// array or something from keptText.
ui::PendingTabKind partPendingKind(const PartTexts& t, const char* listSelect, const char* lineSelect, const char* title, const char* note)
{
    const bool split = !isBundle(t);
    // The key fields, the warehouse operators and the list order name columns through the aliases
    // g, c and h, so they depend on the joins in PART_HEADERS. That statement already ends in a
    // complete condition on the status.
    return stockPendingKind({
        .prefix = t.kind().prefix,
        .listQuery = split ? "Q_Cfsh" : "Q_Kbsh",
        .lineQuery = split ? "Q_Cfsh2" : "Q_Kbsh2",
        .listSelect = listSelect,
        .keyFields = headerGoodsKeys,
        .warehouseOperators = "c.ck_asn",
        .listOrder = {"h.gl_djh"},
        .lineSelect = lineSelect,
        .numberField = "gl_djh",
        .dateField = t.date,
        .partyNameField = "gl_djh",
        .listColumns = pendingListColumns(t),
        .listFooters = {GridFooter::count(QStringLiteral("gl_djh"))},
        .lineColumns = lineColumns(t),
        .lineFooters = lineFooters(),
        .rightsModule = "kcgl",
        .auditRight = 11,
        .listTitle = title,
        .printColumns = {{"gl_djh", "单据号", 32},
                         {t.date, "日期", 22},
                         {"ck_name", t.warehouseCaption, 28},
                         {"g_sn", "商品编号", 26},
                         {"g_name", "商品名称", 44},
                         {.field = split ? "cf_cbj" : "kb_cbj", .caption = "单价", .width = 20, .amount = true, .price = true},
                         {split ? "cf_sl" : "kb_sl", "数量", 20, false, false, true},
                         {"zje", "总金额", 24, true}},
        .note = note,
        .keyClearedOnVisit = true,
        .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Check", "btn_Date", "btn_Export", "btn_Prin", "btn_Exit"},
        .headerGoodsField = "g_sn",
        .listPrintNeedsCostPrice = true,
        .listPrintCounted = true,
    });
}

// The kind's texts kept as long as the descriptor that points at them.
const char* keptText(const QString& text)
{
    // Adding to the end of a deque leaves its existing elements in place, so pointers handed out
    // earlier stay valid. Nothing is ever removed, so each call holds memory until the program
    // ends; call it only while building a static descriptor.
    static std::deque<QByteArray> kept;
    kept.push_back(text.toUtf8());
    return kept.back().constData();
}

// Fills the query page's descriptor for either kind. The statements must outlive the result, as in
// partPendingKind. Each "before" entry has to repeat the name given to viewButton or cancelButton
// exactly, including the case that differs between btn_Chakan5 and btn_ChaKan6.
ui::QueryTabKind partQueryKind(const PartTexts& t, const char* listSelect, const char* lineSelect)
{
    const bool split = !isBundle(t);
    // Picks the name for the kind at hand. Both arguments are string literals, so the returned
    // pointer stays valid after this function has ended.
    const auto name = [split](const char* splitName, const char* bundleName) { return split ? splitName : bundleName; };
    // Searching on show is switched off because addPartQueryPage resets and searches by itself
    // when the tab becomes current. The tail holds the sort order, newest number first, and has to
    // come after all conditions.
    return ui::QueryTabKind{
        .prefix = t.kind().prefix,
        .objectName = name("cxTab5", "cxTab6"),
        .periodFrom = name("tdate1", "tdate11"),
        .periodTo = name("tdate2", "tdate12"),
        .periodBox = name("btnMenu", "btnMenu1"),
        .dateColumn = keptText(QStringLiteral("h.") + QLatin1String(t.date)),
        .warehouseBox = name("comCk5", "comCk6"),
        .keyBox = name("tKey5", "tKey6"),
        .keyCaption = nullptr,
        .goodsKeyBox = name("tGoodsName5", "tGoodsName"),
        .goodsKeyCaption = "商品名称：",
        .views = {{.radio = name("rDjb5", "rDjb6"),
                   .caption = "单据表",
                   .list = {.name = name("cxGrid31View", "cxGrid33View"),
                            .query = name("Q_Cfd", "Q_Kbd"),
                            .columns = queryListColumns(t),
                            .footers = {GridFooter::count(QStringLiteral("gl_djh"))}},
                   .select = listSelect,
                   .tail = " ORDER BY h.gl_djh DESC",
                   .goodsFields = headerGoodsKeys,
                   .detail = ui::QueryDetail{.grid = {.name = name("cxGrid32View", "cxGrid34View"),
                                                      .query = name("Q_Cfsp1", "Q_Kbsp1"),
                                                      .columns = lineColumns(t),
                                                      .footers = lineFooters()},
                                             .caption = "单据编号：",
                                             .label = name("cfdjbh", "kbdjbh"),
                                             .labelFields = {"gl_djh"},
                                             .select = lineSelect},
                   .documents = true}},
        .searchButton = name("btnSearch5", "btnSearch6"),
        .searchesWhenShown = false,
        .viewButton = name("btn_Chakan5", "btn_ChaKan6"),
        .exportButton = name("btn_Export5", "btn_Export6"),
        .cancelButton = name("btn_UnChk5", "btn_UnChk6"),
        .exitButton = name("btn_Exit5", "btn_Exit6"),
        .extraButtons = {{.name = name("btn_Cx5", "btn_Cx6"), .caption = "高级查询", .before = name("btn_Chakan5", "btn_ChaKan6")},
                         {.name = name("btn_Prin5", "btn_Prin6"), .caption = "打印", .before = name("btn_UnChk5", "btn_UnChk6")}},
        .rightsModule = "kcgl",
        .cancelRight = 15,
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = ui::stockCancelOnlyDocumentsText,
        .warehouseFilter = false,
        .limitRows =
            [](ui::QueryFilter& f, const foundation::Session& s) {
                // An operator who is not bound to own warehouses gets no extra condition and sees
                // the documents of every warehouse.
                if (!ui::boundToOwnWarehouses(s)) return;
                f.sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
                // The value goes in together with its condition, because the question marks in the
                // text are filled by position.
                f.values << s.operatorNo;
            },
    };
}

// Prints the rows the list grid currently holds: its own query model is passed as the data, so no
// new search runs.
void printPartList(const ui::QueryTab& tab, const PartTexts& t, const char* title)
{
    const ui::PeriodBounds b = tab.period->bounds();
    // A query page of this window has a single view, so the front one is the list on screen; its
    // query name becomes the report's dataset name.
    const ui::QueryGrid& grid = tab.kind().views.front().list;
    const bool split = !isBundle(t);
    // The placeholders date1 and date2 in the left header are filled from the two pairs passed
    // last. The end of the period is cut to ten characters, the length of a yyyy-mm-dd date, so a
    // time behind it is not printed.
    ui::previewListReport({.title = QString::fromUtf8(title),
                           .dataset = QLatin1String(grid.query),
                           .columns = {{"gl_djh", "单据号", 32},
                                       {t.date, "日期", 22},
                                       {"ck_name", t.warehouseCaption, 28},
                                       {"g_sn", "商品编号", 26},
                                       {"g_name", "商品名称", 44},
                                       {split ? "cf_cbj" : "kb_cbj", "单价", 20, ColumnKind::Price},
                                       {split ? "cf_sl" : "kb_sl", "数量", 20, ColumnKind::Quantity},
                                       {"zje", "总金额", 24, ColumnKind::Total}},
                           .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .lineNumbers = true,
                           .pageNumbers = true,
                           .totalsRow = false,
                           .countLine = true,
                           .patterns = ui::listPatterns(tab.session())},
                          *qobject_cast<const foundation::NamedQuery*>(tab.listGrid(0)->model()),
                          {{QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}});
}

} // namespace

// The descriptor is built on the first call and the same object is returned afterwards, so a page
// may keep the reference. The "0" is joined to the text of PART_HEADERS and completes it to
// h.cf_status=0, the splits still waiting for audit.
const ui::PendingTabKind& splitPendingKind()
{
    // Must stand before the descriptor, which keeps a pointer into this array.
    static const QByteArray lines = foundation::allPartLinesStatement(foundation::kinds::split()).toUtf8();
    static const ui::PendingTabKind kind =
        partPendingKind(splitTexts, PART_HEADERS("cf", "cf_cfrq", "qvd_cfd") "0", lines.constData(), "待审核商品拆分单据表",
                        keptText(QStringLiteral("“待审核”的商品拆分单只有变成“已审核”状态后，") + QString::fromUtf8(pendingNoteTail)));
    return kind;
}

// Works as splitPendingKind does, on qvd_kbd with h.kb_status=0.
const ui::PendingTabKind& bundlePendingKind()
{
    // Static for the same reason as the split's statement: the descriptor points into it.
    static const QByteArray lines = foundation::allPartLinesStatement(foundation::kinds::bundle()).toUtf8();
    static const ui::PendingTabKind kind =
        partPendingKind(bundleTexts, PART_HEADERS("kb", "kb_kbrq", "qvd_kbd") "0", lines.constData(), "待审核商品捆绑单据表",
                        keptText(QStringLiteral("“待审核”的商品捆绑单只有变成“已审核”状态后，") + QString::fromUtf8(pendingNoteTail)));
    return kind;
}

// The "1" completes the header statement to h.cf_status=1, the audited splits. Both statements are
// literals put together at compile time, so no static buffer is needed here.
const ui::QueryTabKind& splitQueryKind()
{
    static const ui::QueryTabKind kind =
        partQueryKind(splitTexts, PART_HEADERS("cf", "cf_cfrq", "qvd_cfd") "1", PART_LINES("cf", "qvd_cfsp"));
    return kind;
}

// The audited bundles, from qvd_kbd with h.kb_status=1 and their lines from qvd_kbsp.
const ui::QueryTabKind& bundleQueryKind()
{
    static const ui::QueryTabKind kind =
        partQueryKind(bundleTexts, PART_HEADERS("kb", "kb_kbrq", "qvd_kbd") "1", PART_LINES("kb", "qvd_kbsp"));
    return kind;
}

// The hooks set below keep references to db, s and forms, so all three must outlive the page,
// which is owned by the tab widget.
ui::PendingTab* addPartPendingPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                                   const foundation::DocumentKind& kind, std::function<void()> entryRenew)
{
    const bool bundle = isBundle(kind);
    auto* tab = new ui::PendingTab(db, s, bundle ? bundlePendingKind() : splitPendingKind(), &tabs);
    tab->setObjectName(bundle ? QStringLiteral("cxTab4") : QStringLiteral("cxTab3"));
    // Both pending pages sit under the same tab widget and their key boxes start with the same
    // name. Renaming the bundle's lets a lookup by name from the window tell them apart; code
    // looking for it has to use tchkKey2.
    if (bundle)
        if (auto* key = tab->findChild<ui::KeyBox*>(QStringLiteral("tchkKey"))) key->setObjectName(QStringLiteral("tchkKey2"));
    tabs.addTab(tab, bundle ? QStringLiteral("待审核捆绑单") : QStringLiteral("待审核拆分单"));

    // Only a carrier: addLineHooks fills it for the two form names, and the line dialog and picker
    // are then handed to the page.
    ui::DocumentWindowHooks lines;
    masterdata::addLineHooks(lines, forms,
                             {.lineDialog = bundle ? "TF_Cfkb_Sele2" : "TF_Cfkb_Sele", .picker = bundle ? "TF_Cfkb_Add2" : "TF_Cfkb_Add"});
    tab->setLineDialog(lines.lineDialog);
    tab->setPicker(lines.picker);
    // A bundle costs what its parts cost; a split keeps the cost it was saved with.
    if (bundle) tab->setLinesChanged([&db](const QString& number) { foundation::updateBundleCost(db, number); });
    tab->setAuditDialog(stockAuditDialog(db, s));
    tab->setHeaderEditor(stockDateChanger(db, s, forms));
    tab->setPrinter([&forms](const QString& number, bool preview) { printPartDocument(forms, number, preview); });
    QObject::connect(tab, &ui::PendingTab::headerChanged, tab, [renew = std::move(entryRenew)](const QString&) {
        // The entry page's proposed number may be the one the document took.
        if (renew) renew();
    });
    // Closes the whole window around the tabs, not just this page. The window is looked up when
    // the request comes, so the tab widget may still be moved into its window later.
    QObject::connect(tab, &ui::PendingTab::closeRequested, &tabs, [&tabs] { tabs.window()->close(); });
    // The visit emptied the key; its search follows.
    QObject::connect(&tabs, &QTabWidget::currentChanged, tab, [&tabs, tab](int index) {
        // The signal reports every tab change, so other indexes are ignored. The page's index is
        // asked for each time and stays right when tabs are inserted or moved.
        if (index == tabs.indexOf(tab)) tab->search();
    });
    return tab;
}

// The filters must not be null: the conditions read them at every search, and the page keeps them
// alive through its own shared pointer.
ui::QueryTab* addPartQueryPage(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                               const foundation::DocumentKind& kind,
                               std::shared_ptr<ui::StockQueryFilters> filters)
{
    const bool bundle = isBundle(kind);
    const PartTexts& t = bundle ? bundleTexts : splitTexts;
    auto* query = new ui::QueryTab(db, s, bundle ? bundleQueryKind() : splitQueryKind(), &tabs);
    tabs.addTab(query, bundle ? QStringLiteral("捆绑查询") : QStringLiteral("拆分查询"));
    // One view: nothing to choose between.
    query->viewButton(0)->hide();

    // Runs at search time and not now, so it sees the filter values in force at that moment.
    query->setConditions([filters](ui::QueryFilter& f) {
        const std::pair<const char*, const QString*> chosen[] = {{"h.ck_sn", &filters->warehouse}, {"h.u_sn", &filters->staff}};
        for (const auto& [field, value] : chosen) {
            // An empty choice sets no limit. With only a warehouse chosen the text gains " AND
            // h.ck_sn=?" and one value; with both chosen it gains two conditions and two values in
            // the same order.
            if (value->isEmpty()) continue;
            f.sql += QStringLiteral(" AND ") + QLatin1String(field) + QStringLiteral("=?");
            f.values << *value;
        }
    });
    query->setViewer([&forms](const QString& number) { printPartDocument(forms, number, true); });

    // The extra buttons are found by their position in partQueryKind, 0 for the advanced query and
    // 1 for printing, so that order must not change without changing it here.
    auto* advanced = query->findChild<QPushButton*>(QLatin1String(query->kind().extraButtons[0].name));
    QObject::connect(advanced, &QPushButton::clicked, query, [&forms, filters, query, prefix = QLatin1String(t.kind().prefix)] {
        auto* cx = forms.form<TF_Cfkb_Cx>(QStringLiteral("TF_Cfkb_Cx"));
        // Without the dialog the click has no effect at all; not even a search runs.
        if (!cx) return;
        // Left with "退出", the dialog keeps the choice in force.
        if (const std::optional<ui::StockQueryFilters> chosen = cx->ask(prefix)) *filters = *chosen;
        // Runs whether or not a new choice was made. A new choice was copied into the shared
        // object, not put in its place, which is why the other query page finds it at its next
        // search.
        query->search();
    });
    auto* print = query->findChild<QPushButton*>(QLatin1String(query->kind().extraButtons[1].name));
    // The printed list shows unit costs and totals, so it needs the cost price right as well as
    // rows.
    const auto printAllowed = [query] { return query->hasRows() && query->session().canSeeCostPrice; };
    // The condition is tested again on the click, whatever state the button is in. The pointer
    // kept here leads to one of the two constants at the top, so it stays valid after this
    // function returns.
    QObject::connect(print, &QPushButton::clicked, query, [query, printAllowed, texts = &t] {
        if (printAllowed()) printPartList(*query, *texts, isBundle(*texts) ? "商品捆绑单据表" : "商品拆分单据表");
    });
    // Each new result resets the model, and the button then follows whether there is something to
    // print.
    QObject::connect(query->listGrid(0)->model(), &QAbstractItemModel::modelReset, print, [print, printAllowed] { print->setEnabled(printAllowed()); });
    // Nothing has been searched yet; the first reset of the model decides.
    print->setEnabled(false);

    QObject::connect(query, &ui::QueryTab::closeRequested, &tabs, [&tabs] { tabs.window()->close(); });
    QObject::connect(&tabs, &QTabWidget::currentChanged, query, [&tabs, query](int index) {
        if (index != tabs.indexOf(query)) return;
        // Each visit starts on this month's documents and no goods.
        query->reset();
        query->search();
    });
    return query;
}

PartPages addPartPages(QTabWidget& tabs, foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms,
                       std::function<void(const foundation::DocumentKind&)> entryRenew)
{
    using foundation::kinds::bundle;
    using foundation::kinds::split;
    PartPages pages;
    // Made before the query pages, since both must receive the same object.
    pages.filters = std::make_shared<ui::StockQueryFilters>();
    // The page always receives a callable wrapper, so its own test for an empty function cannot
    // notice a missing callback; that is why entryRenew is tested here again. The wrapper also
    // adds the kind, which the page does not report.
    pages.splitPending = addPartPendingPage(tabs, db, s, forms, split(), [entryRenew] {
        if (entryRenew) entryRenew(split());
    });
    pages.bundlePending = addPartPendingPage(tabs, db, s, forms, bundle(), [entryRenew] {
        if (entryRenew) entryRenew(bundle());
    });
    // The order of the four calls is the order of the tabs, as each page is appended at the end.
    pages.splitQuery = addPartQueryPage(tabs, db, s, forms, split(), pages.filters);
    pages.bundleQuery = addPartQueryPage(tabs, db, s, forms, bundle(), pages.filters);
    return pages;
}

// Serves the pending pages' printing as well as the query pages' viewing, and derives the kind
// from the number alone.
void printPartDocument(shell::FormRegistry& forms, const QString& number, bool preview)
{
    // May be null for a number of no known kind; such a number, like one of any kind other than a
    // bundle, is handled as a split.
    const foundation::DocumentKind* of = foundation::kindOfNumber(number);
    const bool bundle = of && isBundle(*of);
    const foundation::DocumentKind& kind = bundle ? foundation::kinds::bundle() : foundation::kinds::split();
    // The "2" layouts leave the cost prices out.
    const bool costs = forms.session().canSeeCostPrice;
    // Kind and cost price right together choose one of four layouts: a bundle for an operator
    // without the right uses kbd2.fr3, a split with it cfd.fr3.
    const shell::StoredDocument doc{.number = number,
                                    .templateName = bundle ? (costs ? QStringLiteral("kbd.fr3") : QStringLiteral("kbd2.fr3"))
                                                           : (costs ? QStringLiteral("cfd.fr3") : QStringLiteral("cfd2.fr3")),
                                    .printKind = QLatin1String(kind.print->kind),
                                    .linesPrefix = QLatin1String(kind.prefix)};
    if (!shell::showStoredDocument(forms, doc, !preview))
        ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人信息，不能打印！"));
}

} // namespace tarv::stock
