/*
 * Tests the import of auxiliary units from a sheet, first through its functions and then through
 * the form. Staging writes each sheet row to qvd_tempspxf2 for the operator, with a code and a
 * note from the checks. The import then turns the rows with code 0 into units in qvd_goodsdw and
 * clears the staging rows. The form tests write real workbooks and let a script answer both the
 * form and the file dialogs it opens.
 */
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "masterdata/spxxgl_importfzdw.h"
#include "ui/grid/grid.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tarv;
using foundation::execSql;
using masterdata::TF_Spxxgl_ImportFzdw;

namespace {

using Row = std::vector<const char*>;

// Builds the table a reader would deliver, so the checks can run without a file. A short row stays
// short, which the short_row case depends on.
platform::SheetTable sheetOf(const std::vector<Row>& rows)
{
    platform::SheetTable t;
    t.captions = {"商品编号", "商品名称", "单位", "转换系数", "商品条码"};
    for (const Row& r : rows) {
        QStringList cells;
        for (const char* c : r) cells << QString::fromUtf8(c);
        t.rows << cells;
    }
    return t;
}

// Factors that read as numbers are written as number cells, as a user's sheet has them.
void writeWorkbook(const QString& path, const std::vector<Row>& rows)
{
    // The C library takes a plain byte path, so the name is converted to the file system's
    // encoding and kept in a variable while its pointer is in use.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "辅助单位");
    const char* captions[] = {"商品编号", "商品名称", "单位", "转换系数", "商品条码"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, captions[c], nullptr);
    // Sheet row 0 holds the captions, hence r + 1 for the data.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QString text = QString::fromUtf8(rows[r][c]);
            bool number = false;
            const double value = text.toDouble(&number);
            // Column 3 is the factor. Other columns stay text even if they look like numbers, so a
            // barcode keeps its leading zeros. Empty texts get no cell at all.
            if (c == 3 && number) worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value, nullptr);
            else if (!text.isEmpty()) worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c], nullptr);
        }
    }
    // The file is written on closing, so errors in writing show up here.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class ImportFzdwTest : public test::MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        // The goods prices are the basis for the unit prices expected later. T1, T2 and T3 place a
        // barcode in each of the three tables where it can already be taken: goods, units and
        // extra barcodes.
        execSql(db(), "UPDATE qvd_goods SET g_sptm='T1', g_jj=2.5, g_sj=3, g_sj1=2.9, g_sj5=2.6, g_lsj=3.5, g_cbj=2.4, "
                      "g_pjjj=2.45 WHERE g_sn='G1'");
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) VALUES ('G2', '件', 'T2', 20)");
        execSql(db(), "INSERT INTO qvd_goodstm (g_sn, g_sptm, g_tmbz) VALUES ('G2', 'T3', '')");
    }

    // Lists the operator's staged rows in sheet order. A factor that could not be read is NULL and
    // shown as '-'; without coalesce it would make the whole row NULL, and group_concat would skip
    // it. ghs_sn carries the check's code here.
    QString staged()
    {
        return scalar("SELECT group_concat(x, ';') FROM (SELECT g_sn||'|'||dw_name||'|'||coalesce(ts_sl, '-')||'|'||ghs_sn||'|'||ts_note "
                      "AS x FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id)",
                      {s.operatorName});
    }
    // Gives each unit as name×factor/barcode in order of insertion, so 件×20.0/T2 is a unit of 20
    // with barcode T2.
    QString units(const QString& goods)
    {
        return scalar("SELECT group_concat(x, ';') FROM (SELECT dw_name||'×'||g_zhxs||'/'||g_sptm AS x FROM qvd_goodsdw "
                      "WHERE g_sn=? ORDER BY id)",
                      {goods});
    }
    // The running number keeps several workbooks of one test apart.
    QString xlsx(const std::vector<Row>& rows)
    {
        const QString path = files.filePath(QStringLiteral("units%1.xlsx").arg(++written));
        writeWorkbook(path, rows);
        return path;
    }

    // Shows the form from the registry and works it with `inside`; every file dialog it opens
    // takes the next of `paths`.
    int run(QStringList paths, const std::function<void(TF_Spxxgl_ImportFzdw&)>& inside)
    {
        // The driver hands over the form as well as the file dialogs opened from inside it, so the
        // type decides how to answer.
        dialogs.drive([&](QDialog& d) {
            if (auto* f = dynamic_cast<QFileDialog*>(&d)) {
                // With no path left the file dialog is cancelled, so an unexpected extra one does
                // not read past the list.
                if (paths.isEmpty()) return int(QDialog::Rejected);
                f->selectFile(paths.takeFirst());
                return int(QDialog::Accepted);
            }
            auto& form = dynamic_cast<TF_Spxxgl_ImportFzdw&>(d);
            // Clears a result that an earlier showing may have left on the form.
            form.setResult(0);
            form.show();
            inside(form);
            // The script may have closed the form by importing or cancelling; its result must then
            // stay as it is.
            if (form.isVisible()) form.reject();
            return form.result();
        });
        return forms->exec(QStringLiteral("TF_Spxxgl_ImportFzdw"));
    }

    // Removes the workbooks when the test ends.
    QTemporaryDir files;
    int written = 0;
};

