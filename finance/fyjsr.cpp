/*
 * Runs the expense and income window, in which three queries feed three grids: pending rows on the
 * first tab, audited rows as detail or summary on the second. A button, menu item or key goes
 * through the action table to a method, which takes the document from the current row, calls the
 * expense functions, shows a refusal as a notice and searches again so that the grid follows the
 * database. Entry dialogs come from the form registry and answer through the session's formMode,
 * formContext and formHandOver, so these are prepared before a dialog runs and emptied after it.
 */
#include "finance/fyjsr.h"

#include "finance/cashjournal.h"
#include "finance/expenses.h"
#include "finance/fyjsr_add.h"
#include "finance/listparts.h"
#include "ui/listkit/listform.h"
#include "finance/xjyh_entry.h"
#include "foundation/services/oplog.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::finance {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// The control strings repeat the object names given in the build methods, so the two must be
// changed together. The four audit and cancel entries, buttons and menu items alike, carry the
// same module and right; changing one alone would let the same action through by the other way. F2
// stands on both search buttons but has its own entry, because the tab on show decides which
// search it runs.
const std::vector<ui::FormAction<TF_Fyjsr>> fyjsrActions = {
    {.control = "btnSearch1", .run = &TF_Fyjsr::btnSearch1Click},
    {.control = "btn_Zjfy", .run = &TF_Fyjsr::btn_ZjfyClick},
    {.control = "btn_Zjsr", .run = &TF_Fyjsr::btn_ZjsrClick},
    {.control = "btn_Modi", .run = &TF_Fyjsr::btn_ModiClick},
    {.control = "btn_Dele", .run = &TF_Fyjsr::btn_DeleClick},
    {.control = "btn_Check", .module = "rcgl", .rights = {14}, .run = &TF_Fyjsr::btn_CheckClick},
    {.control = "btnRChk", .module = "rcgl", .rights = {14}, .run = &TF_Fyjsr::btnRChkClick},
    {.control = "btn_ChaKan", .run = &TF_Fyjsr::btn_ChaKanClick},
    {.control = "btn_Export0", .run = &TF_Fyjsr::btn_Export0Click},
    {.control = "btn_Prin", .run = &TF_Fyjsr::btn_PrinClick},
    {.control = "btn_Exit", .run = &TF_Fyjsr::btnExitClick},
    {.control = "btnSearch2", .run = &TF_Fyjsr::btnSearch2Click},
    {.control = "btn_UnChk", .module = "rcgl", .rights = {14}, .run = &TF_Fyjsr::btn_UnChkClick},
    {.control = "btnRUnChk", .module = "rcgl", .rights = {14}, .run = &TF_Fyjsr::btn_UnChkClick},
    {.control = "btn_ChaKan2", .run = &TF_Fyjsr::btn_ChaKan2Click},
    {.control = "btn_Export", .run = &TF_Fyjsr::btn_ExportClick},
    {.control = "cxButton2", .run = &TF_Fyjsr::cxButton2Click},
    {.control = "cxButton1", .run = &TF_Fyjsr::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Fyjsr::f2Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Fyjsr::btnExitClick},
};

// The single columns are defined above the lists because the lists copy them while the program's
// static data is set up, which within one source file runs from top to bottom.
const GridColumn fy_numberColumn{.field = "gl_djh", .caption = "单据号", .width = 120};
const GridColumn fy_dateColumn{.field = "fy_rq", .caption = "日期", .width = 90};
const GridColumn fy_amountColumn{.field = "fy_je", .caption = "金额", .width = 90, .kind = ColumnKind::Amount};
const GridColumn fy_accountColumn{.field = "fy_kmmc", .caption = "账户名称", .width = 90};
const GridColumn fy_typeColumn{.field = "fy_lx", .caption = "费用类型", .width = 90};
const GridColumn fy_employeeColumn{.field = "u_name", .caption = "经办人"};
const GridColumn fy_operatorColumn{.field = "a_name", .caption = "操作员"};
const GridColumn fy_noteColumn{.field = "fy_note", .caption = "备注", .width = 160};

