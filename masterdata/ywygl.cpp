/*
 * Shows one staff member at a time: details and totals, the documents with their lines, and on a
 * second tab a note and a dated log. A choice in the overlay panel runs takeChooserRow,
 * showPerson, loadDocuments and loadLines in turn; note and log wait until their tab is entered.
 * staffNo_ holds the person for this window's own queries, while the session's formGoodsNo carries
 * the same number to the dialog that adds a log entry, so the two have to be set together. Hiding
 * the window closes its queries, and FormActivate starts again with the first staff row.
 */
#include "masterdata/ywygl.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/printing.h"
#include "platform/report/report.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tarv::masterdata {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// btnYj has no entry: it opens a menu whose items are connected in the constructor. The two log
// entries depend on hasLogRows(), so loadNoteAndLog() refreshes the actions after loading.
const std::vector<ui::FormAction<TF_Ywygl>> ywyglActions = {
    {.control = "btnQuery", .run = &TF_Ywygl::btnQueryClick},
    {.control = "btnUser", .run = &TF_Ywygl::btnUserClick},
    {.control = "btnNoteSave", .run = &TF_Ywygl::btnNoteSaveClick},
    {.control = "btnLogAdd", .run = &TF_Ywygl::btnLogAddClick},
    {.control = "btnLogModi", .enabled = &TF_Ywygl::hasLogRows, .run = &TF_Ywygl::btnLogModiClick},
    {.control = "btnLogDele", .enabled = &TF_Ywygl::hasLogRows, .run = &TF_Ywygl::btnLogDeleClick},
    // The chooser's keys while it is open, the window's otherwise.
    {.control = "btnUserOK", .keys = {Qt::Key_F5}, .run = &TF_Ywygl::takeChooserRow},
    {.control = "btnUserExit", .keys = {Qt::Key_Escape}, .run = &TF_Ywygl::closeChooser},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ywygl::btnExitClick},
};

const std::vector<ui::FormAction<SalesmanLogEditor>> logActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &SalesmanLogEditor::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &SalesmanLogEditor::btnExitClick},
};

// The one test for both the tax columns and the width mode of the line grid, so the grid changes
// its layout exactly when those columns appear.
bool taxShown(const foundation::SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("all"));
}

const std::vector<GridColumn> staffColumns = {
    {.field = "u_name", .caption = "员工姓名", .width = 100},
    {.field = "u_duty", .caption = "职务"},
    {.field = "u_tele", .caption = "联系电话", .width = 100},
    {.field = "u_address", .caption = "联系地址", .width = 160},
};

// gl_djh is more than a caption here: loadLines() finds the lines by it, and viewDocument()
// derives the kind of document from it.
const std::vector<GridColumn> documentColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 120},
    {.field = "ck_name", .caption = "仓库名称", .width = 100},
    {.field = "yfje", .caption = "应付金额", .kind = ColumnKind::Amount},
    {.field = "sfje", .caption = "实付金额", .kind = ColumnKind::Amount},
    {.field = "u_name", .caption = "经办人"},
    {.field = "djlx", .caption = "单据类型"},
};

// gl_je, gl_tax, gl_taxdj and gl_taxje come and go together through taxShown. gl_dj and gl_zje do
// not depend on it and carry a price right instead.
const std::vector<GridColumn> lineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gl_dj", .caption = "单价", .priceRight = ui::PriceRight::Both, .kind = ColumnKind::Amount},
    {.field = "gl_sl", .caption = "数量", .kind = ColumnKind::Quantity},
    {.field = "gl_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &taxShown},
    {.field = "gl_tax", .caption = "税率", .pattern = "0.0000;-0.0000", .shown = &taxShown},
    {.field = "gl_taxdj", .caption = "含税单价", .kind = ColumnKind::Amount, .shown = &taxShown},
    {.field = "gl_taxje", .caption = "税额", .kind = ColumnKind::Amount, .shown = &taxShown},
    {.field = "gl_zje", .caption = "总金额", .priceRight = ui::PriceRight::Both, .kind = ColumnKind::Amount},
};

