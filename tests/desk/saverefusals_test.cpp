// What protects the books is refused by the document writer, and a window shows the writer's
// text: each refusal of a save is the same through saveDocument alone and through the window,
// and nothing is written. A document dated inside a settled period is so refused for every kind,
// by the writer (or the kind's one routine) and by its window, and its audit and the cancel of its
// audit are refused where the engine books the kind. The window asks the save's questions; a save
// without a window takes them as answered Yes.
#include "finance/accountlist.h"
#include "finance/cashjournal.h"
#include "finance/xjyh_entry.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/parts.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/giftexchange.h"
#include "members/dhzp.h"
#include "stock/cfkb.h"
#include "stock/cfkb_page.h"
#include "tests/desk/deskforms.h"
#include "tests/support/document_builders.h"
#include "tests/support/scripted.h"
#include "ui/currencyedit.h"
#include "ui/document/documentwindow.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarv::test {
namespace {

using namespace foundation;

// The date of the documents, of the fixture's clock and of the settlement row, so a document of
// this day lies just inside the settled period.
const QString today = QStringLiteral("2026-12-10");

// The common result of the save helpers, whichever routine they call; an empty refusal means the
// save went through.
struct Saved {
    QString number;
    QString refusal;
};
using Entered = std::function<void()>;

// Holds one way to save and one way to enter in a window for each group of document kinds. The
// helpers are public because the case tables and free functions below call them from outside a
// test body.
class SettledPeriodTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        // Saved documents stay pending until a test audits them, and stock may go below zero, so
        // that a shortage does not stand in the way of the refusal under test.
        setSetting("cs_shdj='0', cs_kc=1");
        // The second warehouse is where transfers go, and the account added next is the target of
        // money transfers.
        addWarehouse("100002", "二号库");
        execSql(db(), "INSERT INTO qvd_yhzh (yh_name) VALUES ('银行')");
        // A gift of no points that the walk-in customer may take.
        addGoods("20000001", "赠品", 2);
        execSql(db(), "UPDATE qvd_goods SET g_iszp=1, g_sy=1, g_zpjf=0, g_kc=5 WHERE g_sn='20000001'");
        addStockRow("20000001", "100001", 5, 2);
        forms = deskForms(*dm, s);
    }
    void TearDown() override
    {
        // The registry works on the base fixture's data module and session, so it has to go first.
        forms.reset();
        DocumentFixture::TearDown();
    }