// The hidden columns carry what the actions need from the row: id for changing and viewing,
// fy_flag for choosing the expense or the income dialog and for allowing deletion.
const std::vector<GridColumn> fy_pendingColumns = {
    fy_numberColumn, fy_dateColumn, fy_amountColumn, {.field = "de_name", .caption = "部门", .width = 90}, fy_accountColumn, fy_typeColumn, fy_employeeColumn,
    fy_operatorColumn, fy_noteColumn, ui::hiddenColumn("id"), ui::hiddenColumn("fy_sc"), ui::hiddenColumn("u_sn"), ui::hiddenColumn("fy_flag")};

// Keeps id hidden for the voucher preview; gl_djh, which is visible, is what the cancellation of
// an audit works with.
const std::vector<GridColumn> fy_detailColumns = {
    fy_numberColumn, fy_dateColumn, fy_amountColumn, {.field = "de_name", .caption = "部门名称", .width = 90}, fy_accountColumn, fy_typeColumn,
    fy_operatorColumn, fy_employeeColumn, fy_noteColumn, ui::hiddenColumn("id"), ui::hiddenColumn("u_sn"), ui::hiddenColumn("fy_sc"),
    ui::hiddenColumn("fy_flag"), ui::hiddenColumn("fy_chk")};

// A summary row has neither gl_djh nor id, so no single document can be reached from it. Its total
// is the field fyje, not fy_je as in the two other lists, and the footer has to name it that way.
const std::vector<GridColumn> fy_summaryColumns = {
    {.field = "de_name", .caption = "部门名称", .width = 140},
    {.field = "fy_lx", .caption = "项目名称", .width = 140},
    {.field = "fyje", .caption = "总金额", .width = 120, .kind = ColumnKind::Amount},
    {.field = "fy_note", .caption = "附加说明", .width = 200},
};

QComboBox* fyBox(const char* name, QWidget* parent)
{
    auto* c = ui::named(new QComboBox(parent), name);
    c->setMinimumWidth(110);
    return c;
}

// Actions on one document are refused while the summary is shown.
QString summaryRefusal(const char* action)
{
    // For example, the action 取消审核 gives 取消审核只能在“明细表”进行！
    return QString::fromUtf8(action) + QStringLiteral("只能在“明细表”进行！");
}

// Leaves the end of the row open, without a stretch, so that each tab can append its own parts:
// the first a search button, the second a key box and its button.
QHBoxLayout* fySearchRow(ui::PeriodBox* period, QComboBox* type, QComboBox* dept, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("日期："), parent));
    row->addWidget(period);
    row->addWidget(new QLabel(QStringLiteral("项目类型："), parent));
    row->addWidget(type);
    row->addWidget(new QLabel(QStringLiteral("部门名称："), parent));
    row->addWidget(dept);
    return row;
}

} // namespace

