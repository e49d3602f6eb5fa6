/*
 * Drives the forms that fill a split or bundle entry: the part line editors, the goods pickers and
 * the template import. A test opens a form through the registry while a queued callback plays the
 * operator, typing, clicking and reading the controls before the form closes. Editors and pickers
 * stage their rows in qvd_tempspxf2, and a picker's OK copies them into the entry's own line
 * table. Template import writes to that table directly for a given quantity.
 */
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_import.h"
#include "stock/cfkb_sele.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using ui::LineMode;

// G1 苹果 and G2 香蕉 in 100001; G3 盒子 (average cost 2) in 门店 100002 with a stock row set by each test.
class CfkbPartsTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        s.canSeeCostPrice = true;
        // Only the goods is created here. Its stock row is left to the tests, as the limits they
        // check depend on the quantity.
        addGoods(QStringLiteral("G3"), QStringLiteral("盒子"), 2);
        splitEntry = std::make_unique<DocumentEntry>(db(), s, *findKind(QStringLiteral("CF")));
        bundleEntry = std::make_unique<DocumentEntry>(db(), s, *findKind(QStringLiteral("KB")));
        // An entry needs its date and number before lines can be put under it, so both are started
        // whichever one a test uses.
        split().start(QStringLiteral("2026-12-10"));
        bundle().start(QStringLiteral("2026-12-10"));
    }

    // The target points into the entry, which must outlive the call. G1 as header goods is what
    // the pickers leave out of their lists.
    ui::LineTarget target(DocumentEntry& e, const char* warehouse = "100002")
    {
        return {.kind = &e.kind(), .entry = &e, .warehouse = QString::fromLatin1(warehouse), .headerGoods = QStringLiteral("G1")};
    }
    // The editor's quantity typed, then OK; the notices it gave.
    QStringList confirmEditor(const char* form, double quantity, DocumentEntry& e, double cost = -1)
    {
        // Queued before the form is opened, since the edit call below does not return until the
        // callback has finished with the dialog.
        dialogs.drive([&](QDialog& d) {
            auto* editor = dynamic_cast<stock::PartLineDialog*>(&d);
            if (!editor) return int(QDialog::Rejected);
            // A negative cost means none was given, and the cost proposed by the editor stays.
            if (cost >= 0) editor->tgpjjj->setValue(cost);
            editor->tsl->setValue(quantity);
            editor->btnOKClick();
            // Returns the editor's own result rather than a fixed one, so a refused OK is not
            // turned into an acceptance.
            return editor->result();
        });
        // Earlier notices are dropped so that the returned list holds only what this edit
        // reported.
        messages.notices.clear();
        forms->form<ui::LineEditor>(QString::fromLatin1(form))->edit(LineMode::AddStaged, QStringLiteral("G3"), 0, target(e));
        return messages.notices;
    }
    QString staged() { return scalar("SELECT group_concat(g_sn||' '||ts_sl||'@'||ts_dj||'='||ts_zje||'/'||ghs_sn, ', ') FROM qvd_tempspxf2"); }
    QString lines(const char* table, const char* p, const QString& number)
    {
        // The inner query sorts by id before the rows are joined, which keeps the text in the
        // order the lines were written. The second argument is the column prefix, so cf gives
        // cf_sl, cf_dj and cf_zje.
        return scalar(QStringLiteral("SELECT group_concat(g_sn||' '||%2_sl||'@'||%2_dj||'='||%2_zje||'/'||ck_sn||'/'||a_name, ', ') FROM "
                                     "(SELECT * FROM %1 WHERE gl_djh=? ORDER BY id)")
                          .arg(QLatin1String(table), QLatin1String(p)),
                      {number});
    }
    // The events of a real double click: QTest's own never makes the view emit doubleClicked.
    static void doubleClickFirstRow(ui::Grid& g)
    {
        // The click is aimed at the centre of the cell in row 0, column 1, in viewport
        // coordinates, so the grid must be shown and hold a row.
        QTableView* view = g.view();
        const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The events go to the viewport, where an item view takes its mouse input. For a
            // release no button is held any more, which the buttons argument has to say.
            QMouseEvent event(type, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // Delivered synchronously, so whatever the double click triggers is done when this
            // helper returns.
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
    }

    DocumentEntry& split() { return *splitEntry; }
    DocumentEntry& bundle() { return *bundleEntry; }

    std::unique_ptr<DocumentEntry> splitEntry;
    std::unique_ptr<DocumentEntry> bundleEntry;
};