// One sheet row and the staged row it must become, in the format of staged().
struct AuxUnitRowCase {
    const char* name;
    Row row;
    const char* staged; // g_sn|dw_name|ts_sl|code|note
};

class ImportFzdwCheckTest : public ImportFzdwTest, public ::testing::WithParamInterface<AuxUnitRowCase> {};

TEST_P(ImportFzdwCheckTest, RowGetsTheNoteAndCodeOfItsLastFailingCheck)
{
    const AuxUnitRowCase& c = GetParam();
    const masterdata::AuxUnitStaging r = masterdata::stageAuxUnitRows(db(), s, sheetOf({c.row}));
    EXPECT_EQ(staged(), QString::fromUtf8(c.staged));
    EXPECT_EQ(r.sheetRows, 1);
    // Code 0 marks a row that can be imported. A factor of zero does not confuse the search, as it
    // is printed as 0.0.
    EXPECT_EQ(r.problemRows, QString::fromUtf8(c.staged).contains(u"|0|") ? 0 : 1);
}

// A row can fail several checks, and the last one decides. short_row lacks both factor and unit:
// the factor check sets its note first, then the unit check replaces it. A different name for a
// known number gets code 1, the other faults code 2. Blanks and thousands separators are accepted,
// so " 1,200.5 " becomes 1200.5, but "1,5x" is no number. A factor of 1 is refused however it is
// written, while 1.5 passes.
INSTANTIATE_TEST_SUITE_P(
    ImportFzdw, ImportFzdwCheckTest,
    ::testing::Values(
        AuxUnitRowCase{"factor_one", {"G1", "苹果", "箱", "1", ""}, "G1|箱|1.0|2|转换系数不能为0或1"},
        AuxUnitRowCase{"factor_one_written_long", {"G1", "苹果", "箱", "1.00", ""}, "G1|箱|1.0|2|转换系数不能为0或1"},
        AuxUnitRowCase{"factor_empty", {"G1", "苹果", "箱", " ", ""}, "G1|箱|-|2|转换系数不能为0或1"},
        AuxUnitRowCase{"factor_zero", {"G1", "苹果", "箱", "0", ""}, "G1|箱|0.0|2|转换系数不能为零或负数"},
        AuxUnitRowCase{"factor_negative", {"G1", "苹果", "箱", "-2", ""}, "G1|箱|-2.0|2|转换系数不能为零或负数"},
        AuxUnitRowCase{"factor_text", {"G1", "苹果", "箱", "abc", ""}, "G1|箱|-|2|转换系数不是有效的数字"},
        AuxUnitRowCase{"factor_with_trailing_text", {"G1", "苹果", "箱", "1,5x", ""}, "G1|箱|-|2|转换系数不是有效的数字"},
        AuxUnitRowCase{"factor_fraction", {"G1", "苹果", "箱", "1.5", ""}, "G1|箱|1.5|0|可顺利导入"},
        AuxUnitRowCase{"factor_thousands_and_blanks", {" G1 ", " 苹果 ", " 箱 ", " 1,200.5 ", ""}, "G1|箱|1200.5|0|可顺利导入"},
        AuxUnitRowCase{"own_unit", {"G1", "苹果", "个", "12", ""}, "G1|个|12.0|2|单位不能重复"},
        AuxUnitRowCase{"empty_unit", {"G1", "苹果", "", "12", ""}, "G1||12.0|2|单位不能为空"},
        AuxUnitRowCase{"barcode_of_a_goods", {"G1", "苹果", "箱", "12", "T1"}, "G1|箱|12.0|2|商品条码已存在"},
        AuxUnitRowCase{"barcode_of_a_unit", {"G1", "苹果", "箱", "12", "T2"}, "G1|箱|12.0|2|商品条码已存在"},
        AuxUnitRowCase{"barcode_extra", {"G1", "苹果", "箱", "12", "T3"}, "G1|箱|12.0|2|商品条码已存在"},
        AuxUnitRowCase{"unknown_goods", {"G9", "梨", "箱", "12", ""}, "G9|箱|12.0|2|商品不存在"},
        AuxUnitRowCase{"name_mismatch", {"G1", "梨", "箱", "12", ""}, "G1|箱|12.0|1|商品名称和编号不一致"},
        AuxUnitRowCase{"short_row", {"G1", "苹果"}, "G1||-|2|单位不能为空"}),
    [](const auto& info) { return std::string(info.param.name); });

