/*
 * Imports document lines from the first sheet of a workbook in two steps. stageLineImport tests
 * each row and writes it with a status and a reason into the operator's staging table; the dialog
 * then lists those rows, and importStagedLines moves the importable ones into the document through
 * its DocumentEntry. Counts and ordinary lines use different staging tables, chosen by the sheet
 * layout's staging. The staging rows are the state both steps share, so they are cleared before
 * each reading and again when the dialog hides.
 */
#include "ui/document/lineimport.h"

#include "foundation/db/dbo.h"
#include "foundation/db/programfolder.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/imports/imports.h"
#include "foundation/services/lookups.h"
#include "foundation/services/rounding.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/import/workbookread.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tarv::ui {

namespace {

// The second step's legend and the grid's first column both take their symbols from these three,
// so a changed mark stays the same in both.
constexpr auto importOkMark = "✔";
constexpr auto importWarnMark = "▲";
constexpr auto importRefusedMark = "✘";

// Default instructions, used when the kind brings no steps of its own. The first entry finishes
// the sentence of the template label above it, which is why it begins in the middle of a thought.
const char* const lineImportSteps[] = {"否则，会导致导入操作失败。",
                                       "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个",
                                       "操作步骤的面板。",
                                       "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
                                       "此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
                                       "导入正确的数据记录。",
                                       "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"};

// Binds keys and handlers to buttons by object name. The names that come from the kind must equal
// those the constructor gives its buttons, or the binding finds no button. Both cancel buttons run
// the same handler.
std::vector<FormAction<LineImport>> lineImportActions(const LineImportKind& n)
{
    return {
        {.control = "btnOpen", .keys = {Qt::Key_F2}, .run = &LineImport::btnOpenClick},
        {.control = n.next, .enabled = &LineImport::nextAllowed, .run = &LineImport::btnNextClick},
        {.control = n.exit, .keys = {Qt::Key_Escape}, .run = &LineImport::btnExitClick},
        {.control = n.prev, .run = &LineImport::btnPrevClick},
        {.control = "btnImport", .keys = {Qt::Key_F5}, .run = &LineImport::btnImportClick},
        {.control = n.exit2, .run = &LineImport::btnExitClick},
    };
}

// The fields are the column names of the two SELECTs in btnNextClick, so a field added here has to
// be added to both. zt exists in neither staging table: the query computes it from the status
// code.
const std::vector<GridColumn> lineImportStagedColumns = {
    {.field = "zt", .caption = "", .width = 28, .alignment = Qt::AlignCenter},
    {.field = "g_sn", .caption = "商品编号", .width = 110},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 60},
    {.field = "gg_name", .caption = "规格型号", .width = 90},
    {.field = "ts_dj", .caption = "单价", .width = 80, .kind = ColumnKind::Price},
    {.field = "ts_sl", .caption = "数量", .width = 80, .kind = ColumnKind::Quantity},
    {.field = "ts_note", .caption = "提示信息", .width = 200},
};

// QStringList::value gives an empty string for an index outside the row, so a short row reads as
// if its missing cells were empty.
QString importCell(const QStringList& row, int column)
{
    return row.value(column).trimmed();
}

// The verdict on one row. It starts as importable, and each failed test overwrites code and text
// together, so the order in which the tests run decides which reason the operator sees.
struct ImportRowTest {
    int code = ImportOk;
    QString text = QStringLiteral("可顺利导入");
    void set(int c, const char* t)
    {
        code = c;
        text = QString::fromUtf8(t);
    }
};

// The goods the sheet names, each with its stock row in the warehouse, read in one statement
// before the rows are tested: a sheet of thousands of rows costs one reading, not one per row.
class SheetGoods {
public:
    // Column indexes into the SELECT of the constructor, in the same order. A column inserted into
    // one must go to the same place in the other, or the later values are read from the wrong
    // column.
    enum Column { Number, Name, Unit, Spec, Barcode, Retail, GoodsId, StockId, Stock, Cost, BookStock };

