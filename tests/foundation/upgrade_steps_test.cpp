/*
 * Checks that an account set of an older release is brought to the current tables and data by
 * upgradeSchema. Each case ages a fresh account set: it drops columns and tables, lowers the
 * stored stamp and writes rows as that release would have left them. The fresh set's shape and
 * rows are recorded beforehand and serve as the model for the upgraded one. After the upgrade,
 * queries check the values filled into the old rows, and a second run from a lowered stamp must
 * change nothing. The helpers turn schema and data into sorted text, so that the order in which
 * columns were added does not count.
 */
#include "foundation/db/backup.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "foundation/schema/upgrade.h"
#include "tests/support/program_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace tarv;
using namespace tarv::foundation;

namespace {

using Columns = std::vector<const char*>;

// An account set as an older release left it: the columns and tables later steps add are not
// there yet, and the stamp says how far it got.
struct OldSet {
    // Becomes the last part of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Written to cs_employdate as it stands. The empty stamp of the first release and 1900-01-01
    // both come before the dated steps.
    const char* stamp;
    // Table names without their qvd_ prefix, each with the columns to take away.
    std::vector<std::pair<const char*, Columns>> columns;
    // Tables to drop whole, again without the prefix. The upgrade has to bring them back with the
    // rows they have in a new account set.
    Columns tables;
    // These run after the columns are dropped, so they can name only columns the old release had.
    std::vector<const char*> rows; // written into it before the upgrade
    // Pairs of a query and the text its single value must have. Most queries join several columns
    // with colons, so one comparison covers a whole row.
    std::vector<std::pair<const char*, const char*>> expected;
};

// GoogleTest finds this overload through the namespace of OldSet. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const OldSet& old, std::ostream* os)
{
    *os << old.name;
}

// Sorted by name, because a column added by an upgrade stands last in its table while a new
// account set has it in its declared place.
QStringList columnNames(Db& db, const QString& table)
{
    QStringList names;
    RowSet rs = openSelect(db, "SELECT name FROM pragma_table_info(?)", {table});
    while (rs.next()) names << rs.text("name");
    names.sort();
    return names;
}

QStringList tableNames(Db& db)
{
    QStringList names;
    // The name filter also leaves out SQLite's own tables, which begin with sqlite_.
    RowSet rs = openSelect(db, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'qvd%' ORDER BY name");
    while (rs.next()) names << rs.text("name");
    return names;
}

// Per table: every column with its declared type, default and null rule, and every index, in
// name order (an added column stands last, which changes nothing).
std::map<QString, QStringList> shapeOf(Db& db)
{
    std::map<QString, QStringList> shape;
    for (const QString& t : tableNames(db)) {
        QStringList& out = shape[t];
        // notnull is quoted because it is a keyword in SQLite.
        RowSet c = openSelect(db, "SELECT name, type, dflt_value, \"notnull\", pk FROM pragma_table_info(?)", {t});
        while (c.next())
            out << c.text("name") + ' ' + c.text("type") + ' ' + c.text("dflt_value") + ' ' + c.text("notnull") + c.text("pk");
        // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite makes
        // itself for UNIQUE and PRIMARY KEY.
        RowSet ix = openSelect(db, "SELECT name FROM pragma_index_list(?) WHERE origin='c'", {t});
        while (ix.next()) {
            QStringList cols;
            // The order of columns within an index matters to its use, so it is kept here and not
            // sorted away.
            RowSet i = openSelect(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {ix.text("name")});
            while (i.next()) cols << i.text("name");
            // The prefix keeps index entries apart from column entries, as both go into the same
            // list.
            out << "index " + ix.text("name") + '(' + cols.join(',') + ')';
        }
        // Sorting the finished entries is what makes the place of a column in its table
        // irrelevant.
        out.sort();
    }
    return shape;
}

// Writes each row as name=value pairs in the name order of the columns. Two tables with the same
// data thus give the same text even if their columns stand in a different order.
QStringList rowsOf(Db& db, const QString& table)
{
    const QStringList cols = columnNames(db, table);
    QStringList rows;
    // Without the ORDER BY, SQLite promises no order, and equal tables could compare as different.
    RowSet rs = openSelect(db, "SELECT * FROM " + table + " ORDER BY rowid");
    while (rs.next()) {
        QStringList row;
        for (const QString& c : cols) row << c + '=' + rs.value(c).toString();
        rows << row.join('|');
    }
    return rows;
}

// Holds all rows of all qvd tables, including the stored stamp in qvd_xtcs, so a changed stamp
// counts as a difference too.
std::map<QString, QStringList> dumpOf(Db& db)
{
    std::map<QString, QStringList> dump;
    for (const QString& t : tableNames(db)) dump[t] = rowsOf(db, t);
    return dump;
}

// Removes the column together with every created index that uses it, because SQLite refuses to
// drop an indexed column. An index over several columns goes as a whole, and the later comparison
// of shapes demands that the upgrade creates it again.
void dropColumn(Db& db, const QString& table, const QString& column)
{
    RowSet ix = openSelect(db, "SELECT name FROM pragma_index_list(?) WHERE origin='c'", {table});
    while (ix.next())
        if (getScalar(db, "SELECT count(*) FROM pragma_index_info(?) WHERE name=?", {ix.text("name"), column}) != "0")
            execSql(db, "DROP INDEX " + ix.text("name"));
    execSql(db, "ALTER TABLE " + table + " DROP COLUMN " + column);
}

void expectSameRows(const std::map<QString, QStringList>& actual, const std::map<QString, QStringList>& expected)
{
    // The loop below goes through the expected tables only, so an extra table would show up just
    // here.
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [table, rows] : expected) {
        const auto it = actual.find(table);
        // A fatal assertion leaves this function at once, which keeps the end iterator from being
        // read in the next line. It does not end the test that called it.
        ASSERT_NE(it, actual.end()) << table.toStdString();
        EXPECT_EQ(it->second, rows) << table.toStdString();
    }
}

// Takes the maximum and not the last step, so the result does not depend on the order of the list.
// Stamps written as year, month and day sort as text in the order of their dates.
QString newestStamp()
{
    QString newest;
    for (const UpgradeStep& step : upgradeSteps()) newest = std::max(newest, step.storedStamp());
    return newest;
}

const QString allRights = QString(60, '1');

// The figures of the rows are chosen so that each rule has a case on either side. In FirstRelease,
// CJ1 is paid in full, 90 of 90, with a discount of 10, so its payable becomes 100. CJ2 has the
// same discount but only 60 of 100 paid and stays at 100, and CJ3 has no discount and stays at 90.
// The sale XS1 goes from 50 to 55 in the same way. MiddleRelease is stamped later than this step,
// so its CJ4, also 90 of 90 with a discount of 10, keeps 90.
const OldSet oldSets[] = {
    {"FirstRelease",
     "",
     {
         {"jhd", {"j_status", "j_checker", "j_chkrq", "j_jsfs", "j_kmmc", "j_hkje", "j_fpno", "j_fpje", "j_yf", "j_bzf", "j_yffs", "ht_sn", "j_crk"}},
         {"lsxsd", {"ls_status", "ls_checker", "ls_chkrq", "ls_jsfs", "ls_kmmc", "ls_dhbz", "ls_hkje", "ls_fpno", "ls_fpje", "ls_yf",
                    "ls_bzf", "ls_yffs", "ht_sn", "ls_crk"}},
         {"jhsp", {"jh_je", "jh_tax", "jh_taxdj", "jh_taxje", "jh_rksl", "jh_zsl", "jh_dzl", "dw_name", "g_sptm", "id2", "jh_qxsl",
                   "jh_bz", "g_tmbz"}},
         {"lsxssp", {"t_zp", "ls_je", "ls_tax", "ls_taxdj", "ls_taxje", "ls_lsj", "ls_cksl", "ls_zsl", "dw_name", "g_sptm", "g_zhxs",
                     "ls_cbj", "ls_zcb", "id2", "ls_qxsl", "ls_bz", "ls_cbj2", "g_tmbz"}},
         {"goodslist", {"gl_dzl", "gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker", "gl_chkrq", "gl_note", "gl_je",
                        "gl_tax", "gl_taxdj", "gl_taxje", "gl_lsj", "gl_cbj", "gl_zcb", "gl_djh2", "id2", "gl_qxsl", "gl_bz"}},
         {"goods", {"g_iszp", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_tclb", "g_tc", "g_lsj", "g_sy", "g_zhxs", "dw_name2",
                    "g_tssp", "g_tsjf", "g_gdcbj", "g_tclr"}},
         {"kcsp", {"kc_zsl"}},
         {"zone", {"z_jm"}},
         {"ckxx", {"ck_aname", "ck_asn"}},
         {"khxx", {"kh_uname", "kh_usn", "kt_sn", "kt_name", "ck_sn", "ck_name"}},
         {"ghsxx", {"ck_sn", "ck_name"}},
         {"xjyh", {"xj_ljje", "xj_chk"}},
         {"ysyfk", {"gl_djh2"}},
         {"posprint", {"pp_kd"}},
     },
     {"xshhsp", "xshhd", "gdzc", "bbgl", "cfkbmb", "email"},
     {
         "INSERT INTO qvd_goods (g_sn, g_name, g_sj, g_pjjj, dw_name, g_sptm, gc_sn) VALUES ('10000001', '苹果', 5, 2.5, '个', '6900001', '1000')",
         "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) VALUES ('10000001', '100001', 4, 2.5)",
         "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, j_yhje, a_name) VALUES "
         "('CJ1', '100001', '100001', '2013-05-01 10:00:00', 90, 90, 10, 'clerk'), "
         "('CJ2', '100001', '100001', '2013-05-02', 100, 60, 10, 'clerk'), ('CJ3', '100001', '100001', '2013-05-03', 90, 90, 0, 'clerk')",
         "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zje, a_name) VALUES ('CJ1', '10000001', 18, 5, 90, 'clerk')",
         "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, a_name) VALUES "
         "('XS1', '100001', '100001', '2013-06-02 09:30:00', 50, 50, 5, 'clerk')",
         "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, a_name) VALUES ('XS1', '10000001', 10, 5, 50, 'clerk')",
         "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, a_name) VALUES "
         "('cj', 'CJ1', '2013-05-01 10:00:00', '10000001', 18, 5, 90, 'clerk')",
         "INSERT INTO qvd_xjyh (gl_djh, xj_je, xj_kmmc) VALUES ('FK1', 30, '现金'), ('SK1', 30, '现金')",
         "INSERT INTO qvd_ysyfk (gl_djh, k_rq, k_djlx, k_type, k_ghskh, k_yfje, a_name) VALUES "
         "('FK1', '2013-05-04', 'FK', 'ghs', '100001', 30, 'clerk'), ('CJ1', '2013-05-01', 'CJ', 'ghs', '100001', 90, 'clerk')",
         "INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl) VALUES ('100002', '店员', '1111111111', '11111')",
     },
     {
         // Audited in the past, the discount added into the payable of the fully paid one only.
         {"SELECT group_concat(j_sn||':'||j_yfje||':'||j_status||':'||j_checker||':'||j_chkrq||':'||j_jsfs||':'||j_kmmc||':'||j_crk, ' ') "
          "FROM (SELECT * FROM qvd_jhd ORDER BY id)",
          "CJ1:100.0:1:clerk:2013-05-01 10:00:00:0:现金:1 CJ2:100.0:1:clerk:2013-05-02:0:现金:1 CJ3:90.0:1:clerk:2013-05-03:0:现金:1"},
         {"SELECT ls_yfje||':'||ls_status||':'||ls_chkrq||':'||ls_dhbz||':'||ls_crk||':'||ls_fpno||':'||ls_hkje FROM qvd_lsxsd",
          "55.0:1:2013-06-02:0:1::0.0"},
         {"SELECT jh_je||':'||jh_taxdj||':'||jh_tax||':'||jh_rksl||':'||jh_zsl||':'||jh_dzl||':'||dw_name||':'||g_sptm||':'||(id2=id)||':'||jh_qxsl "
          "FROM qvd_jhsp",
          "90.0:18.0:0.0:5.0:5.0:1.0:个:6900001:1:0.0"},
         {"SELECT ls_je||':'||ls_taxdj||':'||ls_lsj||':'||ls_cksl||':'||ls_zsl||':'||g_zhxs||':'||ls_cbj||':'||ls_zcb||':'||ls_cbj2||':'||"
          "(id2=id)||':'||t_zp FROM qvd_lsxssp",
          "50.0:10.0:10.0:5.0:5.0:1.0:2.5:12.5:2.5:1:"},
         {"SELECT gl_dzl||':'||gl_pjjj||':'||gl_sqje||':'||gl_checker||':'||gl_chkrq||':'||gl_note||':'||gl_je||':'||gl_taxdj||':'||gl_lsj||':'||"
          "gl_cbj||':'||gl_zcb||':'||(id2=(SELECT id FROM qvd_jhsp)) FROM qvd_goodslist WHERE gl_djh='CJ1'",
          "1.0:18.0:0.0:clerk:2013-05-01:[-前期数据-]:90.0:18.0:18.0:2.5:12.5:1"},
         // The stock already held opens the ledger.
         {"SELECT gl_sl||':'||gl_zje||':'||gl_dj||':'||a_name||':'||gl_note||':'||ghs_name||':'||ck_name||':'||gl_kdrq||':'||gl_phys_delta "
          "FROM qvd_goodslist WHERE gl_flag='qc'",
          "4.0:10.0:2.5:admin:期初结转:期初结转:主仓库:2026-03-01:4.0"},
         {"SELECT kc_zsl FROM qvd_kcsp", "4"},
         {"SELECT group_concat(z_jm, ',') FROM (SELECT z_jm FROM qvd_zone ORDER BY id)", "SHDQ,DSQY,QTQY"},
         {"SELECT g_sj1||':'||g_sj5||':'||g_lsj||':'||g_zhxs||':'||dw_name2||':'||g_tssp||':'||g_tsjf||':'||g_iszp FROM qvd_goods WHERE g_sn='10000001'",
          "5.0:5.0:5.0:1.0:个:0:0.0:0"},
         {"SELECT group_concat(gl_djh||':'||xj_je||':'||xj_ljje||':'||xj_chk, ' ') FROM (SELECT * FROM qvd_xjyh WHERE gl_djh<>'' ORDER BY id)",
          "FK1:-30.0:-30.0:1 SK1:30.0:30.0:1"},
         // Only receipts and payments became documents of their own.
         {"SELECT group_concat(gl_djh||':'||k_check||':'||k_checker||':'||k_chkrq||':'||k_yfje, ' ') FROM qvd_ysyfk_dj", "FK1:1:clerk:2013-05-04:30.0"},
         {"SELECT group_concat(r_sn||':'||length(cggl)||':'||length(xsgl), ' ') FROM qvd_role", "100001:60:60 100002:11:6"},
         {"SELECT ck_aname||':'||ck_asn FROM qvd_ckxx", "admin,:100001,"},
         {"SELECT kh_uname||':'||kh_usn||':'||kt_sn||':'||kt_name||':'||ck_sn||':'||ck_name FROM qvd_khxx", "默认员工,:100001,:1000:零售客户:-1:所有仓库"},
         {"SELECT count(*) FROM qvd_fylx WHERE fy_lx IN ('运费', '包装费', '应付工资')", "3"},
     }},
    {"MiddleRelease",
     "2015-12-31",
     {
         {"user", {"u_jy", "u_tcfs", "u_zdlr", "u_tctxt"}},
         {"goodslist", {"gl_bz"}},
         {"khjhsp", {"jh_yj", "jh_yj2", "jh_zj", "jh_ts", "jh_zzj", "jh_thyj", "id2", "jh_kmmc"}},
         {"khjh", {"jh_flag"}},
         {"fpdjb", {"fp_kprq"}},
         {"lsxssp", {"ls_cbj2", "id3", "g_tmbz"}},
         {"goodsclass", {"gc_key"}},
         {"xtcs", {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012", "cs_cs013", "cs_cs014", "cs_cs015",
                   "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020", "cs_cs021", "cs_cs022", "cs_cs023", "cs_cs024",
                   "cs_cs025", "cs_cs026", "cs_cs027", "cs_cs028", "cs_cs029", "cs_cs030", "cs_cs031", "cs_cs032", "cs_cs033",
                   "cs_hbfh"}},
         {"jhsp", {"gl_djh2", "id3", "g_tmbz"}},
         {"jfsz", {"jf_hyr", "jf_hyr1", "jf_hyr2", "jf_hyrmy1", "jf_hyrmy2", "jf_hyrzk"}},
         {"qvdhz", {"id2"}},
         {"tempspxf", {"rid", "id3"}},
         {"ysyfk_dj", {"k_mlje"}},
         {"goods", {"g_zhxs", "dw_name2", "g_sptm2", "g_tssp", "g_tsjf", "g_gdcbj", "g_tclr"}},
         {"company", {"c_lxr"}},
         {"htgl", {"a_name"}},
         {"dbsp", {"g_tmbz"}},
         {"posxssp", {"g_tmbz"}},
         {"goodstm", {"g_tmbz"}},
         {"goodstmp", {"g_tmbz"}},
         {"tempspxf2", {"g_tmbz"}},
         {"admin", {"a_pos", "a_jy", "a_jyt", "a_dbsn", "a_ip", "a_time"}},
         {"hyxf", {"xf_zsrq", "hs_zsfs", "hs_myje", "hs_zsje"}},
         {"jhd", {"j_crk"}},
         {"lsxsd", {"ls_crk"}},
     },
     {"hyczzs", "khjhsptmp", "cgsp", "cgd", "xssp", "xsd", "cfkbmb", "email"},
     {
         "INSERT INTO qvd_admin (a_sn, a_name, r_sn) VALUES ('100002', 'clerk', '100002')",
         "INSERT INTO qvd_jhd (j_sn, j_yfje, j_sfje, j_yhje, j_status) VALUES ('CJ4', 90, 90, 10, 1), ('CJ5', 50, 50, 0, 1)",
         "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl) VALUES ('CJ4', '00000000', 5, 3, 0), ('CJ5', '00000000', 5, 5, 0)",
         "INSERT INTO qvd_lsxsd (gl_djh, ls_yfje, ls_sfje, ls_yhje, ls_status) VALUES ('XS4', 10, 10, 0, 1), ('XS5', 10, 10, 0, 1)",
         "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_cksl, ls_qxsl) VALUES ('XS4', '00000000', 5, 2, 1), ('XS5', '00000000', 5, 4, 1)",
         "INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl) VALUES ('100002', '店员', '1111111111', '1111111111')",
     },
     {
         // Later than the discount fix: the payable stays as it is.
         {"SELECT group_concat(j_sn||':'||j_yfje||':'||j_crk, ' ') FROM (SELECT * FROM qvd_jhd ORDER BY id)", "CJ4:90.0:0 CJ5:50.0:1"},
         {"SELECT group_concat(gl_djh||':'||ls_crk, ' ') FROM (SELECT * FROM qvd_lsxsd ORDER BY id)", "XS4:0 XS5:1"},
         {"SELECT group_concat(a_sn||':'||a_pos||':'||a_jy||':'||a_jyt, ' ') FROM (SELECT * FROM qvd_admin ORDER BY id)", "100001:1:0:0 100002:0:0:0"},
         {"SELECT group_concat(gc_key||'='||gc_cid, ',') FROM qvd_goodsclass", "1=1,2=2"},
         {"SELECT cs_cs012||cs_cs013||cs_cs014||cs_cs020||cs_cs033||cs_hbfh FROM qvd_xtcs", "01000￥"},
         {"SELECT u_jy||':'||u_tcfs||':'||u_zdlr||':'||u_tctxt FROM qvd_user", "0:0:0.0:按销售额提成"},
         {"SELECT jf_hyr||':'||jf_hyr1||':'||jf_hyrmy2||':'||jf_hyrzk FROM qvd_jfsz", "0:::0.0"},
         {"SELECT g_zhxs||':'||dw_name2||':'||g_tssp||':'||g_tsjf||':'||g_gdcbj||':'||g_tclr FROM qvd_goods", "1.0::0:0.0:0:0.0"},
         {"SELECT c_lxr IS NULL FROM qvd_company", "1"},
         // The rights step lies before this account set's stamp.
         {"SELECT cggl||':'||xsgl FROM qvd_role WHERE r_sn='100002'", "1111111111:1111111111"},
     }},
    // A set from before the tenders had accounts: they are added, none named.
    {"BeforeTenderAccounts",
     "2021-07-15",
     {{"xtcs", {"cs_zhxj", "cs_zhyhk", "cs_zhwx", "cs_zhzfb"}}},
     {},
     {},
     {{"SELECT '['||cs_zhxj||cs_zhyhk||cs_zhwx||cs_zhzfb||']' FROM qvd_xtcs", "[]"}}},
    // A current account set whose settings were restored to their defaults: every step again.
    {"DefaultsRestored", "1900-01-01", {}, {}, {}, {}},
};

// Gives each test a program with a fresh account set and the session that the upgrade runs under.
class UpgradeStepsTest : public test::ProgramFixture, public ::testing::WithParamInterface<OldSet> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The operator and the day go into the opening ledger row that the upgrade writes for
        // stock already held, where FirstRelease expects admin and 2026-03-01.
        s.operatorName = "admin";
        s.clock.fixed = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    }
    Session s;
};

