/*
 * Runs a query window over documents with up to four views: documents with their lines, a goods
 * summary with its ledger rows, a flat detail list and an optional extra view. A QueryCentreKind
 * supplies the SQL, columns, rights, captions and callbacks, so the window holds only the common
 * flow. Each search builds one filter from the controls and remembered search fields, and
 * searchView runs the query of the current page. Moving the current row in an upper grid refills
 * the grid below it. Other dialogs exchange values with the window through session fields, which
 * are cleared around the calls.
 */
#include "masterdata/querycentre.h"

#include "foundation/documents/centre.h"
#include "foundation/documents/notices.h"
#include "foundation/services/rights.h"
#include "masterdata/advancedsearch.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarv::masterdata {

using namespace foundation;
using ui::ColumnKind;
using ui::GridFooter;

namespace {

constexpr auto centreContractViewer = "TF_Htgl_Chakan";
constexpr auto centrePrintAllAsk = "您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？";
constexpr auto centreCancelAllAsk =
    "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），\r\n\r\n"
    "如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！";

QAction* centreAction(QMenu* menu, const char* name, const char* text)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QLatin1String(name));
    return a;
}

// The grid keeps using the model it is given here, and the models are members of the window. That
// is why the window's destructor detaches every grid before those members go.
ui::Grid* centreGrid(const char* name, QWidget* parent, std::vector<ui::GridColumn> columns, std::vector<GridFooter> footers,
                     NamedQuery* model, const char* key = "id")
{
    ui::Grid* g = ui::newGrid(name, columns, std::move(footers), *model, parent);
    g->setKeyField(QLatin1String(key));
    return g;
}

// The grids over ledger rows share the same gl_ totals and differ only in the column that is
// counted: g_sn for the lines of a document, gl_djh for the detail list, and a column chosen by
// the kind for the rows of one goods.
std::vector<GridFooter> centreLedgerFooters(const QString& counted)
{
    return {GridFooter::count(counted), GridFooter::sum(QStringLiteral("gl_sl"), ColumnKind::Quantity),
            GridFooter::sum(QStringLiteral("gl_zje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("gl_je"), ColumnKind::Total),
            GridFooter::sum(QStringLiteral("gl_taxje"), ColumnKind::Total)};
}

// Holds a flag true for one scope and clears it on every way out, an exception included. It sets
// false rather than the earlier value, so two of these must not be nested on the same flag.
struct CentreFlagOn {
    explicit CentreFlagOn(bool& f) : flag(f) { flag = true; }
    ~CentreFlagOn() { flag = false; }
    bool& flag;
};

// A list over the lines of its focused row: the label names that row.
QWidget* centreMasterDetail(QWidget* parent, QWidget* master, QLabel* label, QWidget* detail, const char* note)
{
    auto* page = new QWidget(parent);
    auto* lower = new QWidget(page);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("单据详细信息："), lower));
    head->addWidget(label, 1);
    lv->addLayout(head);
    lv->addWidget(detail, 1);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(master);
    split->addWidget(lower);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    if (note) v->addWidget(new QLabel(QString::fromUtf8(note), page));
    v->addWidget(split, 1);
    return page;
}

QHash<QString, QString> centrePrintedPeriod(const ui::PeriodBox& period)
{
    return {{QStringLiteral("date1"), period.from().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("date2"), period.to().toString(QStringLiteral("yyyy-MM-dd"))}};
}

