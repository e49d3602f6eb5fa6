/*
 * Exercises the database layer on real SQLite files: one-shot helpers, row sets, rerunnable
 * queries, nested transactions and the program's account and catalogue connections. Most tests
 * start from a table t with rows 1 and 2, so rows they add are expected from id 3 on. A connection
 * keeps prepared statements by their text and shares them between helpers, which is why many tests
 * run the same SQL twice or inside its own loop. Others open a second Db on the same file to act
 * as another program or writer.
 */
#include "foundation/db/dbo.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

class DboTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // NOCASE lets 'PEAR' find "pear" with a plain equals sign, and the later key lookups
        // compare under it too.
        execSql(db(), "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE, qty REAL, note TEXT)");
        // Row 1 has a NULL note and row 2 an empty one, so the tests can tell the two apart where
        // the interface does.
        execSql(db(), "INSERT INTO t (name, qty, note) VALUES (?, ?, ?)", {"苹果", 12.5, QVariant()});
        execSql(db(), "INSERT INTO t (name, qty, note) VALUES (?, ?, ?)", {"pear", 3.0, ""});
    }
    QString count() { return getScalar(db(), "SELECT count(*) FROM t"); }
};

struct ScalarCase {
    const char* name;
    const char* sql;
    const char* expected;
};
TARV_PRINTS_AS_NAME(ScalarCase)

class GetScalarTest : public DboTest, public ::testing::WithParamInterface<ScalarCase> {};

// No row, a NULL and an empty text all come back as "", so a caller who must tell them apart needs
// a row set and isNull.
TEST_P(GetScalarTest, ReadsTheFirstColumnOfTheFirstRowAsText)
{
    EXPECT_EQ(getScalar(db(), GetParam().sql), QString::fromUtf8(GetParam().expected));
}

