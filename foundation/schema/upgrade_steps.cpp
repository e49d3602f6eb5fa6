// The dated steps that bring an account set made by an older release up to the current tables.
// The steps are data read by one small interpreter; the few that do not fit it are functions.
#include "foundation/schema/upgrade.h"

#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "foundation/services/pinyin.h"

#include <QSet>

#include <stdexcept>

namespace tarv::foundation {

namespace {

using schema::ColumnDef;
using schema::SeedValue;
using schema::TableDef;

// Declared ahead because Act holds a list of its own kind; std::vector may name a type that is
// still incomplete here as long as Act is complete before the vector's members are used.
struct Act;
using Acts = std::vector<Act>;

// One thing a step does. Tables are named without their prefix qvd_.
struct Act {
    // Adding a kind means a branch in run, which carries it out, and one in collectAdditions,
    // which reports the tables and columns it may make.
    enum class Kind {
        Add,      // the column, when missing, then `sql` as the value of the rows already there
        Retype,   // a wider or other type the old engine needed; SQLite's declared types hold any
        Sql,      // one statement
        Recreate, // the table afresh with its seed rows; its rows are lost
        Refresh,  // the same, unless it already has every column and seed row it should have
        Probe,    // `acts` when `column` (or its whole table) is missing
        Unless,   // `acts` when the select `sql` finds nothing
        Optional, // `acts` in order until one fails; the failure is no error
        Seq,      // `acts` in order
        // Calls the function in `custom`, for work that needs the session, C++ code or a column
        // list known only at run time.
        Custom,
    };
    // Everything after the kind has a default, and the constructor is implicit, so a braced list
    // such as {kind, t} in push_back is enough. `custom` has no parameter here and is set by the
    // builder of the same name.
    Act(Kind k, const char* t = nullptr, const char* c = nullptr, QString statement = {}, Acts children = {})
        : kind(k), table(t), column(c), sql(std::move(statement)), acts(std::move(children))
    {
    }

    Kind kind;
    // Set for Add, Retype, Recreate, Refresh and Probe; null for the other kinds, whose branches
    // in run do not read it.
    const char* table = nullptr;
    // Set for Add, Retype and Probe. It is compared with lower-cased names from the database, so
    // it must be written in lower case.
    const char* column = nullptr;
    // For Add this is an SQL expression, not a plain value: a text constant needs its quotes, and
    // a bare word is read as a column of the same row. Empty means the new column stays NULL.
    QString sql;
    // The children of Probe, Unless, Optional and Seq. They may nest to any depth, since run and
    // collectAdditions both walk them recursively.
    Acts acts;
    // A plain function pointer, so a function used here can capture nothing and gets its input
    // from the database and the session. It must be set when the kind is Custom, because run calls
    // it unchecked.
    void (*custom)(Db&, const Session&) = nullptr;
};

// The form the steps are written in. upgradeSteps wraps these entries into the UpgradeStep objects
// that upgradeSchema runs, while upgradeAdditionsAfter reads them directly because it must look
// inside the acts.
struct StepDef {
    const char* stamp;
    // Left blank when the step leaves its own stamp behind; UpgradeStep::storedStamp makes that
    // choice.
    const char* stores;
    Acts acts;
};

// --- building the step table ---------------------------------------------------------------

Act add(const char* table, const char* column, const QString& value = {})
{
    // Table and column are checked against the current table definitions when the act runs, not
    // here, so a misspelt name shows up as a std::logic_error in an upgrade that reaches it.
    return {Act::Kind::Add, table, column, value};
}

// Gives several columns of one table the same starting value. Columns that need different values
// need separate add calls.
Act adds(const char* table, std::initializer_list<const char*> columns, const QString& value = {})
{
    // Wrapped in a Seq so that the group counts as one act. Inside an optional, a failure in one
    // column therefore ends the whole group as well as the acts after it.
    Act a{Act::Kind::Seq};
    for (const char* c : columns) a.acts.push_back(add(table, c, value));
    return a;
}

Act retype(const char* table, const char* column)
{
    // The names given here are not checked against anything, because the interpreter does nothing
    // with this kind.
    return {Act::Kind::Retype, table, column};
}

Act sql(const char* statement)
{
    // Decoded as UTF-8 because some statements hold Chinese text, such as fy_sc='费用'; reading them
    // as Latin-1 would turn the comparison into one that matches no row.
    return {Act::Kind::Sql, nullptr, nullptr, QString::fromUtf8(statement)};
}

Act sql(const QString& statement)
{
    // For statements put together at run time from the fragments below, such as ofGoods and
    // costOf, which are already QStrings.
    return {Act::Kind::Sql, nullptr, nullptr, statement};
}

// Makes one act per name, in the order given. The names stand without the prefix, which definition
// adds when the act runs.
Act tables(Act::Kind kind, std::initializer_list<const char*> names)
{
    Act a{Act::Kind::Seq};
    for (const char* t : names) a.acts.push_back({kind, t});
    return a;
}

Act recreate(std::initializer_list<const char*> names)
{
    // Existing rows go without a check, so in the step table a recreation stands inside a probe or
    // an unless that keeps it from running again on a current account set.
    return tables(Act::Kind::Recreate, names);
}

// Unconditional recreations, which would empty a table of the current shape each time the
// stamp is lowered again.
Act refresh(std::initializer_list<const char*> names)
{
    return tables(Act::Kind::Refresh, names);
}

// The column is tested once, before the children start. It is usually a column that the children
// themselves add, so a second run of the step finds it and skips them all, including the
// statements that must not be applied twice.
Act probe(const char* table, const char* column, Acts acts)
{
    return {Act::Kind::Probe, table, column, {}, std::move(acts)};
}

// The select should return a non-empty value such as the constant 1 when it finds a row. An empty
// text or NULL in the row found would look the same as no row, and the children would run.
Act unless(const char* select, Acts acts)
{
    return {Act::Kind::Unless, nullptr, nullptr, QString::fromUtf8(select), std::move(acts)};
}

// Order matters: acts before the failing one keep their effect and those after it are skipped.
// Acts that should not depend on one another belong in separate optional groups.
Act optional(Acts acts)
{
    return {Act::Kind::Optional, nullptr, nullptr, {}, std::move(acts)};
}

Act custom(void (*f)(Db&, const Session&))
{
    // The kind alone goes through the constructor; the function is assigned afterwards because the
    // constructor does not take one.
    Act a{Act::Kind::Custom};
    a.custom = f;
    return a;
}

// A text constant of the program as an SQL literal.
QString text(const char* value)
{
    // The value is put between the quotes as it stands, so it must contain no apostrophe. The
    // quotes belong to the result, so what comes back is not an empty QString, and addColumn runs
    // its UPDATE instead of leaving the column NULL.
    return QLatin1Char('\'') + QString::fromUtf8(value) + QLatin1Char('\'');
}

// A column of the line's goods; NULL when the goods is missing.
QString ofGoods(const char* lineTable, const char* column)
{
    // A correlated subquery that names the outer table in full, so it works only inside a
    // statement on that same table. For jhsp and dw_name it reads g.dw_name where
    // g.g_sn=qvd_jhsp.g_sn. Should several goods share a number, the one with the lowest id is
    // taken. The column is %2 although it comes first in the text.
    return QStringLiteral("(SELECT g.%2 FROM qvd_goods g WHERE g.g_sn=qvd_%1.g_sn ORDER BY g.id LIMIT 1)")
        .arg(QLatin1String(lineTable), QLatin1String(column));
}

QString costOf(const char* lineTable)
{
    // The goods' present g_pjjj stands in for the cost of old lines. Both a missing goods and a
    // NULL g_pjjj give 0, so the sums built on it do not become NULL.
    return QStringLiteral("coalesce(%1,0)").arg(ofGoods(lineTable, "g_pjjj"));
}

// Reads the cost from the goods again rather than from a cost column of the line, so it does not
// depend on that column having been added first. A NULL quantity counts as 0: quantity 3 at cost
// 2.5 gives 7.5, NULL at 2.5 gives 0.
QString totalCostOf(const char* lineTable, const char* quantity)
{
    return QStringLiteral("tarv_round(coalesce(%1,0)*%2,6)").arg(QLatin1String(quantity), costOf(lineTable));
}

// The unit and barcode of each line's goods; empty for a goods that is gone.
Act backfillUnitAndBarcode(const char* lineTable)
{
    // Overwrites whatever dw_name and g_sptm hold, so it belongs in a step that has just added
    // them, behind that step's probe. A line with no g_sn is left with the value the add gave it.
    return sql(QStringLiteral("UPDATE qvd_%1 SET dw_name=coalesce(%2,''), g_sptm=coalesce(%3,'') WHERE g_sn IS NOT NULL")
                   .arg(QLatin1String(lineTable), ofGoods(lineTable, "dw_name"), ofGoods(lineTable, "g_sptm")));
}

// The audit columns of a document header; every document already there counts as audited on
// its own date by its own author, settled by the paid amount in cash.
Act auditColumns(const char* table, std::initializer_list<const char*> columns, const QString& date)
{
    // Matched to the column names by position: status, author, date, the constant 0, cash account.
    // The names must therefore come in this order, and there may be no more than five. a_name and
    // the date are column expressions copied from each row, while the others are constants.
    const QString values[] = {QStringLiteral("1"), QStringLiteral("a_name"), date, QStringLiteral("0"), text("现金")};
    Act a{Act::Kind::Seq};
    int i = 0;
    // With three names only the first three values are used. For bsd that sets bs_status to 1,
    // bs_checker to the row's a_name and bs_chkrq to its bs_bsrq.
    for (const char* c : columns) a.acts.push_back(add(table, c, values[i++]));
    return a;
}

Act expenseKind(const char* name, const char* note)
{
    // An existing row with the same fy_lx is left alone, whatever its note says, so repeating the
    // step adds no second one. %1 appears twice, once as the value to insert and once in the test
    // for it.
    return sql(QStringLiteral("INSERT INTO qvd_fylx (fy_lx, fy_fx, fy_note) SELECT %1, 0, %2 WHERE NOT EXISTS "
                              "(SELECT 1 FROM qvd_fylx WHERE fy_lx=%1)")
                   .arg(text(name), text(note)));
}

// --- what the table cannot say ---------------------------------------------------------------

// One opening row per stock row, so that the ledger starts from the stock already held.
void appendOpeningRows(Db& db, const Session& s)
{
    // Relies on the goodslist columns added earlier in the same step, and on that step's probe to
    // run once: nothing in the statement itself would stop a second set of opening rows.
    const QString today = s.clock.today();
    const QString note = QStringLiteral("期初结转");
    // The inner joins leave out stock whose goods or warehouse no longer exists. With kc_sl 10 and
    // g_pjjj 2.5, the four quantity columns get 10 and the three amounts 25. The parameters fill,
    // in order, both dates, a_name, ghs_name and gl_note.
    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
                "gl_dj, gl_pjjj, gl_sl, gl_sysl, gl_sqsl, gl_kc, gl_zje, gl_sqje, gl_kczje, gl_lr, gl_dzl, gl_dqkc, u_name, ghs_sn, "
                "gl_fdmc, gl_checker, a_name, ck_sn, ck_name, ghs_name, gl_note, gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'qc', '', ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
                "coalesce(g.g_pjjj,0), coalesce(g.g_pjjj,0), k.kc_sl, k.kc_sl, k.kc_sl, k.kc_sl, "
                "tarv_round(coalesce(g.g_pjjj,0)*coalesce(k.kc_sl,0),6), tarv_round(coalesce(g.g_pjjj,0)*coalesce(k.kc_sl,0),6), "
                "tarv_round(coalesce(g.g_pjjj,0)*coalesce(k.kc_sl,0),6), 0, 1, 0, '', '', '', '', ?, c.ck_sn, c.ck_name, ?, ?, "
                "coalesce(k.kc_sl,0), coalesce(k.kc_sl,0), 0 "
                "FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn JOIN qvd_ckxx c ON c.ck_sn=k.ck_sn ORDER BY g.g_sn, k.id"),
            {today, today, s.operatorName, note, note});
}

