/*
 * Runs the window for documents that move goods from source documents, with tables, texts and
 * rights supplied by a MoveWindowKind and its MoveNames. The free functions turn those names into
 * column lists, tab descriptions and SQL; the constructor adds an audited tab and a
 * waiting-sources tab to those of DocumentWindow and hands it hooks for line dialog, picker, scan,
 * audit and print. A waiting source can be moved whole into the open document, which then takes
 * over its header fields. The Session carries state between forms, such as the chosen party number
 * and the form mode, so it must be set before a form opens.
 */
#include "ui/document/movewindow.h"

#include "foundation/db/record.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "platform/report/report.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "ui/document/party.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tarv::ui {

using namespace foundation;

namespace {

// Asked by the auditDialog hook before a single document is audited.
inline constexpr auto auditOneAsk = "您确定要审核当前选中的单据吗！";
// Asked once for the whole list, so it also warns that some documents may stay audited:
// btn_UnCheckAllClick passes over the ones that cannot be cancelled.
inline constexpr auto cancelAllAsk =
    "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），\r\n\r\n"
    "如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！";

// A tab's filters on top, its list (and the detail under it) beside a column of buttons.
void tabLayout(QWidget* t, QLayout* top, QWidget* list, QWidget* detail, std::initializer_list<std::pair<const char*, const char*>> buttons)
{
    // The buttons keep the order of the initializer list, and the stretch after them holds them at
    // the top.
    auto* column = new QVBoxLayout;
    for (auto [name, text] : buttons) column->addWidget(actionButton(name, text, t));
    column->addStretch();
    auto* lists = new QVBoxLayout;
    // The list has stretch 1 and the detail none, so spare height goes to the list and the detail
    // keeps the height that resizeEvent fixes.
    lists->addWidget(list, 1);
    if (detail) lists->addWidget(detail);
    auto* body = new QHBoxLayout;
    body->addLayout(lists, 1);
    body->addLayout(column);
    auto* v = new QVBoxLayout(t);
    v->addLayout(top);
    v->addLayout(body, 1);
}

// Latin-1 is enough for column names, which are plain ASCII; captions and messages hold Chinese
// text and must go through fromUtf8 instead.
QString field(const char* name)
{
    return QString::fromLatin1(name);
}

// The documents' list, the goods summary or the lines, as tab 3 shows them (Q_Rkd, Q_Rkhz, Q_Rklist).
ListReport listReportOf(const MoveNames& n, int view, const ListPatterns& patterns)
{
    // The placeholders date1 and date2 are filled from the map that btn_Prin3Click passes with the
    // report, so the names must agree there.
    const QString range = QStringLiteral("查询日期：[date1] 至 [date2]");
    const QString printed = QStringLiteral("打印时间：[Date] [Time]");
    // The view indexes the titles directly, so the caller must pass 0, 1 or 2; btn_Prin3Click
    // clamps it first.
    const QString title = QString::fromUtf8(n.reportTitles.at(std::size_t(view)));
    switch (view) {
    // The dataset is also the object name by which btn_Prin3Click finds the query, so it must
    // equal the query name of the same view in moveQueryKind. This list prints no period on the
    // left, unlike the other two.
    case 0:
        return {.title = title,
                .dataset = QStringLiteral("Q_Rkd"),
                .columns = {{"gl_djh", "单据号", 32},
                            {n.date, "开单日期", 24},
                            {"ck_name", "仓库", 26},
                            {n.total, n.movedCaption, 22, ColumnKind::Quantity, true},
                            {"u_name", "经办人", 20},
                            {"a_name", "操作员", 20},
                            {n.note, "备注", 46}},
                .rightHeader = printed,
                .patterns = patterns};
    // One row per summary entry, with the moved and source quantities under the kind's own summary
    // fields, which differ from the line fields used below.
    case 1:
        return {.title = title,
                .dataset = QStringLiteral("Q_Rkhz"),
                .columns = {{"g_sn", "商品编号", 28},
                            {"g_name", "商品名称", 48},
                            {"dw_name", "单位", 14},
                            {n.summaryMoved, n.movedCaption, 22, ColumnKind::Quantity, true},
                            {n.summarySource, n.sourceCaption, 22, ColumnKind::Quantity, true},
                            {"g_kc", "库存数量", 22, ColumnKind::Quantity, true},
                            {"gg_name", "规格型号", 30}},
                .leftHeader = range,
                .rightHeader = printed,
                .countLine = true,
                .patterns = patterns};
    // View 2, the single lines, is the default branch so that every path returns a report.
    default:
        return {.title = title,
                .dataset = QStringLiteral("Q_Rklist"),
                .columns = {{"g_sn", "商品编号", 28},
                            {"g_name", "商品名称", 48},
                            {"dw_name", "单位", 14},
                            {n.moved, n.movedCaption, 22, ColumnKind::Quantity, true},
                            {n.linesSource, n.sourceCaption, 22, ColumnKind::Quantity},
                            {"gl_djh", "单据号", 32},
                            {n.date, "开单日期", 24}},
                .leftHeader = range,
                .rightHeader = printed,
                .countLine = true,
                .patterns = patterns};
    }
}

} // namespace

