/*
 * Runs the cash and bank journal dialog, with pending documents on the first tab and audited ones,
 * as detail or summary, on the second. Buttons, menu items and keys reach their handlers through
 * the xjyhActions table. A search turns the controls into a JournalFilter, builds the statement
 * and opens it on the query behind the visible grid. Handlers that change documents call journal
 * functions or entry dialogs and then search again. FormActivate has to run before use, since it
 * sets the periods, fills the account boxes and makes the first search; hiding the dialog closes
 * the queries.
 */
#include "finance/xjyh.h"

#include "finance/cashjournal.h"
#include "finance/listparts.h"
#include "ui/listkit/listform.h"
#include "finance/xjyh_entry.h"
#include "foundation/services/oplog.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::finance {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// Ties control names and keys to handlers. A button and its right-click twin, such as btn_Check
// and btnRChk, share a handler but have an entry each, so a change to module or rights has to be
// made in both. The last two entries have no control and answer to keys alone.
const std::vector<ui::FormAction<TF_Xjyh>> xjyhActions = {
    {.control = "btnSearch1", .run = &TF_Xjyh::btnSearch1Click},
    {.control = "btn_Rukuan", .run = &TF_Xjyh::btn_RukuanClick},
    {.control = "btn_Chuk", .run = &TF_Xjyh::btn_ChukClick},
    {.control = "btn_Yhzz", .run = &TF_Xjyh::btn_YhzzClick},
    {.control = "btn_Modi", .run = &TF_Xjyh::btn_ModiClick},
    {.control = "btn_Dele", .run = &TF_Xjyh::btn_DeleClick},
    {.control = "btn_Check", .module = "rcgl", .rights = {15}, .run = &TF_Xjyh::btn_CheckClick},
    {.control = "btnRChk", .module = "rcgl", .rights = {15}, .run = &TF_Xjyh::btn_CheckClick},
    {.control = "btn_ChaKan", .run = &TF_Xjyh::btn_ChaKanClick},
    {.control = "btn_Export0", .run = &TF_Xjyh::btn_Export0Click},
    {.control = "btn_Qcjz", .run = &TF_Xjyh::btn_QcjzClick},
    {.control = "btn_Prin", .run = &TF_Xjyh::btn_PrinClick},
    {.control = "btn_Exit", .run = &TF_Xjyh::btnExitClick},
    {.control = "btnRDybj", .run = &TF_Xjyh::btnRDybjClick},
    {.control = "btnSearch2", .run = &TF_Xjyh::btnSearch2Click},
    {.control = "btn_UnChk", .module = "rcgl", .rights = {15}, .run = &TF_Xjyh::btn_UnChkClick},
    {.control = "btnRUnChk", .module = "rcgl", .rights = {15}, .run = &TF_Xjyh::btn_UnChkClick},
    {.control = "btn_Cxjs", .run = &TF_Xjyh::btn_CxjsClick},
    {.control = "btn_Export", .run = &TF_Xjyh::btn_ExportClick},
    {.control = "btn_Prin2", .run = &TF_Xjyh::btn_Prin2Click},
    {.control = "btn_Exit2", .run = &TF_Xjyh::btnExitClick},
    {.control = "btnRDybj2", .run = &TF_Xjyh::btnRDybj2Click},
    {.keys = {Qt::Key_F2}, .run = &TF_Xjyh::f2Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Xjyh::btnExitClick},
};

// Columns that both document grids show are defined once, so a changed caption or width reaches
// the pending and the detail list together.
const GridColumn dateColumn{.field = "xj_rq", .caption = "日期", .width = 90};
const GridColumn numberColumn{.field = "gl_djh", .caption = "单据号", .width = 120};
const GridColumn kindColumn{.field = "xj_dlx", .caption = "单据类型", .width = 100};
const GridColumn amountColumn{.field = "xj_je", .caption = "发生金额", .width = 90, .kind = ColumnKind::Amount};
const GridColumn accountColumn{.field = "xj_kmmc", .caption = "账户名称", .width = 90};
const GridColumn partnerColumn{.field = "ghs_name", .caption = "往来单位", .width = 130};
const GridColumn employeeColumn{.field = "u_name", .caption = "经办人"};
const GridColumn operatorColumn{.field = "a_name", .caption = "操作员"};
const GridColumn noteColumn{.field = "xj_note", .caption = "备注", .width = 160};