// The tabs are built first because the menus hang on their grids, and the actions come last, when
// the controls and menu items they name exist. No data is read here; FormActivate fills the
// choices and runs the first search.
TF_Fyjsr::TF_Fyjsr(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Fysr2(c.db, QStringLiteral("Q_Fysr2")),
      Q_Fysr1(c.db, QStringLiteral("Q_Fysr1")), Q_DhxsHZ(c.db, QStringLiteral("Q_DhxsHZ"))
{
    setObjectName(QStringLiteral("TF_Fyjsr"));
    setWindowTitle(QStringLiteral("费用及收入"));
    resize(1000, 620);
    cxPage = ui::named(new QTabWidget(this), "cxPage");
    buildPendingTab();
    buildAuditedTab();
    (new QVBoxLayout(this))->addWidget(cxPage);
    ui::turnPagesByKeys(cxPage);

    pendingMenu = new QMenu(this);
    btnRChk = ui::menuAction(pendingMenu, "btnRChk", "审核(&Z)");
    // The condition is a lambda so that the row count is read when it is asked for, not now while
    // the grid is still empty.
    cxGrid2View->setContextMenu(pendingMenu, [this] { return cxGrid2View->rowCount() > 0; });
    detailMenu = new QMenu(this);
    btnRUnChk = ui::menuAction(detailMenu, "btnRUnChk", "取消审核(&Z)");
    cxGrid1View->setContextMenu(detailMenu, [this] { return cxGrid1View->rowCount() > 0; });

    // Connected after both tabs are in place: adding the first tab to an empty QTabWidget already
    // changes the current page and would start a search before the choices are filled.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });
    actions_ = new ui::FormActions(*this, fyjsrActions, db_, s_);
}

// The queries are members and end right after this body, while child widgets would be deleted
// later, by the base class. Without the explicit deletes the grids would outlive the queries they
// were given. A deleted child leaves its parent's list, so it is not deleted twice.
TF_Fyjsr::~TF_Fyjsr()
{
    // The grids go before the queries they show.
    delete cxGrid1View;
    delete cxGrid2View;
    delete cxGrid3View;
}

// Builds the tab of pending documents, bound to Q_Fysr2. It must stay the first page added,
// because cxPageChange takes index 0 for it.
void TF_Fyjsr::buildPendingTab()
{
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    period1 = ui::tabPeriodBox(1, s_, cxTab1);
    comFylx = fyBox("comFylx", cxTab1);
    comDept = fyBox("comDept", cxTab1);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", cxTab1);
    cxGrid2View = ui::listGrid("cxGrid2View", fy_pendingColumns,
                           {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("fy_je"), ColumnKind::Amount)}, &Q_Fysr2,
                           cxTab1);
    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_Zjfy, "btn_Zjfy", "增加费用"},
                                      {&btn_Zjsr, "btn_Zjsr", "增加收入"},
                                      {&btn_Modi, "btn_Modi", "修改"},
                                      {&btn_Dele, "btn_Dele", "删除"},
                                      {&btn_Check, "btn_Check", "审核全部"},
                                      {&btn_ChaKan, "btn_ChaKan", "查看单据"},
                                      {&btn_Export0, "btn_Export0", "导出"},
                                      {&btn_Prin, "btn_Prin", "打印"},
                                      {&btn_Exit, "btn_Exit", "退出"}},
                                     cxTab1);
    QHBoxLayout* search = fySearchRow(period1, comFylx, comDept, cxTab1);
    search->addWidget(btnSearch1);
    search->addStretch();
    auto* layout = new QVBoxLayout(cxTab1);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid2View, 1);
    cxPage->addTab(cxTab1, QStringLiteral("费用及收入"));

    // A chosen period searches at once, whereas a change of type or department waits for the
    // button, F2 or the next search from elsewhere.
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
}

// Builds the tab of audited documents with two grids on separate panels, the detail bound to
// Q_Fysr1 and the summary to Q_DhxsHZ. It must stay the second page, since btn_UnChkClick and
// FormActivate count on index 1.
void TF_Fyjsr::buildAuditedTab()
{
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    period2 = ui::tabPeriodBox(2, s_, cxTab2);
    comFylx2 = fyBox("comFylx2", cxTab2);
    comDept2 = fyBox("comDept2", cxTab2);
    tkey = ui::named(new ui::KeyBox(cxTab2), "tkey");
    tkey->setPlaceholderText(QStringLiteral("明细表可以查询经办人"));
    tkey->setToolTip(tkey->placeholderText());
    tkey->setMinimumWidth(160);
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", cxTab2);
    rMxb = ui::named(new QRadioButton(QStringLiteral("明细表"), cxTab2), "rMxb");
    rHzb = ui::named(new QRadioButton(QStringLiteral("汇总表"), cxTab2), "rHzb");
    // Both radio buttons have the same parent, so Qt keeps them exclusive and rMxb alone tells
    // which view is chosen. It is set before its signal is connected, so no search runs yet.
    rMxb->setChecked(true);

    const auto panel = [this](const char* name) {
        auto* p = ui::named(new QWidget(cxTab2), name);
        (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
        return p;
    };
    RzPanel_Mx = panel("RzPanel_Mx");
    cxGrid1View = ui::listGrid("cxGrid1View", fy_detailColumns,
                           {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("fy_je"), ColumnKind::Amount)}, &Q_Fysr1,
                           RzPanel_Mx);
    RzPanel_Mx->layout()->addWidget(cxGrid1View);
    RzPanel_Hz = panel("RzPanel_Hz");
    cxGrid3View = ui::listGrid("cxGrid3View", fy_summaryColumns,
                           {GridFooter::count(QStringLiteral("de_name")), GridFooter::sum(QStringLiteral("fyje"), ColumnKind::Amount)}, &Q_DhxsHZ,
                           RzPanel_Hz);
    RzPanel_Hz->layout()->addWidget(cxGrid3View);
    // Matches the detail button checked above. Both panels sit in the same layout, where a hidden
    // one takes no room, so the visible grid gets the whole height.
    RzPanel_Hz->hide();

    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_UnChk, "btn_UnChk", "取消审核"},
                                      {&btn_ChaKan2, "btn_ChaKan2", "查看单据"},
                                      {&btn_Export, "btn_Export", "导出"},
                                      {&cxButton2, "cxButton2", "打印"},
                                      {&cxButton1, "cxButton1", "退出"}},
                                     cxTab2);
    buttons->addWidget(rMxb);
    buttons->addWidget(rHzb);
    QHBoxLayout* search = fySearchRow(period2, comFylx2, comDept2, cxTab2);
    search->addWidget(new QLabel(QStringLiteral("单据号/账户/备注："), cxTab2));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch2);

    auto* layout = new QVBoxLayout(cxTab2);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(RzPanel_Mx, 1);
    layout->addWidget(RzPanel_Hz, 1);
    cxPage->addTab(cxTab2, QStringLiteral("费用及收入统计"));

    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    // Listening to one button is enough: choosing either of the two toggles rMxb once, which gives
    // one search per switch. The panels are exchanged first, then the query of the view now shown
    // is opened.
    connect(rMxb, &QRadioButton::toggled, this, [this] {
        showDetailOrSummary();
        btnSearch2Click();
    });
}

