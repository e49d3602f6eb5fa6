/*
 * Checks how spreadsheet rows are judged, staged and turned into lines of a sale or an order. One
 * set of ten rows, each aimed at a particular rule, goes first through the staging function alone
 * and then through the menus of both windows. Staging writes a verdict for each row to
 * qvd_tempspxf2; the window import then takes over the accepted rows and reports the counts. Sales
 * and orders share the rows but differ over missing or zero prices and over tax.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/spxs_import.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "tests/sales/sales_fixture.h"
#include "tests/support/workbooks.h"


#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;

const QStringList captions = {"商品编号*", "商品名称", "单价*", "打折率", "数量*", "备注"};

// G3 is a goods of the shop without a stock row in the warehouse.
const QList<QStringList> tenRows = {
    {"G1", "苹果", "10", "0.9", "2", "整箱"}, {"G2", "香蕉错", "5", "", "3", ""},    {"G9", "无", "1", "1", "1", ""},
    {"G3", "梨", "1", "1", "1", ""},          {"G1", "苹果", "8", "abc", "1", ""},   {"G1", "苹果", "1", "0", "", ""},
    {"G1", "苹果", "1", "1", "0", ""},        {"G1", "苹果", "-1", "1", "1", ""},    {"G1", "苹果", "", "1", "1", ""},
    {"G2", "香蕉", "5", "1", "两个", ""},
};

class SpxsImportTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        addGoods("G3", "梨");
        // The 13 is what sale lines show as their tax, since the sheet has no tax column.
        setSetting("cs_tax=13, cs_shdj='0', cs_cs008='1'");
    }
    static platform::SheetTable table(const QList<QStringList>& rows)
    {
        platform::SheetTable t;
        t.captions = captions;
        t.rows = rows;
        return t;
    }
    QString verdicts()
    {
        // The code comes before the text: 0 is accepted, 1 accepted with a warning, 2 refused. The
        // inner query sorts by id so that the verdicts line up with the rows of the sheet.
        return scalar("SELECT group_concat(ghs_sn||' '||ts_note, ' | ') FROM (SELECT * FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id)",
                      {s.operatorName});
    }
    void importFromMenu(QWidget& window, const QString& path, const QList<QStringList>& rows)
    {
        // The workbook needs the captions as its first row, ahead of the data.
        QList<QStringList> all = {captions};
        all.append(rows);
        test::importLinesFromMenu(dialogs, window, path, all, QStringLiteral("从Excel导入商品销售单(&E)"));
    }
};

TEST_F(SpxsImportTest, EveryRowIsJudgedByItsKindsRules)
{
    const ui::ImportPlace place{"100001", "2026-12-10"};
    const ui::LineImportTally sale = ui::stageLineImport(db(), s, table(tenRows), *sales::salesImportKind().sheet, place);
    EXPECT_EQ(sale.read, 10);
    // The six are the rows with code 2; the wrong name of the second row is a warning and does not
    // count as failed.
    EXPECT_EQ(sale.failed, 6);
    EXPECT_EQ(verdicts(), "0 可顺利导入 | 1 商品名称和编号不一致 | 2 商品不存在 | 2 商品不存在 | 0 可顺利导入 | 2 数量不能为空 | "
                          "2 数量不能为零或负数 | 2 单价不能为负数 | 0 可顺利导入 | 2 数量不是有效的数字");
    // The discount falls back to 1; the tax is the default rate; the cost is the stock's at the date.
    EXPECT_EQ(scalar("SELECT group_concat(ts_dzl||' '||ts_tax||' '||ts_cbj||' '||ts_lsj, ' | ') FROM "
                     "(SELECT * FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn IN ('0','1') ORDER BY id)",
                     {s.operatorName}),
              "0.9 13.0 10.0 0.0 | 1.0 13.0 5.0 0.0 | 1.0 13.0 10.0 0.0 | 1.0 13.0 10.0 0.0");

    // An order wants a price above 0; the quantity's refusal comes first.
    const ui::LineImportTally order = ui::stageLineImport(db(), s, table(tenRows), *sales::orderImportKind().sheet, place);
    // One more than for the sale: the ninth row has an empty price, which a sale accepts. The
    // verdicts again number ten, so a new staging replaces the operator's earlier rows.
    EXPECT_EQ(order.failed, 7);
    EXPECT_EQ(verdicts(), "0 可顺利导入 | 1 商品名称和编号不一致 | 2 商品不存在 | 2 商品不存在 | 0 可顺利导入 | 2 数量不能为空 | "
                          "2 数量不能为零或负数 | 2 单价不能为零或负数 | 2 单价不能为空 | 2 数量不是有效的数字");
}

TEST_F(SpxsImportTest, TheSalesWindowImportsItsLinesTwiceEachReportingItsOwnRows)
{
    auto* window = forms->form<sales::TF_Spxs>("TF_Spxs");
    ASSERT_NE(window, nullptr);
    window->show();
    // Dropped so that the list below holds nothing but the two import reports.
    messages.notices.clear();
    importFromMenu(*window, home() + "/销售.xlsx", tenRows);
    importFromMenu(*window, home() + "/销售2.xlsx", {{"G2", "香蕉", "6", "", "1", "第二张"}, {"G9", "无", "1", "1", "1", ""}});
    // The second report counts its own 2 rows, not 12, though both imports go to the same
    // document.
    EXPECT_EQ(messages.notices, (QStringList{"导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入4条\r\n\r\n失败6条",
                                             "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"}));
    // Four lines come from the first sheet and one from the second, in order. The empty price is
    // stored as 0, and the cost ignores the discount: 2 × 10 = 20 at a rate of 0.9.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||ls_sl||'@'||ls_dj||' dzl '||ls_dzl||' tax '||ls_tax||' cost '||ls_cbj||'/'||ls_zcb||' '||"
                     "coalesce(ls_bz,''), ' | ') FROM (SELECT * FROM qvd_lsxssp WHERE gl_djh=? ORDER BY id)",
                     {window->entry().number()}),
              "G1 2.0@10.0 dzl 0.9 tax 13.0 cost 10.0/20.0 整箱 | G2 3.0@5.0 dzl 1.0 tax 13.0 cost 5.0/15.0  | "
              "G1 1.0@8.0 dzl 1.0 tax 13.0 cost 10.0/10.0  | G1 1.0@0.0 dzl 1.0 tax 13.0 cost 10.0/10.0  | "
              "G2 1.0@6.0 dzl 1.0 tax 13.0 cost 5.0/5.0 第二张");
    // The staging rows are gone after the import, so a later one cannot pick them up again.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf2"), "0");
}

TEST_F(SpxsImportTest, TheOrderWindowImportsLinesWithoutTax)
{
    auto* window = forms->form<sales::TF_Spdd>("TF_Spdd");
    ASSERT_NE(window, nullptr);
    window->show();
    messages.notices.clear();
    QList<QStringList> rows = tenRows;
    // The shared rows are constant, so this changes a copy: the eighth row's price goes from -1 to
    // 0.
    rows[7][2] = "0"; // an order refuses a zero price as it does an empty one
    importFromMenu(*window, home() + "/订单.xlsx", rows);
    // Three are left because the ninth row, with its empty price, is refused here although the
    // sale took it.
    EXPECT_EQ(messages.notices, QStringList{"导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入3条\r\n\r\n失败7条"});
    // The tax is 0 despite the default rate of 13, so the price with tax equals the plain price:
    // 10.0 and 10.0 on the first line.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||ls_sl||'@'||ls_dj||' taxdj '||ls_taxdj||' tax '||ls_tax||' dzl '||ls_dzl||' '||dw_name||' '||"
                     "g_zhxs||' cost '||ls_zcb||' '||ls_bz, ' | ') FROM (SELECT * FROM qvd_xssp WHERE gl_djh=? ORDER BY id)",
                     {window->entry().number()}),
              "G1 2.0@10.0 taxdj 10.0 tax 0.0 dzl 0.9 个 1.0 cost 20.0 整箱 | G2 3.0@5.0 taxdj 5.0 tax 0.0 dzl 1.0 个 1.0 cost 15.0  | "
              "G1 1.0@8.0 taxdj 8.0 tax 0.0 dzl 1.0 个 1.0 cost 10.0 ");
}

} // namespace
