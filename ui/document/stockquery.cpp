/*
 * Builds the query tab for stock documents: searched lists of documents, goods totals and lines,
 * with detail grids, printing and an optional switch between two kinds. A shape and its document
 * kind are turned once into a descriptor of columns and SQL texts, cached by the shape's address,
 * and the tab widget runs on that descriptor. Conditions are appended to a view's select before
 * its tail, so each select ends in an open WHERE and the filters start with AND. The tab keeps the
 * shape it was made with apart from the one now shown, and its filters read the latter at search
 * time.
 */
#include "ui/document/stockquery.h"

#include "foundation/documents/kinds.h"
#include "foundation/documents/linepolicy.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <deque>
#include <map>
#include <memory>

namespace tarv::ui {

namespace {

// The kind's statements live as long as the descriptor that points at them.
struct BuiltStockQuery {
    // A deque leaves its elements in place when it grows, so pointers handed out earlier by keep()
    // hold while later statements are added. Entries must not be changed or removed once the kind
    // refers to them.
    std::deque<QByteArray> texts;
    QueryTabKind kind;

    // Turns a composed statement into a plain C string the descriptor can hold. The pointer
    // belongs to this object, so it must not outlive it, and nothing may free it.
    const char* keep(const QString& text)
    {
        texts.push_back(text.toUtf8());
        return texts.back().constData();
    }
};

// Fills a pattern's placeholders with the kind's table and column names: if k.lines were "t",
// "FROM {lines} l" would become "FROM t l". Some names exist for certain kinds only. {warehouseIn}
// is used just where the kind has one, and {bookqty}, {booktotal} and {qtytotal} just in the
// stocktake's views. Keep to that when adding a pattern.
QString stockSql(const foundation::DocumentKind& k, const char* pattern)
{
    const foundation::LineColumns& c = k.line;
    return foundation::sqlWithNames(pattern, {{"{header}", k.header},         {"{number}", k.number},     {"{date}", k.date},
                                              {"{status}", k.status},         {"{checker}", k.checker},   {"{checkdate}", k.checkDate},
                                              {"{warehouse}", k.warehouse},   {"{warehouseIn}", k.warehouseIn},
                                              {"{staff}", k.staff},           {"{note}", k.note},         {"{lines}", k.lines},
                                              {"{linenumber}", k.lineNumber}, {"{qty}", c.quantity},      {"{total}", c.total},
                                              {"{cost}", c.unitCost},         {"{amount}", c.totalCost},  {"{remark}", c.remark},
                                              {"{qtytotal}", k.quantityTotal}, {"{booktotal}", k.bookTotal}, {"{bookqty}", c.bookQuantity}});
}

// The warehouses of a header `h`: c the one goods leave, c2 where a transfer's arrive.
QString warehouseJoins(const foundation::DocumentKind& k)
{
    // Left joins, so that a document whose warehouse code finds no row is still listed, only
    // without a name.
    QString sql = stockSql(k, " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse}");
    if (k.warehouseIn) sql += stockSql(k, " LEFT JOIN qvd_ckxx c2 ON c2.ck_sn=h.{warehouseIn}");
    return sql;
}

// Select-list counterpart of warehouseJoins(): the aliases c and c2 exist only if those joins are
// in the same statement, and c2 under the same test of warehouseIn. The grids and print columns
// read the results as dcck and drck.
QString warehouseNames(const foundation::DocumentKind& k)
{
    return k.warehouseIn ? QStringLiteral("c.ck_name AS dcck, c2.ck_name AS drck") : QStringLiteral("c.ck_name AS dcck");
}

// Shared order of the goods columns. sharedNameViews and countViews pick from it by index, 0 for
// the code up to 4 for the colour, so reordering the array changes those grids too.
const GridColumn goodsColumns[] = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                   {.field = "g_name", .caption = "商品名称", .width = 160},
                                   {.field = "dw_name", .caption = "单位", .width = 50},
                                   {.field = "gg_name", .caption = "规格型号", .width = 90},
                                   {.field = "color_name", .caption = "颜色", .width = 60}};

GridFooter quantitySum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Quantity);
}

GridFooter totalSum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Total);
}

