// Warehouses, salesmen and bank accounts: what their saves, checks and lists do to the database,
// and their windows opened through the registry.
#include "tests/masterdata/masterdata_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"
#include "masterdata/ckgl.h"
#include "masterdata/places.h"
#include "masterdata/yhzh.h"
#include "masterdata/ywygl.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarv::test {

using namespace masterdata;

namespace {

class PlacesTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        execSql(db(), "INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_jy) VALUES ('100002','lily','100002','',0)");
    }

    QString newWarehouse(const QString& name, const QStringList& ops = {"admin"})
    {
        const PlaceSaved r = masterdata::addWarehouse(db(), s, {.name = name, .operatorNames = ops});
        EXPECT_TRUE(r.ok()) << r.refusal.toStdString();
        return r.number;
    }

    QStringList listed(const foundation::SqlCondition& st, const char* field)
    {
        QStringList out;
        foundation::RowSet rs = foundation::openSelect(db(), st.text, st.values);
        while (rs.next()) out << rs.text(QString::fromLatin1(field));
        return out;
    }

    qint64 accountId(const QString& name) { return scalar("SELECT id FROM qvd_yhzh WHERE yh_name=?", {name}).toLongLong(); }

    qint64 movement(const QString& account, const QString& date, double amount)
    {
        foundation::posting::CashRow row;
        row.date = date, row.kind = QStringLiteral("收款"), row.account = account, row.amount = amount, row.number = "SK1";
        qint64 id = 0;
        bracketed([&] {
            id = foundation::posting::insertCashRow(db(), row);
            foundation::recomputeCashBalances(db(), account, date, id);
        });
        return id;
    }
};

// ---- warehouses ----------------------------------------------------------------------------

