/*
 * Lists the cash and bank accounts in a grid and runs modal editors over it. Showing the window
 * opens the query; the handlers that change or delete take the id of the current row, ask a check
 * that may refuse or question the step, and reopen the list once something was stored. An editor
 * is filled by edit(), which blocks until the dialog closes, and its save handler hands the fields
 * on as text, leaving the dialog open when the write is refused. Rows are addressed by id, but an
 * account's movements are looked up by its name.
 */
#include "masterdata/yhzh.h"

#include "foundation/db/record.h"
#include "masterdata/fields_p.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

// The control strings repeat the names the constructor gives its buttons, so a renamed button has
// to be renamed here too. hasRows decides three of the entries, which is why openList() ends with
// a refresh.
const std::vector<ui::FormAction<TF_Yhzh>> yhzhActions = {
    {.control = "btnAdd", .run = &TF_Yhzh::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Yhzh::hasRows, .run = &TF_Yhzh::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Yhzh::hasRows, .run = &TF_Yhzh::btnDeleClick},
    {.control = "btnQcjz", .enabled = &TF_Yhzh::hasRows, .run = &TF_Yhzh::btnQcjzClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Yhzh::btnExitClick},
};

const std::vector<ui::FormAction<AccountEditor>> accountEditorActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &AccountEditor::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &AccountEditor::btnExitClick},
};

const std::vector<ui::FormAction<TF_Yhzh_Qcjz>> qcjzActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Yhzh_Qcjz::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Yhzh_Qcjz::btnExitClick},
};

// The field names must match the columns selected in openList(). The id is selected there as well
// but not shown; it serves as the grid's key.
const std::vector<ui::GridColumn> accountColumns = {
    {.field = "yh_sn", .caption = "编号"},
    {.field = "yh_type", .caption = "账户类型", .width = 120},
    {.field = "yh_name", .caption = "账户名称", .width = 120},
    {.field = "yh_zje", .caption = "期初金额", .width = 100, .kind = ui::ColumnKind::Amount},
    {.field = "yh_note", .caption = "备注", .width = 160},
};

// The number format is left out here because it depends on the session; both dialogs set it in
// edit(), before they put a value in.
ui::CurrencyEdit* amountEdit(QWidget* parent)
{
    auto* e = new ui::CurrencyEdit(parent);
    e->setObjectName(QStringLiteral("tAmount"));
    return e;
}

} // namespace

// ---- the list ------------------------------------------------------------------------------

TF_Yhzh::TF_Yhzh(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Yhzh(c.db, QStringLiteral("Q_Yhzh"))
{
    setObjectName(QStringLiteral("TF_Yhzh"));
    setWindowTitle(QStringLiteral("现金银行期初建账"));
    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnQcjz = ui::actionButton("btnQcjz", "期初金额", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(accountColumns);
    cxGrid->setFooters({ui::GridFooter::count(QStringLiteral("yh_sn"), QStringLiteral("合计："))});
    // With id as key, currentKey() gives the value that currentId(), the editors and the deletion
    // work with, and that openList() uses to find the row again.
    cxGrid->setKeyField(QStringLiteral("id"));
    cxGrid->setModel(&Q_Yhzh);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnQcjz, btnExit}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);
    resize(640, 400);

    // Activating a row calls the handler directly, past the enabled condition of btnModi, so
    // btnModiClick() tests hasRows() itself.
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnModiClick(); });
    actions_ = new ui::FormActions(*this, yhzhActions, db_, s_);
}

void TF_Yhzh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the loading below is for shows made by the program.
    if (event->spontaneous()) return;
    cxGrid->applySession(s_);
    openList();
    cxGrid->setFocus();
}

void TF_Yhzh::hideEvent(QHideEvent* event)
{
    Q_Yhzh.close();
    QDialog::hideEvent(event);
}

// A locateId of 0 means "stay on the row that is current now"; another value selects that account
// after loading.
void TF_Yhzh::openList(qint64 locateId)
{
    // The key has to be read before the query is reopened, since reopening replaces the rows it is
    // taken from. With no current row it is invalid and no row is looked for.
    const QVariant keep = locateId ? QVariant(locateId) : cxGrid->currentKey();
    foundation::openQuery(Q_Yhzh, QStringLiteral("SELECT id, yh_sn, yh_type, yh_name, yh_zje, yh_note FROM qvd_yhzh ORDER BY id"));
    if (keep.isValid()) cxGrid->locate(QStringLiteral("id"), keep);
    // The row count may have gone from 0 to 1 or back, which switches the buttons that depend on
    // hasRows().
    actions_->refresh();
}

bool TF_Yhzh::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