// Lower-cased so that callers can compare names exactly with the lower-case names in the steps. A
// table that does not exist gives an empty list, not an error, and Probe depends on that.
QStringList columnNames(Db& db, const QString& table)
{
    QStringList names;
    RowSet rs = openSelect(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (rs.next()) names << rs.text(QStringLiteral("name")).toLower();
    return names;
}

// Receivables and payables of the old single register become audited documents of their own.
void copyPartnerDocuments(Db& db, const Session&)
{
    // The step recreates qvd_ysyfk_dj just before this runs, so the target holds no earlier
    // copies. The old rows stay in qvd_ysyfk.
    const QStringList from = columnNames(db, QStringLiteral("qvd_ysyfk"));
    // Left out of the shared columns: the id, so that the new table numbers its rows itself, and
    // the three audit columns, which the INSERT sets on its own and would otherwise name twice.
    const QStringList audit = {QStringLiteral("id"), QStringLiteral("k_check"), QStringLiteral("k_checker"), QStringLiteral("k_chkrq")};
    QStringList shared;
    for (const QString& c : columnNames(db, QStringLiteral("qvd_ysyfk_dj")))
        if (from.contains(c) && !audit.contains(c)) shared << plainName(c);
    // One list serves both the INSERT and the SELECT, so each value lands in the column of the
    // same name even when the two tables order their columns differently.
    const QString list = shared.join(QLatin1Char(','));
    // Of the old register only rows of these four k_djlx codes are copied. Each gets k_check 1,
    // its own a_name as checker and its own k_rq as audit date. Sorting by id keeps the new
    // documents in the order of the old ones.
    execSql(db, QStringLiteral("INSERT INTO qvd_ysyfk_dj (%1, k_check, k_checker, k_chkrq) SELECT %1, 1, a_name, k_rq "
                               "FROM qvd_ysyfk WHERE k_djlx IN ('YF','FK','YS','SK') ORDER BY id")
                    .arg(list));
}

void fillZoneShortCodes(Db& db, const Session&)
{
    // The step must have added z_jm before this runs. The initials are computed in C++, so the
    // zones are updated one at a time by id.
    RowSet rs = openSelect(db, QStringLiteral("SELECT id, z_name FROM qvd_zone"));
    while (rs.next())
        execSql(db, QStringLiteral("UPDATE qvd_zone SET z_jm=? WHERE id=?"),
                {getPinyinInitials(rs.text(QStringLiteral("z_name")).trimmed()), rs.integer(QStringLiteral("id"))});
}

// --- the steps -------------------------------------------------------------------------------

const std::vector<StepDef>& stepDefinitions()
{
    // Entries run in the order they stand, which is not strictly stamp order: one pair has the
    // later stamp first, and some steps share a stamp. upgradeSchema allows for both by comparing
    // with the stamp read at the start. Since a stored stamp may be lowered later, a step must be
    // fit to run again on a current account set. Acts that lose or convert rows therefore need a
    // guard that fails once the work is done, usually a probe for a column the same step adds.
    static const std::vector<StepDef> steps = {
        {"2013-10-31", "",
         {probe("jhd", "j_checker",
                {recreate({"qvdhz", "nj", "bqjl"}),
                 auditColumns("jhd", {"j_status", "j_checker", "j_chkrq", "j_jsfs", "j_kmmc"}, QStringLiteral("j_jhrq")),
                 auditColumns("thd", {"th_status", "th_checker", "th_chkrq", "th_jsfs", "th_kmmc"}, QStringLiteral("th_thrq")),
                 auditColumns("lsxsd", {"ls_status", "ls_checker", "ls_chkrq", "ls_jsfs", "ls_kmmc"}, QStringLiteral("substr(ls_xsrq,1,10)")),
                 auditColumns("xsthd", {"th_status", "th_checker", "th_chkrq", "th_jsfs", "th_kmmc"}, QStringLiteral("substr(th_xsrq,1,10)")),
                 auditColumns("kcdbd", {"db_status", "db_checker", "db_chkrq"}, QStringLiteral("db_dbrq")),
                 auditColumns("bsd", {"bs_status", "bs_checker", "bs_chkrq"}, QStringLiteral("bs_bsrq")),
                 auditColumns("byd", {"by_status", "by_checker", "by_chkrq"}, QStringLiteral("by_byrq")),
                 auditColumns("cfd", {"cf_status", "cf_checker", "cf_chkrq"}, QStringLiteral("cf_cfrq")),
                 auditColumns("kbd", {"kb_status", "kb_checker", "kb_chkrq"}, QStringLiteral("kb_kbrq")),
                 add("lsxsd", "ls_dhbz"),
                 sql("UPDATE qvd_lsxsd SET ls_dhbz=0"),
                 add("goodslist", "gl_dzl", QStringLiteral("1")),
                 adds("goodslist", {"gl_sqsl", "gl_sqje"}, QStringLiteral("0")),
                 add("goodslist", "gl_pjjj", QStringLiteral("gl_dj")),
                 adds("goodslist", {"gl_kc", "gl_kczje"}, QStringLiteral("0")),
                 add("goodslist", "gl_checker", QStringLiteral("a_name")),
                 add("goodslist", "gl_chkrq", QStringLiteral("substr(gl_kdrq,1,10)")),
                 add("goodslist", "gl_note", text("[-前期数据-]")),
                 custom(appendOpeningRows),
                 recreate({"kcpd", "kcpdsp"})}),
          // Payments were once booked as income; rows already negative are the current kind.
          sql("UPDATE qvd_xjyh SET xj_je=-xj_je WHERE gl_djh LIKE 'FK%' AND xj_je>0"),
          probe("cfsptmp", "a_name", {add("cfsptmp", "a_name")}),
          probe("dbsp", "db_dj",
                {adds("dbsp", {"db_dj", "db_zje", "db_sj"}, QStringLiteral("0")),
                 sql(QStringLiteral("UPDATE qvd_dbsp SET db_dj=%1, db_sj=%1, db_zje=tarv_round(coalesce(db_sl,0)*%1,6) WHERE db_dj=0")
                         .arg(costOf("dbsp")))})}},
        {"2013-12-08", "",
         {probe("lsxssp", "t_zp",
                {add("skin", "a_name", text("admin")),
                 add("goods", "g_iszp", QStringLiteral("0")),
                 add("lsxssp", "t_zp", text("")),
                 add("tempspxf", "t_zp"),
                 add("ckxx", "ck_aname",
                     QStringLiteral("coalesce((SELECT a_name FROM qvd_admin WHERE r_sn='100001' ORDER BY id LIMIT 1),'')||','")),
                 add("ckxx", "ck_asn", text("100001,")),
                 sql("UPDATE qvd_user SET u_name='默认员工', u_jm='MRYG', u_duty='', u_tele='', u_address='' "
                     "WHERE u_sn='100001' AND u_name IS NULL"),
                 add("khxx", "kh_uname", QStringLiteral("coalesce((SELECT u_name FROM qvd_user ORDER BY id LIMIT 1),'')||','")),
                 add("khxx", "kh_usn", text("100001,")),
                 sql("UPDATE qvd_goodsclass SET gc_sn='', gc_jm='' WHERE gc_sn IS NULL"),
                 add("xtcs", "cs_xsjgts", QStringLiteral("1")),
                 add("xtcs", "cs_activatets", QStringLiteral("0"))})}},
        {"2013-12-09", "", {refresh({"import"})}},
        {"2013-12-15", "",
         {probe("goods", "g_sj1",
                {recreate({"import", "khtype"}),
                 add("khxx", "kt_sn", text("1000")),
                 add("khxx", "kt_name", text("零售客户")),
                 adds("goods", {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"}, QStringLiteral("g_sj"))})}},
        // The payable of a fully paid document once left the discount out. Like every step that
        // converts the data of an older release, it runs only while the account set still lacks
        // what the next release added: a set that has it (made current, its stamp lowered
        // since) holds documents already written the new way.
        {"2013-12-18", "",
         {probe("kcsp", "kc_zsl",
                {sql("UPDATE qvd_jhd SET j_yfje=j_yfje+j_yhje WHERE j_status=1 AND abs(j_yfje-j_sfje)<0.0000005 AND j_yhje<>0"),
                 sql("UPDATE qvd_lsxsd SET ls_yfje=ls_yfje+ls_yhje WHERE ls_status=1 AND abs(ls_yfje-ls_sfje)<0.0000005 AND ls_yhje<>0")})}},
        {"2014-01-01", "",
         {probe("kcsp", "kc_zsl",
                {recreate({"tempspxf", "rksp", "rkd", "cksp", "ckd", "import", "importchk", "importdata", "ysyfk_dj", "xtcs"}),
                 custom(copyPartnerDocuments),
                 retype("goods", "g_name"), retype("goodslist", "g_name"), retype("goods", "g_bz"),
                 adds("goods", {"g_tclb", "g_tc"}, QStringLiteral("0")),
                 add("goods", "g_lsj", QStringLiteral("g_sj")),
                 add("kcsp", "kc_zsl", QStringLiteral("kc_sl")),
                 optional({add("kcpdsp", "kc_zsl", QStringLiteral("kc_sl"))}),
                 optional({add("ysyfk", "gl_djh2", text(""))}),
                 add("jhd", "j_hkje", QStringLiteral("0")),
                 add("jhsp", "jh_je", QStringLiteral("jh_zje")), add("jhsp", "jh_tax", QStringLiteral("0")),
                 add("jhsp", "jh_taxdj", QStringLiteral("jh_dj")), add("jhsp", "jh_taxje", QStringLiteral("0")),
                 add("thsp", "th_je", QStringLiteral("th_zje")), add("thsp", "th_tax", QStringLiteral("0")),
                 add("thsp", "th_taxdj", QStringLiteral("th_dj")), add("thsp", "th_taxje", QStringLiteral("0")),
                 add("lsxssp", "ls_je", QStringLiteral("ls_zje")), add("lsxssp", "ls_tax", QStringLiteral("0")),
                 add("lsxssp", "ls_taxdj", QStringLiteral("ls_dj")), add("lsxssp", "ls_taxje", QStringLiteral("0")),
                 add("xsthsp", "th_je", QStringLiteral("th_zje")), add("xsthsp", "th_tax", QStringLiteral("0")),
                 add("xsthsp", "th_taxdj", QStringLiteral("th_dj")), add("xsthsp", "th_taxje", QStringLiteral("0")),
                 add("goodslist", "gl_je", QStringLiteral("gl_zje")), add("goodslist", "gl_tax", QStringLiteral("0")),
                 add("goodslist", "gl_taxdj", QStringLiteral("gl_dj")), add("goodslist", "gl_taxje", QStringLiteral("0")),
                 add("jhsp", "jh_rksl", QStringLiteral("jh_sl")),
                 add("lsxssp", "ls_lsj", QStringLiteral("ls_dj")),
                 add("lsxssp", "ls_cksl", QStringLiteral("ls_sl")),
                 add("goodslist", "gl_lsj", QStringLiteral("gl_dj")),
                 add("lsxsd", "ls_hkje", QStringLiteral("0")),
                 add("zone", "z_jm"),
                 custom(fillZoneShortCodes)}),
          expenseKind("运费", "运费支出"),
          expenseKind("包装费", "包装费支出")}},
        {"2014-01-02", "",
         {probe("jhd", "j_fpno",
                {recreate({"import", "fpdjb", "goodstm", "goodsdw", "goodsdwtmp", "tempspxf", "goodstmp", "kdd", "kdgs",
                           "tempspxf2", "xtcs", "hyyh", "hyxf", "hyxx", "gnb", "jfsz", "tarvtill"}),
                 add("jhd", "j_fpno", text("")), add("jhd", "j_fpje", QStringLiteral("0")),
                 add("thd", "th_fpno", text("")), add("thd", "th_fpje", QStringLiteral("0")),
                 add("thd", "th_hkje", QStringLiteral("th_sfje")),
                 add("xsthd", "th_fpno", text("")), add("xsthd", "th_fpje", QStringLiteral("0")),
                 add("xsthd", "th_hkje", QStringLiteral("th_sfje")),
                 add("lsxsd", "ls_fpno", text("")),
                 adds("lsxsd", {"ls_fpje", "ls_yf", "ls_bzf"}, QStringLiteral("0")),
                 add("jhsp", "jh_zsl", QStringLiteral("jh_sl")), add("jhsp", "jh_dzl", QStringLiteral("1")),
                 adds("jhsp", {"dw_name", "g_sptm"}, text("")),
                 add("thsp", "th_zsl", QStringLiteral("th_sl")), add("thsp", "th_dzl", QStringLiteral("1")),
                 adds("thsp", {"dw_name", "g_sptm"}, text("")),
                 add("lsxssp", "ls_zsl", QStringLiteral("ls_sl")), adds("lsxssp", {"dw_name", "g_sptm"}, text("")),
                 add("lsxssp", "g_zhxs", QStringLiteral("1")),
                 add("xsthsp", "th_zsl", QStringLiteral("th_sl")), add("xsthsp", "th_lsj", QStringLiteral("th_dj")),
                 adds("xsthsp", {"dw_name", "g_sptm"}, text("")), add("xsthsp", "g_zhxs", QStringLiteral("1")),
                 add("dbsp", "db_zsl", QStringLiteral("db_sl")), adds("dbsp", {"dw_name", "g_sptm"}, text("")),
                 add("posxssp", "pos_zsl", QStringLiteral("pos_sl")), adds("posxssp", {"dw_name", "g_sptm"}, text("")),
                 add("posxssp", "g_zhxs", QStringLiteral("1")),
                 retype("hyxx", "hy_jrrq"), retype("hyxx", "hy_dqrq"), retype("hyxx", "hy_sr"),
                 add("goods", "g_sy", QStringLiteral("0")),
                 add("lsxssp", "ls_cbj", costOf("lsxssp")), add("lsxssp", "ls_zcb", totalCostOf("lsxssp", "ls_sl")),
                 adds("posxssp", {"pos_cbj", "pos_zcb", "pos_lsj"}),
                 add("xsthsp", "th_cbj", costOf("xsthsp")), add("xsthsp", "th_zcb", totalCostOf("xsthsp", "th_sl")),
                 add("goodslist", "gl_cbj", costOf("goodslist")), add("goodslist", "gl_zcb", totalCostOf("goodslist", "gl_sl")),
                 add("goodslist", "gl_djh2"),
                 add("jhsp", "id2", QStringLiteral("id")), add("lsxssp", "id2", QStringLiteral("id")),
                 add("goodslist", "id2", QStringLiteral("id")),
                 optional({add("kcpdsp", "id2", QStringLiteral("id"))}),
                 // A ledger row points at the line that wrote it.
                 sql("UPDATE qvd_goodslist SET id2=(SELECT s.id2 FROM qvd_jhsp s WHERE s.j_sn=qvd_goodslist.gl_djh AND "
                     "s.g_sn=qvd_goodslist.g_sn ORDER BY s.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM qvd_jhsp s WHERE "
                     "s.j_sn=qvd_goodslist.gl_djh AND s.g_sn=qvd_goodslist.g_sn)"),
                 sql("UPDATE qvd_goodslist SET id2=(SELECT s.id2 FROM qvd_lsxssp s WHERE s.gl_djh=qvd_goodslist.gl_djh AND "
                     "s.g_sn=qvd_goodslist.g_sn ORDER BY s.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM qvd_lsxssp s WHERE "
                     "s.gl_djh=qvd_goodslist.gl_djh AND s.g_sn=qvd_goodslist.g_sn)"),
                 optional({sql("UPDATE qvd_goodslist SET id2=(SELECT s.id2 FROM qvd_kcpdsp s WHERE s.gl_djh=qvd_goodslist.gl_djh "
                               "AND s.g_sn=qvd_goodslist.g_sn ORDER BY s.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM qvd_kcpdsp s "
                               "WHERE s.gl_djh=qvd_goodslist.gl_djh AND s.g_sn=qvd_goodslist.g_sn)")}),
                 backfillUnitAndBarcode("jhsp"), backfillUnitAndBarcode("thsp"), backfillUnitAndBarcode("lsxssp"),
                 backfillUnitAndBarcode("xsthsp"), backfillUnitAndBarcode("dbsp"), backfillUnitAndBarcode("posxssp")})}},
        {"2014-01-03", "",
         {probe("rksp", "rk_zsl",
                {add("rkd", "ghs_sn"), add("ckd", "kh_sn"),
                 add("rksp", "rk_zsl", QStringLiteral("rk_sl")), adds("rksp", {"dw_name", "g_sptm"}),
                 add("cksp", "ck_zsl", QStringLiteral("ck_sl")), adds("cksp", {"dw_name", "g_sptm"}),
                 backfillUnitAndBarcode("rksp"), backfillUnitAndBarcode("cksp")})}},
        // Goods-in and goods-out documents learn their partner from the document they came
        // from; one that already names its partner keeps it.
        {"2014-01-04", "",
         {unless("SELECT 1 FROM qvd_rkd WHERE id=(SELECT min(id) FROM qvd_rkd) AND coalesce(ghs_sn,'')<>''",
                 {sql("UPDATE qvd_rkd SET ghs_sn=(SELECT j.ghs_sn FROM qvd_rksp r, qvd_jhd j WHERE r.gl_djh=qvd_rkd.gl_djh AND "
                      "j.j_sn=r.j_sn ORDER BY r.id DESC LIMIT 1) WHERE coalesce(ghs_sn,'')='' AND EXISTS (SELECT 1 FROM "
                      "qvd_rksp r, qvd_jhd j WHERE r.gl_djh=qvd_rkd.gl_djh AND j.j_sn=r.j_sn)"),
                  sql("UPDATE qvd_ckd SET kh_sn=(SELECT d.kh_sn FROM qvd_cksp c, qvd_lsxsd d WHERE c.gl_djh=qvd_ckd.gl_djh AND "
                      "d.gl_djh=c.gl_djh2 ORDER BY c.id DESC LIMIT 1) WHERE coalesce(kh_sn,'')='' AND EXISTS (SELECT 1 FROM "
                      "qvd_cksp c, qvd_lsxsd d WHERE c.gl_djh=qvd_ckd.gl_djh AND d.gl_djh=c.gl_djh2)")})}},
        {"2014-02-08", "", {probe("backup", "back_days", {add("backup", "back_days", QStringLiteral("0"))})}},
        {"2014-02-09", "", {probe("tarvtill", "pos_kxjk", {add("tarvtill", "pos_kxjk", QStringLiteral("0"))})}},
        {"2014-02-12", "", {probe("yyfy", "fy_flag", {adds("yyfy", {"gl_djh", "fy_flag"})})}},
        {"2014-02-13", "",
         {probe("lsxsd", "ls_yffs",
                {add("lsxsd", "ls_yffs", text("")), adds("jhd", {"j_yf", "j_bzf"}, QStringLiteral("0")),
                 add("jhd", "j_yffs", text(""))})}},
        {"2014-02-14", "",
         {probe("xjyh", "xj_ljje",
                {recreate({"dept"}),
                 add("xjyh", "xj_ljje", QStringLiteral("xj_je")), add("xjyh", "xj_chk", text("1")),
                 add("yyfy", "de_sn", text("100001")), add("yyfy", "fy_kmmc", text("现金")), add("yyfy", "fy_chk", text("1"))})}},
        {"2014-02-15", "", {refresh({"kdgs"})}},
        {"2014-02-18", "",
         {refresh({"htgl", "ftpcs"}),
          sql("UPDATE qvd_yyfy SET fy_flag='1' WHERE fy_sc='费用'"),
          sql("UPDATE qvd_yyfy SET fy_flag='2' WHERE fy_sc='收入'")}},
        {"2014-02-19", "",
         {probe("jhd", "ht_sn", {recreate({"sms", "smshy", "smscs"}), add("jhd", "ht_sn", text("")), add("lsxsd", "ht_sn", text(""))}),
          probe("xtcs", "cs_ht", {add("xtcs", "cs_ht", QStringLiteral("0"))}),
          probe("htgl", "gl_djh", {add("htgl", "gl_djh", text(""))})}},
        {"2015-02-19", "",
         {probe("lsxssp", "ls_qxsl",
                {recreate({"khjh", "khjhsp"}),
                 optional({adds("xtcs", {"cs_sms", "cs_tax"}, QStringLiteral("0"))}),
                 optional({adds("smscs", {"sms_cznote", "sms_xfnote"}), adds("smshy", {"sms_rq", "sms_note"})}),
                 add("lsxssp", "ls_qxsl", QStringLiteral("0")), add("jhsp", "jh_qxsl", QStringLiteral("0")),
                 add("goodslist", "gl_qxsl", QStringLiteral("0"))})}},
        {"2015-02-20", "", {probe("xtcs", "cs_zdzk", {add("xtcs", "cs_zdzk", QStringLiteral("0"))})}},
        {"2015-02-21", "", {probe("xtcs", "cs_djrq", {recreate({"poshb"}), add("xtcs", "cs_djrq", QStringLiteral("0"))})}},
        // Roles of the older release gain the rights it added to purchasing and sales.
        {"2015-02-24", "",
         {probe("posprint", "pp_kd",
                {optional({sql("UPDATE qvd_role SET cggl=coalesce(cggl,'')||'1', xsgl=coalesce(xsgl,'')||'1' WHERE r_sn<>'100001'")})})}},
        {"2015-02-25", "", {probe("posprint", "pp_kd", {add("posprint", "pp_kd", QStringLiteral("1"))})}},
        {"2015-02-26", "", {refresh({"kdgs"})}},
        {"2015-02-27", "", {probe("xtcs", "cs_hcj", {add("xtcs", "cs_hcj", QStringLiteral("0"))})}},
        {"2015-02-28", "", {probe("thsp", "id2", {add("thsp", "id2"), add("xsthsp", "id2")})}},
        {"2015-03-05", "",
         {probe("ghsxx", "ck_sn",
                {add("ghsxx", "ck_sn", text("-1")), add("ghsxx", "ck_name", text("所有仓库")),
                 add("khxx", "ck_sn", text("-1")), add("khxx", "ck_name", text("所有仓库"))})}},
        {"2015-03-06", "", {probe("xshhd", "id", {recreate({"xshhsp", "xshhd"})})}},
        {"2015-03-07", "",
         {probe("cksp", "t_jhrq",
                {recreate({"tempspxf", "tempspxf2"}),
                 add("rksp", "t_jhrq", QStringLiteral("(SELECT h.rk_rq FROM qvd_rkd h WHERE h.gl_djh=qvd_rksp.gl_djh ORDER BY h.id LIMIT 1)")),
                 add("cksp", "t_jhrq", QStringLiteral("(SELECT h.ck_rq FROM qvd_ckd h WHERE h.gl_djh=qvd_cksp.gl_djh ORDER BY h.id LIMIT 1)"))})}},
        {"2015-03-10", "", {probe("xtcs", "cs_zjews", {add("xtcs", "cs_zjews", QStringLiteral("0"))})}},
        {"2015-03-11", "", {unless("SELECT 1 FROM qvd_kdgs WHERE kg_sn='1018'", {recreate({"kdgs"})})}},
        {"2015-03-16", "",
         {probe("xtcs", "cs_wxzf",
                {recreate({"wxfk"}),
                 add("xtcs", "cs_wxzf", QStringLiteral("0")), adds("xtcs", {"cs_mchid", "cs_key"}, text("")),
                 adds("lsxsd", {"ls_zftype", "ls_transactionid"}),
                 probe("posxsd", "pos_wxje",
                       {add("posxsd", "pos_wxje", QStringLiteral("0")), adds("posxsd", {"pos_zftype", "pos_transactionid"})})})}},
        {"2015-03-18", "", {unless("SELECT 1 FROM qvd_kdgs WHERE kg_sn='1022'", {recreate({"kdgs"})})}},
        {"2015-03-20", "", {probe("gdzc", "zc_bh", {recreate({"gdzc"})})}},
        {"2015-03-22", "", {probe("xtcs", "cs_jews", {add("xtcs", "cs_jews", QStringLiteral("0"))})}},
        {"2015-04-22", "", {probe("xtcs", "cs_bcqdy", {adds("xtcs", {"cs_bcqdy", "cs_cs001", "cs_cs002", "cs_cs003"}, QStringLiteral("0"))})}},
        {"2015-04-26", "", {probe("xtcs", "cs_dysx", {adds("xtcs", {"cs_dysx", "cs_cs004", "cs_cs005", "cs_cs006"}, QStringLiteral("0"))})}},
        {"2015-04-28", "",
         {probe("posxsd", "pos_zfbje",
                {recreate({"poshb"}), add("posxsd", "pos_zfbje", QStringLiteral("0")),
                 optional({add("hyxf", "gl_djh"), adds("hyxf", {"xf_wxje", "xf_zfbje", "xf_zlje"}, QStringLiteral("0"))})})}},
        {"2015-05-01", "", {probe("posxssp", "t_zp", {add("posxssp", "t_zp", text(""))})}},
        {"2015-05-02", "", {probe("hyxx", "hy_zjf", {recreate({"gnb"}), add("hyxx", "hy_zjf", QStringLiteral("hy_jf"))})}},
        {"2015-05-03", "", {probe("khjhsp", "jh_zje", {add("khjhsp", "jh_zje", QStringLiteral("0")), add("khjhsp", "jh_sl2", QStringLiteral("jh_sl"))})}},
        {"2015-05-04", "",
         {probe("jhsp", "jh_bz", {add("jhsp", "jh_bz"), add("thsp", "th_bz"), add("xsthsp", "th_bz"), optional({add("lsxssp", "ls_bz")})})}},
        {"2015-05-05", "", {probe("bbgl", "id", {recreate({"bbgl"})})}},
        {"2015-05-08", "", {probe("user", "ck_sn", {add("user", "ck_sn", text("-1")), add("user", "ck_name", text("所有仓库"))})}},
        {"2016-01-01", "", {probe("user", "u_jy", {add("user", "u_jy", QStringLiteral("0"))})}},
        {"2016-01-01", "", {probe("user", "u_jy", {add("user", "u_jy", QStringLiteral("0"))})}},
        {"2016-06-06", "", {probe("goodslist", "gl_bz", {add("goodslist", "gl_bz")})}},
        {"2016-06-09", "",
         {probe("user", "u_tcfs",
                {recreate({"hyczzs"}), adds("user", {"u_tcfs", "u_zdlr"}, QStringLiteral("0")),
                 add("user", "u_tctxt", text("按销售额提成"))})}},
        {"2016-07-18", "",
         {refresh({"khjhsptmp"}),
          probe("khjhsp", "jh_yj",
                {adds("khjhsp", {"jh_yj", "jh_yj2", "jh_zj", "jh_ts", "jh_zzj", "jh_thyj", "id2"}, QStringLiteral("0")),
                 add("khjhsp", "jh_kmmc", text("现金"))}),
          probe("khjh", "jh_flag", {add("khjh", "jh_flag", text("jh"))})}},
        {"2016-07-28", "", {probe("fpdjb", "fp_kprq", {add("fpdjb", "fp_kprq")})}},
        {"2016-08-08", "", {refresh({"qvdhz"})}},
        {"2016-08-28", "", {probe("lsxssp", "ls_cbj2", {add("lsxssp", "ls_cbj2", QStringLiteral("ls_cbj")), recreate({"tempspxf", "tempspxf2"})})}},
        {"2016-09-02", "", {refresh({"nj"})}},
        {"2018-12-28", "",
         {probe("goodsclass", "gc_key",
                {add("goodsclass", "gc_key", QStringLiteral("gc_cid")),
                 adds("xtcs", {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012"}, QStringLiteral("0")),
                 add("xtcs", "cs_cs013", QStringLiteral("1")), add("xtcs", "cs_cs014", QStringLiteral("0")),
                 adds("jhsp", {"gl_djh2", "id3"}), add("lsxssp", "id3"),
                 recreate({"cgsp", "cgd", "xssp", "xsd", "import"})})}},
        {"2019-02-26", "",
         {probe("jfsz", "jf_hyr",
                {add("jfsz", "jf_hyr", QStringLiteral("0")), adds("jfsz", {"jf_hyr1", "jf_hyr2", "jf_hyrmy1", "jf_hyrmy2"}, text("")),
                 add("jfsz", "jf_hyrzk", QStringLiteral("0"))})}},
        {"2019-04-01", "",
         {probe("xtcs", "cs_cs015", {adds("xtcs", {"cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"}, QStringLiteral("0"))})}},
        {"2019-04-04", "", {probe("qvdhz", "id2", {add("qvdhz", "id2")})}},
        {"2019-04-27", "", {probe("tempspxf", "rid", {add("tempspxf", "rid")})}},
        {"2019-05-13", "", {probe("ysyfk_dj", "k_mlje", {add("ysyfk_dj", "k_mlje", QStringLiteral("0"))})}},
        {"2019-05-25", "", {probe("xtcs", "cs_hbfh", {add("xtcs", "cs_hbfh", text("￥"))})}},
        {"2019-05-30", "", {probe("goods", "g_zhxs", {add("goods", "g_zhxs", QStringLiteral("1")), add("goods", "dw_name2", QStringLiteral("dw_name"))})}},
        {"2019-08-20", "2019-08-21",
         {retype("goods", "g_name"), retype("goodslist", "g_name"), refresh({"tempspbd", "cfsptmp", "sptjtmp"})}},
        {"2019-11-01", "2019-11-02", {retype("goods", "gc_sn"), retype("goodsclass", "gc_sn")}},
        {"2019-12-21", "", {probe("company", "c_lxr", {add("company", "c_lxr"), retype("company", "c_tele")})}},
        {"2020-02-13", "", {probe("tempspxf", "id3", {recreate({"tempspxf", "tempspxf2"})})}},
        {"2020-02-12", "", {probe("htgl", "a_name", {add("htgl", "a_name", text("admin"))})}},
        {"2020-02-22", "", {probe("goods", "g_sptm2", {add("goods", "g_sptm2"), retype("goods", "g_sptm")})}},
        {"2020-05-21", "", {retype("dept", "de_name")}},
        {"2020-06-19", "", {probe("goods", "g_tssp", {adds("goods", {"g_tssp", "g_tsjf"})})}},
        // The columns the step before added start cleared.
        {"2020-06-19", "2020-06-21", {probe("cfkbmb", "id", {sql("UPDATE qvd_goods SET g_tssp=0, g_tsjf=0")})}},
        {"2020-06-27", "", {probe("cfkbmb", "id", {recreate({"cfkbmb"})})}},
        {"2020-07-11", "",
         {probe("lsxssp", "g_tmbz",
                {add("jhsp", "g_tmbz", text("")), add("lsxssp", "g_tmbz", text("")), add("dbsp", "g_tmbz", text("")),
                 add("posxssp", "g_tmbz", text(""))}),
          optional({add("goodstm", "g_tmbz"), add("goodstmp", "g_tmbz")}),
          optional({add("cgsp", "g_tmbz", text("")), add("xssp", "g_tmbz", text(""))}),
          optional({add("tempspxf2", "g_tmbz")})}},
        {"2020-08-16", "", {probe("admin", "a_pos", {add("admin", "a_pos", QStringLiteral("CASE WHEN a_sn='100001' THEN 1 ELSE 0 END"))})}},
        {"2020-08-28", "",
         {probe("hyxf", "hs_zsfs",
                {add("hyxf", "xf_zsrq", text("")), adds("hyxf", {"hs_zsfs", "hs_myje", "hs_zsje"}, QStringLiteral("0"))}),
          probe("hyczzs", "id", {recreate({"hyczzs"})}),
          probe("hyczzs", "hs_zsfs",
                {add("hyczzs", "hs_zsfs", QStringLiteral("0")), add("hyczzs", "hs_txt", text("充值后立即全额赠送")),
                 add("hyczzs", "hs_myje", QStringLiteral("0"))})}},
        {"2020-10-14", "2020-10-15", {expenseKind("应付工资", "人员工资支出")}},
        {"2020-11-02", "2020-11-03", {refresh({"importchk", "importdata"})}},
        {"2020-12-23", "", {probe("email", "id", {recreate({"email"})})}},
        // A document with a line not yet fully received or delivered is still open.
        {"2021-01-18", "",
         {probe("jhd", "j_crk",
                {add("jhd", "j_crk", QStringLiteral("1")), add("lsxsd", "ls_crk", QStringLiteral("1")),
                 sql("UPDATE qvd_jhd SET j_crk=0 WHERE EXISTS (SELECT 1 FROM qvd_jhsp s WHERE s.j_sn=qvd_jhd.j_sn AND "
                     "s.jh_sl>s.jh_rksl+s.jh_qxsl)"),
                 sql("UPDATE qvd_lsxsd SET ls_crk=0 WHERE EXISTS (SELECT 1 FROM qvd_lsxssp s WHERE s.gl_djh=qvd_lsxsd.gl_djh AND "
                     "s.ls_sl>s.ls_cksl+s.ls_qxsl)")})}},
        {"2021-02-20", "2021-02-21", {retype("company", "c_name")}},
        {"2021-02-23", "", {probe("goods", "g_gdcbj", {add("goods", "g_gdcbj", QStringLiteral("0"))})}},
        {"2021-04-03", "",
         {probe("xtcs", "cs_cs021",
                {adds("xtcs", {"cs_cs021", "cs_cs022", "cs_cs023", "cs_cs024", "cs_cs025", "cs_cs026", "cs_cs027", "cs_cs028",
                               "cs_cs029", "cs_cs030", "cs_cs031", "cs_cs032", "cs_cs033"},
                      QStringLiteral("0"))})}},
        {"2021-05-13", "", {probe("admin", "a_jy", {adds("admin", {"a_jy", "a_jyt"}, QStringLiteral("0"))})}},
        {"2021-06-14", "2021-06-15",
         {optional({retype("jhd", "j_sn2"), retype("lsxsd", "gl_djh2"), retype("cgd", "gl_djh2"), retype("xsd", "gl_djh2")})}},
        {"2021-07-05", "", {probe("admin", "a_dbsn", {adds("admin", {"a_dbsn", "a_ip", "a_time"})})}},
        {"2021-07-15", "", {probe("goods", "g_tclr", {add("goods", "g_tclr", QStringLiteral("0"))})}},
        // The accounts the tenders are booked to; none named books them to 现金 as before.
        {"2026-12-18", "", {probe("xtcs", "cs_zhxj", {adds("xtcs", {"cs_zhxj", "cs_zhyhk", "cs_zhwx", "cs_zhzfb"}, text(""))})}},
    };
    // The vector is built at the first call and then left unchanged. upgradeSteps keeps pointers
    // into it, so it must remain one static object.
    return steps;
}

// --- the interpreter -------------------------------------------------------------------------

QString tableName(const char* table)
{
    // The prefix is added here, so a step that writes qvd_ itself would look for qvd_qvd_. Raw SQL
    // in the steps gets no such help and must spell the full name.
    return QStringLiteral("qvd_") + QLatin1String(table);
}

// Add, Recreate and Refresh resolve their table through this, and so work from the current
// definition even in the oldest steps. A table dropped from the definitions can no longer be named
// by those kinds.
const TableDef& definition(const char* table)
{
    const TableDef* def = findTable(tableName(table));
    // An unknown name is a mistake in the step table, not a state of the database, so it is no
    // DbError. Optional does not catch it, and the step ends without committing.
    if (!def) throw std::logic_error(std::string("no table qvd_") + table);
    return *def;
}

QSet<QString> columnsOf(Db& db, const QString& table)
{
    // Kept in a variable because begin and end must come from the same list; two separate calls
    // would give iterators into two different temporaries.
    const QStringList names = columnNames(db, table);
    return {names.begin(), names.end()};
}

// The column takes its type from the current definition, so a step carries no type of its own.
// When the column exists already, neither its values nor the indexes are touched.
void addColumn(Db& db, const char* table, const char* column, const QString& value)
{
    const TableDef& def = definition(table);
    const ColumnDef* col = nullptr;
    for (const ColumnDef& c : def.columns)
        if (QLatin1String(c.name) == QLatin1String(column)) col = &c;
    // As with an unknown table, this reports an error in the steps and passes through Optional.
    // The comparison above is exact, letter case included.
    if (!col) throw std::logic_error(std::string("no column ") + column + " in qvd_" + table);

    const QString name = tableName(table);
    // Empty when the table itself is missing. The ALTER TABLE below then fails, and the optional
    // groups rely on that for tables an older account set may not have.
    QSet<QString> present = columnsOf(db, name);
    // Already there: an account set that an earlier run or a later table shape gave it.
    if (present.contains(QLatin1String(column))) return;
    // NOCASE makes comparisons on a text column ignore the case of ASCII letters. It is appended
    // here because sqlType returns the bare type as table_info reports it, without a collation.
    QString type = sqlType(col->type);
    if (type == QLatin1String("TEXT")) type += QStringLiteral(" COLLATE NOCASE");
    // The definition's notNull is not carried over: SQLite refuses to add a NOT NULL column
    // without a non-null default. Rows already there read NULL until the UPDATE below.
    execSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(name, QLatin1String(column), type));
    // Evaluated for each row, so adding g_lsj with g_sj copies one column into the other. A column
    // named in the value must already exist, which is why the order of adds within a step matters.
    if (!value.isEmpty()) execSql(db, QStringLiteral("UPDATE %1 SET %2=%3").arg(name, QLatin1String(column), value));

    // The indexes a new table gets, as soon as their columns are all there.
    present.insert(QLatin1String(column));
    // Entry 0 is the CREATE TABLE statement, so the index at position i of the definition is at
    // entry i+1.
    const QStringList statements = createStatements(def);
    // Goes through every index of the table, not just those on the new column.
    for (size_t i = 0; i < def.indexes.size(); ++i) {
        bool complete = true;
        // An index over two added columns is skipped at the first add and made at the second, when
        // `present` holds both.
        for (const char* c : def.indexes[i]) complete = complete && present.contains(QLatin1String(c));
        if (!complete) continue;
        // The first index, at i=0, comes from entry 1, which passes over the CREATE TABLE
        // statement.
        QString statement = statements.value(qsizetype(i) + 1);
        // Indexes made earlier come round again with each further column, and a plain CREATE INDEX
        // would then fail on the existing name. The replacement matches this exact wording, so it
        // depends on how createStatements begins its index statements.
        statement.replace(QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE INDEX IF NOT EXISTS "));
        execSql(db, statement);
    }
}

// Turns a seed into the value isCurrent binds in its search. Tables are seeded by createTable, not
// through this function.
QVariant seedValue(const SeedValue& v)
{
    switch (v.kind) {
    case SeedValue::Kind::Text: return QString::fromUtf8(v.text);
    case SeedValue::Kind::Integer: return v.integer;
    case SeedValue::Kind::Real: return v.real;
    // A pattern has no fixed value to compare, so this falls through to an invalid QVariant.
    // isCurrent skips such fields before it gets here.
    case SeedValue::Kind::Computed: break;
    }
    return {};
}

// Every column and every seed row already there.
bool isCurrent(Db& db, const TableDef& def)
{
    // Decides whether Refresh may leave the table alone. It compares column names and seed values
    // but not types or indexes, and extra columns or rows do not count against the table.
    const QString name = QString::fromLatin1(def.name);
    // A missing table is not current, so Refresh creates it.
    if (!tableExists(db, name)) return false;
    const QSet<QString> present = columnsOf(db, name);
    for (const ColumnDef& c : def.columns)
        if (!present.contains(QLatin1String(c.name))) return false;
    // Each seed row is looked for by itself, with all its comparable fields in one condition. If a
    // stored value has been changed since, the row counts as missing, and Refresh then recreates
    // the whole table.
    for (const schema::SeedRow& row : def.seeds) {
        // Keeps the WHERE clause valid when a seed row has no comparable field; in that case one
        // row of any content is enough.
        QStringList where{QStringLiteral("1=1")};
        SqlParams values;
        for (const schema::SeedField& f : row) {
            // Such a value depends on when the table was made: a row seeded with yesterday's date
            // would not match today's, and the table would be emptied for no reason.
            if (f.value.kind == SeedValue::Kind::Computed) continue;
            where << QLatin1String(f.column) + QStringLiteral("=?");
            // Grows in step with `where`, so the nth question mark gets the nth value.
            values << seedValue(f.value);
        }
        // Selects the constant 1, so an empty result means that no row matched, whatever the
        // columns themselves contain.
        if (getScalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(name, where.join(QStringLiteral(" AND "))), values)
                .isEmpty())
            return false;
    }
    return true;
}

// Declared first because the two overloads call each other: an act with children hands them to
// this one, which sends them back one by one.
void run(Db& db, const Session& s, const Acts& acts);

// Opens no transaction of its own. upgradeSchema wraps the whole step in one, so an error that
// leaves this function undoes the acts already done, along with the move of the stamp.
void run(Db& db, const Session& s, const Act& a)
{
    switch (a.kind) {
    case Act::Kind::Add: addColumn(db, a.table, a.column, a.sql); break;
    case Act::Kind::Retype: break;
    case Act::Kind::Sql: execSql(db, a.sql); break;
    // Built from the current definition, so an old step makes the table in its newest shape. Later
    // steps that add columns to it then find them present and do nothing.
    case Act::Kind::Recreate: createTable(db, definition(a.table)); break;
    case Act::Kind::Refresh:
        // The check reads the table's columns and seeds afresh each time, so a second Refresh in
        // the same run leaves a table just made as it is.
        if (!isCurrent(db, definition(a.table))) createTable(db, definition(a.table));
        break;
    case Act::Kind::Probe:
        // A missing table has no columns, so the test also holds then. The children must in that
        // case create the table first, as the steps probing for an `id` column do with a recreate.
        if (!columnsOf(db, tableName(a.table)).contains(QLatin1String(a.column))) run(db, s, a.acts);
        break;
    case Act::Kind::Unless:
        // The select is not protected: if it names a table that does not exist, the error ends the
        // step unless an Optional surrounds it.
        if (getScalar(db, a.sql).isEmpty()) run(db, s, a.acts);
        break;
    case Act::Kind::Optional:
        // Each act has its own try block inside the loop, so the effects of the earlier acts stay.
        // SQLite undoes an ordinary failing statement alone, which leaves the step's transaction
        // open for what follows.
        for (const Act& each : a.acts) {
            try {
                run(db, s, each);
            } catch (const DbError&) {
                // Leaves the loop over the acts, not just the handler, so the remaining acts are
                // skipped.
                break;
            }
        }
        break;
    case Act::Kind::Seq: run(db, s, a.acts); break;
    case Act::Kind::Custom: a.custom(db, s); break;
    }
}

void run(Db& db, const Session& s, const Acts& acts)
{
    // Strictly in order, because later acts read columns and tables that earlier ones make. An
    // exception stops the loop and passes to the caller.
    for (const Act& a : acts) run(db, s, a);
}

// Everything an act may make, whether or not its conditions will hold.
void collectAdditions(const Act& a, UpgradeAdditions& out)
{
    // Must follow the same tree as run. A kind that creates something but is not handled here
    // would leave its table or column out of the reported additions.
    switch (a.kind) {
    // Adding j_crk to jhd is reported as "qvd_jhd.j_crk". The same entry can appear more than
    // once, since steps may repeat an add.
    case Act::Kind::Add: out.columns << tableName(a.table) + QLatin1Char('.') + QLatin1String(a.column); break;
    case Act::Kind::Recreate:
    // The table is named as a whole, even when it may exist already and merely be made afresh; its
    // columns are not listed one by one.
    case Act::Kind::Refresh: out.tables << tableName(a.table); break;
    case Act::Kind::Probe:
    case Act::Kind::Unless:
    case Act::Kind::Optional:
    case Act::Kind::Seq:
        // Conditions are not evaluated, as there is no database here to ask, so the result is an
        // upper limit on what the steps may make.
        for (const Act& each : a.acts) collectAdditions(each, out);
        break;
    case Act::Kind::Retype:
    case Act::Kind::Sql:
    // These add no table or column. The functions used with Custom at present insert or update
    // rows; one that altered the schema would have to be reported here.
    case Act::Kind::Custom: break;
    }
}

} // namespace

QString newestUpgradeStamp()
{
    // Starts empty, which sorts before any stamp. Text comparison is enough because year, month
    // and day have fixed widths and stand in that order.
    QString newest;
    // Takes the maximum instead of the last entry because the steps are not strictly sorted, and
    // uses storedStamp because some steps leave a later stamp than their own.
    for (const UpgradeStep& step : upgradeSteps()) newest = std::max(newest, step.storedStamp());
    return newest;
}

// Reads the definitions and not upgradeSteps, whose bodies are functions that can be run but not
// inspected. An empty stamp sorts before every step and so collects the additions of all of them;
// a stamp equal to a step's own leaves that step out.
UpgradeAdditions upgradeAdditionsAfter(const QString& stamp)
{
    UpgradeAdditions out;
    // The same steps upgradeSchema would run on that stamp.
    for (const StepDef& def : stepDefinitions())
        if (stamp < QLatin1String(def.stamp))
            for (const Act& a : def.acts) collectAdditions(a, out);
    return out;
}

const std::vector<UpgradeStep>& upgradeSteps()
{
    // Converted once, at the first call, by a lambda invoked on the spot; callers may keep the
    // reference.
    static const std::vector<UpgradeStep> steps = [] {
        std::vector<UpgradeStep> out;
        for (const StepDef& def : stepDefinitions()) {
            // Points into the static vector of stepDefinitions, which outlives these steps and
            // does not change, so the pointer stays valid. A pointer into a temporary copy would
            // dangle as soon as the loop ended.
            const Acts* acts = &def.acts;
            // The body captures the pointer by value, since the local `acts` is gone after each
            // round, and this also avoids copying the tree of acts.
            out.push_back({QString::fromLatin1(def.stamp), QString::fromLatin1(def.stores),
                           [acts](Db& db, const Session& s) { run(db, s, *acts); }});
        }
        return out;
    }();
    return steps;
}

} // namespace tarv::foundation