struct EditorCase {
    const char* name;
    const char* form;
    double quantity;
    const char* refusal; // nullptr: staged
    // The warehouse expected on the staged row, not the one passed in, which is 100002 in every
    // case.
    const char* warehouse = "100002";
};

class PartEditorTest : public CfkbPartsTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(PartEditorTest, QuantityAgainstTheKindsRule)
{
    const EditorCase& c = GetParam();
    // Three pieces in stock set the bundle's limit: 3 is accepted, 3.5 is refused.
    addStockRow(QStringLiteral("G3"), QStringLiteral("100002"), 3, 2);
    // The entry has to match the form: the first editor writes split lines, the other one bundle
    // lines.
    const QStringList told = confirmEditor(c.form, c.quantity, QLatin1String(c.form) == u"TF_Cfkb_Sele" ? split() : bundle());
    if (c.refusal) {
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(staged(), "");
    } else {
        EXPECT_TRUE(told.isEmpty()) << told.join(',').toStdString();
        // SQLite prints a real with at least one decimal, so the expected quantity is formatted as
        // -1.0 or 3.0.
        EXPECT_EQ(scalar("SELECT ts_sl||'/'||ghs_sn FROM qvd_tempspxf2"), QString::number(c.quantity, 'f', 1) + "/" + c.warehouse);
    }
}

