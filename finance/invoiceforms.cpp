/*
 * Builds and drives a tabbed invoice register that serves the customer side and the supplier side
 * alike, taking captions, field names, document prefixes and dialog classes from its InvoiceSide.
 * The waiting tab and the ledger tab each switch between a detail grid and a summary grid, and
 * each of the four grids is bound to its own query. A search turns the tab's boxes into an
 * InvoiceFilter, builds SQL for the chosen view and reopens the matching query. FormActivate
 * resets the boxes and runs the first search, and a real hide closes the queries again. The
 * session carries the picked party between the chooser and the searches, and formMode between this
 * form and its modal dialogs.
 */
#include "finance/invoiceforms.h"

#include "finance/invoiceforms_p.h"
#include "ui/listkit/listform.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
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

// The name becomes the Qt object name. It is a parameter because the ledger's name box is called
// differently on each side (ledgerNameBox).
ui::KeyBox* invoiceKeyBox(const char* name, QWidget* parent)
{
    auto* k = new ui::KeyBox(parent);
    k->setObjectName(QLatin1String(name));
    k->setMinimumWidth(110);
    return k;
}

QToolButton* pickerButton(const char* name, QWidget* parent)
{
    auto* b = ui::named(new QToolButton(parent), name);
    b->setText(QStringLiteral("…"));
    return b;
}

// The panel exists so that a whole grid can be shown or hidden with one call when the user
// switches between detail and summary. Zero margins keep the grid flush with the tab.
QWidget* gridPanel(const char* name, ui::Grid* grid, QWidget* parent)
{
    auto* p = ui::named(new QWidget(parent), name);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grid);
    return p;
}

// The partner column's field name comes from the side, since the two sides deliver the name under
// different fields. The hidden id and fp_ghskh columns are not for the user: rowView and the
// delete and audit commands read them from the current row.
std::vector<GridColumn> waitingColumns(const InvoiceSide& side)
{
    return {{.field = "gl_djh", .caption = "单据号", .width = 120},
            {.field = "fp_rq", .caption = "开单日期", .width = 130},
            {.field = "fp_no", .caption = "发票号码", .width = 100},
            {.field = "fp_yfje", .caption = "应开票金额", .width = 90, .kind = ColumnKind::Amount},
            {.field = "fp_kpje", .caption = "已开票金额", .width = 90, .kind = ColumnKind::Amount},
            {.field = "fp_djtxt", .caption = "单据类型", .width = 90},
            {.field = QLatin1String(side.partnerName()), .caption = partyLabel(side, "名称"), .width = 140},
            {.field = "u_name", .caption = "经办人"},
            {.field = "a_name", .caption = "操作员"},
            {.field = "fp_note", .caption = "备注", .width = 160, .fills = true},
            ui::hiddenColumn("id"), ui::hiddenColumn("fp_ghskh")};
}

// Carries every field rowView reads, as waitingColumns does, so one row reader serves both detail
// grids. Here the party number is a visible column and only id and u_sn are hidden.
std::vector<GridColumn> ledgerColumns(const InvoiceSide& side)
{
    return {{.field = "fp_ghskh", .caption = partyLabel(side, "编号"), .width = 70},
            {.field = QLatin1String(side.partnerName()), .caption = partyLabel(side, "名称"), .width = 130},
            {.field = "fp_rq", .caption = "开单日期", .width = 130},
            {.field = "gl_djh", .caption = "单据号", .width = 120},
            {.field = "fp_no", .caption = "发票号码", .width = 90},
            {.field = "fp_qcje", .caption = "期初应开", .width = 80, .kind = ColumnKind::Amount},
            {.field = "fp_yfje", .caption = "本期应开", .width = 80, .kind = ColumnKind::Amount},
            {.field = "fp_kpje", .caption = "本期已开", .width = 80, .kind = ColumnKind::Amount},
            {.field = "fp_ljje", .caption = "期末应开金额", .width = 90, .kind = ColumnKind::Amount},
            {.field = "fp_djtxt", .caption = "单据类型", .width = 90},
            {.field = "fp_kprq", .caption = "开票日期", .width = 90},
            {.field = "u_name", .caption = "经办人"},
            {.field = "a_name", .caption = "操作员"},
            {.field = "fp_note", .caption = "备注", .width = 140, .fills = true},
            ui::hiddenColumn("id"), ui::hiddenColumn("u_sn")};
}

// The amount fields here have no fp_ prefix, unlike the detail view, so footers and colour rules
// for this grid must use the short names such as wfje.
std::vector<GridColumn> ledgerSummaryColumns(const InvoiceSide& side)
{
    return {{.field = "fp_ghskh", .caption = partyLabel(side, "编号"), .width = 90},
            {.field = QLatin1String(side.partnerName()), .caption = partyLabel(side, "名称"), .width = 180},
            {.field = "qcje", .caption = "期初应开", .width = 100, .kind = ColumnKind::Amount},
            {.field = "yfje", .caption = "本期应开", .width = 100, .kind = ColumnKind::Amount},
            {.field = "kpje", .caption = "本期已开", .width = 100, .kind = ColumnKind::Amount},
            {.field = "wfje", .caption = "期末应开票金额", .width = 110, .kind = ColumnKind::Amount}};
}

