/*
 * Each rate entered is written to the database at once and taken back if the dialog is left
 * without saving. FormActivate snapshots the goods' rates before any edit. btnModiClick then opens
 * the one-class dialog, which hands its rate back as text in the session's formMode, stores that
 * rate, notes the class in changed_ and rebuilds the grid. btnSaveClick only flags the goods and
 * keeps what is already written. done() restores the noted classes from the snapshot when saved_
 * is still false.
 */
#include "masterdata/spxxgl_dxdz.h"

#include "foundation/db/record.h"
#include "foundation/services/rounding.h"
#include "masterdata/fields_p.h"
#include "masterdata/pricedetail.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

using foundation::Db;
using ui::ColumnKind;

namespace {

// The control strings match the button names given in the constructor. btnModi depends on hasRows,
// so its state has to be worked out again whenever the rows change, which buildGrid does.
const std::vector<ui::FormAction<TF_Spxxgl_Dxdz>> dxdzActions = {
    {.control = "btnModi", .keys = {Qt::Key_F3}, .enabled = &TF_Spxxgl_Dxdz::hasRows, .run = &TF_Spxxgl_Dxdz::btnModiClick},
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Dxdz::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Dxdz::btnExitClick},
};

const std::vector<ui::FormAction<TF_Spxxgl_Dxdz2>> dxdz2Actions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Dxdz2::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Dxdz2::btnExitClick},
};

const std::vector<ui::GridColumn> discountColumns = {
    {.field = "hl_name", .caption = "顾客分类", .width = 110},
    {.field = "sp_zk", .caption = "顾客折扣", .pattern = "0.00;-0.00", .width = 70},
    {.field = "sp_dxdz", .caption = "单项折扣", .width = 70},
    {.field = "sp_zzzk", .caption = "最终折扣", .pattern = "0.00;-0.00", .width = 70},
    {.field = "sp_zzdj", .caption = "最终单价", .kind = ColumnKind::Amount},
};

} // namespace

// Rows are read in id order and insert overwrites, so if a class has two rows the one with the
// higher id counts.
SingleDiscounts readSingleDiscounts(Db& db, const QString& goodsNo)
{
    SingleDiscounts out;
    foundation::RowSet rs = foundation::openSelect(db, QStringLiteral("SELECT hl_sn, hl_dxzk FROM qvd_dxdz WHERE g_sn=? ORDER BY id"), {goodsNo});
    while (rs.next()) out.insert(rs.text(QStringLiteral("hl_sn")), rs.number(QStringLiteral("hl_dxzk")));
    return out;
}

namespace {

// A null rate means the class is to have no row: the old one is deleted and nothing is inserted.
// This function opens no transaction, so the caller must hold one around the delete and insert.
void replaceRow(Db& db, const QString& goodsNo, const QString& classCode, const double* rate)
{
    // 普通顾客 has no class: an empty code, never NULL, which no comparison would find.
    const QString classNo = classCode.isNull() ? QStringLiteral("") : classCode;
    // COALESCE also catches rows stored with a NULL class, so they are replaced instead of staying
    // beside the new row with the empty code.
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_dxdz WHERE g_sn=? AND COALESCE(hl_sn,'')=?"), {goodsNo, classNo});
    if (rate)
        foundation::execSql(db, QStringLiteral("INSERT INTO qvd_dxdz (g_sn, hl_sn, hl_dxzk) VALUES (?, ?, ?)"), {goodsNo, classNo, *rate});
}

} // namespace

void setSingleDiscount(Db& db, const QString& goodsNo, const QString& classNo, double rate)
{
    foundation::Transaction t(db);
    replaceRow(db, goodsNo, classNo, &rate);
    t.commit();
}

// Only the listed classes are touched; rows of other classes stay as they are now. With before =
// {A: 0.9} and classes = {A, B}, A gets 0.9 again and B's row is deleted.
void restoreSingleDiscounts(Db& db, const QString& goodsNo, const SingleDiscounts& before, const QSet<QString>& classes)
{
    if (classes.isEmpty()) return;
    foundation::Transaction t(db);
    for (const QString& classNo : classes) {
        // The pointer handed on points into `before`, which must not change while the loop runs.
        const auto it = before.constFind(classNo);
        replaceRow(db, goodsNo, classNo, it == before.constEnd() ? nullptr : &it.value());
    }
    t.commit();
}

void markSingleDiscounts(Db& db, const QString& goodsNo)
{
    foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_dxdz=1 WHERE g_sn=?"), {goodsNo});
}