    // Passes the sheet's goods numbers as one JSON array, so the statement has two parameters
    // however long the sheet is. DISTINCT folds repeated numbers into one row, and the left joins
    // keep a number without goods or stock, with null ids. The smallest id decides where several
    // goods or stock rows share a number.
    SheetGoods(foundation::Db& db, const platform::SheetTable& sheet, int column, const QString& warehouse)
    {
        QJsonArray numbers;
        for (const QStringList& row : sheet.rows) numbers.append(importCell(row, column));
        // The first goods and the first stock row of a number, as a lookup by number finds them.
        store_ = foundation::RowStore::read(
            db,
            QStringLiteral("SELECT j.value, g.g_name, g.dw_name, g.gg_name, g.g_sptm, g.g_lsj, g.id, k.id, k.kc_sl, k.kc_cbj, k.kc_zsl "
                           "FROM (SELECT DISTINCT value FROM json_each(?)) j "
                           "LEFT JOIN qvd_goods g ON g.id=(SELECT min(x.id) FROM qvd_goods x WHERE x.g_sn=j.value) "
                           "LEFT JOIN qvd_kcsp k ON k.id=(SELECT min(y.id) FROM qvd_kcsp y WHERE y.g_sn=j.value AND y.ck_sn=?)"),
            {QString::fromUtf8(QJsonDocument(numbers).toJson(QJsonDocument::Compact)), warehouse}, int(sheet.rows.size()));
        // Maps each number to its row in the store. The key is the value read back from the JSON
        // array, so find has to be given the same trimmed text that importCell produced.
        rowOf_.reserve(store_->rowCount());
        for (int r = 0; r < store_->rowCount(); ++r) rowOf_.insert(store_->value(r, Number).toString(), r);
    }

    // A view of one row in the store, valid as long as the SheetGoods it came from. Row -1 stands
    // for a number that is not in the map; its values are then null, so known() and stocked() both
    // answer false.
    struct Found {
        const foundation::RowStore* store;
        int row;
        QVariant value(Column c) const { return row < 0 ? QVariant() : store->value(row, c); }
        bool known() const { return !value(GoodsId).isNull(); }
        bool stocked() const { return !value(StockId).isNull(); }
    };
    // The goods number as the sheet gives it, trimmed.
    Found find(const QString& number) const { return {store_.get(), rowOf_.value(number, -1)}; }

private:
    std::shared_ptr<foundation::RowStore> store_;
    QHash<QString, int> rowOf_;
};

} // namespace

