/*
 * Asks for the limits of an advanced search on supplier or customer documents, with a second
 * dialog for choosing the partner. Showing the search dialog resets its fields; the user then sets
 * partner, dates, warehouse, operator and goods class, and confirming marks the session and
 * accepts. The limits are read from the controls through filters(). The goods class is picked in a
 * tree panel inside the dialog, the partner in the picker fetched by its form name. One small
 * table of names and captions holds what differs between the two sides.
 */
#include "masterdata/advancedsearch.h"

#include "foundation/documents/kinds.h"
#include "foundation/services/rights.h"
#include "masterdata/masterdata.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

using foundation::PartySide;

namespace {

// Fills the list and is compared again in filters(), so both must use this same text to recognise
// "no operator limit".
constexpr auto allOperators = "所有操作员";

// What differs between the supplier and the customer form. Captions hold UTF-8 and are read with
// fromUtf8; object names are plain ASCII.
struct SearchSide {
    const char* partyBox;
    const char* partyCaption;
    const char* classPanel;
    const char* pickerTitle;
    int modifyRight; // the qtcz right that offers 修改(F9); 0: always offered
};

// Any side other than Customer gets the supplier texts.
const SearchSide& searchSide(PartySide side)
{
    static const SearchSide supplier{"tghs", "供  货  商：", "RzPanel_Lb", "选择供货商", 2};
    static const SearchSide customer{"tkh", "客户名称：", "RzPanel_GClass", "选择客户", 0};
    return side == PartySide::Customer ? customer : supplier;
}

// Ties the controls, by object name, to their methods and shortcut keys; a `control` must match
// the name given in the constructor.
const std::vector<ui::FormAction<AdvancedSearch>> advancedSearchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &AdvancedSearch::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &AdvancedSearch::btnCancelClick},
    {.control = "btnGhs", .run = &AdvancedSearch::btnGhsClick},
    {.control = "btnOk2", .run = &AdvancedSearch::btnOk2Click},
    {.control = "btnExit2", .run = &AdvancedSearch::btnExit2Click},
};

QDateEdit* advancedSearchDate(const char* name, QWidget* parent)
{
    auto* d = new ui::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

} // namespace

