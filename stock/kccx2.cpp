/*
 * Shows quantities on hand per goods, with the preset sales price but no cost or stock value.
 * FormActivate resets the filter controls and runs the first search; after that the warehouse box,
 * the two check boxes, the class panel, Enter in the key box and F2 all lead to btnCx1Click. That
 * method gathers the controls into a StockListFilter, has simpleStockStatement build the statement
 * and opens it in Q_Kccx0. The grid and the printed report both read Q_Kccx0, so a printout
 * carries the rows of the last search.
 */
#include "stock/kccx2.h"

#include "foundation/services/oplog.h"
#include "stock/kccx_query.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::ColumnKind;
using ui::GridColumn;

namespace {


// The control texts repeat the names given to ui::actionButton in the constructor, so a renamed
// button must be renamed here as well.
const std::vector<ui::FormAction<TF_Kccx2>> kccx2Actions = {
    {.control = "btnCx1", .keys = {Qt::Key_F2}, .run = &TF_Kccx2::btnCx1Click},
    {.control = "btn_Prin", .run = &TF_Kccx2::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Kccx2::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Kccx2::btn_ExitClick},
};

// Each field must match a column or alias in the select list of simpleStockStatement; kcsl, for
// instance, is an alias made there. The sales price is the one column tied to a price right.
const std::vector<GridColumn> simpleColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "kcsl", .caption = "库存量", .kind = ColumnKind::Quantity},
    {.field = "g_sj", .caption = "预设售价", .priceRight = ui::PriceRight::SalesPrice, .kind = ColumnKind::Price},
    {.field = "g_sccs", .caption = "生产厂商", .width = 120},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

} // namespace

TF_Kccx2::TF_Kccx2(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Kccx0(c.db, QStringLiteral("Q_Kccx0"))
{
    setObjectName(QStringLiteral("TF_Kccx2"));
    setWindowTitle(QStringLiteral("库存查询"));
    resize(960, 600);

    comCk = ui::named(new QComboBox(this), "comCk");
    tsplb = ui::named(new ui::KeyBox(this), "tsplb");
    tkey = ui::named(new ui::KeyBox(this), "tkey");
    chk0 = ui::named(new QCheckBox(QStringLiteral("不显示库存为零的商品"), this), "chk0");
    chkJy = ui::named(new QCheckBox(QStringLiteral("显示禁用商品"), this), "chkJy");
    cxGrid1View = ui::named(new ui::Grid(this), "cxGrid1View");
    cxGrid1View->setColumns(simpleColumns);
    cxGrid1View->setFooters({ui::GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("品种合计："))});
    cxGrid1View->setKeyField(QStringLiteral("g_sn"));
    // The model is a member query that btnCx1Click reopens with a new statement, so the grid is
    // bound once and keeps its columns and footer from search to search.
    cxGrid1View->setModel(&Q_Kccx0);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("仓库："), this));
    filters->addWidget(comCk);
    filters->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    filters->addWidget(tsplb);
    filters->addWidget(new QLabel(QStringLiteral("商品编号或名称："), this));
    filters->addWidget(tkey, 1);
    filters->addWidget(ui::actionButton("btnCx1", "查询(F2)", this));
    filters->addWidget(chk0);
    filters->addWidget(chkJy);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btn_Prin", "打印", this), ui::actionButton("btn_Export", "导出", this),
                                     ui::actionButton("btn_Exit", "退出", this)}));

    // The button is looked up by its object name, so this must stay below the line that creates
    // it.
    ui::setTabChain({comCk, tsplb, tkey, findChild<QPushButton*>(QStringLiteral("btnCx1")), chk0, chkJy, cxGrid1View});

    RzPanel_GClass = new ui::GoodsClassPanel(this);
    RzPanel_GClass->attach(tsplb);
    connect(RzPanel_GClass, &ui::GoodsClassPanel::chosen, this, &TF_Kccx2::btnCx1Click);
    // currentIndexChanged also fires when code fills the box or sets its index, and suspended_
    // keeps those changes from searching. QCheckBox::clicked fires for the user's clicks but not
    // for setChecked.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(chk0, &QCheckBox::clicked, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(chkJy, &QCheckBox::clicked, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Kccx2::btnCx1Click);

    actions_ = new ui::FormActions(*this, kccx2Actions, db_, s_);
}

TF_Kccx2::~TF_Kccx2() = default;

void TF_Kccx2::FormActivate()
{
    // Filling the warehouse box and setting its index would each start a search while the other
    // filters still hold their old values. btnCx1Click does not test the flag itself, so the
    // direct call below still runs, once all filters are reset.
    suspended_ = true;
    RzPanel_GClass->hide();
    ui::fillOperatorWarehouseCombo(*comCk, db_, s_, QString::fromUtf8(ui::allWarehousesCaption));
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    tsplb->setText(QString::fromUtf8(allClassesCaption));
    tkey->clear();
    chk0->setChecked(false);
    chkJy->setChecked(false);
    // The search reads the class from this panel's tree, so the tree is reopened before
    // btnCx1Click is called.
    RzPanel_GClass->reopen(db_);
    cxGrid1View->applySession(s_);
    btnCx1Click();
    suspended_ = false;
    tkey->setFocus();
}

void TF_Kccx2::btnCx1Click()
{
    StockListFilter f;
    f.warehouse = ui::chosenComboCodeOrAll(*comCk);
    // The class comes from the tree's selection, not from the text in tsplb, which serves for
    // display and for the report header.
    f.classSn = RzPanel_GClass->DBTreeView->selectedSn();
    // StockListFilter expects its key trimmed and sanitised; the statement builder does neither.
    f.key = foundation::sanitizeText(tkey->text().trimmed());
    f.nonZero = chk0->isChecked();
    f.withDisabled = chkJy->isChecked();
    const foundation::SqlCondition q = simpleStockStatement(s_, f);
    foundation::openQuery(Q_Kccx0, q.text, q.values);
}

// Prints what Q_Kccx0 holds without searching again. The names splb and ckName in the last
// argument fill the placeholders of the left header, and the SUM line refers to the dataset by the
// name given above it, so each pair must be changed together.
void TF_Kccx2::btn_PrinClick()
{
    ui::previewListReport({.title = QStringLiteral("库存统计"),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"g_sn", "商品编号", 26},
                                       {"g_name", "商品名称", 50},
                                       {"g_bz", "备注", 30},
                                       {"kcsl", "库存量", 20, ColumnKind::Quantity, true},
                                       {"g_sccs", "生产厂商", 30},
                                       {"dw_name", "单位", 12},
                                       {"gg_name", "规格型号", 22},
                                       {"color_name", "颜色", 14}},
                           .leftHeader = QStringLiteral("商品类别：[splb]    仓库：[ckName]"),
                           .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                           .totalsRow = false,
                           .totalLines = {QStringLiteral("数量合计：[SUM(frxDBDataset1.kcsl)]")},
                           .countLine = true,
                           .patterns = ui::listPatterns(s_)},
                          Q_Kccx0, {{QStringLiteral("splb"), tsplb->text().trimmed()}, {QStringLiteral("ckName"), comCk->currentText()}});
}

void TF_Kccx2::btn_ExportClick()
{
    cxGrid1View->exportToExcel();
}

void TF_Kccx2::btn_ExitClick()
{
    RzPanel_GClass->hide();
    reject();
}

} // namespace tarv::stock