// The views of a kind alone on its tab, over its own column names.
std::vector<QueryView> ownNameViews(const StockQueryShape& shape, const foundation::DocumentKind& k, BuiltStockQuery& b)
{
    // The selects here return the kind's columns unrenamed, so grid fields are taken from the
    // descriptor k. Only computed or joined columns such as sl, zje, dcck and drck have fixed
    // names.
    const foundation::LineColumns& c = k.line;
    const auto f = [](const char* column) { return QString::fromLatin1(column); };
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // A kind with a second warehouse is a transfer. This one flag adds the receiving warehouse to
    // the columns and to the document select, while the two warehouse helpers make the same test
    // themselves.
    const bool two = k.warehouseIn != nullptr;

    const GridColumn number{.field = "gl_djh", .caption = u(shape.numberCaption), .width = 110};
    const GridColumn date{.field = f(k.date), .caption = u(shape.dateCaption), .width = 80};
    const GridColumn out{.field = "dcck", .caption = u(shape.warehouseCaption), .width = 90};
    const GridColumn staff{.field = "u_name", .caption = "经办人"};
    const auto goods = [&](std::vector<GridColumn>& to) { to.insert(to.end(), std::begin(goodsColumns), std::end(goodsColumns)); };
    // A line's prices by transferPriceSource, where the kind's lines carry a sale price.
    const auto prices = [&](std::vector<GridColumn>& to) {
        // With a sale price on the lines, the cost and sale columns each carry their own test for
        // being shown. Without one there is nothing to choose between, so the unit price gets no
        // test and the sale column is not added at all.
        to.push_back({.field = f(c.price), .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price,
                      .shown = c.salePrice ? transferCostShown : nullptr});
        if (c.salePrice) to.push_back({.field = f(c.salePrice), .caption = "售价", .kind = ColumnKind::Price, .shown = transferAtSalePriceShown});
        to.push_back(quantityColumn(c.quantity, "数量"));
        to.push_back({.field = f(c.total), .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total});
    };

    std::vector<GridColumn> documents = {number, date, out};
    // Pushed before the remaining columns so that the receiving warehouse stands directly after
    // the sending one.
    if (two) documents.push_back({.field = "drck", .caption = u(shape.warehouseInCaption), .width = 90});
    for (GridColumn g : std::vector<GridColumn>{staff,
                                                {.field = "a_name", .caption = "操作员"},
                                                {.field = f(k.checker), .caption = "审核人"},
                                                {.field = f(k.checkDate), .caption = "审核日期", .width = 80},
                                                {.field = f(k.note), .caption = "备注", .width = 160},
                                                hiddenColumn("id")})
        documents.push_back(std::move(g));

    std::vector<GridColumn> documentLines;
    goods(documentLines);
    prices(documentLines);
    documentLines.push_back(hiddenColumn("id"));

    std::vector<GridColumn> summary;
    goods(summary);
    // sl and zje are the aliases of the two sums in the summary's inner select below. The footers
    // and the print columns use the same names, so a rename has to reach all of them.
    summary.push_back(quantityColumn("sl", shape.quantityCaption));
    summary.push_back({.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total});
    summary.push_back({.field = "g_sccs", .caption = "生产厂商", .width = 100});
    summary.push_back({.field = "g_bz", .caption = "备注", .width = 120});

    std::vector<GridColumn> lines = {number, date};
    goods(lines);
    prices(lines);
    lines.push_back(out);
    if (two) lines.push_back({.field = "drck", .caption = u(shape.warehouseInCaption), .width = 90});
    lines.push_back(staff);
    lines.push_back({.field = f(k.checker), .caption = "审核人"});
    lines.push_back(hiddenColumn("id"));

    // Goes under the lines of one document, despite the similar name of the next list. Those lines
    // show no number column, so the count hangs on the goods code.
    const std::vector<GridFooter> lineFooters = {GridFooter::count(QStringLiteral("g_sn")), quantitySum(c.quantity), totalSum(c.total)};
    // Goes under the lists that mix lines of many documents, the summary's detail and the line
    // view. These begin with the document number, and the count hangs there.
    const std::vector<GridFooter> documentLineFooters = {GridFooter::count(QStringLiteral("gl_djh")), quantitySum(c.quantity),
                                                         totalSum(c.total)};

    const QString joins = warehouseJoins(k);
    // The inner join on status 1 drops lines whose header is not at that status. Staff and goods
    // are left joined, so a line with an unknown code still appears and still counts in the
    // totals. The closing WHERE 1=1 gives the filters something to append their AND to.
    const QString audited = stockSql(k, " FROM {lines} l JOIN {header} h ON h.{number}=l.{linenumber} AND h.{status}=1") + joins
                            + stockSql(k, " LEFT JOIN qvd_user u ON u.u_sn=h.{staff} LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1");
    // One text serves both the summary's detail and the line view, which therefore show the same
    // columns. l.* brings the line's quantity and prices under the kind's own names, as the
    // columns built by prices() expect them.
    const QString lineSelect = QStringLiteral("SELECT l.*, h.") + f(k.date) + QStringLiteral(", h.") + f(k.checker) + QStringLiteral(", ")
                               + warehouseNames(k) + QStringLiteral(", u.u_name, g.g_name, g.gg_name, g.color_name") + audited;

    // The order is fixed: documents, summary, lines. StockQueryTab picks views by position, and
    // the list conditions take view 1 for the summary. In the summary, select opens a subquery and
    // tail closes it, so filters land inside, before GROUP BY, where h and l can be named but g
    // cannot. Lines of 3 and 5 in one unit give sl 8, while the same goods in another unit make a
    // second row.
    return {
        {.radio = "rDjb",
         .caption = "单据表",
         .panel = "RzPanel_Djb",
         .list = {.name = "cxGrid31View", .query = "Q_Dbdjb", .columns = documents, .footers = {GridFooter::count(QStringLiteral("gl_djh"))}},
         .select = b.keep(stockSql(k, "SELECT h.id, h.gl_djh, h.{date}, h.{warehouse}, ") + (two ? stockSql(k, "h.{warehouseIn}, ") : QString())
                          + warehouseNames(k)
                          + stockSql(k, ", h.{staff}, u.u_name, h.a_name, h.{checker}, h.{checkdate}, h.{note} FROM {header} h") + joins
                          + stockSql(k, " LEFT JOIN qvd_user u ON u.u_sn=h.{staff} WHERE h.{status}=1")),
         .tail = " ORDER BY h.gl_djh DESC",
         .detail = QueryDetail{
             .grid = {.name = "cxGrid32View", .query = "Q_Dbdjb1", .columns = documentLines, .footers = lineFooters},
             .caption = "单据详细信息：",
             .label = "ghsname",
             .labelFields = {"gl_djh"},
             .select = b.keep(stockSql(k, "SELECT l.*, g.g_name, g.gg_name, g.color_name FROM {lines} l "
                                          "LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1")),
             .column = b.keep(QStringLiteral("l.") + f(k.lineNumber))},
         .documents = true},
        {.radio = "rHzb",
         .caption = "汇总表",
         .panel = "RzPanel_Hzb",
         .list = {.name = "cxGrid41View",
                  .query = "Q_Dbhzb",
                  .columns = summary,
                  .footers = {GridFooter::count(QStringLiteral("g_sn")), quantitySum("sl"), totalSum("zje")},
                  .keyField = "g_sn"},
         // The lines are summed first and named after: a month's lines need no goods row each.
         .select = b.keep(stockSql(k, "SELECT s.g_sn, s.dw_name, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, s.sl, s.zje "
                                      "FROM (SELECT l.g_sn, l.dw_name, sum(l.{qty}) AS sl, sum(l.{total}) AS zje "
                                      "FROM {lines} l JOIN {header} h ON h.{number}=l.{linenumber} AND h.{status}=1 WHERE 1=1")),
         .tail = " GROUP BY l.g_sn, l.dw_name ORDER BY l.g_sn) s LEFT JOIN qvd_goods g ON g.g_sn=s.g_sn",
         .detail = QueryDetail{
             .grid = {.name = "cxGrid42View", .query = "Q_Dbhzb1", .columns = lines, .footers = documentLineFooters},
             .label = "gname",
             .labelFields = {"g_name"},
             .select = b.keep(lineSelect),
             .by = "g_sn",
             .column = "l.g_sn",
             .order = " ORDER BY h.id DESC, l.id",
             .withFilter = true},
         .documentInDetail = true},
        {.radio = "rMxb",
         .caption = "明细表",
         .panel = "RzPanel_Mxb",
         .list = {.name = "cxGrid5View", .query = "Q_Dbmxb", .columns = lines, .footers = documentLineFooters},
         .select = b.keep(lineSelect),
         .tail = " ORDER BY h.id DESC, l.id"},
    };
}

