/*
 * Lists the cash paid into and out of the till and records new movements. The list window searches
 * by period and cashier into Q_Poscrk, which feeds both the grid and the printout. To add a
 * movement it puts the direction into the session's formDocKind and opens the entry dialog by its
 * registered name. The dialog proposes a document number, asks for confirmation and saves; once it
 * is accepted, the list opens its query again.
 */
#include "members/posxs_crk.h"

#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

const std::vector<ui::FormAction<TF_Posxs_Crk_Add>> crkAddActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Posxs_Crk_Add::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Crk_Add::btnCancelClick},
};

// An entry without keys is reached by its button alone as far as this table goes; search and exit
// also have a key.
const std::vector<ui::FormAction<TF_Posxs_Crk>> crkActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Crk::btnSearchClick},
    {.control = "btn_Rk", .run = &TF_Posxs_Crk::btn_RkClick},
    {.control = "btn_Ck", .run = &TF_Posxs_Crk::btn_CkClick},
    {.control = "btn_Prin", .run = &TF_Posxs_Crk::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Posxs_Crk::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Crk::btn_ExitClick},
};

const std::vector<ui::GridColumn> movementColumns = {
    tillText("gl_djh", "单据号", 120), tillText("crk_rq", "开单日期", 130), tillMoney("rkje", "入款金额"), tillMoney("ckje", "出款金额"),
    tillText("dnote", "单据类型"),     tillText("a_name", "收银员"),        tillText("a_name2", "操作员"),
};

// The one test for direction: any flag other than cashInFlag, even an empty one, counts as cash
// paid out.
bool cashIn(const QString& flag)
{
    return flag == QLatin1String(cashInFlag);
}

} // namespace

// ---------------------------------------------------------------- 入款 / 出款

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Posxs_Crk_Add"));
    gldjh = ui::named(new QLabel(this), "gldjh");
    tje = ui::named(new ui::CurrencyEdit(this), "tje");
    tje->setMaxLength(9);
    comAdmin = ui::named(new QComboBox(this), "comAdmin");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单据号："), gldjh);
    form->addRow(QStringLiteral("金额："), tje);
    form->addRow(QStringLiteral("收银员："), comAdmin);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnOK", "确定(F5)", this), ui::actionButton("btnCancel", "取消(Esc)", this)}));
    actions_ = new ui::FormActions(*this, crkAddActions);
    actions_->setEnterMovesOn(true);
}

// Prepares the dialog for one new movement. The direction comes first, because the title and the
// document number both depend on it.
void TF_Posxs_Crk_Add::FormActivate()
{
    // Copied into flag_ as one of the two known flags, so the later steps don't depend on the
    // session, whose value the caller clears.
    flag_ = cashIn(s_.formDocKind) ? QString::fromLatin1(cashInFlag) : QString::fromLatin1(cashOutFlag);
    setWindowTitle(cashIn(flag_) ? QStringLiteral("入款") : QStringLiteral("出款"));
    // This number is only a proposal; saveCashMovement may store the movement under another one.
    gldjh->setText(nextCashMovementNo(db_, flag_, s_.clock.date()));
    ui::fillOperatorCombo(*comAdmin, db_, s_, {});
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
    ui::setAmountEditFormat(*tje, s_);
    tje->setValue(0);
    // A dialog that is cancelled must not keep the number of an earlier save.
    saved_.clear();
    tje->setFocus();
    // With the 0 selected, the first digit typed replaces it.
    tje->selectAll();
}

