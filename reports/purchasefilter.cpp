/*
 * Asks for the warehouse, document kind, staff member and supplier that narrow a purchase listing.
 * Each time the program shows the dialog, FormShow resets the supplier and refills the warehouse
 * and staff lists. The supplier is typed or picked from a panel laid over the dialog, and while
 * that panel is visible F5, Esc and Enter act on it first. The result leaves by two ways: choice()
 * reads the controls, while the picked supplier's number and the confirmation go through the
 * session.
 */
#include "reports/purchasefilter.h"

#include "foundation/services/oplog.h"
#include "purchasing/purchasequery.h"
#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarv::reports {

namespace {

// While the pick panel is up, F5 and Esc belong to it, as to every picker.
const std::vector<ui::FormAction<PurchaseFilter>> filterActions = {
    {.control = "btnOK", .run = &PurchaseFilter::btnOKClick},
    {.control = "btnExit", .run = &PurchaseFilter::btnExitClick},
    {.control = "btnGhs", .run = &PurchaseFilter::btnGhsClick},
    {.keys = {Qt::Key_F5}, .run = &PurchaseFilter::f5Key},
    {.keys = {Qt::Key_Escape}, .run = &PurchaseFilter::escKey},
};

QComboBox* combo(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(180);
    return c;
}

} // namespace

// The kind supplies the object name, the staff caption and whether the supplier filter is cleared
// on show, so one class serves several forms.
PurchaseFilter::PurchaseFilter(const shell::FormContext& c, const PurchaseFilterKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(kind.formClass));
    setWindowTitle(QStringLiteral("查找"));

    comCk = combo("comCk", this);
    comDj = combo("comDj", this);
    comDj->addItems({QString::fromUtf8(allDocumentsCaption), QString::fromUtf8(receiptsCaption), QString::fromUtf8(returnsCaption)});
    comYwy = combo("comYwy", this);
    tGhs = new ui::KeyBox(this);
    tGhs->setObjectName(QStringLiteral("tGhs"));
    btnGhs = new QToolButton(this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    btnGhs->setText(QStringLiteral("…"));
    btnGhs->setFocusPolicy(Qt::NoFocus);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* supplier = new QHBoxLayout;
    supplier->setSpacing(0);
    supplier->addWidget(tGhs, 1);
    supplier->addWidget(btnGhs);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("仓    库："), this), 0, 0);
    fields->addWidget(comCk, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("单    据："), this), 1, 0);
    fields->addWidget(comDj, 1, 1);
    fields->addWidget(new QLabel(QString::fromUtf8(kind.staffCaption), this), 2, 0);
    fields->addWidget(comYwy, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("供 货 商："), this), 3, 0);
    fields->addLayout(supplier, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 220);

    // Over the dialog, under the supplier box; the box filters it, so its own search box goes.
    RzPanelGhs = new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, this);
    RzPanelGhs->setModifyAllowed(false);
    for (const char* hidden : {"ghs_lxr", "ghs_tele", "ghs_address", "gt_name"}) RzPanelGhs->grid().setColumnHidden(QString::fromLatin1(hidden), true);
    RzPanelGhs->hideSearch();
    RzPanelGhs->hide();

    // textEdited fires for the user's typing only, not for setText() or clear(). With textChanged,
    // resetting the box or filling in a chosen name would pop the panel up again.
    connect(tGhs, &QLineEdit::textEdited, this, &PurchaseFilter::tGhsChanged);
    tGhs->installEventFilter(this);
    connect(RzPanelGhs, &ui::PartnerChooser::chosen, this, &PurchaseFilter::supplierChosen);
    connect(RzPanelGhs, &ui::PartnerChooser::closed, this, [this] { tGhs->setFocus(); });

    actions_ = new ui::FormActions(*this, filterActions);
    actions_->setEnterMovesOn(true);
}

void PurchaseFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting on those would wipe what the user has already entered.
    if (!event->spontaneous()) FormShow();
}

void PurchaseFilter::FormShow()
{
    RzPanelGhs->hide();
    if (kind_.unfilterSuppliersOnShow) RzPanelGhs->grid().clearFilter();
    // The number of an earlier pick must not survive into this run, because the session outlives
    // the dialog.
    s_.formSupplierNo.clear();
    tGhs->clear();
    tGhs->setFocus();

    const QString bound = purchasing::warehouseBoundOperator(s_);
    // An operator bound to warehouses gets only the rows whose ck_asn holds that operator, and no
    // entry for all warehouses. The condition, the caption and the parameter depend on the same
    // test and have to change together.
    ui::fillCodeComboWhereAll(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                              QStringLiteral("id"),
                              bound.isEmpty() ? QString() : QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")),
                              bound.isEmpty() ? QString::fromUtf8(ui::allWarehousesCaption) : QString(),
                              bound.isEmpty() ? foundation::SqlParams{} : foundation::SqlParams{bound});
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    ui::fillStaffCombo(*comYwy, db_, s_, QStringLiteral("u_cg"), QString::fromUtf8(allStaffCaption));
    if (comYwy->count() > 0) comYwy->setCurrentIndex(0);
    RzPanelGhs->open(s_, {});
}