// Clears the operator's staging and fills it again from the sheet in one transaction. Refused rows
// are staged too, with their reason, so that the second step can show them. The tally counts rows
// read and rows refused; a warned row does not count as failed.
LineImportTally stageLineImport(foundation::Db& db, const foundation::Session& s, const platform::SheetTable& sheet, const LineSheet& layout,
                                const ImportPlace& place)
{
    using PriceRule = LineSheet::PriceRule;
    // Decides the staging table: qvd_tempspxf for counts, qvd_tempspxf2 for ordinary lines.
    // importStagedLines and the dialog's query branch on the same property and must agree with it.
    const bool counts = layout.staging == LineSheet::Staging::Counts;
    LineImportTally t;
    foundation::Transaction tx(db);
    foundation::clearTempLines(db, s);
    const double rate = layout.defaultTax ? s.defaultTaxRate.toDouble() : 0;
    // A negative column index in the layout means the sheet has no such column. Its tests are then
    // left out and its value stays empty.
    const bool priced = layout.price >= 0;
    const bool named = layout.name >= 0;
    const SheetGoods sheetGoods(db, sheet, layout.goods, place.warehouse);
    // The operator's staging rows were cleared above, so the goods staged so far are those of
    // this sheet.
    QSet<QString> staged;
    for (const QStringList& row : sheet.rows) {
        ++t.read;
        const QString goods = importCell(row, layout.goods), name = named ? importCell(row, layout.name) : QString(),
                      priceText = priced ? importCell(row, layout.price) : QString(), quantityText = importCell(row, layout.quantity);
        // With skipsUnnamed, a row lacking its goods number, or its name where the sheet has a
        // name column, is passed over: it is neither staged nor refused, though it has been
        // counted as read.
        if (layout.skipsUnnamed && (goods.isEmpty() || (named && name.isEmpty()))) continue;
        const SheetGoods::Found g = sheetGoods.find(goods);
        const bool stocked = g.stocked();
        // With stockedGoodsOnly, goods that exist but have no stock row in this warehouse are
        // treated like unknown goods: they get the unknownGoods refusal and their master data is
        // not used.
        const bool known = g.known() && (stocked || !layout.stockedGoodsOnly);
        const auto goodsText = [&](SheetGoods::Column c) { return known ? g.value(c).toString() : QString(); };
        // Goods without a stock row in the warehouse give 0 for cost, stock and book stock instead
        // of null, so a first count of them is weighed against 0.
        const auto stockFigure = [&](SheetGoods::Column c) { return stocked ? g.value(c).toDouble() : 0.0; };
        const std::optional<double> price = foundation::parseImportNumber(priceText);
        const std::optional<double> quantity = foundation::parseImportNumber(quantityText);

        // The later rule wins, as the operator reads the one reason that stops the row.
        ImportRowTest r;
        // Differences in unit, specification or name only warn and need an exact match of the
        // text. Unknown, repeated and unstocked goods refuse the row. The repeat test lets the
        // first row of a number pass and refuses those after it.
        const auto testGoods = [&] {
            if (known && layout.unit >= 0 && goodsText(SheetGoods::Unit) != importCell(row, layout.unit)) r.set(ImportWarned, "单位不一致");
            if (known && layout.spec >= 0 && goodsText(SheetGoods::Spec) != importCell(row, layout.spec)) r.set(ImportWarned, "规格型号位不一致");
            if (known && named && goodsText(SheetGoods::Name) != name) r.set(ImportWarned, "商品名称和编号不一致");
            if (!known) r.set(ImportRefused, layout.unknownGoods);
            if (layout.repeated && staged.contains(goods)) r.set(ImportRefused, layout.repeated);
            if (layout.notStocked && !stocked) r.set(ImportRefused, layout.notStocked);
        };
        // Does nothing if the price passes. The two rules differ at 0: a price of 0 passes
        // NotNegative and is refused by Positive, while -1 is refused by both.
        const auto testPrice = [&] {
            if (layout.priceRule == PriceRule::Positive && priceText.isEmpty()) r.set(ImportRefused, "单价不能为空");
            else if (!price) r.set(ImportRefused, "单价不是有效的数字");
            else if (layout.priceRule == PriceRule::NotNegative && *price < 0) r.set(ImportRefused, "单价不能为负数");
            else if (layout.priceRule == PriceRule::Positive && *price <= 0) r.set(ImportRefused, "单价不能为零或负数");
        };
        // Normally goods are tested first, then price, then quantity. priceLast and goodsLast move
        // their test behind the quantity, so that its message replaces an earlier one. With both
        // set the goods test is the very last.
        if (!layout.goodsLast) testGoods();
        if (priced && !layout.priceLast) testPrice();
        if (quantityText.isEmpty()) r.set(ImportRefused, "数量不能为空");
        else if (!quantity) r.set(ImportRefused, "数量不是有效的数字");
        else if (layout.quantityRule == LineSheet::QuantityRule::NotNegative && *quantity < 0) r.set(ImportRefused, "数量不能为负数");
        else if (layout.quantityRule == LineSheet::QuantityRule::Positive && *quantity <= 0) r.set(ImportRefused, "数量不能为零或负数");
        if (priced && layout.priceLast) testPrice();
        if (layout.goodsLast) testGoods();
        if (r.code == ImportRefused) ++t.failed;
        // Entered after the tests, or the row would find its own number and count as a repeat.
        // Refused rows are entered as well, so a later row with the same number is still a repeat.
        if (layout.repeated) staged.insert(goods);

        // In a count's staging row ts_sl is the counted quantity, null if the cell was empty or
        // unreadable. ts_dj takes the stock cost, ts_zje the stock at this moment and ts_je the
        // book stock; copyImportedCounts reads them back in these meanings.
        if (counts) {
            // What the warehouse holds now is what the count is weighed against at the import.
            foundation::execSql(db,
                                QStringLiteral("INSERT INTO qvd_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_note, ghs_sn, a_name, ts_je) VALUES (?,?,?,?,?,?,?,?)"),
                                {goods, stockFigure(SheetGoods::Cost), quantity && !quantityText.isEmpty() ? QVariant(*quantity) : QVariant(), stockFigure(SheetGoods::Stock),
                                 r.text, QString::number(r.code), s.operatorName, stockFigure(SheetGoods::BookStock)});
            continue;
        }

        // An empty, 0 or unreadable discount is none.
        const std::optional<double> discount = layout.discount < 0 ? std::nullopt : foundation::parseImportNumber(importCell(row, layout.discount));
        // The discount is a factor: 0.9 is kept as 0.9, while 0 becomes 1, as it would otherwise
        // bring the line to nothing.
        const double d = discount && *discount != 0 ? *discount : 1;
        // The figures of the line it becomes, so that the staging copies into the lines as it stands.
        const double q = quantity.value_or(0);
        foundation::EntryLine line{.goods = goods, .quantity = q, .price = price.value_or(0)};
        line.retailPrice = known ? g.value(SheetGoods::Retail).toDouble() : 0.0;
        // Without a price column the price comes from the document kind's own policy for this
        // warehouse and date. Unknown goods are left out and keep the price 0.
        if (!priced && place.kind && known) {
            // In the goods' main unit at the price and batch the document would give it.
            const foundation::LineContext c{.warehouse = place.warehouse, .date = place.date};
            line.price = foundation::proposedPrice(db, s, *place.kind, c, goods);
            foundation::fillLine(db, s, *place.kind, c, line, true);
        }
        foundation::LineFigures f = foundation::lineFigures(s, line.price, rate, d, q, 1);
        // Where totals go by sale price, the total is worked out again from the sale price with
        // tax 0 and discount 1. Price, amount and tax amount keep the figures of the first
        // calculation.
        if (line.salePrice && foundation::totalBySalePrice(s)) f.total = foundation::lineFigures(s, *line.salePrice, 0, 1, q, 1).total;
        // ts_lsj holds the line's retail price, or a transfer's sale price.
        const double shelfPrice = line.salePrice ? *line.salePrice : line.retailPrice.value_or(0);
        // ts_note carries the test's reason for the list, so the sheet's own note waits in t_ph,
        // cut to 64 characters, until importStagedLines puts it back. ghs_sn holds the status code
        // as text, which the later statements compare with '0' and '1'.
        foundation::execSql(db,
                            QStringLiteral("INSERT INTO qvd_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zsl, ts_dzl, ts_tax, ts_taxdj, ts_je, ts_taxje, ts_zje, "
                                           "ghs_sn, ts_note, dw_name, g_sptm, ts_lsj, t_ph, a_name, t_scrq, ts_cbj, ts_cbj2, ts_zcb, ts_zhdj, t_zp) "
                                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,1,'')"),
                            {goods, f.price, q, f.baseQuantity, d, rate, f.taxPrice, f.amount, f.taxAmount, f.total, QString::number(r.code), r.text,
                             goodsText(SheetGoods::Unit), goodsText(SheetGoods::Barcode), shelfPrice,
                             layout.note >= 0 ? importCell(row, layout.note).left(64) : QString(), s.operatorName, line.productionDate});
    }
    // The cost of every importable row at once, as the document would propose it.
    if (layout.costAtDate) foundation::costStagedLines(db, s, place.warehouse, place.date);
    tx.commit();
    return t;
}

