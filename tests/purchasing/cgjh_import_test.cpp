/*
 * Follows spreadsheet rows on their way into a purchase receipt. stageLineImport() tests the rows
 * and puts them into qvd_tempspxf2 with a verdict, and importStagedLines() turns the acceptable
 * ones into qvd_jhsp lines under the entry's number and clears the operator's staging rows. The
 * first two tests call these functions directly with a table in memory. The last two go through
 * the import dialog with a real workbook, where open, next and import have to be clicked in that
 * order.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_import.h"
#include "tests/purchasing/purchasing_fixture.h"
#include "tests/support/workbooks.h"

#include <QAction>
#include <QFileDialog>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace tarv;
using purchasing::TF_Cgjh_Import;

namespace {

// The rows in the tests follow this column order, and the same list serves as the heading row of
// the workbooks.
const QStringList captions = {"商品编号", "商品名称", "单价", "数量", "备注"};

class CgjhImportTest : public test::PurchasingFixture {
protected:
    platform::SheetTable sheet(const QList<QStringList>& rows)
    {
        platform::SheetTable t;
        t.captions = captions;
        t.rows = rows;
        return t;
    }
    QString staged()
    {
        // ghs_sn carries the verdict here: 0 importable, 1 importable although the name differs, 2
        // refused. The inner query puts the rows in sheet order before they are joined; with no
        // rows the result is empty.
        return scalar("SELECT group_concat(g_sn||':'||ghs_sn||':'||ts_note||':'||ts_dj||'x'||ts_sl, ' | ') FROM "
                      "(SELECT * FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id)",
                      {s.operatorName});
    }
};

TEST_F(CgjhImportTest, EveryRowIsTestedAndTheLaterRuleWins)
{
    const purchasing::LineImportTally t = purchasing::stageLineImport(db(), s, sheet({
        {"G1", "苹果", "10", "2", "整箱"},
        {"G2", "别的名字", "", "3", ""},
        {"G9", "苹果", "1", "1", ""},
        {"G1", "苹果", "1", "", ""},
        {"G1", "苹果", "1", "0", ""},
        {"G9", "别的", "1", "-2", ""},
        {"G1", "苹果", "一元", "1", ""},
    }));
    EXPECT_EQ(t.read, 7);
    // The five rows with verdict 2. The row whose name differs counts as imported, which gives 7 -
    // 5 = 2 successes in the summary.
    EXPECT_EQ(t.failed, 5);
    // The sixth row has both unknown goods and quantity -2 and ends with the quantity message, as
    // that rule runs later. An empty price is accepted as 0, while a price that is not a number is
    // refused.
    EXPECT_EQ(staged(), "G1:0:可顺利导入:10.0x2.0 | G2:1:商品名称和编号不一致:0.0x3.0 | G9:2:商品不存在:1.0x1.0 | "
                        "G1:2:数量不能为空:1.0x0.0 | G1:2:数量不能为零或负数:1.0x0.0 | G9:2:数量不能为零或负数:1.0x-2.0 | "
                        "G1:2:单价不是有效的数字:0.0x1.0");
    EXPECT_EQ(purchasing::lineImportSummary(t), "导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条");
}

TEST_F(CgjhImportTest, ImportableRowsBecomeLinesOfTheOwnNumber)
{
    foundation::DocumentEntry entry(db(), s, *foundation::findKind("CJ"));
    entry.start("2026-12-10");
    const QString first = entry.number();
    // Another operator entering under the same number keeps his lines.
    foundation::execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES (?, 'G2', 1, '小王')", {first});

    purchasing::stageLineImport(db(), s, sheet({{"G1", "苹果", "10", "2", "整箱"}, {"G2", "香蕉?", "5.5", "4", ""}, {"G9", "", "1", "1", ""}}));
    EXPECT_EQ(purchasing::importStagedLines(db(), s, entry), 2);

    // The entry moves to a fresh number because the other operator already has a line under the
    // first one.
    EXPECT_NE(entry.number(), first);
    // The totals are 2 x 10 = 20 and 4 x 5.5 = 22. Without coalesce a NULL remark would make the
    // whole joined text NULL, and group_concat would drop that line.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn||' '||jh_sl||'@'||jh_dj||'='||jh_zje||' tax '||jh_tax||' dzl '||jh_dzl||' '||dw_name||' '||coalesce(jh_bz,''), ' | ') "
                     "FROM (SELECT * FROM qvd_jhsp WHERE j_sn=? AND a_name=? ORDER BY id)",
                     {entry.number(), s.operatorName}),
              "G1 2.0@10.0=20.0 tax 0.0 dzl 1.0 个 整箱 | G2 4.0@5.5=22.0 tax 0.0 dzl 1.0 个 ");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_jhsp WHERE j_sn=? AND a_name='小王'", {first}), "1");
    // The refused G9 row is cleared from staging as well.
    EXPECT_EQ(staged(), "");
}

TEST_F(CgjhImportTest, TheReceiptWindowImportsASpreadsheetFromItsMenu)
{
    const QString path = home() + "/进货.xlsx";
    test::writeWorkbook(path, {captions, {"G1", "苹果", "10", "2", ""}, {"G9", "无", "1", "1", ""}});
    auto* window = forms->form<purchasing::TF_Cgjh>("TF_Cgjh");
    ASSERT_NE(window, nullptr);
    window->show();
    // Drops whatever opening the window reported, so the list compared below holds just the
    // import's notice.
    messages.notices.clear();
    dialogs.drive([&](QDialog& d) {
        // The file dialog opens from within btnOpenClick() while the import dialog is still being
        // handled, so this one handler serves both and tells them apart by type.
        if (auto* file = qobject_cast<QFileDialog*>(&d)) {
            file->selectFile(path);
            return QDialog::Accepted;
        }
        auto& import = dynamic_cast<TF_Cgjh_Import&>(d);
        import.show();
        import.btnOpenClick();
        import.btnNextClick();
        EXPECT_EQ(import.pnlSteps->currentIndex(), 1);
        import.btnImportClick();
        return QDialog::Accepted;
    });
    auto* action = window->findChild<QAction*>("actImport");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "从Excel导入采购进货单(&E)");
    action->trigger();

    EXPECT_EQ(messages.notices, QStringList{"导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"});
    EXPECT_EQ(window->entry().ownLineCount(), 1);
}

TEST_F(CgjhImportTest, AnEmptySheetIsReportedAndImportsNothing)
{
    TF_Cgjh_Import dialog(context());
    dialog.show();
    const QString path = home() + "/空.xlsx";
    test::writeWorkbook(path, {captions});
    // The import dialog is shown directly here and not through the handler, so the file dialog is
    // the one type expected.
    dialogs.drive([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(path);
        return QDialog::Accepted;
    });
    dialog.btnOpenClick();
    dialog.btnNextClick();
    dialog.btnImportClick();
    EXPECT_EQ(messages.notices, QStringList{"模板中没有数据，不能进行导入操作！"});
}

} // namespace
