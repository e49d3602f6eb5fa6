#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/db/programfolder.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "stock/kcpd_import.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "tests/support/workbooks.h"
#include "ui/grid/grid.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace tarv;
using namespace tarv::foundation;

const QString day = QStringLiteral("2026-12-15");

platform::SheetTable countSheet(const QList<QStringList>& rows)
{
    platform::SheetTable sheet;
    sheet.captions = {"盘点数量", "商品编号"};
    sheet.rows = rows;
    return sheet;
}

// G1 and G2 are kept in the main warehouse; G3 is a goods of the shop kept only in the other.
class KcpdImportTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        s.totalDecimals = QStringLiteral("2");
        // Goods received on paper but not yet in: the book stock runs ahead of the stock.
        execSql(db(), "UPDATE qvd_kcsp SET kc_zsl=12, kc_cbj=3.3333 WHERE g_sn='G1'");
        addGoods("G3", "梨", 4);
        addStockRow("G3", "100002", 6, 4);
        entry_.emplace(db(), s, *findKind(QStringLiteral("PD")));
        entry_->start(day);
    }
    void TearDown() override
    {
        entry_.reset();
        StockFixture::TearDown();
    }

    ui::LineImportTally stage(const QList<QStringList>& rows)
    {
        return ui::stageLineImport(db(), s, countSheet(rows), *stock::stocktakeImportKind().sheet, {QStringLiteral("100001")});
    }
    int import() { return ui::importStagedLines(db(), s, entry(), *stock::stocktakeImportKind().sheet); }
    QString verdicts()
    {
        // Goods, status, message, count ("-": none), book quantity / book stock @ cost.
        return scalar("SELECT group_concat(printf('%s %s %s %s %g/%g@%g', g_sn, ghs_sn, ts_note, "
                      "CASE WHEN ts_sl IS NULL THEN '-' ELSE printf('%g', ts_sl) END, ts_zje, ts_je, ts_dj), ' | ') "
                      "FROM (SELECT * FROM qvd_tempspxf WHERE a_name=? ORDER BY id)",
                      {s.operatorName});
    }
    QString lines(const QString& number)
    {
        return scalar("SELECT group_concat(printf('%s %g/%g/%g@%g=%g %s', g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name)"
                      "||coalesce(nullif(t_scrq,''),''), ', ') FROM (SELECT * FROM qvd_kcpdsp WHERE gl_djh=? ORDER BY id)",
                      {number});
    }

    std::optional<DocumentEntry> entry_;
    DocumentEntry& entry() { return *entry_; }
};

struct SheetCase {
    const char* name;
    QList<QStringList> rows;
    int failed;
    const char* verdicts;
};
TARV_PRINTS_AS_NAME(SheetCase)