// Ties controls and keys to methods. A button and its context menu entry are separate controls
// that run the same method, so their rights have to be kept alike. Escape is listed twice: one
// entry is enabled only while the extra view shows its panel and closes that panel, the other
// leaves the window.
std::vector<ui::FormAction<QueryCentre>> centreActions(const QueryCentreKind& k)
{
    using C = QueryCentre;
    const std::array<int, 3> cancel = k.cancelRights;
    const std::array<int, 3> whole = {k.wholeReturnRight};
    std::vector<ui::FormAction<C>> t = {
        {.control = "btnSearch2", .keys = {Qt::Key_F2}, .run = &C::btnSearch2Click},
        {.control = "btn_ChaKan", .run = &C::btn_ChaKanClick},
        {.control = "btn_ChaZhao", .run = &C::btn_ChaZhaoClick},
        {.control = "btn_Prin", .enabled = &C::canPrint, .run = &C::btn_PrinClick, .withoutRight = ui::WithoutRight::Hidden},
        {.control = "btn_Zdth", .module = k.rightsModule, .rights = whole, .run = &C::btn_ZdthClick},
        {.control = k.listMenuControls[1], .module = k.rightsModule, .rights = whole, .run = &C::btn_ZdthClick},
        {.control = "btn_Export", .run = &C::btn_ExportClick},
        {.control = "btn_UnChk", .module = k.rightsModule, .rights = cancel, .run = &C::btn_UnChkClick},
        {.control = k.listMenuControls[0], .module = k.rightsModule, .rights = cancel, .run = &C::btn_UnChkClick},
        {.control = "btn_UnChkAll", .module = k.rightsModule, .rights = cancel, .enabled = &C::canCancelAll, .run = &C::btn_UnChkAllClick},
        {.control = "btn_Fukuan", .run = &C::btn_FukuanClick},
        {.control = k.payment.menuControl, .run = &C::btn_FukuanClick},
        {.control = "btnRHt", .run = &C::btnRHtClick},
        {.control = "btn_Lxdy", .run = &C::btn_LxdyClick},
        {.keys = {Qt::Key_F5}, .enabled = &C::extraPanelShown, .run = &C::extraPanelPick},
        {.keys = {Qt::Key_Escape}, .enabled = &C::extraPanelShown, .run = &C::extraPanelClose},
        {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &C::btn_ExitClick},
    };
    // The line menu also returns the whole document, since it runs the same method as btn_Zdth. It
    // needs lines to be showing, and the entry exists only for kinds that give it a caption, just
    // as the constructor builds the menu.
    if (k.lineReturnCaption)
        t.push_back({.control = "N_Th", .module = k.rightsModule, .rights = whole, .enabled = &C::hasDocumentLines, .run = &C::btn_ZdthClick});
    if (k.waybill) t.push_back({.control = "btnKdd", .run = &C::btnKddClick});
    return t;
}

} // namespace

// The search dialog answers through the session: formContext is "1" when a search was confirmed,
// and formGoodsNo then carries the class code. Callers must clear both fields beforehand, or a
// leftover "1" would count as a confirmation. An unregistered form and a cancelled dialog both
// give nullopt.
std::optional<ui::AdvancedFilters> runAdvancedSearch(shell::FormRegistry& forms, const char* formName)
{
    Session& s = forms.session();
    auto* search = forms.form<AdvancedSearch>(QString::fromLatin1(formName));
    if (!search) return std::nullopt;
    ui::execModal(*search);
    if (s.formContext != QLatin1String("1")) return std::nullopt;
    s.formContext.clear();
    ui::AdvancedFilters f = search->filters();
    f.classCode = s.formGoodsNo;
    return f;
}

