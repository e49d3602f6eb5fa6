/*
 * Edits the quantity and remark of one goods line, or the count of one goods in a stocktake, and
 * writes it at once to the staged goods or to the document's line. Each call of edit() sets the
 * mode, goods, id and target, load() fills the boxes from them, and btnOKClick() writes through
 * the function that fits the mode. The counts flag of the kind splits both loading and writing:
 * counts go through writeCount(), other quantities are written in btnOKClick() itself. Since one
 * dialog can be used again, edit() must reset what the last run left.
 */
#include "ui/document/costlinedialog.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/counts.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "ui/currencyedit.h"
#include "ui/document/linedialog.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

const std::vector<FormAction<CostLineDialog>> costLineActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &CostLineDialog::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &CostLineDialog::btnCancelClick},
};

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = named(new QLabel(parent), name);
    l->setMinimumWidth(140);
    return l;
}

} // namespace

// Keeps a reference to the kind, which must outlive the dialog.
CostLineDialog::CostLineDialog(foundation::Db& db, foundation::Session& s, const CostLineDialogKind& kind, QWidget* parent)
    : FormDialog(parent), db_(db), s_(s), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.formName));
    gsn = valueLabel("gsn", this);
    gname = valueLabel("gname", this);
    ggname = valueLabel("ggname", this);
    dwname = valueLabel("dwname", this);
    colorname = valueLabel("colorname", this);
    gsccs = valueLabel("gsccs", this);
    gbz = valueLabel("gbz", this);
    gkc = valueLabel("gkc", this);
    tsl = named(new CurrencyEdit(this), "tsl");
    tnote = named(new QLineEdit(this), "tnote");
    tnote->setMaxLength(kind.remarkLength);
    btnOK = named(new QPushButton(QStringLiteral("确定(F5)"), this), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("退出(Esc)"), this), "btnCancel");

    auto* grid = new QGridLayout;
    const std::vector<std::pair<const char*, QWidget*>> fields = {
        {"商品编号：", gsn}, {"商品名称：", gname},    {"规格型号：", ggname}, {"单位：", dwname},
        {"颜色：", colorname}, {"生产厂商：", gsccs}, {"备注：", gbz},        {"当前库存：", gkc},
    };
    // Two pairs of caption and value go in each row: field 5 lands in row 2, its caption in column
    // 2 and its value in column 3.
    for (int i = 0; i < int(fields.size()); ++i) {
        grid->addWidget(caption(fields[i].first, this), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The eight fields fill rows 0 to 3, so the quantity starts in row 4. An odd number of fields
    // would make this division point at the last, half-filled row.
    const int row = int(fields.size()) / 2;
    lblQuantity = caption(kind.quantityCaption, this);
    grid->addWidget(lblQuantity, row, 0);
    grid->addWidget(tsl, row, 1);
    lblNote = caption("备注：", this);
    grid->addWidget(lblNote, row + 1, 0);
    grid->addWidget(tnote, row + 1, 1, 1, 3);
    // A count has no remark. The box exists all the same, so load() and the tab order need no test
    // for it.
    lblNote->setVisible(!kind.counts);
    tnote->setVisible(!kind.counts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttonRow({btnOK, btnCancel}));
    setTabOrder(tsl, tnote);
    setTabOrder(tnote, btnOK);
    actions_ = new FormActions(*this, costLineActions);
    // Enter goes from the quantity to the remark and on to OK.
    actions_->setEnterMovesOn(true);
}

// The id belongs to the table the mode implies: a staged row for ModifyStaged, a document line for
// ModifyLine and ModifyPending. The adding modes do not read it. Returns true only when OK wrote
// something.
bool CostLineDialog::edit(LineMode mode, const QString& goods, qint64 id, const LineTarget& target)
{
    mode_ = mode;
    goods_ = goods;
    id_ = id;
    target_ = target;
    written_ = false;
    load();
    execModal(*this);
    return written_;
}

// Reads the goods, its stock and the current quantity afresh for each run.
void CostLineDialog::load()
{
    const foundation::DocumentKind* k = target_.kind;
    // Cleared first, so that a prefix without a caption does not keep the title of the run before.
    setWindowTitle({});
    for (const auto& [prefix, text] : kind_.captions)
        if (k && QLatin1String(k->prefix) == QLatin1String(prefix)) setWindowTitle(QString::fromUtf8(text));
    const foundation::Record g = foundation::readRecord(
        db_, QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods_});
    // A goods number that is not found shows empty labels in place of the last goods' data.
    const auto text = [&g](const char* field) { return g.isEmpty() ? QString() : g.text(QLatin1String(field)); };
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    ggname->setText(text("gg_name"));
    dwname->setText(text("dw_name"));
    colorname->setText(text("color_name"));
    gsccs->setText(text("g_sccs"));
    gbz->setText(text("g_bz"));
    gkc->setText(foundation::getStockQty(db_, target_.warehouse, goods_));
    setQtyEditFormat(*tsl, s_);

    // What a new line proposes, and what stays when the row to modify is not found. A count
    // replaces it with the stock.
    double quantity = 1;
    QString remark;
    if (kind_.counts) {
        const foundation::StockFigures f = foundation::stockFigures(db_, goods_, target_.warehouse);
        // Kept for writeCount(), which stages the difference against the figures the operator had
        // in front of him.
        stock_ = f.quantity;
        bookStock_ = f.bookStock;
        quantity = f.quantity;
        if (mode_ == LineMode::ModifyStaged)
            quantity = foundation::getScalar(db_, QStringLiteral("SELECT ts_sl FROM qvd_tempspxf WHERE id=? LIMIT 1"), {id_}).toDouble();
        else if ((mode_ == LineMode::ModifyLine || mode_ == LineMode::ModifyPending) && k)
            quantity = foundation::getScalar(db_, foundation::sqlWithNames("SELECT {qty} FROM {lines} WHERE id=? LIMIT 1",
                                                                            {{"{qty}", k->line.quantity}, {"{lines}", k->lines}}),
                                             {id_})
                           .toDouble();
    } else if (mode_ == LineMode::ModifyStaged) {
        // Staged quantities with a remark are in qvd_tempspxf2, staged counts in qvd_tempspxf; the
        // id means a different row in each.
        const foundation::Record r =
            foundation::readRecord(db_, QStringLiteral("SELECT ts_sl, ts_note FROM qvd_tempspxf2 WHERE id=? LIMIT 1"), {id_});
        if (!r.isEmpty()) {
            quantity = r.number(QStringLiteral("ts_sl"));
            remark = r.text(QStringLiteral("ts_note"));
        }
    } else if ((mode_ == LineMode::ModifyLine || mode_ == LineMode::ModifyPending) && k) {
        // The column names differ by kind, so they are filled in by name and read back under fixed
        // aliases.
        const foundation::Record r = foundation::readRecord(
            db_, foundation::sqlWithNames("SELECT {qty} AS sl, {remark} AS note FROM {lines} WHERE id=? LIMIT 1",
                                          {{"{qty}", k->line.quantity}, {"{remark}", k->line.remark}, {"{lines}", k->lines}}),
            {id_});
        if (!r.isEmpty()) {
            quantity = r.number(QStringLiteral("sl"));
            remark = r.text(QStringLiteral("note"));
        }
    }
    tsl->setValue(quantity);
    tnote->setText(remark);
    tsl->setFocus();
    tsl->selectAll();
}