std::vector<GridColumn> waitingSummaryColumns(const InvoiceSide& side)
{
    return {{.field = "fp_ghskh", .caption = partyLabel(side, "编号"), .width = 90},
            {.field = QLatin1String(side.partnerName()), .caption = partyLabel(side, "名称"), .width = 200},
            {.field = "yfje", .caption = "未开票金额", .width = 110, .kind = ColumnKind::Amount}};
}

// A non-zero closing balance is drawn in red.
void redWhenOwed(ui::Grid& g, const char* field)
{
    const QString f = QLatin1String(field);
    // The field name is captured by value because the grid keeps the callback long after this
    // function has returned. Only the named cell is coloured, not its row: a balance of 50 or of
    // -50 turns red, while 0 returns an invalid QColor and so asks for no colour.
    g.setCellColour([f](const ui::GridRow& row, const QString& column) {
        return column == f && row.number(f) != 0 ? ui::cxStyleRed() : QColor();
    });
}

} // namespace

// ---- the register ------------------------------------------------------------------------------

InvoiceRegister::InvoiceRegister(const shell::FormContext& c, const InvoiceSide& side)
    : ui::FormDialog(c.parent), side_(side), forms_(c.forms), db_(c.db), s_(c.session), Q_Shdj(c.db, QStringLiteral("Q_Shdj")),
      Q_ShdjHz(c.db, QStringLiteral("Q_GhsFP2")), Q_GhsFP(c.db, QStringLiteral("Q_GhsFP")), Q_GhsFP2(c.db, QStringLiteral("Q_GhsFP2"))
{
    // Object name and title come from the side, so the same class appears as two different forms.
    setObjectName(QLatin1String(side.formClass));
    setWindowTitle(textOf(side.caption));
    resize(1100, 640);

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    buildWaitingTab();
    buildLedgerTab();
    (new QVBoxLayout(this))->addWidget(cxPage);

    // One chooser serves both tabs. It lists customers or suppliers according to the side, and
    // activeNameBox decides which tab's box receives the chosen name.
    chooser = new ui::PartnerChooser(
        db_, side.party == foundation::PartySide::Customer ? ui::PartnerChooser::Kind::Customer : ui::PartnerChooser::Kind::Supplier, this);
    chooser->setObjectName(QLatin1String(side.panel));
    chooser->setModifyAllowed(false);
    chooser->hideSearch(); // the tab's name box filters it
    chooser->hide();
    connect(chooser, &ui::PartnerChooser::chosen, this, [this](const QString& number, const QString& name) {
        // The order matters: filterOf uses the pick only while the name box holds text, so both
        // the number and the name must be in place before f2Key searches. setText does not emit
        // textEdited, so filling the box does not pop the list up again.
        s_.*(side_.picked) = number;
        chooser->hide();
        activeNameBox()->setText(name);
        f2Key();
    });
    for (ui::KeyBox* box : {tkey21, ledgerName}) {
        box->installEventFilter(this);
        // textEdited fires for typing only, not for setText or clear, so the list opens under the
        // box the user is editing and stays shut when the form resets its boxes.
        connect(box, &QLineEdit::textEdited, this, [this, box] { chooser->popUnder(box, this, false); });
    }
    // Connected after both tabs have been added, because adding the first page to a QTabWidget
    // already changes the current index and would start a search before the form is complete.
    // Switching tabs later always reloads the tab being shown.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        chooser->hide();
        f2Key();
    });

    // Only the first slot holds a right. The table below attaches it to the two audit commands,
    // the button and its menu item; the other entries name no module or rights.
    const std::array<int, 3> audit{side.auditRight, 0, 0};
    // The control strings are the object names given while the tabs were built, so renaming a
    // widget means changing its entry here too. A toolbar button and its menu twin share one
    // handler where they do the same job. Auditing is the exception: btn_Check handles the whole
    // list and btnRChk a single row.
    const std::vector<ui::FormAction<InvoiceRegister>> table = {
        {.control = "btnSearch1", .run = &InvoiceRegister::btnSearch1Click},
        {.control = "btnSearch2", .run = &InvoiceRegister::btnSearch2Click},
        {.control = "btnGhsSele", .run = &InvoiceRegister::btnGhsSeleClick},
        {.control = "btnGhsSele2", .run = &InvoiceRegister::btnGhsSeleClick},
        {.control = "btn_Add", .run = &InvoiceRegister::btn_AddClick},
        {.control = "btnRAdd", .run = &InvoiceRegister::btn_AddClick},
        {.control = "btn_Modi", .run = &InvoiceRegister::btn_ModiClick},
        {.control = "btnRModi", .run = &InvoiceRegister::btn_ModiClick},
        {.control = "btn_Dele", .run = &InvoiceRegister::btn_DeleClick},
        {.control = "btnRDele", .run = &InvoiceRegister::btn_DeleClick},
        {.control = "btn_Check", .module = invoiceRightsModule, .rights = audit, .run = &InvoiceRegister::btn_CheckClick},
        {.control = "btnRChk", .module = invoiceRightsModule, .rights = audit, .run = &InvoiceRegister::btnRChkClick},
        {.control = "btn_Export2", .run = &InvoiceRegister::btn_ExportClick},
        {.control = "btn_Prin2", .run = &InvoiceRegister::btn_PrinClick},
        {.control = "btn_Exit2", .run = &InvoiceRegister::btnExitClick},
        {.control = "btn_Xgjj", .run = &InvoiceRegister::btn_XgjjClick},
        {.control = "btn_ChaKan", .run = &InvoiceRegister::btn_ChaKanClick},
        {.control = "btn_UnChk", .run = &InvoiceRegister::btn_UnChkClick},
        {.control = "btnRPc", .run = &InvoiceRegister::btn_UnChkClick},
        {.control = "btn_Cxjs", .run = &InvoiceRegister::btn_CxjsClick},
        {.control = "btn_Export", .run = &InvoiceRegister::btn_ExportClick},
        {.control = "btn_Prin", .run = &InvoiceRegister::btn_PrinClick},
        {.control = "btn_Exit", .run = &InvoiceRegister::btnExitClick},
        {.keys = {Qt::Key_F2}, .run = &InvoiceRegister::f2Key},
        {.keys = {Qt::Key_F5}, .run = &InvoiceRegister::f5Key},
        {.keys = {Qt::Key_Escape}, .run = &InvoiceRegister::btnExitClick},
    };
    actions_ = new ui::FormActions(*this, table, db_, s_);
}