// Modifying an entry passes these two texts from the grid to the editor, so both fields must stay
// in the log statement along with the id that serves as key.
const std::vector<GridColumn> salesmanLogColumns = {
    {.field = "rz_rq", .caption = "日期", .width = 90},
    {.field = "rz_note", .caption = "内容", .width = 360},
};

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit* shownField(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// The model is handed over as a plain pointer; the callers pass queries that are members of the
// window.
ui::Grid* grid(const char* name, const std::vector<GridColumn>& columns, QAbstractItemModel* model, QWidget* parent)
{
    auto* g = new ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setModel(model);
    return g;
}

// The total as the person box shows it ("#.##": no trailing zeros, nothing for 0).
QString totalText(double v)
{
    if (v == 0) return QStringLiteral("0");
    // Two decimals first, then zeros are cut from the right. 1200.5 gives "1200.50" and then
    // "1200.5"; 1200 gives "1200.00" and then "1200.", where the point stops the loop before it
    // reaches the zeros of the number itself.
    QString t = QString::number(v, 'f', 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    // Removes the point left over from a whole number, so "1200." becomes "1200".
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

} // namespace

TF_Ywygl::TF_Ywygl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms),
      Q_User(c.db, QStringLiteral("Q_User")), Q_Doc(c.db, QStringLiteral("Q_Doc")), Q_Lines(c.db, QStringLiteral("Q_Lines")),
      Q_Log(c.db, QStringLiteral("Q_Log"))
{
    setObjectName(QStringLiteral("TF_Ywygl"));
    setWindowTitle(QStringLiteral("业务员管理"));

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnQuery = ui::actionButton("btnQuery", "查询", this);
    btnUser = ui::actionButton("btnUser", "业务员管理", this);
    btnYj = new QPushButton(QStringLiteral("业务员业绩"), this);
    btnYj->setObjectName(QStringLiteral("btnYj"));
    // Push buttons in a dialog are auto-default, so Enter in a field could otherwise press this
    // one and open its menu.
    btnYj->setAutoDefault(false);
    auto* yj = new QMenu(btnYj);
    // Captures by reference, which holds because it is called just twice, below, while the
    // constructor runs. The connection stores the member pointer itself, not the captured
    // variables.
    const auto statistics = [&](const char* caption, const char* formClass, void (TF_Ywygl::*open)()) {
        QAction* a = yj->addAction(QString::fromUtf8(caption));
        // Greyed while the statistics form is not part of this program.
        a->setEnabled(shell::FormRegistry::isRegistered(QString::fromLatin1(formClass)));
        connect(a, &QAction::triggered, this, open);
    };
    statistics("采购业绩 (&Y)", "TF_Ywycgtj", &TF_Ywygl::purchaseStatistics);
    statistics("销售业绩(&Z)", "TF_Ywyxstj", &TF_Ywygl::salesStatistics);
    btnYj->setMenu(yj);
    btnExit = ui::actionButton("btnExit", "退出", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入业务员姓名："), this));
    top->addWidget(tkey, 1);
    for (QPushButton* b : {btnQuery, btnUser, btnYj, btnExit}) top->addWidget(b);

    auto* person = new QGroupBox(this);
    tName = shownField("tName", person);
    tDuty = shownField("tDuty", person);
    tTele = shownField("tTele", person);
    tAddress = shownField("tAddress", person);
    tCgje = shownField("tCgje", person);
    tXsje = shownField("tXsje", person);
    auto* personForm = new QFormLayout(person);
    personForm->addRow(QStringLiteral("员工姓名："), tName);
    personForm->addRow(QStringLiteral("员工职务："), tDuty);
    personForm->addRow(QStringLiteral("联系电话："), tTele);
    personForm->addRow(QStringLiteral("联系地址："), tAddress);
    personForm->addRow(QStringLiteral("采购金额："), tCgje);
    personForm->addRow(QStringLiteral("销售金额："), tXsje);
    person->setFixedWidth(260);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // Made without a parent; addTab() below hands the page to the tab widget, which then owns it.
    auto* docsTab = new QWidget;
    auto* docsBox = new QGroupBox(QStringLiteral("采购/销售情况"), docsTab);
    gridDoc = grid("gridDoc", documentColumns, &Q_Doc, docsBox);
    // The document number identifies a row here, where the log and staff grids use id and u_sn.
    gridDoc->setKeyField(QStringLiteral("gl_djh"));
    gridDoc->setFooters({GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Total),
                         GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Total)});
    (new QVBoxLayout(docsBox))->addWidget(gridDoc);
    auto* linesBox = new QGroupBox(QStringLiteral("详细内容"), docsTab);
    gridLines = grid("gridLines", lineColumns, &Q_Lines, linesBox);
    gridLines->setFooters({GridFooter::sum(QStringLiteral("gl_sl"), ColumnKind::Quantity), GridFooter::sum(QStringLiteral("gl_je"), ColumnKind::Total),
                           GridFooter::sum(QStringLiteral("gl_taxje"), ColumnKind::Total),
                           GridFooter::sum(QStringLiteral("gl_zje"), ColumnKind::Total)});
    (new QVBoxLayout(linesBox))->addWidget(gridLines);
    auto* docsLayout = new QVBoxLayout(docsTab);
    docsLayout->addWidget(docsBox, 1);
    docsLayout->addWidget(linesBox, 1);
    // The order of the tabs is relied on elsewhere: index 0 must be the documents (takeChooserRow,
    // viewDocument) and index 1 the note and log (the currentChanged handler below).
    cxPageControl1->addTab(docsTab, QStringLiteral("单据记录"));

    auto* notesTab = new QWidget;
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), notesTab);
    tNote = new QPlainTextEdit(noteBox);
    tNote->setObjectName(QStringLiteral("tNote"));
    btnNoteSave = ui::actionButton("btnNoteSave", "保存", noteBox);
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->addWidget(tNote);
    noteLayout->addWidget(btnNoteSave, 0, Qt::AlignRight);
    auto* logBox = new QGroupBox(QStringLiteral("日志"), notesTab);
    gridLog = grid("gridLog", salesmanLogColumns, &Q_Log, logBox);
    // The id is not among the shown columns, but btnLogDeleClick() takes it from the grid as the
    // current key.
    gridLog->setKeyField(QStringLiteral("id"));
    gridLog->setFooters({GridFooter::count(QStringLiteral("rz_rq"))});
    btnLogAdd = ui::actionButton("btnLogAdd", "增加", logBox);
    btnLogModi = ui::actionButton("btnLogModi", "修改", logBox);
    btnLogDele = ui::actionButton("btnLogDele", "删除", logBox);
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(gridLog);
    logLayout->addLayout(ui::buttonRow({btnLogAdd, btnLogModi, btnLogDele}));
    auto* notesLayout = new QVBoxLayout(notesTab);
    notesLayout->addWidget(noteBox, 1);
    notesLayout->addWidget(logBox, 2);
    cxPageControl1->addTab(notesTab, QStringLiteral("备注/日志"));

    auto* body = new QHBoxLayout;
    body->addWidget(person);
    body->addWidget(cxPageControl1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(1000, 640);

    // The chooser lies over the window's top left while it is open.
    panUser = new QFrame(this);
    panUser->setObjectName(QStringLiteral("panUser"));
    panUser->setFrameShape(QFrame::Box);
    // A child widget does not paint a background of its own by default, so the fields beneath
    // would show through the panel.
    panUser->setAutoFillBackground(true);
    gridUser = grid("gridUser", staffColumns, &Q_User, panUser);
    gridUser->setKeyField(QStringLiteral("u_sn"));
    btnUserOK = ui::actionButton("btnUserOK", "确定(F5)", panUser);
    btnUserExit = ui::actionButton("btnUserExit", "退出(Esc)", panUser);
    auto* chooserLayout = new QVBoxLayout(panUser);
    chooserLayout->addWidget(gridUser);
    chooserLayout->addLayout(ui::buttonRow({btnUserOK, btnUserExit}));
    // The panel belongs to no layout, so its place and size are fixed here and do not follow the
    // window when it is resized.
    panUser->setGeometry(120, 40, 520, 300);
    // Without an explicit hide, a child created before its window is shown would appear together
    // with it.
    panUser->hide();

    // textEdited comes from typing, not from changes made by code, so the clear() in FormActivate
    // does not open the chooser.
    connect(tkey, &QLineEdit::textEdited, this, [this](const QString& text) {
        openChooser();
        // u_jm and u_sn are searched although the chooser shows no column for them, so a match may
        // not be visible in the row itself.
        gridUser->setFilter(text.trimmed(), {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn")});
    });
    connect(gridUser, &ui::Grid::activated, this, [this](int) { takeChooserRow(); });
    // Moving through the documents, by mouse or keyboard, reloads the lines below them.
    connect(gridDoc, &ui::Grid::currentRowChanged, this, [this](int) { loadLines(); });
    connect(gridDoc, &ui::Grid::activated, this, [this](int) { viewDocument(); });
    auto* docMenu = new QMenu(this);
    docMenu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(docMenu->addAction(QStringLiteral("查看单据(&Z)")), &QAction::triggered, this, &TF_Ywygl::viewDocument);
    gridDoc->setContextMenu(docMenu);
    // Qt emits this when the index really changes, so note and log are read each time the second
    // tab is entered and not while it stays open.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) loadNoteAndLog();
    });

    actions_ = new ui::FormActions(*this, ywyglActions, db_, s_);
}