public:
    // Opens the fixture's protected database to the free functions that prepare a case.
    Db& database() { return db(); }
    Session& session() { return s; }
    using DocumentFixture::addWarehouse;

    // ---- the writers: `entered` runs once what the save writes to is all that is left -----

    Saved saveLines(const char* prefix, const Entered& entered = {})
    {
        // The result is dereferenced unchecked: the prefix must be that of an existing kind.
        const DocumentKind& k = *findKind(QLatin1String(prefix));
        DocumentHeader h{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"};
        // Only kinds that name a receiving warehouse get one, and it differs from the sending one.
        if (k.warehouseIn) h.warehouseIn = "100002";
        std::vector<DocumentLine> lines{{.goods = "G1", .quantity = 1, .price = 10}};
        // Here G1 stands in the header and G2, two of it, is the only line.
        if (k.headerGoods) {
            h.goods = "G1";
            h.goodsQuantity = 1;
            lines = {{.goods = "G2", .quantity = 2}};
        }
        // Called last before the save, so a snapshot taken in it leaves out the preparation above.
        if (entered) entered();
        const SavedDocument d = saveDocument(db(), s, k, h, lines);
        return {d.number, d.refusal};
    }
    Saved saveAccountDoc(const char* prefix, const Entered& entered)
    {
        DocumentHeader h{.date = today, .party = "100001", .staff = "100001"};
        // YS and YF enter an amount owed, the others an amount paid. These documents have no
        // lines, hence the empty list in the call.
        if (QLatin1String(prefix) == QLatin1String("YS") || QLatin1String(prefix) == QLatin1String("YF")) h.payable = 100;
        else h.paid = 100;
        if (entered) entered();
        const SavedDocument d = saveDocument(db(), s, *findKind(QLatin1String(prefix)), h, {});
        return {d.number, d.refusal};
    }
    // The audited source document a move books, taken once.
    qint64 sourceLink(const SourceMove& m)
    {
        // Taken on the first call, which must come before the settlement: saving a new source
        // afterwards would be refused. The cache does not record the move, so a test has to stay
        // with one.
        if (link_ == 0) {
            // The setting that goes with the source, cs_sprk for CJ and cs_spck otherwise, is in
            // place before the source is saved.
            setSetting(QLatin1String(m.source) == QLatin1String("CJ") ? "cs_sprk=1" : "cs_spck=1");
            const QString number = saveLines(m.source).number;
            YesToAll yes;
            EXPECT_TRUE(auditDocument(db(), s, number, yes)) << yes.notices.join('|').toStdString();
            const DocumentKind& source = *findKind(QLatin1String(m.source));
            // Table and column names cannot be bound as parameters, so they are filled in from the
            // kind's descriptor; the number is bound.
            link_ = scalar(sqlWithNames("SELECT id2 FROM {lines} WHERE {number}=?", {{"{lines}", source.lines}, {"{number}", source.lineNumber}}),
                           {number})
                        .toLongLong();
            // A quantity so large that every move of the test finds some left.
            execSql(db(), sqlWithNames("UPDATE {lines} SET {qty}=100 WHERE id2=?", {{"{lines}", source.lines}, {"{qty}", source.line.quantity}}),
                    {link_});
        }
        return link_;
    }
    Saved saveSourceMove(const SourceMove& m, const Entered& entered)
    {
        DocumentEntry e(db(), s, *findKind(QLatin1String(m.move)));
        e.start(today);
        // The moved line is put in the entry before the callback runs, so the snapshot already
        // holds it and only the save is measured.
        appendMoveLine(db(), s, m, e, sourceLink(m), 1, {});
        if (entered) entered();
        const DocumentHeader h{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"};
        // The routine is chosen by the descriptor's address, not its content: a copy of
        // goodsInMove() would be saved as goods out.
        const EntrySave r = &m == &goodsInMove() ? saveGoodsIn(db(), s, e, h) : saveGoodsOut(db(), s, e, h);
        return {r.number, r.message};
    }
    Saved saveCashJournalEntry(finance::MoneyDirection direction, const Entered& entered = {})
    {
        if (entered) entered();
        // The same account, amount and employee in both directions; only the direction tells money
        // in from money out.
        const finance::JournalOutcome r = finance::addMovement(db(), s, direction, {.account = "现金", .amount = 10, .employee = "默认员工", .date = today, .note = ""});
        return {r.number, r.refusal};
    }
    Saved saveTransfer(const Entered& entered)
    {
        // Comes before the callback, so that the money put in is not taken for something the
        // transfer wrote.
        moneyInCash();
        if (entered) entered();
        const finance::JournalOutcome r = finance::addTransfer(db(), s, {.source = "现金", .target = "银行", .amount = 1, .employee = "默认员工", .date = today, .note = ""});
        return {r.number, r.refusal};
    }
    Saved bookGifts(const Entered& entered)
    {
        DocumentEntry e(db(), s, giftExchangeKind());
        e.start(today);
        // An empty text means the gift was accepted; the entry must hold it before the booking is
        // tried.
        EXPECT_EQ(addGift(e, db(), s, {.goods = "20000001", .warehouse = "100001", .ordinaryCustomer = true, .member = ""}), "");
        if (entered) entered();
        YesToAll yes;
        const PostingResult r = bookGiftExchange(db(), s, e, {.ordinaryCustomer = true, .memberCard = "", .warehouse = "100001"}, yes);
        // The entry has a number whether or not it was booked, so it is handed on only after
        // success.
        return {r ? e.number() : QString(), r.message};
    }
    // Audited money in the cash account, once, for a transfer to take from.
    void moneyInCash()
    {
        // Later calls do nothing, which matters after the settlement, when a new money entry would
        // be refused. The 10 put in covers several transfers of 1.
        if (cashIn_) return;
        cashIn_ = true;
        const QString number = saveCashJournalEntry(finance::MoneyDirection::In).number;
        YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, number, yes));
    }

    // ---- the windows: each enters a document and gives back its OK -----------------------

    std::function<void()> documentWindow(const char* formClass, const char* prefix, double quantity = 1,
                                         const std::function<void(ui::DocumentWindow&)>& boxes = {})
    {
        auto* w = forms->form<ui::DocumentWindow>(QLatin1String(formClass));
        EXPECT_NE(w, nullptr) << formClass;
        w->show();
        // One window can serve two kinds, as TF_Bsby does for BS and BY; it is switched when it
        // opens on the other one.
        if (QLatin1String(w->documentKind().prefix) != QLatin1String(prefix)) {
            EXPECT_TRUE(w->switchPair());
        }
        const DocumentKind& k = w->documentKind();
        // A line of these kinds has to point at its audited source line, so it is made from that
        // line and not written as a new row.
        if (k.move) {
            appendMoveLine(db(), s, *k.move, w->entry(), sourceLink(*k.move), 1, {});
        } else {
            w->entry().writeOwnLines([&](const QString& number) {
                // True when the base quantity has a column of its own. Where both names are the
                // same column, naming it twice would make the INSERT fail.
                const bool ownBase = k.line.baseQuantity && QLatin1String(k.line.baseQuantity) != QLatin1String(k.line.quantity);
                const auto names = [&](const char* pattern) {
                    return sqlWithNames(pattern, {{"{lines}", k.lines}, {"{number}", k.lineNumber}, {"{qty}", k.line.quantity},
                                                  {"{base}", k.line.baseQuantity}, {"{total}", k.line.total}});
                };
                execSql(db(), names(ownBase ? "INSERT INTO {lines} ({number}, g_sn, a_name, {qty}, {base}) VALUES (?, 'G1', ?, ?, ?)"
                                            : "INSERT INTO {lines} ({number}, g_sn, a_name, {qty}) VALUES (?, 'G1', ?, ?)"),
                        ownBase ? SqlParams{number, s.operatorName, quantity, quantity} : SqlParams{number, s.operatorName, quantity});
                // Priced at 10 a piece where the kind has money.
                if (k.line.total) execSql(db(), names("UPDATE {lines} SET {total}=? WHERE {number}=?"), {quantity * 10, number});
                return 1;
            });
        }
        // The lines were written beneath the grid, so the window has to read them and add them up
        // before OK is pressed.
        w->openGridViewData();
        w->updateBottomJe();
        // Run last, so that the values the case sets are the ones OK finds.
        if (boxes) boxes(*w);
        // OK is handed back and not pressed here, so that the caller can take a snapshot between
        // entering and saving.
        return [w] { w->btnOKClick(); };
    }
    std::function<void()> partWindow(bool split)
    {
        auto* w = forms->form<stock::TF_Cfkb>(QStringLiteral("TF_Cfkb"));
        EXPECT_NE(w, nullptr);
        w->show();
        // Both pages belong to one window: the split page serves CF, the other KB.
        stock::PartEntryPage& page = split ? *w->split : *w->bundle;
        page.showHeaderGoods(QStringLiteral("G1"));
        // The part is staged first and then copied into the entry's own lines. It matches what
        // saveLines enters: G1 in the header, two of G2 as the part.
        stagePart(db(), s, {.goods = "G2", .warehouse = "100001", .cost = 1, .quantity = 2});
        page.entry().writeOwnLines([&](const QString& n) { return copyStagedParts(db(), s, page.documentKind(), n); });
        page.openLines();
        page.tsl->setValue(1);
        page.btnNext2Click();
        return [this, &page] {
            // The Yes is queued before the button is pressed, because a question has to find its
            // answer waiting.
            messages.yes();
            page.btnOk3Click();
        };
    }
    std::function<void()> accountWindow(const char* formClass)
    {
        auto* w = forms->form<finance::AccountDocList>(QLatin1String(formClass));
        EXPECT_NE(w, nullptr) << formClass;
        w->show();
        // The partner is typed and confirmed with F5 in the list, before the dialog for a new
        // document is opened from it.
        QTest::keyClicks(w->nameBox, QStringLiteral("100001"));
        QTest::keyClick(w->nameBox, Qt::Key_F5);
        return [this, w] {
            // The handler is set up before the click: the dialog opens during the click and has to
            // be filled and saved from inside it.
            dialogs.driveShown<finance::AccountDocDialog>([](finance::AccountDocDialog& d) {
                d.tgsj->setValue(100);
                QTest::keyClick(&d, Qt::Key_F5);
            });
            QTest::mouseClick(w->btn_Add, Qt::LeftButton);
        };
    }
    std::function<void()> movementWindow(const char* formClass)
    {
        auto* d = forms->form<finance::CashMovementDialog>(QLatin1String(formClass));
        EXPECT_NE(d, nullptr) << formClass;
        d->show();
        // The same 10 that saveCashJournalEntry enters; the other boxes keep what the dialog opens
        // with.
        d->tfyje->setValue(10);
        return [d] { d->btnOKClick(); };
    }
    std::function<void()> transferWindow()
    {
        // Does nothing when saveTransfer has run before, as it has in the test that uses this
        // window.
        moneyInCash();
        auto* d = forms->form<finance::TF_Xjyh_Zz>(QStringLiteral("TF_Xjyh_Zz"));
        EXPECT_NE(d, nullptr);
        d->show();
        // Both accounts are found by name, so the order of the list does not matter.
        d->comYhzh->setCurrentIndex(d->comYhzh->findText(QStringLiteral("现金")));
        d->comYhzh1->setCurrentIndex(d->comYhzh1->findText(QStringLiteral("银行")));
        d->tfyje->setValue(1);
        return [d] { d->btnOKClick(); };
    }
    std::function<void()> giftWindow()
    {
        auto* d = forms->form<members::TF_Dhzp>(QStringLiteral("TF_Dhzp"));
        EXPECT_NE(d, nullptr);
        d->show();
        d->chkGk->setChecked(true);
        // setChecked does not emit clicked(), so the handler is called by hand.
        d->chkGkClick();
        d->btnGoodsClick();
        d->tzpmc->setText(QStringLiteral("20000001"));
        // F5 takes the gift whose number was just typed, which needs the goods step opened two
        // lines above.
        QTest::keyClick(d, Qt::Key_F5);
        return [this, d] {
            messages.yes();
            d->btnOkClick();
        };
    }