// Checks the quantity, writes it by mode and closes. A refusal returns before written_ is set and
// leaves the dialog open for another entry.
void CostLineDialog::btnOKClick()
{
    const double quantity = tsl->value();
    if (kind_.counts) {
        if (quantity < 0) {
            refuseAt(*tsl, QString::fromUtf8(kind_.negativeQuantityText));
            return;
        }
        // False means that the target has no kind; nothing was written and the dialog stays open.
        if (!writeCount(quantity)) return;
        written_ = true;
        accept();
        return;
    }
    // Any quantity but none: a loss may be booked back, and the stock is shown, not compared.
    if (quantity == 0) {
        refuseAt(*tsl, QString::fromUtf8(kind_.zeroQuantityText));
        return;
    }
    const foundation::DocumentKind* k = target_.kind;
    if (!k) return;
    const QString remark = tnote->text().trimmed();
    switch (mode_) {
    case LineMode::AddStaged:
    case LineMode::NewLine:
        // AddStaged and NewLine write the same way: the quantity is staged under the context of
        // the target, its warehouse and party included.
        foundation::stageQuantity(db_, s_, *k, lineContextOf(db_, *k, target_), goods_, quantity, remark);
        break;
    case LineMode::ModifyStaged: foundation::restageQuantity(db_, s_, id_, quantity, remark); break;
    case LineMode::ModifyLine:
    case LineMode::ModifyPending:
        // One call serves the new and the pending document; the last argument tells it which of
        // the two the line id belongs to.
        foundation::setCostLineQuantity(db_, s_, *k, id_, quantity, foundation::sanitizeTextLight(remark), mode_ == LineMode::ModifyPending);
        break;
    }
    written_ = true;
    accept();
}

// Writes a count by mode; it is the counterpart of the switch in btnOKClick(), without a remark.
bool CostLineDialog::writeCount(double count)
{
    const foundation::DocumentKind* k = target_.kind;
    if (!k) return false;
    switch (mode_) {
    case LineMode::AddStaged:
    case LineMode::NewLine: {
        // Against the stock shown; the cost is the warehouse's now.
        foundation::StockFigures f = foundation::stockFigures(db_, goods_, target_.warehouse);
        // With 10 shown, 2 taken out meanwhile and 9 counted, the count is staged against 10, not
        // against the 8 now in stock. The other figures stay as just read.
        f.quantity = stock_;
        f.bookStock = bookStock_;
        foundation::stageCount(db_, s_, goods_, target_.warehouse, f, count);
        break;
    }
    case LineMode::ModifyStaged: foundation::restageCount(db_, s_, id_, count); break;
    case LineMode::ModifyLine:
    case LineMode::ModifyPending: foundation::setLineCount(db_, s_, *k, id_, count, mode_ == LineMode::ModifyPending); break;
    }
    return true;
}

void CostLineDialog::btnCancelClick()
{
    reject();
}

} // namespace tarv::ui
