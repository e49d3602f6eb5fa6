/*
 * Runs the dialogs that enter a single cash movement or a transfer between two accounts, and
 * previews the cash voucher. A shared base makes the common boxes and buttons, and each dialog
 * adds its account boxes before asking for the common rows. On activation the lists are filled and
 * the boxes set; OK gathers the boxes into an input struct and hands it to the journal functions.
 * A refusal is shown and leaves the dialog open, while success writes formMode and accepts.
 */
#include "finance/xjyh_entry.h"

#include "foundation/db/record.h"
#include "platform/report/report.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::finance {

namespace {

// CashMovementDialog keeps a reference to its kind, not a copy, so these two must be objects that
// live as long as the program.
const MovementKind moneyIn{MoneyDirection::In, "TF_Xjyh_Jk", "进款", "进款账户：", "进款金额：",
                           "(进款：如还款，转款等款项收入的项目。)"};
const MovementKind moneyOut{MoneyDirection::Out, "TF_Xjyh_Ck", "出款", "出款账户：", "出款金额：",
                            "(出款：如借款，转款等款项支出的项目。)"};

// The control names repeat those given to ui::actionButton; a button renamed in one place must be
// renamed in the other.
const std::vector<ui::FormAction<CashMovementDialog>> movementActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &CashMovementDialog::btnOKClick},
    {.control = "btnPrin", .keys = {Qt::Key_F4}, .run = &CashMovementDialog::btnPrinClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &CashMovementDialog::btnExitClick},
};

const std::vector<ui::FormAction<TF_Xjyh_Zz>> transferActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Xjyh_Zz::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Xjyh_Zz::btnExitClick},
};

void selectFirst(QComboBox& box)
{
    // An empty box gets index -1, which is Qt's value for no selection.
    box.setCurrentIndex(box.count() > 0 ? 0 : -1);
}

} // namespace

void previewCashVoucher(const CashVoucher& v, const foundation::Session& s)
{
    previewCashVoucher(v, s, QStringLiteral("xjyhd"));
}

void previewCashVoucher(const CashVoucher& v, const foundation::Session& s, const QString& templateName)
{
    platform::report::Report r;
    r.load(ui::reportFile(templateName));
    // The variables are cleared after the load and before the loop; clearing any later would drop
    // the voucher's own values.
    r.clearVariables();
    for (const auto& [name, value] : voucherVariables(v, s.currencySymbol)) r.setVariable(name, value);
    ui::previewReport(r);
}

// ---- what both share ------------------------------------------------------------------------

CashEntryDialog::CashEntryDialog(const shell::FormContext& c, const char* name, const char* caption)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    fields_ = new QFormLayout;
    (new QVBoxLayout(this))->addLayout(fields_);
    // The buttons are only made here. They get their place in the layout when the dialog passes
    // them to addCommonRows.
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
}

// Rows are appended in call order, so the account boxes stand on top only if this is called before
// addCommonRows.
QComboBox* CashEntryDialog::accountBox(const char* name, const char* label)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    fields_->addRow(QString::fromUtf8(label), box);
    return box;
}