private:
    std::unique_ptr<shell::FormRegistry> forms;
    // 0 means that no source line has been taken yet.
    qint64 link_ = 0;
    bool cashIn_ = false;
};

// One row of the table: how a kind is saved, how it is entered in its window, and what the posting
// engine must answer once the period is settled.
struct KindCase {
    const char* prefix;
    // With an empty callback it is a plain save; with one it reports the moment just before
    // writing.
    std::function<Saved(SettledPeriodTest&, const Entered& entered)> save;
    // Opens the kind's window with a document entered and gives back its OK; nullptr: no window yet.
    std::function<std::function<void()>(SettledPeriodTest&)> window;
    Outcome audit;  // of a pending document of the period
    Outcome cancel; // of an audited one
    // When false, the document that was saved first also serves as the pending one.
    bool keepsPending = true; // false: booked at once, never pending
};

// Makes a failing case print its prefix instead of the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.prefix;
}

// The rows that differ between two snapshots, "-" before and "+" after; empty when none.
QString changedRows(const QString& before, const QString& after)
{
    // Rows are compared by content, not by place: "a, b" against "a, c" gives -b and +c, and a row
    // that only moved gives nothing.
    const QStringList was = before.split(QLatin1Char('\n')), is = after.split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& row : was)
        if (!is.contains(row)) out << QStringLiteral("-") + row;
    for (const QString& row : is)
        if (!was.contains(row)) out << QStringLiteral("+") + row;
    return out.join(QLatin1Char('\n'));
}

