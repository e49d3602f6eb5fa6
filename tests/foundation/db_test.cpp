#include "foundation/db/dbo.h"
#include "tests/support/program_fixture.h"

#include <QFile>

#include <atomic>
#include <thread>

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

class DboTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        execSql(db(), "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE, qty REAL, note TEXT)");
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

class GetScalarTest : public DboTest, public ::testing::WithParamInterface<ScalarCase> {};

TEST_P(GetScalarTest, ReadsTheFirstColumnOfTheFirstRowAsText)
{
    EXPECT_EQ(getScalar(db(), GetParam().sql), QString::fromUtf8(GetParam().expected));
}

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
    EXPECT_EQ(count(), "3");
}

TEST_F(DboTest, ExecSqlReportsRowsChanged)
{
    EXPECT_EQ(execSql(db(), "UPDATE t SET qty=0 WHERE qty>?", {1}), 2);
    EXPECT_EQ(execSql(db(), "UPDATE t SET qty=1 WHERE id=?", {99}), 0);
}

TEST_F(DboTest, DropTableIfExistsNeverFails)
{
    EXPECT_NO_THROW(dropTableIfExists(db(), "qvd_nosuch"));
    EXPECT_NO_THROW(dropTableIfExists(db(), "t; DROP TABLE t"));
    EXPECT_TRUE(tableExists(db(), "t"));
    dropTableIfExists(db(), "T");
    EXPECT_FALSE(tableExists(db(), "t"));
}

TEST_F(DboTest, RowSetWalksRowsByFieldName)
{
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
    EXPECT_TRUE(again.isNull("note"));
    EXPECT_EQ(again.text("note"), "");
    EXPECT_THROW(again.value("nosuch"), DbError);
}

TEST_F(DboTest, NamedQueryKeepsItsTextForReruns)
{
    NamedQuery q(db(), "Q_Test");
    openQuery(q, "SELECT name FROM t WHERE qty>? ORDER BY id", {1});
    EXPECT_EQ(q.rowCount(), 2);
    execSql(db(), "INSERT INTO t (name, qty) VALUES ('plum', 9)");
    q.open();
    EXPECT_EQ(q.rowCount(), 3);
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
        execSql(db(), "INSERT INTO nosuch VALUES (1)");
        t.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(count(), "2");
    EXPECT_EQ(getScalar(db(), "SELECT max(qty) FROM t"), "12.5");

    // A failed inner step is undone alone; the outer work still commits.
    {
        Transaction outer(db());
        execSql(db(), "INSERT INTO t (name) VALUES ('kept')");
        try {
            Transaction inner(db());
            execSql(db(), "INSERT INTO t (name) VALUES ('undone')");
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
    const QString path = db().path();

    Transaction t(db());
    execSql(db(), "INSERT INTO t (name) VALUES ('first')");

    std::thread second([&] {
        Db other("other");
        try {
            other.connect(path);
            execSql(other, "INSERT INTO t (name) VALUES ('second')");
            sawCommit = firstCommitting.load();
        } catch (const DbError&) {
            secondFailed = true;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    firstCommitting = true;
    t.commit();
    second.join();

    EXPECT_FALSE(secondFailed);
    EXPECT_TRUE(sawCommit);
    EXPECT_EQ(count(), "4");
}

TEST(DbConnect, FileThatIsNotADatabaseIsReportedByName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qvd.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();

    Db db("bad");
    try {
        db.connect(path);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(path));
    }
    EXPECT_FALSE(db.isConnected());
}

TEST_F(ProgramFixture, AccountDbIsAFileOfTheDataFolder)
{
    EXPECT_THROW(dm->connectAccountDb("../qvd.db"), DbError);
    EXPECT_THROW(dm->connectAccountDb("/tmp/qvd.db"), DbError);
    dm->connectAccountDb("qvd_100002.db");
    EXPECT_EQ(db().path(), home() + "/data/qvd_100002.db");
    EXPECT_EQ(dm->currentDbFile(), "qvd_100002.db");
    EXPECT_TRUE(dm->accountDbCreated());
}

TEST_F(ProgramFixture, CatalogScalarsComeFromTheCatalogue)
{
    EXPECT_THROW(dm->getCatalogScalar("SELECT 1"), DbError);
    dm->connectCatalogDb();
    // A new program folder's catalogue holds the built-in set, the main database file.
    EXPECT_EQ(dm->getCatalogScalar("SELECT zt_sn||'|'||zt_default||'|'||zt_forbid||'|'||zt_dbname FROM qvd_xtzt WHERE id=?", {1}),
              "100001|1|0|qvd.db");
    EXPECT_EQ(dm->getCatalogScalar("SELECT count(*) FROM qvd_xtzt"), "1");
    EXPECT_FALSE(tableExists(db(), "qvd_xtzt"));
    dm->disconnectCatalogDb();
    EXPECT_FALSE(dm->ADOConnZT.isConnected());
}

} // namespace
