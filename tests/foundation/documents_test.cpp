// The kind descriptors and the document writer.
#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/rules.h"
#include "foundation/posting/rules_p.h"
#include "foundation/schema/schema.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"

using namespace tarv::foundation;
using tarv::test::DocumentFixture;
using tarv::test::YesToAll;

namespace {

// Looks a name up in the schema definitions, not in a live database. An unknown table gives false
// just as an unknown column does, so a misspelt table name in a descriptor fails the same
// expectations.
bool hasColumn(const char* table, const char* column)
{
    const schema::TableDef* t = findTable(QLatin1String(table));
    if (!t) return false;
    for (const schema::ColumnDef& c : t->columns)
        if (QLatin1String(c.name) == QLatin1String(column)) return true;
    return false;
}

// The till's cash movements number RK… and CK… as goods-in and goods-out do: read from their own
// table such a number is no document, read from a kind's tables it is that kind's.
TEST(DocumentKinds, ACashMovementsNumberIsNoStockDocument)
{
    // Both numbers begin with the prefixes of real kinds, RK and CK, so the prefix alone would
    // match. The table they were read from has to decide, and qvd_crk must give nullptr.
    for (const char* number : {"RK26121810001", "CK26121810001"})
        EXPECT_EQ(kindOfNumberIn(QStringLiteral("qvd_crk"), QLatin1String(number)), nullptr) << number;
    // The opposite direction: a kind's own header and line tables must give back that very
    // descriptor, compared by address. A kind without a line table has a null there and skips it.
    for (const DocumentKind& k : documentKinds())
        for (const char* table : {k.header, k.lines})
            if (table) EXPECT_EQ(kindOfNumberIn(QLatin1String(table), QString::fromLatin1(k.prefix) + "26121810001"), &k) << table;
}

// A misspelt column in a descriptor would only show when that kind is first booked.
TEST(DocumentKinds, EveryColumnADescriptorNamesExists)
{
    // The rules register into their kinds before the engine's first use.
    posting::registerPostingRules();
    // Prefixes seen so far. Two kinds sharing one would make the lookup by number ambiguous, so a
    // repeat fails here before the address check below.
    QStringList prefixes;
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        EXPECT_FALSE(prefixes.contains(k.prefix));
        prefixes << k.prefix;
        EXPECT_EQ(kindOfNumber(QString::fromLatin1(k.prefix) + "26121510001"), &k);
        // A null entry means the kind has no such column, and the loop passes over it. A new
        // header column in the descriptor has to be added to this list by hand, or a misspelling
        // in it goes unnoticed.
        const char* headerColumns[] = {k.number, k.date, k.status, k.checker, k.checkDate, k.warehouse, k.warehouseIn, k.headerGoods,
                                       k.headerQuantity, k.headerCost, k.staff, k.party, k.payable, k.paid, k.invoiced, k.invoiceNo,
                                       k.account, k.note, k.quantityTotal, k.bookTotal, k.settlement, k.discount, k.freight, k.packing,
                                       k.freightPayer, k.sourceNo, k.settledLater, k.clearedOnCancel, k.allMoved};
        for (const char* c : headerColumns)
            if (c) {
                EXPECT_TRUE(hasColumn(k.header, c)) << k.header << "." << c;
            }
        if (k.lines) {
            const LineColumns& l = k.line;
            EXPECT_TRUE(hasColumn(k.lines, k.lineNumber)) << k.lines;
            // As with the header columns, null means the kind does not keep that figure. The line
            // number column above is checked without a null test, so a kind with a line table must
            // name it.
            const char* lineColumns[] = {l.quantity, l.baseQuantity, l.price, l.taxRate, l.taxPrice, l.discount, l.amount, l.taxAmount,
                                         l.total, l.remark, l.moved, l.cancelled, l.unitCost, l.baseCost, l.totalCost, l.retailPrice,
                                         l.factor, l.gift, l.productionDate, l.warehouse, l.salePrice, l.bookQuantity, l.bookStock,
                                         l.unit, l.barcode};
            for (const char* c : lineColumns) {
                if (c) {
                    EXPECT_TRUE(hasColumn(k.lines, c)) << k.lines << "." << c;
                }
            }
        }
        if (k.laterStep.table) {
            EXPECT_TRUE(hasColumn(k.laterStep.table, k.laterStep.column));
        }
        // The order lines carry the kind's quantity and moved columns under their names.
        if (k.orders.lines) {
            // There is no null test here, on purpose of the rule: a null name becomes an empty
            // string, matches no column and fails. A kind with order lines therefore has to name
            // its quantity, moved and completed columns.
            for (const char* c : {"id2", k.line.quantity, k.line.moved, k.orders.completed}) {
                EXPECT_TRUE(hasColumn(k.orders.lines, c)) << k.orders.lines << "." << c;
            }
        }
        for (const char* t : k.tillTables) {
            if (t) {
                EXPECT_TRUE(hasColumn(t, "gl_djh")) << t;
            }
        }
        if (k.returnOf) {
            // A return has to be able to mark on its source what came back, so the source kind
            // needs the moved and cancelled line columns and the header's allMoved. The ASSERT
            // guards the dereference on the next line; failing it ends the whole test, not just
            // this kind.
            const DocumentKind* from = findKind(QLatin1String(k.returnOf));
            ASSERT_NE(from, nullptr);
            EXPECT_TRUE(from->line.moved && from->line.cancelled && from->allMoved);
        }
        // A kind that writes ledger rows must also say how they count, otherwise its rows would
        // have no defined effect on the stock columns.
        if (k.ledgerKind) {
            EXPECT_NE(k.ledger.count, LedgerCount::None);
        }
        if (k.goodsCounter) {
            EXPECT_TRUE(hasColumn("qvd_goods", k.goodsCounter));
        }
        // The side names the party column's table; what the windows search and refuse with is there.
        EXPECT_EQ(k.side == PartySide::None, k.party == nullptr);
        const PartyTable p = partyTable(k.side);
        if (p.table) {
            for (const char* c : {p.key, p.name, p.shortCode}) {
                EXPECT_TRUE(hasColumn(p.table, c)) << p.table << "." << c;
            }
            EXPECT_NE(p.missing, nullptr);
        }
        // A second warehouse only beside the first; no money settings without money.
        if (k.warehouseIn) {
            EXPECT_TRUE(k.warehouse && QLatin1String(k.warehouse) != QLatin1String(k.warehouseIn));
        }
        if (k.paidDefault) {
            EXPECT_TRUE(hasMoney(k));
        }
        if (k.ordersEnabled) {
            EXPECT_TRUE(k.lines && hasColumn(k.lines, "gl_djh2"));
        }
        // Every kind the engine cancels says who may cancel it, or leaves it to its lists.
        if (k.cancelRight.module) {
            // Once a module is named, the right needs the text to refuse with and a position
            // counted from 1; a position of 0 fails.
            EXPECT_TRUE(k.cancelRight.refusal && k.cancelRight.position > 0);
        }
        // A kind with a rule is booked and taken back by it; the exchange's booking comes with its window.
        if (k.rule) {
            // Taking back is demanded of every registered rule, XH included. XH is excused from
            // the booking half alone.
            EXPECT_NE(k.rule->unbook, nullptr);
            if (QLatin1String(k.prefix) != QLatin1String("XH")) {
                EXPECT_NE(k.rule->book, nullptr);
            }
        }
    }
}