// Checks the whole text, not just a fragment. The prefix is followed by eleven digits, as in
// XS26121000001, and the ending tells whether saving, auditing or cancelling was refused.
bool isSettledRefusal(const QString& text, const char* prefix, const char* ending)
{
    return QRegularExpression(QStringLiteral("^单据：%1\\d{11}的日期在已结算的期间内（结算日期：2026-12-10），\r\n\r\n%2$")
                                  .arg(QLatin1String(prefix), QString::fromUtf8(ending)))
        .match(text)
        .hasMatch();
}

class EveryKindInASettledPeriod : public SettledPeriodTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKindInASettledPeriod, IsRefusedAtSaveAuditAndCancel)
{
    const KindCase& c = GetParam();
    YesToAll yes;
    // Before the settlement: one audited and one left pending.
    const Saved audited = c.save(*this, {});
    ASSERT_EQ(audited.refusal, "");
    // Only kinds the engine books are audited here; the others have no audit that could be
    // cancelled later.
    if (c.cancel == Outcome::Refused) {
        ASSERT_TRUE(auditDocument(db(), s, audited.number, yes)) << yes.notices.join('|').toStdString();
    }
    const Saved pending = c.keepsPending ? c.save(*this, {}) : audited;
    ASSERT_EQ(pending.refusal, "");
    // From this row on the day counts as settled, so the documents needed in booked or pending
    // state had to be saved above.
    execSql(db(), "INSERT INTO qvd_nj (nj_year) VALUES (?)", {today});