std::vector<ui::GridColumn> joinedColumns(std::initializer_list<std::vector<ui::GridColumn>> parts)
{
    std::vector<ui::GridColumn> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- window ---------------------------------------------------------------------------------

QueryCentre::QueryCentre(const shell::FormContext& c, const QueryCentreKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db), s_(c.session), forms_(c.forms),
      qDocuments_(c.db, QString::fromLatin1(kind.queries[0]), this), qLines_(c.db, QString::fromLatin1(kind.queries[1]), this),
      qSummary_(c.db, QString::fromLatin1(kind.queries[2]), this), qGoodsRows_(c.db, QString::fromLatin1(kind.queries[3]), this),
      qDetail_(c.db, QString::fromLatin1(kind.queries[4]), this)
{
    setObjectName(QLatin1String(kind.objectName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(1100, 700);

    // Search panel.
    period = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    period->setObjectName(QStringLiteral("period"));
    rHzb = ui::named(new QRadioButton(QStringLiteral("汇总表"), this), "rHzb");
    rMxb = ui::named(new QRadioButton(QStringLiteral("明细表"), this), "rMxb");
    rDjb = ui::named(new QRadioButton(QStringLiteral("单据表"), this), "rDjb");
    rDjb->setChecked(true);
    std::vector<QRadioButton*> radios = {rHzb, rMxb, rDjb};
    if (kind.extraView) {
        rExtra = ui::named(new QRadioButton(QString::fromUtf8(kind.extraView->caption), this), kind.extraView->control);
        radios.push_back(rExtra);
    }
    auto* views = new QButtonGroup(this);
    for (QRadioButton* r : radios) views->addButton(r);
    tchkKey = ui::named(new ui::KeyBox(this), "tchkKey");
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tchkKey->setMinimumWidth(160);
    comSort = ui::named(new QComboBox(this), "comSort");
    comSort->addItems({QStringLiteral("倒序"), QStringLiteral("顺序")});
    comRq = ui::named(new QComboBox(this), "comRq");
    comRq->addItems({QStringLiteral("开单日期"), QStringLiteral("审核日期")});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(period);
    for (QRadioButton* r : radios) top->addWidget(r);
    top->addWidget(new QLabel(QString::fromUtf8(kind.keywordLabel), this));
    top->addWidget(tchkKey, 1);
    top->addWidget(ui::actionButton("btnSearch2", "查询(F2)", this));
    top->addWidget(new QLabel(QStringLiteral("日期排列："), this));
    top->addWidget(comSort);
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(comRq);

    // 单据表
    const QString numberColumn = QLatin1String(kind.numberColumn);
    documentGrid = centreGrid(kind.grids[0], this, kind.documentColumns(), kind.documentFooters(), &qDocuments_, kind.numberColumn);
    // Only three columns are ever coloured: gtype turns red where the kind's mark column holds
    // "1", a non-zero hkje is blue and a non-zero wfje is red. The invalid colour returned
    // otherwise means no colour of its own. The mark name is copied into the lambda because the
    // lambda outlives this constructor.
    documentGrid->setCellColour([mark = QString::fromLatin1(kind.redMarkColumn)](const ui::GridRow& row, const QString& field) -> QColor {
        if (field == QLatin1String("gtype") && row.text(mark) == QLatin1String("1")) return Qt::red;
        if (field == QLatin1String("hkje") && row.number(field) != 0) return Qt::blue;
        if (field == QLatin1String("wfje") && row.number(field) != 0) return Qt::red;
        return {};
    });
    lineGrid = centreGrid(kind.grids[1], this, kind.lineColumns(), centreLedgerFooters(QStringLiteral("g_sn")), &qLines_);
    lblDj = ui::named(new QLabel(this), "lblDj");
    auto* docPage = centreMasterDetail(this, documentGrid, lblDj, lineGrid, kind.redMarkNote);

    // 汇总表
    summaryGrid = centreGrid(kind.grids[2], this, kind.summaryColumns(),
                             {GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("sl"), ColumnKind::Quantity),
                              GridFooter::sum(QStringLiteral("zje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("g_kc"), ColumnKind::Quantity),
                              GridFooter::sum(QStringLiteral("je"), ColumnKind::Total), GridFooter::sum(QStringLiteral("taxje"), ColumnKind::Total)},
                             &qSummary_, "g_sn");
    goodsRowGrid = centreGrid(kind.grids[3], this, kind.goodsRowColumns(), centreLedgerFooters(QLatin1String(kind.goodsRowsCounted)),
                              &qGoodsRows_);
    lblSp = ui::named(new QLabel(this), "lblSp");
    auto* sumPage = centreMasterDetail(this, summaryGrid, lblSp, goodsRowGrid, nullptr);

    // 明细表
    detailGrid = centreGrid(kind.grids[4], this, kind.detailColumns(), centreLedgerFooters(QStringLiteral("gl_djh")), &qDetail_);

    // The pages must be added in the order of the View values, because view and setView convert
    // directly between a page index and a View. The extra page comes last, so leaving it out does
    // not shift the others.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(docPage);
    pages_->addWidget(sumPage);
    pages_->addWidget(detailGrid);
    if (kind.extraView) {
        extraPage = kind.extraView->make(*this, this);
        pages_->addWidget(extraPage);
    }

    // Buttons.
    auto* filterMenu = new QMenu(this);
    for (const QueryCentreFilterEntry& e : kind.filters)
        connect(centreAction(filterMenu, e.control, e.caption), &QAction::triggered, this,
                [this, code = QString::fromLatin1(e.docType)] { setDocTypeFilter(code); });
    auto* btnFilter = ui::named(new QPushButton(QStringLiteral("数据过滤"), this), kind.filterControl);
    btnFilter->setAutoDefault(false);
    btnFilter->setMenu(filterMenu);
    btn_Export = ui::actionButton("btn_Export", "导出", this);
    btn_Fukuan = ui::actionButton("btn_Fukuan", kind.payment.caption, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui::actionButton("btn_ChaKan", "查看单据", this));
    buttons->addWidget(ui::actionButton("btn_UnChk", "取消审核", this));
    buttons->addWidget(ui::actionButton("btn_UnChkAll", "全部取消", this));
    buttons->addWidget(ui::actionButton("btn_Zdth", "整单退货", this));
    buttons->addWidget(ui::actionButton("btn_Lxdy", "连续打印", this));
    buttons->addWidget(btnFilter);
    buttons->addStretch(1);
    buttons->addWidget(btn_Fukuan);
    if (kind.waybill) {
        btnKdd = ui::actionButton("btnKdd", "打快递单", this);
        buttons->addWidget(btnKdd);
    }
    buttons->addWidget(ui::actionButton("btn_ChaZhao", "高级查询", this));
    buttons->addWidget(ui::actionButton("btn_Prin", "打印", this));
    buttons->addWidget(btn_Export);
    buttons->addWidget(ui::actionButton("btn_Exit", "退出", this));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // Menus.
    listMenu_ = new QMenu(this);
    centreAction(listMenu_, kind.listMenuControls[0], "取消审核(&W)");
    centreAction(listMenu_, kind.listMenuControls[1], "整单退货(&X)");
    payAction_ = centreAction(listMenu_, kind.payment.menuControl, kind.payment.menuCaption);
    btnRHt = centreAction(listMenu_, "btnRHt", "查看合同(&Z)");
    documentGrid->setContextMenu(listMenu_);
    if (kind.lineReturnCaption) {
        auto* lineMenu = new QMenu(this);
        centreAction(lineMenu, "N_Th", kind.lineReturnCaption);
        lineGrid->setContextMenu(lineMenu);
    }
    exportDocMenu_ = new QMenu(this);
    connect(centreAction(exportDocMenu_, "btnExDjb", kind.exportDocumentsCaption), &QAction::triggered, this,
            [this] { exportGrid(documentGrid); });
    connect(centreAction(exportDocMenu_, "btnExXxxx", "单据的详细信息(&Z)"), &QAction::triggered, this, [this] { exportGrid(lineGrid); });
    exportSumMenu_ = new QMenu(this);
    connect(centreAction(exportSumMenu_, "btnExHzb", "汇总表(&Y)"), &QAction::triggered, this, [this] { exportGrid(summaryGrid); });
    connect(centreAction(exportSumMenu_, "btnExMxb", kind.exportGoodsRowsCaption), &QAction::triggered, this,
            [this] { exportGrid(goodsRowGrid); });

    // The signals are connected only after the combo boxes are filled and the first radio button
    // is checked. Those steps change index and check state, and would otherwise start searches
    // while the window is still being built.
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    connect(tchkKey, &QLineEdit::returnPressed, this, &QueryCentre::btnSearch2Click);
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    connect(comRq, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // Switching views toggles two radio buttons, one off and one on. Reacting only to the one
    // going on gives a single view change and a single search.
    connect(rDjb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Documents); });
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Summary); });
    connect(rMxb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Detail); });
    if (rExtra) connect(rExtra, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Extra); });
    connect(documentGrid, &ui::Grid::currentRowChanged, this, [this] { setJhspList(); });
    connect(summaryGrid, &ui::Grid::currentRowChanged, this, [this] { setGoodsList(); });
    // These are the three grids activeGrid can return, so currentNumber finds the document number
    // in the grid that was activated. The summary grid is left out because its rows stand for
    // goods, not documents.
    for (ui::Grid* g : {documentGrid, goodsRowGrid, detailGrid}) connect(g, &ui::Grid::activated, this, &QueryCentre::btn_ChaKanClick);

    actions_ = new ui::FormActions(*this, centreActions(kind), db_, s_);
    // An audit or a cancel of a kind listed, in this window or another: the view follows. Hidden,
    // the centre searches when it shows again.
    connect(&DocumentNotices::instance(), &DocumentNotices::changed, this, [this](const NoticeBurst& b) {
        // Focus moves to the list only if this window is the active one, so a refresh caused from
        // elsewhere does not shift the keyboard position here.
        if (isVisible() && touches(b, db_, kind_.kinds, true)) searchView(isActiveWindow());
    });
}