void TF_Fyjsr::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and the
    // lists must then survive. When the program itself hides the form the queries are closed;
    // FormActivate searches afresh at the next opening.
    if (!event->spontaneous()) {
        Q_DhxsHZ.close();
        Q_Fysr1.close();
        Q_Fysr2.close();
    }
    QDialog::hideEvent(event);
}

// Brings the form back to its starting state: this month by the session's clock, an empty key, the
// first item in each choice, the audited tab and its detail view. The choices are refilled from
// the database, so types and departments added since the last opening appear.
void TF_Fyjsr::FormActivate()
{
    const ui::DateRange month = ui::periodRange(ui::Period::ThisMonth, s_.clock.date());
    period1->setRange(month);
    period2->setRange(month);
    tkey->clear();
    for (QComboBox* b : {comFylx, comFylx2}) {
        // The type's text serves as its code too, which fits filter(), where the type is taken by
        // its text and the department by its code.
        ui::fillCodeCombo(*b, db_, QStringLiteral("qvd_fylx"), QStringLiteral("fy_lx"), QStringLiteral("fy_lx"), QStringLiteral("id"),
                          QString::fromUtf8(allTypesCaption));
        b->setCurrentIndex(0);
    }
    for (QComboBox* b : {comDept, comDept2}) {
        ui::fillCodeCombo(*b, db_, QStringLiteral("qvd_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"),
                          QString::fromUtf8(allDeptsCaption));
        b->setCurrentIndex(0);
    }
    {
        // With the signals live, the change of page and the change of view could each start a
        // search before the one at the end. As the blocked toggle cannot exchange the panels
        // either, showDetailOrSummary is called by hand below.
        const QSignalBlocker quietPage(cxPage);
        const QSignalBlocker quietSwitch(rMxb);
        cxPage->setCurrentIndex(1);
        rMxb->setChecked(true);
    }
    showDetailOrSummary();
    for (ui::Grid* g : {cxGrid1View, cxGrid2View, cxGrid3View}) g->applySession(s_);
    btnSearch2Click();
}

// Turning a page searches it again, so a document audited on one tab, or released on the other, is
// found where it now belongs.
void TF_Fyjsr::cxPageChange()
{
    if (cxPage->currentIndex() == 0) btnSearch1Click();
    else btnSearch2Click();
}

void TF_Fyjsr::showDetailOrSummary()
{
    RzPanel_Mx->setVisible(rMxb->isChecked());
    RzPanel_Hz->setVisible(!rMxb->isChecked());
}