TEST_F(UpgradeStepsTest, ANewAccountSetHasNoStepLeft)
{
    // The date is written out here and below, so adding a later step makes this test fail until
    // both lines are changed. The two checks together tie the stamp of a new account set to the
    // newest step.
    EXPECT_EQ(storedUpgradeStamp(db()), "2026-12-18");
    EXPECT_EQ(newestStamp(), "2026-12-18");
    const auto before = dumpOf(db());
    // With the stamp already at the newest step, the call must leave each row as it is, the stamp
    // included.
    upgradeSchema(db(), s);
    expectSameRows(dumpOf(db()), before);
}

// Ages the account set, upgrades it and compares it with the model, then checks the converted rows
// and runs the steps once more. The order matters: the model is taken before anything is dropped,
// and the old rows are written after it.
TEST_P(UpgradeStepsTest, AnOlderAccountSetReachesTheCurrentTablesOnce)
{
    const OldSet& old = GetParam();
    // Recorded while the set is still new, since after the drops there would be nothing left to
    // compare with.
    const auto currentShape = shapeOf(db());
    const auto currentRows = dumpOf(db());

    for (const auto& [table, columns] : old.columns)
        for (const char* column : columns) dropColumn(db(), QStringLiteral("qvd_") + table, column);
    // This does not fail on a table that is absent; a misspelt name is caught later by
    // currentRows.at.
    for (const char* table : old.tables) dropTableIfExists(db(), QStringLiteral("qvd_") + table);
    // The stamp decides which steps run, so it has to be lowered, or the upgrade would take the
    // reduced set for a current one.
    execSql(db(), "UPDATE qvd_xtcs SET cs_employdate=?", {QString::fromLatin1(old.stamp)});
    // The SQL holds Chinese text, so it is read as UTF-8.
    for (const char* row : old.rows) execSql(db(), QString::fromUtf8(row));
    // What its upgrade still adds is no reason to refuse it as a backup or account set.
    EXPECT_EQ(checkAccountSetFile(db().path()), "");

    // The program starts on the old set before anyone logs in.
    prepareDatabases(*dm);
    upgradeSchema(db(), s);

    // The stamp must end on the newest step, whichever one the set started from.
    EXPECT_EQ(storedUpgradeStamp(db()), newestStamp());
    const auto shape = shapeOf(db());
    for (const auto& [table, columns] : currentShape) {
        const auto it = shape.find(table);
        // Ends the test when a table is missing, because the next line reads through the iterator.
        ASSERT_NE(it, shape.end()) << table.toStdString();
        // Covers types, defaults, null rules and indexes, so a column added with another default
        // than in a new account set fails here.
        EXPECT_EQ(it->second, columns) << table.toStdString();
    }
    // The loop above cannot see a table that the upgrade adds but a new account set lacks.
    EXPECT_EQ(shape.size(), currentShape.size());
    for (const char* table : old.tables) {
        const QString name = QStringLiteral("qvd_") + table;
        // at throws for an unknown name, so a table listed by mistake cannot pass unnoticed.
        EXPECT_EQ(rowsOf(db(), name), currentRows.at(name)) << table;
    }
    // Among the values are flags worked out from quantities. In MiddleRelease, CJ4 has received 3
    // of 5 and gets j_crk 0, while CJ5 with 5 of 5 gets 1. For sales the cancelled part counts
    // too: XS4 has 2 + 1 of 5 and gets 0, XS5 has 4 + 1 of 5 and gets 1. In FirstRelease, the 4
    // pieces in stock at 2.5 become an opening row worth 10.
    for (const auto& [sql, expected] : old.expected)
        EXPECT_EQ(getScalar(db(), QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
    // With no old rows written, the refilled columns must hold the same values as in a new account
    // set, so the full dumps can be compared. The other cases differ from it by their own rows.
    if (old.rows.empty()) {
        expectSameRows(dumpOf(db()), currentRows);
    }

    // Lowered again, the steps find everything done and change nothing.
    const auto upgraded = dumpOf(db());
    // This date lies before the steps' stamps, so they run again, now over data that is already
    // converted. A step that added a discount or wrote an opening row a second time would show in
    // the dump.
    execSql(db(), "UPDATE qvd_xtcs SET cs_employdate='1900-01-01'");
    upgradeSchema(db(), s);
    // The dump was taken after the first upgrade, so the stamp lowered above has to be back at its
    // former value as well.
    expectSameRows(dumpOf(db()), upgraded);
}

// ValuesIn makes one test for each entry of oldSets, and the lambda names it after the release
// instead of its index, so a new entry is tested without further registration.
INSTANTIATE_TEST_SUITE_P(Releases, UpgradeStepsTest, ::testing::ValuesIn(oldSets),
                         [](const ::testing::TestParamInfo<OldSet>& info) { return std::string(info.param.name); });

} // namespace