// Without these deletes the grids would be destroyed as child widgets by the base class, which
// happens after the query members are already gone. Deleting a child also removes it from its
// parent, so nothing is deleted twice.
InvoiceRegister::~InvoiceRegister()
{
    // The grids go before the queries they show.
    delete cxGrid1View;
    delete cxGrid2View;
    delete cxGrid3View;
    delete cxGrid4View;
}

// Runs before ledger building and before the chooser and the action table exist. Signals are
// connected at the end, so setting initial states here triggers no search.
void InvoiceRegister::buildWaitingTab()
{
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_Add, "btn_Add", "增加"},
                                      {&btn_Modi, "btn_Modi", "修改"},
                                      {&btn_Dele, "btn_Dele", "删除"},
                                      {&btn_Check, "btn_Check", "审核全部"},
                                      {&btn_Export2, "btn_Export2", "导出"},
                                      {&btn_Prin2, "btn_Prin2", "打印"},
                                      {&btn_Exit2, "btn_Exit2", "退出"}},
                                     cxTab1);
    buttons->addWidget(new QLabel(QStringLiteral("注：修改、删除功能只对单据号以“") + QLatin1String(side_.prefix) + QStringLiteral("”开头的单据起作用。"),
                                  cxTab1));
    buttons->addStretch();

    tkey21 = invoiceKeyBox("tkey21", cxTab1);
    btnGhsSele2 = pickerButton("btnGhsSele2", cxTab1);
    tkey22 = invoiceKeyBox("tkey22", cxTab1);
    period2 = ui::tabPeriodBox(2, s_, cxTab1);
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", cxTab1);
    rMxb2 = ui::named(new QRadioButton(QStringLiteral("明细表"), cxTab1), "rMxb2");
    rHzb2 = ui::named(new QRadioButton(QStringLiteral("汇总表"), cxTab1), "rHzb2");
    // Detail is the starting view. The toggled signal is connected further down, so this neither
    // queries nor switches panels, and the summary panel has to be hidden by hand below.
    rMxb2->setChecked(true);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(partyLabel(side_, "名称："), cxTab1));
    search->addWidget(tkey21);
    search->addWidget(btnGhsSele2);
    search->addWidget(new QLabel(QStringLiteral("单据号/备注："), cxTab1));
    search->addWidget(tkey22, 1);
    search->addWidget(new QLabel(QStringLiteral("日期："), cxTab1));
    search->addWidget(period2);
    search->addWidget(btnSearch2);
    search->addWidget(rMxb2);
    search->addWidget(rHzb2);

    cxGrid3View = ui::newGrid("cxGrid3View", waitingColumns(side_),
                       {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("fp_yfje"), ColumnKind::Amount),
                        GridFooter::sum(QStringLiteral("fp_kpje"), ColumnKind::Amount)},
                       Q_Shdj, cxTab1);
    std::vector<GridFooter> summaryFooters{GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Amount)};
    // The count goes in front of the sum because the party number is the leftmost column. Only
    // sides with waitingSummaryCounted set get it.
    if (side_.waitingSummaryCounted) summaryFooters.insert(summaryFooters.begin(), GridFooter::count(QStringLiteral("fp_ghskh")));
    cxGrid4View = ui::newGrid("cxGrid4View", waitingSummaryColumns(side_), std::move(summaryFooters), Q_ShdjHz, cxTab1);
    RzPanel_Mx2 = gridPanel("RzPanel_Mx2", cxGrid3View, cxTab1);
    RzPanel_Hz2 = gridPanel("RzPanel_Hz2", cxGrid4View, cxTab1);
    RzPanel_Hz2->hide();

    auto* layout = new QVBoxLayout(cxTab1);
    layout->addLayout(buttons);
    layout->addLayout(search);
    // Both panels take the same stretch, but a hidden widget gets no room in a Qt layout, so
    // whichever one is visible fills the rest of the tab.
    layout->addWidget(RzPanel_Mx2, 1);
    layout->addWidget(RzPanel_Hz2, 1);
    cxPage->addTab(cxTab1, textOf(side_.caption));

    barPopupMenu1 = ui::named(new QMenu(this), "barPopupMenu1");
    btnRChk = ui::menuAction(barPopupMenu1, "btnRChk", side_.auditItem);
    btnRAdd = ui::menuAction(barPopupMenu1, "btnRAdd", "增加(&X)");
    btnRModi = ui::menuAction(barPopupMenu1, "btnRModi", "修改(&Y)");
    btnRDele = ui::menuAction(barPopupMenu1, "btnRDele", "删除(&Z)");
    cxGrid3View->setContextMenu(barPopupMenu1);
    // States are worked out each time the menu opens, since they depend on the current row.
    // Auditing copies the toolbar button's state so the two cannot disagree, while modify and
    // delete need a row with the side's own prefix.
    connect(barPopupMenu1, &QMenu::aboutToShow, this, [this] {
        btnRChk->setEnabled(btn_Check->isEnabled());
        btnRModi->setEnabled(freeStandingCurrent());
        btnRDele->setEnabled(freeStandingCurrent());
    });

    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    // Listening to one button is enough: radio buttons with the same parent exclude each other, so
    // choosing the summary also toggles this one off. The search must follow the switch because
    // the two views use separate queries.
    connect(rMxb2, &QRadioButton::toggled, this, [this] {
        RzPanel_Mx2->setVisible(rMxb2->isChecked());
        RzPanel_Hz2->setVisible(!rMxb2->isChecked());
        btnSearch2Click();
    });
    for (QLineEdit* box : {static_cast<QLineEdit*>(tkey21), static_cast<QLineEdit*>(tkey22)})
        connect(box, &QLineEdit::returnPressed, this, [this] { btnSearch2Click(); });
    // Double-click has one meaning per side: with doubleClickModifies set it edits from the
    // waiting list, otherwise buildLedgerTab connects it to viewing the document from the ledger.
    if (side_.doubleClickModifies) connect(cxGrid3View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
}