namespace {

// The counted rows of the operator that may be imported, in the order staged, as lines of
// `number`. Imported lines carry no production date: their audit moves no batch.
int copyImportedCounts(foundation::Db& db, const foundation::Session& s, const foundation::DocumentKind& k, const QString& number)
{
    // The target table and columns differ by document kind. SQL cannot bind names as parameters,
    // so they are put into the statement text, while the document number, decimals and operator
    // are bound.
    const foundation::LineColumns& c = k.line;
    // The amount is the difference times the cost: 8 counted against 10 in stock at cost 2.5 gives
    // (8-10)*2.5 = -5, so a shortage is negative. The tiny addend lifts a product that floating
    // point left just under a rounding half. Missing stock or cost counts as 0.
    return foundation::execSql(
        db,
        foundation::sqlWithNames("INSERT INTO {lines} ({linenumber}, g_sn, {count}, {book}, {cost}, {amount}, {stock}, a_name) "
                                 "SELECT ?, g_sn, ts_sl, coalesce(ts_zje,0), coalesce(ts_dj,0), "
                                 "tarv_round((ts_sl-coalesce(ts_zje,0))*coalesce(ts_dj,0)+0.000000001, ?), coalesce(ts_je,0), a_name "
                                 "FROM qvd_tempspxf WHERE a_name=? AND ghs_sn='0' ORDER BY id",
                                 {{"{lines}", k.lines},
                                  {"{linenumber}", k.lineNumber},
                                  {"{count}", c.quantity},
                                  {"{book}", c.bookQuantity},
                                  {"{cost}", c.unitCost},
                                  {"{amount}", c.totalCost},
                                  {"{stock}", c.bookStock}}),
        {number, s.totalDecimals.toInt(), s.operatorName});
}

} // namespace

