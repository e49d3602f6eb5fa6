/*
 * Edits one part line of a split or bundle: its cost, quantity and, for a split, its warehouse.
 * The same dialog class serves both kinds, steered by a PartLineKind. A caller runs edit(), which
 * loads the goods and an existing line if there is one, shows the dialog modally and reports
 * whether something was written. Confirming checks the quantity and then stages the part, changes
 * a staged one or changes a line of a document, depending on the mode. Whether comCk exists
 * decides throughout if the warehouse is chosen here or given by the caller or the line.
 */
#include "stock/cfkb_sele.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/partcost.h"
#include "foundation/documents/parts.h"
#include "foundation/posting/batches.h"
#include "foundation/services/rounding.h"
#include "foundation/services/defaults.h"
#include "foundation/services/lookups.h"
#include "ui/currencyedit.h"
#include "ui/document/linedialog.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::LineMode;

namespace {

const std::vector<ui::FormAction<PartLineDialog>> partLineActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &PartLineDialog::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &PartLineDialog::btnCancelClick},
};

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = ui::named(new QLabel(parent), name);
    l->setMinimumWidth(140);
    return l;
}

// A split's parts go into a warehouse chosen in the dialog, and their quantity is not limited by
// stock.
const PartLineKind splitLine{.formName = "TF_Cfkb_Sele",
                             .caption = "商品信息(商品拆分)",
                             .costCaption = "拆分成本：",
                             .note = "拆分成本是拆分商品的成本价",
                             .warehouseCombo = true,
                             .batchMode = "0"};

// A component leaves from the earliest batch still in stock.
const PartLineKind bundleLine{.formName = "TF_Cfkb_Sele2",
                              .caption = "商品信息(商品捆绑)",
                              .costCaption = "捆绑成本：",
                              .withinStock = true,
                              .batchMode = "1"};

} // namespace