// The real 3.0 reads as "3" through getScalar, whereas SQLite's own || operator writes it as 3.0,
// as the execEach test shows.
INSTANTIATE_TEST_SUITE_P(Dbo, GetScalarTest,
    ::testing::Values(
        ScalarCase{"no_row", "SELECT name FROM t WHERE 1>2", ""},
        ScalarCase{"null_value", "SELECT note FROM t WHERE id=1", ""},
        ScalarCase{"empty_text", "SELECT note FROM t WHERE id=2", ""},
        ScalarCase{"several_columns", "SELECT name, qty, id FROM t ORDER BY id", "苹果"},
        ScalarCase{"decimal", "SELECT qty FROM t WHERE id=1", "12.5"},
        ScalarCase{"whole_real", "SELECT qty FROM t WHERE id=2", "3"},
        ScalarCase{"text_ignores_case", "SELECT id FROM t WHERE name='PEAR'", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DboTest, MissingColumnOrTableRaisesToTheCaller)
{
    EXPECT_THROW(getScalar(db(), "SELECT nosuch FROM t"), DbError);
    EXPECT_THROW(openSelect(db(), "SELECT nosuch FROM t"), DbError);
    EXPECT_THROW(execSql(db(), "UPDATE nosuch SET a=1"), DbError);
    try {
        getScalar(db(), "SELECT nosuch FROM t");
    } catch (const DbError& e) {
        // The text must name the missing column, so that the message leads to the faulty
        // statement.
        EXPECT_TRUE(e.message().contains("nosuch"));
        // An error of one statement is not an error of the file: the program carries on.
        EXPECT_FALSE(e.message().toLower().contains("qvd.db"));
    }
}

TEST_F(DboTest, BoundValuesAreStoredAsTyped)
{
    const QString hostile = "O'Brien'); DROP TABLE t; --";
    execSql(db(), "INSERT INTO t (name) VALUES (?)", {hostile});
    EXPECT_EQ(getScalar(db(), "SELECT name FROM t WHERE name=?", {hostile}), hostile);
    // Three rows mean that the table survived and the quoted text went in as a plain value.
    EXPECT_EQ(count(), "3");
}

TEST_F(DboTest, ExecSqlReportsRowsChanged)
{
    // Both quantities, 12.5 and 3, exceed 1, so two rows change. An update that finds no row
    // returns 0 and is not an error.
    EXPECT_EQ(execSql(db(), "UPDATE t SET qty=0 WHERE qty>?", {1}), 2);
    EXPECT_EQ(execSql(db(), "UPDATE t SET qty=1 WHERE id=?", {99}), 0);
}

TEST_F(DboTest, ExecEachRunsTheStatementForEveryRowUntilOneFails)
{
    const std::vector<std::pair<QString, double>> rows = {{"梨", 1}, {"桃", 2.5}, {"枣", 3}};
    // The callback fills the values for row i. It only appends, so the list must reach it empty
    // for each row; leftovers would break the match with the two placeholders.
    execEach(db(), "INSERT INTO t (name, qty) VALUES (?, ?)", int(rows.size()), [&](int i, SqlParams& v) { v << rows[i].first << rows[i].second; });
    EXPECT_EQ(getScalar(db(), "SELECT group_concat(name||'='||qty, ' ') FROM (SELECT * FROM t WHERE id>2 ORDER BY id)"), "梨=1.0 桃=2.5 枣=3.0");

    // The trigger makes the second of the three inserts below fail, so there is one row before the
    // failure and one after it.
    execSql(db(), "CREATE TRIGGER no_plums BEFORE INSERT ON t WHEN NEW.name='李' BEGIN SELECT RAISE(ABORT, 'no plums'); END");
    const QStringList names = {"杏", "李", "柿"};
    try {
        execEach(db(), "INSERT INTO t (name) VALUES (?)", int(names.size()), [&](int i, SqlParams& v) { v << names[i]; });
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("no plums")) << e.message().toStdString();
    }
    // The first batch took ids 3 to 5, so only 杏 is new. 李 raised the error and 柿 was not tried; a
    // caller who wants all or nothing must open a transaction around execEach.
    EXPECT_EQ(getScalar(db(), "SELECT group_concat(name, ' ') FROM (SELECT * FROM t WHERE id>5 ORDER BY id)"), "杏") << "the rows before stay";
}

TEST_F(DboTest, DropTableIfExistsNeverFails)
{
    EXPECT_NO_THROW(dropTableIfExists(db(), "qvd_nosuch"));
    // The whole string is taken as one table name that does not exist, so t is still there
    // afterwards.
    EXPECT_NO_THROW(dropTableIfExists(db(), "t; DROP TABLE t"));
    EXPECT_TRUE(tableExists(db(), "t"));
    // Table names ignore case, so "T" drops t.
    dropTableIfExists(db(), "T");
    EXPECT_FALSE(tableExists(db(), "t"));
}

TEST_F(DboTest, RowSetWalksRowsByFieldName)
{
    // Columns are read by the names in the select list, and next() must be called before the first
    // row can be read.
    RowSet rs = openSelect(db(), "SELECT id, name, qty, note FROM t ORDER BY id");
    QStringList names;
    double qty = 0;
    while (rs.next()) {
        names << rs.text("name");
        qty += rs.number("qty");
        // A row set stays usable while other helpers run their own statements.
        EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM t"), "2");
    }
    EXPECT_EQ(names, QStringList({"苹果", "pear"}));
    EXPECT_DOUBLE_EQ(qty, 15.5);

    RowSet again = openSelect(db(), "SELECT note FROM t WHERE id=1");
    ASSERT_TRUE(again.next());
    // text() turns NULL into "", so isNull is the way to see the difference.
    EXPECT_TRUE(again.isNull("note"));
    EXPECT_EQ(again.text("note"), "");
    // A misspelt field name raises an error instead of reading as empty.
    EXPECT_THROW(again.value("nosuch"), DbError);
}

TEST_F(DboTest, RowSetsMoveWithTheirRows)
{
    auto open = [this] { return openSelect(db(), "SELECT name FROM t ORDER BY id"); };
    RowSet moved(open());
    ASSERT_TRUE(moved.next());
    // The move happens in the middle of a walk: the new owner must stand on the same row and go on
    // from there.
    RowSet taken(std::move(moved));
    EXPECT_EQ(taken.text("name"), "苹果");
    ASSERT_TRUE(taken.next());
    EXPECT_EQ(taken.text("name"), "pear");

    RowSet assigned = open();
    // Assigning over an open row set replaces it, and the earlier rows are let go.
    assigned = open();
    assigned = std::move(taken);
    // The set just taken over has already read both rows, so nothing follows.
    EXPECT_FALSE(assigned.next());

    std::vector<RowSet> kept;
    // The vector may move its elements as it grows, and three sets with the same SQL are open at
    // once; each must still begin at its own first row.
    for (int i = 0; i < 3; ++i) kept.push_back(open());
    QStringList first;
    for (RowSet& rs : kept)
        if (rs.next()) first << rs.text("name");
    EXPECT_EQ(first, QStringList({"苹果", "苹果", "苹果"}));
}

// A routine the loop calls may run the very statement the loop walks.
struct InnerCase {
    const char* name;
    std::function<void(Db&, const QString&)> run;
};
TARV_PRINTS_AS_NAME(InnerCase)

class SameTextInsideTheLoopTest : public DboTest, public ::testing::WithParamInterface<InnerCase> {};

TEST_P(SameTextInsideTheLoopTest, OuterLoopStillReadsEveryRow)
{
    const QString sql = "SELECT id FROM t ORDER BY id";
    RowSet rs = openSelect(db(), sql);
    QStringList ids;
    while (rs.next()) {
        ids << rs.text("id");
        // If this call were handed the statement that rs is walking, it would reset it, and the
        // loop would lose a row or start over.
        GetParam().run(db(), sql);
    }
    EXPECT_EQ(ids, QStringList({"1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Dbo, SameTextInsideTheLoopTest,
    ::testing::Values(
        InnerCase{"get_scalar", [](Db& db, const QString& sql) { getScalar(db, sql); }},
        InnerCase{"exec_sql", [](Db& db, const QString& sql) { execSql(db, sql); }},
        InnerCase{"open_select_walked", [](Db& db, const QString& sql) {
            RowSet inner = openSelect(db, sql);
            while (inner.next()) {}
        }}),
    [](const auto& info) { return std::string(info.param.name); });

// One way of passing SQL and values to the database. All of them must refuse a wrong number of
// values in the same manner.
struct BindPath {
    const char* name;
    std::function<void(Db&, const QString&, const SqlParams&)> run;
};
TARV_PRINTS_AS_NAME(BindPath)

struct BindCount {
    const char* name;
    SqlParams params;
};
TARV_PRINTS_AS_NAME(BindCount)

class BindCountTest : public DboTest, public ::testing::WithParamInterface<std::tuple<BindPath, BindCount>> {};

TEST_P(BindCountTest, ValuesMustMatchThePlaceholders)
{
    const auto& [path, count] = GetParam();
    // Two placeholders, so one, none and three values are all wrong.
    const QString sql = "SELECT count(*) FROM t WHERE qty>? AND name<>?";
    // A run with the right values first: a kept statement must not lend them to the next run.
    path.run(db(), sql, {1, "x"});
    try {
        path.run(db(), sql, count.params);
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The message quotes the statement, so the faulty call can be found from the error text.
        EXPECT_TRUE(e.message().contains(sql)) << e.message().toStdString();
    }
}

// Six paths times three wrong counts give 18 tests, with names such as "run_sql_fewer".
INSTANTIATE_TEST_SUITE_P(Dbo, BindCountTest,
    ::testing::Combine(
        ::testing::Values(
            BindPath{"run_sql", [](Db& db, const QString& sql, const SqlParams& p) { runSql(db, sql, p); }},
            BindPath{"exec_sql", [](Db& db, const QString& sql, const SqlParams& p) { execSql(db, sql, p); }},
            BindPath{"exec_each", [](Db& db, const QString& sql, const SqlParams& p) { execEach(db, sql, 1, [&](int, SqlParams& v) { v = p; }); }},
            BindPath{"get_scalar", [](Db& db, const QString& sql, const SqlParams& p) { getScalar(db, sql, p); }},
            BindPath{"open_select", [](Db& db, const QString& sql, const SqlParams& p) { openSelect(db, sql, p); }},
            BindPath{"named_query", [](Db& db, const QString& sql, const SqlParams& p) {
                NamedQuery q(db, "Q_Bind");
                openQuery(q, sql, p);
            }}),
        ::testing::Values(BindCount{"fewer", {1}}, BindCount{"none", {}}, BindCount{"more", {1, "x", 3}})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(DboTest, KeptStatementStillRunningIsNotHandedOutAgain)
{
    const QString sql = "SELECT id FROM t ORDER BY id";
    // A reference to the statement the connection keeps for this text, not a copy, so other code
    // asking for the same text could disturb it.
    QSqlQuery& walking = db().cached(sql);
    ASSERT_TRUE(walking.exec());
    ASSERT_TRUE(walking.next());
    // The kept statement is busy, so getScalar has to work on another one. It reads row 1 from the
    // start, while the walk goes on to row 2 below.
    EXPECT_EQ(getScalar(db(), sql), "1");
    execSql(db(), sql);
    ASSERT_TRUE(walking.next());
    EXPECT_EQ(walking.value(0).toString(), "2");
    // Ends the read; a statement left active would hold its cursor on the connection.
    walking.finish();
}

TEST_F(DboTest, TooFewValuesWriteNothing)
{
    const QString sql = "INSERT INTO t (name, qty) VALUES (?, ?)";
    // This good run leaves "plum" and 7 bound to the kept statement. Without a count check the
    // next call could store "fig" with the old 7.
    execSql(db(), sql, {"plum", 7});
    EXPECT_THROW(execSql(db(), sql, {"fig"}), DbError);
    EXPECT_EQ(count(), "3");
}

// Texts as an .xlsx escape or a damaged file may give them; a surrogate is only valid in a pair.
struct SurrogateCase {
    const char* name;
    // UTF-16 code units rather than a string literal, because an unpaired surrogate cannot be
    // written as valid UTF-8.
    std::u16string bound;
    std::u16string stored;
};
TARV_PRINTS_AS_NAME(SurrogateCase)

class SurrogateTest : public DboTest, public ::testing::WithParamInterface<SurrogateCase> {};

TEST_P(SurrogateTest, EveryBoundTextIsValidUtf16)
{
    const QString key = QString::fromStdU16String(GetParam().bound);
    execSql(db(), "INSERT INTO t (name, qty) VALUES (?, 1)", {key});
    EXPECT_EQ(getScalar(db(), "SELECT name FROM t WHERE id=3").toStdU16String(), GetParam().stored);

    // The key, as typed or imported again, still finds its own row and no other.
    EXPECT_EQ(getScalar(db(), "SELECT group_concat(id) FROM t WHERE name=?", {key}), "3");
    // Row sets and named queries are checked as well as getScalar, since a lookup by any of them
    // must turn the key into the same text that was stored.
    RowSet rs = openSelect(db(), "SELECT id FROM t WHERE name=?", {QVariant(key)});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.text("id"), "3");
    NamedQuery q(db(), "Q_Key");
    openQuery(q, "SELECT id FROM t WHERE name=?", {key});
    EXPECT_EQ(q.rowCount(), 1);
}

// Each unpaired surrogate becomes one U+FFFD, so the length stays the same. In high_before_a_pair,
// D800 is followed by another high half and is replaced, while D83D with DE00 is a true pair and
// is kept.
INSTANTIATE_TEST_SUITE_P(Dbo, SurrogateTest,
    ::testing::Values(
        SurrogateCase{"lone_high_before_letter", {0xD800, u'A'}, {0xFFFD, u'A'}},
        SurrogateCase{"lone_high_at_the_end", {u'G', 0xDBFF}, {u'G', 0xFFFD}},
        SurrogateCase{"lone_low", {0xDC00, u'B'}, {0xFFFD, u'B'}},
        SurrogateCase{"pair_the_wrong_way_round", {0xDE00, 0xD83D, u'C'}, {0xFFFD, 0xFFFD, u'C'}},
        SurrogateCase{"high_before_a_pair", {0xD800, 0xD83D, 0xDE00}, {0xFFFD, 0xD83D, 0xDE00}},
        SurrogateCase{"pair_kept", {u'商', 0xD83D, 0xDE00, u'品'}, {u'商', 0xD83D, 0xDE00, u'品'}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a search box holds is text to find: its % _ and \ are characters. Text pasted far past any
// stored value is matched by its first kSearchTextLimit characters and never reaches SQLite's
// own refusal of a long pattern.
struct LikeCase {
    const char* name;
    QString typed;
    // The ids of the matching rows, in order and joined with commas; empty when nothing matches.
    const char* ids;
};
TARV_PRINTS_AS_NAME(LikeCase)

class AnyFieldLikeTest : public DboTest, public ::testing::WithParamInterface<LikeCase> {};

TEST_P(AnyFieldLikeTest, MatchesTheTextLiterally)
{
    // These become ids 3 to 9. Each text with a special character has a near twin that an
    // unescaped pattern could also match: "a_b" would find "axb" as well.
    for (const QString& name : {QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("50%off"), QStringLiteral("50 off"),
                                QStringLiteral("C:\\dir"), QStringLiteral("C:dir"), QString(kSearchTextLimit, u'x') + u'y'})
        execSql(db(), "INSERT INTO t (name) VALUES (?)", {name});
    SqlParams values;
    // Returns the condition and fills values with what its placeholders need, so it must run
    // before the query that uses both.
    const QString where = anyFieldLike({"name", "note"}, GetParam().typed, values);
    EXPECT_EQ(getScalar(db(), "SELECT group_concat(id) FROM (SELECT id FROM t WHERE " + where + " ORDER BY id)", values),
              QString::fromUtf8(GetParam().ids));
}

// In past_the_limit_cut_to_it the cut leaves only the x characters, which row 9 contains. The
// 30000 梨 are cut as well and simply match nothing.
INSTANTIATE_TEST_SUITE_P(Dbo, AnyFieldLikeTest,
    ::testing::Values(
        LikeCase{"plain_text_any_case", "EAR", "2"},
        LikeCase{"percent_alone", "%", "5"},
        LikeCase{"underscore_between_letters", "a_b", "3"},
        LikeCase{"underscore_alone", "_", "3"},
        LikeCase{"backslash", "C:\\d", "7"},
        LikeCase{"backslash_alone", "\\", "7"},
        LikeCase{"past_the_limit_cut_to_it", QString(kSearchTextLimit, u'x') + QString(60000, u'q'), "9"},
        LikeCase{"far_past_sqlites_limit", QString(30000, u'梨'), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LikeLiteral, CutsBeforeEscapingAndNeverHalfACharacter)
{
    // The cut counts typed characters: the result has kSearchTextLimit escaped signs and is twice
    // that long. Escaping first would search for half as much and could split an escape.
    EXPECT_EQ(likeLiteral(QString(kSearchTextLimit + 50, u'%')), QStringLiteral("\\%").repeated(kSearchTextLimit));
    // The emoji takes two UTF-16 units and the limit falls between them, so the whole character is
    // dropped and one unit fewer than the limit remains.
    const QString pairAtTheCut = QString(kSearchTextLimit - 1, u'a') + QStringLiteral("😀b");
    EXPECT_EQ(likeLiteral(pairAtTheCut), QString(kSearchTextLimit - 1, u'a'));
    EXPECT_EQ(likeLiteral(QStringLiteral("😀_\\")), QStringLiteral("😀\\_\\\\"));
}

TEST_F(DboTest, NamedQueryKeepsItsTextForReruns)
{
    NamedQuery q(db(), "Q_Test");
    openQuery(q, "SELECT name FROM t WHERE qty>? ORDER BY id", {1});
    EXPECT_EQ(q.rowCount(), 2);
    execSql(db(), "INSERT INTO t (name, qty) VALUES ('plum', 9)");
    // Runs the kept text with its kept value 1 again, and the new plum with 9 makes the third
    // match.
    q.open();
    EXPECT_EQ(q.rowCount(), 3);
    // New text closes the query and empties its rows; nothing is read until open() is called. Of
    // 12.5, 3 and 9 only pear's 3 is below 5.
    setQuerySql(q, "SELECT name FROM t WHERE qty<?", {5});
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.rowCount(), 0);
    q.open();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.data(q.index(0, 0)).toString(), "pear");
    EXPECT_THROW(openQuery(q, "SELECT nosuch FROM t"), DbError);
}

TEST_F(DboTest, FailedTransactionLeavesNothingBehind)
{
    try {
        Transaction t(db());
        execSql(db(), "INSERT INTO t (name) VALUES ('a')");
        execSql(db(), "UPDATE t SET qty=99");
        // This fails because the table does not exist, so commit() is skipped and the destructor
        // of t undoes the insert and the update before it.
        execSql(db(), "INSERT INTO nosuch VALUES (1)");
        t.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(count(), "2");
    // The original maximum is back, not the 99 written inside the transaction.
    EXPECT_EQ(getScalar(db(), "SELECT max(qty) FROM t"), "12.5");

    // A failed inner step is undone alone; the outer work still commits.
    {
        Transaction outer(db());
        execSql(db(), "INSERT INTO t (name) VALUES ('kept')");
        try {
            Transaction inner(db());
            execSql(db(), "INSERT INTO t (name) VALUES ('undone')");
            // Leaving the block destroys inner before the catch runs, so its savepoint is already
            // undone when outer commits.
            throw std::runtime_error("abandoned");
        } catch (const std::runtime_error&) {
        }
        outer.commit();
    }
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM t WHERE name='kept'"), "1");
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM t WHERE name='undone'"), "0");
}

TEST_F(DboTest, SecondWriterWaitsForTheFirstAndSucceeds)
{
    std::atomic<bool> firstCommitting{false};
    std::atomic<bool> sawCommit{false};
    std::atomic<bool> secondFailed{false};
    // Copied before the thread starts, so the thread does not touch the fixture's connection.
    const QString path = db().path();

    Transaction t(db());
    // The insert takes the write lock, which t holds until its commit; the second writer has to
    // wait for it.
    execSql(db(), "INSERT INTO t (name) VALUES ('first')");

    std::thread second([&] {
        // Created inside the thread because a Qt database connection may be used only by the
        // thread that made it.
        Db other("other");
        try {
            other.connect(path);
            execSql(other, "INSERT INTO t (name) VALUES ('second')");
            // The insert can return only after the first commit, and the flag is set just before
            // that commit, so true here shows that the second writer really waited.
            sawCommit = firstCommitting.load();
        } catch (const DbError&) {
            // The error is noted rather than passed on, since an exception leaving a std::thread
            // ends the process.
            secondFailed = true;
        }
    });
    // Gives the second writer time to reach the lock while the first still holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    firstCommitting = true;
    t.commit();
    // The flags and the count are read only after the thread has ended. Two rows at the start and
    // one from each writer make 4.
    second.join();

    EXPECT_FALSE(secondFailed);
    EXPECT_TRUE(sawCommit);
    EXPECT_EQ(count(), "4");
}

// The back office keeps a list open while a till on the same file sells: the back office must
// still be able to save.
struct HeldList {
    const char* name;
    // Opens the list on the connection; the returned reader tells what the list still shows:
    // its rows, its first and its last value.
    std::function<std::function<QStringList()>(Db&)> open;
};
TARV_PRINTS_AS_NAME(HeldList)

class ListHeldWhileAnotherProgramWritesTest : public DboTest, public ::testing::WithParamInterface<HeldList> {
protected:
    void SetUp() override
    {
        DboTest::SetUp();
        execSql(db(), "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT)");
        // Fills v with 1 to 601 in id order, so a list that is still whole reports 601 rows, "1"
        // first and "601" last.
        execSql(db(), "INSERT INTO big (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<601) "
                      "SELECT i FROM n");
    }
};

TEST_P(ListHeldWhileAnotherProgramWritesTest, NextTransactionOfTheFirstProgramSucceeds)
{
    const auto shown = GetParam().open(db());

    Db till("till");
    till.connect(db().path());
    // Written after the list was opened. In SQLite's WAL mode a connection still reading the older
    // state cannot start to write after this, so an opened list must not keep its read going.
    execSql(till, "INSERT INTO t (name) VALUES ('till')");

    {
        Transaction t(db());
        execSql(db(), "INSERT INTO t (name) VALUES ('desk')");
        t.commit();
    }
    // Asked through the till's connection, so it also shows that the desk's row was really
    // committed to the file.
    EXPECT_EQ(getScalar(till, "SELECT group_concat(name) FROM t WHERE id>2 ORDER BY id"), "till,desk");
    EXPECT_EQ(shown(), QStringList({"601", "1", "601"}));
}

INSTANTIATE_TEST_SUITE_P(Dbo, ListHeldWhileAnotherProgramWritesTest,
    ::testing::Values(
        HeldList{"named_query", [](Db& db) -> std::function<QStringList()> {
            // Shared ownership keeps the query alive in the returned reader after this function
            // ends, and lets std::function copy the reader.
            auto q = std::make_shared<NamedQuery>(db, "Q_Big");
            openQuery(*q, "SELECT v FROM big ORDER BY id");
            return [q] {
                return QStringList{QString::number(q->rowCount()), q->data(q->index(0, 0)).toString(),
                                   q->data(q->index(q->rowCount() - 1, 0)).toString()};
            };
        }},
        HeldList{"row_set", [](Db& db) -> std::function<QStringList()> {
            // The reader walks the rows only after both programs have written, so a row set must
            // still hand out all its rows then.
            auto rs = std::make_shared<RowSet>(openSelect(db, "SELECT v FROM big ORDER BY id"));
            return [rs] {
                QStringList values;
                while (rs->next()) values << rs->text("v");
                // value() gives an empty text for an index out of range, so a list that lost its
                // rows fails the comparison instead of crashing.
                return QStringList{QString::number(values.size()), values.value(0), values.value(values.size() - 1)};
            };
        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DboTest, TransactionStartsAgainOverAKeptStatementLeftMidRead)
{
    // A kept statement stepped once and never finished, as a routine that threw half-way leaves it.
    QSqlQuery& left = db().cached("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(left.exec());
    ASSERT_TRUE(left.next());

    Db till("till");
    till.connect(db().path());
    execSql(till, "INSERT INTO t (name) VALUES ('till')");

    // A statement left mid-read does not count as an open transaction.
    EXPECT_FALSE(db().inTransaction());
    {
        // Starting here must get past the unfinished read, which began before the till's write.
        Transaction t(db());
        EXPECT_TRUE(db().inTransaction());
        execSql(db(), "INSERT INTO t (name) VALUES ('desk')");
        t.commit();
    }
    EXPECT_FALSE(db().inTransaction());
    // The two rows from the start, then the till's and the desk's.
    EXPECT_EQ(count(), "4");
}

TEST(DbConnect, FileThatIsNotADatabaseIsReportedByName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qvd.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes without a SQLite header. SQLite may open such a file without complaint and notice only
    // on the first read, so connect has to read from it.
    f.write(QByteArray(8192, 'x'));
    f.close();

    Db db("bad");
    try {
        db.connect(path);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(path));
    }
    // A failed connect must leave the object disconnected, not half open.
    EXPECT_FALSE(db.isConnected());
}

TEST_F(ProgramFixture, AccountDbIsAFileOfTheDataFolder)
{
    // Names that lead out of the data folder, by ".." or by an absolute path, are refused.
    EXPECT_THROW(dm->connectAccountDb("../qvd.db"), DbError);
    EXPECT_THROW(dm->connectAccountDb("/tmp/qvd.db"), DbError);
    // A bare file name is looked up in the data folder. The file does not exist yet, so connecting
    // creates it, and accountDbCreated tells the caller so.
    dm->connectAccountDb("qvd_100002.db");
    EXPECT_EQ(db().path(), home() + "/data/qvd_100002.db");
    EXPECT_EQ(dm->currentDbFile(), "qvd_100002.db");
    EXPECT_TRUE(dm->accountDbCreated());
}

TEST_F(ProgramFixture, CatalogScalarsComeFromTheCatalogue)
{
    // The catalogue has its own connection, and asking before it is open raises an error.
    EXPECT_THROW(dm->getCatalogScalar("SELECT 1"), DbError);
    dm->connectCatalogDb();
    // A new program folder's catalogue holds the built-in set, the main database file.
    EXPECT_EQ(dm->getCatalogScalar("SELECT zt_sn||'|'||zt_default||'|'||zt_forbid||'|'||zt_dbname FROM qvd_xtzt WHERE id=?", {1}),
              "100001|1|0|qvd.db");
    EXPECT_EQ(dm->getCatalogScalar("SELECT count(*) FROM qvd_xtzt"), "1");
    // The table of account sets lives in the catalogue file, not in the account database.
    EXPECT_FALSE(tableExists(db(), "qvd_xtzt"));
    dm->disconnectCatalogDb();
    EXPECT_FALSE(dm->ADOConnZT.isConnected());
}

} // namespace
