/*
 * Shows one trading partner at a time, with its documents, the lines of the current document, its
 * money totals, a note and its contact records; a kind object supplies the SQL, names and captions
 * that differ between partner types. Choosing a row in the drop-down panel stores the partner's
 * number in the session and fills the header, then the documents are read and the current document
 * picks the query for its lines. The notes page is read only when its tab is entered. The session
 * carries the partner number and the key handed to other forms, so it must be set before a query
 * or form that reads it.
 */
#include "masterdata/partneroverview.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

constexpr int noteLength = 200; // the note columns of both partner tables

const std::vector<ui::GridColumn> contactColumns = {
    {.field = "lx_rq", .caption = "联系日期", .width = 90},
    {.field = "lx_note", .caption = "联系内容", .width = 260},
    {.field = "u_name", .caption = "经办人"},
};

// Binds controls and keys to handlers. The list and book buttons take their names from the kind,
// the same ones the constructor gives them. Modify and delete depend on hasContacts, so their
// state goes stale unless openContacts refreshes the actions after each read.
std::vector<ui::FormAction<PartnerOverview>> overviewActions(const PartnerOverviewKind& k)
{
    using F = PartnerOverview;
    return {
        {.control = "btnSearch", .run = &F::btnSearchClick},
        {.control = k.listButton.name, .run = &F::btnListClick},
        {.control = k.bookButton.name, .enabled = &F::bookAvailable, .run = &F::btnBookClick},
        {.control = "btnExit", .run = &F::btnExitClick},
        {.control = "btnChaKan", .run = &F::btnChaKanClick},
        {.control = "btnSave", .run = &F::btnSaveClick},
        {.control = "btnAdd", .run = &F::btnAddClick},
        {.control = "btnModi", .enabled = &F::hasContacts, .run = &F::btnModiClick},
        {.control = "btnDele", .enabled = &F::hasContacts, .run = &F::btnDeleClick},
        {.keys = {Qt::Key_Escape}, .run = &F::escKey},
        {.keys = {Qt::Key_F5}, .run = &F::f5Key},
    };
}

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(120);
    return label;
}

QPushButton* button(const OverviewControl& c, QWidget* parent)
{
    return ui::actionButton(c.name, c.caption, parent);
}

// Moves content into a new titled box, which becomes its parent and owner; the caller places only
// the box.
QGroupBox* groupAround(const char* caption, QWidget* content, QWidget* parent)
{
    auto* b = new QGroupBox(QString::fromUtf8(caption), parent);
    content->setParent(b);
    (new QVBoxLayout(b))->addWidget(content);
    return b;
}

} // namespace

QString overviewAmountText(double amount)
{
    if (amount == 0) return QStringLiteral("0");
    const double rounded = foundation::roundTo(amount, 2);
    return rounded == 0 ? QStringLiteral("0.00") : foundation::roundedText(rounded, 2);
}

