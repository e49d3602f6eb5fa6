/*
 * Exercises the grid over a small goods table: filters, sorting in memory and by the database,
 * footers, price rights, export, printing, saved layouts, selection and in-place editing. The
 * fixture makes the table, a test opens a query into the grid, acts through the grid's calls or
 * through events sent to its view, and reads back rows, cell texts, footers, the statement or the
 * exported workbook. Many expected values are worked out from the same four rows, so a change to
 * those rows reaches tests far from the fixture. The grid has to be detached from its query before
 * the query goes.
 */
#include "ui/grid/grid.h"
#include "ui/grid/xlsxexport.h"
#include "ui/exports.h"
#include "foundation/db/dbo.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <zip.h>

using namespace tarv;
using foundation::NamedQuery;
using ui::Grid;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// The part after the semicolon formats negative numbers, so -3 shows as -￥3.00 with the sign
// before the symbol.
const QString amount = QStringLiteral("￥,0.00;-￥,0.00");
const QString quantity = QStringLiteral("#0.00;-#.00");
const QString listSql = QStringLiteral("select a.* from t_goods a order by a.id");

class GridTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        query.emplace(db(), QStringLiteral("Q_Goods"));
        foundation::execSql(db(), "create table t_goods (id INTEGER PRIMARY KEY, g_sn TEXT, g_name TEXT, "
                                  "g_jj REAL, g_sj REAL, g_sl REAL)");
        struct Row { const char* sn; const char* name; QVariant jj, sj, sl; };
        // The rows take the ids 1 to 4 in this order, and the candidate and key tests name them
        // so. The values are picked to tell behaviours apart: 10, 9, 100 and 0 order differently
        // as text than as numbers, Ab and ab differ only in case, and the last cost price is null.
        for (const Row& r : {Row{"1001", "苹果Ab", 1234.5, 10, 10},
                             Row{"1002", "香蕉", -3, 20, 9},
                             Row{"1003", "ab梨", 0.5, 30, 100},
                             Row{"1004", "Zed", QVariant(), 40, 0}})
            foundation::execSql(db(), "insert into t_goods (g_sn, g_name, g_jj, g_sj, g_sl) values (?,?,?,?,?)",
                                {QString::fromUtf8(r.sn), QString::fromUtf8(r.name), r.jj, r.sj, r.sl});
        grid.setColumns(columns());
        // Without both rights the two price columns would be absent, and the tests that read them
        // would find no such column.
        grid.setPriceRights(true, true);
    }

    void TearDown() override
    {
        // The grid was given a pointer to the query inside the optional, so it lets go before
        // reset destroys it, and the query goes before the fixture's database does.
        grid.setModel(nullptr);
        query.reset();
        ProgramFixture::TearDown();
    }

    static std::vector<GridColumn> columns()
    {
        // The order matters beyond the captions: the editing fixture picks its editable columns
        // from this list by position, 1 for the name and 2 for the cost price.
        return {{"g_sn", "商品编号"},
                {"g_name", "商品名称", {}, 120},
                {"g_jj", "预设进价", amount, 90, PriceRight::CostPrice},
                {"g_sj", "预设售价", amount, 90, PriceRight::SalesPrice},
                {"g_sl", "数量", quantity}};
    }

    // A list longer than one fetch of the query.
    void openBigList(int rows)
    {
        foundation::execSql(db(), "create table t_big (id INTEGER PRIMARY KEY, g_sn TEXT, g_name TEXT, g_jj REAL)");
        // The recursive select counts from 1 to the wanted number of rows. Row 999 becomes 00999,
        // 商品999 and 499.5; the zeros in front make the text order of g_sn the same as the order of
        // the ids.
        foundation::execSql(db(), "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                  "insert into t_big (g_sn, g_name, g_jj) select printf('%05d', i), '商品' || i, i * 0.5 from n",
                            {rows});
        foundation::openQuery(*query, "select a.* from t_big a order by a.id");
        grid.setModel(&*query);
    }

    void open(const QString& sql = listSql)
    {
        // Calling open a second time runs the statement again, which the tests use to make the
        // list pick up rows saved in between.
        foundation::openQuery(*query, sql);
        grid.setModel(&*query);
    }

    QStringList shown(const QString& field) const
    {
        QStringList values;
        // Reads the field's own text in the order the grid shows its rows, without the column's
        // pattern; cell reads the formatted text.
        for (int r = 0; r < grid.rowCount(); ++r) values << grid.row(r).text(field);
        return values;
    }

    QString cell(int row, const QString& field) const
    {
        // The position comes from the grid's present order, so a moved column is still found. The
        // field must be among the shown columns, since indexOf gives -1 for any other.
        const int column = grid.columnOrder().indexOf(field);
        return grid.view()->model()->index(row, column).data().toString();
    }

    std::optional<NamedQuery> query; // made once the fixture's database is there
    Grid grid;
};

struct FilterCase {
    const char* name;
    const char* text;
    QStringList fields;
    // The g_sn of the rows expected to stay, in list order, as the comparison is by position.
    QStringList numbers;
};
TARV_PRINTS_AS_NAME(FilterCase)

class GridFilterTest : public GridTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(GridFilterTest, KeepsRowsWhereAnyColumnContainsTheText)
{
    const FilterCase& c = GetParam();
    open();
    grid.setFilter(QString::fromUtf8(c.text), c.fields);
    EXPECT_EQ(shown("g_sn"), c.numbers);
}

