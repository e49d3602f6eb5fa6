// A transfer entered line by line: its prices by transferPriceSource, its scans from the
// out-warehouse's stock, its save refusals and the lines of two operators under one number.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/prompter.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::SameAnswer;


class TransferEntryTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        addWarehouse("100002", "门店");
        // G1 costs 10 a piece in 100001; a carton of 12 has prices of its own.
        execSql(db(), "UPDATE qvd_goods SET g_jj=8, g_sj=15, g_sptm='690001' WHERE g_sn='G1'");
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) VALUES ('G1', '箱', '690012', 12, 90, 170)");
        setSetting("cs_fzdw='1', cs_possk='1', cs_kc='0'");
        entry = std::make_unique<DocumentEntry>(db(), s, kind);
        entry->start("2026-12-10");
    }

    ScanResult scan(const QString& code, Prompter& ask)
    {
        return entry->scanBarcode(code, {.context = &context, .ask = &ask});
    }
    QString line(qint64 id) { return row("SELECT db_sl||'/'||db_zsl||'/'||db_dj||'/'||db_sj||'/'||db_zje||'/'||dw_name||'/'||t_scrq FROM qvd_dbsp WHERE id=?", {id}); }

    const DocumentKind& kind = *findKind("DB");
    std::unique_ptr<DocumentEntry> entry;
    const LineContext context{.warehouse = "100001", .date = "2026-12-10"};
};

struct TransferPriceCase {
    const char* source;
    const char* piece;  // sl/zsl/dj/sj/zje/unit/batch of one scanned piece
    const char* carton; // of three scanned cartons, raised on one line
    const char* staged; // of two pieces from the picker's quick add, copied
};

class TransferPriceTest : public TransferEntryTest, public ::testing::WithParamInterface<TransferPriceCase> {};

TEST_P(TransferPriceTest, ThePriceSourceGivesTheLinePriceAndItsAmount)
{
    const TransferPriceCase& c = GetParam();
    setSetting(QStringLiteral("cs_dbdj='%1'").arg(QLatin1String(c.source)));
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=100, kc_zsl=100 WHERE g_sn='G1'");
    SameAnswer ask;
    const ScanResult piece = scan("690001", ask);
    ASSERT_EQ(piece.kind, ScanResult::Kind::Added);
    EXPECT_EQ(line(piece.lineId), QString::fromUtf8(c.piece));
    ScanResult carton;
    for (int i = 0; i < 3; ++i) carton = scan("690012", ask);
    ASSERT_EQ(carton.kind, ScanResult::Kind::Raised);
    EXPECT_EQ(line(carton.lineId), QString::fromUtf8(c.carton));
    EXPECT_TRUE(ask.texts.isEmpty());

    stageGoods(db(), s, kind, context, "G1", 2);
    ASSERT_EQ(entry->copyStagedLines(), 1);
    EXPECT_EQ(line(row("SELECT max(id) FROM qvd_dbsp").toLongLong()), QString::fromUtf8(c.staged));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TransferPriceTest,
    ::testing::Values(
        // The cost of the date, per piece and per carton; the amount at that price.
        TransferPriceCase{"0", "1.0/1.0/10.0/15.0/10.0/个/2026-11-01", "3.0/36.0/120.0/170.0/360.0/箱/2026-11-01",
                          "2.0/2.0/10.0/15.0/20.0/个/2026-11-01"},
        // At cost, the amount at the sale price.
        TransferPriceCase{"1", "1.0/1.0/10.0/15.0/15.0/个/2026-11-01", "3.0/36.0/120.0/170.0/510.0/箱/2026-11-01",
                          "2.0/2.0/10.0/15.0/30.0/个/2026-11-01"},
        // The unit's own preset purchase price, not multiplied by its factor.
        TransferPriceCase{"2", "1.0/1.0/8.0/15.0/8.0/个/2026-11-01", "3.0/36.0/90.0/170.0/270.0/箱/2026-11-01",
                          "2.0/2.0/8.0/15.0/16.0/个/2026-11-01"}),
    [](const auto& info) { return std::string("Source") + info.param.source; });