bool TF_Fyjsr::detailShown() const
{
    return rMxb->isChecked();
}

// Turns the search row of either tab into a filter. The type goes as the text shown, so with the
// caption for all types chosen, that caption is what the query functions receive. The key is left
// empty and is filled in by btnSearch2Click alone.
ExpenseFilter TF_Fyjsr::filter(const ui::PeriodBox& period, const QComboBox& type, const QComboBox& dept) const
{
    const ui::PeriodBounds bounds = period.bounds();
    return {.from = bounds.from, .to = bounds.to, .type = type.currentText(), .dept = ui::chosenComboCode(dept), .key = {}};
}

void TF_Fyjsr::btnSearch1Click()
{
    const ExpenseQuery q = pendingExpensesQuery(filter(*period1, *comFylx, *comDept));
    foundation::openQuery(Q_Fysr2, q.sql, q.params);
}

// The view chosen decides both the SQL and the query object that receives it. The two choices must
// agree, because the detail and summary grids read different fields.
void TF_Fyjsr::btnSearch2Click()
{
    ExpenseFilter f = filter(*period2, *comFylx2, *comDept2);
    f.key = foundation::sanitizeText(tkey->text().trimmed());
    const ExpenseQuery q = detailShown() ? auditedExpensesQuery(f) : expenseSummaryQuery(f);
    foundation::openQuery(detailShown() ? Q_Fysr1 : Q_DhxsHZ, q.sql, q.params);
}

void TF_Fyjsr::f2Key()
{
    cxPageChange();
}

// Takes the row id left by the dialog's print button and empties the field before the preview, so
// that the same id cannot be printed again later. An empty text or one that is no number becomes 0
// and prints nothing.
void TF_Fyjsr::printHandedOver()
{
    const qint64 id = s_.formHandOver.toLongLong();
    s_.formHandOver.clear();
    if (id > 0) setPrinPara(id);
}

// Runs an entry dialog and acts on its answer. The row and mode are set beforehand because the
// dialog's FormActivate reads both, and formContext is emptied so that an old ok is not taken for
// a new save. After a save formContext is ok and formMode holds the document number instead of the
// mode; after a cancel no audit and no print follow.
void TF_Fyjsr::openEntry(const QString& formClass, const QString& mode, qint64 rowId)
{
    auto* dialog = forms_.form<ExpenseDialog>(formClass);
    if (!dialog) return;
    dialog->setModifiedRow(rowId);
    s_.formMode = mode;
    s_.formContext.clear();
    s_.formHandOver.clear();
    ui::execModal(*dialog);
    // The list is refreshed first, so a new document is shown even if the audit that may follow is
    // refused. formMode may be cleared only after checkDj, which takes the number by reference,
    // and printing comes last so that the voucher is read after the audit.
    btnSearch1Click();
    // Saving audits at once when the shop wants it; the audit right is not asked on this path.
    if (mode == QLatin1String("fy_add") && s_.formContext == QLatin1String("ok") && foundation::isOn(s_.auditOnSave)) checkDj(s_.formMode);
    s_.formMode.clear();
    s_.formContext.clear();
    printHandedOver();
}

void TF_Fyjsr::btn_ZjfyClick()
{
    openEntry(QStringLiteral("TF_Fyjsr_Add"), QStringLiteral("fy_add"), 0);
}

// The mode is the same as for an expense; the dialog class alone makes it income.
void TF_Fyjsr::btn_ZjsrClick()
{
    openEntry(QStringLiteral("TF_Fyjsr_Add1"), QStringLiteral("fy_add"), 0);
}

void TF_Fyjsr::btn_ModiClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const ui::GridRow row = cxGrid2View->current();
    // The flag 2 marks income and opens TF_Fyjsr_Add1; any other value opens the expense dialog.
    const bool income = row.text(QStringLiteral("fy_flag")) == QLatin1String("2");
    openEntry(income ? QStringLiteral("TF_Fyjsr_Add1") : QStringLiteral("TF_Fyjsr_Add"), QStringLiteral("fy_modi"),
              row.value(QStringLiteral("id")).toLongLong());
}

