/*
 * Checks how the open lines of a source document are carried into a move document, and how receipt
 * lines are copied onto a return. The move tests run for a goods-in and a goods-out move: the case
 * supplies the SQL that writes the source, and the move's kind supplies the table and column names
 * that read the result back. A move test writes source S1, starts an entry, fills it by barcode
 * scan, whole source or staged lines, and compares the lines stored under the entry's number. The
 * entry has to be started before its number is used.
 */
#include "foundation/documents/sourcemove.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/copylines.h"
#include "foundation/documents/goodsin.h"
#include "tests/support/document_builders.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;

// The same day as the clock fixed in SetUp, so the entry's date and the session's today agree
// whenever the tests run.
const QString moveDay = QStringLiteral("2026-12-10");

// Goods-out has no window yet; its kind is given here with the tables it will use.
const DocumentKind goodsOutKind{.prefix = "CK", .name = "商品出库单",
                                .header = "qvd_ckd", .number = "gl_djh", .date = "ck_rq", .status = "ck_status",
                                .checker = "ck_checker", .checkDate = "ck_chkrq",
                                .party = "kh_sn", .side = PartySide::Customer, .note = "ck_note", .quantityTotal = "ck_zsl",
                                .lines = "qvd_cksp", .lineNumber = "gl_djh",
                                .line = {.quantity = "ck_sl", .baseQuantity = "ck_zsl", .productionDate = "t_scrq"}};
// Brings its own kind, so moveKind() takes that one and does not look "CK" up with findKind. The
// short message texts differ from one another, which lets a test tell which refusal came back.
const SourceMove goodsOut{.source = "XS", .move = "CK", .sourceNumber = "gl_djh2", .total = "ck_zsl", .logName = "出库单",
                          .notFound = "nf", .repeated = "rep", .tooMuch = "much", .zero = "zero", .moveKind = &goodsOutKind};

// What a test writes and reads of a move: the source's header and line tables and columns.
struct MoveCase {
    const char* name;
    // Not owned: the move has to stay valid for as long as the tests run.
    const SourceMove* move;
    const char* sourceHeader; // (number, ck_sn, party P1, status)
    // Cancelled quantity, unit and production date are literals in the statements, so seven values
    // are bound, in the order source() passes them.
    const char* sourceLines;  // (number, g_sn, qty, base, moved, cancelled, id2, dw_name, g_sptm, t_scrq)
    const char* moveLineSource;
};

const MoveCase cases[] = {
    {"goods_in_against_receipt_lines", &goodsInMove(), "INSERT INTO qvd_jhd (j_sn, ck_sn, ghs_sn, j_status) VALUES (?, '100001', 'P1', 1)",
     "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_rksl, jh_qxsl, id2, dw_name, g_sptm, t_scrq) VALUES (?, ?, ?, ?, ?, 0, ?, '个', ?, '2026-11-01')",
     "j_sn"},
    {"goods_out_against_sales_lines", &goodsOut, "INSERT INTO qvd_lsxsd (gl_djh, ck_sn, kh_sn, ls_status) VALUES (?, '100001', 'P1', 1)",
     "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_cksl, ls_qxsl, id2, dw_name, g_sptm, t_scrq) VALUES (?, ?, ?, ?, ?, 0, ?, '个', ?, '2026-11-01')",
     "gl_djh2"},
};

