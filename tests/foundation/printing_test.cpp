/*
 * Checks what a printed document is made of: the variables set on a report, the SQL for its lines,
 * the till receipt and finally a real PDF. The base fixture stores one document of each kind
 * through small maker methods, and the case tables point at those makers, so a test stores a
 * document, prepares the print and compares the result with literal text. Variable tests compare
 * whole name-to-value maps, while line tests open the returned SQL with its bound values and look
 * at the rows. The derived fixtures add what their group needs, such as an existing debt, a member
 * or a row reader. Setup has to come before the print call, because settings, goods and partners
 * are read from the database at that moment.
 */
#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/printing.h"
#include "platform/report/report.h"
#include "tests/support/document_builders.h"
#include "tests/support/named.h"

#include "foundation/db/programfolder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace tarv;
using namespace tarv::foundation;
using tarv::platform::report::Report;
using tarv::test::DocOptions;
using tarv::test::Line;

namespace {

using Values = std::initializer_list<std::pair<const char*, QVariant>>;
using VarMap = std::map<QString, QString>;

// "name=value name2=" → {name: value, name2: ""}.
VarMap parseVars(const char* text)
{
    // Blanks separate the pairs, so a value in a case table can't contain one. Only the first '='
    // splits a pair, and an empty text gives an empty map, which the missing-header cases use for
    // "nothing kept".
    VarMap out;
    for (const QString& pair : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        out[pair.left(at)] = pair.mid(at + 1);
    }
    return out;
}

VarMap variablesOf(const Report& r)
{
    VarMap out;
    for (const QString& name : r.variableNames()) out[name] = r.variable(name);
    return out;
}

// What the template holds before the document's variables are set.
const QString templateVariable = QStringLiteral("tplVar");

class PrintingTest : public test::DocumentFixture {
protected:
    // Stores one row in any table. The table and column names go into the SQL text and so must be
    // literals of the tests, while the values are bound to the marks, which lets a number or note
    // hold quotes. The three lists grow together in the loop, so the n-th mark always belongs to
    // the n-th column. Columns left out get the table's defaults.
    void insert(const char* table, Values values)
    {
        QStringList columns, marks;
        SqlParams params;
        for (const auto& [column, value] : values) {
            columns << QString::fromLatin1(column);
            marks << QStringLiteral("?");
            params << value;
        }
        execSql(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(plainName(QString::fromLatin1(table)), columns.join(','), marks.join(',')),
                params);
    }

    // The variables that setPrintVariables adds for each known kind. Expected maps merge them in,
    // so the case tables list only what belongs to the document.
    VarMap company() const
    {
        return {{"comName", s.companyName}, {"comTele", s.companyPhone}, {"comLxr", s.companyContact}, {"comAddress", s.companyAddress}};
    }

    bool audit(const QString& number) { return bool(auditDocument(db(), s, number, yes)); }

