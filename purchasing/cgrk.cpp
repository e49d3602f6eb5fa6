#include "purchasing/cgrk.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "platform/report/report.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/formparts_p.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/report.h"
#include "ui/formkit.h"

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

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::quantityColumn;

namespace {

inline constexpr auto auditOneAsk = "您确定要审核当前选中的单据吗！";
inline constexpr auto restCancelAsk = "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n将会自动生成一个新的采购退货单据\r\n\r\n"
                                      "冲平本单据未入库商品的数量，确认吗？";
inline constexpr auto auditOnSaveAsk = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”功能中取消审核！";
inline constexpr auto pendingSaveAsk = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
                                       "入库单”面板中，进行修改及审核操作！";

const char* const headerColumns =
    "SELECT h.id, h.gl_djh, h.rk_rq, h.rk_zsl, h.ck_sn, h.ghs_sn, h.u_sn, h.rk_note, h.a_name, h.rk_status, h.rk_checker, "
    "h.rk_chkrq, g.ghs_name, c.ck_name, u.u_name "
    "FROM qvd_rkd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn ";

const char* const goodsInLinesSelect =
    "SELECT l.id, l.id2, l.gl_djh, l.g_sn, g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, l.dw_name, l.rk_sl, l.rk_zsl, "
    "l.j_sn, l.t_jhrq, l.t_scrq, l.a_name FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn ";

// The goods-in lines of audited documents with their header, supplier, warehouse, goods and
// the receipt line each received against.
const char* const auditedLines =
    "FROM qvd_rksp l JOIN qvd_rkd h ON h.gl_djh=l.gl_djh AND h.rk_status=1 LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn "
    "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_goods gd ON gd.g_sn=l.g_sn "
    "LEFT JOIN qvd_jhsp j ON j.id2=l.id2 AND j.j_sn=l.j_sn ";

QString typedKey(const QLineEdit& box)
{
    return sanitizeText(box.text().trimmed());
}

using ui::caption;
using ui::named;

// Two widgets one above the other, without margins; `stretching` takes the height left.
void stack(QWidget* owner, QWidget* above, QWidget* below, QWidget* stretching)
{
    auto* l = new QVBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(above, above == stretching ? 1 : 0);
    l->addWidget(below, below == stretching ? 1 : 0);
}

// A tab's filters on top, its list (and the detail under it) beside a column of buttons.
void tabLayout(QWidget* t, QLayout* top, QWidget* list, QWidget* detail, std::initializer_list<std::pair<const char*, const char*>> buttons)
{
    auto* column = new QVBoxLayout;
    for (auto [name, text] : buttons) column->addWidget(ui::actionButton(name, text, t));
    column->addStretch();
    auto* lists = new QVBoxLayout;
    lists->addWidget(list, 1);
    if (detail) lists->addWidget(detail);
    auto* body = new QHBoxLayout;
    body->addLayout(lists, 1);
    body->addLayout(column);
    auto* v = new QVBoxLayout(t);
    v->addLayout(top);
    v->addLayout(body, 1);
}

// The new document's lines; no cell is edited in place.
std::vector<GridColumn> goodsInLineColumns()
{
    return {{.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 160},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "gg_name", .caption = "规格型号", .width = 90},
            {.field = "color_name", .caption = "颜色", .width = 60},
            quantityColumn("rk_sl", "入库数量"),
            {.field = "j_sn", .caption = "进货单号", .width = 120},
            {.field = "t_jhrq", .caption = "交货日期", .width = 90},
            ui::hiddenColumn("id"),
            ui::hiddenColumn("id2")};
}

