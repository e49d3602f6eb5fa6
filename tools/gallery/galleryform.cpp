/*
 * Builds a goods list from two tables, one for the columns and one for the actions with their
 * keys. The constructor creates the controls, opens the query, binds it to the grid and only then
 * attaches the actions. Typing in the key box narrows the grid and renews the state of the
 * buttons. The button, its key and the activation of a row end in the same method, which sends out
 * the goods number of the current row.
 */
#include "tools/gallery/galleryform.h"

#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::gallery {

namespace {

using ui::ColumnKind;
using ui::PriceRight;

// Decides from the settings whether the g_lsj column is shown at all. The operator's right to
// sales prices is a separate condition on the same column.
bool retailPrices(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.retailPriceEnabled);
}

// What the list shows, by kind: the settings give the patterns, the rights the guarded columns.
const std::vector<ui::GridColumn> galleryColumns = {
    {.field = "g_sn", .caption = "商品编号"},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "g_jj", .caption = "预设进价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "g_sj", .caption = "预设售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
    {.field = "g_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = retailPrices},
    {.field = "g_kc", .caption = "库存", .kind = ColumnKind::Quantity},
};

// What the form does, and by which keys: a key runs only what its button would.
const std::vector<ui::FormAction<TF_Gallery>> galleryActions = {
    {.control = "btnFind", .keys = {Qt::Key_F2}, .run = &TF_Gallery::btnFindClick},
    {.control = "btnOK", .keys = {Qt::Key_F5}, .enabled = &TF_Gallery::hasRows, .run = &TF_Gallery::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Gallery::btnExitClick},
};

} // namespace

TF_Gallery::TF_Gallery(foundation::Db& db, foundation::Session& s, QWidget* parent)
    : QWidget(parent), db_(db), s_(s), Q_Goods(db, QStringLiteral("Q_Goods"))
{
    setObjectName(QStringLiteral("TF_Gallery"));
    tKey = new ui::KeyBox(this);
    tKey->setObjectName(QStringLiteral("tKey"));
    tKey->setPlaceholderText(QStringLiteral("商品编号、名称"));
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(galleryColumns);
    cxGrid->setFooters({ui::GridFooter::count("g_sn"), ui::GridFooter::sum("g_kc", ColumnKind::Quantity)});
    // currentKey() returns this field, which makes g_sn the value that chosen carries.
    cxGrid->setKeyField(QStringLiteral("g_sn"));
    // The names given here are the ones galleryActions refers to, so a button renamed in one place
    // must be renamed in the other.
    btnFind = ui::actionButton("btnFind", "查找(F2)", this);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tKey, 1);
    buttons->addWidget(btnFind);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);

    // The lambda uses actions_, which is set only on the constructor's last line, so nothing may
    // change the text before that.
    connect(tKey, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The text is trimmed, so a key of nothing but spaces acts like an empty one. A row stays
        // if either of the two fields contains it.
        cxGrid->setFilter({ui::GridCondition::containsAny(text.trimmed(), {QStringLiteral("g_sn"), QStringLiteral("g_name")})});
        // A filter can leave no rows or bring them back, and btnOK is enabled only while there are
        // some.
        actions_->refresh();
    });
    connect(cxGrid, &ui::Grid::activated, this, [this] { btnOKClick(); });
    // The query is opened here and not again on later shows, so goods have to be in the table
    // before the form is made. The entry numbered 00000000 is left out, and id is read although no
    // column shows it.
    foundation::openQuery(Q_Goods, QStringLiteral("SELECT g_sn, g_name, g_jj, g_sj, g_lsj, g_kc, id FROM qvd_goods "
                                                  "WHERE g_sn<>'00000000' ORDER BY g_sn"));
    cxGrid->setModel(&Q_Goods);
    // This comes last because the actions need the named buttons, and hasRows needs the grid with
    // its model.
    actions_ = new ui::FormActions(*this, galleryActions);
}

void TF_Gallery::showEvent(QShowEvent* event)
{
    // A change of operator or of the settings shows at once in a kept form.
    cxGrid->applySession(s_);
    QWidget::showEvent(event);
}

void TF_Gallery::btnFindClick()
{
    tKey->setFocus();
    // With the old key selected, the next typed character replaces it.
    tKey->selectAll();
}

void TF_Gallery::btnOKClick()
{
    // A row can also be activated in the grid, which goes past the button and its enabled state,
    // so the check is repeated here. Without a row there is no key to send.
    if (!hasRows()) return;
    emit chosen(cxGrid->currentKey().toString());
}

void TF_Gallery::btnExitClick()
{
    // window() is the top-level window: set inside another one, as in the gallery, the form closes
    // that whole window and not just itself.
    window()->close();
}

bool TF_Gallery::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

} // namespace tarv::gallery