void CashEntryDialog::addCommonRows(const char* amountLabel, const char* explanation, std::initializer_list<QWidget*> buttons)
{
    tfyje = new ui::CurrencyEdit(this);
    tfyje->setObjectName(QStringLiteral("tfyje"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    dateCg = new ui::DateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    fields_->addRow(QString::fromUtf8(amountLabel), tfyje);
    fields_->addRow(QStringLiteral("经  办  人："), comUser);
    fields_->addRow(QStringLiteral("发生日期："), dateCg);
    fields_->addRow(QStringLiteral("备        注："), tnote);

    // The cast holds because the constructor installs a QVBoxLayout as the dialog's layout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (explanation) layout->addWidget(new QLabel(QString::fromUtf8(explanation), this));
    layout->addLayout(ui::buttonRow(buttons));

    // Tab goes down the boxes as they stand, then along the buttons, whatever order they were
    // made in: the buttons are made first, the account boxes by each dialog.
    QWidget* previous = nullptr;
    const auto chain = [this, &previous](QWidget* w) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    // For a transfer the chain runs comYhzh, comYhzh1, tfyje, comUser, dateCg, tnote, btnOK,
    // btnExit. The first widget has no predecessor and is only remembered.
    for (int row = 0; row < fields_->rowCount(); ++row)
        if (QLayoutItem* item = fields_->itemAt(row, QFormLayout::FieldRole); item && item->widget()) chain(item->widget());
    for (QWidget* button : buttons) chain(button);
}

void CashEntryDialog::fillAccounts(QComboBox& box)
{
    ui::fillCodeCombo(box, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
}

void CashEntryDialog::refillCommon()
{
    // Only employees with u_jy=0 and a name that is neither null nor empty are offered.
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                           QStringLiteral("where u_jy=0 and coalesce(u_name,'')<>''"), {});
    ui::setAmountEditFormat(*tfyje, s_);
}

void CashEntryDialog::clearCommon()
{
    selectFirst(*comUser);
    tnote->clear();
    tfyje->setValue(0);
    dateCg->setDate(s_.clock.date());
}

// The text uses the same journalDateFormat with which FormActivate parses a stored date, so a row
// that is opened and saved keeps its date.
QString CashEntryDialog::dateText() const
{
    return dateCg->date().toString(QString::fromLatin1(journalDateFormat));
}

void CashEntryDialog::btnExitClick()
{
    reject();
}

// ---- 进款 / 出款 ----------------------------------------------------------------------------

CashMovementDialog::CashMovementDialog(const shell::FormContext& c, const MovementKind& kind)
    : CashEntryDialog(c, kind.formName, kind.caption), kind_(kind)
{
    comYhzh = accountBox("comYhzh", kind.accountLabel);
    btnPrin = ui::actionButton("btnPrin", "打印(F4)", this);
    addCommonRows(kind.amountLabel, kind.explanation, {btnOK, btnPrin, btnExit});
    auto* actions = new ui::FormActions(*this, movementActions);
    actions->setEnterMovesOn(true);
}

// Refills the lists before setting any box, because the selections below are looked up in them by
// name.
void CashMovementDialog::FormActivate()
{
    btnPrin->setVisible(!foundation::isOn(s_.noPrintBeforeSave));
    fillAccounts(*comYhzh);
    refillCommon();
    // A row is read only in mode 'modi'. In any other mode the record is empty and the dialog
    // opens as a blank entry.
    const foundation::Record row =
        s_.formMode == QLatin1String("modi")
            ? foundation::readRecord(db_, QStringLiteral("SELECT xj_kmmc, u_name, xj_note, xj_je, xj_rq FROM qvd_xjyh WHERE id=?"), {rowId_})
            : foundation::Record();
    if (row.isEmpty()) {
        selectFirst(*comYhzh);
        clearCommon();
    } else {
        // findText gives -1 for a name that is not in the list, and the box then shows no
        // selection instead of a wrong account.
        comYhzh->setCurrentIndex(comYhzh->findText(row.text(QStringLiteral("xj_kmmc"))));
        comUser->setCurrentIndex(comUser->findText(row.text(QStringLiteral("u_name"))));
        tnote->setText(row.text(QStringLiteral("xj_note")));
        // The stored amount passes through enteredAmount with the direction, so the box shows it
        // as this kind of movement enters it.
        tfyje->setValue(enteredAmount(kind_.direction, row.number(QStringLiteral("xj_je"))));
        // Only the first ten characters are parsed, so a time after the date does not matter:
        // "2024-03-05 14:20:00" is cut to "2024-03-05".
        dateCg->setDate(QDate::fromString(row.text(QStringLiteral("xj_rq")).left(10), QString::fromLatin1(journalDateFormat)));
    }
    comYhzh->setFocus();
}

// Account and employee are passed on as the names shown in the boxes, not as their codes or ids.
MovementInput CashMovementDialog::input() const
{
    return {.account = comYhzh->currentText(), .amount = tfyje->value(), .employee = comUser->currentText(), .date = dateText(), .note = tnote->text()};
}

// The mode is read once at the start, because formMode is overwritten below with the result.
void CashMovementDialog::btnOKClick()
{
    const bool modify = s_.formMode == QLatin1String("modi");
    const JournalOutcome r = modify ? modifyMovement(db_, kind_.direction, rowId_, input()) : addMovement(db_, s_, kind_.direction, input());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Must be set before accept, so that the opener finds it: the new number after an add, an
    // empty text after a change.
    s_.formMode = modify ? QString() : r.number;
    accept();
}

// The voucher is built from the boxes as they stand, so it can be previewed before the movement is
// saved.
void CashMovementDialog::btnPrinClick()
{
    previewCashVoucher(movementVoucher(s_, kind_.direction, input()), s_);
}

TF_Xjyh_Jk::TF_Xjyh_Jk(const shell::FormContext& c)
    : CashMovementDialog(c, moneyIn)
{
}

TF_Xjyh_Ck::TF_Xjyh_Ck(const shell::FormContext& c)
    : CashMovementDialog(c, moneyOut)
{
}

// ---- 转账 -----------------------------------------------------------------------------------

TF_Xjyh_Zz::TF_Xjyh_Zz(const shell::FormContext& c)
    : CashEntryDialog(c, "TF_Xjyh_Zz", "转账")
{
    comYhzh = accountBox("comYhzh", "转出账户：");
    comYhzh1 = accountBox("comYhzh1", "转入账户：");
    addCommonRows("出款金额：", nullptr, {btnOK, btnExit});
    auto* actions = new ui::FormActions(*this, transferActions);
    actions->setEnterMovesOn(true);
}

// Does not look at formMode, since there is no row to load. Both account boxes start on the first
// account in the list.
void TF_Xjyh_Zz::FormActivate()
{
    for (QComboBox* box : {comYhzh, comYhzh1}) {
        fillAccounts(*box);
        selectFirst(*box);
    }
    refillCommon();
    clearCommon();
    comYhzh->setFocus();
}

TransferInput TF_Xjyh_Zz::input() const
{
    return {.source = comYhzh->currentText(),
            .target = comYhzh1->currentText(),
            .amount = tfyje->value(),
            .employee = comUser->currentText(),
            .date = dateText(),
            .note = tnote->text()};
}

void TF_Xjyh_Zz::btnOKClick()
{
    const JournalOutcome r = addTransfer(db_, s_, input());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // As with an added movement, the new number is left for the opener before the dialog closes.
    s_.formMode = r.number;
    accept();
}

} // namespace tarv::finance
