/*
 * Checks how document numbers and serial keys are handed out against a real test database from
 * ProgramFixture. Most cases put rows into document tables through store and then ask for the next
 * number, or ask whether a number is taken. The document numbers here are a prefix, the day as
 * yyMMdd and a five-digit counter that starts at 10001, so the tests pin both the text layout and
 * the counting. One test runs two connections in two threads, because a number is only reserved
 * while the transaction that took it stays open.
 */
#include "foundation/services/serials.h"
#include "tests/support/printers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

// One row to put into a document table before the call under test. Table and column are part of
// the row because a number can be held in a different table from the one being asked about.
struct Stored {
    const char* table;
    const char* column;
    const char* number;
    // The default is the operator that IsDocNoTakenTest asks for, so a row without a fourth value
    // counts as that operator's own. An explicit nullptr is stored as NULL, a row that belongs to
    // nobody.
    const char* operatorName = "张三";
};

void store(Db& db, const Stored& row)
{
    // Table and column are put into the SQL text because placeholders can stand only for values;
    // the number and the operator are bound.
    execSql(db, QStringLiteral("INSERT INTO %1 (%2, a_name) VALUES (?, ?)").arg(row.table, row.column),
            {QString::fromUtf8(row.number), row.operatorName ? QVariant(QString::fromUtf8(row.operatorName)) : QVariant()});
}

// The stored rows name their own tables, while table and column below are what getNextDocNo is
// asked for. The till cases depend on the two being different.
struct DocNoCase {
    const char* name;
    std::vector<Stored> stored;
    const char* table;
    const char* column;
    const char* prefix;
    const char* expected;
};
TARV_PRINTS_AS_NAME(DocNoCase)

class GetNextDocNoTest : public ProgramFixture, public ::testing::WithParamInterface<DocNoCase> {};

// All cases ask for 2021-08-09, so the day part is always 210809. With CJ21080910057 as the
// greatest stored number, the counter 10057 becomes 10058 and the result is CJ21080910058.
TEST_P(GetNextDocNoTest, CountsUpFromTheGreatestNumberOfThePrefixAndDay)
{
    const DocNoCase& c = GetParam();
    for (const Stored& row : c.stored) store(db(), row);
    EXPECT_EQ(getNextDocNo(db(), c.table, c.column, c.prefix, "2021-08-09"), QString::fromLatin1(c.expected));
}