// The kind table names no rule: the engine registers one into every kind it books, once
// however often it is asked, and the kinds booked by their own forms keep none.
TEST(DocumentKinds, TheEngineRegistersItsRuleIntoEveryKindItBooks)
{
    // The second call is the point of the pair: registering again must neither throw nor change
    // which kinds carry a rule.
    posting::registerPostingRules();
    posting::registerPostingRules();
    QStringList booked, unbooked;
    // Each kind lands in exactly one of the two lists, in table order. Adding, removing or moving
    // a kind in the table therefore breaks one of the strings below, and the new kind has to be
    // placed deliberately.
    for (const DocumentKind& k : documentKinds()) (k.rule ? booked : unbooked) << QString::fromLatin1(k.prefix);
    EXPECT_EQ(booked.join(u' '), QStringLiteral("CJ CT XS XT XH YS YF SK FK XJ XC XZ CD XD RK CK DB BS BY CF KB PD"));
    EXPECT_EQ(unbooked.join(u' '), QStringLiteral("DH JH"));
    // An unknown prefix must throw rather than be ignored. The rule of CJ merely serves as a valid
    // argument; it is present because CJ stands in the booked list above.
    EXPECT_THROW(registerPostingRule("ZZ", *findKind(QStringLiteral("CJ"))->rule), std::logic_error);
}

