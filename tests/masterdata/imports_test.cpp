// The Excel imports of goods, customers and suppliers: the caption mapping, the rows offered and
// their statuses, each row written wholly or not at all, the opening stock and balances they
// bring, and the goods wizard driven through a workbook from the open dialog.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/imports/imports.h"
#include "masterdata/partnerimport.h"
#include "masterdata/spxxgl_import.h"
#include "tests/support/workbooks.h"
#include "ui/listkit/goodsclasstree.h"

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {

using namespace masterdata;
using foundation::ImportStatus;

namespace {

// What one import leaves behind: the tally runImport returns, and the offered rows with the
// statuses they hold once it is done.
struct ImportRun {
    foundation::ImportTally tally;
    std::vector<foundation::ImportListRow> rows;
    // A row still Listed after the run was never imported, as an unticked one, and shows as "-",
    // so a test can compare the outcomes of all offered rows as one string.
    QStringList statuses() const
    {
        QStringList out;
        for (const auto& r : rows) out << (r.status == ImportStatus::Listed ? QStringLiteral("-") : r.statusText);
        return out;
    }
};

class ImportsTest : public MasterdataFixture {
protected:
    QString warehouse() { return scalar("SELECT ck_sn FROM qvd_ckxx ORDER BY id LIMIT 1"); }

    // The mechanism as the wizard runs it, over a sheet built in memory; `skip` lists rows left
    // unticked.
    template <class MakeWriter>
    ImportRun run(const QString& table, const QString& nameField, const QStringList& captions, const QList<QStringList>& cells,
            MakeWriter make, std::set<int> skip = {}, bool unlistedFail = false)
    {
        // The sheet is built with the imprecise cells the test has set by now, so they must be
        // filled in before the run.
        platform::SheetTable sheet{QStringLiteral("Sheet1"), captions, cells, imprecise};
        const auto mapping = foundation::buildImportMapping(db(), table, captions);
        const auto columns = foundation::importColumns(mapping, foundation::importFields(db(), table));
        // Field to caption, the other way round from the sheet, so that a refusal can quote the
        // user's own heading, as in “预设进价”不是有效的数字. Columns without a field all fall under one
        // empty key.
        QHash<QString, QString> names;
        for (const auto& m : mapping) names.insert(m.field, m.caption);
        ImportRun r;
        // The name column decides which rows are offered: a row whose name is empty is left out of
        // the list, so r.rows can be shorter than the sheet.
        r.rows = foundation::buildImportList(db(), sheet, columns.value(nameField, -1),
                                             [&](const QStringList& row, int) { return row.value(columns.value(nameField)); }, true);
        // The indexes in `skip` count the offered rows, not the sheet's rows; the two drift apart
        // after the first row without a name.
        for (int i : skip) r.rows[i].selected = false;
        // Sheet rows that were not offered, counted as failures only where the caller asks. Five
        // customer rows with one nameless give four offered rows and 1 here.
        const int unlisted = unlistedFail ? int(cells.size() - r.rows.size()) : 0;
        std::vector<int> codes;
        // The number and barcode columns are digits that must survive exactly, so they are named
        // to runImport for its warning about imprecise cells. Only columns the sheet maps are
        // passed.
        for (const char* f : {"g_sn", "g_sptm"})
            if (columns.contains(f)) codes.push_back(columns.value(f));
        // make() is called once, so a single importer sees every row of the run in order. The
        // statuses are written back into r.rows, which is why the rows are returned beside the
        // tally.
        r.tally = foundation::runImport(db(), sheet, r.rows, make(columns, names), {}, unlisted, codes);
        return r;
    }

    // Cells whose number was kept inexactly, as pairs of data row and column, both from 0 and the
    // caption row not counted. The set stays in force for every later run of the same test;
    // googletest makes a new fixture for each test.
    std::set<std::pair<int, int>> imprecise;

    ImportRun goods(const QStringList& captions, const QList<QStringList>& cells, GoodsImportSetup setup = {}, std::set<int> skip = {})
    {
        // Both assignments hang on the one `if` through the comma: the class code and its cid are
        // defaulted together or not at all. Tests that give no class find their goods again with
        // gc_cid=2.
        if (setup.classCode.isEmpty()) setup.classCode = QStringLiteral("1000"), setup.classCid = 2;
        if (setup.warehouse.isEmpty()) setup.warehouse = warehouse();
        return run(QStringLiteral("qvd_goods"), QStringLiteral("g_name"), captions, cells, [&](auto columns, auto names) {
            // The importer is held by shared_ptr so that copies of the returned callable go on
            // using one importer and whatever it keeps between rows.
            auto importer = std::make_shared<GoodsImporter>(db(), s, setup, columns, names);
            return [importer](const QStringList& row) { (*importer)(row); };
        }, skip);
    }

    // As goods(), but a partner row without a name counts as a failed row, where the goods import
    // leaves it out of the tally altogether.
    ImportRun partners(const PartnerKind& kind, const QStringList& captions, const QList<QStringList>& cells)
    {
        return run(QLatin1String(kind.table), kind.nameColumn(), captions, cells, [&](auto columns, auto names) {
            auto importer = std::make_shared<PartnerImporter>(db(), s, kind, columns, names);
            return [importer](const QStringList& row) { (*importer)(row); };
        }, {}, true);
    }

    // `columns` is pasted into the statement as it stands, so it may be a whole SQL expression
    // joining several columns; the name is bound. The name should be unique, as one value is read
    // back.
    QString goodsOf(const QString& name, const char* columns)
    {
        return scalar(QStringLiteral("SELECT %1 FROM qvd_goods WHERE g_name=?").arg(QLatin1String(columns)), {name});
    }
};

TEST_F(ImportsTest, CaptionsMapToTheCatalogueAndOnlyToIt)
{
    // Four captions are known. 产地 is not in the catalogue, and the last differs from 商品名称 by a
    // trailing space, which is enough to leave it unmapped.
    const auto rows = foundation::buildImportMapping(db(), QStringLiteral("qvd_goods"),
                                                     {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                                      QStringLiteral("预设进价"), QStringLiteral("产地"), QStringLiteral("商品名称 ")});
    QStringList got;
    for (const auto& r : rows) got << r.field + (r.selected ? QStringLiteral("+") : QStringLiteral("-"));
    EXPECT_EQ(got.join(' ').toStdString(), "g_sn+ g_name+ dw_name+ g_jj+ - -");
    // Building the mapping also stores it, one row for each caption, with an empty field and 0
    // where nothing matched.
    EXPECT_EQ(scalar("SELECT group_concat(i_excelfield || ':' || i_fieldid || ':' || i_sele, ' ') FROM qvd_importchk"),
              QStringLiteral("商品编号:g_sn:1 商品名称:g_name:1 单位:dw_name:1 预设进价:g_jj:1 产地::0 商品名称 ::0"));

    // A field that is not in the catalogue never becomes a column; a later column wins a field.
    std::vector<foundation::MappingRow> edited = rows;
    // Only the fields are edited; `selected` stays false on both rows. That column 5 still wins
    // g_jj from column 3 shows that importColumns goes by the field and not by the tick.
    edited[4].field = QStringLiteral("g_kc); DROP TABLE qvd_goods; --");
    edited[5].field = QStringLiteral("g_jj");
    const auto columns = foundation::importColumns(edited, foundation::importFields(db(), QStringLiteral("qvd_goods")));
    EXPECT_EQ(columns.value(QStringLiteral("g_jj")), 5);
    // g_sn, g_name, dw_name and g_jj: the text that is no catalogue field has been dropped.
    EXPECT_EQ(columns.size(), 4);
}

TEST_F(ImportsTest, EachRowGetsItsStatusAndReason)
{
    // Gives an existing goods the barcode that the third row of the sheet will bring again.
    execSql(db(), "UPDATE qvd_goods SET g_sptm='6901' WHERE g_sn='G1'");
    const QStringList captions = {"商品编号", "商品名称", "单位", "预设进价", "商品条码", "预设售价"};
    // Number cells may carry thousands separators, a currency sign or spaces around them:
    // "1,234.50", "￥12" and " 3 " are read as 1234.5, 12 and 3. A blank price is 0, but "12元" is
    // refused, and a unit of one space counts as empty. The last argument unticks 不导入.
    const ImportRun r = goods(captions,
                        {
                            {"", "可乐", "瓶", "1,234.50", "", "￥12"},
                            {"", "无单位", " ", "1", "", ""},
                            {"", "重条码", "瓶", "1", "6901", ""},
                            {"", "坏价", "瓶", "12元", "", ""},
                            {"", "不导入", "瓶", "1", "", ""},
                            {"", "雪碧", "瓶", "", "", " 3 "},
                        },
                        {}, {4});
    EXPECT_EQ(r.statuses().join('|').toStdString(),
              "导入成功|导入失败,单位不能为空!|导入失败,商品条码已经存在!|导入失败,“预设进价”不是有效的数字!|-|导入成功");
    // The stored list keeps the same outcome: image 2 for an imported row, 3 for a refused one and
    // 1 for the row left unticked.
    EXPECT_EQ(scalar("SELECT group_concat(id_image || ':' || id_status, '|') FROM qvd_importdata ORDER BY id"),
              QStringLiteral("2:导入成功|3:导入失败,单位不能为空!|3:导入失败,商品条码已经存在!|3:导入失败,“预设进价”不是有效的数字!|1:|2:导入成功"));
    // The average cost starts out as the purchase price, even with no opening stock on the sheet.
    EXPECT_EQ(goodsOf("可乐", "g_jj || ' ' || g_sj || ' ' || g_pjjj"), QStringLiteral("1234.5 12.0 1234.5"));
    EXPECT_EQ(goodsOf("雪碧", "g_jj || ' ' || g_sj"), QStringLiteral("0.0 3.0"));
    // The three groups add up to the total: 2 imported, 3 failed and 1 unticked make 6.
    EXPECT_EQ(foundation::importSummaryText(r.tally),
              QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入2条\r\n\r\n失败3条\r\n\r\n取消导入1条"));

    // Without automatic numbers the sheet's number counts, and a taken one is refused.
    GoodsImportSetup own;
    own.autoNumber = false;
    const ImportRun numbered = goods(captions, {{"G1", "重号", "瓶", "1", "", ""}, {"A'1", "新号", "瓶", "1", "", ""}}, own);
    EXPECT_EQ(numbered.statuses().join('|').toStdString(), "导入失败,商品编号已经存在!|导入成功");
    // The ASCII apostrophe of A'1 is stored as the full-width quote ‘, so a later search must look
    // for that form.
    EXPECT_EQ(goodsOf("新号", "g_sn"), QStringLiteral("A‘1"));
}

TEST_F(ImportsTest, ABarcodeTooLongForANumberCellImportsWithAWarning)
{
    // As a spreadsheet program keeps 12345678901234567 typed into a number cell.
    imprecise = {{0, 1}};
    // Only the first row's barcode is marked imprecise. It is imported with the digits the sheet
    // holds, ending in 568, and the doubt is told in the status; the short code gets no warning.
    const ImportRun r = goods({"商品名称", "商品条码", "单位"}, {{"长码", "12345678901234568", "个"}, {"短码", "6901", "个"}});
    EXPECT_EQ(r.statuses().join('|').toStdString(), "导入成功,数字超过15位,末尾几位可能已被表格程序改变|导入成功");
    EXPECT_EQ(goodsOf("长码", "g_sptm"), "12345678901234568");
}

TEST_F(ImportsTest, AutomaticNumbersFollowTheClassAndARefusedRowUsesNone)
{
    // The highest number in the class is now 20000005, so the import must go on from 20000006.
    execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, gc_sn, gc_cid, dw_name) VALUES ('20000005', '旧', '1000', 2, '个')");
    // With automatic numbering the sheet's X9 is ignored, so using it twice is no clash. 乙 has no
    // unit and is refused before it takes a number: 甲 gets 20000006 and 丙 20000007, with no gap.
    goods({"商品编号", "商品名称", "单位"}, {{"X9", "甲", "个"}, {"", "乙", ""}, {"X9", "丙", "个"}});
    EXPECT_EQ(scalar("SELECT group_concat(g_sn || g_name, ' ') FROM (SELECT * FROM qvd_goods WHERE gc_cid=2 AND g_sn<>'00000000' ORDER BY g_sn)"),
              QStringLiteral("20000005旧 20000006甲 20000007丙"));
}

TEST_F(ImportsTest, EveryGoodsGetsItsOpeningStock)
{
    const QString month = s.clock.date().toString("yyyy-MM");
    goods({"商品名称", "单位", "预设进价", "期初库存", "颜色"}, {{"白板", "块", "2", "", ""}, {"黑板", "块", "2.5", "4", "黑色"}});
    const QString w = warehouse();
    // The opening entry is dated 1 January five years before the clock's year, so it lies ahead of
    // ordinary documents.
    const QString opening = QString::number(s.clock.date().year() - 5) + "-01-01";
    // A blank opening stock still makes a stock row and a ledger row, both with 0. For 黑板 the
    // amount is quantity times purchase price: 4 × 2.5 = 10.0. The trailing space is there because
    // the document number is empty.
    for (const auto& [name, stock, ledger] : {std::tuple{"白板", "0.0", "qc 0.0 0.0 期初建账 "}, std::tuple{"黑板", "4.0", "qc 4.0 10.0 期初建账 "}}) {
        const QString number = goodsOf(QString::fromUtf8(name), "g_sn");
        EXPECT_EQ(scalar("SELECT printf('%.1f', kc_sl) FROM qvd_kcsp WHERE g_sn=? AND ck_sn=?", {number, w}), QString::fromUtf8(stock)) << name;
        EXPECT_EQ(scalar("SELECT gl_flag || ' ' || gl_sl || ' ' || gl_je || ' ' || ghs_name || ' ' || gl_djh FROM qvd_goodslist WHERE g_sn=?", {number}),
                  QString::fromUtf8(ledger))
            << name;
        EXPECT_EQ(scalar("SELECT gl_kdrq FROM qvd_goodslist WHERE g_sn=?", {number}), opening);
    }
    // The month's balance for the warehouse must equal its stock rows, in quantity and in quantity
    // times cost. It is compared with a sum and not with fixed figures, so goods from the fixture
    // may hold stock too.
    EXPECT_EQ(scalar("SELECT js_sl || ' ' || js_zje FROM qvd_kcjs WHERE js_rq=? AND ck_sn=?", {month, w}),
              scalar("SELECT sum(kc_sl) || ' ' || sum(kc_sl*kc_cbj) FROM qvd_kcsp WHERE ck_sn=? AND g_sn<>'00000000'", {w}));
    // A colour named on the sheet is found in the colour table, with its pinyin initials as short
    // code: 黑色 gives HS.
    EXPECT_EQ(scalar("SELECT color_jm FROM qvd_color WHERE color_name='黑色'"), QStringLiteral("HS"));
}

TEST_F(ImportsTest, ARowThatFailsHalfWayLeavesNothingOfItself)
{
    // The ledger refuses one goods after its goods row and stock row were written.
    execSql(db(), "CREATE TRIGGER refuse_one BEFORE INSERT ON qvd_goodslist WHEN NEW.g_name='坏' "
                  "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    const ImportRun r = goods({"商品名称", "单位", "期初库存"}, {{"好", "个", "1"}, {"坏", "个", "2"}, {"", "", ""}, {"也好", "个", "3"}});
    EXPECT_EQ(r.rows.size(), 3u) << "a row without a name is not listed";
    // The nameless row is not counted: four sheet rows, three in the tally.
    EXPECT_EQ(r.tally.count, 3);
    EXPECT_EQ(r.rows[1].status, ImportStatus::Refused);
    EXPECT_TRUE(r.rows[1].statusText.contains("磁盘已满"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_name='坏'"), "0");
    // Only the refused row brought a quantity of 2, so this finds its stock row if it had stayed.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE kc_sl=2"), "0");
    // 也好 comes after the failure and is still imported, so the undo covers one row and not the
    // run.
    EXPECT_EQ(scalar("SELECT group_concat(g_name, ' ') FROM (SELECT g_name FROM qvd_goods WHERE gc_cid=2 AND g_sn<>'00000000' ORDER BY id)"), "好 也好");
}

TEST_F(ImportsTest, CustomersBringTheirTypeAndOpeningReceivable)
{
    execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kt_sn) VALUES ('100900', '老客户', '1000')");
    // 金牌 is a type that does not exist, the third row has no name, 老客户 is already there, and 三百 is
    // a number only in words.
    const ImportRun r = partners(customerKind, {"客户名称", "客户类型", "期初应收", "所属地区"},
                           {{"新客户", "二级", "300", "东区"}, {"无类型", "金牌", "0", ""}, {"", "二级", "5", ""},
                            {"老客户", "", "", ""}, {"坏账", "", "三百", ""}});
    // Four statuses for five rows, since the nameless one is not offered; the summary still counts
    // it among its 3 failures.
    EXPECT_EQ(r.statuses().join('|').toStdString(),
              "导入成功|导入成功|导入失败,客户已经存在!|导入失败,“期初应收”不是有效的数字!");
    EXPECT_EQ(foundation::importSummaryText(r.tally),
              QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条\r\n\r\n取消导入0条"));
    const QString fresh = scalar("SELECT kh_sn FROM qvd_khxx WHERE kh_name='新客户'");
    EXPECT_EQ(scalar("SELECT kt_sn || kt_name || ' ' || kh_lwje || ' ' || ck_sn FROM qvd_khxx WHERE kh_sn=?", {fresh}),
              QStringLiteral("1002二级 300.0 -1"));
    // The opening receivable is both the customer's balance and a YS document of the same 300, so
    // the two agree.
    EXPECT_EQ(scalar("SELECT k_djlx || ' ' || k_note || ' ' || k_yfje FROM qvd_ysyfk_dj WHERE k_ghskh=? AND k_type='kh'", {fresh}),
              QStringLiteral("YS 导入时应收款 300.0"));
    // An unknown customer type is not added but falls back to 零售客户, unlike the supplier import,
    // which creates the type.
    EXPECT_EQ(scalar("SELECT kt_sn || kt_name FROM qvd_khxx WHERE kh_name='无类型'"), QStringLiteral("1000零售客户"));
    // An opening balance of 0 writes no document.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ysyfk_dj WHERE k_ghskh=(SELECT kh_sn FROM qvd_khxx WHERE kh_name='无类型')"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_zone WHERE z_name='东区'"), "1");
}

TEST_F(ImportsTest, SuppliersAddTheTypesTheyName)
{
    const ImportRun r = partners(supplierKind, {"供货商名称", "供货商类型", "期初应付"}, {{"新厂", "批发商", "1,200.50"}, {"二厂", "批发商", ""}});
    EXPECT_EQ(r.tally.imported, 2);
    // Both rows name the new type, yet it is added once: the second row finds what the first
    // created.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ghstype WHERE gt_name='批发商'"), "1");
    EXPECT_EQ(scalar("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_name='新厂'"), "1200.5");
    EXPECT_EQ(scalar("SELECT k_note FROM qvd_ysyfk_dj WHERE k_type='ghs' AND k_ghskh=(SELECT ghs_sn FROM qvd_ghsxx WHERE ghs_name='新厂')"),
              QStringLiteral("导入时应付款"));
}

TEST_F(ImportsTest, UntickingAColumnForgetsItsFieldExceptInTheCustomerGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("partners.xlsx");
    for (const char* form : {"TF_Ghsgl_Import", "TF_Khgl_Import"}) {
        const bool customer = QByteArray(form) == "TF_Khgl_Import";
        writeWorkbook(path, {{customer ? "客户名称" : "供货商名称", "联系人"}, {"甲方", "王五"}});
        auto* wizard = forms->form<ui::ImportWizard>(QString::fromLatin1(form));
        wizard->show();
        // The answer to the file dialog is set up before F2 opens it.
        dialogs.drive([&](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(path);
            return QDialog::Accepted;
        });
        QTest::keyClick(wizard, Qt::Key_F2);
        ASSERT_EQ(wizard->mapping().size(), 2u) << form;
        wizard->setMapping(1, false, wizard->mapping()[1].field);
        // Unticking clears the field in the supplier wizard, while the customer wizard keeps it.
        EXPECT_EQ(wizard->mapping()[1].field.isEmpty(), !customer) << form;
        wizard->next();
        QTest::keyClick(wizard, Qt::Key_F5);
        const char* contact = customer ? "SELECT kh_lxr FROM qvd_khxx WHERE kh_name='甲方'" : "SELECT ghs_lxr FROM qvd_ghsxx WHERE ghs_name='甲方'";
        // What the kept field means for the data: the customer's contact is imported although its
        // column is unticked, as the import goes by field. The supplier's contact stays empty.
        EXPECT_EQ(scalar(contact), customer ? "王五" : "") << form;
        wizard->close();
    }
}

TEST_F(ImportsTest, TheGoodsWizardImportsAWorkbookFromTheOpenDialog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("商品.xlsx");
    writeWorkbook(path, {{"商品名称", "单位", "预设进价", "期初库存", "产地"}, {"苹果汁", "瓶", "3.50", "10", "烟台"}, {"", "", "", "", ""},
                         {"梨汁", "瓶", "0.00", "1,000", ""}},
                  true);
    auto* wizard = forms->form<TF_Spxxgl_Import>("TF_Spxxgl_Import");
    wizard->show();
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("准备开始"));
    QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard->labClass->text(), QStringLiteral("所选类别：默认类别"));
    ASSERT_GT(wizard->comCk->count(), 0);
    QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "下一步 waits for a workbook";
    dialogs.drive([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(path);
        return QDialog::Accepted;
    });
    QTest::keyClick(wizard, Qt::Key_F2);
    EXPECT_FALSE(wizard->mapping()[4].selected) << "产地 is no goods field";
    QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
    ASSERT_EQ(wizard->rows().size(), 2u);
    // The label already shows the number the row is going to get, and the empty sheet row in
    // between takes none.
    EXPECT_EQ(wizard->rows()[1].label, QStringLiteral("[20000002]梨汁"));
    EXPECT_EQ(wizard->grpRows->title(), QStringLiteral("选择要导入的 商品资料（共2条记录）"));
    QTest::keyClick(wizard, Qt::Key_F5);
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    // The list's numbers are the ones really given, and "1,000" arrives as a stock of 1000.
    EXPECT_EQ(scalar("SELECT group_concat(g_sn || g_name || g_kc, ' ') FROM (SELECT * FROM qvd_goods WHERE gc_cid=2 AND g_sn<>'00000000' ORDER BY g_sn)"),
              QStringLiteral("20000001苹果汁10.0 20000002梨汁1000.0"));
    // A second 导入 would bring every goods in twice; it waits for the list to be built again.
    QTest::keyClick(wizard, Qt::Key_F5);
    EXPECT_EQ(messages.notices.size(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE gc_cid=2 AND g_sn<>'00000000'"), "2");
    wizard->close();
}

} // namespace
} // namespace tarv::test