QueryCentre::~QueryCentre()
{
    // The queries go before the grids that show them.
    for (ui::Grid* g : {documentGrid, lineGrid, summaryGrid, goodsRowGrid, detailGrid}) {
        // Disconnected first, because taking the model away can change the current row, and that
        // signal would run setJhspList or setGoodsList on a window already being destroyed.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

// Showing the window starts it afresh through FormActivate. Spontaneous show events come from the
// window system, not from the program, and are passed over. While continuous printing runs, a
// renewed show must not reset the list either.
void QueryCentre::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar keeps its filters.
    if (!continuousPrinting_ && !event->spontaneous()) FormActivate();
}

// Puts the window into its starting state and ends with one search. Whether the document type
// filter and the advanced search fields survive a new activation is up to the kind. Rights are
// settled before applyVisibility, whose refresh asks canCancelAll.
void QueryCentre::FormActivate()
{
    s_.formReturnedDocNo.clear();
    if (kind_.activationClearsFilter) docTypeFilter_.clear();
    if (kind_.activationClearsSearch) {
        searchWarehouseNo_.clear();
        searchOperatorName_.clear();
        searchClassCode_.clear();
    }
    const QDate today = s_.clock.date();
    {
        // With the signal blocked, checking the button does not go through setView, which would
        // search before the period and the rights are set.
        const QSignalBlocker quiet(rDjb);
        rDjb->setChecked(true);
        pages_->setCurrentIndex(0);
    }
    // From the first day of last month up to today: on 15 March the range starts on 1 February,
    // and on 10 January it starts on 1 December of the year before.
    period->setRange({QDate(today.year(), today.month(), 1).addMonths(-1), today});
    const QString module = QLatin1String(kind_.rightsModule);
    // Cancelling everything needs each of the kind's cancel rights, so a single missing one turns
    // it off. A 0 is an unused slot in the array and is skipped.
    cancelBoth_ = true;
    for (int r : kind_.cancelRights)
        if (r != 0 && !hasRight(db_, s_, module, r)) cancelBoth_ = false;
    if (kind_.extraView && kind_.extraView->reset) kind_.extraView->reset(extraPage);
    for (ui::Grid* g : {documentGrid, lineGrid, summaryGrid, goodsRowGrid, detailGrid}) g->applySession(s_);
    applyVisibility();
    btnSearch2Click();
}

void QueryCentre::applyVisibility()
{
    // The kind names the setting through a pointer to a session member, so each kind can hang its
    // payment command on a different switch.
    const bool payment = isOn(s_.*kind_.payment.setting);
    btn_Fukuan->setVisible(payment);
    payAction_->setVisible(payment);
    if (btnKdd) btnKdd->setVisible(isOn(s_.waybillPrintEnabled));
    // The contract viewer belongs to another module; without it there is nothing to open.
    btnRHt->setVisible(isOn(s_.contractsEnabled) && shell::FormRegistry::isRegistered(QString::fromLatin1(centreContractViewer)));
    actions_->refresh();
}

QueryCentre::View QueryCentre::view() const
{
    return static_cast<View>(pages_->currentIndex());
}

// Called by the radio buttons and usable from code as well. The page changes before the search
// because searchView picks its query by the current page.
void QueryCentre::setView(View v)
{
    if (v == View::Extra && !extraPage) return;
    pages_->setCurrentIndex(int(v));
    // Checking the radio button must not come back here and search a second time. QSignalBlocker
    // accepts a null pointer, so a kind without an extra button needs no special case.
    const QSignalBlocker a(rDjb), b(rHzb), c(rMxb), d(rExtra);
    QRadioButton* radio = v == View::Documents ? rDjb : v == View::Summary ? rHzb : v == View::Detail ? rMxb : rExtra;
    radio->setChecked(true);
    btnSearch2Click();
}

// Collects everything a search depends on, and the SQL builders of the kind receive only this. The
// combo box positions carry meaning: entry 1 of comRq selects the audit date and entry 0 of
// comSort selects descending order, so the items must stay in that order.
ui::DocumentQueryFilter QueryCentre::filter() const
{
    // An operator tied to warehouses is limited by operator number, but never when holding the
    // administrator role. An empty boundOperatorNo stands for no such limit.
    const bool bound = s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(administratorRole);
    return {.from = period->from(),
            .to = period->to(),
            .byAuditDate = comRq->currentIndex() == 1,
            .key = tchkKey->text(),
            .docType = docTypeFilter_,
            .boundOperatorNo = bound ? s_.operatorNo : QString(),
            .warehouseNo = searchWarehouseNo_,
            .operatorName = searchOperatorName_,
            .classCode = searchClassCode_,
            .descending = comSort->currentIndex() == 0};
}

namespace {

// The list opened with its first row current, so that its lower grid has a row to show.
void centreOpenFirst(NamedQuery& q, const ui::BoundSql& sql, ui::Grid* grid)
{
    openQuery(q, sql.sql, sql.values);
    // A row that is already current after the query opens is left alone.
    if (grid->rowCount() > 0 && grid->currentRow() < 0) grid->setCurrentRow(0);
}

} // namespace

void QueryCentre::btnSearch2Click()
{
    searchView(true);
}

// Runs the query of the current view only, so the other views keep their old rows until they are
// chosen, and setView then searches for them.
void QueryCentre::searchView(bool focus)
{
    const ui::DocumentQueryFilter f = filter();
    switch (view()) {
    case View::Documents:
        centreOpenFirst(qDocuments_, kind_.documentList(f), documentGrid);
        // Called directly as well as through currentRowChanged, so the lines and the label also
        // follow when the new list is empty or its current row has not changed.
        setJhspList();
        break;
    case View::Summary:
        centreOpenFirst(qSummary_, kind_.goodsSummary(f), summaryGrid);
        setGoodsList();
        break;
    case View::Detail: {
        const ui::BoundSql q = kind_.ledgerDetail(f);
        openQuery(qDetail_, q.sql, q.values);
        break;
    }
    case View::Extra: kind_.extraView->search(extraPage, f); break;
    }
    // In the summary view activeGrid gives the lower grid, while the keyboard belongs in the upper
    // one, hence the exception. The extra view has no grid here, so its focus is left untouched.
    if (ui::Grid* g = view() == View::Summary ? summaryGrid : activeGrid(); g && focus) g->setFocus();
    actions_->refresh();
}

// Fills the line grid for the current document. With no document, or a document without lines, the
// line query is closed, which makes hasDocumentLines false. The refresh at the end lets the line
// menu's return command follow that state.
void QueryCentre::setJhspList()
{
    if (!hasDocuments()) {
        qLines_.close();
        lblDj->clear();
    } else {
        const ui::GridRow row = documentGrid->current();
        const QString number = row.text(QLatin1String(kind_.numberColumn));
        lblDj->setText(number + QStringLiteral("  ") + row.text(QLatin1String(kind_.partyColumn)));
        const ui::BoundSql q = kind_.documentLedgerRows(number);
        openQuery(qLines_, q.sql, q.values);
        if (qLines_.rowCount() == 0) qLines_.close();
        else lineGrid->setCurrentRow(0);
    }
    actions_->refresh();
}

void QueryCentre::setGoodsList()
{
    if (summaryGrid->rowCount() == 0) {
        qGoodsRows_.close();
        lblSp->clear();
        return;
    }
    const ui::GridRow row = summaryGrid->current();
    lblSp->setText(row.text(QStringLiteral("g_name")));
    // The ledger rows are limited by the whole filter and not just by the goods number, so period,
    // document type and warehouse apply to them as they do to the summary.
    const ui::BoundSql q = kind_.goodsLedgerRows(filter(), row.text(QStringLiteral("g_sn")));
    openQuery(qGoodsRows_, q.sql, q.values);
}

bool QueryCentre::hasDocuments() const
{
    return qDocuments_.isOpen() && documentGrid->rowCount() > 0;
}

bool QueryCentre::hasDocumentLines() const
{
    return qLines_.isOpen() && lineGrid->rowCount() > 0;
}

bool QueryCentre::canCancelAll() const
{
    return cancelBoth_;
}

bool QueryCentre::canPrint() const
{
    return kind_.printAllowed(s_);
}

// View::Extra can only be current when the kind has an extra view, because setView refuses it
// otherwise. That makes the pointer usable here. panelShown itself is optional, and without it the
// panel counts as closed.
bool QueryCentre::extraPanelShown() const
{
    return view() == View::Extra && kind_.extraView->panelShown && kind_.extraView->panelShown(extraPage);
}

// Relies on extraPanelShown, which enables the F5 entry and so makes sure that the extra view
// exists. extraPanelClose relies on it in the same way for Escape.
void QueryCentre::extraPanelPick()
{
    kind_.extraView->panelPick(extraPage);
}

void QueryCentre::extraPanelClose()
{
    kind_.extraView->panelClose(extraPage);
}

// The grid whose current row names a document. For the summary view that is the lower grid with
// the ledger rows, and the extra view has none.
ui::Grid* QueryCentre::activeGrid() const
{
    switch (view()) {
    case View::Documents: return documentGrid;
    case View::Summary: return goodsRowGrid;
    case View::Detail: return detailGrid;
    case View::Extra: return nullptr;
    }
    return nullptr;
}

// The document list holds the number in the kind's own column, the ledger grids in gl_djh. The
// result is empty in the extra view and for an empty grid, and callers treat that as nothing to
// act on.
QString QueryCentre::currentNumber() const
{
    ui::Grid* g = activeGrid();
    if (!g || g->rowCount() == 0) return {};
    return g->currentValue(view() == View::Documents ? QLatin1String(kind_.numberColumn) : QStringLiteral("gl_djh")).toString();
}

// ---- documents ------------------------------------------------------------------------------

void QueryCentre::viewDocument(const QString& number, bool direct)
{
    shell::showDocumentByNumber(forms_, number, {.direct = direct, .chooseFormat = !continuousPrinting_});
}

void QueryCentre::btn_ChaKanClick()
{
    const QString number = currentNumber();
    if (!number.isEmpty()) viewDocument(number, false);
}

void QueryCentre::btn_LxdyClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("连续打印只能在“单据表”进行。"));
        return;
    }
    if (!hasDocuments() || !ui::msg().confirm(QString::fromUtf8(centrePrintAllAsk))) return;
    QStringList numbers;
    // The numbers are copied before the first document is opened, so a list that reloads meanwhile
    // cannot change what gets printed.
    for (int r = 0; r < documentGrid->rowCount(); ++r) numbers << documentGrid->row(r).text(QLatin1String(kind_.numberColumn));
    // While this is set, viewDocument does not offer a choice of format and showEvent does not
    // reset the window.
    const CentreFlagOn printing(continuousPrinting_);
    for (const QString& n : numbers) viewDocument(n, true);
}

