/*
 * Asks for a warehouse, a supplier and a comparison of the stock with a quantity, and hands the
 * answers back in two ways. The supplier number and the confirmation go into the session, while
 * the warehouse, the operator index and the quantity are read from the dialog through its getters
 * after it is accepted. Typing in the supplier box drops down a filtered list, and choosing an
 * entry there stores the number and shows the name. FormActivate must run before each use, because
 * it clears the supplier left by the previous one.
 */
#include "stock/kccx_cx.h"

#include "stock/kccx_query.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tarv::stock {

namespace {

const std::vector<ui::FormAction<TF_Kccx_Cx>> kccxCxActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Kccx_Cx::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kccx_Cx::btnExitClick},
};

} // namespace

TF_Kccx_Cx::TF_Kccx_Cx(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Kccx_Cx"));
    setWindowTitle(QStringLiteral("查找"));

    comCk = ui::named(new QComboBox(this), "comCk");
    tGhs = ui::named(new ui::KeyBox(this), "tGhs");
    comKc = ui::named(new QComboBox(this), "comKc");
    // Items are added in index order, so the box's current index is the number
    // StockListFilter::comparison expects. Item 0 is the empty text and adds no condition.
    for (int i = 0; i < stockComparisonCount; ++i) comKc->addItem(stockComparisonOperator(i));
    tkc = ui::named(new QDoubleSpinBox(this), "tkc");
    tkc->setDecimals(0);
    // Whole numbers only; the range includes negative values, so stock below zero can be searched
    // for.
    tkc->setRange(-1e12, 1e12);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("仓库名称："), comCk);
    form->addRow(QStringLiteral("供货商："), tGhs);
    form->addRow(QStringLiteral("库存量："), [this] {
        auto* row = new QHBoxLayout;
        row->addWidget(comKc);
        row->addWidget(tkc, 1);
        return row;
    }());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnOK", "确定(F5)", this), ui::actionButton("btnExit", "退出(Esc)", this)}));
    resize(560, 360);

    RzPanel_Ghs = new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, this);
    RzPanel_Ghs->setObjectName(QStringLiteral("RzPanel_Ghs"));
    RzPanel_Ghs->setModifyAllowed(false);
    RzPanel_Ghs->hideSearch();
    RzPanel_Ghs->hide();
    tGhs->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so putting the chosen name into
    // the box below does not drop the list down again.
    connect(tGhs, &QLineEdit::textEdited, this, &TF_Kccx_Cx::tGhsChange);
    connect(RzPanel_Ghs, &ui::PartnerChooser::chosen, this, [this](const QString& number, const QString& name) {
        tGhs->setText(name);
        s_.formSupplierNo = number;
        RzPanel_Ghs->hide();
        tGhs->setFocus();
    });
    // Esc on the list closes the whole dialog.
    connect(RzPanel_Ghs, &ui::PartnerChooser::closed, this, &TF_Kccx_Cx::btnExitClick);

    auto* actions = new ui::FormActions(*this, kccxCxActions);
    actions->setEnterMovesOn(true);
}

void TF_Kccx_Cx::FormActivate()
{
    s_.formSupplierNo.clear();
    tGhs->clear();
    RzPanel_Ghs->hide();
    ui::fillAllAndOperatorWarehouseCombo(*comCk, db_, s_);
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    RzPanel_Ghs->open(s_);
    comCk->setFocus();
}

// Typed text only narrows the list by name, short code or number. The supplier number in the
// session is set when an entry is chosen.
void TF_Kccx_Cx::tGhsChange(const QString& text)
{
    RzPanel_Ghs->popUnder(tGhs, this, false);
    RzPanel_Ghs->grid().setFilter(text.trimmed(), {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")});
}

// While the list is visible it gets each key of the supplier box first. A key it takes is
// swallowed here; the others go on to the box as usual.
bool TF_Kccx_Cx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tGhs && event->type() == QEvent::KeyPress && RzPanel_Ghs->isVisible()
        && RzPanel_Ghs->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return ui::FormDialog::eventFilter(watched, event);
}

QString TF_Kccx_Cx::warehouse() const
{
    return ui::chosenComboCodeOrAll(*comCk);
}

int TF_Kccx_Cx::comparison() const
{
    return comKc->currentIndex();
}

double TF_Kccx_Cx::quantity() const
{
    return tkc->value();
}

void TF_Kccx_Cx::btnOKClick()
{
    s_.formKey = QStringLiteral("1");
    accept();
}

void TF_Kccx_Cx::btnExitClick()
{
    reject();
}

} // namespace tarv::stock
