/*
 * Tests the making, seeding, clearing and upgrading of the database. The real tables are compared
 * with the schema's own definitions through SQLite's catalogue, and the seed rows with fixed
 * counts and values. Clearing must remove business data, keep master data and settings, and change
 * nothing when it fails. The last tests rebuild an older set of indexes and let prepareDatabases
 * bring it up to date.
 */
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "tests/support/program_fixture.h"

#include <QDate>

#include <map>

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

using SchemaTest = ProgramFixture;

// Leaves out sqlite_sequence, which SQLite creates for its own numbering. The names come in binary
// order, the same order QStringList::sort gives the expected list.
QStringList userTables(Db& db)
{
    QStringList names;
    RowSet rs = openSelect(db, "SELECT name FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' ORDER BY name");
    while (rs.next()) names << rs.text("name");
    return names;
}

// The number comes back as text, hence comparisons with "0" or toInt(). Table and condition are
// pasted into the statement, so pass only names and conditions written in the tests.
QString count(Db& db, const QString& table, const QString& where = "1=1")
{
    return getScalar(db, "SELECT count(*) FROM " + table + " WHERE " + where);
}

// Compares both ways: a table that is missing and one that nobody defined both fail, and so does a
// column that is missing, added, renamed or out of order.
TEST_F(SchemaTest, NewDatabaseHasEveryTableWithItsColumnsInOrder)
{
    const auto& defs = schema::tableDefinitions();
    // Everything after this is derived from the definitions, so only this fixed number notices a
    // definition that has been lost.
    ASSERT_EQ(defs.size(), 154u);
    QStringList expected;
    for (const auto& t : defs) expected << QString::fromLatin1(t.name);
    // Kept beside the tables, derived from qvd_kcsp.
    expected << "qvd_stock_totals";
    // The goods search's index over qvd_goods, and the tables SQLite keeps it in.
    expected << "tarv_goods_search" << "tarv_goods_search_config" << "tarv_goods_search_data" << "tarv_goods_search_idx";
    // The added names stand at the end, while userTables delivers sorted names.
    expected.sort();
    EXPECT_EQ(userTables(db()), expected);

    for (const auto& t : defs) {
        SCOPED_TRACE(t.name);
        RowSet rs = openSelect(db(), QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(t.name)));
        size_t i = 0;
        while (rs.next()) {
            // Stops before t.columns is read past its end when the table has more columns than its
            // definition.
            ASSERT_LT(i, t.columns.size());
            const auto& c = t.columns[i];
            EXPECT_EQ(rs.text("name"), QLatin1String(c.name));
            EXPECT_EQ(rs.text("type"), sqlType(c.type));
            // The first column alone is the primary key; the last check of the loop requires that
            // it is named id.
            EXPECT_EQ(rs.integer("pk"), i == 0 ? 1 : 0);
            // Only the branch key of the branch list refuses an empty value.
            const bool notNull = QLatin1String(t.name) == QLatin1String("qvd_lsfdxx") && rs.text("name") == "fd_sn";
            EXPECT_EQ(rs.integer("notnull"), notNull ? 1 : 0);
            ++i;
        }
        // Catches the opposite case, a table with fewer columns than defined, which the loop above
        // would pass.
        EXPECT_EQ(i, t.columns.size());
        EXPECT_STREQ(t.columns.front().name, "id");
    }
}

// A table that is not in the map must be empty, so a new seed row has to be entered here and in
// the total.
TEST_F(SchemaTest, SeedRowsPerTable)
{
    const std::map<QString, int> seeded = {
        {"qvd_xtcs", 1},   {"qvd_company", 1},  {"qvd_email", 1},  {"qvd_skin", 1},     {"qvd_admin", 1},
        {"qvd_role", 1},   {"qvd_mryt", 16},    {"qvd_txdisp", 1}, {"qvd_tmdy", 1},     {"qvd_fd", 1},
        {"qvd_dept", 1},   {"qvd_goodsclass", 2}, {"qvd_goods", 1}, {"qvd_color", 2},   {"qvd_dw", 5},
        {"qvd_ggxh", 3},   {"qvd_import", 56},  {"qvd_ckxx", 1},   {"qvd_ghsxx", 1},    {"qvd_ghstype", 3},
        {"qvd_zone", 3},   {"qvd_khxx", 1},     {"qvd_khtype", 6}, {"qvd_user", 1},     {"qvd_yhzh", 3},
        {"qvd_fylx", 5},   {"qvd_kdgs", 23},    {"qvd_fkfs", 2},   {"qvd_xjyh", 3},     {"qvd_hyfl", 2},
        {"qvd_hyxx", 1},   {"qvd_jfsz", 1},     {"qvd_hyyh", 1},   {"qvd_posprint", 1}, {"qvd_gnb", 12},
        {"qvd_posfont", 1}, {"qvd_tarvtill", 1},
    };
    int total = 0;
    for (const auto& t : schema::tableDefinitions()) {
        const QString name = QString::fromLatin1(t.name);
        const auto it = seeded.find(name);
        const int want = it == seeded.end() ? 0 : it->second;
        EXPECT_EQ(count(db(), name).toInt(), want) << t.name;
        total += count(db(), name).toInt();
    }
    // Sums the rows really found, so an entry of the map whose table has left the definitions
    // shows up as a total that is too small.
    EXPECT_EQ(total, 167);
}

