// The engine's writing steps run inside a transaction only; what a transaction changed is told
// to open lists once the outermost one has committed, and never when it rolled back; the
// pre-audit and pre-cancel hooks answer with an outcome.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/postingsteps.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"

#include <QCoreApplication>

#include <functional>
#include <stdexcept>

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

namespace {

// ---- writing steps outside a transaction ---------------------------------------------------

struct StepCase {
    const char* name;
    std::function<void(Db&, Session&)> step;
};
TARV_PRINTS_AS_NAME(StepCase)

const QString bookedNumber = QStringLiteral("CJ26121010001");
const Record noHeader;

class UnbracketedStepTest : public DocumentFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(UnbracketedStepTest, ThrowsBeforeWritingAndRunsInsideATransaction)
{
    // Each value parameter is one writing step; the name given to it becomes the suffix of the
    // generated test, so names must differ and hold only letters, digits and underscores.
    const StepCase& c = GetParam();
    // Taken before the unbracketed call, so a step that writes first and throws afterwards still
    // fails the comparison below.
    const QString before = snapshot();
    EXPECT_THROW(c.step(db(), s), std::logic_error);
    EXPECT_EQ(snapshot(), before) << "nothing was written";
    // The same step with the same arguments must now succeed, which shows that the throw came from
    // the missing transaction and not from bad data. Nothing commits t, so the rows the step
    // writes go away with it.
    Transaction t(db());
    EXPECT_NO_THROW(c.step(db(), s));
}

// Every entry calls its step directly, with no bracket of its own. In rule_booking merely
// constructing the context has to throw, since the lambda does nothing else with it.
INSTANTIATE_TEST_SUITE_P(Brackets, UnbracketedStepTest, ::testing::Values(
    StepCase{"add_stock", [](Db& db, Session&) { posting::addStock(db, "G1", "100001", 1, 1, 0, 10); }},
    StepCase{"goods_cost", [](Db& db, Session& s) { posting::updateGoodsCost(db, s, "G1", 10); }},
    StepCase{"log_row", [](Db& db, Session& s) { posting::logPosting(db, s, QStringLiteral("审核")); }},
    StepCase{"ledger_recompute", [](Db& db, Session& s) { recomputeGoodsLedger(db, s, 1); }},
    StepCase{"batch_in", [](Db& db, Session&) { batchStockIn(db, "G1", "100001", 1, "2026-11-01"); }},
    StepCase{"batch_out", [](Db& db, Session&) { batchStockOut(db, "G1", "100001", 1, "2026-11-01"); }},
    StepCase{"month_rows", [](Db& db, Session&) { ensureMonthlyStockRows(db, "2027-01"); }},
    StepCase{"month_totals", [](Db& db, Session&) { updateMonthlyStockTotals(db, "100001", "2026-12"); }},
    StepCase{"partner_balances", [](Db& db, Session&) { recomputePartnerBalances(db, "100001", "ghs", "2026-12-01"); }},
    StepCase{"cash_balances", [](Db& db, Session&) { recomputeCashBalances(db, "现金", "2026-12-01"); }},
    StepCase{"invoice_balances", [](Db& db, Session&) { recomputeInvoiceBalances(db, "100001", "ghs", "2026-12-01"); }},
    StepCase{"cash_row", [](Db& db, Session&) { posting::insertCashRow(db, {.date = "2026-12-10", .number = "SK1", .account = "现金", .amount = 5}); }},
    StepCase{"partner_row", [](Db& db, Session&) {
                 posting::bookPartnerRow(db, {.party = "100001", .partyKind = "ghs", .date = "2026-12-10", .number = "FK1", .paid = 5});
             }},
    StepCase{"rule_booking", [](Db& db, Session& s) { posting::AuditContext c(db, s, *findKind("CJ"), bookedNumber, noHeader); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- after the commit ----------------------------------------------------------------------

class AfterCommitTest : public DocumentFixture {
protected:
    // Builds a callback that appends its label to ran, so the list shows both which callbacks ran
    // and in what order.
    std::function<void()> note(const char* what)
    {
        // The lambda keeps the pointer and turns it into text only when it runs, perhaps long
        // after this call, so callers must pass string literals.
        return [this, what] { ran << QString::fromLatin1(what); };
    }
    QStringList ran;
};

TEST_F(AfterCommitTest, RunsOnceTheOutermostCommitsAndForgetsWhatWasRolledBack)
{
    // With no transaction open there is no commit to wait for, so the callback has to run inside
    // this very call.
    db().afterCommit(note("outside"));
    EXPECT_EQ(ran, QStringList{"outside"}) << "outside a transaction at once";
    ran.clear();
    {
        Transaction outer(db());
        db().afterCommit(note("outer"));
        {
            Transaction kept(db());
            db().afterCommit(note("kept"));
            // Ends only a savepoint. The callback registered under it passes to the outer
            // transaction and waits there.
            kept.commit();
        }
        {
            // Left without a commit, so its destructor undoes the savepoint and must drop the
            // callback registered under it, while those of "outer" and "kept" stay queued.
            Transaction undone(db());
            db().afterCommit(note("undone"));
        }
        EXPECT_TRUE(ran.isEmpty()) << "a savepoint's release is no commit";
        outer.commit();
    }
    // Callbacks run in the order they were registered, across nesting levels: first "outer", then
    // "kept" from the inner transaction.
    EXPECT_EQ(ran, QStringList({"outer", "kept"}));
    ran.clear();
    {
        Transaction dropped(db());
        db().afterCommit(note("dropped"));
    }
    // An empty transaction is enough here: had the rollback left "dropped" in the queue, this
    // commit would run it.
    Transaction next(db());
    next.commit();
    EXPECT_TRUE(ran.isEmpty()) << "a rolled-back transaction leaves nothing for the next";
}

// ---- notices -------------------------------------------------------------------------------

class NoticeTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        QCoreApplication::processEvents(); // nothing of an earlier test is left to hear
        // The listener is the connection's context object. Qt drops the connection when it is
        // destroyed, so the notices object, which outlives the test, cannot call a lambda whose
        // fixture is gone.
        QObject::connect(&DocumentNotices::instance(), &DocumentNotices::changed, &listener,
                         [this](const NoticeBurst& b) { bursts.push_back(b); });
    }
    void TearDown() override
    {
        // The hooks are set without naming a connection or session, so one left in place would
        // also answer in later tests. Clearing them here works even when an ASSERT has ended the
        // test early.
        setAuditHooks({}, {});
        DocumentFixture::TearDown();
    }
    // Each burst as "number:change number:change".
    QStringList heard()
    {
        // Indexed by the numeric value of the change, so the order of these words must follow the
        // enumerators of DocumentChange.
        static const char* const changes[] = {"saved", "audited", "cancelled", "deleted", "renumbered"};
        QStringList out;
        for (const NoticeBurst& b : bursts) {
            QStringList one;
            for (const DocumentNotice& n : b) {
                EXPECT_EQ(n.db, &db());
                // A number begins with its kind's two letters: "CJ26121010001" must come with kind
                // "CJ".
                EXPECT_EQ(n.kind, n.number.left(2));
                one << n.number + ':' + QString::fromLatin1(changes[int(n.change)]);
            }
            out << one.join(' ');
        }
        return out;
    }
    // Saves an unaudited document under the given number. Its two units at 10 make 20, the sum the
    // audit_with_correction case passes as paid.
    QString pending(const QString& number)
    {
        return saveDocument(db(), s, *findKind("CJ"), {.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"},
                            {{.goods = "G1", .quantity = 2, .price = 10}}, number)
            .number;
    }
    QObject listener;
    std::vector<NoticeBurst> bursts;
    // Agrees to what it is asked and keeps the messages it was shown in notices, which the hook
    // test compares.
    YesToAll yes;
};

TEST_F(NoticeTest, ASaveWithItsAuditIsOneBurstSentWhenTheCommandEnds)
{
    {
        // The inner scope matters: the burst is sent when this object is destroyed, so the check
        // for silence has to stand inside the braces and the check for content after them.
        const HeldNotices held;
        const QString number = pending("CJ26121010001");
        ASSERT_TRUE(auditDocument(db(), s, number, yes));
        EXPECT_TRUE(bursts.empty()) << "held while the command runs";
    }
    // No events are processed before this line, so the end of the hold itself must have sent the
    // burst.
    EXPECT_EQ(heard(), QStringList{"CJ26121010001:saved CJ26121010001:audited"});
}

TEST_F(NoticeTest, NoticesNobodyHoldsGoOutFromTheEventLoopTogether)
{
    // Each save commits by itself, yet both notices wait for the event loop and arrive as one
    // burst, not two.
    pending("CJ26121010001");
    pending("CJ26121010002");
    EXPECT_TRUE(bursts.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(heard(), QStringList{"CJ26121010001:saved CJ26121010002:saved"});
}

TEST_F(NoticeTest, ARolledBackSaveAndARefusedAuditTellNothing)
{
    {
        // The save commits only its inner level. When t ends uncommitted, the document and its
        // waiting notice are both dropped.
        Transaction t(db());
        pending("CJ26121010001");
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(bursts.empty());

    // The number can be used again because the first save was rolled back. This save does stand,
    // so its own notice is drained and cleared before the refused audit is watched.
    const QString number = pending("CJ26121010001");
    QCoreApplication::processEvents();
    bursts.clear();
    setAuditHooks([](const QString&, const QString&) { return PostingResult::refused(QStringLiteral("本期已结账！")); }, {});
    EXPECT_FALSE(auditDocument(db(), s, number, yes));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bursts.empty());
}

TEST_F(NoticeTest, CancelRenumberAndDeleteAreToldToo)
{
    {
        const HeldNotices held;
        const QString number = pending("CJ26121010001");
        ASSERT_TRUE(auditDocument(db(), s, number, yes));
        ASSERT_TRUE(cancelAudit(db(), s, number, yes));
        // The move to another date gives the document a new number. The renumbered notice carries
        // that new number, and the delete must use it too.
        const QString moved = changePendingDate(db(), *findKind("CJ"), number, "CJ26121110001", "2026-12-11");
        ASSERT_EQ(moved, "CJ26121110001");
        deletePendingDocument(db(), s, *findKind("CJ"), moved);
    }
    EXPECT_EQ(heard(), QStringList{"CJ26121010001:saved CJ26121010001:audited CJ26121010001:cancelled CJ26121110001:renumbered "
                                   "CJ26121110001:deleted"});
}

TEST_F(NoticeTest, ListsHearTheirKindsAndTheirConnectionOnly)
{
    // Both connections have the same file open. Notices are told apart by the Db object they name,
    // not by the path.
    Db other(QStringLiteral("other"));
    other.connect(db().path());
    const NoticeBurst burst{{&db(), "CJ", "CJ26121010001", DocumentChange::Saved}, {&other, "XS", "XS26121010001", DocumentChange::Audited}};
    EXPECT_TRUE(touches(burst, db(), {"CT", "CJ"}));
    // With the last argument true only bookings count: the CJ save is passed over here, while the
    // XS audit below is let through.
    EXPECT_FALSE(touches(burst, db(), {"CJ"}, true)) << "a save is no booking";
    EXPECT_FALSE(touches(burst, db(), {"XS"})) << "another connection's audit";
    EXPECT_TRUE(touches(burst, other, {"XS"}, true));
    // A null kind matches no notice.
    EXPECT_FALSE(touches(burst, db(), {nullptr}));
}

// ---- the hooks -----------------------------------------------------------------------------

struct HookCase {
    const char* name;
    bool cancel; // the pre-cancel hook refuses a cancel; else the pre-audit hook an audit
    std::function<PostingResult(Db&, Session&, const QString&, Prompter&)> run;
};
TARV_PRINTS_AS_NAME(HookCase)

class AuditHookTest : public NoticeTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(AuditHookTest, ARefusingHookShowsItsTextAndNothingIsBooked)
{
    const HookCase& c = GetParam();
    const QString number = pending("CJ26121010001");
    // A cancel needs an audited document, so this case books it first, while no hook is set.
    if (c.cancel) ASSERT_TRUE(auditDocument(db(), s, number, yes));
    QCoreApplication::processEvents();
    bursts.clear();
    // Taken after the preparing audit, so any difference found later can only come from the
    // refused call.
    const QString before = snapshot();
    // The hook echoes both of its arguments in the message, so comparing the text also checks what
    // the engine passed to it.
    const AuditHook refuse = [](const QString& n, const QString& date) { return PostingResult::refused(n + date + QStringLiteral("所在期间已结账！")); };
    if (c.cancel) setAuditHooks({}, refuse);
    else setAuditHooks(refuse, {});

    const PostingResult r = c.run(db(), s, number, yes);
    // The audit hook receives the number and the document's date, "CJ26121010001" and
    // "2026-12-10"; the cancel hook receives the number with an empty date.
    const QString shown = number + (c.cancel ? QString() : QStringLiteral("2026-12-10")) + QStringLiteral("所在期间已结账！");
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.message, shown);
    // The user sees the hook's text exactly once, and it is the same text the result returns.
    EXPECT_EQ(yes.notices, QStringList{shown});
    EXPECT_EQ(snapshot(), before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bursts.empty());

    // Running the same call again without hooks proves that the refusal was the hook's doing and
    // left the document fit to be booked or cancelled.
    setAuditHooks({}, {});
    EXPECT_TRUE(c.run(db(), s, number, yes)) << "let through, the same call books";
}

INSTANTIATE_TEST_SUITE_P(Brackets, AuditHookTest, ::testing::Values(
    HookCase{"audit", false, [](Db& db, Session& s, const QString& n, Prompter& ask) { return auditDocument(db, s, n, ask); }},
    HookCase{"audit_with_correction", false,
             [](Db& db, Session& s, const QString& n, Prompter& ask) {
                 return auditWithCorrection(db, s, n, {.settlement = 1, .paid = 20, .account = "现金"}, ask);
             }},
    HookCase{"cancel", true, [](Db& db, Session& s, const QString& n, Prompter& ask) { return cancelAudit(db, s, n, ask); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