// For XS, XT and SK the count also covers further tables: 10100 in qvd_lsxssp and 10230 in
// qvd_posxssp give 10231. A CJ number in qvd_posxssp is ignored. A counter of 00005 or a number
// cut off after the day does not continue the count, which starts again at 10001.
INSTANTIATE_TEST_SUITE_P(Serials, GetNextDocNoTest,
    ::testing::Values(
        DocNoCase{"first_of_the_day", {}, "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"},
        DocNoCase{"next", {{"qvd_jhsp", "j_sn", "CJ21080910001"}, {"qvd_jhsp", "j_sn", "CJ21080910057"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910058"},
        DocNoCase{"another_prefix_does_not_count", {{"qvd_jhsp", "j_sn", "CT21080910057"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"},
        DocNoCase{"another_day_does_not_count",
                  {{"qvd_jhsp", "j_sn", "CJ21080810057"}, {"qvd_jhsp", "j_sn", "CJ21081010003"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"},
        DocNoCase{"counter_below_10000_restarts", {{"qvd_jhsp", "j_sn", "CJ21080900005"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"},
        DocNoCase{"too_short_counts_as_none", {{"qvd_jhsp", "j_sn", "CJ210809"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"},
        DocNoCase{"till_sale_ahead_of_the_back_office",
                  {{"qvd_lsxssp", "gl_djh", "XS21080910100"}, {"qvd_posxssp", "gl_djh", "XS21080910230"}},
                  "qvd_lsxssp", "gl_djh", "XS", "XS21080910231"},
        DocNoCase{"held_only_by_the_till", {{"qvd_lsxssptemp", "gl_djh", "XS21080910007"}},
                  "qvd_lsxssp", "gl_djh", "XS", "XS21080910008"},
        DocNoCase{"till_return", {{"qvd_posthsp", "gl_djh", "XT21080910004"}},
                  "qvd_xsthsp", "gl_djh", "XT", "XT21080910005"},
        DocNoCase{"receipt_in_the_register", {{"qvd_ysyfk_dj", "gl_djh", "SK21080910012"}},
                  "qvd_ysyfk", "gl_djh", "SK", "SK21080910013"},
        DocNoCase{"till_tables_only_for_their_prefixes", {{"qvd_posxssp", "gl_djh", "CJ21080910500"}},
                  "qvd_jhsp", "j_sn", "CJ", "CJ21080910001"}),
    [](const auto& info) { return std::string(info.param.name); });

// A month 13, a date in another layout and a stored counter that is not numeric all raise DbError,
// so the caller never gets a number built on bad input.
TEST_F(ProgramFixture, DocNoFailuresReachTheCaller)
{
    EXPECT_THROW(getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-13-01"), DbError);
    EXPECT_THROW(getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "09.08.2021"), DbError);

    store(db(), {"qvd_jhsp", "j_sn", "CJ210809ABCDE"});
    EXPECT_THROW(getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-09"), DbError);
}

// The counter has five digits, so 99999 is the last number of a day. Going on to 100000 would make
// the number longer and break the fixed layout.
TEST_F(ProgramFixture, DocNoRefusesOnceTheDayIsUsedUp)
{
    store(db(), {"qvd_jhsp", "j_sn", "CJ21080999998"});
    EXPECT_EQ(getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-09"), "CJ21080999999");
    store(db(), {"qvd_jhsp", "j_sn", "CJ21080999999"});
    try {
        getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-09");
        // FAIL returns from the test instead of throwing, so the handler below sees only what
        // getNextDocNo raised.
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("单据编号已用完")) << e.message().toStdString();
        // The message has to name the prefix and day that ran out, since other prefixes and days
        // keep their own counters, as the last check shows for the next day.
        EXPECT_TRUE(e.message().contains("CJ210809"));
    }
    EXPECT_EQ(getNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-10"), "CJ21081010001");
}

TEST_F(ProgramFixture, DocNoTodayUsesTodaysDate)
{
    const QString today = QDate::currentDate().toString("yyMMdd");
    EXPECT_EQ(getNextDocNoToday(db(), "qvd_jhsp", "j_sn", "CJ"), "CJ" + today + "10001");
}

// Two workstations saving at the same moment: the first has taken its number inside its saving
// transaction but not yet stored it when the second asks. The second waits for the first to
// commit and gets the next number.
TEST_F(ProgramFixture, NumbersTakenInsideSavingTransactionsNeverCollide)
{
    // The order matters: the number is taken inside the open transaction, the hook runs while it
    // is still unstored, and only then are the row written and the transaction committed. The hook
    // lets a test hold one side in that gap.
    auto save = [](Db& conn, const char* who, const std::function<void()>& beforeStoring) {
        Transaction t(conn);
        const QString no = takeNextDocNo(conn, "qvd_jhsp", "j_sn", "CJ", "2021-08-09");
        beforeStoring();
        execSql(conn, "INSERT INTO qvd_jhsp (j_sn, a_name) VALUES (?, ?)", {no, QString::fromUtf8(who)});
        t.commit();
        return no;
    };

    const QString path = db().path();
    // Set from the first save's hook, so the second thread cannot ask before the first has its
    // number.
    std::atomic<bool> firstHasTaken{false};
    QString second;
    std::string secondError;
    // The second workstation opens its own connection to the same database file. Exceptions are
    // caught inside the thread because one leaving a thread function ends the whole process.
    std::thread other([&] {
        try {
            Db conn("second");
            conn.connect(path);
            while (!firstHasTaken) std::this_thread::yield();
            second = save(conn, "李四", [] {});
        } catch (const std::exception& e) {
            secondError = e.what();
        }
    });
    const QString first = save(db(), "张三", [&] {
        firstHasTaken = true;
        // Keeps the first transaction open long enough for the second to ask while the number is
        // taken but not stored.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    // second and secondError are plain variables written by the other thread, so they may be read
    // only after the join.
    other.join();

    ASSERT_EQ(secondError, "");
    EXPECT_EQ(first, "CJ21080910001");
    EXPECT_EQ(second, "CJ21080910002");
    EXPECT_EQ(getScalar(db(), "SELECT count(DISTINCT j_sn) FROM qvd_jhsp"), "2");
}

// Outside a transaction nothing would hold the number until it is stored, so the call throws
// logic_error. The refused call uses nothing up: the next one still gets 10001.
TEST_F(ProgramFixture, TakingANumberOutsideATransactionIsRefused)
{
    EXPECT_THROW(takeNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-09"), std::logic_error);
    Transaction t(db());
    EXPECT_EQ(takeNextDocNo(db(), "qvd_jhsp", "j_sn", "CJ", "2021-08-09"), "CJ21080910001");
}

struct TakenCase {
    const char* name;
    std::vector<Stored> stored;
    const char* table;
    const char* number;
    bool taken;
};
TARV_PRINTS_AS_NAME(TakenCase)

class IsDocNoTakenTest : public ProgramFixture, public ::testing::WithParamInterface<TakenCase> {};

// The operator asked for is fixed as 张三 and the column as gl_djh; only table, number and stored
// rows vary.
TEST_P(IsDocNoTakenTest, TellsWhetherTheOperatorMayUseTheNumber)
{
    const TakenCase& c = GetParam();
    for (const Stored& row : c.stored) store(db(), row);
    EXPECT_EQ(isDocNoTaken(db(), c.table, "gl_djh", c.number, QString::fromUtf8("张三")), c.taken);
}

// In the document's own table, a row of another operator makes the number taken even beside an own
// row. A row without operator does so only when there is no own row. In the till and pending
// tables a match counts whoever stored it, but only for numbers with their prefixes: CJ in
// qvd_posxssp leaves the number free.
INSTANTIATE_TEST_SUITE_P(Serials, IsDocNoTakenTest,
    ::testing::Values(
        TakenCase{"not_stored", {}, "qvd_lsxssp", "XS21080910001", false},
        TakenCase{"own_only", {{"qvd_lsxssp", "gl_djh", "XS21080910001"}}, "qvd_lsxssp", "XS21080910001", false},
        TakenCase{"own_and_other",
                  {{"qvd_lsxssp", "gl_djh", "XS21080910001"}, {"qvd_lsxssp", "gl_djh", "XS21080910001", "李四"}},
                  "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"other_only", {{"qvd_lsxssp", "gl_djh", "XS21080910001", "李四"}}, "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"nobodys_only", {{"qvd_lsxssp", "gl_djh", "XS21080910001", nullptr}}, "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"own_and_nobodys",
                  {{"qvd_lsxssp", "gl_djh", "XS21080910001"}, {"qvd_lsxssp", "gl_djh", "XS21080910001", nullptr}},
                  "qvd_lsxssp", "XS21080910001", false},
        TakenCase{"till_sale", {{"qvd_posxssp", "gl_djh", "XS21080910001"}}, "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"own_but_also_the_till",
                  {{"qvd_lsxssp", "gl_djh", "XS21080910001"}, {"qvd_posxssp", "gl_djh", "XS21080910001"}},
                  "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"pending_sale", {{"qvd_lsxssptemp", "gl_djh", "XS21080910001"}}, "qvd_lsxssp", "XS21080910001", true},
        TakenCase{"till_return", {{"qvd_posthsp", "gl_djh", "XT21080910001"}}, "qvd_xsthsp", "XT21080910001", true},
        TakenCase{"till_tables_only_for_their_prefixes", {{"qvd_posxssp", "gl_djh", "CJ21080910001"}},
                  "qvd_lsxssp", "CJ21080910001", false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty table and one holding only NULL both start at 100001. After that the greatest key
// decides, not the last one inserted: 100002, 100009, 100001 gives 100010. A key that is no number
// raises DbError.
TEST_F(ProgramFixture, SerialKeysCountUpFromTheGreatest)
{
    execSql(db(), "DELETE FROM qvd_dw");
    EXPECT_EQ(getNextSerial(db(), "qvd_dw", "dw_sn"), "100001");
    execSql(db(), "INSERT INTO qvd_dw (dw_sn) VALUES (NULL)");
    EXPECT_EQ(getNextSerial(db(), "qvd_dw", "dw_sn"), "100001");
    for (const char* key : {"100002", "100009", "100001"}) execSql(db(), "INSERT INTO qvd_dw (dw_sn) VALUES (?)", {key});
    EXPECT_EQ(getNextSerial(db(), "qvd_dw", "dw_sn"), "100010");

    execSql(db(), "INSERT INTO qvd_dw (dw_sn) VALUES ('A00001')");
    EXPECT_THROW(getNextSerial(db(), "qvd_dw", "dw_sn"), DbError);
}

TEST_F(ProgramFixture, CatalogSerialIsTakenOnTheCatalog)
{
    dm->connectCatalogDb();
    const QString greatest = getScalar(dm->ADOConnZT, "SELECT max(zt_sn) FROM qvd_xtzt");
    // An empty maximum would convert to 0 and make the expected value below meaningless, so the
    // test stops here.
    ASSERT_FALSE(greatest.isEmpty());
    EXPECT_EQ(getNextCatalogSerial(dm->ADOConnZT, "qvd_xtzt", "zt_sn"), QString::number(greatest.toLongLong() + 1));
}

// Table and column names become part of the SQL text, so anything but a plain identifier must
// throw before a statement runs. The bad texts are tried in the table and the column position, and
// the last check proves that the table is still there.
TEST_F(ProgramFixture, NamesThatAreNotPlainAreRefused)
{
    for (const char* bad : {"qvd_dw; DROP TABLE qvd_dw", "dw sn", "qvd_dw--", "", "1abc"}) {
        const QString name = QString::fromLatin1(bad);
        EXPECT_THROW(getNextSerial(db(), name, "dw_sn"), std::invalid_argument) << bad;
        EXPECT_THROW(getNextSerial(db(), "qvd_dw", name), std::invalid_argument) << bad;
        EXPECT_THROW(getNextDocNo(db(), name, "j_sn", "CJ", "2021-08-09"), std::invalid_argument) << bad;
        EXPECT_THROW(isDocNoTaken(db(), "qvd_jhsp", name, "CJ21080910001", "张三"), std::invalid_argument) << bad;
    }
    EXPECT_TRUE(tableExists(db(), "qvd_dw"));
}

} // namespace