// One save and what it must leave behind. The two column fields are SQL expressions pasted into a
// SELECT, and the fields after them hold the text that SELECT must return. Empty settings keep the
// fixture's defaults.
struct WriterCase {
    const char* name;
    const char* kind;
    const char* settings;
    const char* headerColumns;
    const char* header;
    const char* lineColumns;
    const char* lines;
};
TARV_PRINTS_AS_NAME(WriterCase)

class WriterTest : public DocumentFixture, public ::testing::WithParamInterface<WriterCase> {
protected:
    // The date reappears as 261210 in the numbers the tests expect. Paid is 50 against a payable
    // of 38.54, so the two columns cannot be mixed up unnoticed.
    DocumentHeader header() const
    {
        DocumentHeader h;
        h.date = "2026-12-10";
        h.party = h.warehouse = h.staff = "100001";
        h.paid = 50;
        h.freight = 5;
        return h;
    }
    // 3 of G1 in pairs, 10.005 before tax, 13 % tax, 10 % off; 1 of G2 at 8.
    std::vector<DocumentLine> lines() const
    {
        // The price is rounded before it is multiplied: 10.005 becomes 10.01, and 3 * 10.01 * 0.9
        // = 27.027 gives 27.03, where the unrounded price would give 27.01. With tax the price is
        // 11.31, and 3 * 11.31 * 0.9 gives 30.54. Adding the 8 of G2 makes the payable 38.54.
        return {{.goods = "G1", .quantity = 3, .price = 10.005, .factor = 2, .taxRate = 13, .discount = 0.9},
                {.goods = "G2", .quantity = 1, .price = 8}};
    }
};

TEST_P(WriterTest, SavesWhatTheFormsAndTheEngineAgreeOn)
{
    const WriterCase& c = GetParam();
    if (*c.settings) setSetting(c.settings);
    const DocumentKind& k = *findKind(c.kind);
    // The expected rows contain this name in a_name, so it has to be set before the save.
    s.operatorName = "buyer";
    const SavedDocument d = saveDocument(db(), s, k, header(), lines());
    EXPECT_EQ(d.number, QString::fromLatin1(c.kind) + "26121010001");
    EXPECT_FALSE(d.renumbered);
    // Neither query filters by number, so both rely on the tables holding this one document. The
    // inner ORDER BY id keeps the lines in the order they were entered, which the expected text
    // depends on.
    EXPECT_EQ(row(QStringLiteral("SELECT ") + c.headerColumns + " FROM " + k.header), QString::fromUtf8(c.header));
    EXPECT_EQ(row(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT ") + c.lineColumns + " AS x FROM " + k.lines + " ORDER BY id)"),
              QString::fromUtf8(c.lines));
}

// In SQL, joining with || gives NULL as soon as one operand is NULL. A matching text therefore
// also shows that the save left none of these columns NULL; the empty end of the purchase header
// is an empty j_checker, not a missing one.
const char* const purchaseHeader = "j_yfje||'/'||j_sfje||'/'||j_jsfs||'/'||j_yffs||'/'||j_crk||'/'||a_name||'/'||j_status||'/'||j_yhje||'/'||j_checker";
const char* const purchaseLines = "jh_sl||'/'||jh_zsl||'/'||jh_dj||'/'||jh_taxdj||'/'||jh_je||'/'||jh_zje||'/'||jh_taxje||'/'||jh_rksl||'/'||jh_qxsl||'/'||a_name||'/'||dw_name";
const char* const salesHeader = "ls_yfje||'/'||ls_sfje||'/'||ls_crk||'/'||ls_dhbz||'/'||ls_yffs";
const char* const salesLines = "ls_sl||'/'||ls_zsl||'/'||g_zhxs||'/'||ls_zje||'/'||ls_cbj2||'/'||ls_cbj||'/'||ls_zcb||'/'||ls_cksl||'/'||a_name";