class SourceMoveTest : public DocumentFixture, public ::testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
    }
    const SourceMove& m() const { return *GetParam().move; }
    const DocumentKind& moveKind() const { return m().moveKind ? *m().moveKind : *findKind(QLatin1String(m().move)); }

    // An audited source document "S1" with the lines (goods, quantity, moved so far, link, barcode).
    void source(std::initializer_list<std::tuple<const char*, double, double, int, const char*>> lines)
    {
        execSql(db(), QString::fromUtf8(GetParam().sourceHeader), {QStringLiteral("S1")});
        // The base quantity is stored as twice the quantity, so a line of 4 holds 8. That makes a
        // base quantity converted by the line's factor distinguishable from one set equal to the
        // quantity.
        for (const auto& [goods, qty, moved, link, barcode] : lines)
            execSql(db(), QString::fromUtf8(GetParam().sourceLines),
                    {QStringLiteral("S1"), QString::fromLatin1(goods), qty, qty * 2, moved, link, QString::fromLatin1(barcode)});
    }
    // Gives the stored lines as link:quantity/base:source in id order, such as "21:3/6:S1". The %g
    // format drops trailing zeros, so integers and reals compare alike.
    QString lines(const QString& number)
    {
        return row(sqlWithNames("SELECT group_concat(printf('%d:%g/%g:%s', {link}, {qty}, {base}, {source}), ' ') FROM "
                                "(SELECT * FROM {lines} WHERE {number}=? ORDER BY id)",
                                {{"{link}", m().link},
                                 {"{qty}", moveKind().line.quantity},
                                 {"{base}", moveKind().line.baseQuantity},
                                 {"{source}", GetParam().moveLineSource},
                                 {"{lines}", moveKind().lines},
                                 {"{number}", moveKind().lineNumber}}),
                   {number});
    }
};

TEST_P(SourceMoveTest, ScanTakesTheOldestOutstandingLineOnceAndTheSaveWritesTheTotal)
{
    source({{"G1", 5, 5, 11, "B1"}, {"G1", 4, 0, 12, "B1"}});
    DocumentEntry e(db(), s, moveKind());
    e.start(moveDay);
    // Text after the full-width comma does not belong to the barcode: the scan still finds B1.
    EXPECT_EQ(scanSourceLine(db(), s, m(), e, QStringLiteral("B1，x"), QStringLiteral("100001")).kind, ScanResult::Kind::Added);
    EXPECT_EQ(scanSourceLine(db(), s, m(), e, QStringLiteral("B1"), QStringLiteral("100001")).kind, ScanResult::Kind::Repeated);
    // The source belongs to warehouse 100001, so another warehouse finds nothing, even for a line
    // the entry holds.
    EXPECT_EQ(scanSourceLine(db(), s, m(), e, QStringLiteral("B1"), QStringLiteral("100002")).kind, ScanResult::Kind::NotFound);
    EXPECT_EQ(lines(e.number()), "12:1/1:S1");

    const EntrySave r = e.save({.date = moveDay, .party = "100001", .warehouse = "100001", .staff = "100001", .logName = QString::fromUtf8(m().logName)});
    ASSERT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
    EXPECT_TRUE(r.number.startsWith(QLatin1String(moveKind().prefix)));
    EXPECT_EQ(row(sqlWithNames("SELECT printf('%g', {total}) FROM {header} WHERE {number}=?",
                               {{"{total}", m().total}, {"{header}", moveKind().header}, {"{number}", moveKind().number}}),
                  {r.number}),
              "1");
}

TEST_P(SourceMoveTest, WholeMoveTakesWhatIsLeftAndNoMore)
{
    source({{"G1", 4, 1, 21, "B1"}, {"G2", 3, 3, 22, "B2"}});
    EXPECT_EQ(moveQuantityRefusal(db(), m(), 21, 4), QString::fromUtf8(m().tooMuch));
    EXPECT_EQ(moveQuantityRefusal(db(), m(), 21, 0), QString::fromUtf8(m().zero));
    EXPECT_EQ(moveQuantityRefusal(db(), m(), 21, 3), "");

    DocumentEntry e(db(), s, moveKind());
    e.start(moveDay);
    EXPECT_EQ(moveWholeSource(db(), s, m(), e, QStringLiteral("S1")), 1);
    // The base quantity keeps the source line's factor: 3 of a line of 4 stored as 8.
    EXPECT_EQ(lines(e.number()), "21:3/6:S1");
}