const ui::PendingTabKind& goodsInPendingKind()
{
    static const ui::PendingTabKind kind = ui::completedPendingKind({
        .prefix = "RK",
        .listOrder = {"h.id DESC"},
        .partyNameField = "ck_name",
        .listColumns = {{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                        {.field = "gl_djh", .caption = "单据号", .width = 120},
                        {.field = "rk_rq", .caption = "开单日期", .width = 90},
                        {.field = "ck_name", .caption = "仓库", .width = 90},
                        quantityColumn("rk_zsl", "入库数量"),
                        {.field = "u_name", .caption = "经办人"},
                        {.field = "a_name", .caption = "操作员"},
                        {.field = "rk_note", .caption = "备注", .width = 160}},
        .listFooters = {GridFooter::count(QStringLiteral("ghs_name")), GridFooter::sum(QStringLiteral("rk_zsl"), ColumnKind::Quantity)},
        .lineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                        {.field = "g_sn", .caption = "商品编号", .width = 90},
                        {.field = "g_name", .caption = "商品名称", .width = 160},
                        {.field = "gg_name", .caption = "规格型号", .width = 90},
                        {.field = "color_name", .caption = "颜色", .width = 60},
                        {.field = "dw_name", .caption = "单位", .width = 50},
                        quantityColumn("rk_sl", "数量"),
                        {.field = "j_sn", .caption = "进货单号", .width = 120},
                        {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
        .lineFooters = {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("rk_sl"), ColumnKind::Quantity)},
        .rightsModule = "cggl",
        .auditRight = 9,
        .listTitle = "待审核入库单",
        .printColumns = {{"gl_djh", "单据号", 32},
                         {"rk_rq", "开单日期", 24},
                         {"ck_name", "仓库", 26},
                         {"rk_zsl", "入库数量", 22, false, true, true},
                         {"u_name", "经办人", 20},
                         {"a_name", "操作员", 20},
                         {"rk_note", "备注", 46}},
        .continuousPrint = false,
        .printInMenu = true,
        .partySearch = false,
        .dateSort = false,
        .keyClearedOnVisit = true,
        .listsWithoutNames = true,
        .lineCaption = "仓库：",
        .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Exit", "btn_Prin", "btn_Check", "btn_Export"},
    });
    return kind;
}

const std::vector<ui::FormAction<TF_Cgrk>>& receiptTabActions()
{
    using W = TF_Cgrk;
    static const std::vector<ui::FormAction<W>> actions = {
        {.control = "btnSearch4", .run = &W::searchReceipts},
        {.control = "btnZdrk", .enabled = &W::hasReceipts, .run = &W::btnZdrkClick},
        {.control = "btn_Qxck", .enabled = &W::hasReceipts, .run = &W::btn_QxckClick},
        {.control = "btn_Export4", .enabled = &W::hasReceipts, .run = &W::btn_Export4Click},
        {.control = "btn_Exit4", .run = &W::btnExit4Click},
    };
    return actions;
}

MoveHeader moveHeaderOf(const EntryHeader& h)
{
    return {.party = h.party, .warehouse = h.warehouse, .staff = h.staff, .date = h.date, .note = h.note.trimmed()};
}

} // namespace

const ui::DocumentWindowKind& goodsInWindowKind()
{
    static const ui::DocumentWindowKind kind{
        .prefix = "RK",
        .formName = "TF_Cgrk",
        .caption = "商品入库",
        .pendingCaption = "待审核入库单",
        .module = "cggl",
        .addRight = 8,
        .newGoodsRight = 1,
        .staffFlag = "u_cg",
        .settlementKind = "cg",
        .printKind = "cgrk",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "入库单",
        .lineColumns = goodsInLineColumns,
        .linesStatement = nullptr,
        .pendingKind = goodsInPendingKind,
        .addCaption = "商品添加(F2)",
        .pendingSaveQuestion = pendingSaveAsk,
        .receiptExtras = false,
        // The lines belong to the receipts of one supplier and warehouse.
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .handOverKind = "cgjh",
        .auditSaveQuestion = auditOnSaveAsk,
        .freightBoxes = false,
        .invoiceBoxes = false,
        .quantityCaption = "入库数量：",
        .barcodeBox = true,
        // As its save's log row reads it.
        .emptyAuditOnSaveAudits = false,
    };
    return kind;
}

