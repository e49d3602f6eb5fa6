/*
 * Holds the dialog that enters, changes or registers an invoice and the one that recomputes the
 * outstanding amounts. Each serves the InvoiceSide passed to it, which supplies the captions, the
 * number prefix and the session field with the chosen party, so no side is named in the code. For
 * a change or a registration row_ must be filled before activation, and setScope must come before
 * the recomputation is shown. Saving goes to one of three functions by mode, and a result that is
 * not confirmed leaves the dialog open.
 */
#include "finance/invoiceforms.h"

#include "finance/invoiceforms_p.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::finance {

// ---- the entry and registration dialog ---------------------------------------------------------

InvoiceDialog::InvoiceDialog(const shell::FormContext& c, const InvoiceSide& side, bool registration)
    : ui::FormDialog(c.parent), side_(side), registration_(registration), db_(c.db), s_(c.session)
{
    setObjectName(QLatin1String(registration ? side.registrationClass : side.entryClass));
    setWindowTitle(textOf(registration ? side.registrationCaption : side.entryCaption));

    ghs_name = ui::named(new QLabel(this), "ghs_name");
    yfye = ui::named(new QLabel(this), "yfye");
    gldjh = ui::named(new QLabel(this), "gldjh");
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Exists for a registration alone. Later code tests the pointer, not the mode, before using
    // it.
    if (registration) fp_rq = ui::named(new QLabel(this), "fp_rq");
    dateCg = ui::named(new ui::DateEdit(this), "dateCg");
    tkpje = ui::named(new ui::CurrencyEdit(this), "tkpje");
    comUser = ui::named(new QComboBox(this), "comUser");
    tfpno = ui::named(new QLineEdit(this), "tfpno");
    tfpno->setMaxLength(32);
    tnote = ui::named(new QLineEdit(this), "tnote");
    tnote->setMaxLength(200);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);

    auto* group = new QGroupBox(partyLabel(side, "信息"), this);
    auto* party = new QFormLayout(group);
    party->addRow(partyLabel(side, "名称："), ghs_name);
    party->addRow(QStringLiteral("应开金额："), yfye);
    party->addRow(QStringLiteral("单据编号："), gldjh);
    if (fp_rq) party->addRow(textOf(side.docDateLabel), fp_rq);
    party->addRow(QStringLiteral("开票日期："), dateCg);

    auto* fields = new QFormLayout;
    auto* amount = new QHBoxLayout;
    amount->addWidget(tkpje);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    fields->addRow(QStringLiteral("开票金额："), amount);
    fields->addRow(QStringLiteral("经办人："), comUser);
    fields->addRow(QStringLiteral("发票号码："), tfpno);
    fields->addRow(QStringLiteral("备注："), tnote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    ui::setTabChain({dateCg, tkpje, comUser, tfpno, tnote, btnOK, btnCancel});

    // The next number is worked out for the chosen date, so another date can bring another number.
    // A change or registration keeps the number its row already has.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        // Display only: the number is taken when the entry is saved.
        if (adding())
            gldjh->setText(foundation::getNextDocNo(db_, QStringLiteral("qvd_fpdjb"), QStringLiteral("gl_djh"), QLatin1String(side_.prefix),
                                                    dateCg->date().toString(QString::fromLatin1(invoiceDateFormat))));
    });
    static const std::vector<ui::FormAction<InvoiceDialog>> actions = {
        {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &InvoiceDialog::btnOKClick},
        {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &InvoiceDialog::btnCancelClick},
    };
    (new ui::FormActions(*this, actions))->setEnterMovesOn(true);
}

// A registration is never an addition, whatever formMode holds. Any mode other than 'add' counts
// as a change, so loading and saving split the same way.
bool InvoiceDialog::adding() const
{
    return !registration_ && s_.formMode == QLatin1String("add");
}

void InvoiceDialog::FormActivate()
{
    // Filled before either branch below, since both choose an entry from it.
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                           QStringLiteral("where u_jy=0"), {});
    const QString format = QString::fromLatin1(invoiceDateFormat);
    // Without the blocker, setDate in the add branch would fire dateChanged, and its handler would
    // look up a number a second time and replace the one just shown. It lasts to the end of the
    // method, after which the user's own date changes are heard again.
    const QSignalBlocker quiet(dateCg);
    if (adding()) {
        setWindowTitle(textOf(side_.addCaption));
        // side_.picked is a pointer to a session member, so each side names the field in which the
        // opener leaves the party. btnOKClick reads the same field again when saving, so it must
        // not change while the dialog is open.
        const QString party = s_.*(side_.picked);
        ghs_name->setText(invoicePartyName(db_, side_, party));
        yfye->setText(currentInvoiceBalance(db_, side_, party));
        gldjh->setText(foundation::getNextDocNoToday(db_, QStringLiteral("qvd_fpdjb"), QStringLiteral("gl_djh"), QLatin1String(side_.prefix)));
        dateCg->setDate(s_.clock.date());
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        tnote->clear();
        tfpno->clear();
        tkpje->setValue(0);
    } else {
        if (!registration_) setWindowTitle(textOf(side_.modiCaption));
        ghs_name->setText(row_.partyName);
        // A registration shows what is still open on its own row, rounded to at most 6 decimals; a
        // change shows the current balance of the whole party.
        yfye->setText(registration_ ? foundation::roundedText(row_.payable, 6) : currentInvoiceBalance(db_, side_, row_.party));
        gldjh->setText(row_.number);
        if (fp_rq) fp_rq->setText(row_.date);
        dateCg->setDate(QDate::fromString(row_.date.left(10), format));
        // A name no longer in the list gives -1, so nobody is chosen and the code sent on saving
        // comes from an empty choice.
        comUser->setCurrentIndex(comUser->findText(row_.staffName));
        tnote->setText(row_.note);
        tfpno->setText(row_.invoiceNo);
        // A registration proposes the whole amount still to be invoiced.
        tkpje->setValue(registration_ ? row_.payable : row_.invoiced);
    }
    ui::setAmountEditFormat(*tkpje, s_);
    tfpno->setFocus();
}

