#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "platform/report/report.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "tests/support/printers.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgrk;
using purchasing::TF_Cgrk_Add;
using purchasing::TF_Cgrk_Sele;

class CgrkTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        setSetting("cs_sprk='1', cs_shdj='0'");
        today = QDate::currentDate().toString("yyyy-MM-dd");
        receipt = "CJ" + QDate::currentDate().toString("yyMMdd") + "00001";
    }

    // An audited receipt of today into warehouse 100001 from supplier 100001.
    void auditedReceipt(const std::vector<test::Line>& lines)
    {
        purchaseReceipt(receipt, lines, {.date = today});
        test::YesToAll yes;
        ASSERT_TRUE(auditDocument(db(), s, receipt, yes));
    }

    void open()
    {
        w = forms->form<TF_Cgrk>(QStringLiteral("TF_Cgrk"));
        ASSERT_NE(w, nullptr);
        w->show();
    }

    void click(const char* name) { w->findChild<QPushButton*>(QLatin1String(name))->click(); }

    QString today, receipt;
    TF_Cgrk* w = nullptr;
};

TEST_F(CgrkTest, AReceiptIsReceivedInPartAndItsRestCancelled)
{
    auditedReceipt({{"G1", 10, 8}});
    open();
    // The receipt booked the goods as bought; they are not in the warehouse yet.
    EXPECT_EQ(row("SELECT printf('%g/%g', kc_sl, kc_zsl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "10/20");

    w->cxPage->setCurrentIndex(3);
    ASSERT_EQ(w->cxGrid9View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid9View->currentValue("j_sn").toString(), receipt);
    click("btnZdrk");
    EXPECT_EQ(w->cxPage->currentIndex(), 0);
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(w->cxGridView->currentValue("rk_sl").toDouble(), 10);

    // The line dialog refuses more than was bought, and nothing at all.
    dialogs.drive([](QDialog& d) {
        auto* line = qobject_cast<TF_Cgrk_Sele*>(&d);
        if (!line) return int(QDialog::Rejected);
        for (double q : {11.0, 0.0, 6.0}) {
            line->tsl->setValue(q);
            line->btnOKClick();
        }
        return int(QDialog::Accepted);
    });
    w->btnModiClick();
    EXPECT_EQ(messages.notices, QStringList({goodsInTooMuchText, goodsInZeroText}));
    EXPECT_EQ(w->trksl->text(), "6");

    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    EXPECT_EQ(row("SELECT printf('%d/%g/%s/%s', rk_status, rk_zsl, ghs_sn, ck_sn) FROM qvd_rkd WHERE gl_djh=?", {number}), "0/6/100001/100001");
    EXPECT_NE(w->jsn->text(), number);
    platform::report::Report printed;
    ASSERT_TRUE(w->setPrinPara(printed, number, 2));
    EXPECT_EQ(printed.variable("ghsName"), "普通供货商");
    EXPECT_EQ(printed.variable("jhDate"), today);

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid3View->rowCount(), 1);
    messages.yes();
    w->findChild<QAction*>("N_Check")->trigger();
    EXPECT_EQ(messages.questions.last(), "您确定要审核当前选中的单据吗！");
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {number}), "1");
    EXPECT_EQ(row("SELECT printf('%g', kc_sl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "16");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);

    w->cxPage->setCurrentIndex(3);
    ASSERT_EQ(w->cxGrid9View->rowCount(), 1);
    ASSERT_EQ(w->cxGrid10View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid10View->currentValue("jh_rksl").toDouble(), 6);
    EXPECT_EQ(w->cxGrid10View->currentValue("jh_sl").toDouble(), 10);

    messages.yes();
    click("btn_Qxck");
    EXPECT_TRUE(messages.questions.last().startsWith("您的操作将取消当前单据所有未入库的商品"));
    EXPECT_EQ(w->cxGrid9View->rowCount(), 0);
    const QString returned = row("SELECT gl_djh FROM qvd_thd WHERE th_status=1 AND th_note=?", {"单据" + receipt + "取消入库"});
    EXPECT_TRUE(returned.startsWith("CT"));

    // The goods-in audit stays while the return holds the cancelled rest.
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 1);
    const int asked = messages.questions.size();
    click("btn_UnCheck");
    EXPECT_TRUE(messages.notices.last().startsWith("入库单：" + number + "，至少有一种商品做了取消入库")) << messages.notices.last().toStdString();
    EXPECT_EQ(messages.questions.size(), asked);
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {number}), "1");
}