// Mirrors the waiting tab with its own boxes and queries. The radio buttons belong to this tab's
// page, so they form a separate group and the two tabs remember detail or summary independently.
void InvoiceRegister::buildLedgerTab()
{
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_Xgjj, "btn_Xgjj", "发票登记"},
                                      {&btn_ChaKan, "btn_ChaKan", "查看单据"},
                                      {&btn_UnChk, "btn_UnChk", "排除单据"},
                                      {&btn_Cxjs, "btn_Cxjs", "重新计算"},
                                      {&btn_Export, "btn_Export", "导出"},
                                      {&btn_Prin, "btn_Prin", "打印"},
                                      {&btn_Exit, "btn_Exit", "退出"}},
                                     cxTab2);
    buttons->addStretch();

    ledgerName = invoiceKeyBox(side_.ledgerNameBox, cxTab2);
    btnGhsSele = pickerButton("btnGhsSele", cxTab2);
    tkey2 = invoiceKeyBox("tkey2", cxTab2);
    period1 = ui::tabPeriodBox(1, s_, cxTab2);
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", cxTab2);
    rMxb = ui::named(new QRadioButton(QStringLiteral("明细表"), cxTab2), "rMxb");
    rHzb = ui::named(new QRadioButton(QStringLiteral("汇总表"), cxTab2), "rHzb");
    rMxb->setChecked(true);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(partyLabel(side_, "名称："), cxTab2));
    search->addWidget(ledgerName);
    search->addWidget(btnGhsSele);
    search->addWidget(new QLabel(QStringLiteral("单据号/备注："), cxTab2));
    search->addWidget(tkey2, 1);
    search->addWidget(new QLabel(QStringLiteral("日期："), cxTab2));
    search->addWidget(period1);
    search->addWidget(btnSearch1);
    search->addWidget(rMxb);
    search->addWidget(rHzb);

    cxGrid1View = ui::newGrid("cxGrid1View", ledgerColumns(side_),
                       {GridFooter::count(QStringLiteral("fp_ghskh")), GridFooter::sum(QStringLiteral("fp_qcje"), ColumnKind::Amount),
                        GridFooter::sum(QStringLiteral("fp_yfje"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("fp_kpje"), ColumnKind::Amount)},
                       Q_GhsFP, cxTab2);
    redWhenOwed(*cxGrid1View, "fp_ljje");
    cxGrid2View = ui::newGrid("cxGrid2View", ledgerSummaryColumns(side_),
                       {GridFooter::count(QStringLiteral("fp_ghskh")), GridFooter::sum(QStringLiteral("qcje"), ColumnKind::Amount),
                        GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("kpje"), ColumnKind::Amount),
                        GridFooter::sum(QStringLiteral("wfje"), ColumnKind::Amount)},
                       Q_GhsFP2, cxTab2);
    redWhenOwed(*cxGrid2View, "wfje");
    RzPanel_Mx = gridPanel("RzPanel_Mx", cxGrid1View, cxTab2);
    RzPanel_Hz = gridPanel("RzPanel_Hz", cxGrid2View, cxTab2);
    RzPanel_Hz->hide();

    auto* layout = new QVBoxLayout(cxTab2);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(RzPanel_Mx, 1);
    layout->addWidget(RzPanel_Hz, 1);
    // Must be added second: ledgerShown recognises the ledger by tab index 1.
    cxPage->addTab(cxTab2, textOf(side_.ledgerCaption));

    barPopupMenu = ui::named(new QMenu(this), "barPopupMenu");
    btnRPc = ui::menuAction(barPopupMenu, "btnRPc", side_.excludeItem);
    cxGrid1View->setContextMenu(barPopupMenu);

    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(rMxb, &QRadioButton::toggled, this, [this] {
        RzPanel_Mx->setVisible(rMxb->isChecked());
        RzPanel_Hz->setVisible(!rMxb->isChecked());
        btnSearch1Click();
    });
    for (QLineEdit* box : {static_cast<QLineEdit*>(ledgerName), static_cast<QLineEdit*>(tkey2)})
        connect(box, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    if (!side_.doubleClickModifies) connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
}

