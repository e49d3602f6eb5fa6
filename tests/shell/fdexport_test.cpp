/*
 * Exports a branch's goods, stock, sales, returns and branch details to a workbook, then reads the
 * file back to compare it with the seeded rows. The branch row ties the tests together: saveBranch
 * creates or changes it, a successful export stamps its date on it, and the form will not export
 * without it. The clock is fixed, so the file name and the recorded date can be predicted.
 * Refusals come back as text, empty meaning success for saveBranch.
 */
#include "foundation/db/dbo.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/fdexport.h"
#include "tests/shell/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::shell;

namespace {

// Seeds one product with stock, four sales around the edges of a period and one return, and
// provides an empty folder for the exported file.
class FdExportTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Both the file name and the export date come from this moment: 2026-12-20 08:01:02 gives
        // 26_12_20_08_01_02.
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(8, 1, 2));
        addGoods("10000001", "苹果");
        addStockRow("10000001", "100001", 25, 3);
        using foundation::execSql;
        // Sales of the day before, the first day, the last day with a time, the day after.
        const char* const sales[][2] = {{"XS26120910001", "2026-12-09 23:59:59"}, {"XS26121010001", "2026-12-10"},
                                        {"XS26121510001", "2026-12-15 18:30:00"}, {"XS26121610001", "2026-12-16 00:00:00"}};
        // Each sale gets a header and one goods line, 2 pieces at 5 making 10, so a sale within
        // the period yields exactly one exported row.
        for (const auto& [number, date] : sales) {
            execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, ls_xsrq, a_name) VALUES (?, ?, 'admin')", {number, date});
            execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, a_name, ls_zhje) VALUES (?, '10000001', 5, 2, 'admin', 10)",
                    {number});
        }
        execSql(db(), "INSERT INTO qvd_xsthd (gl_djh, th_xsrq) VALUES ('XT26121510001', '2026-12-15 09:00:00')");
        execSql(db(), "INSERT INTO qvd_xsthsp (gl_djh, g_sn, th_dj, th_sl, a_name, th_zhje) VALUES ('XT26121510001', '10000001', 5, 1, 'admin', 5)");
        outDir = home() + "/export";
        // The folder is made here because an export into a missing one fails, as a later test
        // shows.
        QDir().mkpath(outDir);
    }

    QString outDir;
};

TEST_F(FdExportTest, FiveSheetsWithTheSalesOfWholeDays)
{
    // The blanks around both values must be trimmed before storing; sheet 5 is compared with the
    // bare texts below.
    ASSERT_EQ(saveBranch(db(), " 0001 ", " 东门店 "), "");
    int last = 0;
    const BranchExportOutcome r = exportBranchData(db(), s, outDir, QDate(2026, 12, 10), QDate(2026, 12, 15), [&](int p) { last = p; });
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.file, outDir + "/系统数据库26_12_20_08_01_02.xlsx");
    EXPECT_EQ(last, 100);
    // The recorded date is the day of the export, not the last day of the exported period,
    // 2026-12-15.
    EXPECT_EQ(scalar("SELECT fd_dcrq FROM qvd_fd"), "2026-12-20");

    const auto book = platform::openXlsxWorkbook(r.file);
    EXPECT_EQ(book->sheetNames(), (QStringList{"1", "2", "3", "4", "5"}));
    const platform::SheetTable goods = book->readSheet("1");
    EXPECT_TRUE(goods.captions.contains("g_name"));
    // Compared with the table's own count, so the check holds whatever other goods the table
    // contains.
    EXPECT_EQ(goods.rows.size(), scalar("SELECT count(*) FROM qvd_goods").toInt());
    const platform::SheetTable stock = book->readSheet("2");
    EXPECT_EQ(stock.captions, (QStringList{"g_sn", "kc_sl", "kc_cbj"}));
    EXPECT_EQ(stock.rows, (QList<QStringList>{{"10000001", "25", "3"}}));

    const platform::SheetTable sold = book->readSheet("3");
    EXPECT_EQ(sold.captions, (QStringList{"gl_djh", "ls_dj", "ls_sl", "a_name", "ls_zhje", "ls_xsrq"}));
    QStringList numbers;
    for (const QStringList& row : sold.rows) numbers << row.first();
    // Both end days count in full: the bare date 2026-12-10 and 18:30 on the 15th are in, while
    // one second before the 10th and midnight starting the 16th are out.
    EXPECT_EQ(numbers, (QStringList{"XS26121010001", "XS26121510001"}));
    const platform::SheetTable returned = book->readSheet("4");
    // Stops the test here if the sheet is empty, since first() needs at least one row.
    ASSERT_EQ(returned.rows.size(), 1);
    EXPECT_EQ(returned.rows.first().first(), "XT26121510001");
    EXPECT_EQ(book->readSheet("5").rows, (QList<QStringList>{{"0001", "东门店"}}));
}