// Returns are negated in the header alone: -38.54 there, while the lines keep 3.0, 6.0 and 30.54.
// For the sale, G1 costs 10 per main unit, so 20 per pair and 60 for three pairs. With cs_sprk or
// cs_spck set, the header flag and the moved quantity start at 0 instead of 1 and 3.0.
INSTANTIATE_TEST_SUITE_P(Documents, WriterTest, ::testing::Values(
    WriterCase{"purchase_receipt", "CJ", "", purchaseHeader, "38.54/50.0/1/对方付运费/1/buyer/0/0.0/", purchaseLines,
             "3.0/6.0/10.01/11.31/27.03/30.54/3.51/3.0/0.0/buyer/个 1.0/1.0/8.0/8.0/8.0/8.0/0.0/1.0/0.0/buyer/个"},
    WriterCase{"receipt_awaiting_goods_in", "CJ", "cs_sprk=1", "j_crk||'/'||j_yfje", "0/38.54", "jh_rksl", "0.0 0.0"},
    WriterCase{"purchase_return_negated", "CT", "", "th_yfje||'/'||th_sfje||'/'||th_status", "-38.54/-50.0/0",
             "th_sl||'/'||th_zsl||'/'||th_zje", "3.0/6.0/30.54 1.0/1.0/8.0"},
    // The cost of a sales line is the warehouse's at the document's date, per main unit.
    WriterCase{"sale_with_costs", "XS", "", salesHeader, "38.54/50.0/1/0/对方付运费", salesLines,
             "3.0/6.0/2.0/30.54/10.0/20.0/60.0/3.0/buyer 1.0/1.0/1.0/8.0/5.0/5.0/5.0/1.0/buyer"},
    WriterCase{"sale_awaiting_goods_out", "XS", "cs_spck=1", "ls_crk", "0", "ls_cksl", "0.0 0.0"},
    WriterCase{"customer_return_with_costs", "XT", "", "th_yfje||'/'||th_sfje||'/'||th_qk", "-38.54/-50.0/0",
             "th_zsl||'/'||th_cbj||'/'||th_zcb", "6.0/20.0/60.0 1.0/5.0/5.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The number passed in is a wish, not a reservation. The first save takes it, so the second must
// move on to the next one, report renumbered, and put both its lines under the new number.
TEST_F(WriterTest, ANumberTakenMeanwhileGivesTheNextFreeOne)
{
    s.operatorName = "other";
    saveDocument(db(), s, *findKind("CJ"), header(), lines(), "CJ26121010001");
    s.operatorName = "buyer";
    const SavedDocument d = saveDocument(db(), s, *findKind("CJ"), header(), lines(), "CJ26121010001");
    EXPECT_EQ(d.number, "CJ26121010002");
    EXPECT_TRUE(d.renumbered);
    EXPECT_EQ(row("SELECT group_concat(a_name) FROM qvd_jhsp WHERE j_sn='CJ26121010002'"), "buyer,buyer");
    // Lines another operator left under a number hold it as well.
    execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, a_name) VALUES ('XS26121010001', 'G1', 'other')");
    // There is a line row but no header under the wished number. A check of the header table alone
    // would hand the number out and mix the other operator's line into this document.
    EXPECT_EQ(saveDocument(db(), s, *findKind("XS"), header(), lines(), "XS26121010001").number, "XS26121010002");
}

TEST_F(WriterTest, ASettlementByTheAmountPaidIsBalanced)
{
    // With this setting the difference goes into a line of its own under goods 00000000: 30 paid
    // less 38.54 payable is -8.54. The header keeps 38.54 as payable, and after the audit the
    // customer must owe 0, so the balancing line has to count in the booking too.
    setSetting("cs_xsjgts=1");
    DocumentHeader h = header();
    h.settlement = 0;
    h.paid = 30;
    const SavedDocument d = saveDocument(db(), s, *findKind("XS"), h, lines());
    EXPECT_EQ(row("SELECT ls_zje FROM qvd_lsxssp WHERE g_sn='00000000'"), "-8.54");
    EXPECT_EQ(row("SELECT ls_yfje||'/'||ls_sfje||'/'||ls_jsfs FROM qvd_lsxsd"), "38.54/30.0/0");
    YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, d.number, yes));
    EXPECT_EQ(row("SELECT kh_lwje FROM qvd_khxx WHERE kh_sn='100001'"), "0");
}

// ---- one writer: a window's save and saveDocument store the same rows ----

struct OneWriterCase {
    const char* name;
    const char* kind;
    bool hasWindow;  // saved through DocumentEntry as well, and compared column by column
    const char* settings;
    int settlement;
    double paid;
    const char* flags; // the kind's own header columns after the save
    const char* flagValues;
};
TARV_PRINTS_AS_NAME(OneWriterCase)