// ---- 单项打折 -------------------------------------------------------------------------------

TF_Spxxgl_Dxdz::TF_Spxxgl_Dxdz(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), query_(c.db, QStringLiteral("Q_Sptjtmp"), this)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Dxdz"));
    setWindowTitle(QStringLiteral("单项打折"));

    labName = namedLabel("labName", {}, this);
    labPrice = namedLabel("labPrice", {}, this);
    labHint = namedLabel("labHint", QStringLiteral("设置单项打折后，商品的销售折扣将取这里所设置的折扣。"), this);
    labHint->setWordWrap(true);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(discountColumns);
    cxGrid->setAutoColumnWidth(true);
    cxGrid->setModel(&query_);
    btnModi = ui::actionButton("btnModi", "修改折扣(F3)", this);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* goods = new QGridLayout;
    goods->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    goods->addWidget(labName, 0, 1);
    goods->addWidget(new QLabel(QStringLiteral("预设售价："), this), 1, 0);
    goods->addWidget(labPrice, 1, 1);
    goods->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnModi);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(goods);
    layout->addWidget(cxGrid, 1);
    layout->addWidget(labHint);
    layout->addLayout(buttons);
    resize(480, 320);

    connect(cxGrid, &ui::Grid::activated, this, [this] { btnModiClick(); });
    actions_ = new ui::FormActions(*this, dxdzActions);
}

void TF_Spxxgl_Dxdz::FormActivate()
{
    goodsNo_ = s_.formSupplierNo;
    cxGrid->applySession(s_);
    const foundation::Record goods = foundation::readRecord(db_, QStringLiteral("SELECT g_name, g_sj FROM qvd_goods WHERE g_sn=?"), {goodsNo_});
    labName->setText(goods.text(QStringLiteral("g_name")));
    price_ = goods.number(QStringLiteral("g_sj"));
    labPrice->setText(foundation::roundedText(price_, 6));
    saved_ = false;
    changed_.clear();
    // The snapshot must be taken before the first btnModiClick, since that writes straight to
    // qvd_dxdz and the old rates could not be read afterwards.
    before_ = readSingleDiscounts(db_, goodsNo_);
    buildGrid();
    cxGrid->setFocus();
}

// The rows are built in the work table qvd_sptjtmp and read back under the operator's name, so
// they have to be rebuilt after each change of a rate before the grid can show it.
void TF_Spxxgl_Dxdz::buildGrid()
{
    buildSingleDiscountRows(db_, s_.operatorName, goodsNo_);
    foundation::openQuery(query_, QStringLiteral("SELECT id, hl_sn, hl_name, sp_zk, sp_dxdz, sp_zzzk, sp_zzdj FROM qvd_sptjtmp "
                                                 "WHERE a_name=? ORDER BY id"),
                          {s_.operatorName});
    actions_->refresh();
}

bool TF_Spxxgl_Dxdz::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

// Asks for the rate of the current row's class and writes it immediately. The class number is
// copied out before the modal call because buildGrid later replaces the rows, and locate needs it
// to return to the same class.
void TF_Spxxgl_Dxdz::btnModiClick()
{
    if (!hasRows()) return;
    auto* entry = forms_.form<TF_Spxxgl_Dxdz2>(QStringLiteral("TF_Spxxgl_Dxdz2"));
    if (!entry) return;
    const ui::GridRow row = cxGrid->current();
    const QString classNo = row.text(QStringLiteral("hl_sn"));
    entry->chkDxdz->setText(QStringLiteral("对") + row.text(QStringLiteral("hl_name")) + QStringLiteral("单项打折"));
    // The label must be filled before the dialog runs, because its FormActivate takes the starting
    // price from it.
    entry->labPrice->setText(labPrice->text());
    // formMode carries the answer. It is emptied first so that leaving the dialog without a rate
    // reads as no change, and emptied again afterwards so that no later reader takes the rate for
    // a mode.
    s_.formMode.clear();
    ui::execModal(*entry);
    const QString rate = s_.formMode;
    s_.formMode.clear();
    if (rate.isEmpty()) return;
    setSingleDiscount(db_, goodsNo_, classNo, rate.toDouble());
    // Noting the class is what lets done() undo it; a class missing here would keep its new rate
    // after leaving without saving.
    changed_.insert(classNo);
    buildGrid();
    cxGrid->locate(QStringLiteral("hl_sn"), classNo);
    s_.formCallerKind = rate;
}

