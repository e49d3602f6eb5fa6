/*
 * Drives the goods-in form through its tabs against a test database and checks both the widgets
 * and the stored rows. Most tests first audit a purchase receipt, then open the form and let it
 * receive, audit, cancel or query against that receipt. Page 0 holds the new document, 1 the
 * pending ones, 2 the query over audited ones and 3 the receipts with goods still to come. Answers
 * to questions and handlers for modal dialogs have to be set before the action that raises them,
 * because the action does not return until it is answered.
 */
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "tests/support/printers.h"
#include "ui/document/querytab.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listreport.h"

#include <QAction>
#include <QBoxLayout>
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

// The tests share one receipt number and one day, both set here, while each test chooses the lines
// of the receipt. `w` stays null until open() is called, so settings and database rows the form
// should start with are put in place before that.
class CgrkTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // With cs_shdj at '0' a saved document stays pending, which is what lets the tests find it
        // on page 1 and audit it there.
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

    // The name must be that of an existing push button: the result of the lookup is used without a
    // check.
    void click(const char* name) { w->findChild<QPushButton*>(QLatin1String(name))->click(); }

    // A pending goods-in of `quantity` on each line of the receipt, into warehouse 100001.
    QString pendingGoodsIn(double quantity)
    {
        // Goes through the document services instead of the form, so a test can start from a saved
        // document. Each receipt line is linked by its id2 and gets the same quantity: 3 on a
        // receipt of G1 and G2 gives two lines and a header total of 6. The result is pending
        // until a test audits it.
        DocumentEntry e(db(), s, *findKind("RK"));
        e.start(today);
        RowSet links = openSelect(db(), "SELECT id2 FROM qvd_jhsp WHERE j_sn=? ORDER BY id", {receipt});
        while (links.next()) EXPECT_NE(appendGoodsInLine(db(), s, e, links.value(0).toLongLong(), quantity, {}), 0);
        const EntrySave saved = saveGoodsIn(db(), s, e, {.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"});
        EXPECT_EQ(saved.kind, EntrySave::Kind::Saved) << saved.message.toStdString();
        return saved.number;
    }

    // The object names of the buttons in the column that holds `last`, top down.
    static QStringList buttonColumn(QWidget* last)
    {
        // Looks among the vertical layouts of the parent for the one holding `last` directly.
        // Spacers have no widget and are passed over, as are hidden buttons. isHidden() reads the
        // button's own flag, so the column can be read even while its tab is not the current one.
        // An empty list means that no such column was found.
        for (auto* column : last->parentWidget()->findChildren<QVBoxLayout*>()) {
            if (column->indexOf(last) < 0) continue;
            QStringList names;
            for (int i = 0; i < column->count(); ++i)
                if (QWidget* b = column->itemAt(i)->widget(); b && !b->isHidden()) names << b->objectName();
            return names;
        }
        return {};
    }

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
    // Takes the whole outstanding receipt into the new document and turns to page 0, so the one
    // line starts at the full 10.
    click("btnZdrk");
    EXPECT_EQ(w->cxPage->currentIndex(), 0);
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(w->cxGridView->currentValue("rk_sl").toDouble(), 10);

    // The line dialog refuses more than was bought, and nothing at all.
    dialogs.drive([](QDialog& d) {
        auto* line = qobject_cast<TF_Cgrk_Sele*>(&d);
        if (!line) return int(QDialog::Rejected);
        // Tried in turn against the 10 bought: 11 is too much, 0 is nothing, 6 is accepted. The
        // two refusals leave their notices in that order, which the check after the dialog relies
        // on.
        for (double q : {11.0, 0.0, 6.0}) {
            line->tsl->setValue(q);
            line->btnOKClick();
        }
        return int(QDialog::Accepted);
    });
    w->btnModiClick();
    EXPECT_EQ(messages.notices, QStringList({goodsInTooMuchText, goodsInZeroText}));
    EXPECT_EQ(w->trksl->text(), "6");

    // Kept before saving, since a successful save puts the next number into the box and the stored
    // document could no longer be found through it.
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    // Status 0 is a pending document, followed by its total of 6, the supplier and the warehouse.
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
    // Only the audit moves the stock: 10 on hand plus the 6 received makes 16. The document leaves
    // the pending list at the same moment.
    EXPECT_EQ(row("SELECT printf('%g', kc_sl) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), "16");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);

    w->cxPage->setCurrentIndex(3);
    // The receipt is still listed because 6 of its 10 have come in and 4 are outstanding.
    ASSERT_EQ(w->cxGrid9View->rowCount(), 1);
    ASSERT_EQ(w->cxGrid10View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid10View->currentValue("jh_rksl").toDouble(), 6);
    EXPECT_EQ(w->cxGrid10View->currentValue("jh_sl").toDouble(), 10);

    messages.yes();
    click("btn_Qxck");
    EXPECT_TRUE(messages.questions.last().startsWith("您的操作将取消当前单据所有未入库的商品"));
    EXPECT_EQ(w->cxGrid9View->rowCount(), 0);
    // Cancelling writes the rest onto a purchase return that is audited at once. Its number is not
    // known beforehand, so it is looked up by the note, which names the receipt.
    const QString returned = row("SELECT gl_djh FROM qvd_thd WHERE th_status=1 AND th_note=?", {"单据" + receipt + "取消入库"});
    EXPECT_TRUE(returned.startsWith("CT"));

    // The goods-in audit stays while the return holds the cancelled rest.
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 1);
    // The refusal has to come before any confirmation, so the number of questions must be the same
    // after the click as before it.
    const int asked = messages.questions.size();
    click("btn_UnCheck");
    EXPECT_TRUE(messages.notices.last().startsWith("入库单：" + number + "，至少有一种商品做了取消入库")) << messages.notices.last().toStdString();
    EXPECT_EQ(messages.questions.size(), asked);
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {number}), "1");
}