void QueryCentre::btn_UnChkClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    if (!hasDocuments()) return;
    ui::MessagePrompter ask;
    // The lists show the cancel before the command returns.
    const HeldNotices held;
    cancelDocumentAudit(db_, s_, currentNumber(), ask);
}

void QueryCentre::btn_UnChkAllClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    if (!hasDocuments() || !ui::msg().confirm(QString::fromUtf8(centreCancelAllAsk))) return;
    QStringList numbers;
    // Collected up front because a cancelled audit can make the list search again, which would
    // move the rows under a loop reading the grid.
    for (int r = 0; r < documentGrid->rowCount(); ++r) numbers << documentGrid->row(r).text(QLatin1String(kind_.numberColumn));
    ui::MessagePrompter ask;
    const CancelAllOutcome o = cancelAllAudits(db_, s_, numbers, ask);
    ui::msg().notice(cancelAllReport(o));
}

// Starts the return of the whole document behind the current row, from the document, summary or
// detail view alike. The refusal check comes first and its text is shown as it is. Afterwards the
// kind decides: either the window closes with accept, or it stays open and searches again to show
// the result.
void QueryCentre::btn_ZdthClick()
{
    if (view() == View::Extra) {
        ui::msg().notice(QString::fromUtf8(kind_.extraView->wholeReturnRefusal));
        return;
    }
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // returnKind must name a kind that findKind knows, because the result is dereferenced at once.
    const QString refusal = wholeReturnRefusal(db_, *findKind(QLatin1String(kind_.returnKind)), number);
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (kind_.startWholeReturn(forms_, number) == ui::WholeReturn::CloseQueryCentre) {
        accept();
        return;
    }
    btnSearch2Click();
}