// The columns of the new document's lines. Quantity and source number fields differ by kind and
// come from n; id and id2 are hidden, so the rows carry them without showing them.
std::vector<GridColumn> moveLineColumns(const MoveNames& n)
{
    return {{.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 160},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "gg_name", .caption = "规格型号", .width = 90},
            {.field = "color_name", .caption = "颜色", .width = 60},
            quantityColumn(n.moved, n.movedCaption),
            {.field = n.sourceNo, .caption = n.sourceNoCaption, .width = 120},
            {.field = "t_jhrq", .caption = "交货日期", .width = 90},
            hiddenColumn("id"),
            hiddenColumn("id2")};
}

// Describes the pending tab; completedPendingKind takes this partial description and returns the
// finished one. The name shown with the lines is the warehouse (ck_name under the caption 仓库),
// while the list itself still has the party in its first column.
PendingTabKind movePendingKind(const MoveNames& n)
{
    return completedPendingKind({
        .prefix = n.prefix,
        .listOrder = {"h.id DESC"},
        .partyNameField = "ck_name",
        .listColumns = {{.field = n.partyName, .caption = n.partyCaption, .width = 150},
                        {.field = "gl_djh", .caption = "单据号", .width = 120},
                        {.field = n.date, .caption = "开单日期", .width = 90},
                        {.field = "ck_name", .caption = "仓库", .width = 90},
                        quantityColumn(n.total, n.movedCaption),
                        {.field = "u_name", .caption = "经办人"},
                        {.field = "a_name", .caption = "操作员"},
                        {.field = n.note, .caption = "备注", .width = 160}},
        .listFooters = {GridFooter::count(field(n.partyName)), GridFooter::sum(field(n.total), ColumnKind::Quantity)},
        .lineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                        {.field = "g_sn", .caption = "商品编号", .width = 90},
                        {.field = "g_name", .caption = "商品名称", .width = 160},
                        {.field = "gg_name", .caption = "规格型号", .width = 90},
                        {.field = "color_name", .caption = "颜色", .width = 60},
                        {.field = "dw_name", .caption = "单位", .width = 50},
                        quantityColumn(n.moved, "数量"),
                        {.field = n.sourceNo, .caption = n.sourceNoCaption, .width = 120},
                        {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
        .lineFooters = {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(field(n.moved), ColumnKind::Quantity)},
        .rightsModule = n.rightsModule,
        .auditRight = n.auditRight,
        .listTitle = n.pendingTitle,
        .printColumns = {{"gl_djh", "单据号", 32},
                         {n.date, "开单日期", 24},
                         {"ck_name", "仓库", 26},
                         {n.total, n.movedCaption, 22, false, true, true},
                         {"u_name", "经办人", 20},
                         {"a_name", "操作员", 20},
                         {n.note, "备注", 46}},
        .continuousPrint = false,
        .printInMenu = true,
        .partySearch = false,
        .dateSort = false,
        .keyClearedOnVisit = true,
        .listsWithoutNames = n.pendingWithoutNames,
        .lineCaption = "仓库：",
        .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Exit", "btn_Prin", "btn_Check", "btn_Export"},
    });
}

// Describes the audited tab with three views whose order is fixed: 0 documents, 1 summary, 2
// lines. buildAuditedTab, listReportOf and btn_Prin3Click address them by these numbers, and
// buildAuditedTab takes extraButtons by position, print first and cancel-all second.
// q.documentColumns must not be empty, since its first field carries the row count.
QueryTabKind moveQueryKind(const MoveNames& n, const MoveQuery& q)
{
    // Shortens the quantity footers below; the column has to be a field of the same view's select.
    const auto sum = [](const char* column) { return GridFooter::sum(field(column), ColumnKind::Quantity); };
    // Each view keeps its ORDER BY or other ending in tail, apart from select, because the filter
    // conditions have to go between the two. The summary's detail reruns those filters for the one
    // goods chosen, so its lines match the figures above them.
    return {
        .prefix = n.prefix,
        .periodBox = "period3",
        .dateColumn = q.dateColumn,
        .warehouseCaption = q.warehouseCaption,
        .keyBox = "tKey",
        .keyCaption = q.keyCaption,
        .goodsKeyBox = "tKey3",
        .goodsKeyCaption = "商品名称/编号/简码：",
        .views = {
            {.radio = q.radios[0],
             .caption = "单据表",
             .list = {.name = "cxGrid4View",
                      .query = "Q_Rkd",
                      .columns = q.documentColumns,
                      .footers = {GridFooter::count(q.documentColumns.front().field), sum(n.total)}},
             .select = q.documents,
             .tail = " ORDER BY h.id DESC",
             .keyFields = q.partyKey,
             .goodsFields = {},
             .detail = QueryDetail{
                 .grid = {.name = "cxGrid5View",
                          .query = "Q_Rksp2",
                          .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                      {.field = "g_name", .caption = "商品名称", .width = 160},
                                      {.field = "dw_name", .caption = "单位", .width = 50},
                                      {.field = "gg_name", .caption = "产品规格", .width = 90},
                                      {.field = "color_name", .caption = "颜色", .width = 60},
                                      quantityColumn(n.moved, n.movedCaption),
                                      {.field = n.sourceNo, .caption = n.sourceNoCaption, .width = 120},
                                      {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                          .footers = {GridFooter::count(QStringLiteral("g_sn")), sum(n.moved)}},
                 .label = "lblRkd",
                 .labelFields = {"gl_djh", "ck_name"},
                 .select = q.documentLines},
             .documents = true},
            {.radio = q.radios[1],
             .caption = "汇总表",
             .list = {.name = "cxGrid6View",
                      .query = "Q_Rkhz",
                      .columns = q.summaryColumns,
                      .footers = {GridFooter::count(QStringLiteral("g_sn")), sum(n.summaryMoved), sum(n.summarySource), sum("g_kc")},
                      .keyField = "hzkey"},
             .select = q.summary,
             .tail = q.summaryTail,
             .keyFields = q.summaryKey,
             .goodsFields = q.goodsKey,
             // The goods' lines under the filters of the summary.
             .detail = QueryDetail{
                 .grid = {.name = "cxGrid7View",
                          .query = "Q_Rkhz2",
                          .columns = q.summaryLineColumns,
                          .footers = {GridFooter::count(QStringLiteral("gl_djh")), sum(n.moved)}},
                 .label = "lblHz",
                 .labelFields = {"g_name"},
                 .select = q.summaryLines,
                 .by = "g_sn",
                 .column = "l.g_sn",
                 .withFilter = true}},
            {.radio = q.radios[2],
             .caption = "明细表",
             .list = {.name = "cxGrid8View",
                      .query = "Q_Rklist",
                      .columns = q.lineColumns,
                      .footers = {GridFooter::count(QStringLiteral("gl_djh")), sum(n.moved), sum(n.linesSource)}},
             .select = q.lines,
             .tail = " ORDER BY l.id",
             .keyFields = q.partyKey,
             .goodsFields = q.goodsKey},
        },
        .searchButton = q.searchButton,
        .searchesWhenShown = false,
        .viewButton = "btn_ChaKan3",
        .cancelButton = q.cancelButton,
        .extraButtons = {{.name = "btn_Prin3", .caption = "打印", .before = "btn_Export3"}, {.name = q.cancelAllButton, .caption = "全部取消"}},
        .rightsModule = n.rightsModule,
        .cancelRight = q.cancelRight,
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = "取消审核只能在单据表进行！",
        // Bound to his warehouses, an operator sees only those, without "all warehouses".
        .fillWarehouses = fillQueryWarehouses,
        .limitRows = limitToOwnWarehouses,
    };
}

// Limits what can be chosen in the box; limitToOwnWarehouses puts the same limit into the SQL, so
// both belong together in moveQueryKind.
void fillQueryWarehouses(QComboBox& box, Db& db, const Session& s)
{
    fillOperatorWarehouseCombo(box, db, s, QString::fromUtf8(allWarehousesCaption));
}

// Appends to a statement that must already have a WHERE clause and join the warehouse table as c.
// An operator not bound to warehouses leaves the filter unchanged.
void limitToOwnWarehouses(QueryFilter& f, const Session& s)
{
    if (!boundToOwnWarehouses(s)) return;
    f.sql += QStringLiteral(" AND ") + listHoldsCondition(QStringLiteral("c.ck_asn"));
    // The value follows its condition at once: the placeholders are positional, so text and values
    // must grow in the same order.
    f.values << s.operatorNo;
}

// The two queries are created in the initializer list because buildReceiptTab binds its grids to
// them in the body.
MoveWindow::MoveWindow(Db& db, Session& s, const MoveWindowKind& kind, Forms forms, QWidget* parent)
    : DocumentWindow(db, s, kind.window(), parent), kind_(kind), db_(db), s_(s), forms_(std::move(forms)),
      Q_Jhd(std::make_unique<NamedQuery>(db, QStringLiteral("Q_Jhd"))), Q_Jhsp2(std::make_unique<NamedQuery>(db, QStringLiteral("Q_Jhsp2")))
{
    // The pending tab already exists here, built by the base class, so its grids are fetched by
    // object name.
    cxGrid2View = pending->findChild<Grid*>(QStringLiteral("cxGrid2View"));
    cxGrid3View = pending->findChild<Grid*>(QStringLiteral("cxGrid3View"));
    const auto tab = [this](const char* name, const char* text) {
        auto* t = named(new QWidget(cxPage), name);
        cxPage->addTab(t, QString::fromUtf8(text));
        return t;
    };
    cxTab3 = tab("cxTab3", kind_.queryCaption);
    buildAuditedTab(cxTab3);
    cxTab4 = tab("cxTab4", kind_.sourceCaption);
    buildReceiptTab(cxTab4);
    // Pages are compared through indexOf, not fixed numbers, so the handler holds if tabs are
    // added or moved. Exactly one search runs per visit to the audited tab: through setView when
    // another view was left open, directly otherwise.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == cxPage->indexOf(cxTab3)) {
            // Each visit starts on the documents; a change of view searches by itself.
            if (query->view() != 0) query->setView(0);
            else searchAudited();
        } else if (index == cxPage->indexOf(cxTab4)) {
            searchReceipts();
        }
    });
    using W = MoveWindow;
    // The control names are those buildReceiptTab gave its buttons, so this table comes after the
    // tab is built. The three actions that need a source row share hasReceipts as their condition,
    // which openReceiptLines has re-evaluated after each search.
    std::vector<FormAction<W>> actions = {
        {.control = "btnSearch4", .run = &W::searchReceipts},
        {.control = kind_.wholeButton, .enabled = &W::hasReceipts, .run = &W::btnZdrkClick},
        {.control = "btn_Qxck", .enabled = &W::hasReceipts, .run = &W::btn_QxckClick},
        {.control = "btn_Export4", .enabled = &W::hasReceipts, .run = &W::btn_Export4Click},
        {.control = "btn_Exit4", .run = &W::btnExit4Click},
    };
    receiptActions_ = new FormActions(*this, std::move(actions), db_, s_);

    DocumentWindowHooks hooks;
    // The kind named by move() must be registered, as the result is dereferenced at once. The hook
    // below keeps a reference to it, so it has to outlive the window.
    const DocumentKind& moveDoc = *findKind(QLatin1String(kind_.move().move));
    hooks.lineDialog = [this, &moveDoc](LineMode mode, const QString&, qint64 id, const LineTarget& target) {
        auto* dialog = dynamic_cast<LineDialog*>(forms_(QString::fromLatin1(kind_.lineDialogForm)));
        // The dialog works on the source line the move line books.
        const qint64 link = getScalar(db_, sqlWithNames("SELECT {link} FROM {lines} WHERE id=?", {{"{link}", kind_.move().link}, {"{lines}", moveDoc.lines}}),
                                      {id})
                                .toLongLong();
        // The mode is handed to the dialog through the session and cleared after the call,
        // together with the goods number, so that the next form does not start with them.
        s_.formMode = QString::fromLatin1(mode == LineMode::ModifyPending ? kind_.pendingLineMode : kind_.lineMode);
        const bool wrote = dialog && dialog->edit(mode, QString::number(link), id, target);
        s_.formMode.clear();
        s_.formGoodsNo.clear();
        return wrote;
    };
    hooks.picker = [this](const LineTarget& target) {
        auto* picker = dynamic_cast<GoodsPicker*>(forms_(QString::fromLatin1(kind_.pickerForm)));
        // The picker learns through the session whether it fills a pending or a new document.
        s_.formDocKind = QString::fromLatin1(target.isPending() ? kind_.pendingDocKind : kind_.newDocKind);
        const int copied = picker ? picker->pick(target) : 0;
        // Set back to the new document's kind whatever the picker returned, since that is the
        // window's normal state; the value held before the call is not kept.
        s_.formDocKind = QString::fromLatin1(kind_.newDocKind);
        return copied;
    };
    hooks.auditDialog = [this](const QString& number) {
        // Declining ends here, before the audit starts. Further questions from the audit itself go
        // to the user through the prompter.
        if (!msg().confirm(QString::fromUtf8(auditOneAsk))) return false;
        MessagePrompter ask;
        return bool(auditDocument(db_, s_, number, ask));
    };
    // Stays empty for kinds whose salesmen do not depend on the customer. The hook below captures
    // it by value, as this local is gone when the window is activated.
    std::function<void()> salesmen;
    if (kind_.salesmenOfCustomer) salesmen = followCustomerSalesmen(*this, db_, s_);
    hooks.activated = [this, salesmen] {
        resetOwnTabs();
        if (salesmen) salesmen();
    };
    // Repeats the search of whichever own tab is given; other indexes are ignored here.
    hooks.searchTab = [this](int index) {
        if (index == cxPage->indexOf(cxTab3)) searchAudited();
        else if (index == cxPage->indexOf(cxTab4)) searchReceipts();
    };
    // entry() is called at scan time, so the code is booked into the document open at that moment,
    // not the one open when the hook was made.
    hooks.scan = [this](const QString& code, const LineTarget& target) { return scanSourceLine(db_, s_, kind_.move(), entry(), code, target.warehouse); };
    hooks.scanNotFound = kind_.scanNotFound;
    hooks.scanRepeated = kind_.scanRepeated;
    hooks.scanShortStock = kind_.scanShortStock;
    hooks.print = [this](const QString& number, bool fromBoxes, bool preview) { printMove(number, fromBoxes, preview); };
    setHooks(std::move(hooks));
}