// With no change made, saved_ stays false, so done() takes its undo path with an empty set:
// nothing is restored, but formCallerKind is cleared. saved_ has to be set before accept(), which
// calls done().
void TF_Spxxgl_Dxdz::btnSaveClick()
{
    if (!changed_.isEmpty()) {
        markSingleDiscounts(db_, goodsNo_);
        saved_ = true;
    }
    accept();
}

void TF_Spxxgl_Dxdz::btnExitClick()
{
    reject();
}

// QDialog's accept() and reject() both end here, so the undo sits in one place for every way out.
void TF_Spxxgl_Dxdz::done(int r)
{
    // Leaving without 保存 (退出, Esc, the close button) takes back what was set here.
    if (!saved_) {
        restoreSingleDiscounts(db_, goodsNo_, before_, changed_);
        // Emptied so that a further call of done() would not restore the same classes again.
        changed_.clear();
        s_.formCallerKind.clear();
    }
    query_.close();
    QDialog::done(r);
}

// ---- the rate of one class -----------------------------------------------------------------

TF_Spxxgl_Dxdz2::TF_Spxxgl_Dxdz2(const shell::FormContext& c)
    : ui::FormDialog(c.parent), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Dxdz2"));
    setWindowTitle(QStringLiteral("单项打折"));

    chkDxdz = new QCheckBox(this);
    chkDxdz->setObjectName(QStringLiteral("chkDxdz"));
    labPrice = namedLabel("labPrice", {}, this);
    tzk = new ui::CurrencyEdit(this);
    tzk->setObjectName(QStringLiteral("tzk"));
    tzk->setDecimals(2);
    tzk->setMaxLength(10);
    tdj = new ui::CurrencyEdit(this);
    tdj->setObjectName(QStringLiteral("tdj"));
    tdj->setMaxLength(12);
    labHint = namedLabel("labHint", QStringLiteral("用户可以输入单项售价,系统自动计算单项折扣。"), this);
    labHint->setWordWrap(true);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(chkDxdz, 0, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("预设售价："), this), 1, 0);
    fields->addWidget(labPrice, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("单项折扣："), this), 2, 0);
    fields->addWidget(tzk, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("单项售价："), this), 3, 0);
    fields->addWidget(tdj, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(labHint);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(chkDxdz, &QCheckBox::toggled, this, [this](bool on) {
        tzk->setEnabled(on);
        tdj->setEnabled(on);
    });
    // textEdited: what the user types, not what the other box's calculation puts there.
    connect(tzk, &QLineEdit::textEdited, this, &TF_Spxxgl_Dxdz2::rateTyped);
    connect(tdj, &QLineEdit::textEdited, this, &TF_Spxxgl_Dxdz2::priceTyped);
    auto* actions = new ui::FormActions(*this, dxdz2Actions);
    actions->setEnterMovesOn(true);
}

void TF_Spxxgl_Dxdz2::FormActivate()
{
    ui::setAmountEditFormat(*tdj, s_);
    // Price and rate start as a matching pair: the full sale price at rate 1.
    tdj->setValue(price());
    tzk->setValue(1);
    chkDxdz->setChecked(false);
    // Set by hand because toggled fires only on a change: if the box was already unticked,
    // setChecked(false) emits nothing and the edits would keep their earlier state.
    tzk->setEnabled(false);
    tdj->setEnabled(false);
    chkDxdz->setFocus();
}

// Text that is not a number gives 0, which priceTyped has to allow for.
double TF_Spxxgl_Dxdz2::price() const
{
    return labPrice->text().toDouble();
}

// textEdited comes before the box has taken the text as its value: the text itself is read.
void TF_Spxxgl_Dxdz2::rateTyped()
{
    // With a price of 20, typing 0.85 shows 17. An empty box counts as 0 and shows 0.
    tdj->setValue(price() * tzk->text().toDouble());
}

void TF_Spxxgl_Dxdz2::priceTyped()
{
    // With a price of 20, typing 17 gives 0.85. A price of 0 gives a rate of 0 instead of a
    // division by zero.
    tzk->setValue(price() > 0 ? tdj->text().toDouble() / price() : price());
}

// The rate goes back as fixed two-decimal text, so 0.856 becomes "0.86". A rate of 0 becomes
// "0.00", which is not empty and is therefore stored; only an unticked box leaves formMode empty
// and changes nothing.
void TF_Spxxgl_Dxdz2::btnSaveClick()
{
    if (chkDxdz->isChecked()) s_.formMode = QString::number(foundation::roundTo(tzk->value(), 2), 'f', 2);
    accept();
}

void TF_Spxxgl_Dxdz2::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