TEST_F(PlacesTest, WarehouseCreationMakesItsMonthRowAndOperatorLists)
{
    s.clock.fixed = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
    const PlaceSaved r = masterdata::addWarehouse(db(), s, {.name = "  二号库 ", .inCharge = "王", .operatorNames = {"admin", "lily"}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "100002");
    EXPECT_EQ(scalar("SELECT ck_name||'|'||ck_jm||'|'||ck_aname||'|'||ck_asn FROM qvd_ckxx WHERE ck_sn=?", {r.number}),
              "二号库|EHK|admin,lily,|100001,100002,");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcjs WHERE js_rq='2024-03' AND ck_sn=?", {r.number}), "1");
    EXPECT_EQ(scalar("SELECT js_sl+js_zje+js_xssl+js_xsje+js_cgsl+js_cgje+js_xslr+js_xscb FROM qvd_kcjs WHERE js_rq='2024-03' AND ck_sn=?",
                     {r.number}).toDouble(),
              0);

    // The editor checks the stored operators again, but only in the order they were written.
    EXPECT_EQ(operatorChecks("admin,lily,", {"admin", "lily"}), (QList<bool>{true, true}));
    EXPECT_EQ(operatorChecks("lily,admin,", {"admin", "lily"}), (QList<bool>{false, true}));
}

TEST_F(PlacesTest, WarehouseRefusalsChangeNothingAndFlagsMove)
{
    const WarehouseInput noOperator{.name = "二号库", .isDefault = true, .isPos = true};
    EXPECT_EQ(masterdata::addWarehouse(db(), s, noOperator).refusal, warehouseOperatorRequiredText);
    EXPECT_EQ(masterdata::addWarehouse(db(), s, {.name = "  ", .operatorNames = {"admin"}}).refusal, warehouseNameRequiredText);
    EXPECT_EQ(scalar("SELECT ck_default||ck_pos FROM qvd_ckxx WHERE ck_sn='100001'"), "11");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ckxx"), "1");

    const PlaceSaved second = masterdata::addWarehouse(db(), s, {.name = "二号库", .isPos = true, .operatorNames = {"admin"}});
    EXPECT_EQ(scalar("SELECT group_concat(ck_sn||':'||ck_default||ck_pos, ' ') FROM (SELECT * FROM qvd_ckxx ORDER BY id)"),
              "100001:10 " + second.number + ":01");
}

TEST_F(PlacesTest, WarehouseDeleteRefusedWhileStockOrDocumentsNameIt)
{
    // The shop's stock and ledger are in 100001.
    EXPECT_EQ(warehouseDeleteRefusal(db(), "100001"), warehouseInUseText);

    struct Case {
        const char* name;
        const char* use; // %1 = the warehouse number
        const char* refusal;
    };
    const Case cases[] = {
        {"unused", nullptr, ""},
        {"empty_stock_row", "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G1','%1',0,0,0)", ""},
        {"stock", "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G1','%1',3,3,1)", warehouseInUseText},
        {"book_stock_only", "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G1','%1',0,2,1)", warehouseInUseText},
        {"ledger", "INSERT INTO qvd_goodslist (gl_flag, gl_djh, g_sn, ck_sn, gl_sl) VALUES ('qc','','G1','%1',1)", warehouseInUseText},
        {"pending_receipt", "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_status) VALUES ('CJ1','100001','%1',0)", warehouseInUseText},
        {"transfer_in", "INSERT INTO qvd_kcdbd (gl_djh, ck_out, ck_in, db_status) VALUES ('DB1','','%1',0)", warehouseInUseText},
    };
    for (const Case& c : cases) {
        const QString number = newWarehouse(QString::fromLatin1(c.name));
        if (c.use) execSql(db(), QString::fromLatin1(c.use).arg(number));
        EXPECT_EQ(warehouseDeleteRefusal(db(), number), QString::fromUtf8(c.refusal)) << c.name;
    }

    execSql(db(), "DELETE FROM qvd_goodslist");
    execSql(db(), "DELETE FROM qvd_kcsp WHERE ck_sn='100001'");
    EXPECT_EQ(warehouseDeleteRefusal(db(), "100001"), warehouseBuiltInText);
}

TEST_F(PlacesTest, RenamingAWarehouseRenamesItsLedgerAndCashRows)
{
    const QString number = newWarehouse("二号库");
    execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, g_sn, ck_sn, ck_name, gl_sl) VALUES ('qc','','G1',?,'二号库',1)", {number});
    execSql(db(), "INSERT INTO qvd_xjyh (xj_rq, xj_dlx, xj_kmmc, ck_name, xj_je, xj_chk) VALUES ('2026-01-01','收款','现金','二号库',1,'1')");
    ASSERT_TRUE(modifyWarehouse(db(), number, {.name = "北库", .operatorNames = {"lily"}}).ok());
    EXPECT_EQ(scalar("SELECT ck_name||ck_jm||ck_asn FROM qvd_ckxx WHERE ck_sn=?", {number}), "北库BK100002,");
    EXPECT_EQ(scalar("SELECT ck_name FROM qvd_goodslist WHERE ck_sn=?", {number}), "北库");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE ck_name='北库'"), "1");
}

TEST_F(PlacesTest, KeySearchAndSearchDialogFindByShortCodeInTheirOrders)
{
    newWarehouse("北库");
    newWarehouse("北门店");
    EXPECT_EQ(listed(warehouseKeyStatement("bk"), "ck_name"), (QStringList{"北库"}));
    EXPECT_EQ(listed(warehouseKeyStatement(""), "ck_name"), (QStringList{"主仓库", "北库", "北门店"}));
    EXPECT_TRUE(listed(warehouseKeyStatement("%"), "ck_name").isEmpty());
    EXPECT_EQ(listed(warehouseSearchStatement({.name = "b"}), "ck_name"), (QStringList{"北门店", "北库"}));
    EXPECT_EQ(listed(warehouseSearchStatement({.name = "b", .inCharge = "x"}), "ck_name"), QStringList{});
}

// ---- bank accounts -------------------------------------------------------------------------

