/*
 * Builds the goods exchange window, in which a line holds both the goods handed out and the goods
 * taken back. Entry, pending documents and saving come from the DocumentWindow base, steered by
 * salesExchangeWindowKind and by the hooks the constructor sets. The third tab is a QueryTab over
 * audited exchanges, described by exchangeQueryKind with three views: documents, goods totals and
 * single lines. After a search the tab's queries reset, which updates the print and cancel-all
 * buttons; both then work on the view that is showing.
 */
#include "sales/xshh.h"

#include "foundation/documents/centre.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rights.h"
#include "masterdata/documentlines.h"
#include "sales/modidatexs.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

constexpr auto exchangeCancelAllAsk =
    "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，"
    "\r\n\r\n请单独取消审核！";

// Shortens the columns that need the sales price right and the default width. Columns with a width
// of their own, such as ls_zje below, are written out in full.
GridColumn exchangeMoney(const char* field, const char* caption, ColumnKind kind)
{
    return {.field = field, .caption = caption, .priceRight = PriceRight::SalesPrice, .kind = kind};
}

// The plain fields ls_dj and ls_sl are the goods handed out, and those ending in 2 are the goods
// taken back. The hidden id has to stay in the list: exchangeQueryLineColumns looks for it by name
// to move it to the end.
std::vector<GridColumn> exchangeLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        exchangeMoney("ls_dj", "换出单价", ColumnKind::Price),
        {.field = "ls_sl", .caption = "换出数量", .kind = ColumnKind::Quantity},
        exchangeMoney("ls_dj2", "退回单价", ColumnKind::Price),
        {.field = "ls_sl2", .caption = "退回数量", .kind = ColumnKind::Quantity},
        {.field = "ls_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "ls_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"),
    };
}

// The exchange's lines carry no unit of their own: the goods' main unit is shown.
constexpr auto exchangeLinesSelect =
    "SELECT l.*, g.g_name, g.g_jm, g.g_jj, g.gg_name, g.color_name, g.dw_name, g.g_sccs, g.g_kc, g.g_bz, l.ls_dj*l.ls_dzl AS sj"
    " FROM qvd_xshhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id";

// True for an operator whose warehouse flag is "1", unless the role is administrator. An
// administrator with the flag set still counts as unbound and sees the exchanges of all
// warehouses.
bool exchangeBoundToWarehouses(const foundation::Session& s)
{
    return s.operatorWarehouseBound == QLatin1String("1") && s.operatorRoleNo != QLatin1String(foundation::administratorRole);
}

// The audited exchanges of the query tab; the header `h`, customer `k`, warehouse `c`.
constexpr auto exchangeDocumentsSelect =
    "SELECT h.id, h.gl_djh, h.gl_djh AS djh, h.kh_sn, h.ck_sn, h.ls_xsrq AS rq, h.ls_yfje AS yfje, h.ls_sfje AS sfje,"
    " h.ls_note AS dnote, h.a_name, k.kh_name, k.kh_jm, '1' AS dsort, h.ls_checker, h.ls_chkrq, c.ck_name, u.u_name"
    " FROM qvd_xshhd h LEFT JOIN qvd_khxx k ON k.kh_sn=h.kh_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " LEFT JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h.ls_status=1";

// The condition 1=1 is true for each row. It is there so that further conditions can be added as "
// AND ..." without checking whether a WHERE already exists.
constexpr auto exchangeDocumentLinesSelect =
    "SELECT l.*, g.g_name, g.gg_name, g.color_name, g.dw_name, g.g_sccs, g.g_kc, g.g_bz"
    " FROM qvd_xshhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1";

// The summary and the line list share this tail, so they count the same lines. The header is
// joined with an inner join on ls_status=1, which drops lines of exchanges not yet audited; the
// left joins keep a line whose customer, warehouse, user or goods record is gone. It is a macro
// because neighbouring string literals are joined at compile time.
#define EXCHANGE_AUDITED_LINES                                                                                                            \
    " FROM qvd_xshhsp l JOIN qvd_xshhd h ON h.gl_djh=l.gl_djh AND h.ls_status=1 LEFT JOIN qvd_khxx k ON k.kh_sn=h.kh_sn"                 \
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1"