// The hidden id is what btn_ModiClick and btn_ChaKanClick read from the current row to find the
// journal row, so it has to stay in the list although it is not displayed.
const std::vector<GridColumn> pendingColumns = {
    dateColumn, numberColumn, kindColumn, amountColumn, accountColumn, partnerColumn, employeeColumn, operatorColumn, noteColumn,
    ui::hiddenColumn("id"), ui::hiddenColumn("xj_ljje"), ui::hiddenColumn("ck_name")};

const std::vector<GridColumn> detailColumns = {
    dateColumn, numberColumn, kindColumn, amountColumn,
    {.field = "xj_ljje", .caption = "累计余额", .width = 90, .kind = ColumnKind::Amount},
    accountColumn, partnerColumn, employeeColumn, operatorColumn, noteColumn,
    ui::hiddenColumn("id"), ui::hiddenColumn("ghs_sn"), ui::hiddenColumn("ck_name"), ui::hiddenColumn("xj_chk")};

const std::vector<GridColumn> summaryColumns = {
    {.field = "xj_kmmc", .caption = "账户名称", .width = 160},
    {.field = "sfje", .caption = "发生金额", .width = 120, .kind = ColumnKind::Amount},
    {.field = "ljje", .caption = "累计余额", .width = 120, .kind = ColumnKind::Amount},
};

// The names of the two grid layouts. FormActivate restores by them and the layout commands define
// by them, so both sides must use the same one. The summary grid has none and sizes its columns
// automatically.
constexpr auto pendingLayout = "xjyh";
constexpr auto detailLayout = "xjyhtj";

QComboBox* accountBox(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(120);
    return c;
}

ui::KeyBox* keyBox(const char* name, QWidget* parent)
{
    auto* k = new ui::KeyBox(parent);
    k->setObjectName(QString::fromLatin1(name));
    k->setPlaceholderText(QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询"));
    k->setToolTip(k->placeholderText());
    k->setMinimumWidth(220);
    return k;
}

QHBoxLayout* searchRow(ui::PeriodBox* period, QComboBox* account, ui::KeyBox* key, QPushButton* search, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("日期："), parent));
    row->addWidget(period);
    row->addWidget(new QLabel(QStringLiteral("账户："), parent));
    row->addWidget(account);
    row->addWidget(key, 1);
    row->addWidget(search);
    return row;
}

} // namespace