void TF_Ywygl::hideEvent(QHideEvent* event)
{
    Q_User.close();
    Q_Doc.close();
    Q_Lines.close();
    Q_Log.close();
    QDialog::hideEvent(event);
}

// Column visibility follows the session's settings and rights, so it is applied at each activation
// rather than once in the constructor. With the tax columns shown, automatic widths are switched
// off for the line grid.
void TF_Ywygl::applyColumns()
{
    for (ui::Grid* g : {gridUser, gridDoc, gridLines, gridLog}) g->applySession(s_);
    // Many columns: the line grid scrolls rather than squeezing them.
    gridLines->setAutoColumnWidth(!taxShown(s_));
}

// Empties whatever the last use left behind before loading the staff, so that nothing of an
// earlier person remains if the list turns out empty.
void TF_Ywygl::FormActivate()
{
    applyColumns();
    cxPageControl1->setCurrentIndex(0);
    tkey->clear();
    for (QLineEdit* e : {tName, tDuty, tTele, tAddress, tCgje, tXsje}) e->clear();
    tNote->clear();
    // An empty number means nobody is chosen; saving the note and adding a log entry return at
    // once in that state.
    staffNo_.clear();
    Q_Doc.close();
    Q_Lines.close();
    Q_Log.close();
    openStaff();
    // The first row is taken as if the user had picked it, which fills the person fields and loads
    // the documents.
    if (gridUser->rowCount() > 0) {
        gridUser->setCurrentRow(0);
        takeChooserRow();
    }
}