// The rows are grouped by l.g_sn alone, so each goods field needs an aggregate; max simply picks
// the one value the goods has. Two lines handing out 3 and 2 and taking back 1 and 0 give sl 5 and
// sl2 1.
constexpr auto exchangeSummarySelect =
    "SELECT l.g_sn, max(g.g_name) AS g_name, max(g.dw_name) AS dw_name, max(g.g_kc) AS g_kc, max(g.gg_name) AS gg_name,"
    " max(g.color_name) AS color_name, max(g.g_sccs) AS g_sccs, max(g.g_bz) AS g_bz, sum(l.ls_sl) AS sl, sum(l.ls_sl2) AS sl2,"
    " sum(l.ls_zje) AS zje" EXCHANGE_AUDITED_LINES;

// Serves twice: as the detail view, and under the summary for one goods, where l.g_sn narrows it.
// Order and extra conditions are therefore left to the places that use it.
constexpr auto exchangeAuditedLinesSelect =
    "SELECT l.id, l.gl_djh, l.g_sn, l.ls_dj, l.ls_sl, l.ls_dj2, l.ls_sl2, l.ls_zje, l.ls_bz, h.ls_xsrq, h.ls_checker, h.ls_chkrq,"
    " k.kh_name, c.ck_name, u.u_name, g.g_name, g.gg_name, g.color_name, g.dw_name" EXCHANGE_AUDITED_LINES;

#undef EXCHANGE_AUDITED_LINES

// Without the document the list is the 11 visible line columns and the hidden id, 12 in all. With
// it, three columns go in front and four behind, which makes 19. The short form fits under a
// chosen document, where number, date and customer would repeat on each row.
std::vector<GridColumn> exchangeQueryLineColumns(bool withDocument)
{
    std::vector<GridColumn> c;
    if (withDocument) {
        c.push_back({.field = "gl_djh", .caption = "单据号", .width = 110});
        c.push_back({.field = "ls_xsrq", .caption = "开单日期", .width = 80});
        c.push_back({.field = "kh_name", .caption = "客户名称", .width = 140});
    }
    // The id is skipped here and added once at the very end, so that it also follows the document
    // columns. The loop runs over a fresh list, which lives until the loop is done.
    for (GridColumn& g : exchangeLineColumns())
        if (g.field != QLatin1String("id")) c.push_back(g);
    if (withDocument) {
        c.push_back({.field = "ck_name", .caption = "仓库名称", .width = 90});
        c.push_back({.field = "u_name", .caption = "经办人"});
        c.push_back({.field = "ls_checker", .caption = "审核人"});
        c.push_back({.field = "ls_chkrq", .caption = "审核日期", .width = 80});
    }
    c.push_back(hiddenColumn("id"));
    return c;
}

// `counted` must be a column of the grid in question. The lines under a document have no gl_djh
// column, so that grid counts g_sn, while the two grids with document columns count gl_djh.
std::vector<GridFooter> exchangeLineFooters(const char* counted)
{
    return {GridFooter::count(QLatin1String(counted)), GridFooter::sum(QStringLiteral("ls_sl"), ColumnKind::Quantity),
            GridFooter::sum(QStringLiteral("ls_sl2"), ColumnKind::Quantity), GridFooter::sum(QStringLiteral("ls_zje"), ColumnKind::Amount)};
}