// The views of a kind of a pair, over the names both kinds share, so that the combo switching
// them changes statements and captions only. Lines are kept in the goods' own unit, at its cost.
std::vector<QueryView> sharedNameViews(const StockQueryShape& shape, const foundation::DocumentKind& k, BuiltStockQuery& b)
{
    // Every select below renames the kind's columns to common aliases: rq for the date, sl for the
    // quantity, dj for the unit cost, zje for the amount, dnote for the note. The grid fields use
    // only these, so both kinds of a pair must go on returning the full set of aliases.
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // The number, and the header's note in the documents, the line's in the others.
    const auto keys = [&](int view) {
        // A view without a key caption gets no key fields. The index is the slot in the shape's
        // three captions, which here equals the view's position, as this kind of tab has all three
        // views.
        if (!shape.keyCaptions[static_cast<std::size_t>(view)]) return std::vector<const char*>{};
        // The aliases have to be reachable where the filter is inserted. The summary's key sits
        // inside its subquery, where l is the line, so the line's remark works there and the
        // goods' names would not.
        return std::vector<const char*>{"h.gl_djh", b.keep(stockSql(k, view == 0 ? "h.{note}" : "l.{remark}"))};
    };

    const GridColumn number{.field = "gl_djh", .caption = u(shape.numberCaption), .width = 110};
    const GridColumn date{.field = "rq", .caption = u(shape.dateCaption), .width = 80};
    const GridColumn warehouse{.field = "dcck", .caption = u(shape.warehouseCaption), .width = 90};
    const GridColumn staff{.field = "u_name", .caption = "经办人"};
    const GridColumn operatorName{.field = "a_name", .caption = "操作员"};
    const GridColumn checker{.field = "checker", .caption = "审核人"};
    const GridColumn checkDate{.field = "chkrq", .caption = "审核日期", .width = 80};
    const GridColumn cost{.field = "dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price};
    const GridColumn amount{.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total};
    const GridColumn note{.field = "dnote", .caption = "备注", .width = 160};

    const std::vector<GridColumn> documents = {number, date, warehouse, staff, operatorName, checker, checkDate, note, hiddenColumn("id")};
    std::vector<GridColumn> documentLines(std::begin(goodsColumns), std::end(goodsColumns));
    // The elements of a braced list are constant, so the loop copies each one into g and moves
    // that copy on.
    for (GridColumn g : {GridColumn{.field = "gc_name", .caption = "商品类别", .width = 80}, cost, quantityColumn("sl", "数量"), amount,
                         note, hiddenColumn("id")})
        documentLines.push_back(std::move(g));
    std::vector<GridColumn> summary(std::begin(goodsColumns), std::end(goodsColumns));
    for (GridColumn g : {quantityColumn("sl", shape.quantityCaption), GridColumn{.field = "g_sccs", .caption = "生产厂商", .width = 100},
                         GridColumn{.field = "g_bz", .caption = "备注", .width = 120}})
        summary.push_back(std::move(g));
    // Of the goods only code and name are listed here, because lineSelect returns no unit,
    // specification or colour. A further goods column needs its field added to that select first.
    const std::vector<GridColumn> lines = {number,
                                           date,
                                           goodsColumns[0],
                                           goodsColumns[1],
                                           cost,
                                           quantityColumn("sl", shape.quantityCaption),
                                           amount,
                                           note,
                                           warehouse,
                                           staff,
                                           operatorName,
                                           checker,
                                           checkDate,
                                           hiddenColumn("id")};
    const std::vector<GridFooter> lineFooters = {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("sl"), totalSum("zje")};

    // Kept once and pointed to by both the summary's detail and the line view. The text stays
    // valid because b owns it and outlives the views made from it.
    const char* lineSelect = b.keep(stockSql(
        k, "SELECT l.id, l.gl_djh, h.{date} AS rq, l.g_sn, g.g_name, l.{qty} AS sl, l.{cost} AS dj, l.{amount} AS zje, l.{remark} AS dnote, "
           "h.a_name, c.ck_name AS dcck, u.u_name, h.{checker} AS checker, h.{checkdate} AS chkrq "
           "FROM {lines} l JOIN {header} h ON h.{number}=l.{linenumber} AND h.{status}=1 LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} "
           "LEFT JOIN qvd_user u ON u.u_sn=h.{staff} LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1"));

    // Documents, summary, lines, in the same order as ownNameViews, since StockQueryTab addresses
    // both by position. The summary groups by goods code alone and takes the unit from the goods
    // row, so each code makes one row. Its select leaves the subquery open for the filters, and
    // the tail closes it.
    return {
        {.radio = "rDjb",
         .caption = "单据表",
         .panel = "RzPanel_Djb",
         .list = {.name = "cxGrid31View", .query = "Q_Bsby1", .columns = documents, .footers = {GridFooter::count(QStringLiteral("gl_djh"))}},
         .select = b.keep(stockSql(k, "SELECT h.id, h.gl_djh, h.{date} AS rq, h.{note} AS dnote, h.a_name, h.{warehouse}, c.ck_name AS dcck, "
                                      "h.{staff}, u.u_name, h.{checker} AS checker, h.{checkdate} AS chkrq FROM {header} h "
                                      "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} LEFT JOIN qvd_user u ON u.u_sn=h.{staff} WHERE h.{status}=1")),
         .tail = " ORDER BY h.gl_djh DESC",
         .keyFields = keys(0),
         .keyCaption = shape.keyCaptions[0],
         .detail = QueryDetail{
             .grid = {.name = "cxGrid32View", .query = "Q_BsbyList", .columns = documentLines, .footers = lineFooters},
             .caption = "单据详细信息：",
             .label = "ghsname",
             .labelFields = {"gl_djh"},
             .select = b.keep(stockSql(k, "SELECT l.id, l.gl_djh, l.g_sn, l.{qty} AS sl, l.{cost} AS dj, l.{amount} AS zje, l.{remark} AS dnote, "
                                          "g.g_name, g.dw_name, g.gg_name, g.color_name, gc.gc_name FROM {lines} l "
                                          "LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn LEFT JOIN qvd_goodsclass gc ON gc.gc_sn=g.gc_sn WHERE 1=1")),
             .column = b.keep(QStringLiteral("l.") + QLatin1String(k.lineNumber))},
         .documents = true},
        {.radio = "rHzb",
         .caption = "汇总表",
         .panel = "RzPanel_Hzb",
         .list = {.name = "cxGrid41View",
                  .query = "Q_BsbyHzb",
                  .columns = summary,
                  .footers = {GridFooter::count(QStringLiteral("g_sn")), quantitySum("sl")},
                  .keyField = "g_sn"},
         // Summed first and named after, in the sum's order: a page of the list names a page of goods.
         .select = b.keep(stockSql(k, "SELECT s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, s.sl "
                                      "FROM (SELECT l.g_sn, sum(l.{qty}) AS sl "
                                      "FROM {lines} l JOIN {header} h ON h.{number}=l.{linenumber} AND h.{status}=1 WHERE 1=1")),
         .tail = " GROUP BY l.g_sn ORDER BY l.g_sn) s LEFT JOIN qvd_goods g ON g.g_sn=s.g_sn",
         .keyFields = keys(1),
         .keyCaption = shape.keyCaptions[1],
         .detail = QueryDetail{
             .grid = {.name = "cxGrid42View", .query = "Q_BsbyList2", .columns = lines, .footers = lineFooters},
             .caption = "商品明细：",
             .label = "gname",
             .labelFields = {"g_name"},
             .select = lineSelect,
             .by = "g_sn",
             .column = "l.g_sn",
             .order = " ORDER BY h.id DESC, l.id",
             .withFilter = true},
         .documentInDetail = true},
        {.radio = "rMxb",
         .caption = "明细表",
         .panel = "RzPanel_Mxb",
         .list = {.name = "cxGrid5View", .query = "Q_BsbyList3", .columns = lines, .footers = lineFooters},
         .select = lineSelect,
         .tail = " ORDER BY h.gl_djh DESC, l.id",
         .keyFields = keys(2),
         .keyCaption = shape.keyCaptions[2]},
    };
}

// The stocktake's views: the count beside the book stock and their difference, per document
// with its lines and line by line.
std::vector<QueryView> countViews(const StockQueryShape& shape, const foundation::DocumentKind& k, BuiltStockQuery& b)
{
    const foundation::LineColumns& c = k.line;
    const auto f = [](const char* column) { return QString::fromLatin1(column); };
    const auto u = [](const char* text) { return QString::fromUtf8(text); };

    // The header's totals and the line's quantities go by the same names.
    const GridColumn number{.field = "gl_djh", .caption = u(shape.numberCaption), .width = 110};
    const GridColumn date{.field = f(k.date), .caption = u(shape.dateCaption), .width = 80};
    // The documents grid reads the header's totals through this column too. That works only while
    // quantityTotal and bookTotal have the same names as the line's quantity and bookQuantity.
    const GridColumn counted = quantityColumn(c.quantity, "盘点数量");
    const GridColumn book = quantityColumn(c.bookQuantity, "库存数量");
    // Worked out in SQL as counted minus book, for the header's totals and again for each line. A
    // count of 98 against a book stock of 100 gives -2, so a shortage is negative and a surplus
    // positive.
    const GridColumn difference = quantityColumn("cysl", "差异数量");
    const GridColumn warehouse{.field = "ck_name", .caption = u(shape.warehouseCaption), .width = 90};
    const GridColumn operatorName{.field = "a_name", .caption = "操作员"};
    const GridColumn checker{.field = f(k.checker), .caption = "审核人"};
    const GridColumn checkDate{.field = f(k.checkDate), .caption = "审核日期", .width = 80};
    const GridColumn cost{.field = f(c.unitCost), .caption = "核算单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount};
    const GridColumn amount{
        .field = f(c.totalCost), .caption = "盈亏金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount};
    // A document's lines show the unit last, right before the three quantities, unlike the shared
    // order of goodsColumns that the line view keeps.
    const GridColumn goods[] = {goodsColumns[0], goodsColumns[1], goodsColumns[3], goodsColumns[4], goodsColumns[2]};

    const std::vector<GridColumn> documents = {number,       date,    counted,   book, difference, warehouse,
                                               operatorName, checker, checkDate, {.field = f(k.note), .caption = "备注", .width = 160},
                                               hiddenColumn("id")};
    std::vector<GridColumn> documentLines(std::begin(goods), std::end(goods));
    for (const GridColumn& g : {counted, book, difference, cost, amount, hiddenColumn("id")}) documentLines.push_back(g);
    std::vector<GridColumn> lines = {number, date, goodsColumns[0], goodsColumns[1], goodsColumns[2], goodsColumns[3], goodsColumns[4]};
    for (const GridColumn& g : {counted, book, difference, cost, amount, warehouse, operatorName, checker, checkDate, hiddenColumn("id")})
        lines.push_back(g);

    // Builds the footer row for a grid, counting on the column given and summing count, book stock
    // and difference. The amount's sum is asked for only with lines, as the document select
    // returns no amount.
    const auto footers = [&](const char* counting, bool amounts) {
        std::vector<GridFooter> out = {GridFooter::count(QString::fromLatin1(counting)), quantitySum(c.quantity), quantitySum(c.bookQuantity),
                                       quantitySum("cysl")};
        if (amounts) out.push_back(GridFooter::sum(f(c.totalCost), ColumnKind::Amount));
        return out;
    };
    const QString warehouseJoin = stockSql(k, " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse}");

    // Only two views, documents and lines, so the lines sit at position 1 here but at 2 in the
    // other tabs. Their key caption still comes from slot 2 of the shape, the mapping that
    // slotOf() makes for titles and print columns.
    return {
        {.radio = "rDjb3",
         .caption = "单据表",
         .panel = "RzPanel_Dj3",
         .list = {.name = "cxGrid31View", .query = "Q_Kcpdcx", .columns = documents, .footers = footers("gl_djh", false)},
         .select = b.keep(stockSql(k, "SELECT h.id, h.gl_djh, h.{date}, h.{qtytotal}, h.{booktotal}, h.{qtytotal}-h.{booktotal} AS cysl, "
                                      "h.{warehouse}, c.ck_name, h.a_name, h.{checker}, h.{checkdate}, h.{note} FROM {header} h")
                          + warehouseJoin + stockSql(k, " WHERE h.{status}=1")),
         .tail = " ORDER BY h.gl_djh DESC",
         .keyFields = {"h.gl_djh"},
         .keyCaption = shape.keyCaptions[0],
         .detail = QueryDetail{
             .grid = {.name = "cxGrid32View", .query = "Q_Kcpdcx1", .columns = documentLines, .footers = footers("g_sn", true)},
             .caption = "单据详细信息：",
             .label = "ghsname",
             .labelFields = {"gl_djh"},
             .select = b.keep(stockSql(k, "SELECT l.*, l.{qty}-l.{bookqty} AS cysl, g.g_name, g.dw_name, g.gg_name, g.color_name "
                                          "FROM {lines} l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1")),
             .column = b.keep(QStringLiteral("l.") + f(k.lineNumber)),
             .order = " ORDER BY l.id DESC"},
         .documents = true},
        {.radio = "rMxb3",
         .caption = "明细表",
         .panel = "RzPanel_Mx3",
         .list = {.name = "cxGrid35View", .query = "Q_Kcpdcx2", .columns = lines, .footers = footers("gl_djh", true)},
         .select = b.keep(stockSql(k, "SELECT l.*, l.{qty}-l.{bookqty} AS cysl, h.{date}, h.{checker}, h.{checkdate}, c.ck_name, "
                                      "g.g_name, g.dw_name, g.gg_name, g.color_name "
                                      "FROM {lines} l JOIN {header} h ON h.{number}=l.{linenumber} AND h.{status}=1")
                          + warehouseJoin + QStringLiteral(" LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1")),
         .tail = " ORDER BY h.gl_djh DESC, l.id",
         .keyFields = {"l.g_sn", "g.g_jm", "g.g_name"},
         .keyCaption = shape.keyCaptions[2]},
    };
}

// Puts together the descriptor for one shape. The shape's prefix must be one that findKind()
// knows, as the result is used directly. The object is created before the views because they store
// their statements in it, and it lives on the heap so that handing over the pointer moves none of
// them.
std::unique_ptr<BuiltStockQuery> buildStockQuery(const StockQueryShape& shape)
{
    const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(shape.prefix));
    auto b = std::make_unique<BuiltStockQuery>();
    const StockQueryNames& n = shape.names;
    std::vector<QueryTabKind::ExtraButton> extras;
    // A stocktake tab has no advanced search button, which is why the tab later tests btn_Cx
    // before connecting it.
    if (!shape.counts) extras.push_back({.name = "btn_Cx", .caption = "高级查询", .before = n.view});
    extras.push_back({.name = n.print, .caption = "打印", .before = "btn_UnChk"});
    extras.insert(extras.end(), shape.extraButtons.begin(), shape.extraButtons.end());
    // The choice of views is ordered: counts wins over everything, then a kind caption selects the
    // shared names needed for a pair, and what remains is a kind alone on its tab. A shape with a
    // pair therefore needs a kind caption, or switching would meet different column names.
    b->kind = QueryTabKind{
        .prefix = shape.prefix,
        .objectName = "cxTab3Query",
        .periodFrom = n.periodFrom,
        .periodTo = n.periodTo,
        .periodBox = n.periodBox,
        .periodCaption = n.periodCaption,
        .dateColumn = b->keep(QStringLiteral("h.") + QLatin1String(k.date)),
        .keyBox = shape.keyBox,
        .keyCaption = shape.keyCaptions[0],
        .keyLabel = n.keyLabel,
        .views = shape.counts ? countViews(shape, k, *b) : shape.kindCaption ? sharedNameViews(shape, k, *b) : ownNameViews(shape, k, *b),
        .searchButton = n.search,
        .searchesWhenShown = false,
        .viewButton = n.view,
        .exportButton = n.exportButton,
        .cancelButton = "btn_UnChk",
        .exitButton = n.exit,
        .extraButtons = std::move(extras),
        .buttonOrder = shape.buttonOrder,
        .menuView = shape.menuView,
        .menuCancel = shape.menuCancel,
        .rightsModule = shape.rightsModule,
        .cancelRight = shape.cancelRight,
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = stockCancelOnlyDocumentsText,
        .warehouseFilter = false,
        .limitRows =
            [header = &k](QueryFilter& filter, const foundation::Session& s) {
                // An operator not tied to warehouses gets no extra condition and sees all rows the
                // other filters let through.
                if (!boundToOwnWarehouses(s)) return;
                // A transfer concerns the operator through either of its warehouses. By the
                // header's codes alone, so that the summary needs no warehouse rows.
                const QString listed = QStringLiteral(" IN (SELECT ck_sn FROM qvd_ckxx WHERE ") + listHoldsCondition(QStringLiteral("ck_asn"))
                                       + QLatin1Char(')');
                // The outer parenthesis opened here is closed after the optional second warehouse.
                // Without it the OR would reach past the earlier conditions and let in rows they
                // exclude. For a transfer the result reads AND (h.x IN (...) OR h.y IN (...)).
                filter.sql += QStringLiteral(" AND (h.") + QLatin1String(header->warehouse) + listed;
                // The operator's number is bound once for each copy of the warehouse subquery, so
                // one value for a plain kind and two for a transfer. Values must be added in the
                // order their placeholders stand in the text.
                filter.values << s.operatorNo;
                if (header->warehouseIn) {
                    filter.sql += QStringLiteral(" OR h.") + QLatin1String(header->warehouseIn) + listed;
                    filter.values << s.operatorNo;
                }
                filter.sql += QLatin1Char(')');
            },
    };
    return b;
}

// The list print's columns of a kind alone on its tab.
std::vector<ListReportColumn> ownPrintColumns(const StockQueryShape& shape, const foundation::DocumentKind& k, int view,
                                              const foundation::Session& s)
{
    const foundation::LineColumns& c = k.line;
    const bool two = k.warehouseIn != nullptr;
    std::vector<ListReportColumn> columns;
    // view is a slot as slotOf() gives it, not a position among the tab's views: 0 documents, 1
    // summary, 2 lines. The fields named must be ones the same view's select returns, since the
    // print reads the list's own query.
    if (view == 0) {
        columns = {{"gl_djh", "单据号", 32}, {k.date, shape.dateCaption, 24}, {"dcck", shape.warehouseCaption, 30}};
        if (two) columns.push_back({"drck", shape.warehouseInCaption, 30});
        for (const ListReportColumn& col : std::vector<ListReportColumn>{{"u_name", "经办人", 20}, {"a_name", "操作员", 20}, {k.note, "备注", 50}})
            columns.push_back(col);
    } else if (view == 1) {
        columns = {{"g_sn", "商品编号", 28}, {"g_name", "商品名称", 48}, {"dw_name", "单位", 14}, {"gg_name", "规格型号", 30},
                   {"sl", shape.quantityCaption, 24, ColumnKind::Quantity, true}, {"zje", "总金额", 26, ColumnKind::Total, true}};
    } else {
        columns = {{"gl_djh", "单据号", 32}, {k.date, shape.dateCaption, 22}, {"g_name", "商品名称", 44}};
        // The sale price where the line is valued at it.
        const bool atSale = c.salePrice && foundation::totalBySalePrice(s);
        // The print has a single price column. It shows the sale price only if the kind has one
        // and the session totals by it, so that price times quantity agrees with the total printed
        // beside it; otherwise the plain price is used.
        columns.push_back(atSale ? ListReportColumn{c.salePrice, "售价", 20, ColumnKind::Price} : ListReportColumn{c.price, "单价", 20, ColumnKind::Price});
        columns.push_back({c.quantity, "数量", 20, ColumnKind::Quantity, true});
        columns.push_back({c.total, "总金额", 24, ColumnKind::Total, true});
        columns.push_back({"dcck", shape.warehouseCaption, 26});
        if (two) columns.push_back({"drck", shape.warehouseInCaption, 26});
    }
    return columns;
}

} // namespace

// Returns the descriptor for a shape, building it on first use. The reference stays good for the
// rest of the run because entries are never removed and each lies in its own heap object.
const QueryTabKind& stockQueryKind(const StockQueryShape& shape)
{
    // The key is the shape's address, not its content. A shape must therefore stay where it is as
    // long as the program may ask for it; another one placed at the same address would be given
    // the old descriptor. The map has no lock, so calls belong on one thread.
    static std::map<const StockQueryShape*, std::unique_ptr<BuiltStockQuery>> built;
    std::unique_ptr<BuiltStockQuery>& b = built[&shape];
    if (!b) b = buildStockQuery(shape);
    return b->kind;
}

// shape_ stays the shape the tab was made with, while current_ follows the kind combo. Both start
// out the same, and the base class has already built its widgets from the descriptor when the body
// looks them up by name or position.
StockQueryTab::StockQueryTab(foundation::Db& db, foundation::Session& s, const StockQueryShape& shape, QWidget* parent)
    : QueryTab(db, s, stockQueryKind(shape), parent), shape_(shape), current_(&shape)
{
    setObjectName(QStringLiteral("StockQueryTab"));
    const auto button = [this](const char* name) { return findChild<QPushButton*>(QLatin1String(name)); };
    const int views = int(kind().views.size());
    btnSearch2 = button(shape.names.search);
    rDjb = viewButton(0);
    // The lines are the last view whether there are two or three, so they are found from the end.
    rMxb = viewButton(views - 1);
    cxGrid2View = listGrid(0);
    cxGrid22View = detailGrid(0);
    // Member names and grid names do not match here. This member is the line list, which the
    // three-view descriptors call cxGrid5View, while the member cxGrid5View further down is the
    // detail grid of the goods summary.
    cxGrid6View = listGrid(views - 1);
    if (!shape.counts) {
        rHzb = viewButton(1);
        cxGrid4View = listGrid(1);
        cxGrid5View = detailGrid(1);
    }
    // Comes back null where the shape has no advanced search, since findChild returns null for a
    // name it does not find.
    btn_Cx = button("btn_Cx");
    btn_ChaKan = button(shape.names.view);
    btn_Export = button(shape.names.exportButton);
    btn_Prin3 = button(shape.names.print);
    btn_UnChk = button("btn_UnChk");
    if (shape.pair) {
        // Position 0 stands for the tab's own shape and 1 for its pair; restart() and
        // comTypePropertiesChange() rely on this order.
        comType = named(new QComboBox(this), "comType");
        comType->addItems({QString::fromUtf8(shape.kindCaption), QString::fromUtf8(shape.pair->kindCaption)});
        // Behind the period, as the criteria read: period, kind, key, view.
        filterRow()->insertWidget(2, comType);
        // Made after the row, it takes its place in the tab chain too: before the key.
        for (int i = 3; i < filterRow()->count(); ++i) {
            // Layout items that are not widgets give null here, and widgets that Tab cannot reach
            // are passed over. The first that remains is the one the combo has to precede.
            QWidget* next = filterRow()->itemAt(i)->widget();
            if (!next || !(next->focusPolicy() & Qt::TabFocus)) continue;
            // Walks back along the focus chain to the nearest widget Tab can reach, and the combo
            // is then put right after it. The chain is a ring, so the test against next ends the
            // walk if there is no other such widget.
            QWidget* before = next->previousInFocusChain();
            while (before != next && !(before->focusPolicy() & Qt::TabFocus)) before = before->previousInFocusChain();
            QWidget::setTabOrder(before, comType);
            break;
        }
        // Connected after the items are added, because filling an empty combo changes its index
        // from -1 to 0 and would start a search during construction.
        connect(comType, &QComboBox::currentIndexChanged, this, &StockQueryTab::comTypePropertiesChange);
    }
    setConditions([this](QueryFilter& f) {
        // Looked up at each search through current_, so the conditions follow a switch of kind
        // without being set again.
        const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(current_->prefix));
        const std::pair<const char*, const QString*> chosen[] = {
            {k.warehouse, &filters_.warehouse}, {k.warehouseIn, &filters_.warehouseIn}, {k.staff, &filters_.staff}};
        for (const auto& [column, value] : chosen) {
            // A column the kind lacks and a choice left empty both add nothing. What is chosen is
            // joined by AND, so picking both warehouses of a transfer finds only documents between
            // exactly these two, unlike the OR that limits an operator to their own warehouses.
            if (!column || value->isEmpty()) continue;
            f.sql += QStringLiteral(" AND h.") + QLatin1String(column) + QStringLiteral("=?");
            f.values << *value;
        }
    });
    // The stocktake option holds the goods summary's documents apart, not its goods' lines
    // below, so that a summary quantity may differ from the sum of its lines. A kind without a
    // marker note (an overflow: nothing writes one) ignores the option.
    setListConditions([this](QueryFilter& f) {
        // Position 1 is the goods summary in the tabs with three views. The condition names h,
        // which is reachable because list conditions go inside the summary's subquery.
        if (view() != 1 || !current_->stocktakeNote) return;
        const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(current_->prefix));
        // Without the option a document with no note at all is not a stocktake's either.
        f.sql += filters_.stocktake ? QStringLiteral(" AND h.") + QLatin1String(k.note) + QStringLiteral("=?")
                                    : QStringLiteral(" AND coalesce(h.") + QLatin1String(k.note) + QStringLiteral(", '')<>?");
        // One value serves either form of the condition, as each has exactly one placeholder. In
        // the excluding form coalesce is needed because comparing NULL with <> is never true in
        // SQL, so documents without a note would otherwise vanish.
        f.values << QString::fromUtf8(current_->stocktakeNote);
    });
    // Another view starts without the advanced search's choice, unless the kind keeps it.
    setViewChanging([this] {
        if (!shape_.searchKeptAcrossViews) filters_ = {};
    });
    if (btn_Cx) connect(btn_Cx, &QPushButton::clicked, this, &StockQueryTab::btn_CxClick);
    connect(btn_Prin3, &QPushButton::clicked, this, &StockQueryTab::btn_Prin3Click);
    for (int v = 0; v < views; ++v)
        connect(listGrid(v)->model(), &QAbstractItemModel::modelReset, this, [this] { btn_Prin3->setEnabled(printAllowed()); });
}