MoveWindow::~MoveWindow()
{
    // The queries go before the grids that show them.
    for (Grid* g : {cxGrid9View, cxGrid10View}) {
        // The query members are destroyed after this body but before the base class deletes the
        // child grids, so a grid still holding its model would point at a dead object. The signals
        // are cut first, or clearing the model could call openReceiptLines in a half-destroyed
        // window.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

// Brings both own tabs back to their starting state each time the window is activated.
void MoveWindow::resetOwnTabs()
{
    s_.formHandOver = QStringLiteral("0");
    const QDate today = s_.clock.date();
    // This month, no keys, the documents, the warehouses afresh.
    query->reset();
    showAuditedButtons();
    // From the first of the month to today by the session's clock: on 17 May the range is 1 May to
    // 17 May.
    period4->setRange({QDate(today.year(), today.month(), 1), today});
    tKey4->clear();
    for (Grid* g : {cxGrid9View, cxGrid10View}) g->applySession(s_);
    // Run last, so the buttons match the rows the grid holds after the reset.
    receiptActions_->refresh();
}

void MoveWindow::hideEvent(QHideEvent* event)
{
    // The results are released while the window is hidden; searchReceipts opens them again.
    for (auto* q : {&Q_Jhd, &Q_Jhsp2}) (*q)->close();
    DocumentWindow::hideEvent(event);
}

void MoveWindow::resizeEvent(QResizeEvent* event)
{
    DocumentWindow::resizeEvent(event);
    // The source lines get a fixed 245 pixels in windows up to 650 high, otherwise half of what
    // remains after 260: a height of 900 gives 320. The check covers a resize that arrives before
    // buildReceiptTab has made the panel.
    if (detail4_) detail4_->setFixedHeight(height() <= 650 ? 245 : (height() - 260) / 2);
}

void MoveWindow::btnExit4Click()
{
    btnCancelClick();
}

// Creates the QueryTab and publishes its controls as members of the window. Objects are found by
// the names set in moveQueryKind, so a rename there must be repeated here.
void MoveWindow::buildAuditedTab(QWidget* t)
{
    auto* l = new QVBoxLayout(t);
    l->setContentsMargins(0, 0, 0, 0);
    query = new QueryTab(db_, s_, kind_.query(), t);
    l->addWidget(query);
    period3 = query->period;
    comCk3 = query->warehouses;
    tKey = query->key;
    tKey3 = query->goodsKey;
    rbDj = query->viewButton(0);
    rbHz = query->viewButton(1);
    rbMx = query->viewButton(2);
    cxGrid4View = query->listGrid(0);
    cxGrid5View = query->detailGrid(0);
    cxGrid6View = query->listGrid(1);
    cxGrid7View = query->detailGrid(1);
    cxGrid8View = query->listGrid(2);
    lblRkd = query->findChild<QLabel*>(QStringLiteral("lblRkd"));
    lblHz = query->findChild<QLabel*>(QStringLiteral("lblHz"));
    // Only a document of the documents view is previewed.
    query->setViewer([this](const QString& number) {
        // The other views list goods or lines, so a preview request from them is ignored.
        if (query->view() == 0) printStored(number, true);
    });
    connect(query, &QueryTab::closeRequested, this, &MoveWindow::btnCancelClick);
    // The tab's own actions own its buttons; print and cancel-all run here and follow its rows.
    const auto& extra = kind_.query().extraButtons;
    // Position 0 is print and position 1 cancel-all, as moveQueryKind lists them.
    btn_Prin3 = query->findChild<QPushButton*>(QLatin1String(extra.at(0).name));
    btn_UnCheckAll = query->findChild<QPushButton*>(QLatin1String(extra.at(1).name));
    connect(btn_Prin3, &QPushButton::clicked, this, &MoveWindow::btn_Prin3Click);
    connect(btn_UnCheckAll, &QPushButton::clicked, this, &MoveWindow::btn_UnCheckAllClick);
    // A model reset follows every new result, so the two buttons are re-evaluated whichever view
    // was searched and whatever started the search.
    for (const char* list : {"Q_Rkd", "Q_Rkhz", "Q_Rklist"})
        connect(query->findChild<NamedQuery*>(QLatin1String(list)), &QAbstractItemModel::modelReset, this, &MoveWindow::showAuditedButtons);
}

// Enter in the key box, a chosen period and the search button all end in searchReceipts.
void MoveWindow::buildReceiptTab(QWidget* t)
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(caption(kind_.periodCaption, t));
    period4 = named(new PeriodBox(t, [this] { return s_.clock.date(); }), "period4");
    filters->addWidget(period4);
    filters->addWidget(caption(kind_.keyCaption, t));
    tKey4 = named(new KeyBox(t), "tKey4");
    tKey4->setPlaceholderText(QStringLiteral("回车键开始查询"));
    filters->addWidget(tKey4, 1);
    filters->addWidget(actionButton("btnSearch4", "查询(F2)", t));
    connect(tKey4, &QLineEdit::returnPressed, this, &MoveWindow::searchReceipts);
    connect(period4, &PeriodBox::periodChosen, this, [this] { searchReceipts(); });

    const QString number = field(kind_.sourceNumber);
    cxGrid9View = makeQueryGrid({.name = "cxGrid9View", .query = "Q_Jhd", .columns = kind_.sourceColumns(), .footers = {GridFooter::count(number)}},
                                Q_Jhd.get(), t);
    // Makes the lower grid follow the upper one: a change of row loads that source's lines.
    connect(cxGrid9View, &Grid::currentRowChanged, this, [this] { openReceiptLines(); });

    // Label and grid share one panel, so resizeEvent can fix the height of both together.
    detail4_ = new QWidget(t);
    lblJh = named(new QLabel(detail4_), "lblJh");
    cxGrid10View = makeQueryGrid({.name = "cxGrid10View",
                                  .query = "Q_Jhsp2",
                                  .columns = kind_.sourceLineColumns(),
                                  .footers = {GridFooter::count(number), GridFooter::sum(field(kind_.sourceLineSum), ColumnKind::Quantity)}},
                                 Q_Jhsp2.get(), detail4_);
    auto* v = new QVBoxLayout(detail4_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(lblJh);
    v->addWidget(cxGrid10View, 1);

    // The first two captions come from the kind; btn_Qxck and the other names must match the
    // action table in the constructor.
    tabLayout(t, filters, cxGrid9View, detail4_,
              {{kind_.wholeButton, kind_.wholeCaption}, {"btn_Qxck", kind_.restCaption}, {"btn_Export4", "导出"}, {"btn_Exit4", "退出"}});
}

// ---- audited documents --------------------------------------------------------------------

bool MoveWindow::hasAudited() const
{
    return query->hasRows();
}

void MoveWindow::showAuditedButtons()
{
    // Printing needs rows only; cancel-all also needs the kind's right, which is looked up only
    // when there are rows.
    btn_Prin3->setEnabled(hasAudited());
    btn_UnCheckAll->setEnabled(hasAudited() && hasRight(db_, s_, QLatin1String(kind_.window().module), kind_.cancelAllRight));
}

void MoveWindow::searchAudited()
{
    query->search();
}

void MoveWindow::btn_Prin3Click()
{
    // The slot is connected straight to the button and checks its state again, so a direct call
    // obeys the same condition as a click.
    if (!btn_Prin3->isEnabled()) return;
    const PeriodBounds b = period3->bounds();
    // The upper bound may carry a time of day, so it is cut to its first ten characters, the date.
    const QHash<QString, QString> dates = {{QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}};
    // A view of -1, none chosen, is clamped to 0 and prints the documents list.
    const ListReport report = listReportOf(*kind_.names, std::clamp(query->view(), 0, 2), listPatterns(s_));
    // The report reads the query already shown on the tab, so it prints the rows of the last
    // search and does not search again.
    previewListReport(report, *query->findChild<NamedQuery*>(report.dataset), dates);
}

void MoveWindow::btn_UnCheckAllClick()
{
    if (!btn_UnCheckAll->isEnabled()) return;
    // The rows of the summary and line views are not documents, so a run over them is refused with
    // a notice.
    if (query->view() != 0) {
        msg().notice(QString::fromUtf8(query->kind().cancelOnlyDocuments));
        return;
    }
    if (!msg().confirm(QString::fromUtf8(cancelAllAsk))) return;
    // The numbers are copied before the first cancellation, because cancelling can change the list
    // being walked. Only documents currently listed are included, so the tab's filters decide the
    // extent of the run.
    QStringList numbers;
    for (int r = 0; r < cxGrid4View->rowCount(); ++r) numbers << cxGrid4View->row(r).text(QStringLiteral("gl_djh"));
    int cancelled = 0;
    // The lists show the end of the run once, before its report.
    std::optional<foundation::HeldNotices> held(std::in_place);
    for (const QString& n : numbers) {
        // Asked once for all; a document the protocol refuses is passed over.
        const PostingPlan plan = planCancel(db_, s_, n);
        if (plan.early != Outcome::Done) continue;
        // A plan that carries a notice is skipped as well; other prompts are not shown, since the
        // user agreed once for the whole run.
        if (std::any_of(plan.prompts.begin(), plan.prompts.end(), [](const Prompt& p) { return p.type == Prompt::Type::Notice; })) continue;
        // A document that fails here is left out of the count and the run goes on. With 10 listed,
        // 2 skipped by their plan and 1 failing, the report says 10 documents and 7 cancelled.
        if (execute(db_, s_, plan)) ++cancelled;
    }
    // Releases the held notices before the message opens, so the lists behind it already show the
    // result.
    held.reset();
    msg().notice(QStringLiteral("取消审核完成，共 ") + QString::number(numbers.size()) + QStringLiteral(" 个单据，\r\n\r\n取消审核 ")
                 + QString::number(cancelled) + QStringLiteral(" 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！"));
}

// ---- source documents still waiting ---------------------------------------------------------

bool MoveWindow::hasReceipts() const
{
    return cxGrid9View->rowCount() > 0;
}

// Builds the search for sources still waiting. k.sourceList must already contain a WHERE clause,
// since each condition is appended with AND. Values are positional and follow the text: the
// operator number if he is bound to warehouses, then the key's values, then from and to.
SqlCondition waitingSourcesStatement(const MoveWindowKind& k, const Session& s, const QString& key, const QString& from, const QString& to)
{
    QueryFilter f{QString::fromUtf8(k.sourceList), {}};
    limitToOwnWarehouses(f, s);
    // An empty key adds no condition, so all sources of the period are listed; otherwise one match
    // in any of the kind's key columns is enough.
    if (!key.isEmpty()) {
        QStringList columns;
        for (const char* c : k.sourceKeys) columns << field(c);
        f.sql += QStringLiteral(" AND ") + anyFieldLike(columns, key, f.values);
    }
    // The date condition and the order come last, because nothing may follow ORDER BY. Both bounds
    // are included, newest source first.
    f.sql += QStringLiteral(" AND ") + field(k.sourceDate) + QStringLiteral(" BETWEEN ? AND ? ORDER BY h.id DESC");
    f.values << from << to;
    return {f.sql, f.values};
}

void MoveWindow::searchReceipts()
{
    const PeriodBounds b = period4->bounds();
    const SqlCondition q = waitingSourcesStatement(kind_, s_, sanitizeText(tKey4->text().trimmed()), b.from, b.to);
    openQuery(*Q_Jhd, q.text, q.values);
    // The first row is selected when the grid has no current one, so that the handlers reading the
    // current row have one to work on.
    if (hasReceipts() && cxGrid9View->currentRow() < 0) cxGrid9View->setCurrentRow(0);
    // Called even if setCurrentRow has already triggered it: an empty result, or a current row
    // whose index stayed the same, may send no signal, and the old lines would remain.
    openReceiptLines();
}

void MoveWindow::openReceiptLines()
{
    if (hasReceipts()) {
        const GridRow row = cxGrid9View->current();
        lblJh->setText(row.text(field(kind_.sourceNumber)) + QLatin1Char(' ') + row.text(field(kind_.partyName)));
        // The source number is the link between the two grids, so sourceLines takes exactly one
        // value.
        openQuery(*Q_Jhsp2, QString::fromUtf8(kind_.sourceLines), {row.value(field(kind_.sourceNumber))});
    } else {
        // With no source left, label and lines are emptied, so nothing of the previous search
        // stays visible.
        lblJh->clear();
        Q_Jhsp2->close();
    }
    receiptActions_->refresh();
}

void MoveWindow::btnZdrkClick()
{
    // Checked again because the current row is read next.
    if (!hasReceipts()) return;
    const GridRow row = cxGrid9View->current();
    const QString source = row.text(field(kind_.sourceNumber));
    // wholeShortRefused doubles as the switch: a kind that leaves it null moves the source without
    // this stock test. The test runs before anything is written, so a refusal leaves the
    // document's lines as they were, and the window closes.
    if (kind_.wholeShortRefused
        && !wholeSourceStockAllowed(db_, s_, kind_.move(), source, row.text(QStringLiteral("ck_sn")), kind_.wholeShortRefused, kind_.wholeShortAsked)) {
        reject();
        return;
    }
    moveWholeSource(db_, s_, kind_.move(), entry(), source);
    // The document takes the source's party, warehouse, handler and note.
    tghs->setText(row.text(field(kind_.partyName)));
    // The box shows only the party's name; the number lives in the session, where setPrinPara
    // reads it, so both have to be set together.
    chosenPartyNo(s_, documentKind().side) = row.text(field(kind_.partyNo));
    // A warehouse missing from the box leaves the present choice in place. The handler on the next
    // line is treated differently: findText gives -1 for an unknown name, which clears the box.
    if (const int wh = comCk->findText(row.text(QStringLiteral("ck_name"))); wh >= 0) comCk->setCurrentIndex(wh);
    comUser->setCurrentIndex(comUser->findText(row.text(QStringLiteral("u_name"))));
    tnote->setText(row.text(field(kind_.note)));
    // The lines are reloaded first, as the totals below the grid are to include the goods just
    // moved.
    openGridViewData();
    updateBottomJe();
    // Goes to the first tab, where the document is edited; the tab handler in the constructor
    // starts no search for it.
    cxPage->setCurrentIndex(0);
    comUser->setFocus();
}

void MoveWindow::btn_QxckClick()
{
    if (!hasReceipts()) return;
    if (!msg().confirm(QString::fromUtf8(kind_.restCancelAsk))) return;
    // How the rest is cancelled is left to the kind; the window passes the source number and then
    // searches again, so the list shows what still waits.
    kind_.cancelRest(db_, s_, cxGrid9View->currentValue(field(kind_.sourceNumber)).toString());
    searchReceipts();
}

void MoveWindow::btn_Export4Click()
{
    if (hasReceipts()) cxGrid9View->exportToExcel();
}

// ---- print --------------------------------------------------------------------------------

bool MoveWindow::setPrinPara(platform::report::Report& r, const QString& number, int mode)
{
    // The template is loaded before the values are set, since the variables belong to the loaded
    // report.
    r.load(reportFile(QString::fromLatin1(kind_.reportFile)));
    // The party starts as the one chosen in the window and is replaced when a stored document is
    // printed. The checker stays empty for an unsaved one.
    QString warehouse, date, note, staff, checker, party = chosenPartyNo(s_, documentKind().side), partyName;
    // Mode 2 prints a stored document and takes its header from the database; any other mode reads
    // the window's boxes. The kind's storedHeader must return its columns under the common names
    // used here, such as date, note and party.
    if (mode == 2) {
        const Record h = readRecord(db_, QString::fromUtf8(kind_.storedHeader), {number});
        // An unknown number stops the print: printMove ends without output when this returns
        // false.
        if (h.isEmpty()) return false;
        warehouse = h.text(QStringLiteral("ck_name"));
        date = h.text(QStringLiteral("date"));
        note = h.text(QStringLiteral("note"));
        staff = h.text(QStringLiteral("u_name"));
        party = h.text(QStringLiteral("party"));
        partyName = h.text(QStringLiteral("party_name"));
        checker = h.text(QStringLiteral("checker"));
    } else {
        warehouse = comCk->currentText();
        date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
        note = tnote->text();
        staff = comUser->currentText();
        partyName = tghs->text().trimmed();
    }
    // One prefix names both the table's columns and the report's variables: with "ghs" the query
    // reads ghs_lxr and matches ghs_sn, and the template receives ghsName and ghsLxr.
    const QString p = field(kind_.partyVariable);
    const Record partner = readRecord(db_,
                                      sqlWithNames("SELECT {p}_lxr AS lxr, {p}_tele AS tele, {p}_address AS address FROM {t} WHERE {p}_sn=? LIMIT 1",
                                                   {{"{p}", kind_.partyVariable}, {"{t}", kind_.partyTable}}),
                                      {party});
    const std::vector<std::pair<QString, QString>> vars = {
        {QStringLiteral("comName"), s_.companyName},
        {QStringLiteral("comTele"), s_.companyPhone},
        {QStringLiteral("comAddress"), s_.companyAddress},
        {QStringLiteral("ckName"), warehouse},
        {QStringLiteral("jhDate"), date},
        {QStringLiteral("Note"), note},
        {QStringLiteral("uName"), staff},
        {p + QStringLiteral("Name"), partyName},
        {p + QStringLiteral("Lxr"), partner.text(QStringLiteral("lxr"))},
        {p + QStringLiteral("Tele"), partner.text(QStringLiteral("tele"))},
        {p + QStringLiteral("Address"), partner.text(QStringLiteral("address"))},
    };
    for (const auto& [name, value] : vars) r.setVariable(name, value);
    // Kinds whose template has no checker leave this null, and no variable is set.
    if (kind_.checkerVariable) r.setVariable(QLatin1String(kind_.checkerVariable), checker);
    return true;
}

void MoveWindow::printMove(const QString& number, bool fromBoxes, bool preview)
{
    // With this setting on, a document still in the boxes is not printed and no message appears;
    // stored documents are unaffected.
    if (fromBoxes && isOn(s_.noPrintBeforeSave)) return;
    platform::report::Report r;
    if (!setPrinPara(r, number, fromBoxes ? 1 : 2)) return;
    // Every operator's lines of the number, as the template reads them, beside the report while it prints.
    NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin, QString::fromUtf8(kind_.printLines), {number});
    // The template refers to its data by this name, so it must stay as it is.
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    if (preview) previewReport(r);
    else printReport(r, fromBoxes);
    // The query was declared after the report and is destroyed before it, so the report has to let
    // go of it first.
    r.clearDatasets();
}

} // namespace tarv::ui