TF_Xjyh::TF_Xjyh(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Xjyh2(c.db, QStringLiteral("Q_Xjyh2")),
      Q_Dhxssp(c.db, QStringLiteral("Q_Dhxssp")), Q_Xjyh1(c.db, QStringLiteral("Q_Xjyh1"))
{
    setObjectName(QStringLiteral("TF_Xjyh"));
    setWindowTitle(QStringLiteral("现金银行"));
    resize(1000, 620);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    buildPendingTab();
    buildAuditedTab();
    buildMenus();
    (new QVBoxLayout(this))->addWidget(cxPage);

    // Connected after the tabs are added: the first addTab already changes the current page from
    // none to 0 and would start a search on an unfinished dialog.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });
    actions_ = new ui::FormActions(*this, xjyhActions, db_, s_);
}

// The queries are members and are destroyed before the QObject base deletes its child widgets, so
// grids left to their parents would outlive them. Deleting a child early also removes it from its
// parent, so none is deleted twice.
TF_Xjyh::~TF_Xjyh()
{
    // The grids go before the queries they show.
    delete cxGrid1View;
    delete cxGrid2View;
    delete cxGrid3View;
}

// The button bar writes each new button into the member whose address it is given, which is how
// btn_Rukuan and the others get their values. The grid is bound to Q_Xjyh2 once and later shows
// what btnSearch1Click opens on that query.
void TF_Xjyh::buildPendingTab()
{
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    period1 = ui::tabPeriodBox(1, s_, cxTab1);
    comYhzh = accountBox("comYhzh", cxTab1);
    tKey1 = keyBox("tKey1", cxTab1);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", cxTab1);
    cxGrid2View = ui::listGrid("cxGrid2View", pendingColumns,
                       {GridFooter::count(QStringLiteral("xj_rq")), GridFooter::sum(QStringLiteral("xj_je"), ColumnKind::Amount)}, &Q_Xjyh2,
                       cxTab1);

    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_Rukuan, "btn_Rukuan", "进款"},
                                      {&btn_Chuk, "btn_Chuk", "出款"},
                                      {&btn_Yhzz, "btn_Yhzz", "银行转账"},
                                      {&btn_Modi, "btn_Modi", "修改"},
                                      {&btn_Dele, "btn_Dele", "删除"},
                                      {&btn_Check, "btn_Check", "审核"},
                                      {&btn_ChaKan, "btn_ChaKan", "查看单据"},
                                      {&btn_Export0, "btn_Export0", "导出"},
                                      {&btn_Qcjz, "btn_Qcjz", "期初建账"},
                                      {&btn_Prin, "btn_Prin", "打印"},
                                      {&btn_Exit, "btn_Exit", "退出"}},
                                     cxTab1);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(cxTab1);
    layout->addLayout(buttons);
    layout->addLayout(searchRow(period1, comYhzh, tKey1, btnSearch1, cxTab1));
    layout->addWidget(cxGrid2View, 1);
    cxPage->addTab(cxTab1, QStringLiteral("现金银行"));

    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
}

void TF_Xjyh::buildAuditedTab()
{
    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    period2 = ui::tabPeriodBox(2, s_, cxTab2);
    comYhzh2 = accountBox("comYhzh2", cxTab2);
    tKey2 = keyBox("tKey2", cxTab2);
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", cxTab2);
    rMxb = new QRadioButton(QStringLiteral("明细表"), cxTab2);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), cxTab2);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    // Checked before the toggled connection below exists, so it starts no search.
    rMxb->setChecked(true);

    const auto panel = [this](const char* name) {
        auto* p = new QWidget(cxTab2);
        p->setObjectName(QString::fromLatin1(name));
        (new QVBoxLayout(p))->setContentsMargins(0, 0, 0, 0);
        return p;
    };
    RzPanel_Mx = panel("RzPanel_Mx");
    cxGrid3View = ui::listGrid("cxGrid3View", detailColumns,
                       {GridFooter::count(QStringLiteral("xj_rq")), GridFooter::sum(QStringLiteral("xj_je"), ColumnKind::Amount)}, &Q_Dhxssp,
                       RzPanel_Mx);
    RzPanel_Mx->layout()->addWidget(cxGrid3View);
    RzPanel_Hz = panel("RzPanel_Hz");
    cxGrid1View = ui::listGrid("cxGrid1View", summaryColumns,
                       {GridFooter::count(QStringLiteral("xj_kmmc")), GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Amount),
                        GridFooter::sum(QStringLiteral("ljje"), ColumnKind::Amount)},
                       &Q_Xjyh1, RzPanel_Hz);
    cxGrid1View->setAutoColumnWidth(true);
    RzPanel_Hz->layout()->addWidget(cxGrid1View);
    RzPanel_Hz->hide();

    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_UnChk, "btn_UnChk", "取消审核"},
                                      {&btn_Cxjs, "btn_Cxjs", "重新计算"},
                                      {&btn_Export, "btn_Export", "导出"},
                                      {&btn_Prin2, "btn_Prin2", "打印"},
                                      {&btn_Exit2, "btn_Exit2", "退出"}},
                                     cxTab2);
    buttons->addStretch();
    buttons->addWidget(rMxb);
    buttons->addWidget(rHzb);

    auto* layout = new QVBoxLayout(cxTab2);
    layout->addLayout(buttons);
    layout->addLayout(searchRow(period2, comYhzh2, tKey2, btnSearch2, cxTab2));
    layout->addWidget(RzPanel_Mx, 1);
    layout->addWidget(RzPanel_Hz, 1);
    cxPage->addTab(cxTab2, QStringLiteral("现金银行统计"));

    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    // Both radio buttons have cxTab2 as parent and so exclude each other: choosing rHzb unchecks
    // rMxb. Listening to rMxb alone therefore catches both directions, and listening to both would
    // search twice per switch.
    connect(rMxb, &QRadioButton::toggled, this, [this] {
        showDetailOrSummary();
        btnSearch2Click();
    });
}