    test::YesToAll yes;

public:
    // One stored document of each kind, its number.
    QString receipt()
    {
        // 2 × 10 gives the 20 expected as xxyf and in capitals as 贰拾元整. Freight 3 and the other
        // charge 1, set below, print on their own and don't change that amount. The updates of
        // qvd_jhd need no WHERE because this is the only receipt stored.
        purchaseReceipt("CJ26121010001", {{"G1", 2, 10}});
        execSql(db(), "UPDATE qvd_jhd SET j_note='到货', j_sn2='Y1', j_fpno='F1', j_yf=3, j_bzf=1");
        execSql(db(), "UPDATE qvd_ghsxx SET ghs_lxr='王', ghs_tele='123', ghs_address='北路' WHERE ghs_sn='100001'");
        return "CJ26121010001";
    }
    QString purchaseReturnDoc()
    {
        // The return is stored with negative amounts, and its capitals keep the sign: 2 × 10
        // prints as 负贰拾元整. Compare customerReturn(), whose sign is turned round for printing.
        purchaseReturn("CT26121010001", {{"G1", 2, 10}});
        execSql(db(), "UPDATE qvd_thd SET th_note='退回'");
        return "CT26121010001";
    }
    QString purchaseOrder()
    {
        // Written straight into the header table without lines: the variables of this kind come
        // from the header, the supplier, the warehouse and the employee. The 35.5 tests a fraction
        // in capitals, 叁拾伍元伍角, and the 0 tests 零元整.
        insert("qvd_cgd", {{"gl_djh", "CD26121010001"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"},
                           {"j_jhrq", "2026-12-10"}, {"j_yfje", 35.5}, {"j_sfje", 0}, {"a_name", "admin"}, {"gl_djh2", "Y2"},
                           {"j_note", "订"}, {"j_kmmc", "现金"}, {"j_status", 0}});
        return "CD26121010001";
    }
    QString sale()
    {
        // 2 × 15 = 30, paid in full, so the customer's debt stays 0 in the expected variables.
        salesDoc("XS26121010001", {{"G1", 2, 15}});
        execSql(db(), "UPDATE qvd_lsxsd SET ls_note='送货', gl_djh2='Y3', ls_fpno='F3'");
        execSql(db(), "UPDATE qvd_khxx SET kh_note='老客户' WHERE kh_sn='100001'");
        return "XS26121010001";
    }
    QString customerReturn()
    {
        // Prints as a positive 壹拾伍元整 although the document is stored as -15.
        salesReturn("XT26121010001", {{"G1", 1, 15}});
        return "XT26121010001";
    }
    QString exchange()
    {
        insert("qvd_xshhd", {{"gl_djh", "XH26121010001"}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"},
                             {"ls_xsrq", "2026-12-10"}, {"ls_yfje", 12}, {"ls_sfje", 12}, {"a_name", "admin"}, {"gl_djh2", "Y4"},
                             {"ls_note", "换"}, {"ls_status", 0}, {"ls_jsfs", "1"}, {"ls_kmmc", "现金"}});
        return "XH26121010001";
    }
    QString salesOrder()
    {
        insert("qvd_xsd", {{"gl_djh", "XD26121010001"}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"},
                           {"ls_xsrq", "2026-12-10"}, {"ls_yfje", 8}, {"ls_sfje", 0}, {"a_name", "admin"}, {"gl_djh2", "Y5"},
                           {"ls_note", "订货"}, {"ls_kmmc", "现金"}, {"ls_status", 0}, {"ls_jsfs", "1"}});
        return "XD26121010001";
    }
    QString transfer()
    {
        // The header names two warehouses, so the second must exist or the header counts as
        // missing; one of the missing-header cases deletes exactly this row.
        addWarehouse("100002", "分仓库");
        insert("qvd_kcdbd", {{"gl_djh", "DB26121010001"}, {"ck_out", "100001"}, {"ck_in", "100002"}, {"db_dbrq", "2026-12-10"},
                             {"u_sn", "100001"}, {"db_note", "调"}, {"a_name", "admin"}, {"db_status", 0}});
        insert("qvd_dbsp", {{"gl_djh", "DB26121010001"}, {"g_sn", "G1"}, {"db_sl", 2}});
        insert("qvd_dbsp", {{"gl_djh", "DB26121010001"}, {"g_sn", "G2"}, {"db_sl", 1}});
        // The transfer lines carry no price, so the value comes from the goods' g_sj: 2 × 8 + 1 ×
        // 4.5 = 20.5, printed as 贰拾元伍角.
        execSql(db(), "UPDATE qvd_goods SET g_sj=CASE g_sn WHEN 'G1' THEN 8 ELSE 4.5 END");
        return "DB26121010001";
    }
    QString split()
    {
        // Two rows under one number: the latest one is printed.
        insert("qvd_cfd", {{"gl_djh", "CF26121010001"}, {"ck_sn", "100001"}, {"cf_cfrq", "2026-12-09"}, {"g_sn", "G2"},
                           {"cf_cbj", 1}, {"cf_sl", 1}, {"u_sn", "100001"}, {"a_name", "admin"}, {"cf_note", "旧"}});
        // This row differs from the first in date, goods, cost, quantity and note, so a mix of the
        // two would show. Its total is 5 × 3 = 15.
        insert("qvd_cfd", {{"gl_djh", "CF26121010001"}, {"ck_sn", "100001"}, {"cf_cfrq", "2026-12-10"}, {"g_sn", "G1"},
                           {"cf_cbj", 5}, {"cf_sl", 3}, {"u_sn", "100001"}, {"a_name", "admin"}, {"cf_note", "拆"}});
        execSql(db(), "UPDATE qvd_goods SET gg_name='大', color_name='红' WHERE g_sn='G1'");
        return "CF26121010001";
    }
    QString bundle()
    {
        // 2.5 × 4 = 10. The cost prints with two decimals as 2.50, while the total prints as a
        // plain 10.
        insert("qvd_kbd", {{"gl_djh", "KB26121010001"}, {"ck_sn", "100001"}, {"kb_kbrq", "2026-12-10"}, {"g_sn", "G2"},
                           {"kb_cbj", 2.5}, {"kb_sl", 4}, {"u_sn", "100001"}, {"a_name", "admin"}, {"kb_note", "捆"}});
        return "KB26121010001";
    }
    QString loss()
    {
        insert("qvd_bsd", {{"gl_djh", "BS26121010001"}, {"ck_sn", "100001"}, {"bs_bsrq", "2026-12-10"}, {"u_sn", "100001"},
                           {"bs_note", "坏"}, {"a_name", "admin"}});
        return "BS26121010001";
    }
    QString overflow()
    {
        insert("qvd_byd", {{"gl_djh", "BY26121010001"}, {"ck_sn", "100001"}, {"by_byrq", "2026-12-10"}, {"u_sn", "100001"},
                           {"by_note", "多"}, {"a_name", "admin"}});
        return "BY26121010001";
    }
    QString stocktake()
    {
        insert("qvd_kcpd", {{"gl_djh", "PD26121010001"}, {"pd_rq", "2026-12-10"}, {"pd_note", "月盘"}});
        return "PD26121010001";
    }
    // Lending and its return share a table and the kind khjh. Only the first two letters of the
    // number tell them apart, JH giving the djName 借货 and HH giving 还货.
    QString lendingAs(const char* number)
    {
        insert("qvd_khjh", {{"gl_djh", number}, {"kh_sn", "100001"}, {"jh_rq", "2026-12-10"}, {"ck_sn", "100001"},
                            {"u_sn", "100001"}, {"jh_note", "借"}, {"a_name", "admin"}});
        execSql(db(), "UPDATE qvd_khxx SET kh_lxr='李' WHERE kh_sn='100001'");
        return QString::fromLatin1(number);
    }
    QString lending() { return lendingAs("JH26121010001"); }
    QString lendingReturn() { return lendingAs("HH26121010001"); }
};

using Maker = QString (PrintingTest::*)();

// ---- setPrintVariables: every kind ----

struct PrintKindCase {
    // Used as the suffix of the test name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* kind;
    Maker make;
    bool clears; // the template's own variables are gone
    // Compared as a complete set: a variable that setPrintVariables newly sets must be added here
    // or the case fails.
    const char* vars; // every variable besides the company's
};
TARV_PRINTS_AS_NAME(PrintKindCase)

class PrintVariablesTest : public PrintingTest, public ::testing::WithParamInterface<PrintKindCase> {};

TEST_P(PrintVariablesTest, StoredDocumentGivesItsVariables)
{
    const PrintKindCase& c = GetParam();
    const QString number = (this->*c.make)();
    Report r;
    // Planted before the call to show whether the kind clears the report's variables or adds to
    // them.
    r.setVariable(templateVariable, QStringLiteral("模板"));

    EXPECT_EQ(setPrintVariables(db(), s, r, number, QString::fromLatin1(c.kind)), PrintHeader::Found);

    VarMap expected = parseVars(c.vars);
    // merge() leaves a name that is already there alone, so a value written in the case table
    // would win over the company's.
    expected.merge(company());
    if (!c.clears) expected[templateVariable] = QStringLiteral("模板");
    // Comparing whole maps catches a variable too many as well as one missing or wrong.
    EXPECT_EQ(variablesOf(r), expected);
}

// The kinds with a supplier or customer clear the template's variables first; transfer, split,
// bundle, loss, overflow and stocktake leave them in place. An empty value such as "checker="
// means the variable exists and is empty, which is not the same as being absent.
INSTANTIATE_TEST_SUITE_P(Printing, PrintVariablesTest, ::testing::Values(
    PrintKindCase{"purchase_receipt", "cgjh", &PrintingTest::receipt, true,
             "ckName=主仓库 jhDate=2026-12-10 uName=默认员工 Kmmc=现金 Note=到货 gldjh2=Y1 yunfei=3 baozfei=1 fpno=F1 "
             "checker= chkrq= xxyh=0 xxyf=20 xxsf=20 aName=admin ghsName=普通供货商 ghsLxr=王 ghsTele=123 ghsAddress=北路 "
             "yf=贰拾元整 sf=贰拾元整"},
    PrintKindCase{"purchase_return_capitals_as_stored", "cgth", &PrintingTest::purchaseReturnDoc, true,
             "ckName=主仓库 jhDate=2026-12-10 uName=默认员工 Kmmc=现金 Note=退回 checker= chkrq= "
             "ghsName=普通供货商 ghsLxr= ghsTele= ghsAddress= yf=负贰拾元整 sf=负贰拾元整"},
    PrintKindCase{"purchase_order", "cgd", &PrintingTest::purchaseOrder, true,
             "ckName=主仓库 jhDate=2026-12-10 uName=默认员工 Kmmc=现金 Note=订 gldjh2=Y2 checker= chkrq= xxyf=35.5 xxsf=0 "
             "aName=admin ghsName=普通供货商 ghsLxr= ghsTele= ghsAddress= yf=叁拾伍元伍角 sf=零元整"},
    PrintKindCase{"sales_document", "spxs", &PrintingTest::sale, true,
             "ckName=主仓库 jhDate=2026-12-10 Note=送货 uName=默认员工 Kmmc=现金 gldjh2=Y3 yunfei=0 baozfei=0 fpno=F3 "
             "checker= chkrq= xxyh=0 xxyf=30 xxsf=30 aName=admin khqk=0 ljqkje=0 khName=普通客户 khLxr= khTele= "
             "khAddress= khNote=老客户 yf=叁拾元整 sf=叁拾元整"},
    PrintKindCase{"customer_return_capitals_negated", "xsth", &PrintingTest::customerReturn, true,
             "ckName=主仓库 jhDate=2026-12-10 Note= uName=默认员工 Kmmc=现金 checker= chkrq= khqk=0 ljqkje=0 "
             "khName=普通客户 khLxr= khTele= khAddress= yf=壹拾伍元整 sf=壹拾伍元整"},
    PrintKindCase{"exchange", "xshh", &PrintingTest::exchange, true,
             "ckName=主仓库 jhDate=2026-12-10 Note=换 uName=默认员工 gldjh2=Y4 checker= chkrq= xxyf=12 xxsf=12 aName=admin "
             "khqk=0 ljqkje=0 khName=普通客户 khLxr= khTele= khAddress= khNote= yf=壹拾贰元整 sf=壹拾贰元整"},
    PrintKindCase{"sales_order", "spdd", &PrintingTest::salesOrder, true,
             "ckName=主仓库 jhDate=2026-12-10 Note=订货 uName=默认员工 Kmmc=现金 gldjh2=Y5 checker= chkrq= xxyf=8 xxsf=0 "
             "aName=admin khqk=0 ljqkje=0 khName=普通客户 khLxr= khTele= khAddress= khNote= yf=捌元整 sf=零元整"},
    PrintKindCase{"transfer_at_retail_price", "kcdb", &PrintingTest::transfer, false,
             "yf=贰拾元伍角 jhDate=2026-12-10 uName=默认员工 ckOut=主仓库 ckIn=分仓库 Note=调"},
    PrintKindCase{"split_latest_row", "spcf", &PrintingTest::split, false,
             "jhDate=2026-12-10 aName=admin ckName=主仓库 uName=默认员工 gName=苹果 gSn=G1 dwName=个 ggName=大 colorName=红 "
             "cfCbj=5.00 cfSl=3 cfZje=15 cfNote=拆"},
    PrintKindCase{"bundle_keeps_the_cf_names", "spkb", &PrintingTest::bundle, false,
             "jhDate=2026-12-10 aName=admin ckName=主仓库 uName=默认员工 gName=香蕉 gSn=G2 dwName=个 ggName= colorName= "
             "cfCbj=2.50 cfSl=4 cfZje=10 cfNote=捆"},
    PrintKindCase{"loss", "spbs", &PrintingTest::loss, false,
             "title=商品报损单 jhDate=2026-12-10 aName=admin ckName=主仓库 uName=默认员工 dNote=坏"},
    PrintKindCase{"overflow", "spby", &PrintingTest::overflow, false,
             "title=商品报溢单 jhDate=2026-12-10 aName=admin ckName=主仓库 uName=默认员工 dNote=多"},
    PrintKindCase{"stocktake", "kcpd", &PrintingTest::stocktake, false, "jhDate=2026-12-10 Note=月盘"},
    PrintKindCase{"lending", "khjh", &PrintingTest::lending, true,
             "djName=借货 ckName=主仓库 jhDate=2026-12-10 Note=借 uName=默认员工 khName=普通客户 khLxr=李 khTele= khAddress="},
    PrintKindCase{"lending_return", "khjh", &PrintingTest::lendingReturn, true,
             "djName=还货 ckName=主仓库 jhDate=2026-12-10 Note=借 uName=默认员工 khName=普通客户 khLxr=李 khTele= khAddress="}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- setPrintVariables: a header that is not there ----

struct MissingCase {
    const char* name;
    const char* kind;
    Maker make;
    // Deleting a row the header refers to, such as its warehouse or employee, must have the same
    // effect as having no header at all.
    const char* gone;  // what is deleted before printing; nullptr: the number is unknown
    // Only the variables that still have a value; the others are expected to be present but empty.
    const char* kept;  // variables that do not come from the header row
};
TARV_PRINTS_AS_NAME(MissingCase)

class MissingHeaderTest : public PrintingTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingHeaderTest, HeaderVariablesEmptyAndSaidSo)
{
    const MissingCase& c = GetParam();
    QString number = (this->*c.make)();
    if (c.gone) execSql(db(), QString::fromUtf8(c.gone));
    else number = QStringLiteral("NO") + number.mid(2);
    Report r;

    EXPECT_EQ(setPrintVariables(db(), s, r, number, QString::fromLatin1(c.kind)), PrintHeader::Missing);

    const VarMap kept = parseVars(c.kept);
    const VarMap companyVars = company();
    VarMap nonEmpty;
    // Drops the empty variables and the company's, leaving what was filled without a header.
    // Amounts in capitals must be empty too: a 零元整 here would fail the comparison.
    for (const auto& [name, value] : variablesOf(r))
        if (!value.isEmpty() && !companyVars.count(name)) nonEmpty[name] = value;
    EXPECT_EQ(nonEmpty, kept);
    // The filter above can't tell an empty variable from an absent one. Since jhDate is in none of
    // the kept lists, this line and the comparison together prove that it is set and empty.
    EXPECT_TRUE(r.hasVariable(QStringLiteral("jhDate")));
    EXPECT_EQ(r.variable(QStringLiteral("comName")), s.companyName);
}

// What survives shows where each value comes from: the loss title needs only the kind, djName only
// the letters of the number, and the transfer's yf its lines and goods. One missing employee,
// warehouse or goods row empties all the header variables, not just the name it would have given.
INSTANTIATE_TEST_SUITE_P(Printing, MissingHeaderTest, ::testing::Values(
    MissingCase{"receipt_warehouse_gone", "cgjh", &PrintingTest::receipt, "DELETE FROM qvd_ckxx WHERE ck_sn='100001'", ""},
    MissingCase{"receipt_employee_gone", "cgjh", &PrintingTest::receipt, "DELETE FROM qvd_user WHERE u_sn='100001'", ""},
    // The customer's balance of an empty number is 0.
    MissingCase{"sale_employee_gone", "spxs", &PrintingTest::sale, "DELETE FROM qvd_user", "khqk=0 ljqkje=0"},
    MissingCase{"return_unknown_number", "xsth", &PrintingTest::customerReturn, nullptr, "khqk=0 ljqkje=0"},
    // The transfer's value is read from its lines, not from the header.
    MissingCase{"transfer_destination_gone", "kcdb", &PrintingTest::transfer, "DELETE FROM qvd_ckxx WHERE ck_sn='100002'",
                "yf=贰拾元伍角"},
    MissingCase{"bundle_goods_gone", "spkb", &PrintingTest::bundle, "DELETE FROM qvd_goods WHERE g_sn='G2'", ""},
    MissingCase{"loss_unknown_number", "spbs", &PrintingTest::loss, nullptr, "title=商品报损单"},
    MissingCase{"stocktake_unknown_number", "kcpd", &PrintingTest::stocktake, nullptr, ""},
    MissingCase{"lending_employee_gone", "khjh", &PrintingTest::lending, "DELETE FROM qvd_user", "djName=借货"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, UnknownKindSetsAndClearsNothing)
{
    const QString number = receipt();
    Report r;
    r.setVariable(templateVariable, QStringLiteral("模板"));
    // Kinds are matched with case, so CGJH is not cgjh. The map comparison below also shows that
    // not even the company's variables are set for an unknown kind.
    EXPECT_EQ(setPrintVariables(db(), s, r, number, QStringLiteral("CGJH")), PrintHeader::UnknownKind);
    EXPECT_EQ(variablesOf(r), (VarMap{{templateVariable, QStringLiteral("模板")}}));
}

TEST_F(PrintingTest, QuotesInNamesNotesAndNumbersPrintLiterally)
{
    // Both quote characters occur in the number, which reaches the header query and the line
    // query. Text pasted into the SQL instead of bound would break the statement or find no row.
    const QString number = QStringLiteral("CJ'1\"");
    const QString partner = QStringLiteral("O'Neil \"好\" 供货商");
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_name=? WHERE ghs_sn='100001'", {partner});
    insert("qvd_jhd", {{"j_sn", number}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"}, {"j_jhrq", "2026-12-10"},
                       {"j_note", "it's 'ok'"}, {"j_yfje", 5}, {"j_sfje", 5}});
    // The line is needed only by the second half of the test; the variables come from the header.
    insert("qvd_jhsp", {{"j_sn", number}, {"g_sn", "G1"}});
    Report r;

    EXPECT_EQ(setPrintVariables(db(), s, r, number, QStringLiteral("cgjh")), PrintHeader::Found);
    EXPECT_EQ(r.variable(QStringLiteral("ghsName")), partner);
    EXPECT_EQ(r.variable(QStringLiteral("Note")), QStringLiteral("it's 'ok'"));
    EXPECT_EQ(r.variable(QStringLiteral("yf")), QStringLiteral("伍元整"));

    // The two settings take different paths: 0 returns the stored line alone, 10 fills up to ten
    // rows. The number has to be bound in both.
    for (const char* fixed : {"cs_cs006=0", "cs_cs006=10"}) {
        setSetting(QString::fromLatin1(fixed));
        const PrintLinesSql lines = getPrintLinesSql(db(), s, number, QStringLiteral("CJ"));
        EXPECT_TRUE(lines.values.contains(number)) << fixed;
        NamedQuery q(db(), QStringLiteral("Q_GoodsPrin"));
        openQuery(q, lines.sql, lines.values);
        // One line gives one row without fixed lines, and 1 line + 9 empty rows = 10 with them.
        EXPECT_EQ(q.rowCount(), QString::fromLatin1(fixed).endsWith("=10") ? 10 : 1) << fixed;
        EXPECT_EQ(q.value(0, QStringLiteral("j_sn")).toString(), number) << fixed;
    }
}

// ---- The customer's debt on sales documents ----

class DebtTest;

// The fixture is declared ahead of this struct because the struct holds a pointer to one of its
// methods, while the fixture in turn takes the struct as its parameter.
struct DebtCase {
    const char* name;
    const char* kind;
    QString (DebtTest::*make)(); // with the customer owing 100 already
    // The customer's debt before this document.
    const char* khqk;
    // The debt with this document included.
    const char* ljqkje;
};
TARV_PRINTS_AS_NAME(DebtCase)

class DebtTest : public PrintingTest, public ::testing::WithParamInterface<DebtCase> {
protected:
    // Gives the customer a debt of 4 × 25 = 100 with nothing paid. The base SetUp has to run
    // first, since salesDoc needs its database. If the audit fails, the fatal assertion keeps the
    // test body from running on a wrong balance.
    void SetUp() override
    {
        PrintingTest::SetUp();
        DocOptions owing;
        owing.paid = 0;
        salesDoc("XS26121010001", {{"G1", 4, 25}}, owing);
        ASSERT_TRUE(audit("XS26121010001"));
    }

    // 80 payable, 30 paid.
    QString secondSale(int settlement, bool audited)
    {
        // 2 × 40 = 80 payable less 30 paid leaves 50. With settlement 1 that 50 is added to the
        // debt; with 0 the paid amount settles the document and nothing is added.
        DocOptions o;
        o.paid = 30;
        o.settlement = settlement;
        salesDoc("XS26121010002", {{"G1", 2, 40}}, o);
        if (audited) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return a QString.
            EXPECT_TRUE(audit("XS26121010002"));
        }
        return "XS26121010002";
    }

public:
    QString pendingOnAccount() { return secondSale(1, false); }
    QString auditedOnAccount() { return secondSale(1, true); }
    QString pendingSettledByPaid() { return secondSale(0, false); }
    QString auditedSettledByPaid() { return secondSale(0, true); }
    // Stored as -15 payable, 0 paid.
    QString pendingReturn()
    {
        // The payable is negative, so the debt goes down: 100 - 15 = 85.
        DocOptions o;
        o.paid = 0;
        salesReturn("XT26121010001", {{"G1", 1, 15}}, o);
        return "XT26121010001";
    }
    QString salesOrderOnAccount()
    {
        // Has the same 80 and 30 as secondSale(), yet both figures must stay at 100: an order
        // doesn't add its open 50 to the debt.
        insert("qvd_xsd", {{"gl_djh", "XD26121010001"}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"},
                           {"ls_xsrq", "2026-12-10"}, {"ls_yfje", 80}, {"ls_sfje", 30}, {"ls_status", 0}, {"ls_jsfs", "1"}});
        return "XD26121010001";
    }
};

TEST_P(DebtTest, DebtBeforeAndIncludingTheDocument)
{
    const DebtCase& c = GetParam();
    const QString number = (this->*c.make)();
    Report r;
    // Fatal, because without a header the two figures would be 0 and the failures below would
    // mislead.
    ASSERT_EQ(setPrintVariables(db(), s, r, number, QString::fromLatin1(c.kind)), PrintHeader::Found);
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QString::fromLatin1(c.khqk));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QString::fromLatin1(c.ljqkje));
}

// Pending and audited forms of the same sale must print the same figures: 100 before and 100 + 50
// = 150 after for the remainder on account. So khqk can't simply be the current balance once the
// document has been audited, or its own 50 would be counted twice.
INSTANTIATE_TEST_SUITE_P(Printing, DebtTest, ::testing::Values(
    DebtCase{"pending_remainder_on_account", "spxs", &DebtTest::pendingOnAccount, "100", "150"},
    DebtCase{"audited_remainder_on_account", "spxs", &DebtTest::auditedOnAccount, "100", "150"},
    DebtCase{"pending_settled_by_paid", "spxs", &DebtTest::pendingSettledByPaid, "100", "100"},
    DebtCase{"audited_settled_by_paid", "spxs", &DebtTest::auditedSettledByPaid, "100", "100"},
    DebtCase{"pending_customer_return", "xsth", &DebtTest::pendingReturn, "100", "85"},
    DebtCase{"sales_order_always_the_balance", "spdd", &DebtTest::salesOrderOnAccount, "100", "100"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- getPrintLinesSql ----

struct PrintRows {
    int rows = 0;
    // Rows without a goods number, which fill up the page.
    int empty = 0;
    QStringList goods; // g_sn per row, empty for an empty row
};

class PrintLinesTest : public PrintingTest {
protected:
    // Runs the whole path a print takes: it asks for the SQL, opens it with its values and reads
    // the rows in order. The SQL is requested anew on each call, so calling this twice also tests
    // printing twice.
    PrintRows printed(const QString& number, const QString& prefix)
    {
        const PrintLinesSql lines = getPrintLinesSql(db(), s, number, prefix);
        NamedQuery q(db(), QStringLiteral("Q_GoodsPrin"));
        openQuery(q, lines.sql, lines.values);
        PrintRows out;
        out.rows = q.rowCount();
        for (int i = 0; i < q.rowCount(); ++i) {
            // A null goods number becomes an empty string here, so filler rows count as empty
            // whichever way they are stored.
            const QString goods = q.value(i, QStringLiteral("g_sn")).toString();
            out.goods << goods;
            if (goods.isEmpty()) ++out.empty;
        }
        return out;
    }
    // Counts the scratch rows of one operator; a_name is what separates operators who print at the
    // same time.
    int scratchRows(const QString& operatorName)
    {
        return scalar("SELECT count(*) FROM qvd_tempspxf WHERE a_name=?", {operatorName}).toInt();
    }
};

struct FixedLinesCase {
    const char* name;
    const char* prefix;
    // Passed to setSetting as "name=value". cs_cs005 holds the rows per page for sales documents
    // and cs_cs006 those for purchases; 0 turns the filling off.
    const char* setting;
    int lines;
    // The lines rounded up to whole pages.
    int rows;
    int empty;
};
TARV_PRINTS_AS_NAME(FixedLinesCase)

class FixedLinesTest : public PrintLinesTest, public ::testing::WithParamInterface<FixedLinesCase> {};

TEST_P(FixedLinesTest, RowsFillThePage)
{
    const FixedLinesCase& c = GetParam();
    setSetting(QString::fromLatin1(c.setting));
    const QString number = QString::fromLatin1(c.prefix) + QStringLiteral("26121010001");
    // The count constructor makes c.lines equal lines. With 0 the vector is empty and the document
    // has a header but no lines.
    const std::vector<Line> lines(c.lines, Line{"G1", 1, 10});
    if (QString::fromLatin1(c.prefix) == "CJ") purchaseReceipt(number, lines);
    else salesDoc(number, lines);
    // A row of another operator. It must neither appear in the print nor be removed when the
    // current operator's scratch rows are cleared, which the last check confirms.
    insert("qvd_tempspxf", {{"rid", 7}, {"a_name", "other"}});

    for (int round = 0; round < 2; ++round) { // printed again: the scratch rows start over
        const PrintRows p = printed(number, QString::fromLatin1(c.prefix));
        EXPECT_EQ(p.rows, c.rows) << round;
        EXPECT_EQ(p.empty, c.empty) << round;
    }
    EXPECT_EQ(scratchRows("other"), 1);
}

// Eleven lines at 10 per page need two pages, 20 rows with 9 empty; seven at 3 need three pages, 9
// rows with 2 empty. A full page gets no extra page, and a document without lines gets no rows at
// all. The case with cs_cs006 on a sale proves that the purchase setting has no effect there.
INSTANTIATE_TEST_SUITE_P(Printing, FixedLinesTest, ::testing::Values(
    FixedLinesCase{"sales_eleven_lines_two_pages", "XS", "cs_cs005=10", 11, 20, 9},
    FixedLinesCase{"sales_ten_lines_one_page", "XS", "cs_cs005=10", 10, 10, 0},
    FixedLinesCase{"sales_no_lines_no_rows", "XS", "cs_cs005=10", 0, 0, 0},
    FixedLinesCase{"sales_without_fixed_lines", "XS", "cs_cs005=0", 11, 11, 0},
    FixedLinesCase{"sales_fixed_lines_not_for_purchases", "XS", "cs_cs006=10", 11, 11, 0},
    FixedLinesCase{"receipt_eleven_lines_two_pages", "CJ", "cs_cs006=10", 11, 20, 9},
    FixedLinesCase{"receipt_three_per_page", "CJ", "cs_cs006=3", 7, 9, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZeroDiscountCase {
    const char* name;
    const char* setting;
    const char* goods; // g_sn per printed row
};
TARV_PRINTS_AS_NAME(ZeroDiscountCase)

class ZeroDiscountTest : public PrintLinesTest, public ::testing::WithParamInterface<ZeroDiscountCase> {};

TEST_P(ZeroDiscountTest, LineWithoutDiscountRateIsLeftOut)
{
    setSetting(QString::fromLatin1(GetParam().setting));
    salesDoc("XS26121010001", {{"G1", 1, 10}, {"G2", 1, 10}});
    // Sets the rate on the stored line, after salesDoc has written both lines.
    execSql(db(), "UPDATE qvd_lsxssp SET ls_dzl=0 WHERE g_sn='G2'");
    // Joining with bars keeps empty rows visible: n rows give n - 1 bars, so "G1|||" is G1
    // followed by three empty rows.
    EXPECT_EQ(printed("XS26121010001", "XS").goods.join('|'), QString::fromLatin1(GetParam().goods));
}

// With four rows per page the line left out doesn't shorten the page: one good line and three
// empty rows still make 4.
INSTANTIATE_TEST_SUITE_P(Printing, ZeroDiscountTest, ::testing::Values(
    ZeroDiscountCase{"without_fixed_lines_not_printed", "cs_cs005=0", "G1"},
    ZeroDiscountCase{"with_fixed_lines_an_empty_row", "cs_cs005=4", "G1|||"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
    const char* name;
    const char* prefix;
    // May hold several settings separated by commas, because the print order and the fixed lines
    // are combined in some cases.
    const char* settings;
    const char* goods; // g_sn per printed row
};
TARV_PRINTS_AS_NAME(OrderCase)

class PrintOrderTest : public PrintLinesTest, public ::testing::WithParamInterface<OrderCase> {};

// Lines stored G2, G3, G1; by name 苹果 (G1) < 西瓜 (G3) < 香蕉 (G2).
TEST_P(PrintOrderTest, LinesInThePrintOrderSetting)
{
    const OrderCase& c = GetParam();
    addGoods("G3", "西瓜");
    setSetting(QString::fromLatin1(c.settings));
    const QString prefix = QString::fromLatin1(c.prefix);
    const QString number = prefix + QStringLiteral("26121010001");
    // Stored in an order that neither sort produces, so each of the three settings gives a
    // different sequence and a wrong one can't pass by chance.
    const std::vector<Line> lines = {{"G2", 1, 10}, {"G3", 1, 10}, {"G1", 1, 10}};
    if (prefix == "CJ") purchaseReceipt(number, lines);
    else salesDoc(number, lines);
    EXPECT_EQ(printed(number, prefix).goods.join('|'), QString::fromLatin1(c.goods));
}

// The sort covers the empty rows too. Three lines at 5 per page leave two empty rows: they come
// last in line order, but first when sorting by goods number, giving "||G1|G2|G3". By name at 4
// per page the single empty row also comes first.
INSTANTIATE_TEST_SUITE_P(Printing, PrintOrderTest, ::testing::Values(
    OrderCase{"sales_line_order", "XS", "cs_dysx=0", "G2|G3|G1"},
    OrderCase{"sales_goods_number", "XS", "cs_dysx=1", "G1|G2|G3"},
    OrderCase{"sales_goods_name", "XS", "cs_dysx=2", "G1|G3|G2"},
    OrderCase{"receipt_goods_number", "CJ", "cs_dysx=1", "G1|G2|G3"},
    OrderCase{"receipt_goods_name", "CJ", "cs_dysx=2", "G1|G3|G2"},
    OrderCase{"fixed_lines_line_order_fillers_last", "XS", "cs_dysx=0, cs_cs005=5", "G2|G3|G1||"},
    // Empty rows have no goods number, which the database orders first.
    OrderCase{"fixed_lines_goods_number_empty_first", "XS", "cs_dysx=1, cs_cs005=5", "||G1|G2|G3"},
    OrderCase{"fixed_lines_goods_name", "CJ", "cs_dysx=2, cs_cs006=4", "|G1|G3|G2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    // Passed on as the second argument that picks the query. It is the first two letters of the
    // number except for lending, where the kind khjh is used for both JH and HH numbers.
    const char* prefix;
    const char* number;
    const char* table;
    // gl_djh in the line tables here except qvd_jhsp, which uses j_sn.
    const char* numberColumn;
    // A vector, because the struct outlives the expression that builds it; an initializer_list
    // member would refer to an array that is already gone.
    std::vector<std::pair<const char*, QVariant>> extra; // the line's other columns
    const char* field; // a column the template reads, and its value
    const char* value;
    // The expected log_note; asking for the lines is what writes the log entry.
    const char* log;
};
TARV_PRINTS_AS_NAME(PrefixCase)

class PrintPrefixTest : public PrintLinesTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrintPrefixTest, OneLineAndOnePrintRow)
{
    const PrefixCase& c = GetParam();
    execSql(db(), "UPDATE qvd_goods SET gg_name='大', color_name='红', g_sptm='690' WHERE g_sn='G1'");
    // Built by hand because the table and its extra columns are known only at run time, while
    // insert() takes a braced list. Columns and values must be extended in step, as the marks are
    // matched by position.
    QStringList columns{QString::fromLatin1(c.numberColumn), QStringLiteral("g_sn")};
    SqlParams values{QString::fromLatin1(c.number), QStringLiteral("G1")};
    for (const auto& [column, value] : c.extra) {
        columns << QString::fromLatin1(column);
        values << value;
    }
    execSql(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QString::fromLatin1(c.table), columns.join(','), QStringList(columns.size(), QStringLiteral("?")).join(',')),
            values);

    // No document header has been stored at this point, so the row has to come from the line
    // itself and the tables joined to it.
    const PrintLinesSql lines = getPrintLinesSql(db(), s, QString::fromLatin1(c.number), QString::fromLatin1(c.prefix));
    NamedQuery q(db(), QStringLiteral("Q_GoodsPrin"));
    openQuery(q, lines.sql, lines.values);

    ASSERT_EQ(q.rowCount(), 1);
    // Compared as text, so a computed number must print without trailing zeros: "9", not "9.0".
    EXPECT_EQ(q.value(0, QString::fromLatin1(c.field)).toString(), QString::fromUtf8(c.value));
    // gg_name is set on the goods and not on the line, so reading it in each case shows that every
    // prefix joins the goods table.
    EXPECT_EQ(q.value(0, QStringLiteral("gg_name")).toString(), QStringLiteral("大"));
    // The newest entry must name this kind of document and the operator admin. The query returns
    // both in one string, such as 打印采购订单/admin.
    EXPECT_EQ(scalar("SELECT log_note||'/'||a_name FROM qvd_log ORDER BY id DESC LIMIT 1"), QString::fromUtf8(c.log) + "/admin");
}

// Worked values: the price is ls_taxdj times ls_dzl, 10 × 0.9 = 9 and 8 × 0.5 = 4, and the
// stocktake difference is 5 - 3 = 2. The sales name joins goods name, barcode remark and gift
// mark. Loss and overflow rename their own columns to the shared dnote and sl. Both lending cases
// log the same text, because the shared khjh carries no direction.
INSTANTIATE_TEST_SUITE_P(Printing, PrintPrefixTest, ::testing::Values(
    PrefixCase{"sales_name_with_barcode_remark_and_gift_mark", "XS", "XS26121010001", "qvd_lsxssp", "gl_djh",
               {{"ls_dzl", 0.9}, {"ls_taxdj", 10}, {"g_tmbz", "大瓶"}, {"t_zp", "(赠品)"}}, "g_name", "苹果大瓶(赠品)", "打印商品销售单"},
    PrefixCase{"sales_price_after_discount", "XS", "XS26121010001", "qvd_lsxssp", "gl_djh", {{"ls_dzl", 0.9}, {"ls_taxdj", 10}},
               "sj", "9", "打印商品销售单"},
    PrefixCase{"customer_return", "XT", "XT26121010001", "qvd_xsthsp", "gl_djh", {}, "gc_name", "默认类别", "打印顾客退货单"},
    PrefixCase{"exchange", "XH", "XH26121010001", "qvd_xshhsp", "gl_djh", {}, "dw_name", "个", "打印商品换货单"},
    PrefixCase{"purchase_receipt", "CJ", "CJ26121010001", "qvd_jhsp", "j_sn", {}, "gc_name", "默认类别", "打印采购进货单"},
    PrefixCase{"purchase_return", "CT", "CT26121010001", "qvd_thsp", "gl_djh", {}, "g_name", "苹果", "打印采购退货单"},
    PrefixCase{"purchase_order", "CD", "CD26121010001", "qvd_cgsp", "gl_djh", {}, "color_name", "红", "打印采购订单"},
    PrefixCase{"sales_order", "XD", "XD26121010001", "qvd_xssp", "gl_djh", {{"ls_dzl", 0.5}, {"ls_taxdj", 8}}, "sj", "4",
               "打印销售订单"},
    PrefixCase{"transfer", "DB", "DB26121010001", "qvd_dbsp", "gl_djh", {}, "g_name", "苹果", "打印库存调拨单"},
    PrefixCase{"stocktake_difference", "PD", "PD26121010001", "qvd_kcpdsp", "gl_djh", {{"pd_sl", 5}, {"kc_sl", 3}}, "cysl", "2",
               "打印库存盘点单"},
    PrefixCase{"split", "CF", "CF26121010001", "qvd_cfsp", "gl_djh", {{"ck_sn", "100001"}}, "ck_name", "主仓库", "打印商品拆分单"},
    PrefixCase{"bundle", "KB", "KB26121010001", "qvd_kbsp", "gl_djh", {{"ck_sn", "100001"}}, "ck_name", "主仓库", "打印商品捆绑单"},
    PrefixCase{"loss", "BS", "BS26121010001", "qvd_bssp", "gl_djh", {{"bs_sl", 2}, {"bs_note", "碎"}}, "dnote", "碎",
               "打印商品报损单"},
    PrefixCase{"overflow", "BY", "BY26121010001", "qvd_bysp", "gl_djh", {{"by_sl", 3}}, "sl", "3", "打印商品报溢单"},
    PrefixCase{"lending", "khjh", "JH26121010001", "qvd_khjhsp", "gl_djh", {}, "dw_name", "个", "打印客户借货单"},
    PrefixCase{"lending_return", "khjh", "HH26121010001", "qvd_khjhsp", "gl_djh", {}, "dw_name", "个", "打印客户借货单"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintLinesTest, LineWhoseGoodsIsGoneIsNotPrinted)
{
    salesDoc("XS26121010001", {{"G1", 1, 10}, {"G2", 1, 10}});
    // The document line stays in its table; only the goods it points to are gone, so the line
    // drops out of the join while G1 still prints.
    execSql(db(), "DELETE FROM qvd_goods WHERE g_sn='G2'");
    EXPECT_EQ(printed("XS26121010001", "XS").goods, QStringList{"G1"});
}

TEST_F(PrintLinesTest, UnknownPrefixPrintsNothingAndLogsNothing)
{
    const QString logRows = scalar("SELECT count(*) FROM qvd_log");
    // An empty SQL text is how an unknown prefix is reported, so a caller has to test for it
    // before opening the query.
    EXPECT_TRUE(getPrintLinesSql(db(), s, QStringLiteral("ZZ26121010001"), QStringLiteral("ZZ")).sql.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log"), logRows);
}

// ---- The till receipt ----

struct PosSlipCase {
    const char* name;
    const char* number;
    // Empty for a receipt without a member; H9 stands for a member number that no row has.
    const char* member;  // hy_sn of the receipt
    double payable, paid;
    // When false, nothing is inserted and the amounts and member of the case are not used.
    bool stored;         // the receipt exists
    const char* vars;
};
TARV_PRINTS_AS_NAME(PosSlipCase)

class PosSlipTest : public PrintingTest, public ::testing::WithParamInterface<PosSlipCase> {
protected:
    void SetUp() override
    {
        // The database has to be there before the member H1 can be stored; each case then either
        // refers to this member or doesn't.
        PrintingTest::SetUp();
        insert("qvd_hyxx", {{"hy_sn", "H1"}, {"hy_bh", "C001"}, {"hy_name", "张三"}, {"hy_zhje", 200}, {"hy_zjf", 30},
                            {"hy_mobile", "139"}});
    }
};

TEST_P(PosSlipTest, TitleCapitalsAndMember)
{
    const PosSlipCase& c = GetParam();
    if (c.stored)
        insert("qvd_posxsd", {{"gl_djh", c.number}, {"hy_sn", c.member}, {"pos_yfje", c.payable}, {"pos_sfje", c.paid}});
    // Taken before the call, because preparing a till receipt must not write a log entry, unlike
    // getPrintLinesSql.
    const QString logRows = scalar("SELECT count(*) FROM qvd_log");
    Report r;
    r.setVariable(templateVariable, QStringLiteral("模板"));

    preparePosSlip(db(), r, QString::fromLatin1(c.number));

    // The company's variables are not merged in and the template's own one stays: preparePosSlip
    // sets its eight variables and touches no others.
    VarMap expected = parseVars(c.vars);
    expected[templateVariable] = QStringLiteral("模板");
    EXPECT_EQ(variablesOf(r), expected);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log"), logRows);
}

// The title depends on the number's first two letters alone, so it appears even for an unknown
// receipt and is empty for PS. Negative amounts keep their sign in capitals. A deleted member
// empties only the five member variables and the amounts still print, whereas a deleted partner or
// employee on other documents empties the whole header.
INSTANTIATE_TEST_SUITE_P(Printing, PosSlipTest, ::testing::Values(
    PosSlipCase{"sale_with_member", "XS26121010001", "H1", 50, 60, true,
                "sTitle=POS销售单 yf=伍拾元整 sf=陆拾元整 hybh=C001 hyname=张三 hyye=200 hyjf=30 hymobile=139"},
    PosSlipCase{"return_negative_amounts", "XT26121010001", "", -20, -20, true,
                "sTitle=POS退货单 yf=负贰拾元整 sf=负贰拾元整 hybh= hyname= hyye= hyjf= hymobile="},
    PosSlipCase{"other_prefix_no_title", "PS26121010001", "", 5, 5, true,
                "sTitle= yf=伍元整 sf=伍元整 hybh= hyname= hyye= hyjf= hymobile="},
    PosSlipCase{"member_gone", "XS26121010001", "H9", 5, 5, true,
                "sTitle=POS销售单 yf=伍元整 sf=伍元整 hybh= hyname= hyye= hyjf= hymobile="},
    PosSlipCase{"unknown_receipt", "XS26121010009", "", 0, 0, false,
                "sTitle=POS销售单 yf= sf= hybh= hyname= hyye= hyjf= hymobile="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, PosSlipLinesCarryTheHeaderColumns)
{
    // pos_zlje is on the header only: 20 - 18 = 2. The query has to repeat it on each line, since
    // the till receipt sets no variable for it.
    insert("qvd_posxsd", {{"gl_djh", "XS26121010001"}, {"pos_yfje", 18}, {"pos_sfje", 20}, {"pos_zlje", 2}});
    // G2 is stored before G1, so the rows checked below must follow the line order and not the
    // goods number. Its price after discount is 5 × 0.8 = 4.
    insert("qvd_posxssp", {{"gl_djh", "XS26121010001"}, {"g_sn", "G2"}, {"pos_dj", 5}, {"pos_dzl", 0.8}, {"pos_sl", 2}, {"pos_zje", 8}});
    insert("qvd_posxssp", {{"gl_djh", "XS26121010001"}, {"g_sn", "G1"}, {"pos_dj", 10}, {"pos_dzl", 1}, {"pos_sl", 1}, {"pos_zje", 10}});
    // Belongs to another receipt; if the query didn't filter by number, there would be three rows.
    insert("qvd_posxssp", {{"gl_djh", "XS26121010002"}, {"g_sn", "G1"}, {"pos_dj", 10}, {"pos_dzl", 1}, {"pos_sl", 1}, {"pos_zje", 10}});
    Report r;
    const PrintLinesSql lines = preparePosSlip(db(), r, QStringLiteral("XS26121010001"));
    NamedQuery q(db(), QStringLiteral("Q_GoodsPrin"));
    openQuery(q, lines.sql, lines.values);

    // Fatal, because the checks below read rows 0 and 1.
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("香蕉"));
    EXPECT_DOUBLE_EQ(q.value(0, QStringLiteral("zhdj")).toDouble(), 4);
    EXPECT_EQ(q.value(1, QStringLiteral("g_name")).toString(), QStringLiteral("苹果"));
    for (int row = 0; row < 2; ++row) EXPECT_DOUBLE_EQ(q.value(row, QStringLiteral("pos_zlje")).toDouble(), 2);
}

} // namespace

namespace {

// A stored receipt of 45 lines through the shipped template: the PDF holds its number, the
// supplier, every line and the total.
TEST_F(PrintingTest, AStoredReceiptPrintsToAPdfWithNumberPartnerLinesAndTotal)
{
    std::vector<Line> lines;
    // Even i gives G1 and odd i gives G2, so 0 to 44 makes 23 lines of G1 and 22 of G2. The
    // quantities 1 to 45 at price 2 add up to 2 × 1035 = 2070.
    for (int i = 0; i < 45; ++i) lines.push_back({i % 2 ? "G2" : "G1", double(i + 1), 2});
    purchaseReceipt("CJ26121010001", lines);
    execSql(db(), "UPDATE qvd_ghsxx SET ghs_name='老王\"五金\"' WHERE ghs_sn='100001'");
    Report r;
    r.load(QDir(defaultAssetsDir()).filePath("report/cgjh.rpt.json"));
    // Comes after load(): this kind clears the variables the report holds before setting its own,
    // so the document's values have to go in last.
    ASSERT_EQ(setPrintVariables(db(), s, r, "CJ26121010001", "cgjh"), PrintHeader::Found);
    const PrintLinesSql sql = getPrintLinesSql(db(), s, "CJ26121010001", "CJ");
    NamedQuery goods(db(), "Q_GoodsPrin");
    openQuery(goods, sql.sql, sql.values);
    // The name must match the dataset the template refers to. The query is handed over by address,
    // so keep it open and alive until exportPdf has run.
    r.setDataset("frxDBDataset1", &goods);
    QTemporaryDir dir;
    ASSERT_TRUE(r.exportPdf(dir.filePath("cgjh.pdf")));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Only the reading back depends on the tool. The load, the variables, the lines and the export
    // have been checked by now, so a skip here still means that a PDF was written.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // The last argument sends the text to standard output, where it is read below, instead of to a
    // file.
    p.start(pdftotext, {"-layout", dir.filePath("cgjh.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Text extraction maps glyphs Noto CJK shares with the Kangxi radicals
    // (老, 金, 香, 页 …) to the radicals, so only unshared characters are read back.
    EXPECT_TRUE(out.contains("CJ26121010001"));
    // Also proves that the quotes in the supplier's name reach the page unchanged.
    EXPECT_TRUE(out.contains("王\"五"));
    EXPECT_EQ(out.count("苹果"), 23);
    // Searches for the second character of 香蕉 alone, since the first is one of those that come
    // back changed.
    EXPECT_EQ(out.count("蕉"), 22);
    EXPECT_TRUE(out.contains("2070")) << qPrintable(out); // 2 × (1 + … + 45)
    // The 45 lines must fill exactly two pages; the check for 3 below catches an extra page caused
    // by a change to the layout.
    EXPECT_TRUE(out.contains("共2")) << qPrintable(out);
    EXPECT_FALSE(out.contains("共3"));
}

} // namespace