// A row without fy_flag is passed over silently. The deletion goes by document number, and the
// search follows a refusal as well, so the list shows the present state either way.
void TF_Fyjsr::btn_DeleClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const ui::GridRow row = cxGrid2View->current();
    if (row.text(QStringLiteral("fy_flag")).isEmpty()) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该信息吗！"))) return;
    if (const ExpenseOutcome r = deleteExpense(db_, row.text(QStringLiteral("gl_djh"))); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch1Click();
}

// Always refreshes the pending list, also after a refusal, since the document may have changed
// elsewhere.
void TF_Fyjsr::checkDj(const QString& number)
{
    if (const ExpenseOutcome r = auditExpenses(db_, s_, {number}); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch1Click();
}

// The numbers come from the grid, not from a new query: the filter of the last search limits what
// is audited, and a document saved elsewhere since then is left out. They go to auditExpenses in
// one call, so a refusal gives one notice for the whole lot.
void TF_Fyjsr::btn_CheckClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"))) return;
    QStringList numbers;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) numbers << cxGrid2View->row(r).text(QStringLiteral("gl_djh"));
    if (const ExpenseOutcome r = auditExpenses(db_, s_, numbers); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch1Click();
}

void TF_Fyjsr::btnRChkClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要审核当前信息吗！"))) return;
    checkDj(cxGrid2View->current().text(QStringLiteral("gl_djh")));
}

void TF_Fyjsr::setPrinPara(qint64 id)
{
    const CashVoucher v = expenseVoucher(db_, s_, id);
    // An empty title means there is no voucher to show, and the preview is left out.
    if (!v.title.isEmpty()) previewCashVoucher(v, s_, QStringLiteral("fyd"));
}

void TF_Fyjsr::btn_ChaKanClick()
{
    if (cxGrid2View->rowCount() > 0) setPrinPara(cxGrid2View->current().value(QStringLiteral("id")).toLongLong());
}

// Refused in the summary, whose rows carry no id.
void TF_Fyjsr::btn_ChaKan2Click()
{
    if (!detailShown()) {
        ui::msg().notice(summaryRefusal("查看单据"));
        return;
    }
    if (cxGrid1View->rowCount() > 0) setPrinPara(cxGrid1View->current().value(QStringLiteral("id")).toLongLong());
}

void TF_Fyjsr::btn_Export0Click()
{
    cxGrid2View->exportToExcel();
}

void TF_Fyjsr::btn_ExportClick()
{
    (detailShown() ? cxGrid1View : cxGrid3View)->exportToExcel();
}

void TF_Fyjsr::btn_PrinClick()
{
    if (cxGrid2View->rowCount() > 0) previewPeriodList("fyjsrdsh", Q_Fysr2, *period1);
}

// Each view has its own report name and must be paired with its own query; an empty grid prints
// nothing.
void TF_Fyjsr::cxButton2Click()
{
    if (detailShown()) {
        if (cxGrid1View->rowCount() > 0) previewPeriodList("fyjsrmxb", Q_Fysr1, *period2);
    } else if (cxGrid3View->rowCount() > 0) {
        previewPeriodList("fyjsrhzb", Q_DhxsHZ, *period2);
    }
}

// Serves both the button and the context menu. The refusal that depends on the number comes before
// the question, so the operator is not asked to confirm something that will not be done;
// cancelExpenseAudit can still refuse afterwards. Only the audited list is searched again here,
// and the pending one follows when its tab is turned to.
void TF_Fyjsr::btn_UnChkClick()
{
    if (cxPage->currentIndex() != 1) return;
    if (!detailShown()) {
        ui::msg().notice(summaryRefusal("取消审核"));
        return;
    }
    if (cxGrid1View->rowCount() == 0) return;
    const QString number = cxGrid1View->current().text(QStringLiteral("gl_djh"));
    if (const QString refusal = expenseCancelRefusal(number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    if (const ExpenseOutcome r = cancelExpenseAudit(db_, number); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch2Click();
}

// Closing hides the form, and hideEvent then closes the three queries.
void TF_Fyjsr::btnExitClick()
{
    reject();
}

} // namespace tarv::finance
