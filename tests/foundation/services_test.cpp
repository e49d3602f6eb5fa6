/*
 * Checks what the program relies on once an operator is signed in: flags, loaded settings, rights,
 * text cleaning and the operation log. The database tests share a Session for the administrator,
 * which loadSystemParameters fills from the settings tables and which hasRight and writeLog then
 * read. Settings cases change the seeded rows first and load afterwards, because a change made
 * later would not reach the Session. Rights are read from the database at each check, so there an
 * update shows at once.
 */
#include "foundation/db/dbo.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/settings.h"
#include "platform/secrets/secrets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/named.h"

#include <functional>

using namespace tarv::foundation;
using tarv::test::ProgramFixture;

namespace {

// Only the empty text, "0" and "False" are off. The comparison is exact, so "false" in lower case
// and " 0" with a leading blank both count as on.
TEST(Flags, IsOnIsExactAboutTheOffTexts)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"0", false}, {"False", false}, {"True", true}, {"1", true}, {"false", true}, {" 0", true}, {"2", true},
    };
    for (const auto& [text, on] : cases) EXPECT_EQ(isOn(text), on) << '"' << text << '"';
}

// Unlike isOn, an empty text is on here. "cj" needs the cost price right, "xs" the sales price
// right and "all" is refused while the cost price right is missing. A right never turns on a flag
// that is off: "0" with "all" stays off even when both rights are held.
TEST(Flags, IsOnWithPriceRightCountsEmptyAsOnAndAppliesTheRights)
{
    SystemParameters s;
    s.canSeeCostPrice = false;
    s.canSeeSalesPrice = true;
    EXPECT_TRUE(isOnWithPriceRight(s, "", "zz"));
    EXPECT_FALSE(isOnWithPriceRight(s, "True", "cj"));
    EXPECT_TRUE(isOnWithPriceRight(s, "True", "xs"));
    EXPECT_FALSE(isOnWithPriceRight(s, "1", "all"));
    s.canSeeCostPrice = true;
    EXPECT_TRUE(isOnWithPriceRight(s, "1", "all"));
    EXPECT_FALSE(isOnWithPriceRight(s, "0", "all"));
    EXPECT_FALSE(isOnWithPriceRight(s, "False", "zz"));
}

// Role 100001 is the administrator role, so tests that need a limited operator build a Session of
// their own.
class ServicesTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since it prepares the database that db() hands out.
        ProgramFixture::SetUp();
        s.operatorNo = "100001";
        s.operatorName = "admin";
        s.operatorRoleNo = "100001";
    }
    Session s;
};

// One settings case: SQL to change the seeded data, a day to load for, and a function that turns
// the fields of interest into one text. Joining several fields lets a single case check them
// together.
struct LoaderCase {
    const char* name;
    // Run in order before loading. The substr updates replace one character of the role's qtcz
    // text with 0: the ninth takes away the sales price right, the seventh the cost price right.
    std::vector<const char*> setup;
    // Left empty it is an invalid date, and the test then uses 2026-12-15. The email_sent_today
    // case relies on that day.
    QDate today;
    std::function<QString(const Session&)> global;
    // Flags are compared as stored text, and "no" is not written alike everywhere: isMemberDay is
    // empty, while emailReportDue is "0".
    const char* expected;
};
TARV_PRINTS_AS_NAME(LoaderCase)

class LoaderTest : public ServicesTest, public ::testing::WithParamInterface<LoaderCase> {};

// Each case starts from the seeded settings, applies its SQL, loads once and compares one text. A
// fixed day is passed in, so the results do not depend on when the tests run.
TEST_P(LoaderTest, FallbacksAndDerivedValues)
{
    const LoaderCase& c = GetParam();
    for (const char* sql : c.setup) execSql(db(), sql);
    loadSystemParameters(db(), s, c.today.isValid() ? c.today : QDate(2026, 12, 15));
    EXPECT_EQ(c.global(s), QString::fromUtf8(c.expected));
}

// The first day of the monthly range 05 to 20 and also the last day of the range 2026-03-01 to
// 2026-03-05, so it tests both ends as inclusive.
const QDate d2026_3_5(2026, 3, 5);
QString num(int n) { return QString::number(n); }