    QString before;
    // The snapshot is taken inside the save, after its preparation, so rows such as an entry's
    // lines are not counted as written by the refused save.
    const Saved refused = c.save(*this, [&] { before = snapshot(); });
    EXPECT_TRUE(isSettledRefusal(refused.refusal, c.prefix, "不能保存！")) << refused.refusal.toStdString();
    EXPECT_EQ(changedRows(before, snapshot()), "");

    if (c.window) {
        const std::function<void()> ok = c.window(*this);
        // The window's own lines are already in the database at this point; only what OK adds or
        // removes would show.
        const QString entered = snapshot();
        messages.notices.clear();
        ok();
        ASSERT_FALSE(messages.notices.isEmpty());
        // Only the last notice is compared, since a window may report something else before the
        // save is refused.
        EXPECT_TRUE(isSettledRefusal(messages.notices.last(), c.prefix, "不能保存！")) << messages.notices.join('|').toStdString();
        EXPECT_EQ(changedRows(entered, snapshot()), "");
    }

    const QString settled = snapshot();
    // The pending document was accepted before the settlement, so this refusal comes from the
    // audit and not from the save.
    const PostingResult a = auditDocument(db(), s, pending.number, yes);
    EXPECT_EQ(a.outcome, c.audit) << a.message.toStdString();
    if (c.audit == Outcome::Refused) {
        EXPECT_TRUE(isSettledRefusal(a.message, c.prefix, "不能审核！")) << a.message.toStdString();
    }
    messages.yes();
    const PostingResult r = cancelAudit(db(), s, audited.number, yes);
    EXPECT_EQ(r.outcome, c.cancel) << r.message.toStdString();
    if (c.cancel == Outcome::Refused) {
        EXPECT_TRUE(isSettledRefusal(r.message, c.prefix, "不能取消审核！")) << r.message.toStdString();
    }
    // One comparison covers both attempts: neither the audit nor the cancel may leave a trace,
    // whether refused or not applicable.
    EXPECT_EQ(changedRows(settled, snapshot()), "");
}

using T = SettledPeriodTest;
// These small factories turn a prefix or form class into the functions a table row needs. They
// keep the bare pointer, which holds because the rows pass string literals. They stand above the
// table because it is initialised from them.
const auto lines = [](const char* prefix) { return [prefix](T& t, const Entered& e) { return t.saveLines(prefix, e); }; };
const auto window = [](const char* formClass, const char* prefix) {
    return [formClass, prefix](T& t) { return t.documentWindow(formClass, prefix); };
};
const auto accounts = [](const char* prefix) { return [prefix](T& t, const Entered& e) { return t.saveAccountDoc(prefix, e); }; };
const auto accountWindow = [](const char* formClass) { return [formClass](T& t) { return t.accountWindow(formClass); }; };
const auto movementWindow = [](const char* formClass) { return [formClass](T& t) { return t.movementWindow(formClass); }; };
constexpr Outcome refusedOutcome = Outcome::Refused;
// The engine's answer for kinds it does not book itself, as opposed to a refusal.
constexpr Outcome notBooked = Outcome::NotApplicable;