// The order of the views matters beyond this function: the window's code treats view 0 as
// documents, view 1 as the summary and the rest as the detail. The names of the queries and extra
// buttons are looked up again with findChild in TF_Xshh, so a name changed here must change there
// too.
const ui::QueryTabKind& exchangeQueryKind()
{
    // The customer key is searched in these fields of alias k, so the select of each view has to
    // join the customer under that name. All three do so, the last two through the shared tail.
    const std::vector<const char*> customerKey = {"k.kh_sn", "k.kh_jm", "k.kh_name"};
    static const ui::QueryTabKind kind{
        .prefix = "XH",
        .objectName = "RzPanel_Cx3",
        .periodFrom = "tdate11",
        .periodTo = "tdate12",
        .periodBox = "btnMenu1",
        .dateColumn = "h.ls_xsrq",
        .keyBox = "tKhName1",
        .keyCaption = "客户名称：",
        .views = {
            {.radio = "rDjb",
             .caption = "单据表",
             .panel = "RzPanel_Djb",
             .list = {.name = "cxGrid5View",
                      .query = "Q_KhDj",
                      .columns = {{.field = "djh", .caption = "单据号", .width = 110},
                                  {.field = "rq", .caption = "开单日期", .width = 80},
                                  {.field = "kh_name", .caption = "客户名称", .width = 140},
                                  {.field = "ck_name", .caption = "仓库名称", .width = 90},
                                  exchangeMoney("yfje", "应收金额", ColumnKind::Amount),
                                  exchangeMoney("sfje", "实收金额", ColumnKind::Amount),
                                  {.field = "u_name", .caption = "经办人"},
                                  {.field = "a_name", .caption = "操作员"},
                                  {.field = "ls_checker", .caption = "审核人"},
                                  {.field = "ls_chkrq", .caption = "审核日期", .width = 80},
                                  {.field = "dnote", .caption = "备注", .width = 160},
                                  hiddenColumn("id"), hiddenColumn("gl_djh"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn")},
                      .footers = {GridFooter::count("djh"), GridFooter::sum("yfje", ColumnKind::Amount),
                                  GridFooter::sum("sfje", ColumnKind::Amount)}},
             .select = exchangeDocumentsSelect,
             .tail = " ORDER BY rq DESC, dsort, djh DESC",
             .keyFields = customerKey,
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid6View", .query = "Q_KhDjList", .columns = exchangeQueryLineColumns(false),
                          .footers = exchangeLineFooters("g_sn")},
                 .label = "khmsg",
                 .labelFields = {"djh", "kh_name"},
                 .select = exchangeDocumentLinesSelect},
             .documents = true},
            {.radio = "rHzb",
             .caption = "汇总表",
             .panel = "RzPanel_Hzb",
             .list = {.name = "cxGrid7View",
                      .query = "Q_GXsHZ",
                      .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                  {.field = "g_name", .caption = "商品名称", .width = 160},
                                  {.field = "dw_name", .caption = "单位", .width = 50},
                                  {.field = "sl", .caption = "换出数量", .kind = ColumnKind::Quantity},
                                  {.field = "sl2", .caption = "退回数量", .kind = ColumnKind::Quantity},
                                  exchangeMoney("zje", "总金额", ColumnKind::Amount),
                                  {.field = "g_kc", .caption = "库存", .kind = ColumnKind::Quantity},
                                  {.field = "gg_name", .caption = "规格型号", .width = 90},
                                  {.field = "color_name", .caption = "颜色", .width = 60},
                                  {.field = "g_sccs", .caption = "生产厂商", .width = 100},
                                  {.field = "g_bz", .caption = "备注", .width = 120}},
                      .footers = {GridFooter::count("g_sn"), GridFooter::sum("sl", ColumnKind::Quantity),
                                  GridFooter::sum("sl2", ColumnKind::Quantity), GridFooter::sum("zje", ColumnKind::Amount)},
                      .keyField = "g_sn"},
             .select = exchangeSummarySelect,
             .tail = " GROUP BY l.g_sn ORDER BY min(g.id)",
             .keyFields = customerKey,
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid8View", .query = "Q_GList", .columns = exchangeQueryLineColumns(true),
                          .footers = exchangeLineFooters("gl_djh")},
                 .label = "gname",
                 .labelFields = {"g_name"},
                 .select = exchangeAuditedLinesSelect,
                 .by = "g_sn",
                 .column = "l.g_sn",
                 .withFilter = true}},
            {.radio = "rMxb",
             .caption = "明细表",
             .panel = "RzPanel_Mxb",
             .list = {.name = "cxGrid9View", .query = "Q_GList2", .columns = exchangeQueryLineColumns(true),
                      .footers = exchangeLineFooters("gl_djh")},
             .select = exchangeAuditedLinesSelect,
             .tail = " ORDER BY l.id",
             .keyFields = customerKey},
        },
        .searchButton = "btnSearch1",
        .cancelButton = "btn_UnChk",
        .extraButtons = {{.name = "btn_Prin3", .caption = "打印", .before = "btn_Export3"}, {.name = "btn_UnChkAll", .caption = "全部取消"}},
        .rightsModule = "xsgl",
        .cancelRight = 16,
        .cancelOnlyDocuments = "取消审核只能在单据表进行！",
        .warehouseFilter = false,
        .limitRows =
            [](ui::QueryFilter& f, const foundation::Session& s) {
                // Unbound operators leave the filter untouched and see the exchanges of all
                // warehouses.
                if (!exchangeBoundToWarehouses(s)) return;
                // The condition text and its bound value are added together, so that placeholders
                // and values stay in the same order. It refers to alias c, which the three view
                // selects join. The select for the lines of one document has no c, and its detail
                // does not ask for the filter.
                f.sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
                f.values << s.operatorNo;
            },
        .customerPanel = ui::QueryTabKind::CustomerPanel{.panel = "RzPanel_Kh2", .grid = "cxGrid4View", .ok = "btnOK2", .exit = "btnExit2",
                                                         .all = "chkKhAll", .button = "btnGhsSele"},
    };
    return kind;
}

} // namespace

