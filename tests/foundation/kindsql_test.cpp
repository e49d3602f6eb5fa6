/*
 * Checks how kindSql turns a statement with placeholders in braces into SQL for one document kind,
 * or for two. The table of names holds the expected column or table for a sale, a stocktake and a
 * split, and the first test builds a pattern and its expected text from it side by side. The other
 * tests cover a status stored as text, a second kind addressed by its role, names handed in with
 * the statement, and refusals. Only the produced text is compared; no statement is run, so no
 * database is needed.
 */
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/kindsql.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tarv::foundation;

// What each placeholder names for a sale, a stocktake and a split; nullptr: the kind has no such
// column, and a statement naming it is refused.
struct Name {
    // Written without braces; the test adds them. A placeholder can stand for a table as well as a
    // column, as header, lines and partyTable do.
    const char* placeholder;
    const char* sale;
    const char* stocktake;
    const char* split;
};

// Two placeholders may share a column: a stocktake has pd_sl for both quantity and baseQuantity,
// while a sale keeps ls_sl and ls_zsl apart. A row with nullptr throughout, such as warehouseIn,
// still counts, since it checks the refusal for all three kinds. A placeholder left out of this
// table is not checked by the first test.
const std::vector<Name> names = {
    {"header", "qvd_lsxsd", "qvd_kcpd", "qvd_cfd"},
    {"number", "gl_djh", "gl_djh", "gl_djh"},
    {"date", "ls_xsrq", "pd_rq", "cf_cfrq"},
    {"status", "ls_status", "pd_status", "cf_status"},
    {"checker", "ls_checker", "pd_checker", "cf_checker"},
    {"checkDate", "ls_chkrq", "pd_chkrq", "cf_chkrq"},
    {"warehouse", "ck_sn", "ck_sn", "ck_sn"},
    {"warehouseIn", nullptr, nullptr, nullptr},
    {"staff", "u_sn", "u_sn", "u_sn"},
    {"party", "kh_sn", nullptr, nullptr},
    {"headerGoods", nullptr, nullptr, "g_sn"},
    {"headerQuantity", nullptr, nullptr, "cf_sl"},
    {"headerCost", nullptr, nullptr, "cf_cbj"},
    {"payable", "ls_yfje", nullptr, nullptr},
    {"paid", "ls_sfje", nullptr, nullptr},
    {"invoiced", "ls_fpje", nullptr, nullptr},
    {"invoiceNo", "ls_fpno", nullptr, nullptr},
    {"account", "ls_kmmc", nullptr, nullptr},
    {"note", "ls_note", "pd_note", "cf_note"},
    {"quantityTotal", nullptr, "pd_sl", nullptr},
    {"bookTotal", nullptr, "kc_sl", nullptr},
    {"settlement", "ls_jsfs", nullptr, nullptr},
    {"discount", "ls_yhje", nullptr, nullptr},
    {"freight", "ls_yf", nullptr, nullptr},
    {"packing", "ls_bzf", nullptr, nullptr},
    {"freightPayer", "ls_yffs", nullptr, nullptr},
    {"sourceNo", "gl_djh2", nullptr, nullptr},
    {"settledLater", "ls_hkje", nullptr, nullptr},
    {"clearedOnCancel", "ls_dhbz", nullptr, nullptr},
    {"allMoved", "ls_crk", nullptr, nullptr},
    {"wholeReturnFlag", nullptr, nullptr, nullptr},
    {"wholeReturnNo", nullptr, nullptr, nullptr},
    {"orderLines", "qvd_xssp", nullptr, nullptr},
    {"orderCompleted", "ls_dhbz", nullptr, nullptr},
    {"laterStepTable", "qvd_cksp", nullptr, nullptr},
    {"laterStepColumn", "gl_djh2", nullptr, nullptr},
    {"lines", "qvd_lsxssp", "qvd_kcpdsp", "qvd_cfsp"},
    {"lineNumber", "gl_djh", "gl_djh", "gl_djh"},
    {"quantity", "ls_sl", "pd_sl", "cf_sl"},
    {"baseQuantity", "ls_zsl", "pd_sl", "cf_sl"},
    {"price", "ls_dj", nullptr, nullptr},
    {"taxRate", "ls_tax", nullptr, nullptr},
    {"taxPrice", "ls_taxdj", nullptr, nullptr},
    {"lineDiscount", "ls_dzl", nullptr, nullptr},
    {"amount", "ls_je", nullptr, nullptr},
    {"taxAmount", "ls_taxje", nullptr, nullptr},
    {"total", "ls_zje", nullptr, nullptr},
    {"remark", "ls_bz", nullptr, nullptr},
    {"moved", "ls_cksl", nullptr, nullptr},
    {"cancelled", "ls_qxsl", nullptr, nullptr},
    {"unitCost", "ls_cbj", "pd_dj", "cf_dj"},
    {"baseCost", "ls_cbj2", nullptr, nullptr},
    {"totalCost", "ls_zcb", "pd_zje", "cf_zje"},
    {"retailPrice", "ls_lsj", nullptr, nullptr},
    {"factor", "g_zhxs", nullptr, nullptr},
    {"gift", "t_zp", nullptr, nullptr},
    {"productionDate", "t_scrq", "t_scrq", "t_scrq"},
    {"lineWarehouse", nullptr, nullptr, "ck_sn"},
    {"salePrice", nullptr, nullptr, nullptr},
    {"bookQuantity", nullptr, "kc_sl", nullptr},
    {"bookStock", nullptr, "kc_zsl", nullptr},
    {"takenBackQuantity", nullptr, nullptr, nullptr},
    {"takenBackPrice", nullptr, nullptr, nullptr},
    {"unit", "dw_name", nullptr, nullptr},
    {"barcode", "g_sptm", nullptr, nullptr},
    {"barcodeRemark", "g_tmbz", nullptr, nullptr},
    {"priceColumn", nullptr, nullptr, nullptr},
    {"goodsCounter", "g_xspl", nullptr, nullptr},
    {"checkedStock", "kc_zsl", nullptr, "kc_zsl"},
    {"staffFlag", "u_xs", "u_kc", nullptr},
    {"partyTable", "qvd_khxx", nullptr, nullptr},
    {"partyKey", "kh_sn", nullptr, nullptr},
    {"partyName", "kh_name", nullptr, nullptr},
};