// The receipt carries G1 twice, with 5 and with 3. A repeat is judged by receipt line and not by
// goods, so both G1 lines can be taken into the same document.
TEST_F(CgrkTest, ThePickerStagesWhatIsNotTakenAndClosingDropsOnlyTheOwnLines)
{
    auditedReceipt({{"G1", 5, 8}, {"G2", 4, 5}, {"G1", 3, 8}});
    open();
    dialogs.drive([](QDialog& d) {
        // Opened only for the single selection. The later selection of all three rows is staged
        // without it, so it appears once in dialogs.shown.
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
        // The first row is staged already: it brings one notice, and the other two are still
        // added. That makes three lines with 5 + 4 + 3 = 12 pieces.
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
    // A line of another operator under the same number. Closing without saving must delete by
    // number and operator together, or this line would go too.
    execSql(db(), "INSERT INTO qvd_rksp (gl_djh, g_sn, a_name, rk_sl, rk_zsl, j_sn, id2) VALUES (?, 'G2', '李四', 1, 1, ?, 0)", {number, receipt});
    // Answers the question whether to save, which Escape raises while the document has lines. With
    // No the form closes and its own lines are dropped.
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
    // The scans build on each other: the third is a repeat only because the second added its line.
    // The second also shows that a full-width comma and a name behind the barcode do not keep it
    // from being found.
    const struct {
        const char* typed;
        const char* notice; // empty: a line of one piece
        int lines;
    } scans[] = {{"nothing", goodsInNotFoundText, 0}, {"690002，香蕉", "", 1}, {"690002", goodsInRepeatedText, 1}};
    for (const auto& scan : scans) {
        // Cleared on each pass so that the comparison sees only this scan's notice. The line count
        // is not reset and runs on from pass to pass.
        messages.notices.clear();
        w->tSptm->setFocus();
        w->tSptm->setText(QString::fromUtf8(scan.typed));
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_EQ(messages.notices.join(""), QString::fromUtf8(scan.notice)) << scan.typed;
        EXPECT_EQ(w->cxGridView->rowCount(), scan.lines) << scan.typed;
    }
    // A scan takes one piece, although 4 are outstanding, and keeps the link to the receipt and
    // the barcode.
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
        // The link belongs to the receipt line, so it is fetched for each goods separately. Both
        // lines receive 3, out of 10 bought for G1 and 4 for G2.
        const qint64 link = row("SELECT id2 FROM qvd_jhsp WHERE j_sn=? AND g_sn=?", {receipt, goods}).toLongLong();
        ASSERT_NE(appendGoodsInLine(db(), s, e, link, 3, {}), 0);
    }
    const EntrySave saved = saveGoodsIn(db(), s, e, {.date = today, .party = "100001", .warehouse = "100001", .staff = "100001"});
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

    // Pressed while the summary is showing, where a row stands for goods and not for one document.
    // The button must refuse and leave the status at 1.
    click("btn_UnCheck");
    EXPECT_EQ(messages.notices.last(), "取消审核只能在单据表进行！");
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {saved.number}), "1");

    // Every visit starts on the documents again.
    w->cxPage->setCurrentIndex(0);
    w->cxPage->setCurrentIndex(2);
    EXPECT_TRUE(w->rbDj->isChecked());
    EXPECT_EQ(w->cxGrid4View->rowCount(), 1);
}