// A field is filled only when its combo stands on something other than the "all" entry; otherwise
// it keeps its default. Read it before the dialog is shown again, since FormShow resets the
// controls.
PurchaseFilterChoice PurchaseFilter::choice() const
{
    PurchaseFilterChoice c;
    c.staffIndex = comYwy->currentIndex();
    if (comYwy->currentText() != QString::fromUtf8(allStaffCaption)) c.employee = comYwy->currentText();
    if (comDj->currentText() != QString::fromUtf8(allDocumentsCaption)) c.documentKind = comDj->currentText();
    if (comCk->currentIndex() >= 0) {
        const QString code = ui::getComboCode(*comCk, comCk->currentIndex());
        // The "all" entry is told apart by its code here, not by its caption as in the two combos
        // above.
        if (code != QLatin1String(ui::allItemKey)) c.warehouse = code;
    }
    c.supplierText = foundation::sanitizeText(tGhs->text().trimmed());
    return c;
}

void PurchaseFilter::showPanel()
{
    // The box sits in nested layouts, so its position is mapped to dialog coordinates, which
    // setGeometry() on the panel needs.
    const QPoint below = tGhs->mapTo(this, QPoint(0, tGhs->height() + 2));
    // The dialog is small; it grows until the panel's list and buttons fit under the box.
    constexpr int panelHeight = 260;
    // With the box ending at y = 130 in a dialog 220 high, 220 - 130 - 8 = 82 is less than 260, so
    // the height becomes 130 + 260 + 8 = 398 and the panel gets exactly 260. The dialog is never
    // shrunk back here.
    if (height() - below.y() - 8 < panelHeight) resize(width(), below.y() + panelHeight + 8);
    RzPanelGhs->setGeometry(8, below.y(), width() - 16, height() - below.y() - 8);
    // Raising puts the panel above the sibling controls it overlaps.
    RzPanelGhs->raise();
    RzPanelGhs->show();
}

void PurchaseFilter::tGhsChanged()
{
    showPanel();
    // The typed text is looked for in the supplier's name, ghs_jm and number alike.
    RzPanelGhs->grid().setFilter(foundation::sanitizeText(tGhs->text().trimmed()),
                                 {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")});
    // The first match is ready to be taken with F5.
    ui::Grid& list = RzPanelGhs->grid();
    // A row that is still current after filtering is kept; an empty result leaves nothing
    // selected.
    if (list.currentRow() < 0 && list.rowCount() > 0) list.setCurrentRow(0);
}

void PurchaseFilter::btnGhsClick()
{
    showPanel();
    RzPanelGhs->grid().setFocus();
}

// Only the name is visible in the box; the number travels through the session.
void PurchaseFilter::supplierChosen(const QString& number, const QString& name)
{
    tGhs->setText(name);
    s_.formSupplierNo = number;
    tGhs->setFocus();
}

void PurchaseFilter::btnOKClick()
{
    // Set before accept(), so that the value is in place when the code that opened the dialog
    // resumes. Leaving through btnExitClick does not touch it.
    s_.runMode = QStringLiteral("1");
    accept();
}

void PurchaseFilter::btnExitClick()
{
    reject();
}

void PurchaseFilter::hideEvent(QHideEvent* event)
{
    // Read again each time the dialog is shown; nothing keeps it meanwhile.
    RzPanelGhs->closeList();
    QDialog::hideEvent(event);
}

void PurchaseFilter::f5Key()
{
    // With the panel open, F5 takes its row and the dialog stays; a further F5 with the panel gone
    // confirms the dialog.
    if (RzPanelGhs->isVisible()) RzPanelGhs->choose();
    else btnOKClick();
}

bool PurchaseFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the box takes the panel's row while it is shown, instead of moving on.
    if (watched == tGhs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the key, so Enter does not also move the focus. If takeBoxKey()
        // declines, the key goes on to its normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && RzPanelGhs->takeBoxKey(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PurchaseFilter::escKey()
{
    // Esc backs out one level at a time: the panel first, then the dialog.
    if (RzPanelGhs->isVisible()) RzPanelGhs->leave();
    else btnExitClick();
}

} // namespace tarv::reports
