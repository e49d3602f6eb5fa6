// A document window whose kind has no money, with the scan, the save check and the save of its
// own given as hooks.
#include "tests/support/document_builders.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tarv;
using foundation::DocumentHeader;
using foundation::EntrySave;
using foundation::ScanResult;
using foundation::execSql;

namespace {

// The id column is hidden but still loaded, so each row keeps the key of its line.
std::vector<ui::GridColumn> hookedLineColumns()
{
    return {{.field = "g_sn", .caption = "商品编号"}, {.field = "rk_sl", .caption = "数量"}, ui::hiddenColumn("id")};
}

const ui::PendingTabKind& hookedPending()
{
    static const ui::PendingTabKind kind = ui::completedPendingKind(
        {.prefix = "RK", .listColumns = {{.field = "gl_djh", .caption = "单据号"}}, .rightsModule = "cggl", .auditRight = 9});
    return kind;
}

class HookedWindowTest : public test::DocumentFixture {};

// Follows one entry through the three hooks: two scans, of which one finds goods, then a save the
// refusal hook stops, then a save that reaches the save hook.
TEST_F(HookedWindowTest, AKindWithoutMoneyScansRefusesAndSavesThroughItsHooks)
{
    s.auditOnSave = QStringLiteral("0");
    const ui::DocumentWindowKind kind{.prefix = "RK", .formName = "TestWindow", .caption = "测试单据", .pendingCaption = "待审核",
                                      .module = "cggl", .addRight = 8, .newGoodsRight = 0, .settlementKind = "cg",
                                      .printKind = "cgrk", .templateSetting = nullptr, .remarkCaller = nullptr, .savedLogName = "测试单",
                                      .lineColumns = hookedLineColumns, .linesStatement = nullptr, .pendingKind = hookedPending,
                                      .receiptExtras = false, .quantityCaption = "数量：", .barcodeBox = true};
    ui::DocumentWindow w(db(), s, kind);
    QStringList scanned;
    QString savedWarehouse;
    ui::DocumentWindowHooks hooks;
    // The hook stores the line itself and only reports what happened. An empty ScanResult means
    // nothing was found and brings up scanNotFound; Added carries the id of the new line.
    hooks.scan = [&](const QString& code, const ui::LineTarget& t) {
        scanned << code;
        if (code != QLatin1String("123")) return ScanResult{};
        // The window's line statement takes a document number and an operator, so the row is
        // stored under both.
        execSql(db(), "INSERT INTO qvd_rksp (gl_djh, g_sn, a_name, rk_sl, rk_zsl) VALUES (?, 'G1', ?, 2, 2)", {t.number(), s.operatorName});
        return ScanResult{.kind = ScanResult::Kind::Added, .lineId = row("SELECT max(id) FROM qvd_rksp").toLongLong()};
    };
    hooks.scanNotFound = "没有这个条码";
    // An empty string lets the save go on; any other text is shown as the notice and ends it.
    hooks.refusal = [](const DocumentHeader& h) { return h.note == QStringLiteral("不行") ? QStringLiteral("不能保存") : QString(); };
    // Nothing is written here. The noted warehouse shows that the hook was reached and which
    // header it was given.
    hooks.save = [&](const DocumentHeader& h) {
        savedWarehouse = h.warehouse;
        return EntrySave{.kind = EntrySave::Kind::Saved, .number = w.entry().number()};
    };
    // The hooks go in before the window is activated and are moved, so the local variable is not
    // used after this.
    w.setHooks(std::move(hooks));
    w.FormActivate();
    // The window is never shown, so isVisible would be false for its boxes; isVisibleTo tells
    // whether they would appear if it were.
    EXPECT_TRUE(w.RzPanel_Tm->isVisibleTo(&w));
    EXPECT_FALSE(w.actNoRepeat->isVisible());
    EXPECT_TRUE(w.trksl->isVisibleTo(&w));
    EXPECT_FALSE(w.tyfje->isVisibleTo(&w));

    // The hook gets the code up to a full-width comma.
    for (const char* typed : {"999", "123，苹果"}) {
        w.tSptm->setText(QString::fromUtf8(typed));
        w.barcodeEntered();
    }
    EXPECT_EQ(scanned, QStringList({"999", "123"}));
    EXPECT_EQ(messages.notices, QStringList({"没有这个条码"}));
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    // The total is the 2 of the one line the hook stored.
    EXPECT_EQ(w.trksl->text(), "2");

    w.tnote->setText(QStringLiteral("不行"));
    w.btnOKClick();
    EXPECT_EQ(messages.notices.last(), "不能保存");
    // Still empty, so the refusal is asked before the save hook and not after it.
    EXPECT_TRUE(savedWarehouse.isEmpty());
    w.tnote->clear();
    // Read before the click, since the form may hold another choice once the save is through.
    const QString warehouse = ui::getCxComboCode(*w.comCk, w.comCk->currentIndex());
    // The answer has to be ready before the click, because the question comes up while btnOKClick
    // is still running.
    messages.yes();
    w.btnOKClick();
    EXPECT_FALSE(warehouse.isEmpty());
    EXPECT_EQ(savedWarehouse, warehouse);
}

} // namespace