void TF_Xjyh::buildMenus()
{
    pendingMenu = new QMenu(this);
    btnRChk = ui::menuAction(pendingMenu, "btnRChk", "审核(&Z)");
    btnRDybj = ui::menuAction(pendingMenu, "btnRDybj", "定义列表布局(&B)");
    cxGrid2View->setContextMenu(pendingMenu, [this] { return cxGrid2View->rowCount() > 0; });
    // The caption is set each time the menu opens, so it follows the session as it is then.
    connect(pendingMenu, &QMenu::aboutToShow, this, [this] { ui::captionLayoutCommand(btnRDybj, foundation::session()); });

    detailMenu = new QMenu(this);
    btnRUnChk = ui::menuAction(detailMenu, "btnRUnChk", "取消审核(&Z)");
    btnRDybj2 = ui::menuAction(detailMenu, "btnRDybj2", "定义列表布局(&B)");
    cxGrid3View->setContextMenu(detailMenu, [this] { return cxGrid3View->rowCount() > 0; });
    connect(detailMenu, &QMenu::aboutToShow, this, [this] { ui::captionLayoutCommand(btnRDybj2, foundation::session()); });
}

// A spontaneous hide comes from the window system, for instance when the window is minimised, and
// the lists must survive it. A hide by the program, such as reject(), closes the three queries;
// FormActivate opens an audited one again and the pending one follows with its next search.
void TF_Xjyh::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        Q_Dhxssp.close();
        Q_Xjyh1.close();
        Q_Xjyh2.close();
    }
    QDialog::hideEvent(event);
}

// Resets the dialog for a new use: this month on both tabs, the audited tab in front, detail
// shown, keys empty. The order matters at the end, as btnSearch2Click reads the account box that
// fillAccountBoxes has just filled.
void TF_Xjyh::FormActivate()
{
    const ui::DateRange month = ui::periodRange(ui::Period::ThisMonth, s_.clock.date());
    period1->setRange(month);
    period2->setRange(month);
    {
        // Without the blockers, switching the page or the radio button would each start a search
        // before the keys are cleared and the account boxes filled. showDetailOrSummary is called
        // by hand afterwards because the blocked toggled signal did not do it.
        const QSignalBlocker quietPage(cxPage);
        const QSignalBlocker quietSwitch(rMxb);
        cxPage->setCurrentIndex(1);
        rMxb->setChecked(true);
    }
    showDetailOrSummary();
    tKey1->clear();
    tKey2->clear();
    for (ui::Grid* g : {cxGrid1View, cxGrid2View, cxGrid3View}) g->applySession(s_);
    ui::restoreGridLayout(QString::fromLatin1(pendingLayout), *cxGrid2View);
    ui::restoreGridLayout(QString::fromLatin1(detailLayout), *cxGrid3View);
    fillAccountBoxes();
    btnSearch2Click();
}

// The filters take currentText(), so the account reaches the journal queries as the text shown.
// Refilling is followed by index 0, which drops an account chosen in an earlier use of the dialog.
void TF_Xjyh::fillAccountBoxes()
{
    for (QComboBox* box : {comYhzh, comYhzh2}) {
        ui::fillCodeCombo(*box, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_name"), QStringLiteral("id"),
                          QString::fromUtf8(allAccountsCaption));
        box->setCurrentIndex(0);
    }
}