// Five rows go in. G9 is unknown, 梨 is not G1's name and the second B1 repeats a barcode from the
// same sheet, so 箱 for G1 and 串 for G2 remain.
TEST_F(ImportFzdwTest, ImportWritesTheCorrectRowsWithPricesTimesTheFactor)
{
    const masterdata::AuxUnitStaging r = masterdata::stageAuxUnitRows(
        db(), s,
        sheetOf({{"G1", "苹果", "箱", "12", "B1"}, {"G9", "梨", "箱", "12", ""}, {"G1", "梨", "包", "6", ""},
                 {"G2", "香蕉", "把", "5", "B1"}, {"G2", "香蕉", "串", "3", ""}}));
    EXPECT_EQ(r.problemRows, 3); // the second B1 is taken by the first row
    // Staging already makes the unit names known, including 包 and 把 from rows that are not
    // imported.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_dw WHERE dw_name IN ('箱', '包', '把', '串')"), "4");

    const masterdata::AuxUnitImport out = masterdata::importStagedAuxUnits(db(), s);
    EXPECT_EQ(out.written, 2);
    EXPECT_EQ(units("G1"), "箱×12.0/B1");
    // A new unit is added next to the existing one; 件 is not in the sheet and stays.
    EXPECT_EQ(units("G2"), "件×20.0/T2;串×3.0/");
    // Each price is the goods' own times 12: 2.5 gives 30.0, 2.9 gives 34.8 and 2.45 gives 29.4. A
    // price of zero stays 0.0.
    EXPECT_EQ(scalar("SELECT g_jj||' '||g_sj||' '||g_sj1||' '||g_sj2||' '||g_sj5||' '||g_lsj||' '||g_scjj||' '||g_cbj||' '||g_pjjj "
                     "FROM qvd_goodsdw WHERE g_sn='G1'"),
              "30.0 36.0 34.8 0.0 31.2 42.0 144.0 28.8 29.4");
    EXPECT_EQ(scalar("SELECT dw_name2||' '||g_zhxs FROM qvd_goods WHERE g_sn='G1'"), "箱 12.0");
    // G2 already had 件 as its first unit, so the later 串 does not take its place in the goods row.
    EXPECT_EQ(scalar("SELECT dw_name2||' '||g_zhxs FROM qvd_goods WHERE g_sn='G2'"), "件 20.0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf2 WHERE a_name=?", {s.operatorName}), "0");
    // The total is made up of both steps: 2 written by the import and 3 counted as problems by the
    // staging.
    EXPECT_EQ(masterdata::auxUnitSummary(r, out), "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条");
}

// The same unit of the same goods is replaced and not added twice. The old barcode goes as well,
// as the sheet gives none, and the price is worked out anew: 2.5 × 10 = 25 instead of 15.
TEST_F(ImportFzdwTest, ReimportingAUnitWithoutBarcodeReplacesIt)
{
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj) VALUES ('G1', '箱', 'OLD', 6, 15)");
    masterdata::stageAuxUnitRows(db(), s, sheetOf({{"G1", "苹果", "箱", "10", ""}}));
    masterdata::importStagedAuxUnits(db(), s);
    EXPECT_EQ(units("G1"), "箱×10.0/");
    EXPECT_EQ(scalar("SELECT g_jj FROM qvd_goodsdw WHERE g_sn='G1'"), "25");
}

TEST_F(ImportFzdwTest, AFailingRowLeavesEveryUnitAsItWas)
{
    // The trigger makes the database itself fail on one unit name, an error that the checks cannot
    // foresee.
    execSql(db(), "CREATE TRIGGER refuse_unit BEFORE INSERT ON qvd_goodsdw WHEN NEW.dw_name='坏' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) VALUES ('G1', '箱', '', 6)");
    // The good row comes first, so it has already been processed when the second one fails.
    masterdata::stageAuxUnitRows(db(), s, sheetOf({{"G1", "苹果", "箱", "10", ""}, {"G2", "香蕉", "坏", "4", ""}}));
    EXPECT_THROW(masterdata::importStagedAuxUnits(db(), s), foundation::DbError);
    // The factor is 6 again and not 10: the import is undone as a whole. The staged rows also
    // survive.
    EXPECT_EQ(units("G1"), "箱×6.0/");
    EXPECT_EQ(units("G2"), "件×20.0/T2");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_tempspxf2 WHERE a_name=?", {s.operatorName}), "2");
}