// Each probe joins several columns into one text. In SQL a single null would make the whole text
// null, so columns that may be null go through coalesce, as c_lxr does, which also tells a null
// from an empty text.
TEST_F(SchemaTest, SeedValuesOtherRoutinesRelyOn)
{
    struct Probe {
        const char* sql;
        QString expected;
    };
    // The opening cash rows carry the day on which the database was made, which for a fresh
    // fixture is today.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const Probe probes[] = {
        {"SELECT a_name||'|'||r_sn||'|'||coalesce(a_pwd,'null')||'|'||a_pos FROM qvd_admin WHERE a_sn='100001'", "admin|100001||1"},
        {"SELECT r_name FROM qvd_role WHERE r_sn='100001'", "系统管理员"},
        {"SELECT count(*) FROM qvd_role WHERE cggl=? AND xsgl=? AND kcgl=? AND wlzk=? AND tjgl=? AND rcgl=? AND qtcz=?", "1"},
        {"SELECT cs_xgdj||cs_kc||cs_spbh||cs_cbjs||cs_xsws||cs_hbfh||cs_posfkws||cs_xsjgts||cs_employ||cs_activate||cs_activatets FROM qvd_xtcs", "11122￥21111"},
        {"SELECT cs_cgdj||cs_xsdj||cs_cgyh||cs_shdj||cs_jews||'['||cs_key||cs_mchid||cs_ts||']' FROM qvd_xtcs", "00000[]"},
        // Made in the current shape, so no upgrade step is left for it.
        {"SELECT cs_employdate FROM qvd_xtcs", "2026-12-18"},
        {"SELECT count(*) FROM qvd_xjyh WHERE xj_rq=? AND xj_dlx='期初金额' AND xj_je=0 AND xj_chk='1' AND a_name='admin'", "3"},
        {"SELECT group_concat(xj_kmmc, ',') FROM (SELECT xj_kmmc FROM qvd_xjyh ORDER BY id)", "现金,工行帐号,建行帐号"},
        {"SELECT group_concat(gn_name||'='||gn_jz, ',') FROM (SELECT * FROM qvd_gnb ORDER BY id)",
         "付款结账=187,修改折扣=118,修改数量=115,删除当前=46,删除全部=34,选择会员=113,打开钱箱=117,挂单=119,解挂=120,"
         "锁定屏幕=121,浏览图片=122,设为赠品=123"},
        {"SELECT g_name||'|'||g_jm||'|'||g_jy||'|'||g_zhxs||'|'||ghs_sn||'|'||gc_cid FROM qvd_goods WHERE g_sn='00000000'", "优惠商品|YHSP|1|1.0|100001|2"},
        {"SELECT ck_name||'|'||ck_aname||'|'||ck_asn||'|'||ck_default FROM qvd_ckxx WHERE ck_sn='100001'", "主仓库|admin,|100001,|1"},
        {"SELECT ghs_name||'|'||ghs_default||'|'||ck_sn||'|'||ck_name FROM qvd_ghsxx WHERE ghs_sn='100001'", "普通供货商|1|-1|所有仓库"},
        {"SELECT kh_name||'|'||kt_sn||'|'||kh_usn||'|'||kh_default FROM qvd_khxx WHERE kh_sn='100001'", "普通客户|1000|100001,|1"},
        {"SELECT c_name||'|'||c_tele||'|'||coalesce(c_lxr,'null') FROM qvd_company", "塔凡软件工作室|000-00000000|null"},
        {"SELECT pp_bt1||'|'||pp_jz1||'|'||pp_jz2 FROM qvd_posprint", "塔凡旗舰店|欢迎使用塔凡Tarvane|管理软件 塔凡是专家"},
        {"SELECT yh_type FROM qvd_yhzh WHERE yh_sn='100001'", "现金 "},
    };
    // The first role holds every right: each of its seven rights columns is a string of sixty
    // ones.
    const QString allRights(60, '1');
    for (const Probe& p : probes) {
        SqlParams params;
        const QString sql = QString::fromUtf8(p.sql);
        // Gives each placeholder its value. A probe that mentions xj_rq gets today's date, the
        // others get the rights string, and a probe without placeholders gets none.
        for (int i = 0; i < sql.count('?'); ++i) params << (sql.contains("xj_rq") ? today : allRights);
        EXPECT_EQ(getScalar(db(), sql, params), p.expected) << p.sql;
    }
}

