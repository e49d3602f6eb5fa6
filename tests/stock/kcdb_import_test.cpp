/*
 * Checks the import of transfer lines from a spreadsheet at two levels. The first test stages a
 * sheet directly and reads the verdict of each row; the second goes through the window's menu, so
 * that staged rows become document lines, and then saves and audits the transfer to see the stock
 * move. Both depend on the goods' unit, specification and prices set up beforehand.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "stock/kcdb.h"
#include "stock/kcdb_import.h"
#include "tests/support/scripted.h"
#include "tests/support/workbooks.h"
#include "ui/document/pendingtab.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;

// Each test row lists its cells in this order.
const QStringList captions = {"商品编号", "商品名称", "单位", "规格型号", "颜色", "数量"};

class KcdbImportTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        // The specification makes the sheet's column checkable; the sale prices show up in the
        // appended lines.
        execSql(db(), "UPDATE qvd_goods SET gg_name='大果', g_sj=15 WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sj=7 WHERE g_sn='G2'");
        setSetting("cs_shdj='0', cs_kc='0', cs_dbdj='0'");
        w = forms->form<stock::TF_Kcdb>(QStringLiteral("TF_Kcdb"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    // Reads this operator's staged rows in sheet order. ghs_sn carries the verdict code here and
    // ts_note its text.
    QString verdicts()
    {
        return scalar("SELECT group_concat(ghs_sn||' '||ts_note, ' | ') FROM (SELECT * FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id)",
                      {s.operatorName});
    }
    // Writes the captions and rows to a workbook in the test's home directory and imports it
    // through the menu entry.
    void importFromMenu(const QString& name, const QList<QStringList>& rows)
    {
        QList<QStringList> all = {captions};
        all.append(rows);
        test::importLinesFromMenu(dialogs, *w, home() + u'/' + name, all, QStringLiteral("从Excel导入库存调拨单(&E)"));
    }
    QString lines()
    {
        return scalar("SELECT group_concat(g_sn||' '||db_sl||dw_name||'/'||db_zsl||'@'||db_dj||' sj '||db_sj||' = '||db_zje||' '||t_scrq, ', ') "
                      "FROM (SELECT * FROM qvd_dbsp WHERE gl_djh=? ORDER BY id)",
                      {w->jsn->text()});
    }

    stock::TF_Kcdb* w = nullptr;
};

// The sheet has one row per kind of fault. Where several apply, the list fixes which is reported:
// the fifth row has a wrong name and a wrong unit and is judged by its name, the sixth has unknown
// goods and no quantity and is judged by its quantity. Only the three rows of code 2 count as
// failed.
TEST_F(KcdbImportTest, EveryRowIsJudgedByItsUnitSpecificationNameAndQuantity)
{
    platform::SheetTable sheet;
    sheet.captions = captions;
    sheet.rows = {
        {"G1", "苹果", "个", "大果", "", "2"},  {"G1", "苹果", "箱", "大果", "", "1"}, {"G1", "苹果", "个", "小果", "", "1"},
        {"G2", "香蕉错", "个", "", "", "3"},   {"G1", "梨", "箱", "大果", "", "1"},   {"G9", "无", "个", "", "", "0"},
        {"G2", "香蕉", "个", "", "", ""},       {"G2", "香蕉", "个", "", "", "两个"}, {"", "苹果", "个", "", "", "1"},
        {"G2", "", "个", "", "", "1"},
    };
    const ui::ImportPlace place{"100001", "2026-12-10", findKind("DB")};
    const ui::LineImportTally t = ui::stageLineImport(db(), s, sheet, *stock::transferImportKind().sheet, place);
    EXPECT_EQ(t.read, 10);
    EXPECT_EQ(t.failed, 3);
    EXPECT_EQ(verdicts(), "0 可顺利导入 | 1 单位不一致 | 1 规格型号位不一致 | 1 商品名称和编号不一致 | 1 商品名称和编号不一致 | "
                          "2 数量不能为零或负数 | 2 数量不能为空 | 2 数量不是有效的数字")
        << "rows without number or name are left out";
}

TEST_F(KcdbImportTest, TheWindowAppendsTheImportableRowsAsCompleteLinesAndTheAuditMovesThem)
{
    QList<QStringList> ten;
    // Even rows are G1, odd ones G2, four of each. The two unknown goods are then put in between,
    // so that a failed row is seen not to stop those after it.
    for (int i = 0; i < 8; ++i) ten.append({i % 2 ? "G2" : "G1", i % 2 ? "香蕉" : "苹果", "个", i % 2 ? "" : "大果", "", "1"});
    ten.insert(3, {"G8", "无", "个", "", "", "1"});
    ten.insert(6, {"G9", "无", "个", "", "", "1"});
    messages.notices.clear();
    importFromMenu("调拨.xlsx", ten);
    // Skipped rows count among the successes, as the report counts the sheet.
    importFromMenu("调拨2.xlsx", {{"G1", "苹果", "个", "大果", "", "0.5"}, {"", "", "", "", "", "3"}});
    EXPECT_EQ(messages.notices, (QStringList{"导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入8条\r\n\r\n失败2条",
                                             "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条"}));
    // Each line in the main unit at the cost of the date and from the earliest batch.
    const QString g1 = "G1 1.0个/1.0@10.0 sj 15.0 = 10.0 2026-11-01";
    const QString g2 = "G2 1.0个/1.0@5.0 sj 7.0 = 5.0 2026-11-01";
    EXPECT_EQ(lines(), QStringList({g1, g2, g1, g2, g1, g2, g1, g2, "G1 0.5个/0.5@10.0 sj 15.0 = 5.0 2026-11-01"}).join(", "));
    EXPECT_EQ(w->cxGridView->rowCount(), 9);

    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, number, yes));
    // G1 moves 4 × 1 + 0.5 = 4.5 of its 10 and G2 4 of its 20.
    EXPECT_EQ(scalar("SELECT group_concat(ck_sn||' '||g_sn||' '||kc_zsl, ', ') FROM (SELECT * FROM qvd_kcsp WHERE g_sn LIKE 'G%' ORDER BY ck_sn, g_sn)"),
              "100001 G1 5.5, 100001 G2 16.0, 100002 G1 4.5, 100002 G2 4.0");
}

} // namespace