TEST_F(ImportFzdwTest, FormImportsTheChosenWorkbookThroughItsKeys)
{
    const QString path = xlsx({{"G1", "苹果", "箱", "12", "B1"}, {"G9", "梨", "盒", "2", ""}});
    QStringList listed;
    const int result = run({path}, [&](TF_Spxxgl_ImportFzdw& f) {
        EXPECT_EQ(f.pages->currentIndex(), 0);
        EXPECT_FALSE(f.btnNext->isEnabled());
        // F2 opens the file dialog, which run() answers with the path. Next is enabled once a file
        // has been read.
        QTest::keyClick(&f, Qt::Key_F2);
        EXPECT_TRUE(f.btnNext->isEnabled());
        QTest::keyClick(f.btnOpen, Qt::Key_N);
        // A failed ASSERT leaves the script alone; run() then closes the form.
        ASSERT_EQ(f.pages->currentIndex(), 1);
        // The list shows problem rows too. The name for G9 is empty although the sheet says 梨, so
        // it is not taken from the sheet.
        for (int r = 0; r < f.cxGrid1->rowCount(); ++r)
            listed << f.cxGrid1->row(r).text("g_sn") + "/" + f.cxGrid1->row(r).text("g_name") + "/" + f.cxGrid1->row(r).text("ts_note");
        // Sent to the grid, where the focus would be, so the form's keys must work from there.
        QTest::keyClick(f.cxGrid1->view(), Qt::Key_F5);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(listed, (QStringList{"G1/苹果/可顺利导入", "G9//商品不存在"}));
    EXPECT_EQ(messages.notices, (QStringList{"导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"}));
    EXPECT_EQ(units("G1"), "箱×12.0/B1");
}

TEST_F(ImportFzdwTest, BackAndCancelAfterOpeningChangeNoUnit)
{
    // 件 exists with factor 20; an import would turn it into 10, so an unchanged 20 proves that
    // nothing was written.
    const QString path = xlsx({{"G2", "香蕉", "件", "10", ""}});
    const int result = run({path}, [&](TF_Spxxgl_ImportFzdw& f) {
        QTest::keyClick(&f, Qt::Key_F2);
        QTest::keyClick(&f, Qt::Key_N);
        QTest::keyClick(f.cxGrid1->view(), Qt::Key_P); // the list does not swallow it
        EXPECT_EQ(f.pages->currentIndex(), 0);
        // Going back drops the opened file: it has to be opened again before going on.
        EXPECT_FALSE(f.btnNext->isEnabled());
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(units("G2"), "件×20.0/T2");
    EXPECT_TRUE(messages.notices.isEmpty());
}

// The first file has two problem rows and the second none. The result must speak of 1 row and 0
// failures, so opening a file replaces the staged rows and the count of the one before.
TEST_F(ImportFzdwTest, ASecondFileCountsItsProblemRowsFromZero)
{
    const QString bad = xlsx({{"G9", "梨", "箱", "12", ""}, {"G1", "苹果", "箱", "1", ""}});
    const QString good = xlsx({{"G1", "苹果", "箱", "12", ""}});
    run({bad, good}, [&](TF_Spxxgl_ImportFzdw& f) {
        f.btnOpen->click();
        f.btnOpen->click();
        f.btnNext->click();
        EXPECT_EQ(f.cxGrid1->rowCount(), 1);
        f.btnImport->click();
    });
    EXPECT_EQ(messages.notices, (QStringList{"导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条"}));
    EXPECT_EQ(units("G1"), "箱×12.0/");
}

TEST_F(ImportFzdwTest, ASheetWithoutRowsImportsNothing)
{
    // The workbook holds the caption row alone.
    const QString path = xlsx({});
    run({path}, [&](TF_Spxxgl_ImportFzdw& f) {
        f.btnOpen->click();
        f.btnNext->click();
        f.btnImport->click();
        // The notice takes the place of the import and the form remains open for another file.
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(messages.notices, (QStringList{"模板中没有数据，不能进行导入操作！"}));
    EXPECT_EQ(units("G1"), "");
}

TEST_F(ImportFzdwTest, ANonWorkbookIsRefusedAndStagesNothing)
{
    // The name ends in .xlsx but the content is plain text, so the refusal has to come from
    // reading the file.
    const QString path = files.filePath("units.xlsx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    run({path}, [&](TF_Spxxgl_ImportFzdw& form) {
        form.btnOpen->click();
        EXPECT_FALSE(form.btnNext->isEnabled());
    });
    ASSERT_EQ(messages.notices.size(), 1);
    // Compares the beginning alone, so that further text after it does not matter.
    EXPECT_TRUE(messages.notices.first().startsWith("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
}

} // namespace