void QueryCentre::btn_FukuanClick()
{
    const QueryCentrePayment& p = kind_.payment;
    if (view() != View::Documents) {
        ui::msg().notice(QString::fromUtf8(p.onlyInDocuments));
        return;
    }
    if (!hasDocuments()) return;
    const ui::GridRow row = documentGrid->current();
    const QString number = row.text(QLatin1String(kind_.numberColumn));
    // Documents with the kind's skipped prefix have no payment here, and the command ends without
    // a message.
    if (p.skippedPrefix && number.startsWith(QLatin1String(p.skippedPrefix))) return;
    if (!needsPayment(number, row.number(QStringLiteral("yfje")), row.number(QStringLiteral("sfje")), row.number(QStringLiteral("yhje")),
                      row.number(QStringLiteral("hkje")))) {
        ui::msg().notice(QString::fromUtf8(p.notNeeded));
        return;
    }
    s_.formGoodsNo = number;
    // Cleared before the dialog runs, so a non-empty value afterwards can only come from this
    // dialog. Only then is the list searched again, and locate goes back to the paid document,
    // which the search may have left.
    s_.formResult.clear();
    forms_.exec(QString::fromLatin1(p.dialog));
    if (!s_.formResult.isEmpty()) {
        btnSearch2Click();
        documentGrid->locate(QLatin1String(kind_.numberColumn), number);
    }
}