// The rows must keep the order of documentKinds(), because the table's own test compares the two
// lists position by position. A new kind needs a row here, with nullptr for the window if it has
// none.
const KindCase kindCases[] = {
    {"CJ", lines("CJ"), window("TF_Cgjh", "CJ"), refusedOutcome, refusedOutcome},
    {"CT", lines("CT"), window("TF_Cgth", "CT"), refusedOutcome, refusedOutcome},
    {"XS", lines("XS"), window("TF_Spxs", "XS"), refusedOutcome, refusedOutcome},
    {"XT", lines("XT"), window("TF_Xsth", "XT"), refusedOutcome, refusedOutcome},
    {"XH", lines("XH"), window("TF_Xshh", "XH"), refusedOutcome, refusedOutcome},
    {"YS", accounts("YS"), accountWindow("TF_Yskdj"), refusedOutcome, refusedOutcome},
    {"YF", accounts("YF"), accountWindow("TF_Yfkdj"), refusedOutcome, refusedOutcome},
    {"SK", accounts("SK"), accountWindow("TF_Ysksk"), refusedOutcome, refusedOutcome},
    {"FK", accounts("FK"), accountWindow("TF_Yfkfk"), refusedOutcome, refusedOutcome},
    {"XJ", [](T& t, const Entered& e) { return t.saveCashJournalEntry(finance::MoneyDirection::In, e); }, movementWindow("TF_Xjyh_Jk"), refusedOutcome, refusedOutcome},
    {"XC", [](T& t, const Entered& e) { return t.saveCashJournalEntry(finance::MoneyDirection::Out, e); }, movementWindow("TF_Xjyh_Ck"), refusedOutcome, refusedOutcome},
    {"XZ", [](T& t, const Entered& e) { return t.saveTransfer(e); }, [](T& t) { return t.transferWindow(); }, refusedOutcome, refusedOutcome},
    {"CD", lines("CD"), window("TF_Cgd", "CD"), refusedOutcome, refusedOutcome},
    {"XD", lines("XD"), window("TF_Spdd", "XD"), refusedOutcome, refusedOutcome},
    {"RK", [](T& t, const Entered& e) { return t.saveSourceMove(goodsInMove(), e); }, window("TF_Cgrk", "RK"), refusedOutcome, refusedOutcome},
    {"CK", [](T& t, const Entered& e) { return t.saveSourceMove(goodsOutMove(), e); }, window("TF_Spck", "CK"), refusedOutcome, refusedOutcome},
    {"DB", lines("DB"), window("TF_Kcdb", "DB"), refusedOutcome, refusedOutcome},
    {"BS", lines("BS"), window("TF_Bsby", "BS"), refusedOutcome, refusedOutcome},
    {"BY", lines("BY"), window("TF_Bsby", "BY"), refusedOutcome, refusedOutcome},
    {"CF", lines("CF"), [](T& t) { return t.partWindow(true); }, refusedOutcome, refusedOutcome},
    {"KB", lines("KB"), [](T& t) { return t.partWindow(false); }, refusedOutcome, refusedOutcome},
    {"PD", lines("PD"), window("TF_Kcpd", "PD"), refusedOutcome, refusedOutcome},
    // Booked by its own form at once: nothing pending, no audit to cancel.
    {"DH", [](T& t, const Entered& e) { return t.bookGifts(e); }, [](T& t) { return t.giftWindow(); }, notBooked, notBooked, false},
    // Lending: a descriptor yet, neither window nor posting.
    {"JH", lines("JH"), nullptr, notBooked, notBooked},
};

INSTANTIATE_TEST_SUITE_P(Desk, EveryKindInASettledPeriod, ::testing::ValuesIn(kindCases),
                         [](const auto& info) { return std::string(info.param.prefix); });

// The table holds every kind there is.
TEST(EveryKindInASettledPeriodTable, NamesEachKindOnce)
{
    // Compared as ordered lists, so a kind that is missing, listed twice or out of place fails.
    QStringList inTable, kinds;
    for (const KindCase& c : kindCases) inTable << QLatin1String(c.prefix);
    for (const DocumentKind& k : documentKinds()) kinds << QLatin1String(k.prefix);
    EXPECT_EQ(inTable, kinds);
}

// ---- each refusal of a save, without and with the window ------------------------------------

void chooseCode(QComboBox& box, const QString& code)
{
    // Selects by the code behind the entry and not by the text shown, so two warehouses of one
    // name can be told apart. An unknown code leaves the box as it was.
    for (int i = 0; i < box.count(); ++i)
        if (ui::getCxComboCode(box, i) == code) box.setCurrentIndex(i);
}

void dateTo(ui::DocumentWindow& w, const QDate& date)
{
    w.dateCg->setDate(date);
}