// Returns the number of lines written. Changing the staging rows and writing the document lines
// share one transaction, so the staging is not left half converted if the copy fails.
int importStagedLines(foundation::Db& db, foundation::Session& s, foundation::DocumentEntry& entry, const LineSheet& layout)
{
    foundation::Transaction tx(db);
    // Counts have their own columns, which the picker's copy does not fill, so they go through
    // writeOwnLines: the entry supplies the document number and the callback inserts the lines
    // under it.
    if (layout.staging == LineSheet::Staging::Counts) {
        const int written =
            entry.writeOwnLines([&](const QString& number) { return copyImportedCounts(db, s, entry.kind(), number); }).lines;
        foundation::clearTempLines(db, s);
        tx.commit();
        return written;
    }
    // What may not be imported goes; the sheet's note takes the place of the status text, and
    // the rows are copied as the picker's are.
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_tempspxf2 WHERE a_name=? AND coalesce(ghs_sn,'') NOT IN ('0','1')"), {s.operatorName});
    // One UPDATE can both copy t_ph and empty it, because SQL evaluates the right-hand sides on
    // the row's old values.
    foundation::execSql(db, QStringLiteral("UPDATE qvd_tempspxf2 SET ts_note=coalesce(t_ph,''), t_ph=NULL, ghs_sn=NULL WHERE a_name=?"),
                        {s.operatorName});
    const int written = entry.copyStagedLines();
    tx.commit();
    return written;
}

// Takes its figures from the tally of the staging, not from the lines written: 10 rows read with 2
// refused are reported as 10, 8 and 2.
QString lineImportSummary(const LineImportTally& t)
{
    return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(t.read) + QStringLiteral("条记录") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("成功导入") + QString::number(t.read - t.failed) + QStringLiteral("条") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("失败") + QString::number(t.failed) + QStringLiteral("条");
}