// Built once and handed to the base by reference. Right 14 allows adding an exchange, while
// cancelling an audit is right 16 in the query tab's kind. Both print templates name the same
// file, so an exchange prints alike with or without the cost right. The line columns and the
// statement that fills them belong together: a visible field here must be selected there.
const ui::DocumentWindowKind& salesExchangeWindowKind()
{
    static const ui::DocumentWindowKind kind{
        .prefix = "XH",
        .formName = "TF_Xshh",
        .caption = "商品换货",
        .pendingCaption = "待审核换货单",
        .module = "xsgl",
        .addRight = 14,
        .newGoodsRight = 0,
        .settlementKind = "xs",
        .printKind = "xshh",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "销售单",
        .lineColumns = exchangeLineColumns,
        .linesStatement = exchangeLinesSelect,
        .pendingKind = salesExchangePendingKind,
        .warehouseCaption = "出货仓库：",
        .dateCaption = "开单日期：",
        .addCaption = "商品添加(F2)",
        .lineMenu = {"增加商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        // An exchange's rest always goes to the customer's account.
        .fixedSettlement = 1,
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！",
        .costTemplate = "xshh.fr3",
        .plainTemplate = "xshh.fr3",
        .noWarehouseText = "请添加仓库信息！",
        .partyAdd = false,
    };
    return kind;
}

// The base constructor has made the shared boxes and the tab widget by the time this body runs, so
// they can be renamed and extended here. The references to database, session and forms are kept
// for the hooks, which run long after `c` is gone.
TF_Xshh::TF_Xshh(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, salesExchangeWindowKind(), c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    // The exchange's own names of the shared boxes.
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    tsfje->setObjectName(QStringLiteral("tssje"));

    // The tab page has to exist before buildQueryTab fills it and before the handlers below
    // compare indexes with it. They ask indexOf for its position, so the code does not depend on
    // how many tabs the base adds.
    cxTab3 = ui::named(new QWidget(cxPage), "cxTab3");
    cxPage->addTab(cxTab3, QStringLiteral("商品销售查询"));
    buildQueryTab();
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != cxPage->indexOf(cxTab3)) return;
        // Each visit starts on the documents of every customer.
        query->partyPanel->hide();
        // The customer key is emptied before the view is chosen or searched, otherwise the old
        // customer would still limit the rows.
        query->key->clear();
        // Only one of the two calls runs: from another view the tab is switched back to the
        // documents, and when the documents already show there is nothing to switch, so the search
        // is started directly.
        if (query->view() != 0) query->setView(0);
        else query->search();
    });

    ui::DocumentWindowHooks hooks;
    // The shared line hooks go in first and the window's own are added to the same object. It is
    // handed over in one piece at the end, so a hook set after setHooks would have no effect.
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Xshh_Sele", .picker = "TF_Xshh_Add"});
    // Opens the header editor in its exchange mode, chosen by "xshh". If the form cannot be had,
    // an empty string goes back instead of a result from the editor.
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateXs>(QStringLiteral("TF_ModiDateXs"));
        return editor ? editor->editHeader(QStringLiteral("xshh"), number) : QString();
    };
    // Asks first and audits only after a yes, so a no returns false with nothing changed. Further
    // questions raised during the audit go to the user through `ask`, and the outcome is reduced
    // to true or false for the base.
    hooks.auditDialog = [this](const QString& number) {
        if (!ui::msg().confirm(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        ui::MessagePrompter ask;
        return bool(foundation::auditDocument(db_, s_, number, ask));
    };
    // Runs when the window is activated. The salesman list is filled again only where salesmen are
    // bound to customers. The buttons are refreshed last because they depend on what the reset
    // leaves in the query tab.
    hooks.activated = [this] {
        if (s_.salesmanCustomerBound == QLatin1String("1")) ui::fillSalesmanCombo(*comUser, db_, s_);
        query->reset();
        showQueryButtons();
    };
    // The base passes the index of the tab to search; any index other than the query tab's is
    // ignored here.
    hooks.searchTab = [this](int index) {
        if (index == cxPage->indexOf(cxTab3)) query->search();
    };
    setHooks(std::move(hooks));
}

// Puts the query tab into its page and ties it to the window: viewing, closing, printing and
// cancelling all. It must run before the hooks and handlers that use `query`.
void TF_Xshh::buildQueryTab()
{
    auto* l = new QVBoxLayout(cxTab3);
    l->setContentsMargins(0, 0, 0, 0);
    query = new ui::QueryTab(db_, s_, exchangeQueryKind(), cxTab3);
    l->addWidget(query);
    // The tab reports which document to view by its number. An empty number, with no document
    // behind it, is ignored.
    query->setViewer([this](const QString& number) {
        if (!number.isEmpty()) printStored(number, true);
    });
    connect(query, &ui::QueryTab::closeRequested, this, &TF_Xshh::btnCancelClick);
    // The tab creates these two buttons from extraButtons in exchangeQueryKind, so they are found
    // by object name. A name that does not match gives a null pointer, and the connections below
    // and showQueryButtons need real buttons.
    btn_Prin3 = query->findChild<QPushButton*>(QStringLiteral("btn_Prin3"));
    btn_UnChkAll = query->findChild<QPushButton*>(QStringLiteral("btn_UnChkAll"));
    connect(btn_Prin3, &QPushButton::clicked, this, &TF_Xshh::btn_Prin3Click);
    connect(btn_UnChkAll, &QPushButton::clicked, this, &TF_Xshh::btn_UnChkAllClick);
    // These are the main lists of the three views, and a model reset means that new rows have
    // arrived or old ones are gone. The queries under a chosen row are left out, because they do
    // not decide whether there is something to print or cancel.
    for (const char* list : {"Q_KhDj", "Q_GXsHZ", "Q_GList2"})
        connect(query->findChild<foundation::NamedQuery*>(QLatin1String(list)), &QAbstractItemModel::modelReset, this,
                &TF_Xshh::showQueryButtons);
}

// Both buttons need rows. Cancelling all also needs right 16 of xsgl, the same number as
// cancelRight of the tab. So with rows but without the right, printing is on and cancelling off;
// with no rows the right is not even looked up.
void TF_Xshh::showQueryButtons()
{
    btn_Prin3->setEnabled(query->hasRows());
    btn_UnChkAll->setEnabled(query->hasRows() && hasRight(db_, s_, QStringLiteral("xsgl"), 16));
}

// Prints the list of the view that is showing, with the rows already loaded and no new query.
void TF_Xshh::btn_Prin3Click()
{
    // The slot can also be called directly, not just by a click, so the button's state is checked
    // again.
    if (!btn_Prin3->isEnabled()) return;
    const ui::PeriodBounds b = query->period->bounds();
    // The upper bound may carry a time of day after the date. Its first ten characters are the
    // length of a yyyy-MM-dd date, so the header shows the day alone.
    QHash<QString, QString> vars = {{QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}};
    // The names in square brackets are filled in when the report is made: date1 and date2 come
    // from `vars`, while Date and Time in the next text are not in it and are left to the report.
    const QString range = QStringLiteral("查询日期：[date1] 至 [date2]");
    const QString printed = QStringLiteral("打印时间：[Date] [Time]");
    // The return type is written out so that the query is handed on by reference; a deduced type
    // would try to copy it. The pointer is used without a check, so the name must be one of the
    // queries in exchangeQueryKind.
    const auto rows = [this](const char* name) -> const foundation::NamedQuery& {
        return *query->findChild<foundation::NamedQuery*>(QLatin1String(name));
    };
    const std::vector<ui::ListReportColumn> lineColumns = {{"gl_djh", "单据号", 32},
                                                           {"ls_xsrq", "开单日期", 24},
                                                           {"kh_name", "客户名称", 40},
                                                           {"g_name", "商品名称", 44},
                                                           {"ls_dj", "换出价", 20, ColumnKind::Price},
                                                           {"ls_sl", "换出数", 20, ColumnKind::Quantity, true},
                                                           {"ls_dj2", "退回价", 20, ColumnKind::Price},
                                                           {"ls_sl2", "退回数", 20, ColumnKind::Quantity, true},
                                                           {"ls_zje", "总金额", 24, ColumnKind::Amount, true}};
    // The numbers follow the order of the views in exchangeQueryKind, and the detail list is
    // reached through default.
    switch (query->view()) {
    case 0: {
        // The title of the document list names the customer key as typed. The key "ABC" gives
        // "ABC销售单据", and an empty or blank key gives "所有客户销售单据". The other two reports have no
        // title variable in their header.
        const QString customer = query->key->text().trimmed();
        vars.insert(QStringLiteral("bTitle"), (customer.isEmpty() ? QStringLiteral("所有客户") : customer) + QStringLiteral("销售单据"));
        ui::previewListReport({.title = QStringLiteral("商品换货单据表"),
                               .dataset = QStringLiteral("Q_KhDj"),
                               .columns = {{"djh", "单据号", 32},
                                           {"rq", "开单日期", 24},
                                           {"kh_name", "客户名称", 44},
                                           {"ck_name", "仓库", 26},
                                           {"yfje", "应收金额", 26, ColumnKind::Amount, true},
                                           {"sfje", "实收金额", 26, ColumnKind::Amount, true},
                                           {"u_name", "经办人", 20},
                                           {"dnote", "备注", 40}},
                               .leftHeader = QStringLiteral("[bTitle]  ") + range,
                               .rightHeader = printed,
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_KhDj"), vars);
        break;
    }
    case 1:
        ui::previewListReport({.title = QStringLiteral("商品换货汇总表"),
                               .dataset = QStringLiteral("Q_GXsHZ"),
                               .columns = {{"g_sn", "商品编号", 28},
                                           {"g_name", "商品名称", 48},
                                           {"dw_name", "单位", 14},
                                           {"sl", "换出数量", 22, ColumnKind::Quantity, true},
                                           {"sl2", "退回数量", 22, ColumnKind::Quantity, true},
                                           {"zje", "总金额", 26, ColumnKind::Amount, true},
                                           {"gg_name", "规格型号", 30}},
                               .leftHeader = range,
                               .rightHeader = printed,
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_GXsHZ"), vars);
        break;
    default:
        ui::previewListReport({.title = QStringLiteral("商品换货明细表"),
                               .dataset = QStringLiteral("Q_GList2"),
                               .columns = lineColumns,
                               .leftHeader = range,
                               .rightHeader = printed,
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_GList2"), vars);
    }
}

// Cancels the audits of all documents in the list. The steps go from cheap to final: button state,
// right view, the user's consent, and only then the work.
void TF_Xshh::btn_UnChkAllClick()
{
    if (!btn_UnChkAll->isEnabled()) return;
    // The document numbers are read from the list of view 0. From the other views the user would
    // not see which documents are meant, so a notice is shown and nothing is done.
    if (query->view() != 0) {
        ui::msg().notice(QString::fromUtf8(query->kind().cancelOnlyDocuments));
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(exchangeCancelAllAsk))) return;
    ui::Grid* list = query->listGrid(0);
    QStringList numbers;
    // The numbers are copied out before the first audit is cancelled, so a change to the list
    // during the work cannot skip or repeat a document. Only documents in the list are covered,
    // not all that exist.
    for (int r = 0; r < list->rowCount(); ++r) numbers << list->row(r).text(QStringLiteral("djh"));
    ui::MessagePrompter ask;
    const foundation::CancelAllOutcome o = foundation::cancelAllAudits(db_, s_, numbers, ask);
    // The outcome is reported in one notice at the end, also when some documents could not be
    // cancelled; the question asked above prepares the user for that case.
    ui::msg().notice(foundation::cancelAllReport(o));
}

} // namespace tarv::sales
