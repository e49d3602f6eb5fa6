/*
 * Edits one expense or income in a dialog shared by both, with an ExpenseDirection supplying the
 * texts, kind and type filter that differ. FormActivate fills the choices and then either blank
 * values or the row set by setModifiedRow, as the session's formMode says. Saving gathers the
 * fields with input() and passes them to addExpense or modifyExpense. The result goes back through
 * the session: formMode becomes the document number, formContext ok, and formHandOver the row id
 * when a print is wanted.
 */
#include "finance/fyjsr_add.h"

#include "finance/cashjournal.h"
#include "foundation/db/record.h"
#include "shell/dept.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::finance {

// Holds what separates the two dialogs. formName equals the class name by which the register asks
// for the form; the captions and labels are read as UTF-8, the names and callers as Latin-1.
struct ExpenseDirection {
    ExpenseKind kind;
    const char* formName;
    const char* caption;
    const char* nameLabel;
    const char* amountLabel;
    const char* accountLabel;
    const char* typeCaller; // formCaller for TF_Fylx
    const char* deptCaller; // formCaller for TF_Dept
    int typeDirection;      // fy_fx
};

namespace {

// The values are given by position, so a new member must be added to both lines in the same place.
// The last one is fy_fx, 0 for expense and 1 for income, a different code from fy_flag, where the
// register takes 2 for income.
const ExpenseDirection expenseDirection{ExpenseKind::Expense, "TF_Fyjsr_Add", "费用信息", "费用名称：", "费用金额：", "付款账户：", "add", "fyjsr_add", 0};
const ExpenseDirection incomeDirection{ExpenseKind::Income, "TF_Fyjsr_Add1", "收入信息", "收入名称：", "收入金额：", "收款账户：", "add1", "fyjsr_add1", 1};

const std::vector<ui::FormAction<ExpenseDialog>> expenseDialogActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &ExpenseDialog::btnOKClick},
    {.control = "btnPrin", .keys = {Qt::Key_F4}, .run = &ExpenseDialog::btnPrinClick},
    {.control = "btnType", .run = &ExpenseDialog::btnTypeClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &ExpenseDialog::btnExitClick},
};

template <class W>
W* makeNamed(QWidget* parent, const char* name)
{
    return ui::named(new W(parent), name);
}

} // namespace

// Builds the controls without reading data, which is left to FormActivate so that each opening
// gets current choices.
ExpenseDialog::ExpenseDialog(const shell::FormContext& c, const ExpenseDirection& direction)
    : ui::FormDialog(c.parent), direction_(direction), forms_(c.forms), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(direction.formName));
    setWindowTitle(QString::fromUtf8(direction.caption));
    comFy = makeNamed<QComboBox>(this, "comFy");
    btnType = makeNamed<QToolButton>(this, "btnType");
    btnType->setText(QStringLiteral("…"));
    // Keeps the small button from taking the focus away from the entry fields when it is clicked.
    btnType->setFocusPolicy(Qt::NoFocus);
    tfyje = makeNamed<ui::CurrencyEdit>(this, "tfyje");
    tfyje->setMaxLength(10);
    comUser = makeNamed<QComboBox>(this, "comUser");
    comYhzh = makeNamed<QComboBox>(this, "comYhzh");
    comDept = makeNamed<QComboBox>(this, "comDept");
    dateCg = makeNamed<ui::DateEdit>(this, "dateCg");
    tnote = makeNamed<ui::KeyBox>(this, "tnote");
    tnote->setMaxLength(50);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnPrin = ui::actionButton("btnPrin", "打印(F4)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* type = new QHBoxLayout;
    type->addWidget(comFy, 1);
    type->addWidget(btnType);
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8(direction.nameLabel), type);
    fields->addRow(QString::fromUtf8(direction.amountLabel), tfyje);
    fields->addRow(QStringLiteral("经办人："), comUser);
    fields->addRow(QString::fromUtf8(direction.accountLabel), comYhzh);
    fields->addRow(QStringLiteral("部门名称："), comDept);
    fields->addRow(QStringLiteral("发生日期："), dateCg);
    fields->addRow(QStringLiteral("备注："), tnote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnPrin, btnExit}));
    ui::setTabChain({comFy, tfyje, comUser, comYhzh, comDept, dateCg, tnote});
    resize(380, sizeHint().height());

    // activated is sent for the operator's choice and not for setCurrentIndex, so filling the form
    // or clearing the box in comDeptChosen does not open the department window.
    connect(comDept, &QComboBox::activated, this, [this] { comDeptChosen(); });
    auto* actions = new ui::FormActions(*this, expenseDialogActions);
    actions->setEnterMovesOn(true);
}

