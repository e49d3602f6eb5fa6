/*
 * Runs the dialog that settles the rest of one document, for suppliers or customers; a
 * DocPaymentForm supplies the captions, object names and small differences between the sides.
 * FormActivate reads the document named in the session, works out what it still owes and what to
 * propose, and keeps both figures for chkQkClick to switch between. btnSaveClick packs the fields
 * into a request for payDocument, which does the posting. The session carries the result back:
 * formResult is written only after a successful save, so the caller clears it beforehand.
 */
#include "masterdata/docpaymentdialog.h"

#include "foundation/documents/docpayment.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<DocPaymentDialog>> docPaymentActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &DocPaymentDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &DocPaymentDialog::btnExitClick},
};

// Read-only boxes also refuse the focus, so moving through the form by keyboard passes over the
// figures that are only shown.
ui::CurrencyEdit* docPaymentAmountBox(const char* name, bool readOnly, QWidget* parent)
{
    auto* box = new ui::CurrencyEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    box->setMaxLength(12);
    if (readOnly) box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLabel* docPaymentValueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* docPaymentCaption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// The form description is kept by reference and read again in FormActivate and btnSaveClick, so it
// must outlive the dialog.
DocPaymentDialog::DocPaymentDialog(const shell::FormContext& c, const DocPaymentForm& form)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), form_(form)
{
    setObjectName(QString::fromLatin1(form.formClass));
    setWindowTitle(QString::fromUtf8(form.caption));

    amount = docPaymentAmountBox(form.amountName, false, this);
    payable = docPaymentAmountBox(form.payableName, true, this);
    paid = docPaymentAmountBox(form.paidName, true, this);
    paidLater = docPaymentAmountBox(form.paidLaterName, true, this);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comZh = new QComboBox(this);
    comZh->setObjectName(QStringLiteral("comZh"));
    tnote = new ui::KeyBox(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    labPartner = docPaymentValueLabel(form.partnerName, this);
    labBalance = docPaymentValueLabel(form.balanceName, this);
    labDjh = docPaymentValueLabel("labDjh", this);
    labDjh->setStyleSheet(QStringLiteral("color: red;"));
    labPartnerOpen = docPaymentValueLabel("labPartnerOpen", this);
    labPartnerOpen->setStyleSheet(QStringLiteral("color: red;"));
    // Stays hidden until FormActivate finds that the proposal differs from the document's rest.
    labPartnerOpen->hide();
    dateBox = new ui::DateEdit(this);
    dateBox->setObjectName(QString::fromLatin1(form.dateName));
    chkQk = new QCheckBox(QString::fromUtf8(form.clearBox), this);
    chkQk->setObjectName(QStringLiteral("chkQk"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* partner = new QGroupBox(QString::fromUtf8(form.partnerGroup), this);
    auto* partnerFields = new QGridLayout(partner);
    partnerFields->addWidget(docPaymentCaption(form.partnerLabel, partner), 0, 0);
    partnerFields->addWidget(labPartner, 0, 1);
    partnerFields->addWidget(docPaymentCaption(form.balanceLabel, partner), 1, 0);
    partnerFields->addWidget(labBalance, 1, 1);
    partnerFields->addWidget(new QLabel(QStringLiteral("单据编号："), partner), 2, 0);
    partnerFields->addWidget(labDjh, 2, 1);
    partnerFields->addWidget(docPaymentCaption(form.dateLabel, partner), 3, 0);
    partnerFields->addWidget(dateBox, 3, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(docPaymentCaption(form.amountLabel, this), 0, 0);
    fields->addWidget(amount, 0, 1);
    fields->addWidget(docPaymentCaption(form.payableLabel, this), 1, 0);
    fields->addWidget(payable, 1, 1);
    fields->addWidget(docPaymentCaption(form.paidLabel, this), 2, 0);
    fields->addWidget(paid, 2, 1);
    fields->addWidget(docPaymentCaption(form.paidLaterLabel, this), 3, 0);
    fields->addWidget(paidLater, 3, 1);
    QLabel* note = docPaymentCaption(form.note, this);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(form.noteColour)));
    fields->addWidget(note, 4, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("经办人："), this), 5, 0);
    fields->addWidget(comUser, 5, 1);
    fields->addWidget(docPaymentCaption(form.accountLabel, this), 6, 0);
    fields->addWidget(comZh, 6, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注："), this), 7, 0);
    fields->addWidget(tnote, 7, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(partner, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkQk);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(labPartnerOpen);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's action only. With toggled, the setChecked(false) in
    // FormActivate could also run chkQkClick, before the new document's figures are known.
    connect(chkQk, &QCheckBox::clicked, this, &DocPaymentDialog::chkQkClick);
    actions_ = new ui::FormActions(*this, docPaymentActions);
    actions_->setEnterMovesOn(true);
}

// Prepares the dialog for the document in the session. The lists are filled before the document is
// loaded, because its staff and account are then looked up in them by name.
void DocPaymentDialog::FormActivate()
{
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                           QStringLiteral("id"), QStringLiteral("where u_jy=0"), {});
    ui::fillCodeCombo(*comZh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                      QStringLiteral("id"), {});
    for (ui::CurrencyEdit* box : {amount, payable, paid, paidLater}) ui::setAmountEditFormat(*box, s_);

    // The number is copied here and used for the save, so later changes to formGoodsNo do not
    // redirect the payment.
    number_ = s_.formGoodsNo;
    labDjh->setText(number_);
    chkQk->setChecked(false);
    tnote->clear();
    dateBox->setDate(s_.clock.date());

    // A document that is not found becomes a default PaidDocument, so the code below needs no
    // separate path for it.
    const foundation::PaidDocument d = foundation::loadPaidDocument(db_, number_).value_or(foundation::PaidDocument{});
    labPartner->setText(d.partnerName);
    // partnerOut points to a session member, and a side that hands no partner back leaves it null.
    if (form_.partnerOut) s_.*form_.partnerOut = d.partnerNo;
    const int staff = comUser->findText(d.staffName);
    // Falls back to the first staff member when the document's name is not listed, and to no
    // selection when the list is empty.
    comUser->setCurrentIndex(staff >= 0 ? staff : (comUser->count() > 0 ? 0 : -1));
    const int account = comZh->findText(d.account);
    // A missing account falls back to the first entry only if the form allows it. Otherwise the
    // index stays -1 and btnSaveClick sends an empty account name.
    comZh->setCurrentIndex(account >= 0 || !form_.accountFallsBack ? account : (comZh->count() > 0 ? 0 : -1));
    payable->setValue(d.payable);
    paid->setValue(d.paid);
    paidLater->setValue(d.paidLater);
    outstanding_ = foundation::proposedAmount(d);
    // Without a kind there is no partner balance to compare with: the balance text stays empty,
    // pending is 0 and the proposal is simply the document's rest.
    const foundation::PartyTable party = foundation::partyTable(d.side);
    const QString balance = party.kind ? foundation::getPartnerBalance(db_, s_, d.partnerNo, QLatin1String(party.kind)) : QString();
    labBalance->setText(balance);
    const double pending = party.kind ? foundation::pendingPartnerChange(db_, d.partnerNo, QLatin1String(party.kind)) : 0;
    // Payments not yet audited are counted in, so that they are not proposed a second time. A
    // balance of 100 with a pending change of -30 leaves 70 open; an empty balance text converts
    // to 0.
    const double open = balance.toDouble() + pending;
    proposed_ = party.kind ? foundation::proposedPayment(d, open) : outstanding_;
    amount->setValue(proposed_);
    const QString pattern = foundation::amountDisplayPattern(s_.amountDecimals, s_.currencySymbol);
    // Changes below half a cent, such as 0.004, are treated as zero and leave the remark about
    // unaudited payments out.
    const QString waiting = std::abs(pending) < 0.005
                                ? QString()
                                : QStringLiteral("（其中未审核的收付款单据：") + ui::displayText(pending, pattern) + QStringLiteral("）");
    labPartnerOpen->setText(QStringLiteral("本单据欠款：") + ui::displayText(outstanding_, pattern) + QStringLiteral("，")
                            + QString::fromUtf8(form_.partnerOpenLabel) + ui::displayText(open, pattern) + waiting
                            + QStringLiteral("，建议金额按两者中较小的计算。"));
    // Where no partner balance applies, proposed_ is a plain copy of outstanding_, so the exact
    // comparison of doubles holds and the line stays hidden. With 90 owed on the document and 70
    // proposed it appears and explains the lower amount.
    labPartnerOpen->setVisible(proposed_ != outstanding_);

    amount->setFocus();
    // Without this right the date box is locked on the session's date set above, and btnSaveClick
    // still reads that date from it.
    dateBox->setEnabled(foundation::hasRight(db_, s_, QStringLiteral("wlzk"), 11));
}

// Uses the two figures kept by FormActivate, for example 90 when ticked and 70 when cleared again.
// Either way an amount typed by hand is overwritten.
void DocPaymentDialog::chkQkClick()
{
    // Clearing writes off the document's own debt; the partner's balance is not touched.
    amount->setValue(chkQk->isChecked() ? outstanding_ : proposed_);
}

void DocPaymentDialog::btnSaveClick()
{
    foundation::PaymentRequest r;
    r.number = number_;
    r.amount = amount->value();
    // No selection is sent as an empty staff code, since there is no entry to read a code from.
    r.staff = comUser->currentIndex() < 0 ? QString() : ui::getComboCode(*comUser, comUser->currentIndex());
    r.account = comZh->currentText();
    r.date = dateBox->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.remark = tnote->text();
    r.clearOnly = chkQk->isChecked();

    // payDocument receives the prompter so that its questions can reach the user while it runs.
    ui::MessagePrompter ask;
    const foundation::PaymentOutcome done = foundation::payDocument(db_, s_, r, ask);
    // A refusal leaves the dialog open and formResult untouched, so the user can correct the input
    // and save again.
    if (!done.ok()) {
        ui::msg().notice(done.refusal);
        return;
    }
    // Written before the dialog closes, because the caller takes a non-empty text as the sign that
    // something was settled.
    s_.formResult = foundation::roundedText(r.amount, 6);
    // The callback is optional, so it is tested before the call; it builds the message from the
    // number of the new account document.
    if (done.awaitsAudit() && form_.awaitingAudit) ui::msg().notice(form_.awaitingAudit(done.accountDocNo));
    accept();
}

void DocPaymentDialog::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