// Reloads the chooser's rows alone. The person fields hold copies made by takeChooserRow() and
// stay as they are until the next choice.
void TF_Ywygl::openStaff()
{
    const foundation::SqlCondition st = salesmanStaffStatement(s_);
    foundation::openQuery(Q_User, st.text, st.values);
}

bool TF_Ywygl::chooserOpen() const
{
    return panUser->isVisible();
}

bool TF_Ywygl::hasLogRows() const
{
    return gridLog->rowCount() > 0;
}

// Called for every letter typed into tkey, so it returns early when the panel is already open.
// Focus is left where it is, which lets the typing go on.
void TF_Ywygl::openChooser()
{
    if (chooserOpen()) return;
    panUser->show();
    // Puts the panel above its sibling widgets; without this those stacked higher would cover it.
    panUser->raise();
    // Opening or closing the panel changes which action F5 and Escape belong to.
    actions_->refresh();
}

void TF_Ywygl::closeChooser()
{
    panUser->hide();
    actions_->refresh();
}

void TF_Ywygl::btnQueryClick()
{
    openChooser();
    // Unlike typing in tkey, the button moves the focus into the list, ready for the arrow keys.
    gridUser->setFocus();
}

void TF_Ywygl::takeChooserRow()
{
    const ui::GridRow row = gridUser->current();
    // With no current row, for instance when the filter leaves nothing, the chooser stays open and
    // the person shown does not change.
    if (!row.isValid()) return;
    // Going back to the first tab makes the next visit to the second one a real change of index,
    // which is what loads the new person's note and log.
    cxPageControl1->setCurrentIndex(0);
    // SalesmanLogEditor reads the staff number from here when it adds an entry.
    s_.formGoodsNo = row.text(QStringLiteral("u_sn"));
    tName->setText(row.text(QStringLiteral("u_name")));
    tDuty->setText(row.text(QStringLiteral("u_duty")));
    tTele->setText(row.text(QStringLiteral("u_tele")));
    tAddress->setText(row.text(QStringLiteral("u_address")));
    // Both totals start at "0" because loadDocuments() returns before it computes them when the
    // person has no documents.
    tCgje->setText(QStringLiteral("0"));
    tXsje->setText(QStringLiteral("0"));
    closeChooser();
    showPerson(s_.formGoodsNo);
}

// The number is stored first, since loadDocuments() and later loadNoteAndLog() take it from
// staffNo_ rather than from a parameter.
void TF_Ywygl::showPerson(const QString& staffNo)
{
    staffNo_ = staffNo;
    loadDocuments();
}