// Offers the types of this direction alone, with the id as the code that btnTypeClick compares.
// The first is chosen; an empty list gives -1, which input() turns into an empty type.
void ExpenseDialog::refillTypes()
{
    ui::fillCodeComboWhereAll(*comFy, db_, QStringLiteral("qvd_fylx"), QStringLiteral("fy_lx"), QStringLiteral("id"), QStringLiteral("id"),
                              QStringLiteral("where fy_fx=?"), {}, {direction_.typeDirection});
    comFy->setCurrentIndex(comFy->count() > 0 ? 0 : -1);
}

// A text not in the list gives -1 and leaves the box without a choice, for instance an employee
// whom the u_jy=0 condition leaves out.
void ExpenseDialog::selectText(QComboBox& box, const QString& text)
{
    box.setCurrentIndex(box.findText(text));
}

// The lists are filled before any value is chosen, because selectText can find only what is
// already in them.
void ExpenseDialog::FormActivate()
{
    btnPrin->setVisible(!foundation::isOn(s_.noPrintBeforeSave));
    ui::fillCodeComboWhere(*comYhzh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"),
                           {}, {});
    // Added after the real accounts, so it becomes the default for a new entry only when there are
    // no others.
    comYhzh->addItem(QString::fromUtf8(noAccount));
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                           QStringLiteral("where u_jy=0 and coalesce(u_name,'')<>''"), {});
    refillTypes();
    shell::fillDeptCombo(*comDept, db_);
    ui::setAmountEditFormat(*tfyje, s_);

    // The left joins keep the expense row even when its employee or department is no longer found;
    // the name is then empty.
    const foundation::Record row =
        s_.formMode == QLatin1String("fy_modi")
            ? foundation::readRecord(db_,
                                     QStringLiteral("SELECT y.*, u.u_name, d.de_name FROM qvd_yyfy y LEFT JOIN qvd_user u ON u.u_sn=y.u_sn"
                                                    " LEFT JOIN qvd_dept d ON d.de_sn=y.de_sn WHERE y.id=?"),
                                     {rowId_})
            : foundation::Record();
    if (row.isEmpty()) {
        // comFy is not in this list because refillTypes has already chosen its first item.
        for (QComboBox* box : {comUser, comYhzh, comDept}) box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        tnote->clear();
        tfyje->setValue(0);
        dateCg->setDate(s_.clock.date());
    } else {
        selectText(*comUser, row.text(QStringLiteral("u_name")));
        selectText(*comDept, row.text(QStringLiteral("de_name")));
        selectText(*comYhzh, row.text(QStringLiteral("fy_kmmc")));
        selectText(*comFy, row.text(QStringLiteral("fy_lx")));
        tnote->setText(row.text(QStringLiteral("fy_note")));
        // The stored amount is converted back by kind into the figure the operator enters.
        tfyje->setValue(enteredExpenseAmount(direction_.kind, row.number(QStringLiteral("fy_je"))));
        // The first ten characters hold the date: a text of 19 characters with a time loses its
        // last nine, the blank and the time.
        dateCg->setDate(QDate::fromString(row.text(QStringLiteral("fy_rq")).left(10), QString::fromLatin1(journalDateFormat)));
    }
    comFy->setFocus();
}