LineImport::LineImport(foundation::Db& db, foundation::Session& s, const foundation::ProgramFolder& folder, const LineImportKind& kind,
                       QWidget* parent)
    : FormDialog(parent), db_(db), s_(s), folder_(folder), kind_(kind), Q_JhImport(db, QStringLiteral("Q_JhImport"))
{
    const LineImportKind& names = kind;
    setObjectName(QLatin1String(names.form));
    setWindowTitle(QString::fromUtf8(kind.title));

    // The pages' order of adding makes the instructions index 0 and the list index 1. The button
    // handlers test these numbers to know which step is on, so a page added in between would
    // change what they allow.
    pnlSteps = new QStackedWidget(this);
    pnlSteps->setObjectName(QStringLiteral("pnlSteps"));

    auto* step1 = new QWidget(pnlSteps);
    auto* v1 = new QVBoxLayout(step1);
    auto* title1 = new QLabel(QStringLiteral("第一步：准备导入数据"), step1);
    title1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v1->addWidget(title1);
    v1->addWidget(new QLabel(QStringLiteral("操作说明："), step1));
    // The link's target is just a word, not an address. The label does not open links by itself;
    // it emits linkActivated, and the handler connected below opens the kind's template file.
    labTemplate = new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和<a href=\"template\">软件提供的Excel模板</a>中的数据格式一致。"), step1);
    labTemplate->setObjectName(QLatin1String(names.link));
    labTemplate->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    v1->addWidget(labTemplate);
    for (const char* line : kind.steps.empty() ? std::span<const char* const>(lineImportSteps) : kind.steps)
        v1->addWidget(new QLabel(QString::fromUtf8(line), step1));
    if (kind.warehouseCaption) {
        auto* warehouse = new QHBoxLayout;
        warehouse->addWidget(new QLabel(QString::fromUtf8(kind.warehouseCaption), step1));
        LabelCK = named(new QLabel(step1), "LabelCK");
        LabelCK->setStyleSheet(QStringLiteral("font-weight: bold;"));
        warehouse->addWidget(LabelCK);
        warehouse->addStretch();
        v1->addLayout(warehouse);
    }
    if (kind.footnote) v1->addWidget(new QLabel(QString::fromUtf8(kind.footnote), step1));
    v1->addStretch();
    btnOpen = actionButton("btnOpen", "打开文件(F2)", step1);
    btnNext = actionButton(names.next, "下一步(&N)", step1);
    btnExit = actionButton(names.exit, "取消(Esc)", step1);
    v1->addLayout(buttonRow({btnOpen, btnNext, btnExit}));
    pnlSteps->addWidget(step1);

    auto* step2 = new QWidget(pnlSteps);
    auto* v2 = new QVBoxLayout(step2);
    auto* title2 = new QLabel(QString::fromUtf8(kind.listTitle), step2);
    title2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v2->addWidget(title2);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("符号："), step2));
    legend->addWidget(new QLabel(QString::fromUtf8(importOkMark) + QStringLiteral(" 表示数据正确"), step2));
    legend->addWidget(new QLabel(QString::fromUtf8(importWarnMark) + QStringLiteral(" 表示数据存在问题，但可导入"), step2));
    legend->addWidget(new QLabel(QString::fromUtf8(importRefusedMark) + QStringLiteral(" 表示不可导入"), step2));
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), step2));
    legend->addStretch();
    v2->addLayout(legend);
    cxGrid1 = new Grid(step2);
    cxGrid1->setObjectName(QLatin1String(names.grid));
    std::vector<GridColumn> columns = lineImportStagedColumns;
    // The price column means different things by kind: for a count it shows cost and so comes
    // under the cost right. A sheet without a price column does not show it at all.
    if (counts()) {
        // A count's price is the warehouse's stock cost.
        for (GridColumn& c : columns)
            if (c.field == u"ts_dj") c.priceRight = PriceRight::CostPrice;
    } else if (kind.sheet->price < 0) {
        std::erase_if(columns, [](const GridColumn& c) { return c.field == u"ts_dj"; });
    }
    cxGrid1->setColumns(columns);
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&Q_JhImport);
    v2->addWidget(cxGrid1, 1);
    btnPrev = actionButton(names.prev, "上一步(&P)", step2);
    btnImport = actionButton("btnImport", "导入(F5)", step2);
    btnExit2 = actionButton(names.exit2, "取消(Esc)", step2);
    v2->addLayout(buttonRow({btnPrev, btnImport, btnExit2}));
    pnlSteps->addWidget(step2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlSteps);
    resize(920, 500);

    connect(labTemplate, &QLabel::linkActivated, this,
            [this, file = QString::fromUtf8(kind.templateFile)] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder_.file(file))); });
    // Made last, when the buttons that the actions name exist.
    actions_ = new FormActions(*this, lineImportActions(names));
}

// Runs the dialog modally and returns the lines written. The count is reset first and set by
// btnImportClick alone, so cancelling returns 0, as does a target without an entry. The later
// handlers rely on this check when they use target_.entry.
int LineImport::importInto(const LineTarget& target)
{
    target_ = target;
    imported_ = 0;
    if (!target_.entry) return 0;
    execModal(*this);
    return imported_;
}

// Runs however the dialog is closed, by import or by cancel, so no staging rows stay behind. The
// query is closed first, as it reads the rows being cleared.
void LineImport::hideEvent(QHideEvent* event)
{
    Q_JhImport.close();
    foundation::clearTempLines(db_, s_);
    QDialog::hideEvent(event);
}