// Searches again on every tab change instead of showing the rows read earlier, since an audit or
// its cancelling on the other tab may have changed them.
void TF_Xjyh::cxPageChange()
{
    if (cxPage->currentIndex() == 0) btnSearch1Click();
    else btnSearch2Click();
}

void TF_Xjyh::showDetailOrSummary()
{
    RzPanel_Mx->setVisible(rMxb->isChecked());
    RzPanel_Hz->setVisible(!rMxb->isChecked());
}

bool TF_Xjyh::detailShown() const
{
    return rMxb->isChecked();
}

JournalFilter TF_Xjyh::pendingFilter() const
{
    return {.from = period1->from().toString(QString::fromLatin1(journalDateFormat)),
            .to = period1->to().toString(QString::fromLatin1(journalDateFormat)),
            .account = comYhzh->currentText(),
            .key = foundation::sanitizeText(tKey1->text().trimmed())};
}

JournalFilter TF_Xjyh::auditedFilter() const
{
    const ui::PeriodBounds bounds = period2->bounds();
    return {.from = bounds.from, .to = bounds.to, .account = comYhzh2->currentText(), .key = foundation::sanitizeText(tKey2->text().trimmed())};
}

void TF_Xjyh::btnSearch1Click()
{
    const JournalQuery q = pendingListQuery(pendingFilter());
    foundation::openQuery(Q_Xjyh2, q.sql, q.params);
}

// The mode picks statement and query together: Q_Dhxssp feeds the detail grid and Q_Xjyh1 the
// summary grid, whose columns differ. The query of the hidden grid keeps its old rows until the
// radio button switches back, which searches again.
void TF_Xjyh::btnSearch2Click()
{
    const JournalFilter f = auditedFilter();
    const JournalQuery q = detailShown() ? auditedDetailQuery(f) : auditedSummaryQuery(f);
    foundation::openQuery(detailShown() ? Q_Dhxssp : Q_Xjyh1, q.sql, q.params);
}

void TF_Xjyh::f2Key()
{
    cxPageChange();
}

// The session's formMode works in both directions. It carries "add" or "modi" into the dialog and
// is read back when execModal returns; after an add, a value that is neither "add" nor empty is
// taken as the number of the new document. If "add" comes back unchanged, no audit follows.
void TF_Xjyh::openEntry(const QString& formClass, const QString& mode, qint64 rowId)
{
    QDialog* dialog = forms_.form(formClass);
    if (!dialog) return;
    // The row is handed over before the dialog is shown. For a dialog that is no
    // CashMovementDialog the cast gives null and the row is not passed.
    if (auto* movement = dynamic_cast<CashMovementDialog*>(dialog)) movement->setModifiedRow(rowId);
    s_.formMode = mode;
    ui::execModal(*dialog);
    const QString number = s_.formMode;
    s_.formMode.clear();
    // Saving audits at once when the shop wants it; the audit right is not asked on this path.
    if (mode == QLatin1String("add") && number != mode && !number.isEmpty() && foundation::isOn(s_.auditOnSave))
        if (const JournalOutcome r = checkDj(db_, number); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch1Click();
}

void TF_Xjyh::btn_RukuanClick()
{
    openEntry(QStringLiteral("TF_Xjyh_Jk"), QStringLiteral("add"));
}

void TF_Xjyh::btn_ChukClick()
{
    openEntry(QStringLiteral("TF_Xjyh_Ck"), QStringLiteral("add"));
}

void TF_Xjyh::btn_YhzzClick()
{
    openEntry(QStringLiteral("TF_Xjyh_Zz"), QStringLiteral("add"));
}

// The refusal has to be asked first, since past it a number whose direction is not Out opens
// TF_Xjyh_Jk, whatever kind of document it is.
void TF_Xjyh::btn_ModiClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const ui::GridRow row = cxGrid2View->current();
    const QString number = row.text(QStringLiteral("gl_djh"));
    if (const QString refusal = modifyRefusal(number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    const bool out = directionOfNumber(number) == MoneyDirection::Out;
    openEntry(out ? QStringLiteral("TF_Xjyh_Ck") : QStringLiteral("TF_Xjyh_Jk"), QStringLiteral("modi"),
              row.value(QStringLiteral("id")).toLongLong());
}

void TF_Xjyh::btn_DeleClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const QString number = cxGrid2View->current().text(QStringLiteral("gl_djh"));
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该信息吗！"))) return;
    deleteMovement(db_, number);
    btnSearch1Click();
}

void TF_Xjyh::btn_CheckClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const QString number = cxGrid2View->current().text(QStringLiteral("gl_djh"));
    if (!ui::msg().confirm(QStringLiteral("您确定要审核当前信息吗！"))) return;
    if (const JournalOutcome r = checkDj(db_, number); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch1Click();
}

// An empty title is the sign that there is no voucher to show; nothing opens and no message
// appears.
void TF_Xjyh::btn_ChaKanClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const CashVoucher v = journalRowVoucher(db_, s_, cxGrid2View->current().value(QStringLiteral("id")).toLongLong());
    if (!v.title.isEmpty()) previewCashVoucher(v, s_);
}