INSTANTIATE_TEST_SUITE_P(Cfkb, PartEditorTest,
                         ::testing::Values(// A split result goes into the default warehouse; a component comes from the picker's.
                                           EditorCase{"split_takes_minus_one", "TF_Cfkb_Sele", -1, nullptr, "100001"},
                                           EditorCase{"split_refuses_none", "TF_Cfkb_Sele", 0, "数量不能为0！"},
                                           EditorCase{"bundle_refuses_minus_one", "TF_Cfkb_Sele2", -1, "数量不能为0或负数！"},
                                           EditorCase{"bundle_refuses_none", "TF_Cfkb_Sele2", 0, "数量不能为0或负数！"},
                                           EditorCase{"bundle_takes_all_its_stock", "TF_Cfkb_Sele2", 3, nullptr},
                                           EditorCase{"bundle_refuses_above_stock", "TF_Cfkb_Sele2", 3.5, "被捆绑商品的数量不能大于库存数量！"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 3 at 0.335 makes 1.005, which the two total places turn into 1.01; the four amount places alone
// would have left 1.005.
TEST_F(CfkbPartsTest, AnAmountIsRoundedToTheTotalDecimalsWhenTotalsAreRoundedSeparately)
{
    s.amountDecimals = 4;
    s.roundTotalsSeparately = QStringLiteral("1");
    s.totalDecimals = QStringLiteral("2");
    EXPECT_TRUE(confirmEditor("TF_Cfkb_Sele", 3, split(), 0.335).isEmpty());
    EXPECT_EQ(scalar("SELECT ts_zje FROM qvd_tempspxf2"), "1.01");
}

struct QuickAddCase {
    const char* name;
    double stock;
    const char* refusal; // nullptr: staged at once
};

class BundleQuickAddTest : public CfkbPartsTest, public ::testing::WithParamInterface<QuickAddCase> {};

TEST_P(BundleQuickAddTest, ADoubleClickStagesAComponentOnlyWithAWholePieceInStock)
{
    const QuickAddCase& c = GetParam();
    // With this setting a double click stages one piece straight away.
    s.pickOnDoubleClick = QStringLiteral("1");
    addStockRow(QStringLiteral("G3"), QStringLiteral("100002"), c.stock, 2);
    // The total kept on the goods is brought in line with the warehouse row, so both stock figures
    // agree.
    execSql(db(), "UPDATE qvd_goods SET g_kc=? WHERE g_sn='G3'", {c.stock});
    QString staging;
    dialogs.drive([&](QDialog& d) {
        auto* p = qobject_cast<stock::TF_Cfkb_Add2*>(&d);
        if (!p) return int(QDialog::Rejected);
        p->show();
        EXPECT_EQ(p->windowTitle(), "增加商品(捆绑商品)");
        // The lists follow the picker's warehouse; the header goods is left out.
        EXPECT_EQ(p->cxGrid1->rowCount(), 1);
        // The picker opened on 100001, where G2 is the one goods left. Switching to 100002 leaves
        // G3 alone in the list, so the first row is the one to double click.
        p->comCk->setCurrentIndex(p->comCk->findData(QStringLiteral("100002")));
        EXPECT_EQ(p->cxGrid1->rowCount(), 1);
        messages.notices.clear();
        doubleClickFirstRow(*p->cxGrid1);
        if (c.refusal) EXPECT_EQ(messages.notices, QStringList{QString::fromUtf8(c.refusal)});
        else EXPECT_TRUE(messages.notices.isEmpty());
        // Read before OK, which ends the staging, and checked after the dialog has closed.
        staging = staged();
        p->btnOKClick();
        return p->result();
    });
    // The pick returns how many lines were copied into the entry, which is 0 when the double click
    // was refused.
    const int copied = forms->form<stock::TF_Cfkb_Add2>(QStringLiteral("TF_Cfkb_Add2"))->pick(target(bundle(), "100001"));
    EXPECT_EQ(copied, c.refusal ? 0 : 1);
    EXPECT_EQ(staging, c.refusal ? "" : "G3 1.0@2.0=2.0/100002");
}

// The boundary is one whole piece, the quantity a double click adds: 0.5 falls short, 1 is just
// enough.
INSTANTIATE_TEST_SUITE_P(Cfkb, BundleQuickAddTest,
                         ::testing::Values(QuickAddCase{"half_a_piece_refused", 0.5, "被捆绑商品的数量不不足，不能添加！"},
                                           QuickAddCase{"one_piece_staged", 1, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CfkbPartsTest, TheSplitPickersOkMovesTheDocumentOffANumberAnotherOperatorHolds)
{
    s.pickOnDoubleClick = QStringLiteral("1");
    const QString proposed = split().number();
    // A line by another operator under the proposed number, as if both had been offered the same
    // one.
    execSql(db(), "INSERT INTO qvd_cfsp (gl_djh, g_sn, cf_dj, cf_sl, cf_zje, ck_sn, a_name) VALUES (?, 'G2', 5, 1, 5, '100001', 'other')",
            {proposed});
    dialogs.drive([&](QDialog& d) {
        auto* p = qobject_cast<stock::TF_Cfkb_Add*>(&d);
        if (!p) return int(QDialog::Rejected);
        p->show();
        EXPECT_EQ(p->windowTitle(), "增加商品(拆分商品)");
        // Every goods but the header goods, in stock or not.
        EXPECT_EQ(p->cxGrid1->rowCount(), 2);
        // Moves to G3 first, because autoSelect stages the current row.
        p->cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G3"));
        p->autoSelect();
        // Cancel on closing keeps the picker and its rows.
        messages.cancel();
        p->reject();
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->hasStaged());
        // The refused close has left the staged row in place, so this OK still has a line to copy.
        p->btnOKClick();
        return p->result();
    });
    EXPECT_EQ(forms->form<stock::TF_Cfkb_Add>(QStringLiteral("TF_Cfkb_Add"))->pick(target(split())), 1);
    // The clash is settled at OK: the entry moves to a new number and its line is written there,
    // while the other operator's line keeps the old one.
    EXPECT_NE(split().number(), proposed);
    EXPECT_EQ(lines("qvd_cfsp", "cf", proposed), "G2 1.0@5.0=5.0/100001/other");
    EXPECT_EQ(lines("qvd_cfsp", "cf", split().number()), "G3 1.0@2.0=2.0/100002/admin");
    EXPECT_EQ(staged(), "");
}

// In an SQL LIKE pattern an underscore matches any single character, so without escaping the key
// A_1 would also find AB1.
TEST_F(CfkbPartsTest, TheTemplateSearchReadsAnUnderscoreAsItself)
{
    for (const char* goods : {"A_1", "AB1"}) {
        addGoods(QString::fromLatin1(goods), QStringLiteral("模板") + QLatin1String(goods), 1);
        execSql(db(), "INSERT INTO qvd_cfkbmb (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) VALUES (?, 'G3', '100002', 1, '', 'cf')", {goods});
    }
    QStringList listed;
    dialogs.drive([&](QDialog& d) {
        auto* dialog = qobject_cast<stock::TF_Cfkb_Import*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        QTest::keyClicks(dialog->tKey3, QStringLiteral("A_1"));
        dialog->btnSearch3Click();
        for (int r = 0; r < dialog->cxGridView->rowCount(); ++r) listed << dialog->cxGridView->row(r).text(QStringLiteral("g_sn"));
        dialog->hide();
        return int(QDialog::Rejected);
    });
    QString goods;
    double quantity = 0;
    // The callback rejects the dialog, so apply reports that nothing was imported; the rows were
    // collected while it was open.
    EXPECT_FALSE(forms->form<stock::TF_Cfkb_Import>(QStringLiteral("TF_Cfkb_Import"))->apply(split().kind(), split(), goods, quantity));
    EXPECT_EQ(listed, QStringList{QStringLiteral("A_1")});
}

TEST_F(CfkbPartsTest, ATemplateIsListedOnceAndReplacesTheLinesForTheQuantity)
{
    // G1 has a split template of two parts and G2 a bundle template. The flag tells them apart,
    // and the split import must show G1 once, not once for each part.
    for (const auto& [goods, part, warehouse, qty, flag] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, double, const char*>>{
             {"G1", "G2", "100001", 12, "cf"}, {"G1", "G3", "100002", 1, "cf"}, {"G2", "G3", "100002", 2, "kb"}})
        execSql(db(), "INSERT INTO qvd_cfkbmb (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) VALUES (?, ?, ?, ?, '', ?)",
                {goods, part, warehouse, qty, flag});
    // A line already in the entry; the import must replace it, not add to it.
    execSql(db(), "INSERT INTO qvd_cfsp (gl_djh, g_sn, cf_dj, cf_sl, cf_zje, ck_sn, a_name) VALUES (?, 'G3', 1, 9, 9, '100001', 'admin')",
            {split().number()});
    dialogs.drive([&](QDialog& d) {
        auto* dialog = qobject_cast<stock::TF_Cfkb_Import*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), "导入拆分商品信息");
        EXPECT_EQ(dialog->Label19->text(), "被拆分数量：");
        EXPECT_EQ(dialog->cxGridView->rowCount(), 1);
        EXPECT_EQ(dialog->cxGrid1View->rowCount(), 2);
        EXPECT_EQ(dialog->LMsg->text(), "商品编号：G1，商品名称：苹果");
        // This matches the name of G2, but its template is for a bundle, so nothing is listed and
        // the message about the selected goods is cleared.
        dialog->tKey3->setText(QStringLiteral("香"));
        dialog->btnSearch3Click();
        EXPECT_EQ(dialog->cxGridView->rowCount(), 0);
        EXPECT_EQ(dialog->LMsg->text(), "");
        dialog->tKey3->setText(QStringLiteral("苹"));
        dialog->btnSearch3Click();
        EXPECT_EQ(dialog->cxGridView->rowCount(), 1);
        // Template quantities are for one piece of the header goods, so 3 turns 12 and 1 into 36
        // and 3.
        dialog->tsl->setValue(3);
        dialog->btn_OK3Click();
        return dialog->result();
    });
    QString goods;
    double quantity = 0;
    ASSERT_TRUE(forms->form<stock::TF_Cfkb_Import>(QStringLiteral("TF_Cfkb_Import"))->apply(split().kind(), split(), goods, quantity));
    // The goods and the quantity come back through the reference arguments, for the caller to put
    // into the header.
    EXPECT_EQ(goods, "G1");
    EXPECT_EQ(quantity, 3);
    // 36 of G2 at 5 make 180 and 3 of G3 at 2 make 6, each in its template's warehouse; the
    // earlier line of 9 is gone.
    EXPECT_EQ(lines("qvd_cfsp", "cf", split().number()), "G2 36.0@5.0=180.0/100001/admin, G3 3.0@2.0=6.0/100002/admin");
}

} // namespace