TF_Cgrk::TF_Cgrk(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, goodsInWindowKind(), c.parent), db_(c.db), s_(c.session), forms_(c.forms),
      Q_Jhd(std::make_unique<NamedQuery>(c.db, QStringLiteral("Q_Jhd"))), Q_Jhsp2(std::make_unique<NamedQuery>(c.db, QStringLiteral("Q_Jhsp2")))
{
    cxGrid2View = pending->findChild<ui::Grid*>(QStringLiteral("cxGrid2View"));
    cxGrid3View = pending->findChild<ui::Grid*>(QStringLiteral("cxGrid3View"));
    const auto tab = [this](const char* name, const char* text) {
        auto* t = named(new QWidget(cxPage), name);
        cxPage->addTab(t, QString::fromUtf8(text));
        return t;
    };
    cxTab3 = tab("cxTab3", "入库查询");
    buildAuditedTab(cxTab3);
    cxTab4 = tab("cxTab4", "待入库单据查询");
    buildReceiptTab(cxTab4);
    // An audit on the pending tab shows up in the query tab.
    connect(pending, &ui::PendingTab::auditsDone, query, &ui::QueryTab::search);
    // Tab 2 starts on an empty key and is searched by the window itself.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == cxPage->indexOf(cxTab3)) {
            // Each visit starts on the documents; a change of view searches by itself.
            if (query->view() != 0) query->setView(0);
            else searchAudited();
        } else if (index == cxPage->indexOf(cxTab4)) {
            searchReceipts();
        }
    });
    receiptActions_ = new ui::FormActions(*this, receiptTabActions(), db_, s_);

    ui::DocumentWindowHooks hooks;
    hooks.lineDialog = [this](ui::LineMode mode, const QString&, qint64 id, const ui::LineTarget& target) {
        auto* dialog = forms_.form<TF_Cgrk_Sele>(QStringLiteral("TF_Cgrk_Sele"));
        // The dialog works on the receipt line the goods-in line received against.
        const qint64 link = getScalar(db_, QStringLiteral("SELECT id2 FROM qvd_rksp WHERE id=?"), {id}).toLongLong();
        s_.formMode = mode == ui::LineMode::ModifyPending ? QStringLiteral("cgjh_modish") : QStringLiteral("cgjh");
        const bool wrote = dialog && dialog->edit(mode, link, id, target);
        s_.formMode.clear();
        s_.formGoodsNo.clear();
        return wrote;
    };
    hooks.picker = [this](const ui::LineTarget& target) {
        auto* picker = forms_.form<TF_Cgrk_Add>(QStringLiteral("TF_Cgrk_Add"));
        s_.formDocKind = target.isPending() ? QStringLiteral("cgjhsh") : QStringLiteral("cgjh");
        const int copied = picker ? picker->pick(target) : 0;
        s_.formDocKind = QStringLiteral("cgjh");
        return copied;
    };
    hooks.auditDialog = [this](const QString& number) {
        if (!ui::msg().confirm(QString::fromUtf8(auditOneAsk))) return false;
        ui::MessagePrompter ask;
        return bool(auditDocument(db_, s_, number, ask));
    };
    hooks.activated = [this] { resetOwnTabs(); };
    hooks.searchTab = [this](int index) {
        if (index == cxPage->indexOf(cxTab3)) searchAudited();
        else if (index == cxPage->indexOf(cxTab4)) searchReceipts();
    };
    hooks.scan = [this](const QString& code, const ui::LineTarget& target) { return scanGoodsIn(db_, s_, entry(), code, target.warehouse); };
    hooks.scanNotFound = goodsInNotFoundText;
    hooks.scanRepeated = goodsInRepeatedText;
    hooks.refusal = [this](const EntryHeader& h) { return goodsInRefusal(entry(), moveHeaderOf(h)); };
    hooks.save = [this](const EntryHeader& h) { return saveGoodsIn(db_, s_, entry(), moveHeaderOf(h)); };
    hooks.print = [this](const QString& number, bool fromBoxes, bool preview) { printGoodsIn(number, fromBoxes, preview); };
    setHooks(std::move(hooks));
}