void TF_Xjyh::btn_Export0Click()
{
    cxGrid2View->exportToExcel();
}

void TF_Xjyh::btn_QcjzClick()
{
    forms_.exec(QStringLiteral("TF_Yhzh"));
    btnSearch1Click();
}

// Without a dataset name the template's own is used, so the report has to read its rows from a
// dataset called "xjyhdsh".
void TF_Xjyh::btn_PrinClick()
{
    if (cxGrid2View->rowCount() > 0) previewPeriodList("xjyhdsh", Q_Xjyh2, *period1);
}

// Summary rows add up an account's documents and have no gl_djh column, so cancelling needs the
// detail list on the audited tab. The refusal is asked before the question, and cancelAudit can
// still refuse after it.
void TF_Xjyh::btn_UnChkClick()
{
    if (cxPage->currentIndex() != 1 || !detailShown() || cxGrid3View->rowCount() == 0) return;
    const QString number = cxGrid3View->current().text(QStringLiteral("gl_djh"));
    if (const QString refusal = cancelAuditRefusal(number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    if (const JournalOutcome r = cancelAudit(db_, number); !r.ok()) ui::msg().notice(r.refusal);
    btnSearch2Click();
}

// Recalculates from the start date of the period for the account chosen; the end date and the key
// play no part. If recomputeAccounts throws, neither the completion notice nor the new search is
// reached.
void TF_Xjyh::btn_CxjsClick()
{
    const QString from = period2->from().toString(QString::fromLatin1(journalDateFormat));
    if (!ui::msg().confirm(recomputeQuestion(comYhzh2->currentText(), from))) return;
    recomputeAccounts(db_, comYhzh2->currentText(), from);
    ui::msg().notice(QStringLiteral("重新计算完成！"));
    btnSearch2Click();
}

void TF_Xjyh::btn_ExportClick()
{
    (detailShown() ? cxGrid3View : cxGrid1View)->exportToExcel();
}

void TF_Xjyh::btn_Prin2Click()
{
    if (detailShown()) {
        if (cxGrid3View->rowCount() > 0) previewPeriodList("xjyhmxb", Q_Dhxssp, *period2);
    } else if (cxGrid1View->rowCount() > 0) {
        previewPeriodList("xjyhhzb", Q_Xjyh1, *period2);
    }
}

void TF_Xjyh::btnRDybjClick()
{
    ui::defineGridLayout(QString::fromLatin1(pendingLayout), *cxGrid2View);
}

void TF_Xjyh::btnRDybj2Click()
{
    ui::defineGridLayout(QString::fromLatin1(detailLayout), *cxGrid3View);
}

// Rejecting hides the dialog, and hideEvent then closes the queries.
void TF_Xjyh::btnExitClick()
{
    reject();
}

} // namespace tarv::finance