// Ties a kind to the member of Name that holds its expected names, so that one loop serves all
// three kinds. A further kind needs a member in Name, a value in each row of the table and an
// entry in kindCases.
struct KindCase {
    const char* name;
    // A function rather than a reference: the kind is fetched while the test runs, not while this
    // table is being initialised.
    const DocumentKind& (*kind)();
    // Pointer to a member of Name; n.*c.column reads the sale, stocktake or split name of a row.
    const char* Name::*column;
};

const KindCase kindCases[] = {
    {"sale", &kinds::sale, &Name::sale},
    {"stocktake", &kinds::stocktake, &Name::stocktake},
    {"split", &kinds::split, &Name::split},
};

// One statement naming every column the kind has comes out with the kind's names in their places;
// one naming a column it lacks is refused, not sent with a hole in it.
TEST(KindSqlTest, EveryPlaceholderOfASaleAStocktakeAndASplit)
{
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(c.name);
        const DocumentKind& k = c.kind();
        // Both strings grow in step, one entry per column the kind has. For a sale the price row
        // adds "l.{price}, " to the pattern and "l.ls_dj, " to the expected text.
        std::string pattern = "SELECT ", expected = "SELECT ";
        for (const Name& n : names) {
            const char* column = n.*c.column;
            const std::string placeholder = std::string("{") + n.placeholder + "}";
            if (!column) {
                // A missing column gets a small statement of its own, since one refusal inside the
                // long SELECT would throw for the whole of it. The {header} beside it exists for
                // all three kinds, so the exception can only come from the placeholder under test.
                EXPECT_THROW(kindSql(k, ("UPDATE {header} SET " + placeholder + "=0").c_str()), std::invalid_argument) << placeholder;
                continue;
            }
            // The l. prefix goes before table names and header columns too. That would not run as
            // SQL, but it does no harm here because only the text is compared.
            pattern += "l." + placeholder + ", ";
            expected += std::string("l.") + column + ", ";
        }
        // The closing 1 takes up the comma left by the last column. The expected table comes from
        // the kind's own lines field, so that field is held against the replacement of {lines} as
        // well.
        pattern += "1 FROM {lines} l WHERE l.{lineNumber}=?";
        expected += "1 FROM " + std::string(k.lines) + " l WHERE l.gl_djh=?";
        EXPECT_EQ(kindSql(k, pattern.c_str()).toStdString(), expected);
    }
}