void TF_Ywygl::loadDocuments()
{
    const foundation::SqlCondition st = salesmanDocumentsStatement(s_, staffNo_);
    foundation::openQuery(Q_Doc, st.text, st.values);
    // Closed before the row count is tested, so the previous person's lines do not remain beside
    // an empty document list.
    Q_Lines.close();
    if (gridDoc->rowCount() == 0) return;
    gridDoc->setCurrentRow(0);
    // Called explicitly so that the lines load even if selecting row 0 does not report a change of
    // row.
    loadLines();
    // The totals take every document of the person, but only once any is listed.
    const SalesmanTotals t = salesmanTotals(db_, staffNo_);
    tCgje->setText(totalText(t.purchase));
    tXsje->setText(totalText(t.sales));
    gridDoc->setFocus();
}

void TF_Ywygl::loadLines()
{
    const ui::GridRow row = gridDoc->current();
    // Without a current document the lines are closed instead of keeping those of the last one.
    if (!row.isValid()) {
        Q_Lines.close();
        return;
    }
    const foundation::SqlCondition st = documentLinesStatement(row.text(QStringLiteral("gl_djh")));
    foundation::openQuery(Q_Lines, st.text, st.values);
}

void TF_Ywygl::loadNoteAndLog()
{
    tNote->setPlainText(getScalar(db_, QStringLiteral("SELECT u_note FROM qvd_user WHERE u_sn=?"), {staffNo_}));
    const foundation::SqlCondition st = salesmanLogStatement(staffNo_);
    foundation::openQuery(Q_Log, st.text, st.values);
    // The log may have gained its first entry or lost its last, which switches the buttons for
    // modifying and deleting.
    actions_->refresh();
}

void TF_Ywygl::viewDocument()
{
    // Reached from the context menu and by activating a row, neither of which passes an enabled
    // condition, so an empty list is caught here.
    if (cxPageControl1->currentIndex() != 0 || gridDoc->rowCount() == 0) return;
    const QString number = gridDoc->current().text(QStringLiteral("gl_djh"));
    namespace kinds = foundation::kinds;
    // The kind is derived from the document number, not from the type text shown in the grid.
    const foundation::DocumentKind* k = foundation::kindOfNumber(number);
    QString templateName, kind;
    // Kinds are compared by address, as each is a single shared object. Four of them have a
    // template and a short code for the print variables; for a purchase return the right to see
    // cost prices picks between two templates. Another kind ends the method without a preview.
    if (k == &kinds::purchaseReceipt()) templateName = s_.purchaseReportTemplate, kind = QStringLiteral("cgjh");
    else if (k == &kinds::purchaseReturn())
        templateName = s_.canSeeCostPrice ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3"), kind = QStringLiteral("cgth");
    else if (k == &kinds::sale()) templateName = s_.salesReportTemplate, kind = QStringLiteral("spxs");
    else if (k == &kinds::customerReturn()) templateName = s_.salesReturnReportTemplate, kind = QStringLiteral("xsth");
    else return;
    // k is one of the four kinds from here on; a null pointer would have matched none of them and
    // returned above.
    const QString prefix = QString::fromLatin1(k->prefix);
    platform::report::Report r;
    r.load(ui::reportFile(templateName));
    const foundation::PrintLinesSql lines = foundation::getPrintLinesSql(db_, s_, number, prefix);
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    // For a kind without a line statement the query stays closed and is still handed to the report
    // as its dataset.
    if (!lines.sql.isEmpty()) foundation::openQuery(Q_GoodsPrin, lines.sql, lines.values);
    foundation::setPrintVariables(db_, s_, r, number, kind);
    // The report gets a pointer to a local query, so the preview has to be done with it before
    // this method returns.
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    ui::previewReport(r);
}

void TF_Ywygl::btnNoteSaveClick()
{
    if (staffNo_.isEmpty()) return;
    saveStaffNote(db_, staffNo_, tNote->toPlainText());
}

void TF_Ywygl::btnLogAddClick()
{
    if (staffNo_.isEmpty()) return;
    auto* add = forms_.form<TF_Ywyrz_Add>(QStringLiteral("TF_Ywyrz_Add"));
    // The editor is not told whose log it writes to; it takes the number that takeChooserRow()
    // left in the session.
    if (add && add->edit()) loadNoteAndLog();
}

void TF_Ywygl::btnLogModiClick()
{
    if (!hasLogRows()) return;
    const ui::GridRow row = gridLog->current();
    auto* modi = forms_.form<TF_Ywyrz_Modi>(QStringLiteral("TF_Ywyrz_Modi"));
    // Date and text come from the grid row, so the editor opens without reading the entry again;
    // the id alone decides which entry is written.
    if (modi && modi->edit(row.value(QStringLiteral("id")).toLongLong(), row.text(QStringLiteral("rz_rq")), row.text(QStringLiteral("rz_note"))))
        loadNoteAndLog();
}