// A spontaneous hide comes from the window system, for example when the window is minimised, and
// must leave the rows in place. Any other hide releases all four queries and the chooser's list;
// FormActivate opens the list and the waiting query again.
void InvoiceRegister::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        for (foundation::NamedQuery* q : {&Q_Shdj, &Q_ShdjHz, &Q_GhsFP, &Q_GhsFP2}) q->close();
        chooser->closeList();
    }
    QDialog::hideEvent(event);
}

// Lets the user steer the open list while the cursor stays in the name box. A key the chooser
// accepts is swallowed here; any other key, or any key while the list is hidden, reaches the box
// as usual. The event type is tested before the cast to QKeyEvent.
bool InvoiceRegister::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == tkey21 || watched == ledgerName) && event->type() == QEvent::KeyPress && chooser->isVisible()
        && chooser->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return ui::FormDialog::eventFilter(watched, event);
}

// Returns a reused form to its starting state: no party picked, both periods set to the current
// month by the session clock, empty boxes, first tab, detail views.
void InvoiceRegister::FormActivate()
{
    (s_.*(side_.picked)).clear();
    chooser->hide();
    const ui::DateRange month = ui::periodRange(ui::Period::ThisMonth, s_.clock.date());
    period1->setRange(month);
    period2->setRange(month);
    for (ui::KeyBox* box : {ledgerName, tkey2, tkey21, tkey22}) box->clear();
    {
        // Each of these changes would otherwise fire a handler that runs a search, giving several
        // queries for one opening. As the handlers stay silent, the panels are shown and hidden
        // explicitly afterwards.
        const QSignalBlocker quietPage(cxPage);
        const QSignalBlocker quietDetail(rMxb);
        const QSignalBlocker quietDetail2(rMxb2);
        cxPage->setCurrentIndex(0);
        rMxb->setChecked(true);
        rMxb2->setChecked(true);
    }
    RzPanel_Mx->show();
    RzPanel_Hz->hide();
    RzPanel_Mx2->show();
    RzPanel_Hz2->hide();
    chooser->open(s_);
    for (ui::Grid* g : {cxGrid1View, cxGrid2View, cxGrid3View, cxGrid4View}) g->applySession(s_);
    // Only the waiting tab is loaded now. The ledger query runs when the user first switches to
    // that tab.
    btnSearch2Click();
}

bool InvoiceRegister::ledgerShown() const
{
    return cxPage->currentIndex() == 1;
}

ui::KeyBox* InvoiceRegister::activeNameBox() const
{
    return ledgerShown() ? ledgerName : tkey21;
}

// Text typed into the name box is not itself a search term; it only decides whether the picked
// number applies. With number 1001 picked, any text in the box filters on 1001, and an empty or
// blank box gives an empty party. The pick is one session value shared by both tabs.
InvoiceFilter InvoiceRegister::filterOf(const ui::PeriodBox& period, const ui::KeyBox& name, const ui::KeyBox& key) const
{
    const QString format = QString::fromLatin1(invoiceDateFormat);
    // The last pick holds while the name box is not empty, whatever was typed over it.
    return {.from = period.from().toString(format),
            .to = period.to().toString(format),
            .party = name.text().trimmed().isEmpty() ? QString() : s_.*(side_.picked),
            .key = foundation::sanitizeText(key.text().trimmed())};
}