// Adds the tab to a document window and wires it up. Qt's parent chain owns everything: the page
// holds the tab and the tab holds the query widget, so the pointer returned must not be deleted by
// the caller. The functions left in hooks carry plain pointers to these widgets and may be called
// only while they exist.
StockQueryTab* StockQueryTab::addTo(DocumentWindow& window, foundation::Db& db, foundation::Session& s, const StockQueryShape& shape,
                                    const char* caption, DocumentWindowHooks& hooks)
{
    auto* tab = new QWidget(window.cxPage);
    tab->setObjectName(QStringLiteral("cxTab3"));
    window.cxPage->addTab(tab, QString::fromUtf8(caption));
    auto* query = new StockQueryTab(db, s, shape, tab);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(query);
    query->setViewer([&window](const QString& number) { window.printStored(number, true); });
    QObject::connect(query, &StockQueryTab::closeRequested, &window, &DocumentWindow::btnCancelClick);
    // Copied into the lambdas as a plain value, so they need no reference to the shape.
    const bool keepsPeriod = shape.visitKeepsPeriod;
    QObject::connect(window.cxPage, &QTabWidget::currentChanged, query, [&window, tab, query, keepsPeriod](int index) {
        // The signal comes for every page of the window, so others are ignored. The index is
        // looked up each time, as a tab's position can change when pages are added or removed.
        if (index != window.cxPage->indexOf(tab)) return;
        if (keepsPeriod) {
            query->revisit();
            return;
        }
        // Each visit starts on this month's documents, every warehouse and employee.
        query->restart();
        query->search();
    });
    // Only resets the criteria. Rows are fetched by searchTab or when the page is opened, so
    // activating the window alone runs no query from here.
    hooks.activated = [query] { query->restart(); };
    hooks.searchTab = [&window, tab, query, keepsPeriod](int index) {
        if (index != window.cxPage->indexOf(tab)) return;
        if (keepsPeriod) query->revisit();
        else query->search();
    };
    return query;
}