TEST_P(SourceMoveTest, StagedLinesAreCopiedOnceEach)
{
    source({{"G1", 4, 0, 31, "B1"}, {"G2", 2, 0, 32, "B2"}, {"G2", 2, 2, 33, "B2"}});
    // The picker lists what is outstanding for the warehouse and the party.
    const SqlCondition list = outstandingSourceLines(m(), QStringLiteral("100001"), QStringLiteral("P1"));
    EXPECT_EQ(row("SELECT group_concat(id2, ' ') FROM (" + list.text + ")", list.values), "31 32");
    const SqlCondition other = outstandingSourceLines(m(), QStringLiteral("100001"), QStringLiteral("P2"));
    EXPECT_EQ(row("SELECT count(*) FROM (" + other.text + ")", other.values), "0");
    DocumentEntry e(db(), s, moveKind());
    e.start(moveDay);
    // Staging answers with an empty text on success and with the move's own message on refusal.
    // The two refused calls stage nothing, so two lines remain to be copied.
    EXPECT_EQ(stageSourceLine(db(), s, m(), 31, 2, {}, e.number()), "");
    EXPECT_EQ(stageSourceLine(db(), s, m(), 31, 2, {}, e.number()), QString::fromUtf8(m().repeated));
    EXPECT_EQ(stageSourceLine(db(), s, m(), 99, 2, {}, e.number()), QString::fromUtf8(m().notFound));
    EXPECT_EQ(stageSourceLine(db(), s, m(), 32, 1, {}, e.number()), "");
    EXPECT_EQ(copyStagedSourceLines(db(), s, m(), e.number()), 2);
    EXPECT_EQ(lines(e.number()), "31:2/2:S1 32:1/1:S1");
    EXPECT_TRUE(holdsSourceLine(db(), m(), e.number(), 32));
    // Adds up the quantities of the copied lines, 2 + 1, without the entry having been saved.
    EXPECT_DOUBLE_EQ(moveTotal(db(), m(), e.number()), 3);
}

INSTANTIATE_TEST_SUITE_P(Moves, SourceMoveTest, ::testing::ValuesIn(cases), [](const auto& info) { return std::string(info.param.name); });

class CopyLinesTest : public DocumentFixture {};

TEST_F(CopyLinesTest, ReturnTakesEveryPricedColumnOfTheReceiptLines)
{
    // The first line is already fully received, 3 of 3, and the second not at all; both are copied
    // at their full quantity.
    execSql(db(),
            "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zje, a_name, jh_je, jh_tax, jh_taxdj, jh_taxje, jh_zsl, dw_name, g_sptm, "
            "jh_dzl, jh_bz, t_scrq, jh_rksl) VALUES ('CJ1', 'G1', 10, 3, 33.9, 'x', 30, 13, 11.3, 3.9, 6, '箱', 'BOX1', 1, 'note', '2026-11-01', 3), "
            "('CJ1', 'G2', 5, 1, 5, 'x', 5, 0, 5, 0, 1, '个', 'B2', 0.9, '', '', 0)");
    EXPECT_EQ(copyDocumentLines(db(), s, *findKind("CJ"), "CJ1", *findKind("CT"), "CT1"), 2);
    // Both receipt lines were written by 'x', but the copies carry the session's operator and the
    // new number CT1. In the second line the note and production date are empty, hence the three
    // spaces before CT1.
    EXPECT_EQ(row("SELECT group_concat(printf('%s %s %g %g %g %g %g %g %g %g %g %s %s %s %s %s', g_sn, a_name, th_dj, th_sl, th_zje, th_je, "
                  "th_tax, th_taxdj, th_taxje, th_zsl, th_dzl, dw_name, g_sptm, th_bz, t_scrq, gl_djh), '|') FROM "
                  "(SELECT * FROM qvd_thsp ORDER BY id)"),
              QStringLiteral("G1 %1 10 3 33.9 30 13 11.3 3.9 6 1 箱 BOX1 note 2026-11-01 CT1|G2 %1 5 1 5 5 0 5 0 1 0.9 个 B2   CT1")
                  .arg(s.operatorName));
}

} // namespace