TEST_F(CgrkTest, ThePickerStagesWhatIsNotTakenAndClosingDropsOnlyTheOwnLines)
{
    auditedReceipt({{"G1", 5, 8}, {"G2", 4, 5}, {"G1", 3, 8}});
    open();
    dialogs.drive([](QDialog& d) {
        if (auto* line = qobject_cast<TF_Cgrk_Sele*>(&d)) {
            EXPECT_EQ(line->tsl->value(), 5); // what is still to come
            line->btnOKClick();
            return int(QDialog::Accepted);
        }
        auto* picker = qobject_cast<TF_Cgrk_Add*>(&d);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_EQ(picker->cxGrid1->rowCount(), 3);
        picker->cxGrid1->setCurrentRow(0);
        picker->addSelected();
        picker->cxGrid1->selectAll();
        picker->addSelected();
        EXPECT_EQ(picker->cxGrid3->rowCount(), 3);
        picker->btnOKClick();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Cgrk_Add", "TF_Cgrk_Sele"}));
    EXPECT_EQ(messages.notices, QStringList({goodsInRepeatedText}));
    EXPECT_EQ(w->cxGridView->rowCount(), 3);
    EXPECT_EQ(w->trksl->text(), "12");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0");

    const QString number = w->jsn->text();
    execSql(db(), "INSERT INTO qvd_rksp (gl_djh, g_sn, a_name, rk_sl, rk_zsl, j_sn, id2) VALUES (?, 'G2', '李四', 1, 1, ?, 0)", {number, receipt});
    messages.no();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(messages.questions.last(), "当前单据还未保存，是否保存？");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(row("SELECT group_concat(a_name) FROM qvd_rksp"), "李四");
}

TEST_F(CgrkTest, ABarcodeTakesTheOutstandingLineOnce)
{
    auditedReceipt({{"G2", 4, 5}});
    execSql(db(), "UPDATE qvd_jhsp SET g_sptm='690002' WHERE j_sn=?", {receipt});
    open();
    const struct {
        const char* typed;
        const char* notice; // empty: a line of one piece
        int lines;
    } scans[] = {{"nothing", goodsInNotFoundText, 0}, {"690002，香蕉", "", 1}, {"690002", goodsInRepeatedText, 1}};
    for (const auto& scan : scans) {
        messages.notices.clear();
        w->tSptm->setFocus();
        w->tSptm->setText(QString::fromUtf8(scan.typed));
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_EQ(messages.notices.join(""), QString::fromUtf8(scan.notice)) << scan.typed;
        EXPECT_EQ(w->cxGridView->rowCount(), scan.lines) << scan.typed;
    }
    EXPECT_EQ(row("SELECT printf('%g/%s/%s', rk_sl, j_sn, g_sptm) FROM qvd_rksp"), "1/" + receipt + "/690002");
    // Supplier and warehouse belong to the lines now.
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_FALSE(w->tghs->isEnabled());
}

TEST_F(CgrkTest, TheQueryTabSumsPerGoodsAndCancelsOnlyOnTheDocuments)
{
    auditedReceipt({{"G1", 10, 8}, {"G2", 4, 5}});
    DocumentEntry e(db(), s, *findKind("RK"));
    e.start(today);
    for (const char* goods : {"G1", "G2"}) {
        const qint64 link = row("SELECT id2 FROM qvd_jhsp WHERE j_sn=? AND g_sn=?", {receipt, goods}).toLongLong();
        ASSERT_NE(appendGoodsInLine(db(), s, e, link, 3, {}), 0);
    }
    const EntrySave saved = saveGoodsIn(db(), s, e, {.party = "100001", .warehouse = "100001", .staff = "100001", .date = today});
    ASSERT_EQ(saved.kind, EntrySave::Kind::Saved) << saved.message.toStdString();
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, saved.number, yes));
    open();

    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid5View->rowCount(), 2);
    EXPECT_EQ(w->lblRkd->text(), saved.number + " " + row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'"));

    // The summary of one goods and, under it, its lines within the same filters.
    w->rbHz->setChecked(true);
    w->tKey3->setText("G1");
    QTest::keyClick(w->tKey3, Qt::Key_Return);
    ASSERT_EQ(w->cxGrid6View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid6View->currentValue("rk_sl").toDouble(), 3);
    EXPECT_EQ(w->cxGrid6View->currentValue("jh_sl").toDouble(), 10);
    ASSERT_EQ(w->cxGrid7View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid7View->currentValue("gl_djh").toString(), saved.number);

    click("btn_UnCheck");
    EXPECT_EQ(messages.notices.last(), "取消审核只能在单据表进行！");
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {saved.number}), "1");

    // Every visit starts on the documents again.
    w->cxPage->setCurrentIndex(0);
    w->cxPage->setCurrentIndex(2);
    EXPECT_TRUE(w->rbDj->isChecked());
    EXPECT_EQ(w->cxGrid4View->rowCount(), 1);
}

} // namespace