class KcpdImportSheetTest : public KcpdImportTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(KcpdImportSheetTest, EveryRowIsStagedWithTheLastReasonThatRefusesIt)
{
    const SheetCase& c = GetParam();
    const ui::LineImportTally t = stage(c.rows);
    EXPECT_EQ(t.read, c.rows.size());
    EXPECT_EQ(t.failed, c.failed);
    EXPECT_EQ(verdicts(), QString::fromUtf8(c.verdicts));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, KcpdImportSheetTest,
    ::testing::Values(
        // An unknown goods has no stock row either, and the warehouse's refusal comes last.
        SheetCase{"counted_once_in_the_warehouse",
                  {{"5", "G1"}, {"-1", "G2"}, {"3", "X"}, {"4", "G1"}},
                  3,
                  "G1 0 可顺利导入 5 10/12@3.3333 | G2 2 数量不能为负数 -1 20/20@5 | X 2 当前仓库中不存在该商品 3 0/0@0 | "
                  "G1 2 商品不能重复盘点 4 10/12@3.3333"},
        SheetCase{"a_bad_quantity_does_not_stop_the_reading",
                  {{"两个", "G1"}, {" 3 ", " G2 "}, {"", "G2"}, {"0", "G3"}},
                  3,
                  "G1 2 数量不是有效的数字 - 10/12@3.3333 | G2 0 可顺利导入 3 20/20@5 | G2 2 商品不能重复盘点 - 20/20@5 | "
                  "G3 2 当前仓库中不存在该商品 0 0/0@0"},
        SheetCase{"nothing_counted_is_a_count", {{"0", "G2"}, {"", "G1"}}, 1, "G2 0 可顺利导入 0 20/20@5 | G1 2 数量不能为空 - 10/12@3.3333"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KcpdImportTest, AnotherOperatorsStagedRowsOfTheGoodsDoNotRefuseIt)
{
    execSql(db(), "INSERT INTO qvd_tempspxf (g_sn, ts_sl, a_name) VALUES ('G1', 3, 'other')");
    const ui::LineImportTally t = stage({{"5", "G1"}});
    EXPECT_EQ(t.failed, 0);
    EXPECT_EQ(verdicts(), "G1 0 可顺利导入 5 10/12@3.3333");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf WHERE a_name='other'"), "1") << "only the operator's own rows are cleared";
}

TEST_F(KcpdImportTest, TheImportableRowsBecomeCountedLinesAtTheStockFoundAtTheImport)
{
    const ui::LineImportTally t = stage({{"5", "G1"}, {"3", "X"}, {"4", "G1"}, {"22.5", "G2"}});
    // Stock that moves after the reading does not change what the count is weighed against.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0, kc_zsl=0, kc_cbj=0");
    EXPECT_EQ(import(), 2);
    EXPECT_EQ(ui::lineImportSummary(t), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条");
    // (5 − 10) × 3.3333 = −16.6665 and (22.5 − 20) × 5 to the total decimals; no production date.
    EXPECT_EQ(lines(entry().number()), "G1 5/10/12@3.3333=-16.67 admin, G2 22.5/20/20@5=12.5 admin");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_kcpdsp WHERE t_scrq IS NOT NULL"), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf WHERE a_name=?", {s.operatorName}), "0");
}

struct AmountCase {
    const char* name;
    const char* count;
    double book, cost;
    const char* decimals;
    double amount;
};
TARV_PRINTS_AS_NAME(AmountCase)

class KcpdImportAmountTest : public KcpdImportTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(KcpdImportAmountTest, TheDifferenceAmountIsNudgedAndRoundedToTheTotalDecimals)
{
    const AmountCase& c = GetParam();
    s.totalDecimals = QString::fromLatin1(c.decimals);
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=?, kc_cbj=? WHERE g_sn='G2'", {c.book, c.cost});
    stage({{c.count, "G2"}});
    ASSERT_EQ(import(), 1);
    EXPECT_DOUBLE_EQ(row("SELECT pd_zje FROM qvd_kcpdsp WHERE gl_djh=?", {entry().number()}).toDouble(), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Amounts, KcpdImportAmountTest,
                         ::testing::Values(AmountCase{"shortage", "7", 10, 3.3333, "2", -10},
                                           AmountCase{"surplus_half_up", "12", 10, 0.125, "1", 0.3},
                                           // The nudge comes before the rounding whatever the sign, so a shortage's half goes up too.
                                           AmountCase{"shortage_half_nudged_up", "8", 10, 0.125, "1", -0.2},
                                           AmountCase{"as_in_the_books", "20", 20, 5, "2", 0},
                                           AmountCase{"whole_yuan", "3", 0, 2.5, "0", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KcpdImportTest, ANumberAnotherOperatorWritesLinesUnderMovesTheImportToAFreshOne)
{
    const QString proposed = entry().number();
    execSql(db(), "INSERT INTO qvd_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, a_name) VALUES (?, 'G2', 1, 20, 'other')", {proposed});
    stage({{"5", "G1"}});
    EXPECT_EQ(import(), 1);
    EXPECT_NE(entry().number(), proposed);
    EXPECT_EQ(lines(entry().number()), "G1 5/10/12@3.3333=-16.67 admin");
    EXPECT_EQ(row("SELECT group_concat(a_name) FROM qvd_kcpdsp WHERE gl_djh=?", {proposed}), "other");
}

// ---- the dialog ---------------------------------------------------------------------------

class KcpdImportDialogTest : public KcpdImportTest {
protected:
    // Opens the workbook, looks at the second step and imports, as the operator does.
    void runDialog(const QString& path, const std::function<void(stock::TF_Kcpd_Import&)>& onSecondStep)
    {
        dialogs.drive([&](QDialog& d) {
            if (auto* file = qobject_cast<QFileDialog*>(&d)) {
                file->selectFile(path);
                return int(QDialog::Accepted);
            }
            auto& w = dynamic_cast<stock::TF_Kcpd_Import&>(d);
            w.show();
            EXPECT_FALSE(child<QPushButton>(w, "btnNext3")->isEnabled());
            w.btnOpenClick();
            EXPECT_TRUE(child<QPushButton>(w, "btnNext3")->isEnabled());
            w.btnNextClick();
            onSecondStep(w);
            w.btnImportClick();
            return w.result();
        });
    }
    template <typename W>
    W* child(QWidget& w, const char* name)
    {
        W* found = w.findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(KcpdImportDialogTest, TheWizardNamesTheWarehouseShowsEveryRowAndImportsIntoTheNewDocument)
{
    stock::TF_Kcpd_Import w(context());
    const QString path = home() + "/盘点.xlsx";
    test::writeWorkbook(path, {{"盘点数量", "商品编号"}, {"5", "G1"}, {"-1", "G2"}, {"3", "X"}, {"4", "G1"}});
    runDialog(path, [&](stock::TF_Kcpd_Import& d) {
        EXPECT_EQ(child<QLabel>(d, "LabelCK")->text(), "主仓库");
        EXPECT_EQ(child<ui::Grid>(d, "cxGrid4View")->rowCount(), 4);
        for (const char* name : {"btnOpen", "btnExit3", "btnPrev4", "btnImport", "btnExit4"}) child<QPushButton>(d, name);
        child<QLabel>(d, "urlExcel");
    });
    EXPECT_EQ(w.importInto({.kind = &entry().kind(), .entry = &entry(), .warehouse = QStringLiteral("100001")}), 1);
    EXPECT_EQ(dialogs.shown.value(0), "TF_Kcpd_Import");
    EXPECT_EQ(w.windowTitle(), "盘点数据导入");
    EXPECT_EQ(messages.notices, QStringList{"导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入1条\r\n\r\n失败3条"});
    EXPECT_EQ(lines(entry().number()), "G1 5/10/12@3.3333=-16.67 admin");
}

TEST_F(KcpdImportDialogTest, AnEmptySheetImportsNothing)
{
    stock::TF_Kcpd_Import w(context());
    const QString path = home() + "/空.xlsx";
    test::writeWorkbook(path, {{"盘点数量", "商品编号"}});
    runDialog(path, [](stock::TF_Kcpd_Import&) {});
    w.importInto({.kind = &entry().kind(), .entry = &entry(), .warehouse = QStringLiteral("100001")});
    EXPECT_EQ(messages.notices, QStringList{"模板中没有数据，不能进行导入操作！"});
    EXPECT_EQ(entry().ownLineCount(), 0);
}

TEST_F(KcpdImportTest, TheShippedTemplateHasTheCountAndTheGoodsNumberAndNoRows)
{
    const QString path = folder->file(QString::fromUtf8(stock::stocktakeImportKind().templateFile));
    const std::unique_ptr<platform::Workbook> book = platform::openWorkbook(path);
    const platform::SheetTable sheet = book->readSheet(book->sheetNames().value(0));
    EXPECT_EQ(sheet.captions, (QStringList{"盘点数量", "商品编号"}));
    EXPECT_TRUE(sheet.rows.isEmpty());
}

} // namespace
