/*
 * Pops a filterable goods list over a document page and hands the chosen row back through the
 * chosen signal. The page calls open() with its statement, which fills query_ and so the grid,
 * then popUnder() to place and filter the panel. Both search boxes narrow the list through
 * filter(), and keys pressed in the page's own box reach the panel through takeBoxKey(). Choosing
 * and leaving hide the panel without closing query_, so a later popUnder() can show the same list
 * again.
 */
#include "ui/document/goodspanel.h"

#include "ui/formactions.h"
#include "ui/listkit/keybox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

// Enter in the panel's own search box chooses, as 确定 does.
const std::vector<FormAction<GoodsPanel>> panelActions = {
    {.control = "btnOk", .keys = {Qt::Key_F5, Qt::Key_Return, Qt::Key_Enter}, .run = &GoodsPanel::choose},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &GoodsPanel::leave},
};

} // namespace

GoodsPanel::GoodsPanel(foundation::Db& db, QWidget* parent)
    : QFrame(parent), query_(db, QStringLiteral("Q_Goods3"), this)
{
    setObjectName(QStringLiteral("RzPanel_Goods"));
    setFrameShape(QFrame::StyledPanel);
    // It pops up over the page: nothing under it may show through.
    setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("查找商品："), this);
    tGoods_ = new KeyBox(this);
    tGoods_->setObjectName(QStringLiteral("tGoods"));
    label->setBuddy(tGoods_);
    grid_ = new Grid(this);
    grid_->setObjectName(QStringLiteral("cxGridGoodsView"));
    grid_->setColumns({{.field = "g_sn", .caption = "商品编号", .width = 90},
                       {.field = "g_name", .caption = "商品名称", .width = 160},
                       {.field = "dw_name", .caption = "单位", .width = 50},
                       {.field = "gg_name", .caption = "规格型号", .width = 90},
                       {.field = "color_name", .caption = "颜色", .width = 60},
                       {.field = "kc", .caption = "库存数量", .kind = ColumnKind::Quantity},
                       hiddenColumn("g_jm"), hiddenColumn("kc_cbj"), hiddenColumn("g_jj")});
    grid_->setKeyField(QStringLiteral("g_sn"));
    grid_->setModel(&query_);
    btnOk_ = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnExit_ = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit_->setObjectName(QStringLiteral("btnExit"));

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(tGoods_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnExit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(tGoods_, &QLineEdit::textChanged, this, &GoodsPanel::filter);
    connect(grid_, &Grid::activated, this, [this] { choose(); });
    new FormActions(*this, panelActions);
    hide();
}

void GoodsPanel::open(const QString& sql, const foundation::SqlParams& values)
{
    foundation::openQuery(query_, sql, values);
}

void GoodsPanel::popUnder(QLineEdit* box, QWidget* area)
{
    show();
    raise();
    // Half of the area, but at least 640 by 260: an area of 1000 by 600 gives 640 by 300. mapTo
    // needs `area` to be an ancestor of `box`.
    setGeometry(QRect(box->mapTo(area, QPoint(0, box->height())), QSize(std::max(640, area->width() / 2), std::max(260, area->height() / 2))));
    // The page's box is not connected to tGoods_, so text already typed there has to be applied
    // here.
    filter(box->text());
}

void GoodsPanel::filter(const QString& text)
{
    grid_->setFilter(text.trimmed().toUpper(), {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
}

void GoodsPanel::choose()
{
    if (grid_->rowCount() == 0) return;
    // With no current row the first one is taken, so typing and Enter are enough. The row is kept
    // in a local, so it does not depend on the grid after hide().
    const GridRow row = grid_->current().isValid() ? grid_->current() : grid_->row(0);
    hide();
    emit chosen(row);
}

void GoodsPanel::leave()
{
    hide();
}

bool GoodsPanel::takeBoxKey(int key)
{
    // A hidden panel takes no key, so Esc, F5 and the arrows keep their meaning for the page.
    if (!isVisible()) return false;
    if (key == Qt::Key_F5) choose();
    else if (key == Qt::Key_Escape) leave();
    else if (key == Qt::Key_Down || key == Qt::Key_Up) grid_->setFocus();
    else return false;
    return true;
}

} // namespace tarv::ui