// The account goes as its text, the employee and department as codes. The item for a new
// department has no code of its own and goes as -1; it can be current without comDeptChosen having
// run, when the program rather than the operator selected it.
ExpenseInput ExpenseDialog::input() const
{
    return {.type = comFy->currentIndex() >= 0 ? comFy->currentText() : QString(),
            .amount = tfyje->value(),
            .employee = ui::chosenComboCode(*comUser),
            .dept = comDept->currentText() == QString::fromUtf8(shell::newDeptItem) ? QStringLiteral("-1") : ui::chosenComboCode(*comDept),
            .account = comYhzh->currentText(),
            .date = dateCg->date().toString(QString::fromLatin1(journalDateFormat)),
            .note = tnote->text()};
}

void ExpenseDialog::btnOKClick()
{
    // The mode must be read first, since a successful save overwrites formMode with the document
    // number. A refusal leaves the dialog open with the entries as they are, unless it came from
    // the print button.
    const bool modify = s_.formMode == QLatin1String("fy_modi");
    const ExpenseOutcome r = modify ? modifyExpense(db_, direction_.kind, rowId_, input()) : addExpense(db_, s_, direction_.kind, input());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    s_.formMode = r.number;
    s_.formContext = QStringLiteral("ok");
    // On the print path the dialog stays open a little longer, as btnPrinClick still has to look
    // up the row and then closes it itself.
    if (s_.formHandOver != QLatin1String("prin")) accept();
}

void ExpenseDialog::btnPrinClick()
{
    // F4 leads here as well, so hiding the button in FormActivate has to stop the key too.
    if (!btnPrin->isVisible()) return;
    s_.formHandOver = QStringLiteral("prin");
    btnOKClick();
    // A refused save closes the dialog too, printing nothing.
    s_.formHandOver = s_.formContext == QLatin1String("ok")
                          ? foundation::getScalar(db_, QStringLiteral("SELECT id FROM qvd_yyfy WHERE gl_djh=?"), {s_.formMode})
                          : QString();
    accept();
}

// Finds out whether a type was added by comparing the highest id of this direction before and
// after the type window; with no types at all it is 0.
void ExpenseDialog::btnTypeClick()
{
    const QString chosen = comFy->currentText();
    const auto newestType = [this] {
        return foundation::getScalar(db_, QStringLiteral("SELECT coalesce(max(id),0) FROM qvd_fylx WHERE fy_fx=?"), {direction_.typeDirection});
    };
    const QString newestBefore = newestType();
    s_.formCaller = QString::fromLatin1(direction_.typeCaller);
    forms_.exec(QStringLiteral("TF_Fylx"));
    s_.formCaller.clear();
    refillTypes();
    // A type made in the list is the one the operator went there for; else the choice stays.
    const QString made = newestType();
    // If the highest id was 12 and is now 15, the item with code 15 is chosen. If it is unchanged
    // the loop does not run, and the earlier choice is looked up by its text; should that be gone,
    // the first item set by refillTypes remains.
    for (int i = 0; i < comFy->count() && made != newestBefore; ++i)
        if (ui::getComboCode(*comFy, i) == made) {
            comFy->setCurrentIndex(i);
            return;
        }
    if (const int kept = comFy->findText(chosen); kept >= 0) comFy->setCurrentIndex(kept);
}

// Opens the department window when the item for a new department is picked, clearing the box first
// so that this item does not remain as the choice. The mode is saved and put back because
// btnOKClick relies on it to tell a change from a new entry.
void ExpenseDialog::comDeptChosen()
{
    if (comDept->currentText() != QString::fromUtf8(shell::newDeptItem)) return;
    comDept->setCurrentIndex(-1);
    const QString mode = s_.formMode;
    s_.formCaller = QString::fromLatin1(direction_.deptCaller);
    forms_.exec(QStringLiteral("TF_Dept"));
    s_.formCaller.clear();
    s_.formMode = mode;
}

// Leaves formContext empty, as openEntry set it, so the register neither audits nor prints.
void ExpenseDialog::btnExitClick()
{
    reject();
}

TF_Fyjsr_Add::TF_Fyjsr_Add(const shell::FormContext& c)
    : ExpenseDialog(c, expenseDirection)
{
}

TF_Fyjsr_Add1::TF_Fyjsr_Add1(const shell::FormContext& c)
    : ExpenseDialog(c, incomeDirection)
{
}

} // namespace tarv::finance