// The detail flag selects the SQL builder and the query object together. They must stay paired,
// because each grid is bound to one query and expects that query's field names.
void InvoiceRegister::btnSearch1Click()
{
    const InvoiceFilter f = filterOf(*period1, *ledgerName, *tkey2);
    const bool detail = rMxb->isChecked();
    const InvoiceQuery q = detail ? ledgerDetailQuery(side_, f) : ledgerSummaryQuery(side_, f);
    foundation::openQuery(detail ? Q_GhsFP : Q_GhsFP2, q.sql, q.params);
}

void InvoiceRegister::btnSearch2Click()
{
    const InvoiceFilter f = filterOf(*period2, *tkey21, *tkey22);
    const bool detail = rMxb2->isChecked();
    const InvoiceQuery q = detail ? waitingDetailQuery(side_, f) : waitingSummaryQuery(side_, f);
    foundation::openQuery(detail ? Q_Shdj : Q_ShdjHz, q.sql, q.params);
    // The constructor creates the action table last, hence the test. The refresh follows the
    // reload because the rows on show have just changed.
    if (actions_) actions_->refresh();
}

void InvoiceRegister::f2Key()
{
    if (ledgerShown()) btnSearch1Click();
    else btnSearch2Click();
}

// F5 accepts the highlighted party and does nothing while the list is closed. The resulting chosen
// signal fills the box and runs the search.
void InvoiceRegister::f5Key()
{
    if (chooser->isVisible()) chooser->choose();
}

void InvoiceRegister::btnGhsSeleClick()
{
    chooser->popUnder(activeNameBox(), this, true);
    // Opening the list by button moves the focus into it. The typing path makes no such call and
    // relies on eventFilter to pass keys on.
    chooser->grid().setFocus();
}

// Serves Escape as well as both exit buttons. With the list open the first press only leaves the
// list, and the next one closes the form.
void InvoiceRegister::btnExitClick()
{
    if (chooser->isVisible()) {
        chooser->leave();
        return;
    }
    reject();
}

// Decides whether the current waiting row may be modified or deleted: its number must begin with
// the side's prefix. If that were AB, then AB0012 would qualify and CD0012 would not. The row
// count comes first so that an empty grid is never asked for its current row.
bool InvoiceRegister::freeStandingCurrent() const
{
    return cxGrid3View->rowCount() > 0 && cxGrid3View->current().text(QStringLiteral("gl_djh")).startsWith(QLatin1String(side_.prefix));
}

// Copies the current row into a plain struct, so the values survive a later reload of the grid.
// Callers make sure the grid has a row first.
InvoiceRowView InvoiceRegister::rowView(const ui::Grid& g) const
{
    const ui::GridRow r = g.current();
    return {.id = r.value(QStringLiteral("id")).toLongLong(),
            .number = r.text(QStringLiteral("gl_djh")),
            .date = r.text(QStringLiteral("fp_rq")),
            .party = r.text(QStringLiteral("fp_ghskh")),
            .partyName = r.text(QLatin1String(side_.partnerName())),
            .staffName = r.text(QStringLiteral("u_name")),
            .note = r.text(QStringLiteral("fp_note")),
            .invoiceNo = r.text(QStringLiteral("fp_no")),
            .payable = r.number(QStringLiteral("fp_yfje")),
            .invoiced = r.number(QStringLiteral("fp_kpje"))};
}

// Gives null both when the form is not found and when it is of another class, so callers test the
// result and quietly give up.
InvoiceDialog* InvoiceRegister::dialog(const char* formClass)
{
    return dynamic_cast<InvoiceDialog*>(forms_.form(QLatin1String(formClass)));
}

// The mode is passed through the session, so it is set just before the modal call and cleared
// right after, lest a later form see a stale value. Only modi hands over a row. The list is
// reloaded even if the dialog was cancelled.
void InvoiceRegister::openEntry(const QString& mode)
{
    InvoiceDialog* d = dialog(side_.entryClass);
    if (!d) return;
    if (mode == QLatin1String("modi")) d->setRow(rowView(*cxGrid3View));
    s_.formMode = mode;
    ui::execModal(*d);
    s_.formMode.clear();
    btnSearch2Click();
}

void InvoiceRegister::btn_AddClick()
{
    // Adding needs a party chosen from the list. Typing a name is not enough, because typing does
    // not set the pick.
    if ((s_.*(side_.picked)).isEmpty()) {
        ui::msg().notice(QString::fromUtf8(foundation::partyTable(side_.party).missing));
        return;
    }
    openEntry(QStringLiteral("add"));
}