void QueryCentre::btnKddClick()
{
    ui::Grid* g = activeGrid();
    // An empty grid stops the command, but the extra view has no grid and goes on, so the dialog
    // then opens with an empty formKey.
    if (g && g->rowCount() == 0) return;
    s_.formKey = currentNumber();
    s_.formMode = QStringLiteral("kdddy_add");
    forms_.exec(QStringLiteral("TF_Kdddy_Sele"));
    s_.formKey.clear();
    s_.formMode.clear();
}

void QueryCentre::btnRHtClick()
{
    if (!hasDocuments()) return;
    // The session field itself is used to test the contract number: a blank ht_sn opens nothing.
    // It is cleared in both cases, since other forms read formContext too.
    s_.formContext = documentGrid->currentValue(QStringLiteral("ht_sn")).toString().trimmed();
    if (!s_.formContext.isEmpty()) forms_.exec(QString::fromLatin1(centreContractViewer));
    s_.formContext.clear();
}

void QueryCentre::btn_ChaZhaoClick()
{
    if (view() == View::Extra) return;
    // runAdvancedSearch takes both fields as the dialog's answer, so values left by an earlier
    // form have to go first.
    s_.formGoodsNo.clear();
    s_.formContext.clear();
    if (const std::optional<ui::AdvancedFilters> f = kind_.advancedSearch(forms_)) {
        // The answer replaces the period, the keyword and all three remembered fields, even where
        // it is empty, so nothing of an earlier advanced search stays in force. The document type
        // filter is separate and remains.
        period->setRange({f->from, f->to});
        tchkKey->setText(f->partyText);
        searchWarehouseNo_ = f->warehouseNo;
        searchOperatorName_ = f->operatorName;
        searchClassCode_ = f->classCode;
        btnSearch2Click();
    }
    s_.formGoodsNo.clear();
}