void TF_Ywygl::btnLogDeleClick()
{
    if (!hasLogRows()) return;
    if (!ui::msg().confirm(QString::fromUtf8(deleteLogQuestion))) return;
    deleteSalesmanLog(db_, gridLog->currentKey().toLongLong());
    loadNoteAndLog();
}

void TF_Ywygl::btnUserClick()
{
    // A negative result skips the reload. Otherwise the staff may have been changed in that form,
    // so the chooser's rows are read again.
    if (forms_.exec(QStringLiteral("TF_User")) < 0) return;
    openStaff();
}

void TF_Ywygl::openStatistics(const QString& formClass)
{
    // The statistics form receives the person by name through the session. The key is cleared
    // right afterwards so that the next form opened does not pick it up.
    s_.formKey = tName->text();
    forms_.exec(formClass);
    s_.formKey.clear();
    openStaff();
}

void TF_Ywygl::purchaseStatistics()
{
    openStatistics(QStringLiteral("TF_Ywycgtj"));
}

void TF_Ywygl::salesStatistics()
{
    openStatistics(QStringLiteral("TF_Ywyxstj"));
}

void TF_Ywygl::btnExitClick()
{
    reject();
}

// ---- the log dialogs -----------------------------------------------------------------------

SalesmanLogEditor::SalesmanLogEditor(const shell::FormContext& c, Kind kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    setWindowTitle(QStringLiteral("业务员日志"));
    dateRz = new ui::DateEdit(this);
    dateRz->setObjectName(QStringLiteral("dateRz"));
    auto* box = new QGroupBox(QStringLiteral("日志内容"), this);
    tNote = new QPlainTextEdit(box);
    tNote->setObjectName(QStringLiteral("tNote"));
    (new QVBoxLayout(box))->addWidget(tNote);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("日志日期："), this));
    dateRow->addWidget(dateRz);
    dateRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addWidget(box, 1);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(420, 300);
    // setEnterMovesOn() is not called for this dialog: Enter in the text field has to start a new
    // line.
    new ui::FormActions(*this, logActions);
}

// For an addition the three arguments are ignored and the dialog opens empty on the session's
// date. The result is reset first, since the same dialog can be shown again.
bool SalesmanLogEditor::edit(qint64 id, const QString& date, const QString& text)
{
    id_ = id;
    saved_ = false;
    if (kind_ == Kind::Add) {
        dateRz->setDate(s_.clock.date());
        tNote->clear();
    } else {
        const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        // A stored date that does not parse, such as an empty text or "2024-03-05 00:00:00" with
        // its trailing time, falls back to the session's date, which is then what gets saved
        // unless the user changes it.
        dateRz->setDate(d.isValid() ? d : s_.clock.date());
        tNote->setPlainText(text);
    }
    tNote->setFocus();
    ui::execModal(*this);
    return saved_;
}

void SalesmanLogEditor::btnOKClick()
{
    const QString date = dateRz->date().toString(QStringLiteral("yyyy-MM-dd"));
    // An addition needs the staff number from the session, a change just the id kept by edit();
    // the entry's owner is not passed when modifying.
    const PlaceSaved r = kind_ == Kind::Add ? addSalesmanLog(db_, s_.formGoodsNo, date, tNote->toPlainText())
                                            : modifySalesmanLog(db_, id_, date, tNote->toPlainText());
    // A refused entry leaves the dialog open with its text, and saved_ stays false, so the window
    // does not reload the log.
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    saved_ = true;
    accept();
}

void SalesmanLogEditor::btnExitClick()
{
    reject();
}

// Differs from the modifying dialog just in its kind and object name; the name is the string
// btnLogAddClick() asks the form registry for.
TF_Ywyrz_Add::TF_Ywyrz_Add(const shell::FormContext& c)
    : SalesmanLogEditor(c, Kind::Add)
{
    setObjectName(QStringLiteral("TF_Ywyrz_Add"));
}

TF_Ywyrz_Modi::TF_Ywyrz_Modi(const shell::FormContext& c)
    : SalesmanLogEditor(c, Kind::Modify)
{
    setObjectName(QStringLiteral("TF_Ywyrz_Modi"));
}

} // namespace tarv::masterdata