void InvoiceRegister::btn_ModiClick()
{
    if (!rMxb2->isChecked()) {
        ui::msg().notice(QStringLiteral("修改操作只能在“明细表”进行。"));
        return;
    }
    // A row with another prefix is ignored without a message. The button and the double-click
    // arrive here without the menu's enabled check, so the test has to be repeated.
    if (freeStandingCurrent()) openEntry(QStringLiteral("modi"));
}

void InvoiceRegister::btn_DeleClick()
{
    if (!rMxb2->isChecked()) {
        ui::msg().notice(QStringLiteral("删除操作只能在“明细表”进行。"));
        return;
    }
    // The row is checked before asking, so the user is never asked to confirm a deletion that
    // cannot apply. The list is reloaded whatever the outcome.
    if (!freeStandingCurrent() || !ui::msg().confirm(QStringLiteral("您确定要删除该发票信息吗！"))) return;
    confirmedOrNotice(deleteInvoiceEntry(db_, side_, cxGrid3View->current().value(QStringLiteral("id")).toLongLong()));
    btnSearch2Click();
}

void InvoiceRegister::btn_CheckClick()
{
    if (!rMxb2->isChecked()) {
        ui::msg().notice(QStringLiteral("审核操作只能在“明细表”进行。"));
        return;
    }
    if (cxGrid3View->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"))) return;
    // The ids come from the rows loaded in the grid, so the audit covers exactly what the current
    // filter lists, not every waiting document. They are gathered before the call and the list is
    // reloaded only afterwards.
    std::vector<qint64> ids;
    for (int r = 0; r < cxGrid3View->rowCount(); ++r) ids.push_back(cxGrid3View->row(r).value(QStringLiteral("id")).toLongLong());
    checkDjAll(db_, s_, side_, ids);
    btnSearch2Click();
}

void InvoiceRegister::btnRChkClick()
{
    if (!rMxb2->isChecked()) {
        ui::msg().notice(QStringLiteral("审核操作只能在“明细表”进行。"));
        return;
    }
    if (cxGrid3View->rowCount() == 0 || !ui::msg().confirm(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
    confirmedOrNotice(checkDj(db_, s_, side_, cxGrid3View->current().value(QStringLiteral("id")).toLongLong()));
    btnSearch2Click();
}

void InvoiceRegister::btn_UnChkClick()
{
    if (!rMxb->isChecked()) {
        ui::msg().notice(QStringLiteral("排除发票只能在明细表进行！"));
        return;
    }
    if (cxGrid1View->rowCount() == 0) return;
    // Row and number are taken before the confirmation, so the exclusion acts on the row the user
    // was asked about. A row without a number is refused, since the number is passed on together
    // with the id.
    const ui::GridRow row = cxGrid1View->current();
    const QString number = row.text(QStringLiteral("gl_djh"));
    if (number.isEmpty()) {
        ui::msg().notice(QStringLiteral("单据号为空不能排除！"));
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"))) return;
    confirmedOrNotice(excludeInvoiceRow(db_, side_, row.value(QStringLiteral("id")).toLongLong(), number));
    btnSearch1Click();
}

void InvoiceRegister::btn_XgjjClick()
{
    if (!rMxb->isChecked()) {
        ui::msg().notice(QStringLiteral("发票登记只能在“明细表”进行！"));
        return;
    }
    if (cxGrid1View->rowCount() == 0) return;
    // The row is copied because the reload after the dialog replaces the grid's contents, and its
    // number is still needed to find the place again.
    const InvoiceRowView row = rowView(*cxGrid1View);
    if (!row.number.startsWith(QLatin1String(side_.registrable))) {
        ui::msg().notice(textOf(side_.notRegistrable));
        return;
    }
    // Any amount already invoiced asks first: 200 of 1000 prompts, while 0 goes straight to the
    // dialog.
    if (row.invoiced != 0 && !ui::msg().confirm(QStringLiteral("该单据发票已开，需要继续开票吗？"))) return;
    InvoiceDialog* d = dialog(side_.registrationClass);
    if (!d) return;
    d->setRow(row);
    if (ui::execModal(*d) != QDialog::Accepted) return;
    btnSearch1Click();
    // Reloading loses the position, so the cursor is put back on the document just registered.
    // This happens only after the dialog was accepted; a cancel leaves the list untouched.
    cxGrid1View->locate(QStringLiteral("gl_djh"), row.number);
}

void InvoiceRegister::btn_CxjsClick()
{
    auto* d = dynamic_cast<InvoiceRecomputeDialog*>(forms_.form(QLatin1String(side_.recomputeClass)));
    if (!d) return;
    const QString name = ledgerName->text().trimmed();
    // Uses the same rule as filterOf: an empty name box means an empty party, even if a pick is
    // still stored. The recomputation gets only the start date of the ledger period, not its end.
    d->setScope(name.isEmpty() ? QString() : s_.*(side_.picked), name, period1->from().toString(QString::fromLatin1(invoiceDateFormat)));
    // Here formMode works as a return value. It is emptied beforehand, so any text found after the
    // dialog closes must have been set meanwhile and means the ledger has to be reloaded.
    s_.formMode.clear();
    ui::execModal(*d);
    if (!s_.formMode.isEmpty()) btnSearch1Click();
    s_.formMode.clear();
}

void InvoiceRegister::btn_ChaKanClick()
{
    if (!ledgerShown() || !rMxb->isChecked() || cxGrid1View->rowCount() == 0) return;
    const QString number = cxGrid1View->current().text(QStringLiteral("gl_djh"));
    // Only two kinds of number can be opened, those with the registrable prefix and those with the
    // returns prefix. Other ledger rows are skipped without a message, which also covers a
    // double-click on them.
    if (!number.startsWith(QLatin1String(side_.registrable)) && !number.startsWith(QLatin1String(side_.returns))) return;
    // Only the sales side offers the template chooser.
    shell::showDocumentByNumber(forms_, number, {.direct = false, .chooseFormat = side_.party == foundation::PartySide::Customer});
}

void InvoiceRegister::btn_ExportClick()
{
    // Exports the grid on show, so the tab and its detail or summary choice decide the contents.
    if (ledgerShown()) (rMxb->isChecked() ? cxGrid1View : cxGrid2View)->exportToExcel();
    else (rMxb2->isChecked() ? cxGrid3View : cxGrid4View)->exportToExcel();
}

void InvoiceRegister::btn_PrinClick()
{
    if (ledgerShown()) printLedger();
    else printWaiting();
}

// Prints the rows already loaded into the query and does nothing for an empty grid.
void InvoiceRegister::printLedger()
{
    const bool detail = rMxb->isChecked();
    if ((detail ? cxGrid1View : cxGrid2View)->rowCount() == 0) return;
    const QString name = QLatin1String(detail ? side_.detailTemplate : side_.summaryTemplate);
    const QString format = QString::fromLatin1(invoiceDateFormat);
    platform::report::Report r;
    r.load(ui::reportFile(name));
    r.setVariable(QStringLiteral("date1"), period1->from().toString(format));
    r.setVariable(QStringLiteral("date2"), period1->to().toString(format));
    // The template name doubles as the dataset name, so the dataset inside the report file must be
    // called the same as the file. The report works on the form's own query through a pointer, and
    // the datasets are cleared once the preview call returns.
    r.setDataset(name, detail ? &Q_GhsFP : &Q_GhsFP2);
    ui::previewReport(r);
    r.clearDatasets();
}

// Unlike the ledger, these reports have no template of their own: columns, headers and totals are
// described here. The side changes only the wording and the field that holds the partner's name.
void InvoiceRegister::printWaiting()
{
    const bool detail = rMxb2->isChecked();
    if ((detail ? cxGrid3View : cxGrid4View)->rowCount() == 0) return;
    const QString format = QString::fromLatin1(invoiceDateFormat);
    // These keys fill the [date1] and [date2] placeholders in the left header, so the names must
    // match in both places.
    const QHash<QString, QString> dates{{QStringLiteral("date1"), period2->from().toString(format)},
                                        {QStringLiteral("date2"), period2->to().toString(format)}};
    const bool customers = side_.party == foundation::PartySide::Customer;
    const char* name = side_.partnerName();
    if (detail) {
        // The SUM expressions name the dataset and its fields as text, so changing the dataset
        // name or a field means changing the total lines too. Totals appear as separate lines,
        // with the totals row switched off.
        ui::previewListReport({.title = textOf(side_.waitingTitle),
                               .dataset = QStringLiteral("frxDBDataset1"),
                               .columns = {{"fp_rq", "发生日期", 24},
                                           {"fp_djtxt", "单据类型", 22},
                                           {name, customers ? "客户名称" : "供货商名称", 40},
                                           {"gl_djh", "单据号", 30},
                                           {"fp_yfje", "应开发票", 24, ColumnKind::Amount, true},
                                           {"fp_kpje", "已开发票", 24, ColumnKind::Amount, true},
                                           {"fp_note", "备注", 36}},
                               .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                               .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                               .totalsRow = false,
                               .totalLines = {QStringLiteral("本期应开合计：[SUM(frxDBDataset1.fp_yfje)]"),
                                              QStringLiteral("本期已开合计：[SUM(frxDBDataset1.fp_kpje)]")},
                               .patterns = ui::listPatterns(s_)},
                              Q_Shdj, dates);
        return;
    }
    // The summary query has its own short field names, so the total is taken over yfje here rather
    // than fp_yfje.
    ui::previewListReport({.title = QStringLiteral("未开发票汇总表"),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"fp_ghskh", customers ? "客户编号" : "供货商编号", 30},
                                       {name, customers ? "客户名称" : "供货商名称", 80},
                                       {"yfje", "未开票金额", 40, ColumnKind::Amount, true}},
                           .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .totalsRow = false,
                           .totalLines = {QStringLiteral("金额合计：[SUM(frxDBDataset1.yfje)]")},
                           .patterns = ui::listPatterns(s_)},
                          Q_ShdjHz, dates);
}

} // namespace tarv::finance