// Builds and wires the controls only; the lists, dates and class tree get their contents in
// FormActivate. The form names come from the caller, so the class can serve under more than one
// name.
AdvancedSearch::AdvancedSearch(const shell::FormContext& c, PartySide side, const char* formName, const char* pickerForm)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), pickerForm_(QString::fromLatin1(pickerForm))
{
    const SearchSide& texts = searchSide(side);
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(QStringLiteral("高级查询"));

    partyBox = new ui::KeyBox(this);
    partyBox->setObjectName(QString::fromLatin1(texts.partyBox));
    btnGhs = new QToolButton(this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    btnGhs->setText(QStringLiteral("…"));
    tdate1 = advancedSearchDate("tdate1", this);
    tdate2 = advancedSearchDate("tdate2", this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tsplb = new ui::KeyBox(this);
    tsplb->setObjectName(QStringLiteral("tsplb"));
    // Typing is shut off because the search uses classCode_, which only the tree supplies. The
    // event filter makes a mouse press open that tree.
    tsplb->setReadOnly(true);
    tsplb->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8(texts.partyCaption), this), 0, 0);
    auto* party = new QHBoxLayout;
    party->addWidget(partyBox, 1);
    party->addWidget(btnGhs);
    grid->addLayout(party, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至："), this));
    dates->addWidget(tdate2);
    grid->addLayout(dates, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 2, 0);
    grid->addWidget(comCk, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 3, 0);
    grid->addWidget(comAdmin, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品类别："), this), 4, 0);
    grid->addWidget(tsplb, 4, 1);

    classPanel = new QFrame(this);
    classPanel->setObjectName(QString::fromLatin1(texts.classPanel));
    classPanel->setFrameShape(QFrame::StyledPanel);
    DBTreeView = new ui::GoodsClassTree(classPanel);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addStretch(1);
    treeButtons->addWidget(ui::actionButton("btnOk2", "确定", classPanel));
    treeButtons->addWidget(ui::actionButton("btnExit2", "退出", classPanel));
    auto* treeLayout = new QVBoxLayout(classPanel);
    treeLayout->addWidget(DBTreeView, 1);
    treeLayout->addLayout(treeButtons);
    // Hidden, the panel takes no room in its grid row until the class box is pressed.
    classPanel->hide();
    grid->addWidget(classPanel, 5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ui::actionButton("btnOK", "查询(F5)", this));
    buttons->addWidget(ui::actionButton("btnCancel", "退出(Esc)", this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Double-clicking a class does the same as 确定.
    connect(DBTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { btnOk2Click(); });
    DBTreeView->markSelection();
    auto* actions = new ui::FormActions(*this, advancedSearchActions);
    actions->setEnterMovesOn(true);
}

// The fields are reset on show, so the limits have to be read before the dialog is shown again.
void AdvancedSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void AdvancedSearch::FormActivate()
{
    const QDate today = s_.clock.date();
    // Starts at the first day of last month: on 15 March the range is 1 February to 15 March, and
    // on 15 January it starts at 1 December of the year before. Going to day 1 first means
    // addMonths has no day to shorten.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tdate2->setDate(today);

    // A bound operator outside the administrator role searches his own warehouses only.
    if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole))
        ui::fillCodeComboWhere(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                               QStringLiteral("id"), QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {},
                               {s_.operatorNo});
    else
        ui::fillCodeCombo(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                          QString::fromUtf8(ui::allWarehousesCaption));
    ui::fillCodeCombo(*comAdmin, db_, QStringLiteral("qvd_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"), QStringLiteral("id"),
                      QString::fromUtf8(allOperators));
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);

    DBTreeView->load(db_);
    // The leaves get their image; the search starts from the root.
    DBTreeView->selectFirstLeaf();
    if (DBTreeView->topLevelItemCount() > 0) DBTreeView->setCurrentItem(DBTreeView->topLevelItem(0));
    classPanel->hide();
    tsplb->clear();
    partyBox->clear();
    // Cleared together with the box that shows the class; a leftover code would limit the search
    // by a class the user cannot see.
    classCode_.clear();
    // Stays empty unless btnOKClick sets it to "1", which tells a confirmed search from a
    // cancelled one.
    s_.formContext.clear();
    partyBox->setFocus();
}

// The dates, partner text and class code are copied as they stand, while the warehouse and
// operator are filled in only when something other than the "all" entry is selected.
ui::AdvancedFilters AdvancedSearch::filters() const
{
    ui::AdvancedFilters f;
    f.from = tdate1->date();
    f.to = tdate2->date();
    f.partyText = partyBox->text().trimmed();
    // Holds the class last confirmed with 确定, so merely moving through the tree changes nothing.
    f.classCode = classCode_;
    if (comCk->currentIndex() >= 0) {
        // The "all" entry is recognised by its key here, not by its caption.
        const QString code = ui::getComboCode(*comCk, comCk->currentIndex());
        if (code != QLatin1String(ui::allItemKey)) f.warehouseNo = code;
    }
    // The operator is passed on by name, not by number.
    if (comAdmin->currentText() != QString::fromUtf8(allOperators)) f.operatorName = comAdmin->currentText();
    return f;
}

// Besides the dialog result, the confirmation leaves "1" in formContext and the class code in
// formGoodsNo. Both are written before accept(), which closes the dialog.
void AdvancedSearch::btnOKClick()
{
    s_.formContext = QStringLiteral("1");
    s_.formGoodsNo = classCode_;
    accept();
}

void AdvancedSearch::btnCancelClick()
{
    reject();
}

// Without a picker of this type under the name, nothing happens. The picker forgets its choice
// when shown, so leaving it without choosing gives an empty name and the text already in the box
// stays.
void AdvancedSearch::btnGhsClick()
{
    auto* picker = forms_.form<AdvancedSearchPartyPicker>(pickerForm_);
    if (!picker) return;
    // The picker is a window of its own and needs screen coordinates: with the dialog's client
    // area at (500, 300) it opens at (420, 345).
    picker->move(mapToGlobal(QPoint(-80, 45)));
    ui::execModal(*picker);
    if (!picker->chosenName().isEmpty()) partyBox->setText(picker->chosenName());
}

// The press is not consumed, so the box still handles it itself.
bool AdvancedSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tsplb && event->type() == QEvent::MouseButtonPress) tsplbClick();
    return QDialog::eventFilter(watched, event);
}