// createTable replaces an existing table by a fresh one with its seed rows; it does not keep or
// merge what was there.
TEST_F(SchemaTest, RecreatingReplacesRowsAndRestartsIds)
{
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-01-01', 'admin', 'x')");
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-01-01', 'admin', 'y')");
    execSql(db(), "INSERT INTO qvd_dw (dw_sn, dw_name) VALUES ('100006', '件')");
    createTable(db(), "qvd_log");
    // The name is found regardless of case. The added sixth unit goes and the five seeded ones
    // come back.
    createTable(db(), "QVD_DW");
    EXPECT_EQ(count(db(), "qvd_log"), "0");
    EXPECT_EQ(count(db(), "qvd_dw"), "5");
    execSql(db(), "INSERT INTO qvd_log (log_time, a_name, log_note) VALUES ('2026-01-02', 'admin', 'z')");
    // Two rows had been logged before, so an id of 1 shows that the numbering started again too.
    EXPECT_EQ(getScalar(db(), "SELECT max(id) FROM qvd_log"), "1");

    // Run over a full database, this must not double the seeds.
    createAllTables(db());
    EXPECT_EQ(count(db(), "qvd_gnb"), "12");
    EXPECT_EQ(count(db(), "qvd_admin"), "1");
    // A name outside the definitions is an error of the caller, told apart from a DbError of the
    // database.
    EXPECT_THROW(createTable(db(), "qvd_nosuch"), std::invalid_argument);
}

// Starts with data that differs from the seeds in each respect the clearing should touch or spare,
// so a kept row can be told from one that was seeded anew.
class ClearingTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_kc, ghs_sn) VALUES ('10000001', '苹果', 25, '100002')");
        execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name) VALUES ('100002', '果园')");
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl) VALUES ('10000001', '100001', 25)");
        execSql(db(), "INSERT INTO qvd_goodsdw (g_sn, dw_name) VALUES ('10000001', '箱')");
        execSql(db(), "INSERT INTO qvd_goodslist (g_sn, ck_sn, gl_djh) VALUES ('10000001', '100001', 'CJ26121510001')");
        execSql(db(), "INSERT INTO qvd_log (a_name, log_note) VALUES ('admin', '审核')");
        execSql(db(), "UPDATE qvd_email SET e_email='shop@example.com'");
        // The seed is 2, so a 3 found later proves that the settings row was kept.
        execSql(db(), "UPDATE qvd_xtcs SET cs_xsws=3");
        // Leaves 11 of the 12 seeded keys; a table made anew would have 12 again.
        execSql(db(), "DELETE FROM qvd_gnb WHERE gn_jz=123");
    }
};

