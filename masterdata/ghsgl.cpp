/*
 * Lets the operator pick a customer and makes a new supplier from it. Showing the dialog reads the
 * customers, and typing in the key box sets a filter on the grid. Confirming passes the current
 * row's id to copyCustomerToSupplier and keeps the new number in copied_. The opener reads it
 * through copied() after the dialog closes and before the next showing, which clears it.
 */
#include "masterdata/ghsgl.h"

#include "foundation/services/oplog.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Ghsgl_Copy>> copyActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Ghsgl_Copy::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ghsgl_Copy::btnExitClick},
};

} // namespace

TF_Ghsgl_Copy::TF_Ghsgl_Copy(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), Q_Khxx(c.db, QStringLiteral("Q_Khxx"))
{
    setObjectName(QStringLiteral("TF_Ghsgl_Copy"));
    setWindowTitle(QStringLiteral("复制客户资料到供货商信息"));
    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns({{.field = QStringLiteral("kh_name"), .caption = QStringLiteral("客户名称"), .width = 160},
                        {.field = QStringLiteral("kh_lxr"), .caption = QStringLiteral("联系人")},
                        {.field = QStringLiteral("kh_tele"), .caption = QStringLiteral("联系电话"), .width = 100},
                        {.field = QStringLiteral("kh_address"), .caption = QStringLiteral("联系地址"), .width = 160},
                        {.field = QStringLiteral("kt_name"), .caption = QStringLiteral("客户类型")},
                        {.field = QStringLiteral("z_name"), .caption = QStringLiteral("所属地区")}});
    cxGrid->setKeyField(QStringLiteral("id"));
    cxGrid->setModel(&Q_Khxx);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("输入客户信息查找："), this));
    keyRow->addWidget(tkey, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(cxGrid, 1);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(760, 420);
    connect(tkey, &QLineEdit::textEdited, this, &TF_Ghsgl_Copy::filter);
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnOKClick(); });
    new ui::FormActions(*this, copyActions);
}

void TF_Ghsgl_Copy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Going on there would wipe the typed key and read the list again.
    if (event->spontaneous()) return;
    copied_.clear();
    tkey->clear();
    cxGrid->applySession(s_);
    // An operator limited to warehouses gets the customers chosen by ck_sn, with the operator
    // number bound to the condition's placeholder. Other operators get the customers whose
    // kh_forbid is 0.
    if (ui::limitedToOperatorWarehouses(s_))
        foundation::openQuery(Q_Khxx,
                              QStringLiteral("select * from qvd_khxx where ") + ui::operatorWarehousesCondition(QStringLiteral("ck_sn")) +
                                  QStringLiteral(" order by id"),
                              {s_.operatorNo});
    else
        foundation::openQuery(Q_Khxx, QStringLiteral("select * from qvd_khxx where kh_forbid=0 order by id"));
    // Clearing the key box does not emit textEdited, which follows the operator's typing alone, so
    // the filter of the previous showing has to be replaced by hand.
    filter();
    tkey->setFocus();
}

void TF_Ghsgl_Copy::hideEvent(QHideEvent* event)
{
    Q_Khxx.close();
    QDialog::hideEvent(event);
}

void TF_Ghsgl_Copy::filter()
{
    // kh_jm is searched although the grid has no column for it, so a row can match without the
    // typed text being visible in it.
    cxGrid->setFilter(tkey->text().trimmed(),
                      {QStringLiteral("kh_jm"), QStringLiteral("kh_name"), QStringLiteral("kh_lxr"), QStringLiteral("kh_tele")});
}

// With no row to copy, confirming ends like 退出 and copied() stays empty. A refused copy keeps the
// dialog open, so another customer can be chosen.
void TF_Ghsgl_Copy::btnOKClick()
{
    if (cxGrid->rowCount() == 0) {
        reject();
        return;
    }
    const PartnerSaved r = copyCustomerToSupplier(db_, cxGrid->currentKey().toLongLong());
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    copied_ = r.number;
    accept();
}

void TF_Ghsgl_Copy::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