// Puts the tab back to its first state without searching; callers that want rows call search()
// afterwards.
void StockQueryTab::restart()
{
    clearFilters();
    if (comType) {
        // Blocked because the index change would call comTypePropertiesChange(), which searches at
        // once with criteria only half reset. The switch of kind that the slot would have made is
        // done by showShape() below instead.
        const QSignalBlocker quiet(comType);
        comType->setCurrentIndex(0);
    }
    showShape(shape_);
    reset();
}

void StockQueryTab::revisit()
{
    // Read before restart(), which resets the criteria and the period with them, and put back
    // before the search so that the rows match the period shown.
    const DateRange kept{period->from(), period->to()};
    restart();
    period->setRange(kept);
    search();
}

// Maps a view's position to its slot in the shape's tables, which always have room for documents,
// summary and lines. On a stocktake tab view 1 gives 2; on the others 0, 1 and 2 map to
// themselves. Use it for titles and print columns, but not for kind().views or listGrid(), which
// go by position.
std::size_t StockQueryTab::slotOf(int view) const
{
    // Without a summary the second view is the lines.
    return current_->counts && view == 1 ? 2 : static_cast<std::size_t>(view);
}

void StockQueryTab::showShape(const StockQueryShape& shape)
{
    // Shapes are compared by address, as in the cache. Returning early keeps the present
    // descriptor in place when restart() asks for the kind already shown.
    if (current_ == &shape) return;
    // Set before the descriptor is exchanged, so that any condition evaluated from then on already
    // uses the new kind's columns.
    current_ = &shape;
    setKind(stockQueryKind(shape));
}