TF_Cgrk::~TF_Cgrk()
{
    // The queries go before the grids that show them.
    for (ui::Grid* g : {cxGrid9View, cxGrid10View}) {
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

void TF_Cgrk::resetOwnTabs()
{
    s_.formHandOver = QStringLiteral("0");
    const QDate today = s_.clock.date();
    // This month, no keys, the documents, the warehouses afresh.
    query->reset();
    showAuditedButtons();
    period4->setRange({QDate(today.year(), today.month(), 1), today});
    tKey4->clear();
    for (ui::Grid* g : {cxGrid9View, cxGrid10View}) g->applySession(s_);
    receiptActions_->refresh();
}

void TF_Cgrk::hideEvent(QHideEvent* event)
{
    for (auto* q : {&Q_Jhd, &Q_Jhsp2}) (*q)->close();
    ui::DocumentWindow::hideEvent(event);
}

void TF_Cgrk::resizeEvent(QResizeEvent* event)
{
    ui::DocumentWindow::resizeEvent(event);
    if (detail4_) detail4_->setFixedHeight(height() <= 650 ? 245 : (height() - 260) / 2);
}

void TF_Cgrk::btnExit4Click()
{
    btnCancelClick();
}

namespace {

// The goods-in lines of audited documents as the query tab's statements read them.
const ui::QueryTabKind& goodsInQueryKind()
{
    static const QByteArray documents = QByteArray(headerColumns) + "WHERE h.rk_status=1";
    static const QByteArray documentLines = QByteArray(goodsInLinesSelect) + "WHERE 1=1";
    static const QByteArray summary = QByteArray("SELECT l.g_sn || '|' || coalesce(l.dw_name,'') AS hzkey, l.g_sn, l.dw_name, sum(l.rk_sl) AS rk_sl, "
                                                 "sum(coalesce(j.jh_sl,0)) AS jh_sl, max(gd.g_name) AS g_name, max(gd.g_kc) AS g_kc, "
                                                 "max(gd.gg_name) AS gg_name, max(gd.color_name) AS color_name, max(gd.g_sccs) AS g_sccs, "
                                                 "max(gd.g_bz) AS g_bz ")
                                      + auditedLines + "WHERE 1=1";
    static const QByteArray summaryLines = QByteArray("SELECT l.id, l.gl_djh, l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, j.jh_sl, "
                                                      "l.rk_sl, l.a_name, l.j_sn, g.ghs_name, l.t_jhrq ")
                                           + auditedLines + "WHERE 1=1";
    static const QByteArray lines = QByteArray("SELECT l.id, l.gl_djh, h.rk_rq, h.rk_checker, h.rk_chkrq, h.rk_note, c.ck_name, g.ghs_name, "
                                               "l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, l.rk_sl, j.jh_sl, l.j_sn, l.t_jhrq ")
                                    + auditedLines + "WHERE 1=1";
    const std::vector<const char*> partyKey = {"h.gl_djh", "g.ghs_name", "g.ghs_jm", "h.ghs_sn"};
    const std::vector<const char*> goodsKey = {"l.g_sn", "gd.g_name", "gd.g_jm"};
    static const ui::QueryTabKind kind{
        .prefix = "RK",
        .periodBox = "period3",
        .dateColumn = "h.rk_rq",
        .keyBox = "tKey",
        .keyCaption = "供货商/单据号：",
        .goodsKeyBox = "tKey3",
        .goodsKeyCaption = "商品名称/编号/简码：",
        .views = {
            {.radio = "rbDj",
             .caption = "单据表",
             .list = {.name = "cxGrid4View",
                      .query = "Q_Rkd",
                      .columns = {{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                                  {.field = "gl_djh", .caption = "单据号", .width = 120},
                                  {.field = "rk_rq", .caption = "开单日期", .width = 90},
                                  {.field = "ck_name", .caption = "入库仓库", .width = 90},
                                  quantityColumn("rk_zsl", "入库数量"),
                                  {.field = "rk_checker", .caption = "审核人"},
                                  {.field = "rk_chkrq", .caption = "审核时间", .width = 90},
                                  {.field = "u_name", .caption = "经办人"},
                                  {.field = "a_name", .caption = "操作员"},
                                  {.field = "rk_note", .caption = "备注", .width = 160}},
                      .footers = {GridFooter::count("ghs_name"), GridFooter::sum("rk_zsl", ColumnKind::Quantity)}},
             .select = documents.constData(),
             .tail = " ORDER BY h.id DESC",
             .keyFields = partyKey,
             .goodsFields = {},
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid5View",
                          .query = "Q_Rksp2",
                          .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                      {.field = "g_name", .caption = "商品名称", .width = 160},
                                      {.field = "dw_name", .caption = "单位", .width = 50},
                                      {.field = "gg_name", .caption = "产品规格", .width = 90},
                                      {.field = "color_name", .caption = "颜色", .width = 60},
                                      quantityColumn("rk_sl", "入库数量"),
                                      {.field = "j_sn", .caption = "进货单号", .width = 120},
                                      {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                          .footers = {GridFooter::count("g_sn"), GridFooter::sum("rk_sl", ColumnKind::Quantity)}},
                 .label = "lblRkd",
                 .labelFields = {"gl_djh", "ck_name"},
                 .select = documentLines.constData()},
             .documents = true},
            {.radio = "rbHz",
             .caption = "汇总表",
             .list = {.name = "cxGrid6View",
                      .query = "Q_Rkhz",
                      .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                  {.field = "g_name", .caption = "商品名称", .width = 160},
                                  {.field = "dw_name", .caption = "单位", .width = 50},
                                  quantityColumn("rk_sl", "入库数量"),
                                  quantityColumn("jh_sl", "进货数量"),
                                  quantityColumn("g_kc", "总库存数"),
                                  {.field = "gg_name", .caption = "规格型号", .width = 90},
                                  {.field = "color_name", .caption = "颜色", .width = 60},
                                  {.field = "g_sccs", .caption = "生产厂商", .width = 100},
                                  {.field = "g_bz", .caption = "备注", .width = 120}},
                      .footers = {GridFooter::count("g_sn"), GridFooter::sum("rk_sl", ColumnKind::Quantity),
                                  GridFooter::sum("jh_sl", ColumnKind::Quantity), GridFooter::sum("g_kc", ColumnKind::Quantity)},
                      .keyField = "hzkey"},
             .select = summary.constData(),
             .tail = " GROUP BY l.g_sn, l.dw_name ORDER BY l.g_sn",
             .keyFields = partyKey,
             .goodsFields = goodsKey,
             // The goods' lines under the filters of the summary.
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid7View",
                          .query = "Q_Rkhz2",
                          .columns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                                      {.field = "g_sn", .caption = "商品编号", .width = 90},
                                      {.field = "g_name", .caption = "商品名称", .width = 150},
                                      {.field = "dw_name", .caption = "单位名称", .width = 60},
                                      {.field = "gg_name", .caption = "规格名称", .width = 80},
                                      {.field = "color_name", .caption = "颜色", .width = 60},
                                      quantityColumn("jh_sl", "进货数量"),
                                      quantityColumn("rk_sl", "入库数量"),
                                      {.field = "a_name", .caption = "操作员"},
                                      {.field = "j_sn", .caption = "进货单号", .width = 120},
                                      {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                                      {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                          .footers = {GridFooter::count("gl_djh"), GridFooter::sum("rk_sl", ColumnKind::Quantity)}},
                 .label = "lblHz",
                 .labelFields = {"g_name"},
                 .select = summaryLines.constData(),
                 .by = "g_sn",
                 .column = "l.g_sn",
                 .withFilter = true}},
            {.radio = "rbMx",
             .caption = "明细表",
             .list = {.name = "cxGrid8View",
                      .query = "Q_Rklist",
                      .columns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                                  {.field = "rk_rq", .caption = "开单日期", .width = 90},
                                  {.field = "g_sn", .caption = "商品编号", .width = 90},
                                  {.field = "g_name", .caption = "商品名称", .width = 150},
                                  {.field = "dw_name", .caption = "单位", .width = 50},
                                  {.field = "gg_name", .caption = "规格型号", .width = 80},
                                  {.field = "color_name", .caption = "颜色", .width = 60},
                                  quantityColumn("rk_sl", "入库数量"),
                                  quantityColumn("jh_sl", "进货数量"),
                                  {.field = "j_sn", .caption = "进货单号", .width = 120},
                                  {.field = "ck_name", .caption = "仓库", .width = 90},
                                  {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                                  {.field = "rk_checker", .caption = "审核人"},
                                  {.field = "rk_chkrq", .caption = "审核日期", .width = 90},
                                  {.field = "rk_note", .caption = "备注", .width = 140}},
                      .footers = {GridFooter::count("gl_djh"), GridFooter::sum("rk_sl", ColumnKind::Quantity),
                                  GridFooter::sum("jh_sl", ColumnKind::Quantity)}},
             .select = lines.constData(),
             .tail = " ORDER BY l.id",
             .keyFields = partyKey,
             .goodsFields = goodsKey},
        },
        .searchButton = nullptr,
        .searchesWhenShown = false,
        .viewButton = "btn_ChaKan3",
        .cancelButton = "btn_UnCheck",
        .extraButtons = {{.name = "btn_Prin3", .caption = "打印", .before = "btn_Export3"}, {.name = "btn_UnCheckAll", .caption = "全部取消"}},
        .cancelRight = 12,
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = "取消审核只能在单据表进行！",
        // Bound to his warehouses, an operator sees only those, without "all warehouses".
        .fillWarehouses =
            [](QComboBox& box, Db& db, const Session& s) {
                const QString table = QStringLiteral("qvd_ckxx"), name = QStringLiteral("ck_name"), key = QStringLiteral("ck_sn");
                if (boundToWarehouses(s))
                    ui::fillCodeComboWhere(box, db, table, name, key, QStringLiteral("id"),
                                           QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {}, {s.operatorNo});
                else
                    ui::fillCodeCombo(box, db, table, name, key, QStringLiteral("id"), QString::fromUtf8(ui::allWarehousesCaption));
            },
        .limitRows =
            [](ui::QueryFilter& f, const Session& s) {
                if (!boundToWarehouses(s)) return;
                f.sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
                f.values << s.operatorNo;
            },
    };
    return kind;
}

} // namespace

void TF_Cgrk::buildAuditedTab(QWidget* t)
{
    auto* l = new QVBoxLayout(t);
    l->setContentsMargins(0, 0, 0, 0);
    query = new ui::QueryTab(db_, s_, goodsInQueryKind(), t);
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
        if (query->view() == 0) printStored(number, true);
    });
    connect(query, &ui::QueryTab::closeRequested, this, &TF_Cgrk::btnCancelClick);
    // The tab's own actions own its buttons; print and cancel-all run here and follow its rows.
    btn_Prin3 = query->findChild<QPushButton*>(QStringLiteral("btn_Prin3"));
    btn_UnCheckAll = query->findChild<QPushButton*>(QStringLiteral("btn_UnCheckAll"));
    connect(btn_Prin3, &QPushButton::clicked, this, &TF_Cgrk::btn_Prin3Click);
    connect(btn_UnCheckAll, &QPushButton::clicked, this, &TF_Cgrk::btn_UnCheckAllClick);
    for (const char* list : {"Q_Rkd", "Q_Rkhz", "Q_Rklist"})
        connect(query->findChild<NamedQuery*>(QLatin1String(list)), &QAbstractItemModel::modelReset, this, &TF_Cgrk::showAuditedButtons);
}

