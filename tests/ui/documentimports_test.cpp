// The Excel line import and the order import over kinds other than the ones they were written for.
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/workbooks.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/fromorder.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "ui/document/documentwindow.h"
#include "ui/document/lineimport.h"
#include "ui/document/orderimport.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::execSql;

namespace {

class DocumentImportsTest : public test::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The fixed clock keeps dates and document numbers the same on every run.
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        s.canSeeCostPrice = true;
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_forbid) VALUES ('100002', '华联超市', 0)");
    }
};

// ---- the Excel line import ----------------------------------------------------------------

const ui::LineImportKind testLineImport{.form = "TestLineImport",
                                        .title = "单据导入",
                                        .templateFile = "模板文件/测试模板.xlsx",
                                        .next = "btnNext",
                                        .exit = "btnExit",
                                        .link = "labTemplate",
                                        .grid = "cxGrid1",
                                        .prev = "btnPrev",
                                        .exit2 = "btnExit2"};

// One kind of document to import into; name becomes the test's suffix and prefix finds the kind.
struct ImportCase {
    const char* name;
    const char* prefix;
};
TARV_PRINTS_AS_NAME(ImportCase)

class LineImportKindTest : public DocumentImportsTest, public ::testing::WithParamInterface<ImportCase> {};

// Runs the same workbook into each kind. Of its three rows only G1 becomes a line: G2 has quantity
// 0, and G9 is a code used nowhere else in these tests. The result is therefore 1 imported and 2
// failed, both in the return value and in the notice.
TEST_P(LineImportKindTest, TheImportableRowsBecomeLinesOfTheEntrysKind)
{
    const foundation::DocumentKind& kind = *foundation::findKind(QLatin1String(GetParam().prefix));
    foundation::DocumentEntry entry(db(), s, kind);
    // The entry is started before the import so that it has a number for the lines to be stored
    // under; the query below looks them up by it.
    entry.start(QStringLiteral("2026-12-15"));
    const QString path = home() + "/导入.xlsx";
    test::writeWorkbook(path, {{"商品编号", "商品名称", "单价", "数量", "备注"},
                               {"G1", "苹果", "12", "2", "整箱"},
                               {"G2", "香蕉", "6", "0", ""},
                               {"G9", "无", "1", "1", ""}});
    ui::LineImport dialog(db(), s, *folder, testLineImport);
    // The callback is entered twice. The first call is for the import dialog, whose btnOpenClick
    // opens a file dialog; that one comes back into the same callback and is told apart by the
    // cast. It only picks the workbook and accepts, after which the outer call goes on with the
    // next step.
    dialogs.drive([&](QDialog& d) {
        if (auto* file = qobject_cast<QFileDialog*>(&d)) {
            file->selectFile(path);
            return int(QDialog::Accepted);
        }
        dialog.show();
        dialog.btnOpenClick();
        dialog.btnNextClick();
        // The grid shows all three rows, the ones that will fail included; they are sorted out at
        // the import, not at the reading.
        EXPECT_EQ(dialog.cxGrid1->rowCount(), 3);
        dialog.btnImportClick();
        return dialog.result();
    });
    EXPECT_EQ(dialog.importInto({.kind = &kind, .entry = &entry}), 1);
    EXPECT_EQ(dialogs.shown.value(0), "TestLineImport");
    EXPECT_EQ(dialog.windowTitle(), "单据导入");
    EXPECT_EQ(messages.notices, QStringList{"导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条"});
    // Table and column names differ between kinds, so they are taken from the kind and put in for
    // %1 to %4. The %s and %g belong to the SQL printf and are left alone by arg, which replaces
    // only numbered markers. For G1 with quantity 2 the row reads G1:2:整箱.
    const QString lines = QStringLiteral("SELECT group_concat(printf('%s:%g:%s', g_sn, %1, %2)) FROM %3 WHERE %4=?")
                              .arg(QLatin1String(kind.line.quantity), QLatin1String(kind.line.remark), QLatin1String(kind.lines),
                                   QLatin1String(kind.lineNumber));
    EXPECT_EQ(row(lines, {entry.number()}), "G1:2:整箱");
    EXPECT_EQ(entry.ownLineCount(), 1);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0") << "the staging rows are cleared";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineImportKindTest,
                         ::testing::Values(ImportCase{"purchase_return", "CT"}, ImportCase{"sale", "XS"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the order import ---------------------------------------------------------------------

std::vector<ui::GridColumn> importLineColumns()
{
    return {{.field = "g_sn", .caption = "商品编号"}};
}

// A window's pendingKind is a plain function without arguments, so the prefix has to come in as a
// template argument. Each prefix gets an instance with its own static kind, built at the first
// call and valid until the program ends, which lets the function return a reference.
template <const char* Prefix>
const ui::PendingTabKind& importPendingOf()
{
    static const ui::PendingTabKind kind = ui::completedPendingKind({.prefix = Prefix, .rightsModule = "cggl", .auditRight = 6});
    return kind;
}

// A string literal cannot be a template argument itself; a named array with static storage can.
constexpr char receiptPrefix[] = "CJ";

// Another description of the order import than the receipt window's: its own names, texts,
// statements and columns.
const ui::OrderImportKind& testOrderImport()
{
    // The search conditions are written against the aliases of the statements. The date, status,
    // not-imported and key fields use d, which both ordersSelect and linesSelect define, while
    // goodsFields uses l, which only linesSelect has. A renamed alias must therefore be changed in
    // the statements and the conditions alike.
    static const ui::OrderImportKind kind{
        .form = "OrderIntoReceipt",
        .title = "从订单导入",
        .target = "CJ",
        .orders = {.name = "cxGridDdView", .query = "Q_Orders", .columns = {{.field = "gl_djh", .caption = "单据号"}}},
        .orderLines = {.name = "cxGridDdspView", .query = "Q_OrderLines", .columns = {{.field = "g_sn", .caption = "商品编号"}}},
        .lines = {.name = "cxGridMxView", .query = "Q_Lines", .columns = {{.field = "g_sn", .caption = "商品编号"}}},
        .ordersSelect = "SELECT d.id, d.gl_djh, d.j_note, c.ck_name FROM qvd_cgd d LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn "
                        "LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn ",
        .ordersOrder = "ORDER BY d.id",
        .orderLinesSelect = "SELECT l.id, l.g_sn FROM qvd_cgsp l WHERE l.gl_djh=? ORDER BY l.id",
        .linesSelect = "SELECT l.id, d.gl_djh, l.g_sn FROM qvd_cgsp l JOIN qvd_cgd d ON d.gl_djh=l.gl_djh "
                       "LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn "
                       "LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn ",
        .linesOrder = "ORDER BY l.id",
        .dateColumn = "d.j_jhrq",
        .statusCondition = "d.j_status=1",
        .notImported = "coalesce(d.j_qk,0)=0",
        .keyFields = {"d.gl_djh", "d.j_note"},
        .goodsFields = {"l.g_sn"},
        .labelFields = {"j_note"},
        .warehouseCaption = "仓库：",
        .keyCaption = "单据号/备注：",
        .fillWarehouses =
            [](QComboBox& box, foundation::Db& db, const foundation::Session&) {
                ui::fillCodeCombo(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                                  QStringLiteral("id"), QString::fromUtf8(ui::allWarehousesCaption));
            },
    };
    return kind;
}

TEST_F(DocumentImportsTest, TheOrderImportOfAnotherDescriptionFillsTheWindowFromTheOrder)
{
    const QString order = QStringLiteral("CD26121010001");
    test::DocOptions o;
    // Two lines, 4 of G1 and 2 of G2, are enough to tell the order list from the line list and to
    // see that the import keeps their sequence.
    save(order, {{"G1", 4, 10}, {"G2", 2, 5}}, o);
    execSql(db(), "UPDATE qvd_cgd SET j_note='急单' WHERE gl_djh=?", {order});
    test::YesToAll yes;
    // The import lists only orders with j_status=1, so the order has to be audited before the
    // dialog is opened.
    ASSERT_TRUE(foundation::auditDocument(db(), s, order, yes));

    const ui::DocumentWindowKind windowKind{
        .prefix = "CJ", .formName = "TestWindow", .caption = "测试单据", .pendingCaption = "待审核", .module = "cggl",
        .addRight = 1, .newGoodsRight = 0, .settlementKind = "cg", .printKind = "cgjh",
        .templateSetting = nullptr, .remarkCaller = nullptr, .savedLogName = "测试单", .lineColumns = importLineColumns,
        .linesStatement = nullptr, .pendingKind = importPendingOf<receiptPrefix>};
    ui::DocumentWindow w(db(), s, windowKind);
    w.FormActivate();

    ui::OrderImport dialog(db(), s, testOrderImport());
    dialogs.drive([&](QDialog&) {
        dialog.show();
        EXPECT_EQ(dialog.cxGridDdView->rowCount(), 1);
        EXPECT_EQ(dialog.cxGridDdspView->rowCount(), 2);
        // labelFields names j_note, so the label shows the note of the current order.
        EXPECT_EQ(dialog.lDdInfo->text(), "急单");
        // Line mode searches the order lines through linesSelect. Of the order's two lines only
        // the one with G2 matches the key.
        dialog.rMxb->setChecked(true);
        dialog.tKey3->setText(QStringLiteral("G2"));
        dialog.search();
        EXPECT_EQ(dialog.cxGridMxView->rowCount(), 1) << "the line mode's key takes the goods too";
        dialog.rDjb->setChecked(true);
        // Back in order mode the key is matched against the order number and the note. Neither
        // contains G2, so the key is emptied and the search run again to have the order back in
        // the list before OK is pressed.
        dialog.tKey3->clear();
        dialog.search();
        dialog.btnOK->click();
        return dialog.result();
    });
    // Unlike the line import, which returns a count, this one returns the dialog's result code.
    EXPECT_EQ(dialog.importInto(w), int(QDialog::Accepted));
    EXPECT_EQ(dialogs.shown, QStringList{"OrderIntoReceipt"});
    EXPECT_EQ(dialog.windowTitle(), "从订单导入");
    // The inner query fixes the order by id before group_concat joins the rows. Quantities are
    // real numbers, so 4 reads 4.0 as text, and gl_djh2 keeps the number of the order each line
    // came from.
    EXPECT_EQ(row("SELECT group_concat(g_sn||':'||jh_sl||':'||gl_djh2) FROM (SELECT * FROM qvd_jhsp WHERE j_sn=? ORDER BY id)",
                  {w.entry().number()}),
              "G1:4.0:" + order + ",G2:2.0:" + order);
    // The header takes over the order's number and note along with the lines.
    EXPECT_EQ(w.tsn2->text(), order);
    EXPECT_EQ(w.tnote->text(), "急单");
}

TEST_F(DocumentImportsTest, OrderLinesGoOnlyIntoAKindAnOrderKindFeeds)
{
    foundation::DocumentEntry salesReturn(db(), s, *foundation::findKind(QStringLiteral("XT")));
    salesReturn.start(QStringLiteral("2026-12-15"));
    // No order kind feeds XT, so the lookup gives nullptr and the import must throw rather than
    // quietly add nothing.
    EXPECT_EQ(foundation::orderSourceOf(salesReturn.kind()), nullptr);
    EXPECT_THROW(foundation::importOrderLines(db(), s, salesReturn, {1}, foundation::OrderQuantity::Ordered), std::invalid_argument);
    // The two directions have to agree: from the target kind to its source, and from that source
    // back to the order kind, CJ from CD and XS from XD.
    for (const auto& [target, order] : {std::pair{"CJ", "CD"}, std::pair{"XS", "XD"}}) {
        const foundation::OrderSource* source = foundation::orderSourceOf(*foundation::findKind(QLatin1String(target)));
        ASSERT_NE(source, nullptr);
        EXPECT_STREQ(foundation::orderKindOf(*source).prefix, order);
    }
}

} // namespace