class OneWriterTest : public DocumentFixture, public ::testing::WithParamInterface<OneWriterCase> {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Neither route is handed this value with its lines. If one of them stored it in a line
        // row and the other did not, the comparison of rows would show it.
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        // Saved pending, with its log row.
        setSetting("cs_shdj='0'");
    }

    DocumentHeader header(const OneWriterCase& c) const
    {
        // The texts are too long and padded on purpose. Trimming has to come before cutting: "
        // SRC-0123456789-ABCDEF " trimmed and cut to 16 gives SRC-0123456789-A, while cutting
        // first would lose the A. The note ends at 200 characters and the invoice number at 32.
        DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
        h.note = " " + QString(250, QChar(u'注')) + " ";
        h.sourceNo = " SRC-0123456789-ABCDEF ";
        h.invoiceNo = " FP" + QString(40, QChar(u'9'));
        h.paid = c.paid;
        h.settlement = c.settlement;
        h.invoiced = 7;
        return h;
    }
    std::vector<DocumentLine> lines() const
    {
        // Worth 3 * 12 = 36 and 2 * 10 plus 10 % tax = 22, together the 58 seen in the expected
        // headers. Remark and tax rate are each set on one line only, so the rows also compare a
        // filled and an unfilled value.
        return {{.goods = "G1", .quantity = 3, .price = 12, .remark = "甲"}, {.goods = "G2", .quantity = 2, .price = 10, .taxRate = 10}};
    }

    // Enters the same document the way a window does: start, append the lines, then save the
    // header. The payable is read from the entry after the lines are in, because it is their sum;
    // asked earlier it would not include them.
    QString throughEntry(const DocumentKind& k, const DocumentHeader& d)
    {
        DocumentEntry e(db(), s, k);
        e.start(d.date);
        for (const DocumentLine& l : lines())
            e.appendLine({.goods = l.goods, .quantity = l.quantity, .price = l.price, .taxRate = l.taxRate, .remark = l.remark});
        DocumentHeader h{.date = d.date, .party = d.party, .warehouse = d.warehouse, .staff = d.staff, .partyText = "默认供货商"};
        h.payable = e.payable();
        h.paid = d.paid.value_or(*h.payable);
        h.settlement = d.settlement;
        h.account = d.account;
        h.note = d.note;
        h.sourceNo = d.sourceNo;
        h.invoiceNo = d.invoiceNo;
        h.invoiced = d.invoiced;
        const EntrySave r = e.save(h);
        EXPECT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
        return r.number;
    }

    // Every column of the rows of a number but the ids and the number, the number itself replaced.
    QString stored(const char* table, const char* numberColumn, const QString& number)
    {
        QStringList columns;
        for (const schema::ColumnDef& c : findTable(QLatin1String(table))->columns) {
            const QString name = QString::fromLatin1(c.name);
            // Builds one SQL text of name=value pairs. quote() keeps NULL, an empty string, a
            // number and a text apart, so two rows that merely print alike do not pass as equal.
            // The column names in the result show which one differs.
            if (name != "id" && name != QLatin1String(numberColumn)) columns << name + "=" + "'||coalesce(quote(" + name + "),'')||'";
        }
        QString out;
        RowSet rs = openSelect(db(), "SELECT '" + columns.join(' ') + "' FROM " + table + " WHERE " + numberColumn + "=? ORDER BY id",
                               {number});
        while (rs.next()) out += rs.value(0).toString() + "\n";
        return out;
    }
    // The number is replaced by # so that the log texts of two documents can be compared directly.
    QString logOf(const QString& number)
    {
        return row("SELECT replace(log_note, ?, '#') FROM qvd_log WHERE log_note LIKE ?", {number, "%" + number + "%"});
    }
};