void InvoiceDialog::btnOKClick()
{
    const QString date = dateCg->date().toString(QString::fromLatin1(invoiceDateFormat));
    const QString staff = ui::chosenComboCode(*comUser);
    InvoiceResult r;
    // A registration refers to the existing row by id and number. The other branch sends the party
    // instead: from the session for a new entry, from row_ for a change.
    if (registration_) {
        r = registerInvoice(db_, s_, side_, row_.id, row_.number,
                            {.staff = staff, .invoiceNo = tfpno->text(), .note = tnote->text(), .invoiceDate = date, .amount = tkpje->value()});
    } else {
        const InvoiceEntryInput in{.party = adding() ? s_.*(side_.picked) : row_.party,
                                   .date = date,
                                   .staff = staff,
                                   .invoiceNo = tfpno->text(),
                                   .note = tnote->text(),
                                   .amount = tkpje->value()};
        // The audit-on-save setting is passed for new entries; a change has no such argument.
        r = adding() ? addInvoiceEntry(db_, s_, side_, in, foundation::isOn(s_.auditOnSave)) : modifyInvoiceEntry(db_, s_, side_, row_.id, in);
    }
    // Returning here keeps the input on screen for another try.
    if (!confirmedOrNotice(r)) return;
    accept();
}

void InvoiceDialog::btnCancelClick()
{
    reject();
}

// ---- the recomputation dialog ------------------------------------------------------------------

InvoiceRecomputeDialog::InvoiceRecomputeDialog(const shell::FormContext& c, const InvoiceSide& side)
    : ui::FormDialog(c.parent), side_(side), db_(c.db), s_(c.session)
{
    setObjectName(QLatin1String(side.recomputeClass));
    setWindowTitle(QStringLiteral("重新计算发票数据"));
    ksrq = ui::named(new QLabel(this), "ksrq");
    ghsname = ui::named(new QLabel(this), "ghsname");
    btnSave = ui::actionButton("btnSave", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("开始计算日期："), ksrq);
    fields->addRow(partyLabel(side, "名称："), ghsname);
    auto* why = new QLabel(QStringLiteral("只有当期末应开金额与应开、已开金额对不上时才需要重新计算。\n"
                                          "重新计算从开始计算日期起重写每一行的期末应开金额。"),
                           this);
    why->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(why);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    static const std::vector<ui::FormAction<InvoiceRecomputeDialog>> actions = {
        {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &InvoiceRecomputeDialog::btnSaveClick},
        {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &InvoiceRecomputeDialog::btnExitClick},
    };
    new ui::FormActions(*this, actions);
}

void InvoiceRecomputeDialog::setScope(const QString& party, const QString& name, const QString& from)
{
    party_ = party;
    name_ = name;
    from_ = from;
}

void InvoiceRecomputeDialog::FormActivate()
{
    ksrq->setText(from_);
    // An empty party code means all parties, and party_ goes to recomputeInvoices in that same
    // form. The name is for display and plays no part in the calculation.
    ghsname->setText(party_.isEmpty() ? textOf(side_.allParties) : name_);
    btnSave->setFocus();
}

void InvoiceRecomputeDialog::btnSaveClick()
{
    if (ui::msg().confirm(QStringLiteral("重新计算可能会修改期末应开发票金额，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
        // The empty button text leaves the progress window without a cancel button, so it offers
        // no way to stop halfway. Being window modal, it blocks input to the dialog beneath while
        // setValue processes events.
        QProgressDialog progress(QStringLiteral("正在重新计算……"), QString(), 0, 100, this);
        progress.setWindowTitle(QString::fromUtf8(ui::noticeCaption));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        recomputeInvoices(db_, side_, party_, from_, [&](int done, int total) {
            // Updates every 50 rows and at the end, to spare repainting. With 1230 rows, 50 done
            // gives 5000 / 1230 = 4 percent and the last row gives 100. A total of 0 reports 100
            // and so avoids a division by zero.
            if (done % 50 == 0 || done == total) progress.setValue(total > 0 ? done * 100 / total : 100);
        });
        progress.reset();
        // Tells the opener that a recomputation took place. The dialog is accepted even when the
        // question is answered with no, so the dialog's result cannot show the difference, but
        // this mark can.
        s_.formMode = QStringLiteral("1");
        ui::msg().notice(QStringLiteral("重新计算完成！"));
    }
    accept();
}

void InvoiceRecomputeDialog::btnExitClick()
{
    reject();
}

} // namespace tarv::finance
