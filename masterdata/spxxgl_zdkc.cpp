/*
 * Gives one minimum stock value to the goods selected in the goods list window. The dialog holds
 * no copy of the selection: selectedIds() asks the open list for it, once for the count shown on
 * activation and again when the user confirms. btnOKClick() then hands ids and value to
 * setMinimumStock() and moves the list's focus.
 */
#include "masterdata/spxxgl_zdkc.h"

#include "foundation/db/dbo.h"
#include "masterdata/spxxgl.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Zdkc>> zdkcActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Zdkc::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Zdkc::btnExitClick},
};

} // namespace

// One UPDATE runs per id, and the commit comes only after the last, so the goods change together.
// An empty list commits nothing and returns 0.
int setMinimumStock(foundation::Db& db, const QVariantList& ids, int minimum)
{
    foundation::Transaction t(db);
    for (const QVariant& id : ids) foundation::execSql(db, QStringLiteral("UPDATE qvd_goods SET g_zdkc=? WHERE id=?"), {minimum, id});
    t.commit();
    return int(ids.size());
}

TF_Spxxgl_Zdkc::TF_Spxxgl_Zdkc(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Zdkc"));
    setWindowTitle(QStringLiteral("批量设置库存下限"));

    labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    g_zdkc = new QSpinBox(this);
    g_zdkc->setObjectName(QStringLiteral("g_zdkc"));
    // The range keeps negative stock out, so btnOKClick() passes the value on without a check of
    // its own.
    g_zdkc->setRange(0, 99999999);
    btnOK = ui::actionButton("btnOK", "确认(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("选择商品个数："), this));
    count->addWidget(labCount, 1);
    auto* value = new QHBoxLayout;
    value->addWidget(new QLabel(QStringLiteral("最低库存："), this));
    value->addWidget(g_zdkc, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addLayout(value);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));

    auto* actions = new ui::FormActions(*this, zdkcActions);
    actions->setEnterMovesOn(true);
}

// A goods list that is not open, or has no rows, counts as an empty selection.
QVariantList TF_Spxxgl_Zdkc::selectedIds() const
{
    auto* list = dynamic_cast<TF_Spxxgl*>(forms_.existing(QStringLiteral("TF_Spxxgl")));
    if (!list || list->cxGrid->rowCount() == 0) return {};
    return list->cxGrid->selectedValues(QStringLiteral("id"));
}

void TF_Spxxgl_Zdkc::FormActivate()
{
    // Starts from 0 at each activation, so the value entered for an earlier selection is not
    // offered again.
    g_zdkc->setValue(0);
    labCount->setText(QString::number(selectedIds().size()));
    g_zdkc->setFocus();
    g_zdkc->selectAll();
}

void TF_Spxxgl_Zdkc::btnOKClick()
{
    // The ids are read before the question, so the update and the later locate work on the same
    // list.
    const QVariantList ids = selectedIds();
    if (!ui::msg().confirm(QStringLiteral("您确定要修改选中商品的最低库存吗！"))) return;
    const int changed = setMinimumStock(db_, ids, g_zdkc->value());
    // The last goods written stays focused when the list reopens.
    if (!ids.isEmpty())
        if (auto* list = dynamic_cast<TF_Spxxgl*>(forms_.existing(QStringLiteral("TF_Spxxgl")))) list->cxGrid->locate(QStringLiteral("id"), ids.last());
    ui::msg().notice(QStringLiteral("成功修改：") + QString::number(changed) + QStringLiteral("  个商品信息。"));
    accept();
}

void TF_Spxxgl_Zdkc::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