// Puts the dialog back to an empty first step. btnPrevClick calls it too, so going back discards
// the staged rows and the workbook has to be opened again, which picks up corrections made in it.
void LineImport::FormActivate()
{
    tally_ = {};
    staged_ = false;
    pnlSteps->setCurrentIndex(0);
    // The label exists only for kinds with a warehouse caption.
    if (LabelCK)
        LabelCK->setText(foundation::getScalar(db_, QStringLiteral("SELECT ck_name FROM qvd_ckxx WHERE ck_sn=? ORDER BY id LIMIT 1"), {target_.warehouse}));
    foundation::clearTempLines(db_, s_);
    cxGrid1->applySession(s_);
    actions_->refresh();
    btnOpen->setFocus();
}

// Stages the chosen workbook. The old rows and staged_ are dropped before the file is chosen, so
// cancelling the choice or failing to read the file leaves nothing staged and btnNextClick refuses
// to go on.
void LineImport::btnOpenClick()
{
    // Keeps F2 from staging again while the list of the second step is open on the same rows.
    if (pnlSteps->currentIndex() != 0) return;
    foundation::clearTempLines(db_, s_);
    staged_ = false;
    actions_->refresh();
    const QString path = chooseWorkbook(this);
    if (path.isEmpty()) return;
    const std::optional<platform::SheetTable> sheet =
        readFirstSheet(this, path, QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
    if (!sheet) return;
    tally_ = stageLineImport(db_, s_, *sheet, *kind_.sheet,
                             {.warehouse = target_.warehouse, .date = target_.entry ? target_.entry->date() : QString(), .kind = target_.kind});
    staged_ = true;
    actions_->refresh();
    btnNext->setFocus();
}

void LineImport::btnNextClick()
{
    if (!staged_ || pnlSteps->currentIndex() != 0) return;
    pnlSteps->setCurrentIndex(1);
    // Counted rows keep no unit of their own: a count is in the goods' unit.
    foundation::openQuery(Q_JhImport,
                          counts() ? QStringLiteral("SELECT a.id, CASE a.ghs_sn WHEN '0' THEN ? WHEN '1' THEN ? ELSE ? END AS zt, a.g_sn, b.g_name, "
                                                    "b.dw_name, b.gg_name, b.color_name, a.ts_dj, a.ts_sl, a.ts_note FROM qvd_tempspxf a "
                                                    "LEFT JOIN qvd_goods b ON b.g_sn=a.g_sn WHERE a.a_name=? ORDER BY a.id")
                                   : QStringLiteral("SELECT a.id, CASE a.ghs_sn WHEN '0' THEN ? WHEN '1' THEN ? ELSE ? END AS zt, a.g_sn, b.g_name, "
                                                    "a.dw_name, b.gg_name, b.color_name, a.ts_dj, a.ts_sl, a.ts_note FROM qvd_tempspxf2 a "
                                                    "LEFT JOIN qvd_goods b ON b.g_sn=a.g_sn WHERE a.a_name=? ORDER BY a.id"),
                          {QString::fromUtf8(importOkMark), QString::fromUtf8(importWarnMark), QString::fromUtf8(importRefusedMark), s_.operatorName});
    cxGrid1->setFocus();
}

void LineImport::btnPrevClick()
{
    if (pnlSteps->currentIndex() != 1) return;
    Q_JhImport.close();
    FormActivate();
}

// An empty sheet is answered with a notice and leaves the dialog open. Otherwise the list is
// closed before its rows are changed, the lines are written, and the summary is shown before the
// tally is reset, since it is built from the tally. Accepting then hides the dialog, which clears
// the staging.
void LineImport::btnImportClick()
{
    if (pnlSteps->currentIndex() != 1) return;
    if (tally_.read == 0) {
        msg().notice(QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return;
    }
    Q_JhImport.close();
    imported_ = importStagedLines(db_, s_, *target_.entry, *kind_.sheet);
    msg().notice(lineImportSummary(tally_));
    tally_ = {};
    accept();
}

// Leaves imported_ at 0 and writes nothing to the document; hideEvent clears what was staged.
void LineImport::btnExitClick()
{
    reject();
}

} // namespace tarv::ui