TEST_F(ClearingTest, BusinessDataGoesMasterDataAndSettingsStay)
{
    clearBusinessData(db());
    // The goods stay, but their stock goes to zero and their supplier back to the seeded 100001,
    // even though supplier 100002 itself is kept.
    EXPECT_EQ(getScalar(db(), "SELECT g_name||'|'||g_kc||'|'||ghs_sn FROM qvd_goods WHERE g_sn='10000001'"), "苹果|0.0|100001");
    EXPECT_EQ(count(db(), "qvd_ghsxx"), "2");
    // The warehouse stock row survives this first clearing and goes only with
    // clearDataIncludingStock below.
    EXPECT_EQ(count(db(), "qvd_kcsp"), "1");
    EXPECT_EQ(count(db(), "qvd_goodsdw"), "0");
    EXPECT_EQ(count(db(), "qvd_goodslist"), "0");
    EXPECT_EQ(count(db(), "qvd_log"), "0");
    // The mail settings are put back to their seed: still one row, but with an empty address.
    EXPECT_EQ(getScalar(db(), "SELECT count(*)||'|'||coalesce(max(e_email),'') FROM qvd_email"), "1|");
    EXPECT_EQ(getScalar(db(), "SELECT cs_xsws FROM qvd_xtcs"), "3");
    EXPECT_EQ(count(db(), "qvd_gnb"), "11");
    // The three rows are the opening rows of the seed.
    EXPECT_EQ(count(db(), "qvd_xjyh"), "3");

    clearDataIncludingStock(db());
    EXPECT_EQ(count(db(), "qvd_kcsp"), "0");
    EXPECT_EQ(count(db(), "qvd_goods"), "2");
}

// Both clearings must be all or nothing. The failure is placed at the end of the run, when nearly
// everything has been cleared already and has to come back.
TEST_F(ClearingTest, FailureHalfWayLeavesEveryRowInPlace)
{
    // The last table of the run cannot be created again: a view has taken its name.
    dropTableIfExists(db(), "qvd_cfkbmb");
    execSql(db(), "CREATE VIEW qvd_cfkbmb AS SELECT 1 AS x");
    EXPECT_THROW(clearBusinessData(db()), DbError);
    EXPECT_THROW(clearDataIncludingStock(db()), DbError);
    // Stock and supplier still have the values from SetUp, so the changes to kept rows are undone
    // along with the emptied tables.
    EXPECT_EQ(getScalar(db(), "SELECT g_kc||'|'||ghs_sn FROM qvd_goods WHERE g_sn='10000001'"), "25.0|100002");
    EXPECT_EQ(count(db(), "qvd_goodslist"), "1");
    EXPECT_EQ(count(db(), "qvd_log"), "1");
    EXPECT_EQ(count(db(), "qvd_goodsdw"), "1");
    EXPECT_EQ(getScalar(db(), "SELECT e_email FROM qvd_email"), "shop@example.com");
}