TEST_F(PlacesTest, BankAccountOpeningAmountGivesTheOpeningRowAndTheBalance)
{
    const PlaceSaved r = addBankAccount(db(), s, {.type = "农行合计", .name = "农行帐号", .note = "期初", .amount = "1234.5", .date = "2026-01-02"});
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.number, "100004");
    EXPECT_EQ(scalar("SELECT yh_zje FROM qvd_yhzh WHERE yh_sn='100004'").toDouble(), 1234.5);
    EXPECT_EQ(scalar("SELECT xj_dlx||'|'||xj_rq||'|'||xj_chk||'|'||xj_note||'|'||a_name||'|'||gl_djh||ck_name FROM qvd_xjyh WHERE xj_kmmc='农行帐号'"),
              "期初金额|2026-01-02|1|期初|admin|");
    EXPECT_EQ(scalar("SELECT xj_ljje FROM qvd_xjyh WHERE xj_kmmc='农行帐号'").toDouble(), 1234.5);
    EXPECT_EQ(foundation::getCashAccountBalance(db(), "农行帐号").toDouble(), 1234.5);
}

TEST_F(PlacesTest, BankAccountAddRefusalsWriteNothing)
{
    const struct {
        AccountInput in;
        const char* refusal;
    } cases[] = {
        {{.type = "x", .name = " "}, accountNameRequiredText},
        {{.type = "", .name = "农行"}, accountTypeRequiredText},
        {{.type = "现金", .name = "农行"}, accountDuplicateText}, // the seeded type has a trailing blank
        {{.type = "农行合计", .name = "工行帐号"}, accountDuplicateText},
        {{.type = "农行合计", .name = "农行", .amount = "12abc"}, accountAmountInvalidText},
        {{.type = "农行合计", .name = "农行", .amount = "1e999"}, accountAmountInvalidText},
    };
    const QString before = snapshot();
    for (const auto& c : cases) EXPECT_EQ(addBankAccount(db(), s, c.in).refusal, QString::fromUtf8(c.refusal)) << c.refusal;
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(parseAmount(" 1,000.25 "), 1000.25);
    EXPECT_EQ(parseAmount(""), 0.0);
}

TEST_F(PlacesTest, AfterAMovementOnlyTheOpeningAmountDialogChangesTheAmount)
{
    ASSERT_TRUE(addBankAccount(db(), s, {.type = "农行合计", .name = "农行", .amount = "100", .date = "2026-01-01"}).ok());
    const qint64 id = accountId("农行");
    EXPECT_FALSE(accountHasMovements(db(), "农行"));
    const qint64 moved = movement("农行", "2026-02-01", 50);
    EXPECT_TRUE(accountHasMovements(db(), "农行"));

    // The change dialog renames the journal but leaves the amount alone.
    ASSERT_TRUE(modifyBankAccount(db(), s, id, {.type = "农行合计", .name = "农业银行", .amount = "999"}).ok());
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE xj_kmmc='农业银行'"), "2");
    EXPECT_EQ(scalar("SELECT yh_zje FROM qvd_yhzh WHERE id=?", {id}).toDouble(), 100);

    ASSERT_TRUE(setOpeningAmount(db(), id, "200").ok());
    EXPECT_EQ(scalar("SELECT xj_je FROM qvd_xjyh WHERE xj_kmmc='农业银行' AND xj_dlx='期初金额'").toDouble(), 200);
    EXPECT_EQ(scalar("SELECT xj_ljje FROM qvd_xjyh WHERE id=?", {moved}).toDouble(), 250);
    EXPECT_EQ(scalar("SELECT yh_zje FROM qvd_yhzh WHERE id=?", {id}).toDouble(), 200);
    EXPECT_EQ(setOpeningAmount(db(), id, "abc").refusal, accountAmountInvalidText);

    EXPECT_EQ(bankAccountDeleteRefusal(db(), id), accountInUseText);
}