TEST_F(CgrkTest, TheQueryTabButtonsKeepTheirOrderAndAnEmptyWarehouseBoxFiltersNothing)
{
    auditedReceipt({{"G1", 10, 8}});
    const QString number = pendingGoodsIn(2);
    test::YesToAll yes;
    ASSERT_TRUE(auditDocument(db(), s, number, yes));
    open();
    // The order is read from the layout and not from the screen, so a button that is moved, hidden
    // or added in this column makes the comparison fail.
    EXPECT_EQ(buttonColumn(w->findChild<QPushButton*>("btn_Exit3")),
              QStringList({"btn_ChaKan3", "btn_Prin3", "btn_Export3", "btn_UnCheck", "btn_UnCheckAll", "btn_Exit3"}));

    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 1);
    // Leaves the box with no warehouse at all, not even the entry for all of them. The search must
    // then leave the warehouse out of its conditions and still find the document.
    w->comCk3->clear();
    w->query->search();
    EXPECT_EQ(w->cxGrid4View->rowCount(), 1);
}

// Goods-in may be saved without a supplier; such a document stays on the pending list to be
// audited or deleted there.
TEST_F(CgrkTest, APendingDocumentWithoutASupplierStaysListed)
{
    auditedReceipt({{"G1", 10, 8}});
    const QString number = pendingGoodsIn(3);
    // The helper saves with a supplier, so the field is emptied afterwards. A list that required a
    // matching supplier record would lose the document here, and nobody could audit or delete it
    // from this page.
    execSql(db(), "UPDATE qvd_rkd SET ghs_sn='' WHERE gl_djh=?", {number});
    open();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2View->currentValue("gl_djh").toString(), number);
}

TEST_F(CgrkTest, ThePendingTabShowsTheWarehouseAndKeepsTheQuantityOfItsLines)
{
    auditedReceipt({{"G1", 10, 8}, {"G2", 4, 5}});
    const QString number = pendingGoodsIn(3);
    open();
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    ASSERT_EQ(w->cxGrid3View->rowCount(), 2);
    // Found by its own texts: no supplier search, no date order, no header editor.
    for (const char* hidden : {"tGhsName", "btnSearchGhs", "comSort"})
        EXPECT_TRUE(w->pending->findChild<QWidget*>(hidden)->isHidden()) << hidden;
    // On this page the label named lblGhs carries the name of the warehouse.
    EXPECT_EQ(w->pending->findChild<QLabel*>("lblGhs")->text(), row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'"));
    EXPECT_EQ(buttonColumn(w->findChild<QPushButton*>("btn_Exit")),
              QStringList({"btn_ChaKan", "btn_Dele", "btn_Exit", "btn_Prin", "btn_Check", "btn_Export"}));

    // Answers the line dialog that btnTab2ModiClick() opens further down, changing the quantity
    // from 3 to 1.
    dialogs.drive([](QDialog& d) {
        auto* line = qobject_cast<TF_Cgrk_Sele*>(&d);
        if (!line) return int(QDialog::Rejected);
        line->tsl->setValue(1);
        line->btnOKClick();
        return int(QDialog::Accepted);
    });
    w->cxGrid3View->setCurrentRow(0);
    w->pending->btnTab2ModiClick();
    // The header total must follow its lines: 3 + 3 is 6 at first, 1 + 3 is 4 after the change,
    // and 3 remains once the changed line is deleted.
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl) FROM qvd_rkd WHERE gl_djh=?", {number}), "4");
    messages.yes();
    w->cxGrid3View->setCurrentRow(0);
    w->pending->btnDeleClick();
    EXPECT_EQ(row("SELECT printf('%g', rk_zsl) FROM qvd_rkd WHERE gl_djh=?", {number}), "3");
}