// Asks for indexes by table and columns instead of by name. The order of columns counts, because
// SQLite can search an index only from its first column on. Further indexes are allowed.
TEST_F(SchemaTest, IndexesOfPostingsAndLookupsExist)
{
    const char* const wanted[] = {
        "qvd_goodslist(g_sn,ck_sn,gl_kdrq,id)", "qvd_goodslist(gl_djh)",
        // The monthly profit asks for the warehouse as well.
        "qvd_goodslist(gl_flag,gl_kdrq,gl_sl,gl_zje,gl_lr,g_sn,ck_sn)",
        "qvd_kcsp(g_sn,ck_sn)", "qvd_tkc(g_sn,ck_sn,t_scrq)", "qvd_kcjs(js_rq,ck_sn)",
        // The running balances' order: SQLite ends every index with the id.
        "qvd_ysyfk(k_type,k_ghskh,k_rq)", "qvd_ysyfk(gl_djh)", "qvd_xjyh(xj_kmmc,xj_rq)", "qvd_xjyh(gl_djh)",
        "qvd_fpdjb(fp_type,fp_ghskh,fp_rq)", "qvd_yyfy(gl_djh)", "qvd_goods(g_sptm)", "qvd_goods(g_sn)",
        "qvd_goods(gc_sn)", "qvd_goodsdw(g_sptm)", "qvd_goodsdw(g_sn)", "qvd_goodstm(g_sptm)", "qvd_goodstm(g_sn)",
        "qvd_hyxx(hy_bh)", "qvd_hyxf(hy_sn)", "qvd_posxsd(pos_xsrq)", "qvd_posxsd(a_name,pos_xsrq)",
        "qvd_jhd(j_sn,a_name)", "qvd_jhsp(j_sn,a_name)", "qvd_jhsp(id2)", "qvd_lsxsd(gl_djh,a_name)",
        "qvd_lsxssp(gl_djh,a_name)", "qvd_lsxssp(id2)", "qvd_posxssp(gl_djh,a_name)", "qvd_tempspxf(a_name)",
        "qvd_qvdhz(a_name)", "qvd_importchk(a_name)", "qvd_importdata(a_name)", "qvd_tempspxf2(a_name)",
        // The last settlement is found by its carry-forward rows at every audit and cancel.
        "qvd_ysyfk(k_note,k_rq)", "qvd_xjyh(xj_note,xj_rq)", "qvd_fpdjb(fp_note,fp_rq)",
        // A customer's prices and history: quotations, the last sale of the goods, the sales of a customer.
        "qvd_khbj(g_sn,kh_sn)", "qvd_lsxssp(g_sn)", "qvd_lsxsd(kh_sn)",
        // The sales query centre's periods by document and audit date; the daily chart reads the
        // ledger's index alone.
        "qvd_lsxsd(ls_xsrq)", "qvd_lsxsd(ls_chkrq)", "qvd_xsthd(th_xsrq)", "qvd_xsthd(th_chkrq)", "qvd_goodslist(gl_flag,gl_chkrq)",
    };
    QStringList present;
    RowSet ix = openSelect(db(), "SELECT m.name AS t, i.name AS ix FROM sqlite_master m, pragma_index_list(m.name) i WHERE m.type='table'");
    while (ix.next()) {
        QStringList cols;
        // Sorted by position in the index, so that the text built from it matches the wanted form,
        // such as qvd_kcsp(g_sn,ck_sn).
        RowSet c = openSelect(db(), "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {ix.text("ix")});
        while (c.next()) cols << c.text("name");
        present << ix.text("t") + "(" + cols.join(",") + ")";
    }
    for (const char* w : wanted) EXPECT_TRUE(present.contains(QString::fromLatin1(w))) << w;
}

// Rebuilds the older state by hand: the index without ck_sn at its end. Running prepareDatabases
// on it must create the wider index and drop the narrower one.
TEST_F(SchemaTest, AnOlderSetTradesTheNarrowerLedgerIndexForTheWiderOne)
{
    execSql(db(), "DROP INDEX ix_qvd_goodslist_gl_flag_gl_kdrq_gl_sl_gl_zje_gl_lr_g_sn_ck_sn");
    execSql(db(), "CREATE INDEX ix_qvd_goodslist_gl_flag_gl_kdrq_gl_sl_gl_zje_gl_lr_g_sn ON qvd_goodslist (gl_flag,gl_kdrq,gl_sl,gl_zje,gl_lr,g_sn)");
    prepareDatabases(*dm);
    // The pattern fits both names, so a single name in the result proves that the new index exists
    // and the old one is gone.
    EXPECT_EQ(getScalar(db(), "SELECT group_concat(name) FROM sqlite_master WHERE type='index' AND name LIKE 'ix_qvd_goodslist_gl_flag_gl_kdrq%'"),
              "ix_qvd_goodslist_gl_flag_gl_kdrq_gl_sl_gl_zje_gl_lr_g_sn_ck_sn");
}

// A set made while the balances' indexes still named the id trades them for those ending at the date.
TEST_F(SchemaTest, AnOlderSetTradesTheBalanceIndexesNamingTheIdForThoseEndingAtTheDate)
{
    const std::pair<QString, QString> balances[] = {{"qvd_ysyfk", "k_type,k_ghskh,k_rq"}, {"qvd_xjyh", "xj_kmmc,xj_rq"}, {"qvd_fpdjb", "fp_type,fp_ghskh,fp_rq"}};
    // Builds the schema's index name, for example ix_qvd_xjyh_xj_kmmc_xj_rq. The columns are taken
    // by value because replace changes the string in place.
    const auto indexName = [](const QString& table, QString columns) { return "ix_" + table + "_" + columns.replace(',', '_'); };
    for (const auto& [table, columns] : balances) {
        execSql(db(), "DROP INDEX " + indexName(table, columns));
        // The older name is the present one with _id added. The search below for names beginning
        // with the present one therefore finds both, and its result must hold the present one
        // alone.
        execSql(db(), "CREATE INDEX " + indexName(table, columns) + "_id ON " + table + " (" + columns + ",id)");
    }
    prepareDatabases(*dm);
    for (const auto& [table, columns] : balances)
        EXPECT_EQ(getScalar(db(), "SELECT group_concat(name) FROM sqlite_master WHERE type='index' AND tbl_name=? AND name LIKE ?",
                            {table, indexName(table, columns) + "%"}),
                  indexName(table, columns));
}

} // namespace