TEST_F(TransferEntryTest, AScanFindsOnlyWhatTheOutWarehouseHoldsAndWeighsTheScannedUnit)
{
    SameAnswer ask;
    // Not in the out-warehouse at all.
    entry->setNumber(entry->number(), "2026-12-10");
    const LineContext elsewhere{.warehouse = "100002", .date = "2026-12-10"};
    EXPECT_EQ(entry->scanBarcode("690001", {.context = &elsewhere, .ask = &ask}).kind, ScanResult::Kind::NotFound);
    // A carton of 12 against 11 pieces: refused, or asked while negative stock is allowed.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=11, kc_zsl=11 WHERE g_sn='G1'");
    EXPECT_EQ(scan("690012", ask).kind, ScanResult::Kind::ShortStock);
    EXPECT_EQ(ask.texts, QStringList{"库存数量小于出库数量，不能出库！"});
    setSetting("cs_kc='1'");
    SameAnswer no(false);
    EXPECT_EQ(scan("690012", no).kind, ScanResult::Kind::ShortStock);
    EXPECT_EQ(no.texts, QStringList{"库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?"});
    EXPECT_EQ(entry->ownLineCount(), 0);
    // Nothing in stock: not found without negative stock, which the lookup asks for.
    execSql(db(), "UPDATE qvd_kcsp SET kc_sl=0, kc_zsl=0 WHERE g_sn='G1'");
    setSetting("cs_kc='0'");
    EXPECT_EQ(scan("690001", ask).kind, ScanResult::Kind::NotFound);
}

TEST_F(TransferEntryTest, TheSaveRefusesInItsOwnOrder)
{
    DocumentHeader h{.date = "2026-12-10", .warehouse = "100001", .staff = "100001", .warehouseIn = "100002"};
    EXPECT_EQ(entry->planSave(h).refusal, "没有调拨商品，不能保存！");
    entry->appendLine({.goods = "G1", .quantity = 2, .price = 10});
    const struct {
        const char* staff;
        const char* out;
        const char* in;
        const char* refusal;
    } cases[] = {
        {"", "", "", "请选择经办人！"},
        {"100001", "", "", "请选择调出仓库！"},
        {"100001", "100001", "", "请选择调入仓库！"},
        {"100001", "100001", "100001", "调出仓库与调入仓库不能相同！"},
        // Two rows of one name are refused as well.
        {"100001", "100001", "100003", "调出仓库与调入仓库不能相同！"},
        {"100001", "100001", "100002", ""},
    };
    addWarehouse("100003", "主仓库");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        h.staff = c.staff;
        h.warehouse = c.out;
        h.warehouseIn = c.in;
        EXPECT_EQ(entry->planSave(h).refusal, QString::fromUtf8(c.refusal));
    }
    const EntrySave saved = entry->save(h);
    ASSERT_EQ(saved.kind, EntrySave::Kind::Saved);
    EXPECT_EQ(row("SELECT ck_out||'/'||ck_in||'/'||db_dbrq||'/'||db_status||'/'||u_sn FROM qvd_kcdbd WHERE gl_djh=?", {saved.number}),
              "100001/100002/2026-12-10/0/100001");
}

TEST_F(TransferEntryTest, TwoOperatorsUnderOneNumberKeepToTheirOwnLines)
{
    entry->appendLine({.goods = "G1", .quantity = 1, .price = 10});
    // Another operator was proposed the same number and entered lines under it.
    s.operatorName = QStringLiteral("lily");
    DocumentEntry other(db(), s, kind);
    other.setNumber(entry->number(), "2026-12-10");
    execSql(db(), "INSERT INTO qvd_dbsp (gl_djh, g_sn, db_sl, db_zsl, db_dj, db_zje, a_name) VALUES (?, 'G2', 4, 4, 5, 20, 'lily')",
            {entry->number()});
    s.operatorName = QStringLiteral("admin");

    const QString proposed = entry->number();
    const EntrySave saved = entry->save({.date = "2026-12-10", .warehouse = "100001", .staff = "100001", .warehouseIn = "100002"});
    ASSERT_EQ(saved.kind, EntrySave::Kind::Saved);
    EXPECT_NE(saved.number, proposed);
    EXPECT_EQ(row("SELECT group_concat(g_sn) FROM qvd_dbsp WHERE gl_djh=?", {saved.number}), "G1");
    EXPECT_EQ(row("SELECT group_concat(g_sn||a_name) FROM qvd_dbsp WHERE gl_djh=?", {proposed}), "G2lily");

    // Closing with No: only the operator's own unsaved lines go.
    entry->start("2026-12-10");
    entry->setNumber(proposed, "2026-12-10");
    entry->appendLine({.goods = "G2", .quantity = 1, .price = 5});
    entry->deleteOwnLines();
    EXPECT_EQ(row("SELECT group_concat(g_sn||a_name) FROM qvd_dbsp WHERE gl_djh=?", {proposed}), "G2lily");
}

} // namespace
