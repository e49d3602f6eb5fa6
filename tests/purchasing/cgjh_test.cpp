#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "platform/report/report.h"
#include "purchasing/cgjh.h"
#include "purchasing/modidatejh.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "tests/support/printers.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgjh;

class CgjhTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        execSql(db(), "UPDATE qvd_goods SET g_sptm='690002' WHERE g_sn='G2'");
        setSetting("cs_shdj='0', cs_possk='0', cs_cgje='0'");
        w = forms->form<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    void scan(const QString& code)
    {
        w->tSptm->setFocus();
        w->tSptm->setText(code);
        QTest::keyClick(w->tSptm, Qt::Key_Return);
    }

    QString scalar1(const char* sql, const SqlParams& p = {}) { return row(QString::fromUtf8(sql), p); }

    TF_Cgjh* w = nullptr;
};

TEST_F(CgjhTest, ABarcodeReceiptIsSavedPendingAndAuditedFromTheWindow)
{
    EXPECT_EQ(w->jsn->text(), "CJ" + QDate::currentDate().toString("yyMMdd") + "10001");
    scan("690001");
    scan("690002");
    scan("690002");
    ASSERT_EQ(w->cxGridView->rowCount(), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "a scan's Enter went on to the line grid";
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20); // paid follows payable: 10 + 5 + 5
    scan("nothing");
    EXPECT_EQ(messages.notices.last(), "没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(w->tSptm->text(), "nothing");

    // Part paid, the rest owed to the supplier.
    w->comJsfs->setCurrentIndex(1);
    w->tsfje->setValue(5);
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    EXPECT_EQ(scalar1("SELECT j_status||'/'||j_yfje||'/'||j_sfje||'/'||ghs_sn||'/'||ck_sn FROM qvd_jhd WHERE j_sn=?", {number}),
              "0/20.0/5.0/100001/100001");
    // The window starts the next receipt at once.
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    EXPECT_NE(w->jsn->text(), number);

    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->pending->currentNumber(), number);

    // The header editor moves it to the day before, with its lines.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    dialogs.drive([&](QDialog& d) {
        auto* editor = qobject_cast<purchasing::TF_ModiDateJh*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->dateCg->setDate(yesterday);
        editor->btnSaveClick();
        return int(QDialog::Accepted);
    });
    w->pending->btn_DateClick();
    const QString moved = "CJ" + yesterday.toString("yyMMdd") + "10001";
    EXPECT_EQ(w->pending->currentNumber(), moved);
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhsp WHERE j_sn=?", {moved}), "3");

    // 审核全部 books what the list holds: stock and the supplier's payable follow.
    messages.yes();
    w->pending->findChild<QPushButton*>("btn_Check")->click();
    EXPECT_EQ(scalar1("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {moved}), "1");
    EXPECT_EQ(scalar1("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'"), "22");
    EXPECT_EQ(scalar1("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "15");
    EXPECT_EQ(w->pending->currentNumber(), "");

    test::YesToAll yes;
    ASSERT_TRUE(unauditPurchaseReceipt(db(), s, moved, yes));
    EXPECT_EQ(scalar1("SELECT kc_sl FROM qvd_kcsp WHERE g_sn='G2' AND ck_sn='100001'"), "20");
    EXPECT_EQ(scalar1("SELECT ghs_lwje FROM qvd_ghsxx WHERE ghs_sn='100001'"), "0");
}

TEST_F(CgjhTest, TheOldGoodsKeyTakesGoodsFromThePickerThroughTheLineDialog)
{
    dialogs.drive([](QDialog& d) {
        if (auto* picker = qobject_cast<ui::GoodsPicker*>(&d)) {
            picker->tsearch->setText(QStringLiteral("G2"));
            picker->addSelected(); // one goods: the line dialog
            picker->btnOKClick();
            return int(QDialog::Accepted);
        }
        if (auto* line = qobject_cast<ui::LineDialog*>(&d)) {
            line->tsl->setValue(4);
            line->btnOKClick();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Cgjh_Add", "TF_Cgjh_Sele"}));
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(scalar1("SELECT g_sn||'/'||jh_sl||'/'||a_name FROM qvd_jhsp WHERE j_sn=?", {w->jsn->text()}), "G2/4.0/admin");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 20);
}

TEST_F(CgjhTest, TheReportTakesTheBoxesBeforeTheSaveAndTheStoredDocumentAfter)
{
    scan("690001");
    scan("690002");
    w->tnote->setText(QStringLiteral("急\"件"));
    platform::report::Report r;
    ASSERT_TRUE(w->setPrinPara(r, w->jsn->text(), 1));
    EXPECT_EQ(r.variable("ghsName"), "普通供货商");
    EXPECT_EQ(r.variable("Note"), "急\"件");
    EXPECT_EQ(r.variable("xxyf"), "15");
    EXPECT_EQ(r.variable("yf"), "壹拾伍元整");
    EXPECT_EQ(r.variable("checker"), "");

    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    platform::report::Report stored;
    ASSERT_TRUE(w->setPrinPara(stored, number, 2));
    EXPECT_EQ(stored.variable("ghsName"), "普通供货商");
    w->printStored(number, true);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(CgjhTest, ARefusedSaveKeepsTheWindowAndItsLines)
{
    scan("690001");
    w->tghs->setText(" ");
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages.notices.last(), "请选择供货商！");
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhd"), "0");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_TRUE(w->btnOK->isEnabled());

    messages.no();
    w->tghs->setText(QStringLiteral("普通供货商"));
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(scalar1("SELECT count(*) FROM qvd_jhd"), "0");
    EXPECT_EQ(w->cxGridView->rowCount(), 1);
}

TEST_F(CgjhTest, ClosingWithLinesAsksAndNoDropsOnlyTheOwnLines)
{
    execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, a_name, jh_sl, jh_zje) VALUES (?, 'G2', '李四', 1, 5)", {w->jsn->text()});
    // The other operator's line under the proposed number moves this one on.
    scan("690001");
    EXPECT_NE(w->jsn->text(), scalar1("SELECT j_sn FROM qvd_jhsp WHERE a_name='李四'"));
    messages.cancel();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(messages.questions.last(), "当前单据还未保存，是否保存？");
    EXPECT_TRUE(w->isVisible());
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scalar1("SELECT group_concat(a_name) FROM qvd_jhsp"), "李四");
}

TEST_F(CgjhTest, InGridEditsAreStoredAndTheTotalsFollow)
{
    scan("690001");
    const QVariant id = w->cxGridView->currentKey();
    emit w->cxGridView->cellEdited(id, QStringLiteral("jh_sl"), QStringLiteral("3"));
    EXPECT_EQ(scalar1("SELECT jh_sl||'/'||jh_zje FROM qvd_jhsp WHERE id=?", {id}), "3.0/30.0");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 30);
}

TEST_F(CgjhTest, ASaveWhileACellIsBeingTypedIntoSavesWhatWasTyped)
{
    scan("690001");
    QTableView* view = w->cxGridView->view();
    const int column = w->cxGridView->columnOrder().indexOf("jh_sl");
    ASSERT_GE(column, 0);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, column));
    QTest::keyClick(view, Qt::Key_3);
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    const QString number = w->jsn->text();
    messages.yes();
    w->btnOKClick();
    EXPECT_EQ(scalar1("SELECT j_yfje||'/'||j_sfje FROM qvd_jhd WHERE j_sn=?", {number}), "30.0/30.0");
}

TEST_F(CgjhTest, ADateChangeRenumbersAndAFutureDateIsAsked)
{
    scan("690001");
    const QString before = w->jsn->text();
    messages.no();
    w->dateCg->setDate(QDate::currentDate().addDays(3));
    EXPECT_TRUE(messages.questions.last().startsWith("您选择的日期："));
    EXPECT_EQ(w->dateCg->date(), QDate::currentDate());
    EXPECT_EQ(w->jsn->text(), before);

    w->dateCg->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(w->jsn->text(), "CJ" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001");
    EXPECT_EQ(scalar1("SELECT j_sn FROM qvd_jhsp"), w->jsn->text());
}

} // namespace