void auditedReceiptOfToday(SettledPeriodTest& t)
{
    // Moves G1 on 2026-12-10, which is what makes a stocktake dated the day before come too late.
    YesToAll yes;
    ASSERT_TRUE(auditDocument(t.database(), t.session(), t.saveLines("CJ").number, yes));
}

// One refusal, described twice: header and quantity feed the writer, boxes and quantity feed the
// window. The two must describe the same document, or the texts would be compared for different
// reasons.
struct RefusalCase {
    const char* name;
    const char* settings;
    const char* prefix;
    const char* formClass;
    DocumentHeader header; // the writer's; the window's boxes say the same
    double quantity;
    std::function<void(SettledPeriodTest&)> before; // what the books hold first
    std::function<void(ui::DocumentWindow&)> boxes;
    const char* refusal; // "settled": the settled period's text
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveRefusal : public SettledPeriodTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusal, IsTheWritersTextWithOrWithoutTheWindowAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    // A case without settings keeps those of SetUp.
    if (*c.settings) setSetting(QString::fromUtf8(c.settings));
    if (c.before) c.before(*this);
    // The settled text contains a document number that is not known beforehand, so it is matched
    // by pattern; the other texts must be equal to the letter.
    const auto expected = [&](const QString& text) {
        return QLatin1String(c.refusal) == QLatin1String("settled") ? isSettledRefusal(text, c.prefix, "不能保存！")
                                                                   : text == QString::fromUtf8(c.refusal);
    };

    // Taken after the case's own preparation, which may have saved documents itself.
    const QString before = snapshot();
    // First the writer alone: the refusal has to come from it, with no window involved.
    const SavedDocument d = saveDocument(db(), s, *findKind(QLatin1String(c.prefix)), c.header, {{.goods = "G1", .quantity = c.quantity, .price = 10}});
    EXPECT_TRUE(expected(d.refusal)) << d.refusal.toStdString();
    EXPECT_EQ(changedRows(before, snapshot()), "");

    // Then the same document through the window, whose entered lines are part of the next
    // snapshot.
    const std::function<void()> ok = documentWindow(c.formClass, c.prefix, c.quantity, c.boxes);
    const QString entered = snapshot();
    messages.notices.clear();
    ok();
    // Told before the confirmation: nothing was asked.
    EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join('|').toStdString();
    // Exactly one notice: the user is told once, and the window adds nothing of its own.
    ASSERT_EQ(messages.notices.size(), 1) << messages.notices.join('|').toStdString();
    EXPECT_TRUE(expected(messages.notices.last())) << messages.notices.last().toStdString();
    EXPECT_EQ(changedRows(entered, snapshot()), "");
}