// Out-of-range and NULL values fall back differently: amount decimals of 7 give 2 but NULL gives
// 0, while quantity decimals of 8 are kept. With cs_zjews=1 the totals use cs_jews, so 4 stays 4
// and 9 becomes 2; with 0 they follow cs_xsws and cs_jews is ignored. A NULL baud rate gives 9600,
// a stored 0 gives 2400. For the sales templates a missing sales price right wins over cs_lsj,
// giving spxs4.fr3 instead of spxs2.fr3.
INSTANTIATE_TEST_SUITE_P(Settings, LoaderTest, ::testing::Values(
    LoaderCase{"seed_amount_decimals", {}, {}, [](const Session& s) { return num(s.amountDecimals) + "/" + s.totalDecimals; }, "2/2"},
    LoaderCase{"total_decimals_out_of_range", {"UPDATE qvd_xtcs SET cs_zjews=1, cs_jews=9"}, {}, [](const Session& s) { return s.totalDecimals; }, "2"},
    LoaderCase{"total_decimals_kept_apart", {"UPDATE qvd_xtcs SET cs_zjews=1, cs_jews=4"}, {}, [](const Session& s) { return s.totalDecimals; }, "4"},
    LoaderCase{"totals_follow_amounts_when_box_off", {"UPDATE qvd_xtcs SET cs_zjews=0, cs_jews=5, cs_xsws=3"}, {}, [](const Session& s) { return s.totalDecimals; }, "3"},
    LoaderCase{"amount_decimals_7", {"UPDATE qvd_xtcs SET cs_xsws=7"}, {}, [](const Session& s) { return num(s.amountDecimals); }, "2"},
    LoaderCase{"amount_decimals_null", {"UPDATE qvd_xtcs SET cs_xsws=NULL"}, {}, [](const Session& s) { return num(s.amountDecimals); }, "0"},
    LoaderCase{"quantity_decimals_not_limited", {"UPDATE qvd_xtcs SET cs_cbjs=8"}, {}, [](const Session& s) { return num(s.quantityDecimals); }, "8"},
    LoaderCase{"min_discount_null", {"UPDATE qvd_xtcs SET cs_zdzk=NULL"}, {}, [](const Session& s) { return s.minSalesDiscount; }, "0"},
    LoaderCase{"doc_date_null", {"UPDATE qvd_xtcs SET cs_djrq=NULL"}, {}, [](const Session& s) { return s.docDateDefault; }, "0"},
    LoaderCase{"baud_null", {"UPDATE qvd_xtcs SET cs_cs004=NULL"}, {}, [](const Session& s) { return s.tillDisplayBaudRate; }, "9600"},
    LoaderCase{"baud_0", {"UPDATE qvd_xtcs SET cs_cs004=0"}, {}, [](const Session& s) { return s.tillDisplayBaudRate; }, "2400"},
    LoaderCase{"transfer_by_purchase_price", {"UPDATE qvd_xtcs SET cs_dbdj=2"}, {}, [](const Session& s) { return s.transferReportTemplate; }, "kcdbd.fr3"},
    LoaderCase{"transfer_by_sales_price", {"UPDATE qvd_xtcs SET cs_dbdj=1"}, {}, [](const Session& s) { return s.transferReportTemplate; }, "kcdbd2.fr3"},
    LoaderCase{"retail_price_templates", {"UPDATE qvd_xtcs SET cs_lsj=1"}, {}, [](const Session& s) { return s.salesReportTemplate + s.salesReturnReportTemplate + s.purchaseReportTemplate; }, "spxs2.fr3xsth2.fr3cgjh.fr3"},
    LoaderCase{"no_sales_price_right_wins", {"UPDATE qvd_xtcs SET cs_lsj=1", "UPDATE qvd_role SET qtcz=substr(qtcz,1,8)||'0'||substr(qtcz,10)"}, {}, [](const Session& s) { return s.salesReportTemplate + s.salesReturnReportTemplate; }, "spxs4.fr3xsth4.fr3"},
    LoaderCase{"no_cost_price_right", {"UPDATE qvd_role SET qtcz=substr(qtcz,1,6)||'0'||substr(qtcz,8)"}, {}, [](const Session& s) { return s.purchaseReportTemplate + s.purchaseReturnReportTemplate + (s.canSeeCostPrice ? "y" : "n"); }, "cgjh2.fr3cgth2.fr3n"},
    LoaderCase{"member_day_first_day", {"UPDATE qvd_jfsz SET jf_hyr=1, jf_hyrmy1='05', jf_hyrmy2='20'"}, d2026_3_5, [](const Session& s) { return s.isMemberDay; }, "1"},
    LoaderCase{"member_day_last_day", {"UPDATE qvd_jfsz SET jf_hyr=1, jf_hyrmy1='05', jf_hyrmy2='20'"}, QDate(2026, 3, 20), [](const Session& s) { return s.isMemberDay; }, "1"},
    LoaderCase{"member_day_after", {"UPDATE qvd_jfsz SET jf_hyr=1, jf_hyrmy1='05', jf_hyrmy2='20'"}, QDate(2026, 3, 21), [](const Session& s) { return s.isMemberDay; }, ""},
    LoaderCase{"single_member_day_range", {"UPDATE qvd_jfsz SET jf_hyr=2, jf_hyr1='2026-03-01', jf_hyr2='2026-03-05'"}, d2026_3_5, [](const Session& s) { return s.isMemberDay; }, "1"},
    LoaderCase{"no_member_day", {"UPDATE qvd_jfsz SET jf_hyr=0, jf_hyrmy1='01', jf_hyrmy2='31'"}, d2026_3_5, [](const Session& s) { return s.isMemberDay; }, ""},
    LoaderCase{"email_sent_today", {"UPDATE qvd_email SET e_send=1, e_date='2026-12-15'"}, {}, [](const Session& s) { return s.emailReportDue; }, "0"},
    LoaderCase{"email_never_sent", {"UPDATE qvd_email SET e_send=1, e_date=''"}, {}, [](const Session& s) { return s.emailReportDue; }, "1"},
    LoaderCase{"email_off", {"UPDATE qvd_email SET e_send=0, e_date=''"}, {}, [](const Session& s) { return s.emailReportDue; }, "0"},
    LoaderCase{"backup_flags", {"INSERT INTO qvd_backup (back_auto, back_sj, back_exit) VALUES (1, 4, 0)"}, {}, [](const Session& s) { return s.autoBackupEnabled + "/" + num(s.autoBackupHours) + "/" + s.backupOnExit; }, "1/4/0"},
    LoaderCase{"company", {}, {}, [](const Session& s) { return s.companyName + "|" + s.companyContact + "|" + s.productTitle; }, "塔凡软件工作室||超市Tarvane"},
    LoaderCase{"sms_settings", {"INSERT INTO qvd_smscs (sms_sign, sms_user, sms_pwd) VALUES ('【店】', 'u1', 'clear-old')"}, {}, [](const Session& s) { return s.smsSignature + s.smsUser + s.smsPassword; }, "【店】u1clear-old"},
    LoaderCase{"till_settings", {"UPDATE qvd_xtcs SET cs_poshooktoday=1, cs_posfkws=1"}, {}, [](const Session& s) { return s.tillKeepTodaysHeldSales + s.tillPaymentDecimals + s.currencySymbol; }, "11￥"}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading must survive a missing column without throwing. Values read before the gap arrive, while
// later ones keep what the Session already held, so the order in which the loader reads its
// columns is part of what this test pins.
TEST_F(ServicesTest, OldDatabaseMissingAColumnKeepsWhatWasNotReadYet)
{
    // Marker texts that no setting would produce, so an untouched field can be told from a loaded
    // one.
    s.noPrintBeforeSave = "before";
    s.printSalesDocOnSave = "before";
    execSql(db(), "UPDATE qvd_xtcs SET cs_cgdj=2");
    execSql(db(), "ALTER TABLE qvd_xtcs DROP COLUMN cs_bcqdy");
    loadSystemParameters(db(), s);
    EXPECT_EQ(s.purchasePriceSource, "2");
    EXPECT_EQ(s.noPrintBeforeSave, "before");
    EXPECT_EQ(s.printSalesDocOnSave, "before");
    EXPECT_EQ(s.emailReportDue, "0");
}

// The values are stored in protected form and must come out of the load as the original text. The
// sms_settings case above covers the other form: a password stored unprotected is passed on as it
// stands.
TEST_F(ServicesTest, StoredSecretsReachTheSessionInTheClear)
{
    // The box has to use the key file that belongs to this database; values protected with another
    // key could not be opened by the loader.
    const tarv::platform::SecretBox box(secretKeyFileFor(db()));
    execSql(db(), "UPDATE qvd_xtcs SET cs_key=?", {box.protect("merchant-key")});
    execSql(db(), "INSERT INTO qvd_smscs (sms_pwd) VALUES (?)", {box.protect("sms-pw")});
    loadSystemParameters(db(), s);
    EXPECT_EQ(s.payApiKey, "merchant-key");
    EXPECT_EQ(s.smsPassword, "sms-pw");
    EXPECT_EQ(secretKeyFileFor(db()), home() + "/data/secret.key");
}

TEST_F(ServicesTest, RightsByRoleTextAndWarehouseBinding)
{
    // Each character of a module's text is one position, counted from 1. With 1011, positions 1, 3
    // and 4 are granted and 2 is not; position 0 and those past the end are refused, and an empty
    // text grants nothing.
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, qtcz, cggl) VALUES ('100002', '收银', '1011', '')");
    execSql(db(), "INSERT INTO qvd_admin (a_sn, a_name, r_sn) VALUES ('10001', 'cashier', '100002')");
    // Chosen because 10001 is contained in 100011: a plain substring search would take the cashier
    // for listed.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100011,'");
    Session cashier;
    cashier.operatorNo = "10001";
    cashier.operatorName = "cashier";
    cashier.operatorRoleNo = "100002";

    // Binding off: the role's text alone decides, beyond its end nothing is granted.
    EXPECT_TRUE(hasRight(db(), cashier, "qtcz", 1));
    EXPECT_FALSE(hasRight(db(), cashier, "qtcz", 2));
    EXPECT_TRUE(hasRight(db(), cashier, "qtcz", 4));
    EXPECT_FALSE(hasRight(db(), cashier, "qtcz", 5));
    EXPECT_FALSE(hasRight(db(), cashier, "cggl", 1));
    EXPECT_FALSE(hasRight(db(), cashier, "qtcz", 0));

    // Binding on: listed only inside 100011 does not count for operator 10001.
    cashier.operatorWarehouseBound = "1";
    EXPECT_FALSE(hasRight(db(), cashier, "qtcz", 1));
    // Being listed only opens the way to the role's text: position 1 is granted again, and
    // position 2 stays refused.
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100011,10001,'");
    EXPECT_TRUE(hasRight(db(), cashier, "qtcz", 1));
    EXPECT_FALSE(hasRight(db(), cashier, "qtcz", 2));

    // The administrator role passes every position, listed or not.
    s.operatorWarehouseBound = "1";
    // An operator number that is in no warehouse list, so a pass can come only from the role.
    s.operatorNo = "100099";
    for (const char* m : {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
        for (int p = 1; p <= 60; ++p) ASSERT_TRUE(hasRight(db(), s, m, p)) << m << p;
    // The administrator's pass ends at position 60 and is not a blanket yes for every number.
    EXPECT_FALSE(hasRight(db(), s, "qtcz", 61));

    // This variant starts from the operator's name and finds the role through qvd_admin. An
    // unknown name has no role and gets false, not an exception.
    EXPECT_TRUE(operatorHasRight(db(), "qtcz", 3, "cashier"));
    EXPECT_FALSE(operatorHasRight(db(), "qtcz", 2, "cashier"));
    EXPECT_FALSE(operatorHasRight(db(), "qtcz", 1, "nobody"));
    // The module is used as a column name, so a text that is no plain name is refused even for the
    // administrator.
    EXPECT_THROW(hasRight(db(), s, "qtcz; DROP TABLE qvd_role", 1), std::invalid_argument);
}

// Both versions drop ^ and the backquote and leave * and # alone. The light one also keeps
// brackets, plus, minus and slash: "O'Neil (A-1)" loses only its straight quote there, while the
// full one widens the brackets and the minus too.
TEST(TextServices, SanitizersReplaceEveryMappedCharacter)
{
    struct Case {
        const char* typed;
        const char* full;
        const char* light;
    };
    const Case cases[] = {
        {"O'Neil (A-1)", "O‘Neil （A－1）", "O‘Neil (A-1)"},
        {"50%*2#", "50％*2#", "50％*2#"},
        {"^a`b", "ab", "ab"},
        {"?!$&,@~\"", "？！￥＆，＠～“", "？！￥＆，＠～“"},
        {"+/-()", "＋／－（）", "+/-()"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizeText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.full)) << c.typed;
        EXPECT_EQ(sanitizeTextLight(QString::fromUtf8(c.typed)), QString::fromUtf8(c.light)) << c.typed;
    }
}

// Positions count from 1, and 0 means not found. Asking for more occurrences than there are gives
// the last one: the only "order" starts at 17, and asking for the fourth still returns 17. A count
// of 0 finds nothing, and case matters.
TEST(TextServices, FindNthPos)
{
    EXPECT_EQ(findNthPos("order", "select * from t order by id", 4), 17);
    EXPECT_EQ(findNthPos("ab", "xabab", 2), 4);
    EXPECT_EQ(findNthPos("aa", "aaaa", 3), 3);
    EXPECT_EQ(findNthPos("z", "abc", 1), 0);
    EXPECT_EQ(findNthPos("a", "abc", 0), 0);
    EXPECT_EQ(findNthPos("Order", "order", 1), 0);
}

TEST_F(ServicesTest, WriteLogWritesOneRowWithTheFullTime)
{
    // Midnight is used on purpose: the time part must be written as 00:00:00 and not dropped.
    writeLog(db(), s, "审核采购进货单CJ26121510001，共3种商品", QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)));
    EXPECT_EQ(getScalar(db(), "SELECT count(*) FROM qvd_log"), "1");
    EXPECT_EQ(getScalar(db(), "SELECT log_time||'|'||a_name||'|'||log_note FROM qvd_log"),
              "2026-12-15 00:00:00|admin|审核采购进货单CJ26121510001，共3种商品");
}

} // namespace