// The chosen type stays in force for later searches until another entry is picked or an activation
// clears it.
void QueryCentre::setDocTypeFilter(const QString& code)
{
    docTypeFilter_ = code;
    btnSearch2Click();
}

void QueryCentre::btn_ExitClick()
{
    reject();
}

// ---- export and print -----------------------------------------------------------------------

void QueryCentre::exportGrid(ui::Grid* grid)
{
    if (grid->rowCount() > 0) grid->exportToExcel();
}

// The document and summary views each have an upper and a lower grid, so a menu asks which one to
// export. The detail view has a single grid and exports straight away.
void QueryCentre::btn_ExportClick()
{
    switch (view()) {
    case View::Documents: exportDocMenu_->popup(btn_Export->mapToGlobal(QPoint(0, 57))); break;
    case View::Summary: exportSumMenu_->popup(btn_Export->mapToGlobal(QPoint(0, 57))); break;
    case View::Detail: exportGrid(detailGrid); break;
    case View::Extra: break;
    }
}

void QueryCentre::btn_PrinClick()
{
    // Checked again here, so the right holds however the method is called.
    if (!canPrint()) return;
    switch (view()) {
    case View::Documents:
        // The number passed is an index into the kind's prints: 0 for documents, 1 for the
        // summary, 2 for the detail list. An empty list prints nothing.
        if (hasDocuments()) printList(0, qDocuments_);
        break;
    case View::Summary:
        if (summaryGrid->rowCount() > 0) printList(1, qSummary_);
        break;
    case View::Detail:
        if (detailGrid->rowCount() > 0) printList(2, qDetail_);
        break;
    case View::Extra: break;
    }
}

// A kind can supply its own print function for a list, and that takes over completely. Otherwise
// the named report template is loaded and previewed, with the period passed as the variables date1
// and date2.
void QueryCentre::printList(int listView, const NamedQuery& rows)
{
    const QueryCentreListPrint& p = kind_.prints[std::size_t(listView)];
    const QHash<QString, QString> dates = centrePrintedPeriod(*period);
    if (p.list) {
        p.list(s_, rows, dates);
        return;
    }
    platform::report::Report r;
    const QString name = QLatin1String(p.report);
    r.load(ui::reportFile(name));
    for (auto it = dates.begin(); it != dates.end(); ++it) r.setVariable(it.key(), it.value());
    // The dataset goes by the report's own name, so the template has to refer to it by that name.
    // The report receives a pointer to the window's live query, which must stay open during the
    // preview and is released right after it.
    r.setDataset(name, &rows);
    ui::previewReport(r);
    r.clearDatasets();
}

} // namespace tarv::masterdata