// The text 100 is part of all four numbers, so that case keeps every row. Zed is the name of the
// last goods but is looked for in g_sn alone, so nothing is found. An empty text sets no condition
// at all.
INSTANTIATE_TEST_SUITE_P(Grid, GridFilterTest, ::testing::Values(
    FilterCase{"ignores_case", "AB", {"g_name"}, {"1001", "1003"}},
    FilterCase{"any_column", "100", {"g_sn", "g_name"}, {"1001", "1002", "1003", "1004"}},
    FilterCase{"cjk_text", "香", {"g_sn", "g_name"}, {"1002"}},
    FilterCase{"only_listed_columns", "Zed", {"g_sn"}, {}},
    FilterCase{"empty_text_shows_all", "", {"g_name"}, {"1001", "1002", "1003", "1004"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Candidates a search index names: only they are looked at, and what the filter lets through of
// them is what it lets through without them.
struct CandidateCase {
    const char* name;
    // An empty list here means that no row was named and none is shown; it is not the same as
    // filtering without candidates.
    std::vector<qint64> ids;
    QStringList numbers;
};
TARV_PRINTS_AS_NAME(CandidateCase)

class GridCandidateTest : public GridTest, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(GridCandidateTest, TheFilterLooksAtTheCandidatesAlone)
{
    const CandidateCase& c = GetParam();
    open();
    grid.setFilter({ui::GridCondition::containsAny("AB", {"g_name"})}, ui::GridCandidates{"id", c.ids});
    EXPECT_EQ(shown("g_sn"), c.numbers);
    // The candidates leave no trace in the condition, so a statement built from it finds every
    // matching row and not just the named ones.
    EXPECT_EQ(grid.filterCondition().text, "(g_name LIKE ? ESCAPE '\\')");
}

// The filter text matches 1001 and 1003. Ids given as 3, 1 still come out in list order, an id
// given twice shows its row once, and an id with no row is passed over.
INSTANTIATE_TEST_SUITE_P(Grid, GridCandidateTest, ::testing::Values(
    CandidateCase{"every_row_named", {1, 2, 3, 4}, {"1001", "1003"}},
    CandidateCase{"in_the_lists_order", {3, 1}, {"1001", "1003"}},
    CandidateCase{"named_twice", {1, 1, 3}, {"1001", "1003"}},
    CandidateCase{"one_named", {3}, {"1003"}},
    CandidateCase{"none_named", {}, {}},
    CandidateCase{"unknown_ids", {99, 1}, {"1001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, CandidatesKeepTheSortAndGoWhenTheListReadsAgain)
{
    open();
    grid.setFilter({ui::GridCondition::containsAny("AB", {"g_name"})}, ui::GridCandidates{"id", {1, 3}});
    grid.sortBy("g_sn", Qt::DescendingOrder);
    // Sorting after the filter must not bring back other rows, nor fall back to the order in which
    // the ids were given.
    EXPECT_EQ(shown("g_sn"), (QStringList{"1003", "1001"}));
    grid.clearSort();
    // Narrowed to id 3, the list leaves out 1001 although its name matches. Its return after the
    // reopen below shows that the candidates were dropped and not merely extended.
    grid.setFilter({ui::GridCondition::containsAny("AB", {"g_name"})}, ui::GridCandidates{"id", {3}});
    // A goods saved since was not among those named: read again, every row is looked at.
    foundation::execSql(db(), "insert into t_goods (g_sn, g_name) values ('1005', 'AB新')");
    open();
    EXPECT_EQ(shown("g_sn"), (QStringList{"1001", "1003", "1005"}));
    // So is a field the list lacks.
    grid.setFilter({ui::GridCondition::containsAny("AB", {"g_name"})}, ui::GridCandidates{"goods_id", {3}});
    // With no goods_id to compare, the candidates are ignored; taking them as unmatched would
    // empty the list.
    EXPECT_EQ(shown("g_sn"), (QStringList{"1001", "1003", "1005"}));
}

TEST_F(GridTest, FilterReachesEveryRowOfALongList)
{
    openBigList(1000);
    // Row 999 lies close to the end of a list longer than one fetch, so the filter finds it only
    // if the remaining rows are read first.
    grid.setFilter("00999", {"g_sn"});
    EXPECT_EQ(shown("g_name"), QStringList{"商品999"});
    grid.clearFilter();
    EXPECT_EQ(grid.rowCount(), 1000);
}

TEST_F(GridTest, FootersCountAndSumWithTheirPatterns)
{
    grid.setFooters({GridFooter::text("g_sn", "商品合计:"), GridFooter::count("g_name"),
                     GridFooter::sum("g_jj", amount), GridFooter::sum("g_sl", quantity)});
    open();
    EXPECT_EQ(grid.footerText("g_sn"), "商品合计:");
    EXPECT_EQ(grid.footerText("g_name"), "记录数：4");
    // 1234.5 - 3 + 0.5 = 1232; the null price of the fourth row adds nothing.
    EXPECT_EQ(grid.footerText("g_jj"), "￥1,232.00");
    EXPECT_EQ(grid.footerText("g_sl"), "119.00");
    EXPECT_EQ(cell(0, "g_jj"), "￥1,234.50");
    // A null price shows as an empty cell, not as ￥0.00.
    EXPECT_EQ(cell(3, "g_jj"), "");

    grid.setFilter("ab", {"g_name"});
    EXPECT_EQ(grid.footerText("g_name"), "记录数：2");
    // Only 1001 and 1003 contain ab, so the sum becomes 1234.5 + 0.5 = 1235: footers follow the
    // filter.
    EXPECT_EQ(grid.footerText("g_jj"), "￥1,235.00");
}

TEST_F(GridTest, FootersOfALongListCountEveryRow)
{
    grid.setFooters({GridFooter::count("g_sn", "共"), GridFooter::sum("g_jj", "#,0.00;-#,0.00")});
    openBigList(1000);
    EXPECT_EQ(grid.footerText("g_sn"), "共1000");
    // The sum of 1 to 1000 is 500,500, and each price is half its row number. A footer over the
    // first fetch alone would give far less.
    EXPECT_EQ(grid.footerText("g_jj"), "250,250.00");
    // Running the query again starts its fetching over, so the footer has to reach the last row
    // once more instead of counting what happens to be loaded.
    query->open(); // the list refreshed
    EXPECT_EQ(grid.footerText("g_sn"), "共1000");
}

TEST_F(GridTest, SortsInMemoryNumbersAsNumbersAndTextIgnoringCase)
{
    open();
    grid.sortBy("g_sl", Qt::AscendingOrder);
    // The quantities run 0, 9, 10, 100 here; compared as text, 9 would come last.
    EXPECT_EQ(shown("g_sn"), QStringList({"1004", "1002", "1001", "1003"}));
    grid.sortBy("g_name", Qt::AscendingOrder);
    // With case ignored, ab comes before Zed; by character code the capital Z would go first.
    EXPECT_EQ(shown("g_name"), QStringList({"ab梨", "Zed", "苹果Ab", "香蕉"}));
    grid.sortBy("g_jj", Qt::DescendingOrder);
    // Descending gives 1234.5, 0.5, -3 and then the null, which counts as lower than any number.
    EXPECT_EQ(shown("g_sn"), QStringList({"1001", "1003", "1002", "1004"}));
    // The statement is unchanged, which shows that these sorts took place in the grid and not by
    // running the query again.
    EXPECT_EQ(query->sqlText(), listSql);
}

TEST_F(GridTest, HeaderClicksCycleAscendingDescendingUnsortedAndKeepTheCurrentRecord)
{
    open();
    grid.setCurrentRow(0); // 1001
    QHeaderView* header = grid.view()->horizontalHeader();
    const int quantityColumn = grid.columnOrder().indexOf("g_sl");
    // Emitting the header's signal takes the place of a mouse click, so no shown window or pixel
    // position is needed.
    emit header->sectionClicked(quantityColumn);
    EXPECT_EQ(shown("g_sn"), QStringList({"1004", "1002", "1001", "1003"}));
    // The record 1001 has moved from row 0 to row 2, and the current row moved with it.
    EXPECT_EQ(grid.current().text("g_sn"), "1001");
    emit header->sectionClicked(quantityColumn);
    EXPECT_EQ(shown("g_sn"), QStringList({"1003", "1001", "1002", "1004"}));
    emit header->sectionClicked(quantityColumn);
    EXPECT_EQ(shown("g_sn"), QStringList({"1001", "1002", "1003", "1004"}));
    // The third click ends the sort altogether: the rows are back in the statement's order and no
    // field counts as sorted.
    EXPECT_TRUE(grid.sortedField().isEmpty());
}

struct ServerSortCase {
    const char* name;
    const char* statement;
    GridColumn column;
    Qt::SortOrder order;
    const char* rerun; // nullptr: the column cannot be sorted on the server
};
TARV_PRINTS_AS_NAME(ServerSortCase)

class GridServerSortTest : public GridTest, public ::testing::WithParamInterface<ServerSortCase> {};

TEST_P(GridServerSortTest, RerunsTheStatementWithTheColumnsOrder)
{
    const ServerSortCase& c = GetParam();
    const QString statement = QString::fromUtf8(c.statement);
    grid.setColumns({{"g_sn", "商品编号"}, c.column});
    grid.setServerSort(true);
    open(statement);
    grid.sortBy(c.column.field, c.order);
    // Where the column cannot be sorted on the server, the statement has to stay exactly as it was
    // opened.
    EXPECT_EQ(query->sqlText(), c.rerun ? QString::fromUtf8(c.rerun) : statement);
    grid.clearSort();
    // Clearing the sort brings back the first statement with its own order, including after a sort
    // that was refused.
    EXPECT_EQ(query->sqlText(), statement);
}

// A column is ordered by its quoted field unless it names a sort field of its own, which goes in
// as written. Only the outer order by is replaced: the one inside the subselect stays, and limit 3
// still follows the new order. A sort field that is no column of the result is refused, so the
// text after its semicolon never enters the statement.
INSTANTIATE_TEST_SUITE_P(Grid, GridServerSortTest, ::testing::Values(
    ServerSortCase{"replaces_order", "select a.* from t_goods a order by a.id", {"g_sl", "数量"},
                   Qt::DescendingOrder, "select a.* from t_goods a order by \"g_sl\" desc"},
    ServerSortCase{"adds_order", "select a.* from t_goods a where a.g_sj > 0", {"g_name", "商品名称"},
                   Qt::AscendingOrder, "select a.* from t_goods a where a.g_sj > 0 order by \"g_name\""},
    // Ordered by the statement's own result column: no table alias is assumed.
    ServerSortCase{"statement_without_alias", "select * from t_goods", {"g_sl", "数量"}, Qt::AscendingOrder,
                   "select * from t_goods order by \"g_sl\""},
    ServerSortCase{"refuses_a_field_the_statement_lacks", "select g_sn, g_name from t_goods", {"g_sl", "数量"},
                   Qt::AscendingOrder, nullptr},
    ServerSortCase{"keeps_inner_order_and_limit",
                   "select a.* from t_goods a where a.id in (select id from t_goods order by g_sj) order by a.id limit 3",
                   {"g_sj", "售价", {}, 80, PriceRight::None, true, {}, "g_sj"}, Qt::AscendingOrder,
                   "select a.* from t_goods a where a.id in (select id from t_goods order by g_sj) order by g_sj limit 3"},
    ServerSortCase{"refuses_a_sort_field_that_is_no_column", "select a.* from t_goods a order by a.id",
                   {"g_sl", "数量", {}, 80, PriceRight::None, true, {}, "g_sl; drop table t_goods"},
                   Qt::AscendingOrder, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, ServerSortShowsTheRowsInTheDatabasesOrder)
{
    grid.setServerSort(true);
    open();
    grid.sortBy("g_sl", Qt::AscendingOrder);
    EXPECT_EQ(shown("g_sn"), QStringList({"1004", "1002", "1001", "1003"}));
    // A new statement of the form's own ends the grid's sort.
    foundation::openQuery(*query, "select a.* from t_goods a order by a.g_sn desc");
    // The rows now stand in the order the form asked for, so a sort still marked on g_sl would no
    // longer describe them.
    EXPECT_TRUE(grid.sortedField().isEmpty());
    EXPECT_EQ(shown("g_sn"), QStringList({"1004", "1003", "1002", "1001"}));
}

struct RightsCase {
    const char* name;
    bool cost, sales;
    // The fields expected in the grid's order; the exported captions are compared against the same
    // list.
    QStringList columns;
};
TARV_PRINTS_AS_NAME(RightsCase)

class GridRightsTest : public GridTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(GridRightsTest, GuardedColumnsAreAbsentFromViewFooterAndExport)
{
    const RightsCase& c = GetParam();
    std::vector<GridColumn> specs = columns();
    // The margin is the sales price less the cost, so whoever sees it beside one price can work
    // out the other. That is why it asks for both rights.
    specs.push_back({"margin", "毛利", amount, 80, PriceRight::Both});
    grid.setColumns(specs);
    // The rights are set after the columns, so they have to act on columns already in place.
    grid.setPriceRights(c.cost, c.sales);
    grid.setFooters({GridFooter::sum("g_jj", amount)});
    open("select a.*, a.g_sj - a.g_jj as margin from t_goods a order by a.id");
    EXPECT_EQ(grid.columnOrder(), c.columns);
    // The footer has a text exactly when the cost price may be seen; otherwise the sum would give
    // away what the column hides.
    EXPECT_EQ(grid.footerText("g_jj").isEmpty(), !c.cost);

    const QString file = home() + "/rights.xlsx";
    grid.exportXlsx(file);
    QStringList captions;
    for (const QString& f : c.columns) captions << grid.view()->model()->headerData(grid.columnOrder().indexOf(f), Qt::Horizontal).toString();
    // Comparing the whole caption list also catches a guarded column that is exported under its
    // heading but left blank.
    EXPECT_EQ(platform::openXlsxWorkbook(file)->readSheet("Sheet1").captions, captions);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridRightsTest, ::testing::Values(
    RightsCase{"neither", false, false, {"g_sn", "g_name", "g_sl"}},
    RightsCase{"cost_only", true, false, {"g_sn", "g_name", "g_jj", "g_sl"}},
    RightsCase{"sales_only", false, true, {"g_sn", "g_name", "g_sj", "g_sl"}},
    RightsCase{"both", true, true, {"g_sn", "g_name", "g_jj", "g_sj", "g_sl", "margin"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives the raw markup of the first sheet, because the workbook reader returns texts and cannot
// tell a number cell from a text cell. If the archive does not open or has no such part, the
// result is empty.
QString sheetXml(const QString& file)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive) return {};
    QByteArray xml;
    zip_file_t* part = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
    char buffer[4096];
    // Reads up to 4096 bytes at a time until nothing is left or an error returns a negative count.
    // A missing part skips the loop.
    for (zip_int64_t n; part && (n = zip_fread(part, buffer, sizeof buffer)) > 0;) xml.append(buffer, n);
    if (part) zip_fclose(part);
    zip_close(archive);
    // Decoded only once all the bytes are together, since a Chinese character may be split between
    // two reads.
    return QString::fromUtf8(xml);
}

TEST_F(GridTest, ExportWritesTheVisibleColumnsOfEveryRowAsShown)
{
    grid.setColumns({{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"g_jj", "进价", "#,0.00;-#,0.00"},
                     {"id", "id", {}, 80, PriceRight::None, false}});
    openBigList(300);
    // The name column goes first, so the sheet's columns are A for the name, B for the number and
    // C for the price. The id column is not visible and takes no letter.
    grid.moveColumn("g_name", 0);
    grid.setFilter("商品1", {"g_name"}); // 商品1, 商品10…19, 商品100…199
    const QString file = home() + "/list.xlsx";
    grid.exportXlsx(file);

    const platform::SheetTable sheet = platform::openXlsxWorkbook(file)->readSheet("Sheet1");
    EXPECT_EQ(sheet.captions, QStringList({"商品名称", "商品编号", "进价"}));
    // Of 300 rows, 1 + 10 + 100 have a number beginning with 1.
    ASSERT_EQ(sheet.rows.size(), 111);
    EXPECT_EQ(sheet.rows[0], QStringList({"商品1", "00001", "0.5"}));
    // Half of 199 is 99.5. The row lies far down the list, so the export has to go through all the
    // rows and not stop at those loaded so far.
    EXPECT_EQ(sheet.rows[110], QStringList({"商品199", "00199", "99.5"}));
    // The number is a number cell in the column's format, the code a text cell.
    const QString xml = sheetXml(file);
    // Row 1 of the sheet holds the captions, so row 3 is the second record. The mark t="s" stands
    // for a shared string; a number cell goes without it.
    const auto numberCell = QRegularExpression("<c r=\"C3\"([^>]*)>").match(xml);
    ASSERT_TRUE(numberCell.hasMatch());
    EXPECT_FALSE(numberCell.captured(1).contains("t=\"s\""));
    EXPECT_TRUE(QRegularExpression("<c r=\"B3\"[^>]*t=\"s\"").match(xml).hasMatch());
}

// The attributes and the value of a cell of the sheet's markup.
std::pair<QString, QString> xmlCell(const QString& xml, const QString& ref)
{
    // A cell that is not found gives two empty strings, so the tests check the value as well as
    // the missing text mark.
    const auto m = QRegularExpression("<c r=\"" + ref + "\"([^>]*)><v>([^<]*)</v></c>").match(xml);
    return {m.captured(1), m.captured(2)};
}

TEST_F(GridTest, ExportWritesNumbersAsShownAndDatesAsDateCells)
{
    foundation::execSql(db(), "create table t_doc (id INTEGER PRIMARY KEY, djh TEXT, wfje REAL, rq TEXT, chkrq TEXT, dnote TEXT)");
    // The price carries a floating-point remainder that the two-decimal column does not show, and
    // the file is expected to hold 24.4 as well.
    foundation::execSql(db(), "insert into t_doc (djh, wfje, rq, chkrq, dnote) values (?,?,?,?,?)",
                        {"CJ001", 24.40000000000001, "2024-03-05", "2024-03-05 14:30:00", "2024-03-05"});
    // Empty in one row, chkrq still counts as a column of dates. In dnote the word before the date
    // makes the whole column text, including the row above that holds a plain date.
    foundation::execSql(db(), "insert into t_doc (djh, wfje, rq, chkrq, dnote) values (?,?,?,?,?)",
                        {"CJ002", -0.125, "2024-03-06", "", "见2024-03-05"});
    grid.setColumns({{"djh", "单据号"}, {"wfje", "欠款金额", "#,0.00;-#,0.00"}, {"rq", "开单日期"}, {"chkrq", "审核日期"},
                     {"dnote", "备注"}});
    open("select a.* from t_doc a order by a.id");
    const QString file = home() + "/dates.xlsx";
    grid.exportXlsx(file);

    const platform::SheetTable sheet = platform::openXlsxWorkbook(file)->readSheet("Sheet1");
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0], QStringList({"CJ001", "24.4", "2024-03-05", "2024-03-05 14:30:00", "2024-03-05"}));
    // -0.125 lies exactly between -0.12 and -0.13; the grid shows the even one, and the file must
    // agree with the screen.
    EXPECT_EQ(sheet.rows[1], QStringList({"CJ002", "-0.12", "2024-03-06", "", "见2024-03-05"}));

    const QString xml = sheetXml(file);
    EXPECT_EQ(xmlCell(xml, "B2").second, "24.4");
    EXPECT_EQ(xmlCell(xml, "B3").second, "-0.12"); // the grid's rounding, not Excel's
    // Day numbers in a date format: the reader shows them as the dates above.
    const auto [dateAttributes, day] = xmlCell(xml, "C2");
    EXPECT_FALSE(dateAttributes.contains("t="));
    // A spreadsheet counts days from 1899-12-30, which makes 2024-03-05 day 45356.
    EXPECT_EQ(day, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5))));
    EXPECT_FALSE(xmlCell(xml, "D2").first.contains("t="));
    // The time is the fraction of the day gone by: 14:30 is 14.5 / 24, about 0.604.
    EXPECT_DOUBLE_EQ(xmlCell(xml, "D2").second.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)) + 14.5 / 24);
    // A column holding anything but dates stays text.
    EXPECT_TRUE(QRegularExpression("<c r=\"E2\"[^>]*t=\"s\"").match(xml).hasMatch());
}

TEST_F(GridTest, ExportAsksForTheFileAndSkipsAnEmptyList)
{
    const QString file = home() + "/chosen.xlsx";
    dialogs.drive([&](QDialog& d) {
        // Casting to a reference throws if some other dialog comes up, so a wrong dialog cannot
        // pass for the file chooser.
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(chooser.nameFilters(), QStringList{"(*.xlsx)"});
        chooser.selectFile(file);
        return int(QDialog::Accepted);
    });
    // No id is below zero, so this list has its columns but no rows.
    open("select a.* from t_goods a where a.id < 0");
    grid.exportToExcel();
    // An empty list ends the export before the user is asked for a file.
    EXPECT_TRUE(dialogs.shown.isEmpty());

    open();
    grid.exportToExcel();
    EXPECT_EQ(dialogs.shown, QStringList{"exportDialog"});
    EXPECT_EQ(platform::openXlsxWorkbook(file)->readSheet("Sheet1").rows.size(), 4);

    // Where a list writes its empty table too.
    QFile::remove(file);
    open("select a.* from t_goods a where a.id < 0");
    ui::exportToExcelEvenEmpty(grid);
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(platform::openXlsxWorkbook(file)->readSheet("Sheet1").rows.size() <= 1);
}

// The save dialog opens in the user's documents folder on the list's name and the day, then where
// the last export of the run went; each written file is told with its place.
TEST_F(GridTest, ExportStartsInTheDocumentsFolderOnTheListsNameAndSaysWhereTheFileWent)
{
    const QString documents = documentsFolder();
    grid.setWindowTitle("商品信息");
    open();

    struct Asked {
        QString folder, name;
    };
    QList<Asked> asked;
    QString chosen; // empty: the file as proposed
    // The handler answers each save dialog in turn and notes what it proposed. It holds chosen by
    // reference, so setting or clearing that text between exports changes the next answer.
    dialogs.drive([&](QDialog& d) {
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        asked << Asked{chooser.directory().absolutePath(), QFileInfo(chooser.selectedFiles().value(0)).fileName()};
        if (!chosen.isEmpty()) chooser.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString proposed = documents + "/商品信息 " + today + ".xlsx";

    grid.exportToExcel();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].folder, documents);
    EXPECT_EQ(asked[0].name, "商品信息 " + today + ".xlsx");
    EXPECT_EQ(platform::openXlsxWorkbook(proposed)->readSheet("Sheet1").rows.size(), 4);
    EXPECT_EQ(messages.notices, QStringList{"已导出到：" + QDir::toNativeSeparators(proposed)});

    const QString elsewhere = home() + "/备份";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    chosen = elsewhere + "/商品.xlsx";
    grid.exportToExcel();
    chosen.clear();
    grid.exportToExcel();
    ASSERT_EQ(asked.size(), 3);
    // The first export went to the documents folder, so the second dialog still opens there. The
    // second export then goes elsewhere, and the third dialog follows it.
    EXPECT_EQ(asked[1].folder, documents);
    EXPECT_EQ(asked[2].folder, elsewhere);
    // The folder is remembered but the file name is not: the third export proposes the list's name
    // and the day again, not 商品.xlsx.
    EXPECT_TRUE(QFile::exists(elsewhere + "/商品信息 " + today + ".xlsx"));
    EXPECT_EQ(messages.notices.size(), 3);
    EXPECT_EQ(messages.notices[1], "已导出到：" + QDir::toNativeSeparators(elsewhere + "/商品.xlsx"));

    // Without a documents folder the exports go beside the program's folder.
    ui::setDocumentsFolder(home() + "/没有这个文件夹");
    // The expected folder is the parent of home and not the one last exported to, so naming a
    // documents folder also ends that memory.
    EXPECT_EQ(ui::exportFolder(), QFileInfo(home()).absolutePath());
}

// A name the list's caption gives keeps only what a file name may hold.
TEST(ExportFileName, IsTheListsNameAndTheDay)
{
    EXPECT_EQ(ui::exportFileName("POS 销售排行", QDate(2026, 12, 5), "xlsx"), "POS 销售排行 2026-12-05.xlsx");
    EXPECT_EQ(ui::exportFileName("往来账务(供货商)", QDate(2026, 12, 5), {}), "往来账务(供货商) 2026-12-05");
    // The slash and the colon become single spaces, and the star at the end leaves no second space
    // before the date.
    EXPECT_EQ(ui::exportFileName("进/退货:查询*", QDate(2026, 1, 2), "xlsx"), "进 退货 查询 2026-01-02.xlsx");
    // Without a name the day stands alone, with no space in front; without an extension, as above,
    // no dot is added.
    EXPECT_EQ(ui::exportFileName({}, QDate(2026, 1, 2), "xlsx"), "2026-01-02.xlsx");
}

TEST_F(GridTest, PrintHandsTheShownTableToTheReportLayer)
{
    ui::GridTable printed;
    // The hook takes the place of the report layer and copies the table, so its contents can be
    // read after print has returned.
    ui::setGridPrintHook([&](const ui::GridTable& t) { printed = t; });
    grid.setFooters({GridFooter::count("g_sn")});
    open();
    grid.setColumnHidden("g_sj", true);
    grid.print();
    // The hook is set through a free function and refers to a local of this test, so it is taken
    // away before that local goes.
    ui::setGridPrintHook({});
    // Five columns less the hidden sales price leave four, which moves the quantity to position 3.
    ASSERT_EQ(printed.columns.size(), 4u);
    EXPECT_EQ(printed.columns[2].caption, "预设进价");
    EXPECT_EQ(printed.text(1, 2), "-￥3.00");
    EXPECT_EQ(printed.text(2, 3), "100.00");
    EXPECT_EQ(printed.footer[0], "记录数：4");
}

TEST_F(GridTest, SelectedRowsComeInTheOrderTheyWereSelected)
{
    grid.setMultiSelect(true);
    open();
    auto* selection = grid.view()->selectionModel();
    // Opening a list makes its first row current, so the selection is emptied to leave only the
    // rows picked below.
    selection->clearSelection();
    // Picked as 2, 0, 3, which is neither the list's order nor its reverse, so sorted results
    // would show up.
    for (int r : {2, 0, 3})
        selection->select(grid.view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedValues("g_sn"), QVariantList({"1003", "1001", "1004"}));
    // Any field of the query, not only the grid's columns.
    EXPECT_EQ(grid.selectedRows()[1].value("id").toInt(), 1);

    grid.setMultiSelect(false);
    grid.setCurrentRow(1);
    // Without multiple selection, the current row is what counts as selected.
    EXPECT_EQ(grid.selectedValues("g_sn"), QVariantList({"1002"}));
}

void press(QWidget* w, int key)
{
    // The event goes straight to the widget and is handled before the call returns, so the window
    // need not be shown or active.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST_F(GridTest, KeysMoveThroughEveryRowAndEnterActivates)
{
    openBigList(600);
    std::vector<int> activated;
    QObject::connect(&grid, &Grid::activated, [&](int row) { activated.push_back(row); });
    EXPECT_EQ(grid.currentRow(), 0);
    press(grid.view(), Qt::Key_End);
    // The last of 600 rows lies beyond the first fetch, so End has to load the rest before it
    // moves.
    EXPECT_EQ(grid.currentValue("g_sn"), "00600");
    press(grid.view(), Qt::Key_Up);
    press(grid.view(), Qt::Key_Return);
    press(grid.view(), Qt::Key_Home);
    press(grid.view(), Qt::Key_Down);
    press(grid.view(), Qt::Key_Enter);
    // End and Up lead to row 598, Home and Down to row 1; Return and the keypad's Enter both
    // activate.
    EXPECT_EQ(activated, std::vector<int>({598, 1}));
}

// A form focusing the grid focuses its rows; Tab leaves the list for the form's next field,
// whichever cell is current; the arrows keep moving between cells.
TEST_F(GridTest, FocusReachesTheRowsAndTabLeavesForTheNextField)
{
    open();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    grid.setParent(&form);
    layout->addWidget(&grid);
    auto* next = new QLineEdit(&form);
    layout->addWidget(next);
    form.show();
    QApplication::setActiveWindow(&form);
    // The toolkit gives keyboard focus only within an active window, so the focus checks wait for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    grid.setFocus();
    EXPECT_TRUE(grid.view()->hasFocus());
    grid.view()->setCurrentIndex(grid.view()->model()->index(0, 0));
    QTest::keyClick(grid.view(), Qt::Key_Right);
    EXPECT_EQ(grid.view()->currentIndex().column(), 1);
    QTest::keyClick(grid.view(), Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    // Tab moved the focus on without moving to the next cell first.
    EXPECT_EQ(grid.view()->currentIndex().column(), 1);
    // The form deletes its children when it goes out of scope, but the grid belongs to the
    // fixture. It must leave the form before then.
    grid.setParent(nullptr);
}

TEST_F(GridTest, ColouringRulesPaintRowsAndCells)
{
    open();
    // An invalid colour means the rule has nothing to say, and the cell keeps its usual colour.
    grid.setRowColour([](const ui::GridRow& r) { return r.number("g_sl") >= 100 ? QColor(Qt::blue) : QColor(); });
    grid.setCellColour([](const ui::GridRow& r, const QString& field) {
        return field == "g_jj" && r.number("g_jj") < 0 ? ui::cxStyleRed() : QColor();
    });
    auto colour = [&](int row, const QString& field) {
        const int column = grid.columnOrder().indexOf(field);
        return grid.view()->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    };
    // Row 1 has quantity 9, so the row rule is silent and the red comes from the negative price
    // alone.
    EXPECT_EQ(colour(1, "g_jj"), QColor(Qt::red));
    EXPECT_FALSE(colour(1, "g_sn").isValid());
    EXPECT_EQ(colour(2, "g_sn"), QColor(Qt::blue));
    // The price of 0.5 is not negative, so the cell rule gives nothing and the row's blue shows
    // through.
    EXPECT_EQ(colour(2, "g_jj"), QColor(Qt::blue));
}

} // namespace

namespace {

// Rows are held by key: a refresh, a sort or a reopen between two reads must not move a held
// row, the current row or the selection to another record.
TEST_F(GridTest, HeldRowsKeepTheirRecordsWhateverTheListDoes)
{
    open();
    grid.setCurrentRow(1);
    const ui::GridRow held = grid.current();
    ASSERT_EQ(held.text("g_sn"), "1002");
    // The list reopens with another order: the held row still reads its own record, and the
    // current row is still that record.
    foundation::openQuery(*query, "select a.* from t_goods a order by a.g_sn desc");
    EXPECT_EQ(held.text("g_sn"), "1002");
    // In the new order 1002 stands at row 2 instead of row 1; its id, 2, is what the grid held on
    // to.
    EXPECT_EQ(grid.currentKey().toInt(), 2);
    EXPECT_EQ(grid.current().text("g_sn"), "1002");
    // The list goes away: the held row goes on reading what it read.
    grid.setModel(nullptr);
    query.reset();
    EXPECT_EQ(held.text("g_name"), "香蕉");
}

TEST_F(GridTest, ALoopOverTheSelectionActsOnTheChosenRecordsDespiteRefreshes)
{
    grid.setMultiSelect(true);
    open();
    auto* selection = grid.view()->selectionModel();
    selection->clearSelection();
    for (int r : {1, 2})
        selection->select(grid.view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList acted;
    // The keys are taken once before the loop starts, so the refreshes inside it cannot change
    // which records are visited.
    for (const QVariant& key : grid.selectedKeys()) {
        acted << foundation::getScalar(db(), "SELECT g_sn FROM t_goods WHERE id=?", {key});
        // What an audit does after each document: the list shows the database again.
        foundation::execSql(db(), "UPDATE t_goods SET g_name=g_name||'√' WHERE id=?", {key});
        // Ordered by quantity, 1003 moves from row 2 to row 3 and 1001 takes its place. A loop
        // that went by row numbers would act on 1001 next.
        foundation::openQuery(*query, "select a.* from t_goods a order by a.g_sl");
    }
    EXPECT_EQ(acted, QStringList({"1002", "1003"}));
    // The selection is still on the same two records after the last refresh.
    QStringList selected;
    for (const QVariant& v : grid.selectedValues("g_sn")) selected << v.toString();
    // Only the records matter here, so the comparison does not depend on the order in which they
    // come back.
    selected.sort();
    EXPECT_EQ(selected, QStringList({"1002", "1003"}));
}

TEST_F(GridTest, SelectAllTakesEveryRowOfALongList)
{
    grid.setMultiSelect(true);
    openBigList(1000);
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.view(), &ctrlA);
    // The count goes past the first fetch, so selecting everything has to load the remaining rows
    // too.
    EXPECT_EQ(grid.selectedRows().size(), 1000u);
    EXPECT_TRUE(grid.locate("g_sn", "00777"));
    EXPECT_EQ(grid.currentValue("g_name"), "商品777");
    // locate makes the row it finds current and returns true; a number the list does not hold
    // gives false.
    EXPECT_FALSE(grid.locate("g_sn", "99999"));
}

TEST_F(GridTest, AChoiceOfThousandsOfRowsOutlivesFilterAndSort)
{
    grid.setMultiSelect(true);
    openBigList(20000);
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.view(), &ctrlA);
    grid.setFilter("商品1", {"g_name"});
    // Up to 20,000 the numbers beginning with 1 come to 1 + 10 + 100 + 1,000 + 10,000.
    EXPECT_EQ(grid.rowCount(), 11111);
    EXPECT_EQ(grid.selectedRows().size(), 11111u);
    grid.sortBy("g_jj", Qt::DescendingOrder);
    // The price is half the number, so the largest number left by the filter comes first.
    EXPECT_EQ(grid.row(0).text("g_sn"), "19999");
    EXPECT_EQ(grid.selectedRows().size(), 11111u);
    // Rows the filter hid come back unchosen.
    grid.setFilter("", {});
    // The count stays at 11,111 while the list grows back to 20,000: showing a row again does not
    // choose it.
    EXPECT_EQ(grid.selectedRows().size(), 11111u);
    EXPECT_EQ(grid.rowCount(), 20000);
}

TEST_F(GridTest, ServerSortKeepsTheCurrentRecordAndTheSelection)
{
    grid.setMultiSelect(true);
    grid.setServerSort(true);
    open();
    grid.view()->selectionModel()->clearSelection();
    for (int r : {0, 3})
        grid.view()->selectionModel()->select(grid.view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate makes row 3 current without touching the two rows selected before.
    grid.view()->selectionModel()->setCurrentIndex(grid.view()->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    grid.sortBy("g_sl", Qt::DescendingOrder);
    EXPECT_EQ(shown("g_sn"), QStringList({"1003", "1001", "1002", "1004"}));
    EXPECT_EQ(grid.current().text("g_sn"), "1004");
    // The sort runs the statement again and 1001 moves from row 0 to row 1, so the selection has
    // to be carried over by record.
    EXPECT_EQ(grid.selectedRows().size(), 2u);
}

// Footers, filter and sort follow rows the list adds and values it changes in place.
TEST_F(GridTest, InsertsAndEditsReachFootersFilterAndSort)
{
    QStandardItemModel lines(0, 2);
    // The grid takes any item model and finds its fields by the header labels, so these must match
    // the column fields below.
    lines.setHorizontalHeaderLabels({"g_sn", "g_sl"});
    auto add = [&](const char* sn, double qty) {
        lines.appendRow({new QStandardItem(QString::fromLatin1(sn)), new QStandardItem(QString::number(qty))});
        // The row arrives with its quantity as text and then gets the number, so each call gives
        // the grid an insertion followed by a change in place.
        lines.item(lines.rowCount() - 1, 1)->setData(qty, Qt::DisplayRole);
    };
    add("A1", 2);
    add("B2", 3);
    grid.setColumns({{"g_sn", "商品编号"}, {"g_sl", "数量", quantity}});
    grid.setFooters({GridFooter::count("g_sn"), GridFooter::sum("g_sl", quantity)});
    grid.setModel(&lines);
    grid.sortBy("g_sl", Qt::DescendingOrder);
    add("A3", 10);
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：3");
    EXPECT_EQ(grid.footerText("g_sl"), "15.00");
    EXPECT_EQ(shown("g_sn"), QStringList({"A3", "B2", "A1"}));
    // Item 0 is the first line of the model, A1, whatever row the sorted grid shows it in. Its
    // quantity goes from 2 to 20, so the sum becomes 20 + 3 + 10 = 33 and A1 moves to the top.
    lines.item(0, 1)->setData(20.0, Qt::DisplayRole);
    EXPECT_EQ(grid.footerText("g_sl"), "33.00");
    EXPECT_EQ(shown("g_sn"), QStringList({"A1", "A3", "B2"}));
    grid.setFilter("A", {"g_sn"});
    add("A4", 1);
    EXPECT_EQ(shown("g_sn"), QStringList({"A1", "A3", "A4"}));
    // The list holds four lines, but B2 does not pass the filter and is not counted.
    EXPECT_EQ(grid.footerText("g_sn"), "记录数：3");
}

// One empty text among the numbers used to make the whole column sort as text (100, 20, 3).
TEST_F(GridTest, AnEmptyTextSortsAsEmptyAndAFailingColourRulePaintsNothing)
{
    foundation::execSql(db(), "UPDATE t_goods SET g_sl=? WHERE id=1", {QStringLiteral("")});
    foundation::execSql(db(), "UPDATE t_goods SET g_sl='100' WHERE id=2");
    open();
    grid.sortBy("g_sl", Qt::AscendingOrder);
    // The empty text comes before 0. The quoted 100 is stored as a number, since the column is
    // REAL, so 1002 and 1003 tie and keep the order of the list.
    EXPECT_EQ(shown("g_sn"), QStringList({"1001", "1004", "1002", "1003"})) << shown("g_sl").join(",").toStdString();
    // The view asks for colours while it paints, and an exception must not travel through the
    // toolkit's painting code, so the grid has to catch it and go without a colour.
    grid.setRowColour([](const ui::GridRow&) -> QColor { throw std::runtime_error("rule fault"); });
    EXPECT_FALSE(grid.view()->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    grid.view()->viewport()->repaint();
}

struct ConditionCase {
    const char* name;
    ui::GridFilter filter;
    QStringList numbers;
    const char* where;
};
TARV_PRINTS_AS_NAME(ConditionCase)

class GridConditionTest : public GridTest, public ::testing::WithParamInterface<ConditionCase> {};

// The same conditions filter in memory and make the bound condition of a statement: both give
// the same rows.
TEST_P(GridConditionTest, FilterInMemoryAndInTheDatabaseAlike)
{
    const ConditionCase& c = GetParam();
    open();
    grid.setFilter(c.filter);
    EXPECT_EQ(shown("g_sn"), c.numbers);
    const foundation::SqlCondition where = grid.filterCondition();
    // The text holds a question mark for each value, and the values travel beside it in the same
    // order.
    EXPECT_EQ(where.text, QString::fromUtf8(c.where));
    QStringList fromDatabase;
    // The condition goes straight after WHERE, so a filter with nothing to say must still give
    // valid SQL, which is why 1=1 is expected for it.
    foundation::RowSet rs = foundation::openSelect(db(), "SELECT g_sn FROM t_goods WHERE " + where.text + " ORDER BY id", where.values);
    while (rs.next()) fromDatabase << rs.text("g_sn");
    EXPECT_EQ(fromDatabase, c.numbers);
}

using C = ui::GridCondition;
// The quantity of 1004 is 0, so non_zero leaves it out, and coalesce treats a null in the same
// way. No name holds a percent sign; unescaped, it would match all four rows.
INSTANTIATE_TEST_SUITE_P(Grid, GridConditionTest, ::testing::Values(
    ConditionCase{"contains_any", {C::containsAny("ab", {"g_name", "g_sn"})}, {"1001", "1003"},
                  "(g_name LIKE ? ESCAPE '\\' OR g_sn LIKE ? ESCAPE '\\')"},
    ConditionCase{"prefix", {C::prefix("g_sn", "100")}, {"1001", "1002", "1003", "1004"}, "(g_sn LIKE ? ESCAPE '\\')"},
    ConditionCase{"equals", {C::equals("g_sn", "1003")}, {"1003"}, "(g_sn=?)"},
    ConditionCase{"non_zero_and_contains", {C::nonZero("g_sl"), C::containsAny("a", {"g_name"})}, {"1001", "1003"},
                  "(coalesce(g_sl,0)<>0) AND (g_name LIKE ? ESCAPE '\\')"},
    // A percent sign is a percent sign, in memory and in the statement.
    ConditionCase{"percent_is_literal", {C::containsAny("%", {"g_name"})}, {}, "(g_name LIKE ? ESCAPE '\\')"},
    ConditionCase{"nothing_to_filter", {C::containsAny("", {"g_name"})}, {"1001", "1002", "1003", "1004"}, "1=1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridWhere, RefusesFieldsThatAreNoNames)
{
    // A field name becomes part of the statement's text and cannot be bound like a value, so
    // anything that is not a plain name throws.
    EXPECT_THROW(ui::whereOf({ui::GridCondition::equals("g_sn; drop table t", "x")}), std::invalid_argument);
}

// A saved layout used to be thrown away by a later setPriceRights or setColumns, so restoring it
// and then applying rights and formats (the order activations follow) showed the designed one.
TEST_F(GridTest, TheSavedLayoutStandsWhateverComesAfterIt)
{
    const QString file = home() + "/Layout/goods.ini";
    QDir().mkpath(home() + "/Layout");
    open();
    // From the designed order, the first move puts the sales price in front and the second puts
    // the cost price behind it: g_sj, g_jj, g_sn, g_name, g_sl.
    grid.moveColumn("g_sj", 0);
    grid.moveColumn("g_jj", 1);
    grid.setColumnHidden("g_name", true);
    grid.setColumnWidth("g_sl", 140);
    grid.saveLayout(file);

    Grid again;
    // The layout file is named before there are any columns, so the grid has to keep it until the
    // columns and the rights arrive.
    again.setLayoutFile(file);
    again.setColumns(columns());
    foundation::Session s;
    s.amountDecimals = 2;
    s.canSeeSalesPrice = true; // not the cost price yet
    again.applySession(s);
    again.setModel(&*query);
    // The guarded cost price is missing from the order altogether, while the hidden name column
    // keeps its place in it.
    EXPECT_EQ(again.columnOrder().mid(0, 3), QStringList({"g_sj", "g_sn", "g_name"}));
    EXPECT_TRUE(again.isColumnHidden("g_name"));
    EXPECT_EQ(again.columnWidth("g_sl"), 140);
    // Another operator with both rights: the guarded column takes its saved place.
    s.canSeeCostPrice = true;
    again.applySession(s);
    EXPECT_EQ(again.columnOrder().mid(0, 3), QStringList({"g_sj", "g_jj", "g_sn"}));
    // Setting the same rights and columns again puts the designed list back in, and the saved
    // order has to be applied over it once more.
    again.setPriceRights(true, true);
    again.setColumns(columns());
    EXPECT_EQ(again.columnOrder().mid(0, 3), QStringList({"g_sj", "g_jj", "g_sn"}));
    EXPECT_TRUE(again.isColumnHidden("g_name"));
    again.setModel(nullptr);
}

// A column of figures is never narrower than its widest figure or its footer, however it was
// designed, saved or dragged; the user may widen it. Text columns keep their widths.
struct FigureWidthCase {
    const char* name;
    int designed, saved, dragged; // 0: none
    int expected;                 // 0: as wide as the figures need
};
TARV_PRINTS_AS_NAME(FigureWidthCase)

class GridFigureWidthTest : public GridTest, public ::testing::WithParamInterface<FigureWidthCase> {};

TEST_P(GridFigureWidthTest, FiguresAndFootersShowWhole)
{
    const FigureWidthCase& c = GetParam();
    // Makes one long figure in each column. The cost footer, 1234.5 + 1232757 + 0.5 = 1233992, is
    // longer still, so the sum can be what decides the width.
    foundation::execSql(db(), "update t_goods set g_jj=1232757, g_sl=-99999.5 where g_sn='1002'");
    std::vector<GridColumn> narrow = columns();
    for (GridColumn& col : narrow) col.width = c.designed;
    grid.setColumns(narrow);
    grid.setFooters({GridFooter::count("g_sn"), GridFooter::sum("g_jj", amount), GridFooter::sum("g_sl", quantity)});
    if (c.saved) {
        QDir().mkpath(home() + "/Layout");
        const QString file = home() + "/Layout/goods.ini";
        Grid other;
        other.setColumns(narrow);
        // This grid has no rows, so no figure widens the columns before the narrow width is saved.
        for (const char* f : {"g_jj", "g_sl"}) other.setColumnWidth(f, c.saved);
        other.saveLayout(file);
        grid.setLayoutFile(file);
    }
    open();
    if (c.dragged)
        for (const char* f : {"g_jj", "g_sl"}) grid.view()->horizontalHeader()->resizeSection(grid.columnOrder().indexOf(f), c.dragged);

    const QFontMetrics fm(grid.view()->font());
    const int margins = 6; // the cell's and the footer's own room beside the text
    for (const char* f : {"g_jj", "g_sl"}) {
        SCOPED_TRACE(f);
        // Starts from the footer and then takes in every cell as displayed, with symbol,
        // separators and sign, measured in the view's own font.
        int widest = fm.horizontalAdvance(grid.footerText(f));
        const QString pattern = QLatin1String(f) == QLatin1String("g_jj") ? amount : quantity;
        for (int r = 0; r < grid.rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(ui::displayText(grid.row(r).value(f), pattern)));
        // A width the user dragged beyond the need must stay exactly as dragged; otherwise the
        // column may come out wider than the minimum.
        if (c.expected) EXPECT_EQ(grid.columnWidth(f), c.expected);
        else EXPECT_GE(grid.columnWidth(f), widest + margins);
    }
    EXPECT_EQ(grid.footerText("g_jj"), "￥1,233,992.00");
    // The name is text, so it keeps its designed width even at 30, where the figures beside it are
    // widened.
    EXPECT_EQ(grid.columnWidth("g_name"), c.designed);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridFigureWidthTest, ::testing::Values(
    FigureWidthCase{"designed_narrow", 30, 0, 0, 0},
    FigureWidthCase{"saved_narrow", 200, 30, 0, 0},
    FigureWidthCase{"dragged_narrow", 200, 0, 20, 0},
    FigureWidthCase{"dragged_wider", 200, 0, 260, 260}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns declared by kind take their patterns from the session.
TEST_F(GridTest, ColumnKindsFollowTheSettings)
{
    grid.setColumns({{.field = "g_sn", .caption = "商品编号"},
                     {.field = "g_jj", .caption = "进价", .kind = ui::ColumnKind::Price},
                     {.field = "g_sl", .caption = "数量", .kind = ui::ColumnKind::Quantity},
                     {.field = "g_sj", .caption = "售价", .kind = ui::ColumnKind::Amount,
                      .shown = [](const foundation::SystemParameters& p) { return foundation::isOn(p.retailPriceEnabled); }}});
    grid.setFooters({GridFooter::sum("g_sl", ui::ColumnKind::Quantity)});
    // Opened before the session is applied, so the patterns have to reach rows already on show.
    open();
    foundation::Session s;
    s.amountDecimals = 3;
    s.quantityDecimals = 1;
    s.currencySymbol = "$";
    s.canSeeCostPrice = s.canSeeSalesPrice = true;
    grid.applySession(s);
    // Prices take the amount decimals, three here, together with the session's currency symbol.
    EXPECT_EQ(cell(0, "g_jj"), "$1,234.500");
    EXPECT_EQ(cell(2, "g_sl"), "100.0");
    // 10 + 9 + 100 + 0 with one decimal: a footer declared by kind follows the same setting as its
    // column.
    EXPECT_EQ(grid.footerText("g_sl"), "119.0");
    // The session leaves retailPriceEnabled at its default, which does not count as on, so the
    // column is hidden although the rights would allow it.
    EXPECT_TRUE(grid.isColumnHidden("g_sj"));
    s.retailPriceEnabled = "1";
    grid.applySession(s);
    EXPECT_FALSE(grid.isColumnHidden("g_sj"));
}

// A column of figures hidden after its rows were shown takes no room: no blank gap stands in its place.
TEST_F(GridTest, AHiddenColumnOfFiguresLeavesNoGap)
{
    grid.setColumns({{.field = "g_sn", .caption = "商品编号"},
                     {.field = "g_sj", .caption = "售价", .kind = ui::ColumnKind::Amount,
                      .shown = [](const foundation::SystemParameters& p) { return foundation::isOn(p.retailPriceEnabled); }},
                     {.field = "g_sl", .caption = "数量", .kind = ui::ColumnKind::Quantity}});
    foundation::Session s;
    s.canSeeCostPrice = s.canSeeSalesPrice = true;
    s.retailPriceEnabled = "1";
    // The column starts out visible, so its figures have had a width by the time the setting turns
    // it off.
    grid.applySession(s);
    open();
    ASSERT_FALSE(grid.isColumnHidden("g_sj"));
    s.retailPriceEnabled = "0";
    grid.applySession(s);
    ASSERT_TRUE(grid.isColumnHidden("g_sj"));
    const QHeaderView* header = grid.view()->horizontalHeader();
    const int code = grid.columnOrder().indexOf("g_sn"), quantity = grid.columnOrder().indexOf("g_sl");
    // The quantity must begin exactly where the number column ends; any width left to the hidden
    // price between them would push it to the right.
    EXPECT_EQ(header->sectionViewportPosition(quantity), header->sectionViewportPosition(code) + header->sectionSize(code));
}

// In-place editing: names and purchase prices are editable, numbers and quantities not.
class GridEditTest : public GridTest {
protected:
    struct Edit {
        QVariant key;
        QString field, text;
        // The tests compare whole lists of edits, which needs equality; that covers the key, the
        // field and the text together.
        bool operator==(const Edit&) const = default;
    };

    void SetUp() override
    {
        GridTest::SetUp();
        std::vector<GridColumn> editable = columns();
        editable[1].editable = true;
        editable[2].editable = true;
        grid.setColumns(editable);
        // Rows are known by their number and not their id in these tests, so the signal carries
        // 1002 where the id would be 2.
        grid.setKeyField("g_sn");
        open();
        // Connected here, the recorder runs before a slot that a test adds later, since slots are
        // called in the order they were connected.
        QObject::connect(&grid, &Grid::cellEdited, [this](const QVariant& key, const QString& field, const QString& text) {
            edits.push_back({key, field, text});
        });
        QObject::connect(&grid, &Grid::activated, [this](int row) { activated.push_back(row); });
        grid.resize(600, 300);
        grid.show();
        grid.activateWindow();
        // Focus and cell positions need a shown, active window. If it does not become active, the
        // failed assertion keeps the test's body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.view()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid.view());
    }

    void goTo(int row, const QString& field)
    {
        grid.view()->setCurrentIndex(grid.view()->model()->index(row, grid.columnOrder().indexOf(field)));
    }
    QRect cellRect(int row, const QString& field) const
    {
        return grid.view()->visualRect(grid.view()->model()->index(row, grid.columnOrder().indexOf(field)));
    }
    // The in-cell editor while one is open (a closed one is hidden until it goes).
    QLineEdit* editor() const
    {
        // The editor is a direct child of the viewport, so line edits placed elsewhere in the grid
        // are not mistaken for it.
        for (auto* box : grid.view()->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (box->isVisible()) return box;
        return nullptr;
    }
    bool editing() const { return editor() != nullptr; }
    // Goes to whatever holds the focus: the view while no cell is being edited, the editor once
    // one is open.
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    // Character by character to whatever has the keyboard, as a keyboard (or input method) would.
    static void type(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // The focus is looked up for each character. With no editor open the first one goes to
            // the view and opens it, and the rest go to the editor.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
    }
    // Whether the editor opens within a while; a click opens it only once no double click can follow.
    bool editorOpens()
    {
        // Three double-click intervals leave room for the delayed opening. Where no editor is
        // expected, the whole time is waited out, so a late one would still be noticed.
        QDeadlineTimer deadline(QApplication::doubleClickInterval() * 3);
        while (!editing() && !deadline.hasExpired()) QTest::qWait(10);
        return editing();
    }

    std::vector<Edit> edits;
    std::vector<int> activated;
};

struct CellEditCase {
    const char* name;
    const char* field;
    int open;          // Qt::Key_F2, or 0: the first typed character opens the editor
    const char* typed; // after the editor opened with the cell's text selected ("\x01": go to its end first)
    int finish;        // the key that ends the edit; 0: the focus leaves the grid
    const char* text;  // what cellEdited carries; none: nothing is emitted
};
TARV_PRINTS_AS_NAME(CellEditCase)

class GridEditCaseTest : public GridEditTest, public ::testing::WithParamInterface<CellEditCase> {};

TEST_P(GridEditCaseTest, ConfirmedTextGoesToTheFormAndTheListStaysAsItWas)
{
    const CellEditCase& c = GetParam();
    // Lies in the grid but outside its view, to give the focus somewhere to go when a case ends
    // the edit by leaving.
    QLineEdit elsewhere(&grid);
    elsewhere.show();
    goTo(1, c.field); // 1002 香蕉, 进价 -3
    const QString before = grid.current().text(c.field);
    if (c.open) key(c.open);
    QString typed = QString::fromUtf8(c.typed);
    if (typed.startsWith(u'\x01')) {
        // End drops the selection and puts the cursor behind the text, so typing adds to it
        // instead of replacing it: -3 with a 5 becomes -35.
        key(Qt::Key_End);
        typed.remove(0, 1);
    }
    type(typed);
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), editor());
    if (c.finish) key(c.finish);
    else elsewhere.setFocus();
    EXPECT_FALSE(editing());
    // The whole list is compared, so a confirmation that sent the signal twice would fail.
    if (c.text) EXPECT_EQ(edits, (std::vector<Edit>{{"1002", c.field, QString::fromUtf8(c.text)}}));
    else EXPECT_TRUE(edits.empty());
    // The Enter that ends an edit must not also activate the row.
    EXPECT_TRUE(activated.empty());
    // The grid only reports the text; the cell changes when the form has stored it and read the
    // list again.
    EXPECT_EQ(grid.current().text(c.field), before);
    EXPECT_EQ(grid.currentKey(), "1002");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GridEditCaseTest,
    ::testing::Values(CellEditCase{"f2_then_enter", "g_name", Qt::Key_F2, "橙子", Qt::Key_Return, "橙子"},
                      CellEditCase{"typing_opens_and_replaces_keypad_enter", "g_name", 0, "pear", Qt::Key_Enter, "pear"},
                      CellEditCase{"tab_confirms", "g_jj", 0, "7.25", Qt::Key_Tab, "7.25"},
                      CellEditCase{"leaving_the_cell_confirms", "g_name", Qt::Key_F2, "x", 0, "x"},
                      // The raw value, not "-￥3.00".
                      CellEditCase{"a_number_is_edited_as_its_raw_value", "g_jj", Qt::Key_F2, "\x01" "5", Qt::Key_Return, "-35"},
                      CellEditCase{"escape_abandons", "g_name", Qt::Key_F2, "x", Qt::Key_Escape, nullptr},
                      CellEditCase{"the_held_value_again_is_no_edit", "g_jj", Qt::Key_F2, "-3", Qt::Key_Return, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridEditTest, OtherColumnsOpenNoEditorAndLeaveF2ToTheForm)
{
    int f2AtForm = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            // A key the view does not use passes on to its parent, the grid, so this counts the F2
            // presses that would reach the form. Returning false lets them travel further.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) ++*count;
            return false;
        }
    } counter(&f2AtForm);
    grid.installEventFilter(&counter);
    goTo(0, "g_sn");
    key(Qt::Key_F2);
    type("1");
    EXPECT_FALSE(editing());
    EXPECT_EQ(f2AtForm, 1);
    goTo(0, "g_name");
    key(Qt::Key_F2);
    EXPECT_TRUE(editing());
    // Still 1: over an editable cell the view used F2 itself to open the editor.
    EXPECT_EQ(f2AtForm, 1);
    key(Qt::Key_Escape);
    // After Escape the focus is back on the view, so this Return goes to the list and not to the
    // closed editor.
    key(Qt::Key_Return);
    EXPECT_EQ(activated, std::vector<int>{0}); // Enter outside an editor still activates
}

TEST_F(GridEditTest, AClickOnTheCurrentCellEditsItADoubleClickActivates)
{
    QWidget* viewport = grid.view()->viewport();
    goTo(0, "g_name");
    // Another row, or another cell of the current row: the click only moves there.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellRect(2, "g_name").center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellRect(2, "g_jj").center());
    // The second click changed the cell within the row, which is a move and not yet a request to
    // edit.
    EXPECT_FALSE(editorOpens());
    EXPECT_EQ(grid.currentKey(), "1003");
    // The cell is already current, so the first press of the double click could start an edit; the
    // activation has to call that off.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellRect(2, "g_jj").center());
    EXPECT_FALSE(editorOpens());
    EXPECT_EQ(activated, std::vector<int>{2});
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellRect(2, "g_jj").center());
    ASSERT_TRUE(editorOpens());
    // The editor holds the bare 0.5, not the ￥0.50 that the cell shows.
    EXPECT_EQ(editor()->text(), "0.5");
}

// The form stores the text and reopens its list from the signal; the grid stays on the record.
TEST_F(GridEditTest, TheFormMayReopenTheListWhenTheEditArrives)
{
    QObject::connect(&grid, &Grid::cellEdited, [this](const QVariant& key, const QString& field, const QString& text) {
        ASSERT_EQ(field, "g_name");
        foundation::execSql(db(), "update t_goods set g_name=? where g_sn=?", {text, key});
        // The reopen happens while the grid is still emitting the signal, so the grid must cope
        // with its rows being replaced at that point.
        foundation::openQuery(*query, listSql);
    });
    grid.sortBy("g_sn", Qt::DescendingOrder);
    // Sorted in descending order the list starts 1004, 1003, so row 1 is the third goods.
    goTo(1, "g_name"); // 1003
    type("梨子");
    key(Qt::Key_Return);
    EXPECT_EQ(edits, (std::vector<Edit>{{"1003", "g_name", "梨子"}}));
    EXPECT_FALSE(editing());
    EXPECT_EQ(grid.currentKey(), "1003");
    EXPECT_EQ(grid.current().text("g_name"), "梨子");
    // The statement orders by id, so this order shows that the sort in memory outlasted the
    // reopen.
    EXPECT_EQ(shown("g_sn"), QStringList({"1004", "1003", "1002", "1001"}));
    // The focus is back on the rows after the editor closed, so the user can go on with the
    // keyboard.
    EXPECT_TRUE(grid.view()->hasFocus());
}

} // namespace