TEST_F(PlacesTest, CashAccountIsKeptAndAnUnusedAccountGoesWithItsOpeningRow)
{
    const qint64 cash = accountId("现金");
    EXPECT_EQ(bankAccountModifyRefusal(db(), cash), cashNotModifiableText);
    EXPECT_EQ(modifyBankAccount(db(), s, cash, {.type = "a", .name = "b"}).refusal, cashNotModifiableText);
    EXPECT_EQ(bankAccountDeleteRefusal(db(), cash), cashNotDeletableText);
    EXPECT_TRUE(setOpeningAmount(db(), cash, "30").ok());
    EXPECT_EQ(foundation::getCashAccountBalance(db(), "现金").toDouble(), 30);

    // Without movements the change dialog changes the amount too.
    const qint64 icbc = accountId("工行帐号");
    ASSERT_TRUE(modifyBankAccount(db(), s, icbc, {.type = "工行合计", .name = "工行帐号", .amount = "70"}).ok());
    EXPECT_EQ(foundation::getCashAccountBalance(db(), "工行帐号").toDouble(), 70);
    EXPECT_EQ(modifyBankAccount(db(), s, icbc, {.type = "建行合计", .name = "x"}).refusal, accountDuplicateText);

    EXPECT_EQ(bankAccountDeleteRefusal(db(), icbc), "");
    deleteBankAccount(db(), icbc);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_xjyh WHERE xj_kmmc='工行帐号'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_yhzh WHERE id=?", {icbc}), "0");
}

// ---- salesmen ------------------------------------------------------------------------------

TEST_F(PlacesTest, SalesmanLogAddModifyDelete)
{
    EXPECT_EQ(addSalesmanLog(db(), "100001", "2026-01-05", "  \n ").refusal, logTextRequiredText);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ywyrz"), "0");
    const PlaceSaved added = addSalesmanLog(db(), "100001", "2026-01-05", "  拜访客户 ");
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(listed(salesmanLogStatement("100001"), "rz_note"), QStringList{"拜访客户"});
    const qint64 id = added.number.toLongLong();
    EXPECT_EQ(modifySalesmanLog(db(), id, "2026-01-06", "").refusal, logTextRequiredText);
    ASSERT_TRUE(modifySalesmanLog(db(), id, "2026-01-06", "回访").ok());
    EXPECT_EQ(scalar("SELECT rz_rq||rz_note||u_sn FROM qvd_ywyrz WHERE id=?", {id}), "2026-01-06回访100001");
    EXPECT_TRUE(listed(salesmanLogStatement("100002"), "rz_note").isEmpty());
    deleteSalesmanLog(db(), id);
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_ywyrz"), "0");
    // No operator-log row for any of it.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_log"), "0");

    saveStaffNote(db(), "100001", "  ");
    EXPECT_EQ(scalar("SELECT u_note FROM qvd_user WHERE u_sn='100001'"), "");
}

TEST_F(PlacesTest, SalesmanDocumentsListAuditedOnesWhileTotalsTakeEvery)
{
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status) VALUES ('CJ1','100001','100001','100001',100,100,1)");
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status) VALUES ('CJ2','100001','100001','100001',40,0,0)");
    execSql(db(), "INSERT INTO qvd_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) VALUES ('CT1','100001','100001','100001',-30,-30,1)");
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, ls_status) VALUES ('XS1','100001','100001','100001',80,80,1)");
    execSql(db(), "INSERT INTO qvd_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) VALUES ('XT1','100001','100001','100001',-5,-5,1)");
    // A document whose supplier is gone is not listed.
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status) VALUES ('CJ3','999999','100001','100001',1,1,1)");

    EXPECT_EQ(listed(salesmanDocumentsStatement(s, "100001"), "gl_djh"), (QStringList{"CJ1", "CT1", "XS1", "XT1"}));
    EXPECT_EQ(listed(salesmanDocumentsStatement(s, "100001"), "djlx"), (QStringList{"采购进货", "采购退货", "商品销售", "销售退货"}));
    const SalesmanTotals t = salesmanTotals(db(), "100001");
    EXPECT_DOUBLE_EQ(t.purchase, 111); // 100 + 40 pending + 1 - 30
    EXPECT_DOUBLE_EQ(t.sales, 75);
    EXPECT_TRUE(listed(salesmanDocumentsStatement(s, "100002"), "gl_djh").isEmpty());

    // An operator bound to warehouses sees the documents of his warehouses only.
    s.operatorWarehouseBound = "1";
    s.operatorRoleNo = "100002";
    s.operatorNo = "100002";
    EXPECT_TRUE(listed(salesmanDocumentsStatement(s, "100001"), "gl_djh").isEmpty());
}

