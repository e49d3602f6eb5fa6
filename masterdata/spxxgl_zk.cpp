/*
 * Asks for a discount rate and hands it back as text through the session's formGoodsNo. One dialog
 * class serves two windows, which differ only in the DiscountAskKind they pass. FormActivate()
 * takes the handed-over value out of formGoodsNo, btnSaveClick() checks the rate and keeps its
 * text in result_, and done() puts that text, or an empty one, back for the opener. Nothing is
 * written to the database here.
 */
#include "masterdata/spxxgl_zk.h"

#include "foundation/services/rounding.h"
#include "masterdata/spxxgl.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

// The dialog keeps a reference to its kind, so a kind must outlive it; these namespace-level
// constants do.
const DiscountAskKind selectedGoodsDiscountKind = {
    .formClass = "TF_Spxxgl_Zk",
    .caption = "所选商品折扣",
    .hint = "此操作将修改所选商品的折扣比率",
    .valueCaption = "选择商品个数：",
    .startAtFocusedGoods = true,
};

const DiscountAskKind classDiscountKind = {
    .formClass = "TF_Spxxgl_Zlzk",
    .caption = "类别折扣",
    .hint = "修改类别折扣后,该类别下的所有商品销售折扣也将被修改;\r不同商品的折扣可以在商品的调价中单独修改。",
    .valueCaption = "商品类别：",
    .startAtFocusedGoods = false,
};

namespace {

const std::vector<ui::FormAction<DiscountAskDialog>> discountAskActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &DiscountAskDialog::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &DiscountAskDialog::btnExitClick},
};

} // namespace

// Zero is refused as well as negative rates: 0.0001 passes, 0 does not.
QString discountRateRefusal(double rate)
{
    return rate <= 0 ? QStringLiteral("商品折扣必须大于0！") : QString();
}

DiscountAskDialog::DiscountAskDialog(const shell::FormContext& c, const DiscountAskKind& kind)
    : ui::FormDialog(c.parent), kind_(kind), s_(c.session), forms_(c.forms)
{
    setObjectName(QString::fromLatin1(kind.formClass));
    setWindowTitle(QString::fromUtf8(kind.caption));

    labValue = new QLabel(this);
    labValue->setObjectName(QStringLiteral("labValue"));
    labHint = new QLabel(QString::fromUtf8(kind.hint), this);
    labHint->setObjectName(QStringLiteral("labHint"));
    labHint->setWordWrap(true);
    tzk = new ui::CurrencyEdit(this);
    tzk->setObjectName(QStringLiteral("tzk"));
    tzk->setDecimals(4);
    tzk->setMaxLength(10);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* value = new QHBoxLayout;
    value->addWidget(new QLabel(QString::fromUtf8(kind.valueCaption), this));
    value->addWidget(labValue, 1);
    auto* rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("折扣比率："), this));
    rate->addWidget(tzk, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(value);
    layout->addLayout(rate);
    layout->addWidget(labHint);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(320, 160);

    new ui::FormActions(*this, discountAskActions);
}

// Falls back to 1, the full price, when the goods list is not open or has no rows.
double DiscountAskDialog::focusedGoodsDiscount() const
{
    auto* list = dynamic_cast<TF_Spxxgl*>(forms_.existing(QStringLiteral("TF_Spxxgl")));
    if (!list || list->cxGrid->rowCount() == 0) return 1;
    return list->cxGrid->current().number(QStringLiteral("g_dzll"));
}

void DiscountAskDialog::FormActivate()
{
    const QString handed = s_.formGoodsNo;
    // Only 保存 hands a rate back.
    s_.formGoodsNo.clear();
    result_.clear();
    labValue->setText(handed);
    // A handed "1" means one goods only for the first kind; a class that happens to be named "1"
    // still starts at 1. With "3" selected goods the rate also starts at 1.
    tzk->setValue(kind_.startAtFocusedGoods && handed == u"1" ? focusedGoodsDiscount() : 1);
    tzk->setFocus();
    tzk->selectAll();
}

void DiscountAskDialog::btnSaveClick()
{
    if (const QString refusal = discountRateRefusal(tzk->value()); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // Rounded to the same 4 decimals the box is set to.
    result_ = foundation::roundedText(tzk->value(), 4);
    accept();
}

void DiscountAskDialog::btnExitClick()
{
    reject();
}

// accept() and reject() both end here, so formGoodsNo is settled before the opener's modal call
// returns, whichever way the dialog closes.
void DiscountAskDialog::done(int r)
{
    s_.formGoodsNo = r == QDialog::Accepted ? result_ : QString();
    QDialog::done(r);
}

} // namespace tarv::masterdata
