/*
 * Checks the mark that a return of a whole document leaves on the document it gives back, for
 * purchase returns and for customer returns. Set-up saves and audits a document, saved() enters
 * its lines again and saves them as the return, and mark() reads the result from the given
 * document. The mark follows the return: set by its save, moved with its number, cleared when it
 * is deleted, and a bar to a second whole return while it stands. Table and column names come from
 * the test parameter, so the same bodies serve both kinds.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace {

using namespace tarv::foundation;
using tarv::test::DocumentFixture;

// A return that gives back one audited document as a whole, and the mark it leaves there.
struct WholeReturnCase {
    const char* name;
    // Looked up with findKind, so it has to be a prefix that function knows; it also begins the
    // new number in the header editor's test.
    const char* returnPrefix;
    const char* givenPrefix;
    const char* givenHeader;
    const char* givenNumber;
    // Column of the given header table that reads 1 while a whole return stands, and 0 or NULL
    // without one.
    const char* flag;
    const char* returnNo;
    const char* returnHeader;
    const char* returnLines;
};
TARV_PRINTS_AS_NAME(WholeReturnCase)

class WholeReturnTest : public DocumentFixture, public ::testing::WithParamInterface<WholeReturnCase> {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        setSetting("cs_shdj='0'");
        const WholeReturnCase& c = GetParam();
        // Makes CJ26121010001 in the purchase case. The lines come to 2 × 10 + 1 × 5 = 25, the
        // amount header() puts in the return.
        given = save(QLatin1String(c.givenPrefix) + QStringLiteral("26121010001"), {{"G1", 2, 10}, {"G2", 1, 5}});
        tarv::test::YesToAll yes;
        // A fatal failure in SetUp keeps the test body from running on a document that was not
        // audited.
        ASSERT_TRUE(bool(auditDocument(db(), s, given, yes)));
    }

    const DocumentKind& kind() const { return *findKind(QLatin1String(GetParam().returnPrefix)); }

    // "flag/returnNo" on the given document.
    QString mark()
    {
        // Table and column names cannot be bound as parameters, so arg puts them in and only the
        // number is bound. Without coalesce one NULL would make the whole concatenation NULL; with
        // it an unmarked document reads 0/ and a marked one 1/ and the return's number.
        const WholeReturnCase& c = GetParam();
        return row(QStringLiteral("SELECT coalesce(%1,0)||'/'||coalesce(%2,'') FROM %3 WHERE %4=?")
                       .arg(QLatin1String(c.flag), QLatin1String(c.returnNo), QLatin1String(c.givenHeader), QLatin1String(c.givenNumber)),
                   {given});
    }

    QString inReturn(const char* pattern, const QString& number)
    {
        // fromUtf8 because a pattern may hold Chinese text, as the operator name in the
        // second-return test. Both kinds keep the number in gl_djh, so only the table names need
        // filling in.
        return row(QString::fromUtf8(pattern)
                       .replace(QStringLiteral("{header}"), QLatin1String(GetParam().returnHeader))
                       .replace(QStringLiteral("{lines}"), QLatin1String(GetParam().returnLines)),
                   {number});
    }

    DocumentHeader header(DocumentEntry& e) const
    {
        DocumentHeader h{.date = e.date(), .party = "100001", .warehouse = "100001", .staff = "100001", .account = "", .partyText = "对方"};
        h.settlement = 1;
        h.payable = 25;
        h.paid = 25;
        // This field makes the save a whole return: once the second-return test clears it, the
        // same lines save as a plain one.
        h.returnedDoc = given;
        return h;
    }

    // The given document's lines entered as a new return of the entry's operator.
    static void enterGivenLines(DocumentEntry& e)
    {
        e.start("2026-12-11");
        e.appendLine({.goods = "G1", .quantity = 2, .price = 10});
        e.appendLine({.goods = "G2", .quantity = 1, .price = 5});
    }

    // Saved as the given document's whole return; its number.
    QString saved()
    {
        DocumentEntry e(db(), s, kind());
        enterGivenLines(e);
        const EntrySave r = e.save(header(e));
        EXPECT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
        return r.number;
    }

    QString given;
};

TEST_P(WholeReturnTest, TheSaveMarksTheReturnedDocument)
{
    const QString number = saved();
    EXPECT_EQ(mark(), "1/" + number);
    // The parentheses are needed because || binds tighter than =; the two comparisons give 1 when
    // their column is zero. The 25 of the header is stored in th_yfje as -25.0.
    EXPECT_EQ(inReturn("SELECT th_status||'/'||(th_qk=0)||'/'||(th_hkje=0)||'/'||th_yfje FROM {header} WHERE gl_djh=?", number), "0/1/1/-25.0");
}

// Two operators return the same document at once: the one who saves second is refused and
// nothing of that save is written; the lines stay for the operator to drop.
TEST_P(WholeReturnTest, ASecondWholeReturnIsRefusedAndWritesNothing)
{
    Session li = s;
    li.operatorName = QStringLiteral("李四");
    const QString first = saved();
    DocumentEntry theirs(db(), li, kind());
    enterGivenLines(theirs);
    const QString number = theirs.number();
    // Taken after the first return is saved and the second operator's lines are entered, so a
    // later difference can come only from the refused saves.
    const QString before = snapshot();
    const QString logRows = row("SELECT count(*) FROM qvd_log");

    const EntrySave r = theirs.save(header(theirs));
    EXPECT_EQ(r.kind, EntrySave::Kind::Refused);
    EXPECT_EQ(r.message, "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(row("SELECT count(*) FROM qvd_log"), logRows);
    EXPECT_EQ(theirs.number(), number);
    EXPECT_EQ(inReturn("SELECT count(*) FROM {lines} WHERE gl_djh=? AND a_name='李四'", number), "2");
    EXPECT_EQ(mark(), "1/" + first);

    // Through the writer directly, as imports save, the same.
    DocumentHeader h{.date = "2026-12-11", .party = "100001", .warehouse = "100001", .staff = "100001"};
    // These lines give back a single G1 and are refused as well: naming the returned document
    // decides, not how much of it the lines cover.
    h.returnedDoc = given;
    EXPECT_EQ(saveDocument(db(), s, kind(), h, {{.goods = "G1", .quantity = 1, .price = 10}}).refusal,
              "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_EQ(snapshot(), before);

    // No number was used up: saved as a plain return, the lines keep theirs.
    DocumentHeader plain = header(theirs);
    plain.returnedDoc.clear();
    const EntrySave again = theirs.save(plain);
    EXPECT_EQ(again.kind, EntrySave::Kind::Saved);
    EXPECT_EQ(again.number, number);
    EXPECT_FALSE(again.renumbered);
}

TEST_P(WholeReturnTest, DeletingThePendingReturnClearsTheMark)
{
    const QString number = saved();
    deletePendingDocument(db(), s, kind(), number);
    EXPECT_EQ(mark(), "0/");
    // It may be returned as a whole again.
    const QString again = saved();
    EXPECT_EQ(mark(), "1/" + again);
}

TEST_P(WholeReturnTest, DeletingTheLastLineOfThePendingReturnClearsTheMark)
{
    const QString number = saved();
    // The return has two lines, so the smallest and the largest id name them both.
    // deletePendingLine gives true when the header went with the last line.
    const qint64 firstLine = inReturn("SELECT min(id) FROM {lines} WHERE gl_djh=?", number).toLongLong();
    const qint64 lastLine = inReturn("SELECT max(id) FROM {lines} WHERE gl_djh=?", number).toLongLong();
    EXPECT_FALSE(deletePendingLine(db(), s, kind(), number, firstLine));
    EXPECT_EQ(mark(), "1/" + number) << "a line left: the return stands";
    EXPECT_TRUE(deletePendingLine(db(), s, kind(), number, lastLine));
    EXPECT_EQ(inReturn("SELECT count(*) FROM {header} WHERE gl_djh=?", number), "0");
    EXPECT_EQ(mark(), "0/");
}

TEST_P(WholeReturnTest, TheHeaderEditorsNewNumberMovesTheMark)
{
    const QString number = saved();
    const QString moved = QLatin1String(GetParam().returnPrefix) + QStringLiteral("26121210001");
    ASSERT_EQ(changePendingHeader(db(), s, kind(),
                                  {.loadedNumber = number, .loadedDate = "2026-12-11", .number = moved, .date = "2026-12-12",
                                   .party = "100001", .warehouse = "100001", .staff = "100001"}),
              moved);
    // The edit names no returned document, so the mark has to move through the link the stored
    // return keeps. The delete under the new number shows that this link survived the change.
    EXPECT_EQ(mark(), "1/" + moved);
    deletePendingDocument(db(), s, kind(), moved);
    EXPECT_EQ(mark(), "0/");
}

// The strings fill WholeReturnCase by position, so two swapped ones still compile and show up only
// as a failing query or a wrong result. The first becomes part of the test name, where gtest takes
// no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WholeReturnTest,
    ::testing::Values(WholeReturnCase{"purchase_return", "CT", "CJ", "qvd_jhd", "j_sn", "j_th", "j_dhdid", "qvd_thd", "qvd_thsp"},
                      WholeReturnCase{"customer_return", "XT", "XS", "qvd_lsxsd", "gl_djh", "ls_th", "ls_fdmc", "qvd_xsthd", "qvd_xsthsp"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