// ---- the windows, opened as the menus open them -------------------------------------------

TEST_F(PlacesTest, WarehouseWindowAddsThroughItsEditorAndRefusesToDeleteTheStockedOne)
{
    auto* w = forms->form<TF_Ckgl>("TF_Ckgl");
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->cxGrid->footerText("ck_name"), "合计:1");

    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<WarehouseEditor&>(d);
        EXPECT_EQ(e.tvAdmin->topLevelItem(0)->text(0), "选择操作员");
        e.tname->setText("二号库");
        QTest::keyClick(e.tname, Qt::Key_F5);
        EXPECT_EQ(d.result(), 0); // no operator: refused, still open
        e.tvAdmin->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
        QTest::keyClick(e.tname, Qt::Key_F5);
        return d.result();
    });
    w->btnAddClick();
    EXPECT_EQ(messages.notices, QStringList{warehouseOperatorRequiredText});
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->cxGrid->currentKey().toString(), "100002");
    EXPECT_EQ(scalar("SELECT ck_aname FROM qvd_ckxx WHERE ck_sn='100002'"), "lily,");

    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<WarehouseEditor&>(d);
        EXPECT_EQ(e.tvAdmin->topLevelItem(0)->text(0), "选择负责人");
        EXPECT_EQ(e.tvAdmin->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
        EXPECT_EQ(e.tvAdmin->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
        return int(QDialog::Rejected);
    });
    w->btnModiClick();

    ASSERT_TRUE(w->cxGrid->locate("ck_sn", "100001"));
    w->btnDeleClick();
    EXPECT_EQ(messages.notices.last(), warehouseInUseText);
    ASSERT_TRUE(w->cxGrid->locate("ck_sn", "100002"));
    messages.yes();
    w->btnDeleClick();
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
}

TEST_F(PlacesTest, BankAccountWindowAddsWithItsOpeningAmountAndKeepsCash)
{
    auto* w = forms->form<TF_Yhzh>("TF_Yhzh");
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->cxGrid->rowCount(), 3);

    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<AccountEditor&>(d);
        e.tType->setText("农行合计");
        e.tName->setText("农行");
        e.tAmount->setText("88.5");
        QTest::keyClick(e.tName, Qt::Key_F5);
        return d.result();
    });
    w->btnAddClick();
    EXPECT_EQ(w->cxGrid->rowCount(), 4);
    EXPECT_EQ(w->cxGrid->current().text("yh_name"), "农行");
    EXPECT_EQ(foundation::getCashAccountBalance(db(), "农行").toDouble(), 88.5);

    ASSERT_TRUE(w->cxGrid->locate("yh_name", "现金"));
    w->btnModiClick();
    w->btnDeleClick();
    EXPECT_EQ(messages.notices, (QStringList{cashNotModifiableText, cashNotDeletableText}));
}