void TF_Cgrk::buildReceiptTab(QWidget* t)
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(caption("开单日期：", t));
    period4 = named(new ui::PeriodBox(t, [this] { return s_.clock.date(); }), "period4");
    filters->addWidget(period4);
    filters->addWidget(caption("按供货商/单据号/单据备注查询：", t));
    tKey4 = named(new ui::KeyBox(t), "tKey4");
    tKey4->setPlaceholderText(QStringLiteral("回车键开始查询"));
    filters->addWidget(tKey4, 1);
    filters->addWidget(ui::actionButton("btnSearch4", "查询(F2)", t));
    connect(tKey4, &QLineEdit::returnPressed, this, &TF_Cgrk::searchReceipts);
    connect(period4, &ui::PeriodBox::periodChosen, this, [this] { searchReceipts(); });

    const auto money = [](const char* field, const char* text, ColumnKind kind) {
        return GridColumn{.field = field, .caption = text, .priceRight = PriceRight::CostPrice, .kind = kind};
    };
    cxGrid9View = makeGrid("cxGrid9View", t,
                           {{.field = "j_sn", .caption = "单据号", .width = 120},
                            {.field = "j_jhrq", .caption = "开单日期", .width = 90},
                            money("j_yfje", "应付金额", ColumnKind::Total),
                            money("j_sfje", "实付金额", ColumnKind::Total),
                            {.field = "ck_name", .caption = "仓库名称", .width = 90},
                            {.field = "ghs_name", .caption = "供货商名称", .width = 150},
                            {.field = "u_name", .caption = "经办人"},
                            {.field = "a_name", .caption = "操作员"},
                            {.field = "j_checker", .caption = "审核人"},
                            {.field = "j_chkrq", .caption = "审核日期", .width = 90},
                            {.field = "j_note", .caption = "备注", .width = 160}},
                           {GridFooter::count(QStringLiteral("j_sn"))}, Q_Jhd.get());
    connect(cxGrid9View, &ui::Grid::currentRowChanged, this, [this] { openReceiptLines(); });

    detail4_ = new QWidget(t);
    lblJh = named(new QLabel(detail4_), "lblJh");
    cxGrid10View = makeGrid("cxGrid10View", detail4_,
                            {{.field = "j_sn", .caption = "单据号", .width = 120},
                             {.field = "g_sn", .caption = "商品编号", .width = 90},
                             {.field = "g_name", .caption = "商品名称", .width = 150},
                             {.field = "dw_name", .caption = "单位", .width = 50},
                             {.field = "gg_name", .caption = "规格型号", .width = 80},
                             {.field = "color_name", .caption = "颜色", .width = 60},
                             quantityColumn("jh_rksl", "入库数量"),
                             quantityColumn("jh_sl", "进货数量"),
                             money("jh_taxdj", "单价", ColumnKind::Price),
                             money("jh_zje", "总金额", ColumnKind::Total)},
                            {GridFooter::count(QStringLiteral("j_sn")), GridFooter::sum(QStringLiteral("jh_sl"), ColumnKind::Quantity)},
                            Q_Jhsp2.get());
    stack(detail4_, lblJh, cxGrid10View, cxGrid10View);

    tabLayout(t, filters, cxGrid9View, detail4_,
              {{"btnZdrk", "整单入库"}, {"btn_Qxck", "取消入库"}, {"btn_Export4", "导出"}, {"btn_Exit4", "退出"}});
}