// Checks the amount, asks for confirmation and only then saves. A zero amount, a "no" or a refusal
// leaves the dialog open with the input intact, and saved_ stays empty.
void TF_Posxs_Crk_Add::btnOKClick()
{
    if (tje->value() == 0) {
        ui::refuseAt(*tje, QStringLiteral("金额不能为0，请重新输入！"));
        return;
    }
    const QString shown = gldjh->text();
    const QString question = cashIn(flag_) ? QStringLiteral("您确认生成入款单吗 ") + shown + QStringLiteral("？")
                                           : QStringLiteral("您确认生成出款单 ") + shown + QStringLiteral(" 吗？");
    if (!ui::msg().confirm(question)) return;
    const SavedCashMovement saved = saveCashMovement(db_, flag_, shown, tje->value(), comAdmin->currentText(), s_.clock.date());
    if (!saved.refusal.isEmpty()) {
        ui::msg().notice(saved.refusal);
        return;
    }
    saved_ = saved.number;
    // The question named the proposed number, so the user has to be told when the movement was
    // stored under a different one.
    if (saved.moved)
        ui::msg().notice(QStringLiteral("单据号 ") + shown + QStringLiteral(" 已被其他程序使用，本单已保存为 ") + saved.number + QStringLiteral("。"));
    accept();
}

void TF_Posxs_Crk_Add::btnCancelClick()
{
    reject();
}

// ---------------------------------------------------------------- POS 出入款管理

TF_Posxs_Crk::TF_Posxs_Crk(const shell::FormContext& c) : TillReport(c), Q_Poscrk(c.db, QStringLiteral("Q_Poscrk"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Crk"));
    setWindowTitle(QStringLiteral("POS 出入款管理"));
    period = newPeriod("tdate1", "tdate2", "btnMenu");
    comAdmin = ui::named(new QComboBox(this), "comAdmin");
    comAdmin->setMinimumWidth(120);
    // The footer counts the documents and totals cash in and cash out separately; it shows no net
    // amount.
    cxGridView = ui::newGrid("cxGridView", movementColumns,
                             {ui::GridFooter::count(QStringLiteral("gl_djh")), tillSum("rkje"), tillSum("ckje")}, Q_Poscrk, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("查询日期：", this), period, ui::caption("收银员：", this), comAdmin,
                              ui::actionButton("btnSearch", "查询(F2)", this)));
    layout->addWidget(tillRow(this, ui::actionButton("btn_Rk", "入款", this), ui::actionButton("btn_Ck", "出款", this),
                              ui::actionButton("btn_Prin", "打印", this), ui::actionButton("btn_Export", "导出", this),
                              ui::actionButton("btn_Exit", "退出", this)));
    layout->addWidget(cxGridView, 1);
    // Choosing a period searches at once, without the search button.
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    actions_ = new ui::FormActions(*this, crkActions);
    resize(900, 600);
}

// The period (this month) and the cashiers are set before the search, which reads both.
void TF_Posxs_Crk::FormActivate()
{
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    fillCashiers(*comAdmin);
    cxGridView->applySession(s_);
    btnSearchClick();
}

// The query is open only while the window is in use: hiding closes it, and the search in
// FormActivate opens it again.
void TF_Posxs_Crk::hideEvent(QHideEvent* event)
{
    Q_Poscrk.close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Crk::btnSearchClick()
{
    open(Q_Poscrk, cashMovements(scopeOf(*period), chosenCashier(*comAdmin)));
}

// Shared by both buttons. The direction must be in the session before exec, as the dialog reads it
// in FormActivate, and it is cleared afterwards whatever the result, so that no later form finds
// it.
void TF_Posxs_Crk::addMovement(const char* flag)
{
    s_.formDocKind = QLatin1String(flag);
    const int result = forms_.exec(QStringLiteral("TF_Posxs_Crk_Add"));
    s_.formDocKind.clear();
    // Opens the query directly instead of calling btnSearchClick, so the period and cashier boxes
    // aren't read again here.
    if (result == QDialog::Accepted) Q_Poscrk.open();
}

void TF_Posxs_Crk::btn_RkClick()
{
    addMovement(cashInFlag);
}

void TF_Posxs_Crk::btn_CkClick()
{
    addMovement(cashOutFlag);
}

void TF_Posxs_Crk::btn_PrinClick()
{
    printList("poscrk", "frxDBDataset1", Q_Poscrk, period);
}

void TF_Posxs_Crk::btn_ExportClick()
{
    exportGrid(*cxGridView);
}

void TF_Posxs_Crk::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