void AdvancedSearch::tsplbClick()
{
    classPanel->show();
    classPanel->raise();
    DBTreeView->setFocus();
}

// Box text and class code change together, keeping the class shown and the class searched the
// same. Without a current item the panel stays open.
void AdvancedSearch::btnOk2Click()
{
    if (!DBTreeView->currentItem()) return;
    tsplb->setText(DBTreeView->selectedName());
    classCode_ = DBTreeView->selectedSn();
    classPanel->hide();
}

// Leaves the class confirmed earlier in force.
void AdvancedSearch::btnExit2Click()
{
    classPanel->hide();
}

// ---- partner chooser ----------------------------------------------------------------------

AdvancedSearchPartyPicker::AdvancedSearchPartyPicker(const shell::FormContext& c, PartySide side, const char* formName)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), side_(side)
{
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(QString::fromUtf8(searchSide(side).pickerTitle));
    const bool customers = side == PartySide::Customer;
    panel = new ui::PartnerChooser(db_, customers ? ui::PartnerChooser::Kind::Customer : ui::PartnerChooser::Kind::Supplier, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    resize(620, 360);

    if (customers) {
        // The customer list shows no type and is also found by its contact person.
        panel->grid().setColumns({{QStringLiteral("kh_sn"), QStringLiteral("客户编号"), {}, 70},
                                  {QStringLiteral("kh_name"), QStringLiteral("客户名称"), {}, 160},
                                  {QStringLiteral("kh_lxr"), QStringLiteral("联系人")},
                                  {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), {}, 100},
                                  {QStringLiteral("kh_address"), QStringLiteral("联系地址"), {}, 160}});
        panel->grid().setFooters({ui::GridFooter::count(QStringLiteral("kh_name"))});
        panel->searchBox().setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
        // The chooser's own search is disconnected, as otherwise both filters would run on each
        // change of the text.
        disconnect(&panel->searchBox(), &QLineEdit::textChanged, panel, nullptr);
        connect(&panel->searchBox(), &QLineEdit::textChanged, this, &AdvancedSearchPartyPicker::filterList);
    }

    // Only the name is kept, since the search dialog puts it into its partner box as text.
    connect(panel, &ui::PartnerChooser::chosen, this, [this](const QString&, const QString& name) {
        chosen_ = name;
        accept();
    });
    connect(panel, &ui::PartnerChooser::closed, this, &QDialog::reject);
    connect(panel, &ui::PartnerChooser::modifyRequested, this, [this](const QString& number) {
        if (side_ == PartySide::Customer) editCustomer(forms_, number);
        else editSupplier(forms_, number);
        // Opens the list again, because the edit may have changed the record it shows.
        panel->open(s_);
    });
}

// Suppliers use the chooser's own filter. Customers are matched on six columns, including kh_jm,
// which the list does not display.
void AdvancedSearchPartyPicker::filterList(const QString& text)
{
    if (side_ != PartySide::Customer) {
        panel->filter(text);
        return;
    }
    panel->grid().setFilter(text.trimmed(), {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                                             QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")});
}

void AdvancedSearchPartyPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A choice from an earlier showing would otherwise be handed back after a cancel.
    chosen_.clear();
    panel->show();
    const int right = searchSide(side_).modifyRight;
    // Customers have right 0, so modifying is always offered; for suppliers the operator needs
    // right 2 of qtcz.
    panel->setModifyAllowed(right == 0 || foundation::hasRight(db_, s_, QStringLiteral("qtcz"), right));
    panel->open(s_);
    panel->searchBox().clear();
    // clear() signals a change only if the box held text, so the filter is reset explicitly.
    filterList({});
    panel->focusSearch();
}

void AdvancedSearchPartyPicker::hideEvent(QHideEvent* event)
{
    // Counterpart of open() in showEvent, run whether the dialog was accepted or cancelled.
    panel->closeList();
    QDialog::hideEvent(event);
}

} // namespace tarv::masterdata