TEST_P(OneWriterTest, TheWindowAndTheWriterStoreTheSameRows)
{
    const OneWriterCase& c = GetParam();
    if (*c.settings) setSetting(c.settings);
    const DocumentKind& k = *findKind(c.kind);
    const QString number = saveDocument(db(), s, k, header(c), lines()).number;
    ASSERT_FALSE(number.isEmpty());

    // The texts are cut to their columns, the kind's flags written, the save logged.
    const QString source = k.sourceNo ? QString::fromLatin1(k.sourceNo) : "''";
    const QString invoice = k.invoiceNo ? QString::fromLatin1(k.invoiceNo) : "'-'";
    EXPECT_EQ(row("SELECT length(" + QString::fromLatin1(k.note) + ")||'/'||" + source + "||'/'||length(" + invoice + ") FROM " + k.header
                      + " WHERE " + k.number + "=?",
                  {number}),
              QString(k.sourceNo ? "200/SRC-0123456789-A/" : "200//") + (k.invoiceNo ? "32" : "1"));
    if (*c.flags) {
        EXPECT_EQ(row(QStringLiteral("SELECT ") + c.flags + " FROM " + k.header + " WHERE " + k.number + "=?", {number}), c.flagValues);
    }
    EXPECT_EQ(logOf(number), "增加未审核" + QString::fromUtf8(k.name) + "#，共2种商品");

    // The cases without a window stop here, having checked the writer's own rows and log.
    if (!c.hasWindow) return;
    const QString entered = throughEntry(k, header(c));
    // Both saves go into the same database, so the second has to get another number. With equal
    // numbers the comparisons below would hold a row against itself and pass without proving
    // anything.
    ASSERT_NE(entered, number);
    EXPECT_EQ(stored(k.header, k.number, entered), stored(k.header, k.number, number));
    EXPECT_EQ(stored(k.lines, k.lineNumber, entered), stored(k.lines, k.lineNumber, number));
    EXPECT_EQ(logOf(entered), logOf(number));
}

// In the case settled by the amount paid, 50 replaces 58 as payable and the missing 8 is spread
// over the lines, so both routes must spread it alike. The order's count of qvd_jhsp is 0 because
// its save puts no rows there, not even a balancing one.
INSTANTIATE_TEST_SUITE_P(Documents, OneWriterTest, ::testing::Values(
    OneWriterCase{"purchase_receipt", "CJ", true, "", 1, 10, "j_th||'/'||j_qk||'/'||quote(ht_sn)", "0/0/''"},
    // Settled by the amount paid: what was paid is payable, the difference spread over the lines.
    OneWriterCase{"purchase_receipt_settled_by_paid", "CJ", true, "cs_xsjgts='0'", 0, 50, "j_yfje||'/'||j_sfje", "50.0/50.0"},
    OneWriterCase{"purchase_return", "CT", true, "", 1, 10, "th_qk||'/'||th_yfje", "0/-58.0"},
    // An order balances nothing at save: its lines stay as entered.
    OneWriterCase{"purchase_order_settled_by_paid", "CD", true, "cs_xsjgts='1'", 0, 50,
                  "j_th||'/'||j_qk||'/'||j_yhje||'/'||(SELECT count(*) FROM qvd_jhsp)", "0/0/0.0/0"},
    OneWriterCase{"sale", "XS", false, "", 1, 10, "ls_dhbz||'/'||ls_yfje", "0/58.0"},
    OneWriterCase{"customer_return", "XT", false, "", 1, 10, "th_qk||'/'||th_yfje", "0/-58.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, RefusesWhatAWindowRefusesAndWritesNothing)
{
    // Each case starts from a valid header and spoils one field, so the refusal can come from that
    // field alone. The lambdas capture nothing, which is what lets them be stored as plain
    // function pointers. A party of one blank must be refused like an empty one.
    const struct {
        const char* kind;
        void (*spoil)(DocumentHeader&);
        const char* text;
    } cases[] = {{"CJ", [](DocumentHeader& h) { h.party.clear(); }, "请选择供货商！"},
                 {"XS", [](DocumentHeader& h) { h.party = " "; }, "请选择客户！"},
                 {"XS", [](DocumentHeader& h) { h.staff.clear(); }, "请选择经办人！"},
                 {"CT", [](DocumentHeader& h) { h.warehouse.clear(); }, "请选择仓库！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DocumentHeader h = header();
        c.spoil(h);
        const SavedDocument d = saveDocument(db(), s, *findKind(c.kind), h, lines());
        EXPECT_EQ(d.refusal, c.text);
        EXPECT_TRUE(d.number.isEmpty());
    }
    // The header is valid here, so the empty list of lines is what gets refused. Counts cannot be
    // negative, so a sum of 0 means that each of the five tables is still empty after all the
    // refused saves.
    EXPECT_EQ(saveDocument(db(), s, *findKind("CJ"), header(), {}).refusal, "单据中没有业务发生，不能保存！");
    EXPECT_EQ(row("SELECT (SELECT count(*) FROM qvd_jhd)+(SELECT count(*) FROM qvd_jhsp)+(SELECT count(*) FROM qvd_lsxsd)"
                  "+(SELECT count(*) FROM qvd_lsxssp)+(SELECT count(*) FROM qvd_thd)"),
              "0");
}

} // namespace