void StockQueryTab::comTypePropertiesChange()
{
    // The combo exists only for a shape with a pair, so the pair can be followed here without a
    // test.
    showShape(comType->currentIndex() == 1 ? *shape_.pair : shape_);
    search();
}

void StockQueryTab::setAdvancedSearch(std::function<std::optional<StockQueryFilters>()> ask)
{
    ask_ = std::move(ask);
}

void StockQueryTab::btn_CxClick()
{
    // Until setAdvancedSearch() has supplied a function the button does nothing.
    if (!ask_) return;
    const std::optional<StockQueryFilters> chosen = ask_();
    // An empty answer means the choice was abandoned: the filters and the rows stay as they were.
    // A given answer replaces all filters at once, including those left blank in it.
    if (!chosen) return;
    filters_ = *chosen;
    search();
}

// Needs rows in the list and, for a shape whose print shows costs, the right to see cost prices.
// It sets the button after each refill of a list and is asked again on the click, so both follow
// one rule.
bool StockQueryTab::printAllowed() const
{
    return hasRows() && (!current_->printShowsCosts || session().canSeeCostPrice);
}

void StockQueryTab::btn_Prin3Click()
{
    if (!printAllowed()) return;
    const StockQueryShape& shape = *current_;
    const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(shape.prefix));
    // Two indexes are used from here on: v for the tab's views and grids, at for the shape's
    // tables. For a stocktake's lines they are 1 and 2, so they must not be exchanged.
    const int v = view();
    const std::size_t at = slotOf(v);
    const PeriodBounds b = period->bounds();
    // The names match the bracketed ones in the title and the period line. The upper bound is cut
    // to its first 10 characters, the length of a yyyy-MM-dd date, so that a time after it is not
    // printed.
    const QHash<QString, QString> vars = {
        {QStringLiteral("bTitle"), QString::fromUtf8(shape.titles[at])}, {QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}};
    const QString range = QStringLiteral("查询日期：[date1] 至 [date2]");
    const QString printed = QStringLiteral("打印时间：[Date] [Time]");
    std::vector<ListReportColumn> columns = shape.printColumns[at];
    // Columns given by the shape come first. The fallback uses a kind's own column names, so a
    // shape of a pair or a stocktake, whose selects return other fields, should bring its own
    // columns for every view it offers.
    if (columns.empty()) columns = ownPrintColumns(shape, k, int(at), session());
    // Only the document list can have its own count caption. Where the shape gives one, the print
    // drops the totals row and ends in the count under that caption; the other prints keep both
    // totals and a record count.
    const bool documentCount = v == 0 && shape.documentCount;
    const QueryGrid& grid = kind().views[static_cast<std::size_t>(v)].list;
    // Prints from the model already behind the grid, so the paper shows the rows last searched,
    // not criteria changed since. That model must be a NamedQuery, as the cast result is
    // dereferenced directly.
    previewListReport({.title = QStringLiteral("[bTitle]"),
                       .dataset = QLatin1String(grid.query),
                       .columns = columns,
                       .leftHeader = range,
                       .rightHeader = printed,
                       .totalsRow = !documentCount,
                       .countLine = true,
                       .countCaption = documentCount ? QString::fromUtf8(shape.documentCount) : QStringLiteral("记录数："),
                       .patterns = listPatterns(session())},
                      *qobject_cast<const foundation::NamedQuery*>(listGrid(v)->model()), vars);
}

} // namespace tarv::ui