// The kind's arrays are read by position: queries and grids hold documents, lines and contacts in
// that order, and amounts holds due, paid and owed. Reordering an array in a kind would swap the
// contents without any error.
PartnerOverview::PartnerOverview(const shell::FormContext& c, const PartnerOverviewKind& kind)
    : QDialog(c.parent), kind_(kind), forms_(c.forms), db_(c.db), s_(c.session),
      docs_(c.db, QString::fromLatin1(kind.queries[0]), this), detail_(c.db, QString::fromLatin1(kind.queries[1]), this),
      contactRows_(c.db, QString::fromLatin1(kind.queries[2]), this)
{
    setObjectName(QString::fromLatin1(kind.formClass));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(980, 640);

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnSearch = button({"btnSearch", "查询"}, this);
    btnList = button(kind.listButton, this);
    btnBook = button(kind.bookButton, this);
    btnExit = button({"btnExit", "退出"}, this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8(kind.searchCaption), this));
    top->addWidget(tkey, 1);
    for (QPushButton* b : {btnSearch, btnList, btnBook, btnExit}) top->addWidget(b);

    auto* info = new QGroupBox(QString::fromUtf8(kind.infoBox), this);
    labName = valueLabel("labName", info);
    labLxr = valueLabel("labLxr", info);
    labTele = valueLabel("labTele", info);
    labAddress = valueLabel("labAddress", info);
    labDue = valueLabel(kind.amounts[0].name, info);
    labPaid = valueLabel(kind.amounts[1].name, info);
    labOwed = valueLabel(kind.amounts[2].name, info);
    for (QLabel* l : {labDue, labPaid, labOwed}) l->setStyleSheet(QStringLiteral("color: red;"));
    auto* infoGrid = new QGridLayout(info);
    const std::pair<const char*, QLabel*> infoFields[] = {
        {kind.nameCaption, labName},           {"联系人：", labLxr},
        {"联系电话：", labTele},               {kind.addressCaption, labAddress},
        {kind.amounts[0].caption, labDue},     {kind.amounts[1].caption, labPaid},
        {kind.amounts[2].caption, labOwed}};
    // Four caption and value pairs per row, two grid columns to a pair. The sixth field has at =
    // 5, so it lands in row 5 / 4 = 1 with its caption in column (5 % 4) * 2 = 2 and its value in
    // column 3.
    int at = 0;
    for (const auto& [caption, label] : infoFields) {
        infoGrid->addWidget(new QLabel(QString::fromUtf8(caption), info), at / 4, (at % 4) * 2);
        infoGrid->addWidget(label, at / 4, (at % 4) * 2 + 1);
        ++at;
    }

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));

    auto* documents = new QWidget(cxPage);
    documents->setObjectName(QStringLiteral("cxTab1"));
    docsView = ui::newGrid(kind.grids[0], kind.documentColumns,
                    {ui::GridFooter::count(QStringLiteral("djh")), ui::GridFooter::sum(QStringLiteral("yfje"), ui::ColumnKind::Amount),
                     ui::GridFooter::sum(QStringLiteral("sfje"), ui::ColumnKind::Amount)},
                    docs_, documents);
    docsView->setKeyField(QStringLiteral("djh"));
    linesView = ui::newGrid(kind.grids[1], kind.lineColumns,
                     {ui::GridFooter::sum(QStringLiteral("zje"), kind.lineSums),
                      ui::GridFooter::sum(QStringLiteral("sl"), ui::ColumnKind::Quantity),
                      ui::GridFooter::sum(QStringLiteral("taxje"), kind.lineSums),
                      ui::GridFooter::sum(QStringLiteral("je"), kind.lineSums)},
                     detail_, documents);
    auto* documentsSplit = new QSplitter(Qt::Horizontal, documents);
    documentsSplit->addWidget(groupAround(kind.documentsBox, docsView, documentsSplit));
    documentsSplit->addWidget(groupAround("详细内容", linesView, documentsSplit));
    (new QVBoxLayout(documents))->addWidget(documentsSplit);
    cxPage->addTab(documents, QString::fromUtf8(kind.documentsTab));

    auto* notes = new QWidget(cxPage);
    notes->setObjectName(QStringLiteral("cxTab2"));
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), notes);
    tnote = new QPlainTextEdit(noteBox);
    tnote->setObjectName(QStringLiteral("tnote"));
    btnSave = button({"btnSave", "保存"}, noteBox);
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->addWidget(tnote, 1);
    noteLayout->addWidget(btnSave, 0, Qt::AlignRight);
    auto* contactBox = new QGroupBox(QStringLiteral("联系记录"), notes);
    contactsView = ui::newGrid(kind.grids[2], contactColumns, {ui::GridFooter::count(QStringLiteral("lx_rq"))}, contactRows_, contactBox);
    btnAdd = button({"btnAdd", "增加"}, contactBox);
    btnModi = button({"btnModi", "修改"}, contactBox);
    btnDele = button({"btnDele", "删除"}, contactBox);
    auto* contactLayout = new QVBoxLayout(contactBox);
    contactLayout->addWidget(contactsView, 1);
    contactLayout->addLayout(ui::buttonRow({btnAdd, btnModi, btnDele}));
    auto* notesSplit = new QSplitter(Qt::Horizontal, notes);
    notesSplit->addWidget(noteBox);
    notesSplit->addWidget(contactBox);
    (new QVBoxLayout(notes))->addWidget(notesSplit);
    // The order of the tabs matters: btnChaKanClick works only on index 0 and cxPageChange loads
    // only for index 1, so a tab inserted before either would break both.
    cxPage->addTab(notes, QStringLiteral("备注联系记录"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(info);
    layout->addWidget(cxPage, 1);

    // Over the window, not in its layout: it pops up under the search text.
    panel = new ui::PartnerChooser(db_, kind.chooser, this);
    panel->setModifyAllowed(false);
    panel->grid().setColumnHidden(kind.chooser == ui::PartnerChooser::Kind::Supplier ? QStringLiteral("gt_name")
                                                                                     : QStringLiteral("ktname"),
                                  true);
    // The search text of the window filters the panel; the panel's own box is not wanted here.
    panel->hideSearch();
    panel->hide();

    auto* chaKan = new QAction(QStringLiteral("查看单据(&Z)"), this);
    chaKan->setObjectName(QStringLiteral("btnChaKan"));
    docMenu_ = new QMenu(this);
    docMenu_->addAction(chaKan);
    docsView->setContextMenu(docMenu_);

    // textEdited fires for typing only, not for changes made by code, so the tkey->clear() in
    // FormActivate does not pop the panel up.
    connect(tkey, &QLineEdit::textEdited, this, &PartnerOverview::tkeyKeyUp);
    connect(panel, &ui::PartnerChooser::chosen, this, [this] { btnPanelOKClick(); });
    connect(panel, &ui::PartnerChooser::closed, this, [this] { btnPanelExitClick(); });
    // Moving through the documents reloads the lines through this signal; the destructor has to
    // cut it before the grid is deleted.
    connect(docsView, &ui::Grid::currentRowChanged, this, [this] { setDetail(); });
    connect(docsView, &ui::Grid::activated, this, [this] { btnChaKanClick(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });

    // Made last, once the controls named in the table and the panel used by its handlers exist.
    actions_ = new ui::FormActions(*this, overviewActions(kind));
}

// The grids go before the queries they show: a query going away under a grid would move its
// current row and reopen the lines of a list already gone.
PartnerOverview::~PartnerOverview()
{
    disconnect(docsView, nullptr, this, nullptr);
    // Child widgets would otherwise be deleted by the base class, after the query members are
    // already gone. Deleting them here also takes them out of their parents, so they are not
    // deleted twice.
    delete docsView;
    delete linesView;
    delete contactsView;
}

// Builds a column name from the kind's prefix: "kh" with "name" gives "kh_name". This lets the
// same code read either partner table.
QString PartnerOverview::field(const char* suffix) const
{
    return QLatin1String(kind_.prefix) + QLatin1Char('_') + QLatin1String(suffix);
}

// Returns a reference into the session, to the field that the kind's contact settings point at.
// Assigning to the result therefore changes the session itself, and later reads here see the new
// number.
QString& PartnerOverview::partnerNo()
{
    return s_.*(kind_.contacts->partnerNo);
}

void PartnerOverview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void PartnerOverview::closeEvent(QCloseEvent* event)
{
    closeLists();
    QDialog::closeEvent(event);
}

void PartnerOverview::closeLists()
{
    docs_.close();
    detail_.close();
    contactRows_.close();
}

// Resets the window and then behaves as if the first partner had been chosen in the panel. The
// filter has to be cleared before the rows are read, or row 0 would be the first match of the old
// search.
void PartnerOverview::FormActivate()
{
    {
        // Keeps the switch back to the first tab from running cxPageChange.
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    tkey->clear();
    tnote->clear();
    noteOwner_.clear();
    for (QLabel* l : {labName, labLxr, labTele, labAddress, labDue, labPaid}) l->clear();
    for (ui::Grid* g : {docsView, linesView, contactsView}) g->applySession(s_);
    // Sized to their content when the tax columns add to them, else filling the width.
    linesView->setAutoColumnWidth(!kind_.taxShown(s_));
    // Every opening starts again at the oldest partner, whatever the last search left behind.
    panel->grid().clearFilter();
    openPartners();
    if (panel->grid().rowCount() > 0) panel->grid().setCurrentRow(0);
    btnPanelOKClick();
}

// Reads the partner list again, also after the list or book form has been open. Row 0 is chosen
// only when the panel has no current row, so a position it kept is left alone.
void PartnerOverview::openPartners()
{
    panel->open(s_, {});
    if (panel->grid().currentRow() < 0 && panel->grid().rowCount() > 0) panel->grid().setCurrentRow(0);
}

void PartnerOverview::showPanel()
{
    // The panel is a child of the dialog, so the corner of the search box is converted to dialog
    // coordinates. The size is capped at 640 by 360 and keeps 8 pixels from the right and bottom
    // edges: in a window 500 wide with the box at x = 80, the width is min(640, 500 - 80 - 8) =
    // 412.
    const QPoint below = tkey->mapTo(this, QPoint(0, tkey->height() + 2));
    panel->setGeometry(below.x(), below.y(), std::min(640, width() - below.x() - 8), std::min(360, height() - below.y() - 8));
    panel->raise();
    panel->show();
}

// Each edit filters the chooser over the partner's name, jm and sn columns. The shown partner
// stays as it is until btnPanelOKClick takes over the current row.
void PartnerOverview::tkeyKeyUp()
{
    showPanel();
    panel->grid().setFilter(foundation::sanitizeText(tkey->text().trimmed()), {field("name"), field("jm"), field("sn")});
}

void PartnerOverview::btnSearchClick()
{
    showPanel();
}

// The one place where the shown partner changes. The number goes into the session before
// searchPartner runs, because that reads it from there. Returning to the first tab matters too:
// the notes page loads only on entry, so staying on it would leave the previous partner's note and
// contacts in view.
void PartnerOverview::btnPanelOKClick()
{
    {
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    const ui::GridRow row = panel->grid().current();
    partnerNo() = row.text(field("sn"));
    labName->setText(row.text(field("name")));
    labLxr->setText(row.text(field("lxr")));
    labTele->setText(row.text(field("tele")));
    labAddress->setText(row.text(field("address")));
    // searchPartner returns early for a partner without documents, and these zeros are then what
    // stays on screen, for the owed amount as well.
    for (QLabel* l : {labDue, labPaid, labOwed}) l->setText(QStringLiteral("0"));
    panel->hide();
    searchPartner();
}

void PartnerOverview::searchPartner()
{
    QString where;
    foundation::SqlParams params{partnerNo()};
    // An operator bound to warehouses, unless an administrator, gets an extra condition on ck_asn.
    // Its parameter is appended after the partner number, so the kind's SQL must place %1 behind
    // the partner's placeholder.
    if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole)) {
        where = QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("ck_asn"));
        params << s_.operatorNo;
    }
    foundation::openQuery(docs_, kind_.documentsSql.arg(where), params);
    // Drops the previous partner's lines before the early return, which would otherwise leave them
    // beside an empty document list.
    detail_.close();
    if (docsView->rowCount() == 0) return;

    if (docsView->currentRow() < 0) docsView->setCurrentRow(0);
    // Called directly because the row may already be current, in which case no row change would
    // announce it.
    setDetail();
    docsView->setFocus();
    // Sums the rows in the grid, so a warehouse limit applies to due and paid. The ledger query
    // below has no such limit, and owed need not equal due minus paid.
    double due = 0, paid = 0;
    for (int r = 0; r < docsView->rowCount(); ++r) {
        due += docsView->row(r).number(QStringLiteral("yfje"));
        paid += docsView->row(r).number(QStringLiteral("sfje"));
    }
    labDue->setText(overviewAmountText(due));
    labPaid->setText(overviewAmountText(paid));
    // The ledger's running balance, which also holds payments, opening and manual entries.
    const QString owed = foundation::getScalar(
        db_, QStringLiteral("SELECT k_ljje FROM qvd_ysyfk WHERE k_type=? AND k_ghskh=? ORDER BY k_rq DESC, id DESC LIMIT 1"),
        {QString::fromLatin1(kind_.ledgerKind), partnerNo()});
    // An empty result means no balance was found, and the kind's own text is shown in place of an
    // amount.
    labOwed->setText(owed.isEmpty() ? QString::fromLatin1(kind_.noBalance) : overviewAmountText(owed.toDouble()));
}

// The start of the document number decides which SQL reads its lines. The first matching prefix
// wins, so with prefixes "A" and "AB" the number "AB7" would use "A" if that came first; a longer
// prefix must precede a shorter one it begins with. No number or no match leaves the lines closed.
void PartnerOverview::setDetail()
{
    const QString number = docsView->currentValue(QStringLiteral("djh")).toString();
    if (number.isEmpty()) {
        detail_.close();
        return;
    }
    for (const OverviewLines& l : kind_.lines) {
        if (!number.startsWith(QLatin1String(l.prefix))) continue;
        foundation::openQuery(detail_, QString::fromUtf8(l.sql), {number});
        return;
    }
    detail_.close();
}

void PartnerOverview::btnPanelExitClick()
{
    panel->hide();
}

void PartnerOverview::btnListClick()
{
    forms_.exec(QString::fromLatin1(kind_.listForm));
    openPartners();
}

bool PartnerOverview::bookAvailable() const
{
    return shell::FormRegistry::isRegistered(QString::fromLatin1(kind_.bookForm));
}

void PartnerOverview::btnBookClick()
{
    if (!bookAvailable()) return;
    // The book form receives the partner's name, not its number, through the session key. Whether
    // the key outlives the call is up to the kind.
    s_.formKey = labName->text();
    forms_.exec(QString::fromLatin1(kind_.bookForm));
    openPartners();
    if (kind_.clearKeyAfterBook) s_.formKey.clear();
}

void PartnerOverview::btnExitClick()
{
    close();
}

void PartnerOverview::btnChaKanClick()
{
    if (cxPage->currentIndex() != 0) return;
    const QString number = docsView->currentValue(QStringLiteral("djh")).toString();
    if (number.isEmpty()) return;
    kind_.preview(forms_, number);
}

// Either the partner fixed when the notes tab was entered, or the row current in the chooser at
// the moment of the call, as the kind decides. Loading and saving both ask here, so they follow
// the same rule.
QString PartnerOverview::noteOwner() const
{
    if (kind_.noteOwner == NoteOwner::ShownPartner) return noteOwner_;
    return panel->grid().currentValue(field("sn")).toString();
}

void PartnerOverview::cxPageChange()
{
    if (cxPage->currentIndex() != 1) return;
    // Must be set before noteOwner() is called below, which may return this very value.
    noteOwner_ = partnerNo();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                            .arg(field("note"), QString::fromLatin1(kind_.partnerTable), field("sn"));
    tnote->setPlainText(foundation::getScalar(db_, sql, {noteOwner()}));
    openContacts();
}

// Reads the contacts of the session's partner. The refresh lets modify and delete follow the new
// row count, for instance after the last record is deleted.
void PartnerOverview::openContacts()
{
    const ContactQuery q = contactListQuery(*kind_.contacts, partnerNo());
    foundation::openQuery(contactRows_, q.sql, q.params);
    actions_->refresh();
}

bool PartnerOverview::hasContacts() const
{
    return contactsView->rowCount() > 0;
}

void PartnerOverview::btnSaveClick()
{
    const QString owner = noteOwner();
    if (owner.isEmpty()) return;
    // The column holds no more; the text stays in the memo to be shortened, nothing is cut.
    const QString note = tnote->toPlainText().trimmed();
    // Counted after trimming, in UTF-16 units: 200 are accepted, 201 refused. A character outside
    // the basic plane, such as many emoji, counts as two.
    if (note.size() > noteLength) {
        ui::msg().notice(QStringLiteral("备注最多%1个字，请删减后再保存！").arg(noteLength));
        return;
    }
    // Table and column names cannot be bound as parameters, so they come from the kind by
    // substitution, while the note and the partner number are bound.
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(QString::fromLatin1(kind_.partnerTable), field("note"), field("sn"));
    foundation::execSql(db_, sql, {note, owner});
}

void PartnerOverview::btnAddClick()
{
    forms_.exec(QString::fromLatin1(kind_.contacts->addFormClass));
    openContacts();
}

void PartnerOverview::btnModiClick()
{
    if (!hasContacts()) return;
    // The contact's id travels to the modify form in the session key, so it must be set before
    // exec.
    s_.formKey = contactsView->currentValue(QStringLiteral("id")).toString();
    forms_.exec(QString::fromLatin1(kind_.contacts->modiFormClass));
    openContacts();
}

void PartnerOverview::btnDeleClick()
{
    if (!hasContacts()) return;
    // Taken before the question is asked, so the record deleted is the one that was current at the
    // click.
    const qint64 id = contactsView->currentValue(QStringLiteral("id")).toLongLong();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该联系信息吗！"))) return;
    deleteContact(db_, *kind_.contacts, id);
    openContacts();
}

// With the panel open, Escape only hides it and keeps the shown partner; a second press closes the
// window.
void PartnerOverview::escKey()
{
    if (panel->isVisible()) btnPanelExitClick();
    else close();
}

// F5 confirms the panel's current row, and does nothing while the panel is hidden.
void PartnerOverview::f5Key()
{
    if (panel->isVisible()) btnPanelOKClick();
}

} // namespace tarv::masterdata