// The cash journal keeps its status as the text '0' or '1', which SQLite does not take for 0 and 1.
TEST(KindSqlTest, AStatusKeptAsTextIsComparedAsTheNumberItHolds)
{
    const DocumentKind& cash = kinds::cashPayment();
    // Where the status is read, the column is wrapped in a CAST inside coalesce, so the text '0'
    // compares as the number 0. Without it SQLite would find '0'<>0 true, and an unchecked entry
    // would look checked.
    EXPECT_EQ(kindSql(cash, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"),
              QStringLiteral("SELECT id FROM qvd_xjyh WHERE gl_djh=? AND coalesce(CAST(xj_chk AS INTEGER),0)<>0 LIMIT 1"));
    // As the target of an assignment the status must stay a bare column name, because SET
    // CAST(...)=1 is not valid SQL.
    EXPECT_EQ(kindSql(cash, "UPDATE {header} SET {status}=1 WHERE id=?"), QStringLiteral("UPDATE qvd_xjyh SET xj_chk=1 WHERE id=?"));
    // A status kept as a number is left as it is written.
    EXPECT_EQ(kindSql(kinds::sale(), "coalesce({status},0)=0"), QStringLiteral("coalesce(ls_status,0)=0"));
}

// A statement over two kinds names the second one's columns behind its role; names of neither
// kind come with the statement; anything else in braces is left for the caller.
TEST(KindSqlTest, ASecondKindByItsRoleAndNamesOfTheStatementsOwn)
{
    // Plain {lines} is the sale's qvd_lsxssp while {order.lines} is the order's qvd_xssp, so one
    // statement can update one kind from the other. The keys of the statement's own names include
    // their braces: "{orderLink}" becomes id2.
    EXPECT_EQ(kindSql(kinds::sale(), {"order", kinds::salesOrder()},
                      "UPDATE {order.lines} SET {order.moved}=? WHERE {order.lineNumber}=? AND {orderLink} IN "
                      "(SELECT {link} FROM {lines} WHERE {lineNumber}=?)",
                      {{"{orderLink}", "id2"}, {"{link}", "id3"}}),
              QStringLiteral("UPDATE qvd_xssp SET ls_cksl=? WHERE gl_djh=? AND id2 IN (SELECT id3 FROM qvd_lsxssp WHERE gl_djh=?)"));
    // The table comes from the sale, but the flag and number columns set in it are named by the
    // customer return. A sale has no wholeReturnFlag of its own, as the table of names shows, so
    // the two placeholders must stay without the role.
    EXPECT_EQ(kindSql(kinds::customerReturn(), {"given", kinds::sale()},
                      "UPDATE {given.header} SET {wholeReturnFlag}=1, {wholeReturnNo}=? WHERE {given.number}=?"),
              QStringLiteral("UPDATE qvd_lsxsd SET ls_th=1, ls_fdmc=? WHERE gl_djh=?"));
    // An unknown name such as {sharing}, or a role that was not passed in, comes through
    // unchanged. This differs from a known placeholder the kind has no column for, which throws.
    EXPECT_EQ(kindSql(kinds::sale(), "SELECT {total} FROM {lines} WHERE {sharing} AND {other.lines}"),
              QStringLiteral("SELECT ls_zje FROM qvd_lsxssp WHERE {sharing} AND {other.lines}"));
    // Names cannot be bound: one that is no plain name never reaches the statement.
    EXPECT_THROW(kindSql(kinds::sale(), "SELECT {link} FROM {lines}", {{"{link}", "id3; DROP TABLE qvd_goods"}}), std::invalid_argument);
    // The refusal holds behind a role too: a sales order has no headerGoods.
    EXPECT_THROW(kindSql(kinds::sale(), {"order", kinds::salesOrder()}, "SELECT {order.headerGoods} FROM {order.header}"),
                 std::invalid_argument);
}

} // namespace