// ---- audited documents --------------------------------------------------------------------

bool TF_Cgrk::hasAudited() const
{
    return query->hasRows();
}

void TF_Cgrk::showAuditedButtons()
{
    btn_Prin3->setEnabled(hasAudited());
    btn_UnCheckAll->setEnabled(hasAudited() && hasRight(db_, s_, QStringLiteral("cggl"), 12));
}

void TF_Cgrk::searchAudited()
{
    query->search();
}

void TF_Cgrk::btn_Prin3Click()
{
    if (!btn_Prin3->isEnabled()) return;
    const ui::PeriodBounds b = period3->bounds();
    const QHash<QString, QString> dates = {{QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}};
    const QString range = QStringLiteral("查询日期：[date1] 至 [date2]");
    const auto rows = [this](const char* name) -> const NamedQuery& { return *query->findChild<NamedQuery*>(QLatin1String(name)); };
    switch (query->view()) {
    case 0:
        ui::previewListReport({.title = QStringLiteral("入库单据清单"),
                               .dataset = QStringLiteral("Q_Rkd"),
                               .columns = {{"gl_djh", "单据号", 32},
                                           {"rk_rq", "开单日期", 24},
                                           {"ck_name", "仓库", 26},
                                           {"rk_zsl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"u_name", "经办人", 20},
                                           {"a_name", "操作员", 20},
                                           {"rk_note", "备注", 46}},
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rkd"), dates);
        break;
    case 1:
        ui::previewListReport({.title = QStringLiteral("商品入库汇总表"),
                               .dataset = QStringLiteral("Q_Rkhz"),
                               .columns = {{"g_sn", "商品编号", 28},
                                           {"g_name", "商品名称", 48},
                                           {"dw_name", "单位", 14},
                                           {"rk_sl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"jh_sl", "进货数量", 22, ColumnKind::Quantity, true},
                                           {"g_kc", "库存数量", 22, ColumnKind::Quantity, true},
                                           {"gg_name", "规格型号", 30}},
                               .leftHeader = range,
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rkhz"), dates);
        break;
    default:
        ui::previewListReport({.title = QStringLiteral("商品入库明细表"),
                               .dataset = QStringLiteral("Q_Rklist"),
                               .columns = {{"g_sn", "商品编号", 28},
                                           {"g_name", "商品名称", 48},
                                           {"dw_name", "单位", 14},
                                           {"rk_sl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"jh_sl", "进货数量", 22, ColumnKind::Quantity},
                                           {"gl_djh", "单据号", 32},
                                           {"rk_rq", "开单日期", 24}},
                               .leftHeader = range,
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rklist"), dates);
    }
}

void TF_Cgrk::btn_UnCheckAllClick()
{
    if (!btn_UnCheckAll->isEnabled()) return;
    if (query->view() != 0) {
        ui::msg().notice(QString::fromUtf8(query->kind().cancelOnlyDocuments));
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(cancelAllAsk))) return;
    QStringList numbers;
    for (int r = 0; r < cxGrid4View->rowCount(); ++r) numbers << cxGrid4View->row(r).text(QStringLiteral("gl_djh"));
    int cancelled = 0;
    for (const QString& n : numbers) {
        // Asked once for all; a document the protocol refuses is passed over.
        const PostingPlan plan = planCancel(db_, s_, n);
        if (plan.early != Outcome::Done) continue;
        if (std::any_of(plan.prompts.begin(), plan.prompts.end(), [](const Prompt& p) { return p.type == Prompt::Type::Notice; })) continue;
        if (execute(db_, s_, plan)) ++cancelled;
    }
    searchAudited();
    ui::msg().notice(QStringLiteral("取消审核完成，共 ") + QString::number(numbers.size()) + QStringLiteral(" 个单据，\r\n\r\n取消审核 ")
                     + QString::number(cancelled) + QStringLiteral(" 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！"));
}

// ---- receipts still to receive ------------------------------------------------------------

bool TF_Cgrk::hasReceipts() const
{
    return cxGrid9View->rowCount() > 0;
}

void TF_Cgrk::searchReceipts()
{
    QString sql = QStringLiteral(
        "SELECT h.id, h.j_sn, h.j_jhrq, h.j_yfje, h.j_sfje, h.ck_sn, h.ghs_sn, h.u_sn, h.a_name, h.j_checker, h.j_chkrq, h.j_note, "
        "h.j_kmmc, c.ck_name, g.ghs_name, u.u_name "
        "FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
        "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn "
        "WHERE h.j_status=1 AND EXISTS (SELECT 1 FROM qvd_jhsp l WHERE l.j_sn=h.j_sn AND l.g_sn<>'00000000' "
        "AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0))");
    SqlParams values;
    if (boundToWarehouses(s_)) {
        sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
        values << s_.operatorNo;
    }
    if (const QString key = typedKey(*tKey4); !key.isEmpty())
        sql += QStringLiteral(" AND ")
               + foundation::anyFieldLike({QStringLiteral("h.j_sn"), QStringLiteral("h.j_note"), QStringLiteral("g.ghs_name"), QStringLiteral("g.ghs_jm"),
                          QStringLiteral("h.ghs_sn")},
                         key, values);
    const ui::PeriodBounds b = period4->bounds();
    sql += QStringLiteral(" AND h.j_jhrq BETWEEN ? AND ? ORDER BY h.id DESC");
    values << b.from << b.to;
    openQuery(*Q_Jhd, sql, values);
    if (hasReceipts() && cxGrid9View->currentRow() < 0) cxGrid9View->setCurrentRow(0);
    openReceiptLines();
}

void TF_Cgrk::openReceiptLines()
{
    if (hasReceipts()) {
        const ui::GridRow row = cxGrid9View->current();
        lblJh->setText(row.text(QStringLiteral("j_sn")) + QLatin1Char(' ') + row.text(QStringLiteral("ghs_name")));
        openQuery(*Q_Jhsp2,
                  QStringLiteral("SELECT l.id, l.j_sn, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, coalesce(l.jh_rksl,0) AS jh_rksl, "
                                 "l.jh_sl, l.jh_taxdj, l.jh_zje FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
                                 "WHERE l.j_sn=? AND l.g_sn<>'00000000' AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0) ORDER BY l.id"),
                  {row.value(QStringLiteral("j_sn"))});
    } else {
        lblJh->clear();
        Q_Jhsp2->close();
    }
    receiptActions_->refresh();
}

void TF_Cgrk::btnZdrkClick()
{
    if (!hasReceipts()) return;
    const ui::GridRow row = cxGrid9View->current();
    receiveWholeReceipt(db_, s_, entry(), row.text(QStringLiteral("j_sn")));
    // The document takes the receipt's supplier, warehouse, handler and note.
    tghs->setText(row.text(QStringLiteral("ghs_name")));
    s_.formSupplierNo = row.text(QStringLiteral("ghs_sn"));
    if (const int wh = comCk->findText(row.text(QStringLiteral("ck_name"))); wh >= 0) comCk->setCurrentIndex(wh);
    if (const int user = comUser->findText(row.text(QStringLiteral("u_name"))); user >= 0) comUser->setCurrentIndex(user);
    tnote->setText(row.text(QStringLiteral("j_note")));
    openGridViewData();
    updateBottomJe();
    cxPage->setCurrentIndex(0);
    comUser->setFocus();
}

void TF_Cgrk::btn_QxckClick()
{
    if (!hasReceipts()) return;
    if (!ui::msg().confirm(QString::fromUtf8(restCancelAsk))) return;
    cancelReceiptRest(db_, s_, cxGrid9View->currentValue(QStringLiteral("j_sn")).toString());
    searchReceipts();
}

void TF_Cgrk::btn_Export4Click()
{
    if (hasReceipts()) cxGrid9View->exportToExcel();
}

// ---- print --------------------------------------------------------------------------------

bool TF_Cgrk::setPrinPara(platform::report::Report& r, const QString& number, int mode)
{
    r.load(ui::reportFile(QStringLiteral("cgrk.fr3")));
    QString warehouse, date, note, staff, supplier = s_.formSupplierNo, supplierName;
    if (mode == 2) {
        const Record h = readRecord(db_, QString::fromLatin1(headerColumns) + QStringLiteral("WHERE h.gl_djh=? ORDER BY h.id LIMIT 1"), {number});
        if (h.isEmpty()) return false;
        warehouse = h.text(QStringLiteral("ck_name"));
        date = h.text(QStringLiteral("rk_rq"));
        note = h.text(QStringLiteral("rk_note"));
        staff = h.text(QStringLiteral("u_name"));
        supplier = h.text(QStringLiteral("ghs_sn"));
        supplierName = h.text(QStringLiteral("ghs_name"));
    } else {
        warehouse = comCk->currentText();
        date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
        note = tnote->text();
        staff = comUser->currentText();
        supplierName = tghs->text().trimmed();
    }
    const Record partner = readRecord(db_, QStringLiteral("SELECT ghs_lxr, ghs_tele, ghs_address FROM qvd_ghsxx WHERE ghs_sn=? LIMIT 1"), {supplier});
    const std::vector<std::pair<const char*, QString>> vars = {
        {"comName", s_.companyName},
        {"comTele", s_.companyPhone},
        {"comAddress", s_.companyAddress},
        {"ckName", warehouse},
        {"jhDate", date},
        {"Note", note},
        {"uName", staff},
        {"ghsName", supplierName},
        {"ghsLxr", partner.text(QStringLiteral("ghs_lxr"))},
        {"ghsTele", partner.text(QStringLiteral("ghs_tele"))},
        {"ghsAddress", partner.text(QStringLiteral("ghs_address"))},
    };
    for (const auto& [name, value] : vars) r.setVariable(QLatin1String(name), value);
    return true;
}

namespace {

// Every operator's lines of the number, as the template reads them, beside the report while it
// prints.
void printWithLines(Db& db, platform::report::Report& r, const QString& number, const std::function<void()>& output)
{
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin,
              QStringLiteral("SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, coalesce(nullif(l.g_sptm,''), g.g_sptm) AS g_sptm, "
                             "g.g_bz, l.dw_name, l.rk_sl, l.rk_zsl, l.j_sn, l.t_jhrq, l.t_scrq "
                             "FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND coalesce(l.g_sn,'')<>'' ORDER BY l.id"),
              {number});
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    output();
    r.clearDatasets();
}

} // namespace

void TF_Cgrk::printGoodsIn(const QString& number, bool fromBoxes, bool preview)
{
    if (fromBoxes && isOn(s_.noPrintBeforeSave)) return;
    platform::report::Report r;
    if (!setPrinPara(r, number, fromBoxes ? 1 : 2)) return;
    printWithLines(db_, r, number, [&] {
        if (preview) ui::previewReport(r);
        else ui::printReport(r, fromBoxes);
    });
}

} // namespace tarv::purchasing