// The plain document the cases start from; each changes only what its refusal needs.
const DocumentHeader ofToday{.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"};

// Takes the header by value, so the shared one stays unchanged for the other cases.
DocumentHeader with(DocumentHeader h, const std::function<void(DocumentHeader&)>& change)
{
    change(h);
    return h;
}

// Quantity 11 is more than the stock of G1. The stocktakes are dated 2026-12-09, so a receipt or
// another count of 2026-12-10 lies after them. The transfer between warehouses of one name uses
// the codes 100001 and 100003, which differ, so the refusal must rest on the name 主仓库.
const RefusalCase refusalCases[] = {
    {"sale_short_of_stock_without_negative_stock", "cs_kc=0", "XS", "TF_Spxs", ofToday, 11, nullptr, nullptr,
     "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"},
    {"transfer_short_of_stock_without_negative_stock", "cs_kc=0", "DB", "TF_Kcdb",
     with(ofToday, [](DocumentHeader& h) { h.warehouseIn = "100002"; }), 11, nullptr,
     [](ui::DocumentWindow& w) { chooseCode(*w.comCk2, QStringLiteral("100002")); }, "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"},
    {"stocktake_over_goods_moved_after_its_day", "", "PD", "TF_Kcpd", with(ofToday, [](DocumentHeader& h) { h.date = "2026-12-09"; }), 8,
     auditedReceiptOfToday, [](ui::DocumentWindow& w) { dateTo(w, QDate(2026, 12, 9)); },
     "在【2026-12-09】日期之后盘点的商品已发生业务，不能盘点！"},
    {"stocktake_before_a_later_count", "", "PD", "TF_Kcpd", with(ofToday, [](DocumentHeader& h) { h.date = "2026-12-09"; }), 8,
     [](SettledPeriodTest& t) { ASSERT_EQ(t.saveLines("PD").refusal, ""); }, [](ui::DocumentWindow& w) { dateTo(w, QDate(2026, 12, 9)); },
     "在【2026-12-09】日期之后已有盘点单，不能再次盘点！"},
    {"transfer_between_two_warehouses_of_one_name", "", "DB", "TF_Kcdb",
     with(ofToday, [](DocumentHeader& h) { h.warehouseIn = "100003"; }), 1,
     [](SettledPeriodTest& t) { t.addWarehouse("100003", "主仓库"); },
     [](ui::DocumentWindow& w) { chooseCode(*w.comCk2, QStringLiteral("100003")); }, "调出仓库与调入仓库不能相同！"},
    {"receipt_without_supplier", "", "CJ", "TF_Cgjh", with(ofToday, [](DocumentHeader& h) { h.party.clear(); }), 1, nullptr,
     [](ui::DocumentWindow& w) { w.tghs->clear(); }, "请选择供货商！"},
    {"loss_in_a_settled_period", "", "BS", "TF_Bsby", ofToday, 1,
     [](SettledPeriodTest& t) { execSql(t.database(), "INSERT INTO qvd_nj (nj_year) VALUES (?)", {today}); }, nullptr, "settled"},
};

INSTANTIATE_TEST_SUITE_P(Desk, SaveRefusal, ::testing::ValuesIn(refusalCases), [](const auto& info) { return std::string(info.param.name); });

// ---- the questions of a save: the window asks, a save without one takes them as Yes -----------

struct QuestionCase {
    const char* name;
    const char* settings;
    // Used for the save without a window; boxes below set the same values in the window.
    DocumentHeader header;
    double quantity;
    std::function<void(ui::DocumentWindow&)> boxes;
    // The full text, compared to the letter as the only question asked before the No.
    const char* question;
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveQuestion : public SettledPeriodTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestion, IsAskedByTheWindowAndAnsweredYesWithoutIt)
{
    const QuestionCase& c = GetParam();
    setSetting(QString::fromUtf8(c.settings));
    const QString sales = QStringLiteral("SELECT count(*) FROM qvd_lsxsd");
    // Nobody is there to ask, so the save goes through at once and leaves one sale.
    const SavedDocument d = saveDocument(db(), s, *findKind(QStringLiteral("XS")), c.header, {{.goods = "G1", .quantity = c.quantity, .price = 10}});
    EXPECT_EQ(d.refusal, "");
    EXPECT_EQ(scalar(sales), "1");

    const std::function<void()> ok = documentWindow("TF_Spxs", "XS", c.quantity, c.boxes);
    const QString entered = snapshot();
    messages.no();
    ok();
    // The No stops at the first question: the confirmation is not reached, and the entered lines
    // stay for a second try.
    EXPECT_EQ(messages.questions, QStringList{QString::fromUtf8(c.question)});
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join('|').toStdString();
    EXPECT_EQ(changedRows(entered, snapshot()), "");
    // Yes, and Yes to the confirmation: saved.
    messages.yes().yes();
    ok();
    // One question from the refused try and two from this one make 3; the sale saved here is the
    // second, after the writer's.
    EXPECT_EQ(messages.questions.size(), 3);
    EXPECT_EQ(scalar(sales), "2");
}

// The first case sells 11 with negative stock allowed, which turns the refusal of the table above
// into a question. The second leaves 10 owed by a customer whose advance is 0.
const QuestionCase questionCases[] = {
    {"sale_short_of_stock_with_negative_stock", "cs_kc=1", ofToday, 11, nullptr,
     "该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，是否继续？"},
    {"sale_left_owed_beyond_the_customers_advance", "cs_kc=1, cs_cs001=1",
     with(ofToday, [](DocumentHeader& h) { h.settlement = 1; h.paid = 0; }), 1,
     [](ui::DocumentWindow& w) {
         // The window's side of settlement 1 and paid 0 in the header.
         w.comJsfs->setCurrentIndex(1);
         w.tsfje->setValue(0);
     },
     "该客户当前的预付款余额为：0，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？"},
};

INSTANTIATE_TEST_SUITE_P(Desk, SaveQuestion, ::testing::ValuesIn(questionCases), [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarv::test