qint64 TF_Yhzh::currentId() const
{
    return cxGrid->currentKey().toLongLong();
}

void TF_Yhzh::btnAddClick()
{
    auto* add = forms_.form<TF_Yhzh_Add>(QStringLiteral("TF_Yhzh_Add"));
    if (!add || !add->edit()) return;
    // The editor reports the new account's number, not its id, so the id is looked up here. An
    // empty result converts to 0, and openList() then keeps the row that was current.
    openList(getScalar(db_, QStringLiteral("SELECT id FROM qvd_yhzh WHERE yh_sn=?"), {add->savedNumber()}).toLongLong());
}

void TF_Yhzh::btnModiClick()
{
    if (!hasRows()) return;
    // Asked before the editor opens, so nobody fills in a change that would be refused anyway.
    if (const QString refusal = bankAccountModifyRefusal(db_, currentId()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    auto* modi = forms_.form<TF_Yhzh_Modi>(QStringLiteral("TF_Yhzh_Modi"));
    if (modi && modi->edit(currentId())) openList();
}

void TF_Yhzh::btnDeleClick()
{
    if (!hasRows()) return;
    // One id is used for the check and for the deletion, so both concern the same account even
    // though a question is shown in between.
    const qint64 id = currentId();
    if (const QString refusal = bankAccountDeleteRefusal(db_, id); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(deleteAccountQuestion))) return;
    deleteBankAccount(db_, id);
    openList();
}

void TF_Yhzh::btnQcjzClick()
{
    if (!hasRows()) return;
    const qint64 id = currentId();
    const QString name = cxGrid->current().text(QStringLiteral("yh_name"));
    // The question appears just for an account that has movements; answering no ends here, before
    // the dialog is fetched.
    if (accountHasMovements(db_, name) && !ui::msg().confirm(QString::fromUtf8(openingChangeQuestion))) return;
    auto* qcjz = forms_.form<TF_Yhzh_Qcjz>(QStringLiteral("TF_Yhzh_Qcjz"));
    if (qcjz && qcjz->edit(id)) openList();
}

void TF_Yhzh::btnExitClick()
{
    reject();
}

// ---- the editors ---------------------------------------------------------------------------

AccountEditor::AccountEditor(const shell::FormContext& c, Kind kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    tType = lineEdit("tType", 32, this);
    tName = lineEdit("tName", 16, this);
    tAmount = amountEdit(this);
    tNote = lineEdit("tNote", 64, this);
    dateQc = new ui::DateEdit(this);
    dateQc->setObjectName(QStringLiteral("dateQc"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    // These two labels are kept as members because their rows can be hidden; hiding a field alone
    // would leave its label standing in the form.
    labAmount = new QLabel(QStringLiteral("期初余额："), this);
    labDate = new QLabel(QStringLiteral("期初日期："), this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("账户类型："), tType);
    fields->addRow(QStringLiteral("账户名称："), tName);
    fields->addRow(labAmount, tAmount);
    fields->addRow(QStringLiteral("备        注："), tNote);
    fields->addRow(labDate, dateQc);
    // The kind is fixed for the life of the dialog, so the date row is settled here once. The
    // amount row depends on the account and is settled in edit().
    labDate->setVisible(kind == Kind::Add);
    dateQc->setVisible(kind == Kind::Add);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    // No entry of this table has an enabled condition, so nothing needs refreshing later and the
    // pointer is not kept.
    auto* actions = new ui::FormActions(*this, accountEditorActions);
    actions->setEnterMovesOn(true);
}

// Texts go out as typed. For a change the date stays empty, because its field is hidden and holds
// nothing the user chose.
AccountInput AccountEditor::input() const
{
    return {.type = tType->text(), .name = tName->text(), .note = tNote->text(), .amount = tAmount->text(),
            .date = kind_ == Kind::Add ? dateQc->date().toString(QStringLiteral("yyyy-MM-dd")) : QString()};
}

// Can be called again on the same dialog, so the fields, the remembered id and the result are all
// set anew before it is shown.
bool AccountEditor::edit(qint64 id)
{
    id_ = id;
    saved_.clear();
    ui::setAmountEditFormat(*tAmount, s_);
    bool amountShown = true;
    if (kind_ == Kind::Modify) {
        const foundation::Record r = foundation::readRecord(db_, QStringLiteral("SELECT * FROM qvd_yhzh WHERE id=?"), {id});
        // The account is read afresh rather than taken from the grid; if its row is gone, the
        // editor is not shown and the caller sees "not saved".
        if (r.isEmpty()) return false;
        tType->setText(r.text(QStringLiteral("yh_type")).trimmed());
        tName->setText(r.text(QStringLiteral("yh_name")));
        tNote->setText(r.text(QStringLiteral("yh_note")));
        tAmount->setValue(r.number(QStringLiteral("yh_zje")));
        // With movements the amount is hidden, yet the field was filled just above, so input()
        // still passes on the stored amount.
        amountShown = !accountHasMovements(db_, r.text(QStringLiteral("yh_name")));
    } else {
        for (QLineEdit* e : {tType, tName, tNote}) e->clear();
        tAmount->setValue(0);
        dateQc->setDate(s_.clock.date());
    }
    labAmount->setVisible(amountShown);
    tAmount->setVisible(amountShown);
    tType->setFocus();
    ui::execModal(*this);
    return !saved_.isEmpty();
}

void AccountEditor::btnSaveClick()
{
    const AccountInput in = input();
    // A refusal leaves the dialog open with everything typed still in it.
    const PlaceSaved r = kind_ == Kind::Add ? addBankAccount(db_, s_, in) : modifyBankAccount(db_, s_, id_, in);
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // edit() reports success by this text not being empty, so a successful change must bring back
    // a number just as an addition does.
    saved_ = r.number;
    accept();
}

void AccountEditor::btnExitClick()
{
    reject();
}

TF_Yhzh_Add::TF_Yhzh_Add(const shell::FormContext& c)
    : AccountEditor(c, Kind::Add)
{
    setObjectName(QStringLiteral("TF_Yhzh_Add"));
    setWindowTitle(QStringLiteral("增加银行账户"));
}

TF_Yhzh_Modi::TF_Yhzh_Modi(const shell::FormContext& c)
    : AccountEditor(c, Kind::Modify)
{
    setObjectName(QStringLiteral("TF_Yhzh_Modi"));
    setWindowTitle(QStringLiteral("修改银行账户"));
}

// ---- the opening amount --------------------------------------------------------------------

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Yhzh_Qcjz"));
    setWindowTitle(QStringLiteral("期初金额"));
    tName = lineEdit("tName", 32, this);
    // The name must stay as loaded: btnOKClick() uses this field's text to look up the account's
    // first movement.
    tName->setReadOnly(true);
    tName->setFocusPolicy(Qt::NoFocus);
    tAmount = amountEdit(this);
    dateQc = new ui::DateEdit(this);
    dateQc->setObjectName(QStringLiteral("dateQc"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("银行账户："), tName);
    fields->addRow(QStringLiteral("期初金额："), tAmount);
    fields->addRow(QStringLiteral("期初日期："), dateQc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    auto* actions = new ui::FormActions(*this, qcjzActions);
    actions->setEnterMovesOn(true);
}

bool TF_Yhzh_Qcjz::edit(qint64 id)
{
    const foundation::Record r = foundation::readRecord(db_, QStringLiteral("SELECT yh_name, yh_zje FROM qvd_yhzh WHERE id=?"), {id});
    if (r.isEmpty()) return false;
    // Set after the row was found, so a failed call leaves the earlier id in place.
    id_ = id;
    saved_ = false;
    ui::setAmountEditFormat(*tAmount, s_);
    tName->setText(r.text(QStringLiteral("yh_name")));
    tAmount->setValue(r.number(QStringLiteral("yh_zje")));
    // Reads the name from tName, which therefore has to be filled first.
    dateQc->setDate(QDate::fromString(openingDateProposed(db_, tName->text(), s_.clock.today()), QStringLiteral("yyyy-MM-dd")));
    tAmount->setFocus();
    // With the old amount selected, the first key typed replaces it.
    tAmount->selectAll();
    ui::execModal(*this);
    return saved_;
}

void TF_Yhzh_Qcjz::btnOKClick()
{
    // Written year first with leading zeros, dates compare as text in calendar order: "2024-03-10"
    // > "2024-03-09". An opening on the very day of the first movement passes without a question,
    // and so does an account without movements.
    const QString date = dateQc->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Dated after business already booked, the running balance reads short until the opening.
    if (const QString first = firstMovementDay(db_, tName->text()); !first.isEmpty() && date > first
        && !ui::msg().confirm(QStringLiteral("期初日期晚于该账户的第一笔收支（") + first
                              + QStringLiteral("），此前的收支将按没有期初金额计算余额，确定吗？"))) {
        // Answering no stores nothing and returns to the date with the dialog still open.
        ui::focusRefused(*dateQc);
        return;
    }
    const PlaceSaved r = setOpeningAmount(db_, id_, tAmount->text(), date);
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    saved_ = true;
    accept();
}

void TF_Yhzh_Qcjz::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