// Covers two failures: a blank path is refused at once, and a folder that does not exist fails on
// writing. Neither may set the export date or leave a file in the folder.
TEST_F(FdExportTest, AFailedExportRecordsNoExportDate)
{
    ASSERT_EQ(saveBranch(db(), "0001", "东门店"), "");
    EXPECT_EQ(exportBranchData(db(), s, "  ", QDate(2026, 12, 1), QDate(2026, 12, 20)).refusal, "导出路径不能为空，请重新输入！");
    const BranchExportOutcome r = exportBranchData(db(), s, outDir + "/missing", QDate(2026, 12, 1), QDate(2026, 12, 20));
    EXPECT_TRUE(r.refusal.startsWith("导出失败，没有写入导出文件。")) << r.refusal.toStdString();
    EXPECT_EQ(scalar("SELECT fd_dcrq FROM qvd_fd"), "");
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}

TEST_F(FdExportTest, TheBranchRowIsInsertedOnceAndThenEveryRowChanges)
{
    struct Case { const char* number; const char* name; const char* refusal; };
    for (const Case& c : {Case{" ", "东门店", "分店编号不能为空，请重新输入！"}, Case{"0001", "", "分店名称不能为空，请重新输入！"}})
        EXPECT_EQ(saveBranch(db(), c.number, c.name), c.refusal);

    // Empties the table so that the next save has no row to change and must insert one.
    foundation::execSql(db(), "DELETE FROM qvd_fd");
    EXPECT_EQ(saveBranch(db(), "0001", "东门店"), "");
    // The trailing bar shows that the new row's export date is an empty text and not NULL, because
    // joining a NULL with || would make the whole value NULL.
    EXPECT_EQ(scalar("SELECT group_concat(fd_sn||'|'||fd_name||'|'||fd_dcrq) FROM qvd_fd"), "0001|东门店|");
    foundation::execSql(db(), "INSERT INTO qvd_fd (fd_sn, fd_name) VALUES ('9', '旧')");
    // With two rows present, the save changes both of them, so the number and name appear twice in
    // the result.
    EXPECT_EQ(saveBranch(db(), "0002", "西门店"), "");
    EXPECT_EQ(scalar("SELECT group_concat(fd_sn||'|'||fd_name, ',') FROM qvd_fd"), "0002|西门店,0002|西门店");
}

TEST_F(FdExportTest, TheExportFormRefusesWithoutABranchRow)
{
    foundation::execSql(db(), "DELETE FROM qvd_fd");
    // The same form object is shown twice below, so the check for a branch row has to run at each
    // showing and not just at creation.
    auto* form = forms->form<TF_FdExport>("TF_FdExport");
    form->show();
    EXPECT_EQ(messages.notices, QStringList{"分店信息不存在，不能导出！"});
    EXPECT_FALSE(form->btnOK2->isEnabled());
    EXPECT_FALSE(form->btnBrowse->isEnabled());
    // Closed first so that the next show() is a real showing, which must enable the buttons again
    // and put the branch into the title.
    form->close();

    ASSERT_EQ(saveBranch(db(), "0001", "东门店"), "");
    form->show();
    EXPECT_EQ(form->windowTitle(), "数据导出(分店编号:0001分店名称:东门店)");
    EXPECT_TRUE(form->btnOK2->isEnabled());
    form->tpath->setText(outDir);
    form->btnOK2->click();
    EXPECT_EQ(messages.notices.last(), "备份完成！");
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files).size(), 1);
}

} // namespace