// Creates the combo and the note only when the kind asks for them, so comCk stays null for bundles
// and the other methods test it.
PartLineDialog::PartLineDialog(foundation::Db& db, foundation::Session& s, const PartLineKind& kind, QWidget* parent)
    : FormDialog(parent), db_(db), s_(s), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    gsn = valueLabel("gsn", this);
    gname = valueLabel("gname", this);
    ggname = valueLabel("ggname", this);
    dwname = valueLabel("dwname", this);
    gsccs = valueLabel("gsccs", this);
    colorname = valueLabel("colorname", this);
    gkc = valueLabel("gkc", this);
    gbz = valueLabel("gbz", this);
    gscjj = valueLabel("gscjj", this);
    lblScjj = ui::caption("预设进价：", this);
    lblCost = ui::caption(kind.costCaption, this);
    tgpjjj = ui::named(new ui::CurrencyEdit(this), "tgpjjj");
    tsl = ui::named(new ui::CurrencyEdit(this), "tsl");
    btnOK = ui::named(new QPushButton(QStringLiteral("确定(F5)"), this), "btnOK");
    btnCancel = ui::named(new QPushButton(QStringLiteral("退出(Esc)"), this), "btnCancel");

    auto* grid = new QGridLayout;
    const std::vector<std::pair<const char*, QWidget*>> fields = {
        {"商品编号：", gsn}, {"商品名称：", gname}, {"规格型号：", ggname}, {"单位：", dwname},
        {"生产厂商：", gsccs}, {"颜色：", colorname}, {"当前库存：", gkc}, {"备注：", gbz},
    };
    // Two fields to a row, each taking a caption column and a value column: field 5, the colour,
    // lands in row 2 with its caption in column 2 and its value in column 3.
    for (int i = 0; i < int(fields.size()); ++i) {
        grid->addWidget(ui::caption(fields[i].first, this), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The first row below the fields: eight of them fill rows 0 to 3, so this is 4. Cost and
    // quantity then share row 5, and the warehouse takes row 6.
    int row = int(fields.size()) / 2;
    grid->addWidget(lblScjj, row, 0);
    grid->addWidget(gscjj, row, 1);
    grid->addWidget(lblCost, ++row, 0);
    grid->addWidget(tgpjjj, row, 1);
    grid->addWidget(ui::caption("数量：", this), row, 2);
    grid->addWidget(tsl, row, 3);
    if (kind.warehouseCombo) {
        comCk = ui::named(new QComboBox(this), "comCk");
        grid->addWidget(ui::caption("入库仓库：", this), ++row, 0);
        grid->addWidget(comCk, row, 1);
        // Also fires while load() fills the combo; editorInitialising_ keeps the handler quiet
        // during that time.
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] { comCkPropertiesChange(); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    if (kind.note) {
        lblNote = ui::named(new QLabel(QString::fromUtf8(kind.note), this), "lblNote");
        layout->addWidget(lblNote);
    }
    layout->addStretch();
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    setTabOrder(tgpjjj, tsl);
    if (comCk) {
        setTabOrder(tsl, comCk);
        setTabOrder(comCk, btnOK);
    } else {
        setTabOrder(tsl, btnOK);
    }
    actions_ = new ui::FormActions(*this, partLineActions);
    actions_->setEnterMovesOn(true);
}

// The flag is cleared first, so a dialog used again does not report the previous line's result.
// The target has to be stored before load(), which takes the kind and warehouse from it.
bool PartLineDialog::edit(LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target)
{
    mode_ = mode;
    goods_ = goods;
    id_ = id;
    target_ = target;
    written_ = false;
    load();
    ui::execModal(*this);
    return written_;
}

// Empty when the target has no kind; otherwise read from the document or entry the target leads
// to.
QString PartLineDialog::documentDate() const
{
    return target_.kind ? ui::lineContextOf(db_, *target_.kind, target_).date : QString();
}

// The one place that decides where the warehouse comes from: the combo if there is one, else the
// number load() has stored.
QString PartLineDialog::warehouse() const
{
    return comCk ? ui::chosenComboCode(*comCk) : componentWarehouseNo_;
}

void PartLineDialog::load()
{
    // The warehouse handler must not overwrite what is loaded below.
    editorInitialising_ = true;
    const foundation::DocumentKind* k = target_.kind;
    const foundation::Record g = foundation::readRecord(
        db_, QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_scjj, g_pjjj FROM qvd_goods WHERE g_sn=? LIMIT 1"),
        {goods_});
    const auto text = [&g](const char* field) { return g.isEmpty() ? QString() : g.text(QLatin1String(field)); };
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    ggname->setText(text("gg_name"));
    dwname->setText(text("dw_name"));
    gsccs->setText(text("g_sccs"));
    colorname->setText(text("color_name"));
    gkc->setText(text("g_kc"));
    gbz->setText(text("g_bz"));
    gscjj->setText(s_.currencySymbol + foundation::roundedText(g.isEmpty() ? 0 : g.number(QStringLiteral("g_scjj")), s_.amountDecimals) + QStringLiteral("元"));
    // The formats are set before the first value, so cost and quantity are shown with the
    // session's settings from the start.
    setCostEditFormat(*tgpjjj, s_);
    setQtyEditFormat(*tsl, s_);
    tgpjjj->setValue(g.isEmpty() ? 0 : g.number(QStringLiteral("g_pjjj")));
    // Hiding the cost does not empty it: btnOKClick still writes the value in tgpjjj for an
    // operator who cannot see it.
    for (QWidget* w : std::initializer_list<QWidget*>{lblCost, tgpjjj, lblScjj, gscjj}) w->setVisible(s_.canSeeCostPrice);

    const bool ownLine = mode_ == LineMode::ModifyLine || mode_ == LineMode::ModifyPending;
    QString lineWarehouse;
    // Starting values for a new line: the goods' g_pjjj as cost and a quantity of 1. They remain
    // only where no stored line replaces them.
    double cost = tgpjjj->value();
    double quantity = 1;
    bool loaded = false;
    if (ownLine && k) {
        // Table and column names cannot be bound as values, so they are put into the text from the
        // kind, while the id stays a bound parameter.
        const foundation::Record r = foundation::readRecord(
            db_, foundation::sqlWithNames("SELECT {cost} AS dj, {qty} AS sl, ck_sn FROM {lines} WHERE id=? LIMIT 1",
                                          {{"{cost}", k->line.unitCost}, {"{qty}", k->line.quantity}, {"{lines}", k->lines}}),
            {id_});
        if (!r.isEmpty()) {
            cost = r.number(QStringLiteral("dj"));
            quantity = r.number(QStringLiteral("sl"));
            lineWarehouse = r.text(QStringLiteral("ck_sn"));
            loaded = true;
        }
    } else if (mode_ == LineMode::ModifyStaged) {
        // The operator's name is part of the condition, so a staged row of another operator is not
        // loaded even if its id is given. In this table the warehouse number is read from ghs_sn.
        const foundation::Record r = foundation::readRecord(
            db_, QStringLiteral("SELECT ts_dj, ts_sl, ghs_sn FROM qvd_tempspxf2 WHERE id=? AND a_name=? LIMIT 1"), {id_, s_.operatorName});
        if (!r.isEmpty()) {
            cost = r.number(QStringLiteral("ts_dj"));
            quantity = r.number(QStringLiteral("ts_sl"));
            lineWarehouse = r.text(QStringLiteral("ghs_sn"));
            loaded = true;
        }
    }

    if (comCk) {
        ui::fillOperatorWarehouseCombo(*comCk, db_, s_, {});
        const int standard = comCk->findText(foundation::getDefaultWarehouseName(db_));
        // Prefers the default warehouse, then the first entry; -1 leaves an empty combo without a
        // choice. The warehouse of a loaded line is selected afterwards and takes precedence.
        comCk->setCurrentIndex(standard >= 0 ? standard : (comCk->count() > 0 ? 0 : -1));
        if (loaded) {
            const int own = comCk->findData(lineWarehouse);
            if (own >= 0) comCk->setCurrentIndex(own);
        }
    } else {
        // A component of a line stays in its warehouse; a staged one is the picker's.
        componentWarehouseNo_ = ownLine && loaded ? lineWarehouse : target_.warehouse;
        // Replaces the goods' own g_kc with the stock of this one warehouse, the figure btnOKClick
        // later compares with the quantity.
        gkc->setText(foundation::getStockQty(db_, componentWarehouseNo_, goods_));
    }
    tgpjjj->setValue(cost);
    tsl->setValue(quantity);
    editorInitialising_ = false;
    // A line without stored values gets its cost for the warehouse and document date. This has to
    // follow the reset of editorInitialising_, or comCkPropertiesChange would return at once. A
    // loaded line keeps its saved cost.
    if (!loaded) {
        if (comCk) comCkPropertiesChange();
        else tgpjjj->setValue(foundation::partCostAt(db_, s_, goods_, componentWarehouseNo_, documentDate()));
    }
    tsl->setFocus();
    tsl->selectAll();
}

// A change of warehouse replaces the cost, even one typed by hand, and the stock shown, since both
// depend on the warehouse.
void PartLineDialog::comCkPropertiesChange()
{
    if (editorInitialising_ || !comCk) return;
    const QString wh = warehouse();
    tgpjjj->setValue(foundation::partCostAt(db_, s_, goods_, wh, documentDate()));
    gkc->setText(foundation::getStockQty(db_, wh, goods_));
}

void PartLineDialog::btnOKClick()
{
    const double quantity = tsl->value();
    // With 5 in stock a bundle accepts 5 but refuses 6, 0 and -2; a split accepts all of these
    // except 0. A refusal leaves the dialog open with the input unchanged.
    if (kind_.withinStock) {
        if (quantity <= 0) {
            ui::msg().notice(QStringLiteral("数量不能为0或负数！"));
            return;
        }
        // Against the stock shown; negative stock is not offered to a bundle.
        if (quantity > gkc->text().toDouble()) {
            ui::msg().notice(QStringLiteral("被捆绑商品的数量不能大于库存数量！"));
            return;
        }
    } else if (quantity == 0) {
        // A split may book a part back out: only none is refused.
        ui::msg().notice(QStringLiteral("数量不能为0！"));
        return;
    }
    const foundation::DocumentKind* k = target_.kind;
    // Without a kind nothing can be written, so the dialog stays open and written_ stays false.
    if (!k) return;
    const double cost = tgpjjj->value();
    const QString wh = warehouse();
    switch (mode_) {
    case LineMode::NewLine:
    case LineMode::AddStaged:
        foundation::stagePart(db_, s_,
                              {.goods = goods_,
                               .warehouse = wh,
                               .cost = cost,
                               .quantity = quantity,
                               .batch = foundation::getBatchDate(db_, goods_, wh, QString::fromLatin1(kind_.batchMode))});
        break;
    // A component keeps the warehouse it was staged or written with.
    case LineMode::ModifyStaged: foundation::restagePart(db_, s_, id_, cost, quantity, comCk ? wh : QString()); break;
    case LineMode::ModifyLine:
    case LineMode::ModifyPending:
        // ModifyLine and ModifyPending share this call; the last argument tells them apart.
        foundation::setPartLine(db_, s_, *k, id_, cost, quantity, comCk ? wh : QString(), mode_ == LineMode::ModifyPending);
        break;
    }
    // Set only after the write has returned, as edit() passes it to the caller as the sign that
    // the lines have changed.
    written_ = true;
    accept();
}

// Leaves written_ false, so edit() reports that nothing was changed.
void PartLineDialog::btnCancelClick()
{
    reject();
}

TF_Cfkb_Sele::TF_Cfkb_Sele(const shell::FormContext& c)
    : PartLineDialog(c.db, c.session, splitLine, c.parent)
{
}

TF_Cfkb_Sele2::TF_Cfkb_Sele2(const shell::FormContext& c)
    : PartLineDialog(c.db, c.session, bundleLine, c.parent)
{
}

} // namespace tarv::stock