TEST_F(CgrkTest, EachVisitOfThePendingTabSearchesOnceWithAnEmptyKey)
{
    auditedReceipt({{"G1", 10, 8}});
    pendingGoodsIn(3);
    open();
    w->cxPage->setCurrentIndex(1);
    auto* key = w->pending->findChild<ui::KeyBox*>("tchkKey");
    // A key that matches no document. The empty list proves that it really filters, so finding the
    // document again on the next visit shows that the key was cleared.
    key->setText("没有这张单");
    w->pending->search();
    ASSERT_EQ(w->cxGrid2View->rowCount(), 0);
    w->cxPage->setCurrentIndex(0);

    // A search closes the list and opens it again: the openings count.
    auto* list = w->pending->findChild<NamedQuery*>("Q_Shdj");
    int searches = 0;
    QObject counting;
    // The model resets on closing as well as on opening, so one search gives more than one signal.
    // Adding isOpen() counts only resets that leave the query open. `counting` is declared after
    // `searches` and is destroyed first, which ends the connection before the counter it refers to
    // is gone.
    QObject::connect(list, &QAbstractItemModel::modelReset, &counting, [&] { searches += list->isOpen(); });
    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
}

TEST_F(CgrkTest, ThePendingListPrintsItsQuantityAsTheSettingsShowIt)
{
    // Changed before the form is built, so that both the form and its report see three decimals.
    s.quantityDecimals = 3;
    open();
    w->cxPage->setCurrentIndex(1);
    QStringList patterns;
    for (const platform::report::Band& band : ui::listReportTemplate(w->pending->listReport()).bands)
        for (const platform::report::Object& o : band.objects)
            if (o.text.contains("rk_zsl")) patterns << o.pattern;
    // A list of two equal patterns: the objects naming rk_zsl must be exactly two, and both must
    // use the three-decimal pattern.
    EXPECT_EQ(patterns, QStringList(2, quantityDisplayPattern(3))) << "the row and its total";
}

TEST_F(CgrkTest, TheNewDocumentShowsItsQuantityInPlaceOfMoney)
{
    auditedReceipt({{"G2", 4, 5}});
    // The receipt line gets its barcode directly in the table, before the form opens, so that the
    // scan below can find it.
    execSql(db(), "UPDATE qvd_jhsp SET g_sptm='690002' WHERE j_sn=?", {receipt});
    open();
    w->tSptm->setText("690002");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_FALSE(w->trksl->isHidden());
    EXPECT_EQ(w->trksl->text(), "1");
    for (QWidget* money : std::initializer_list<QWidget*>{w->tyfje, w->tsfje, w->comJsfs}) EXPECT_TRUE(money->isHidden()) << money->objectName().toStdString();
    // The goods-in scan refuses a repeat by itself.
    EXPECT_FALSE(w->actNoRepeat->isVisible());
}

TEST_F(CgrkTest, AnEmptyAuditOnSaveSettingLeavesTheDocumentPending)
{
    // An empty value must act like '0' and not like consent to auditing on save: the question
    // still speaks of a pending document and the stored status stays 0.
    setSetting("cs_shdj=''");
    auditedReceipt({{"G2", 4, 5}});
    execSql(db(), "UPDATE qvd_jhsp SET g_sptm='690002' WHERE j_sn=?", {receipt});
    open();
    w->tSptm->setText("690002");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().startsWith("单据保存后处于“未审核”状态"));
    EXPECT_EQ(row("SELECT rk_status FROM qvd_rkd WHERE gl_djh=?", {number}), "0");
}

// One setting of the two bindings and its effect on the warehouse box. operatorBound goes into
// cs_cgyh and partnersBound into cs_shtc, and leftOut is how many warehouses the box must then
// lack.
struct GoodsInWarehouseCase {
    const char* name;
    const char* operatorBound;
    const char* partnersBound;
    int leftOut; // of the warehouses
};

class CgrkWarehouseTest : public CgrkTest, public ::testing::WithParamInterface<GoodsInWarehouseCase> {};

TEST_P(CgrkWarehouseTest, TheWarehouseBoxFollowsTheOperatorsBinding)
{
    const GoodsInWarehouseCase& c = GetParam();
    // A warehouse whose binding columns name only somebody else. The count below is taken after
    // this insert and so includes it.
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100009', '别人的仓库', '100009,', '别人,')");
    const int all = row("SELECT count(*) FROM qvd_ckxx").toInt();
    setSetting(QString("cs_cgyh='%1', cs_shtc='%2'").arg(c.operatorBound, c.partnersBound));
    s.operatorRoleNo = "100002";
    open();
    w->FormActivate();
    EXPECT_EQ(w->comCk->count(), all - c.leftOut);
}

// Only the operator's own binding hides the foreign warehouse, leaving all - 1 entries. With just
// the partners' binding on, the box still shows all of them.
INSTANTIATE_TEST_SUITE_P(Bindings, CgrkWarehouseTest,
                         ::testing::Values(GoodsInWarehouseCase{"operator_bound", "1", "0", 1}, GoodsInWarehouseCase{"partners_bound_only", "0", "1", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