// An opening amount entered today on a journal that already holds yesterday's purchase: the
// dialog dates it the day before the first movement, so no running balance reads below zero.
TEST_F(PlacesTest, TheOpeningAmountIsDatedBeforeTheAccountsFirstMovement)
{
    const QString today = s.clock.today();
    const QString yesterday = s.clock.date().addDays(-1).toString("yyyy-MM-dd");
    const QString before = s.clock.date().addDays(-2).toString("yyyy-MM-dd");
    execSql(db(), "UPDATE qvd_xjyh SET xj_rq=? WHERE xj_dlx='期初金额'", {today});
    const qint64 purchase = movement("现金", yesterday, -300);
    EXPECT_EQ(scalar("SELECT xj_ljje FROM qvd_xjyh WHERE id=?", {purchase}).toDouble(), -300);

    auto* w = forms->form<TF_Yhzh>("TF_Yhzh");
    ASSERT_NE(w, nullptr);
    w->show();
    struct Case {
        const char* account;
        QString proposed;
        double amount;
    };
    for (const Case& c : {Case{"现金", before, 1000}, Case{"工行帐号", today, 50}}) {
        SCOPED_TRACE(c.account);
        QString shown;
        dialogs.drive([&](QDialog& d) {
            auto& q = dynamic_cast<TF_Yhzh_Qcjz&>(d);
            EXPECT_EQ(q.dateQc->displayFormat(), "yyyy-MM-dd");
            shown = q.dateQc->date().toString("yyyy-MM-dd");
            q.tAmount->setValue(c.amount);
            QTest::keyClick(&d, Qt::Key_F5);
            return d.result();
        });
        ASSERT_TRUE(w->cxGrid->locate("yh_name", QString::fromUtf8(c.account)));
        messages.yes();
        w->btnQcjzClick();
        EXPECT_EQ(shown, c.proposed);
        EXPECT_EQ(scalar("SELECT xj_rq||'/'||xj_je FROM qvd_xjyh WHERE xj_kmmc=? AND xj_dlx='期初金额'", {QString::fromUtf8(c.account)}),
                  c.proposed + "/" + QString::number(c.amount, 'f', 1));
    }
    EXPECT_EQ(scalar("SELECT xj_ljje FROM qvd_xjyh WHERE id=?", {purchase}).toDouble(), 700);
    EXPECT_EQ(foundation::getCashAccountBalance(db(), "现金").toDouble(), 700);

    // Typed after the purchase, the date is asked about; No keeps the dialog on the date.
    bool stayed = false;
    dialogs.drive([&](QDialog& d) {
        auto& q = dynamic_cast<TF_Yhzh_Qcjz&>(d);
        q.dateQc->setDate(s.clock.date());
        QTest::keyClick(&d, Qt::Key_F5);
        stayed = d.focusWidget() == q.dateQc;
        d.reject();
        return d.result();
    });
    ASSERT_TRUE(w->cxGrid->locate("yh_name", "现金"));
    messages.no();
    w->btnQcjzClick();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages.questions.last(), "期初日期晚于该账户的第一笔收支（" + yesterday + "），此前的收支将按没有期初金额计算余额，确定吗？");
    EXPECT_EQ(scalar("SELECT xj_rq FROM qvd_xjyh WHERE xj_kmmc='现金' AND xj_dlx='期初金额'"), before);
}

TEST_F(PlacesTest, SalesmanWindowShowsTheFirstPersonAndKeepsHisLog)
{
    ASSERT_TRUE(shell::FormRegistry::isRegistered("TF_Ywygl"));
    auto* w = forms->form<TF_Ywygl>("TF_Ywygl");
    w->show();
    EXPECT_EQ(w->tName->text(), "默认员工");
    EXPECT_EQ(w->tCgje->text(), "0");
    EXPECT_EQ(w->gridDoc->rowCount(), 0);

    w->cxPageControl1->setCurrentIndex(1);
    dialogs.drive([](QDialog& d) {
        auto& e = dynamic_cast<SalesmanLogEditor&>(d);
        e.tNote->setPlainText(" 拜访 ");
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    w->btnLogAddClick();
    EXPECT_EQ(w->gridLog->rowCount(), 1);
    EXPECT_EQ(scalar("SELECT rz_note||u_sn FROM qvd_ywyrz"), "拜访100001");
    messages.yes();
    w->btnLogDeleClick();
    EXPECT_EQ(w->gridLog->rowCount(), 0);
}

} // namespace

} // namespace tarv::test
