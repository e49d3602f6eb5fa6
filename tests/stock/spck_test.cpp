// The goods-out window driven through its widgets: sales audited with goods-out a step of its
// own, their goods issued by scan, picker and whole sales, audited, listed and cancelled.
#include "tests/stock/stock_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsout.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "platform/report/report.h"
#include "stock/spck.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "ui/currencyedit.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using stock::TF_Spck;
using stock::TF_Spck_Add;
using stock::TF_Spck_Sele;

const QString day = QStringLiteral("2026-12-10");

class SpckTest : public test::StockFixture {
protected:
    // The clock stands at 10:00 on the date held in day, so documents entered with day belong to
    // the current day. The barcodes go in by goods: G1 gets A1 and any other goods B1, the same
    // pair that sale() writes into its lines, so a scan of A1 means G1.
    void SetUp() override
    {
        StockFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
        setSetting("cs_spck='1', cs_shdj='0', cs_kc='0'");
        execSql(db(), "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_lwje, kh_default) "
                      "VALUES ('100002', '老王商行', 'lwsh', '王五', '555', '东街1号', 0, 0)");
        execSql(db(), "UPDATE qvd_goods SET g_sptm=CASE g_sn WHEN 'G1' THEN 'A1' ELSE 'B1' END");
    }

    // An audited sale; its goods wait for their issue.
    QString sale(const std::vector<std::pair<const char*, double>>& lines, const QString& customer = QStringLiteral("100001"),
                 const QString& warehouse = QStringLiteral("100001"), const QString& note = {})
    {
        // Customer and warehouse can be chosen per sale, while date, staff, price 15 and factor 1
        // stay fixed. The note is set after the braces because it is the one header field that
        // some callers leave empty.
        DocumentHeader h{.date = day, .party = customer, .warehouse = warehouse, .staff = "100001"};
        h.note = note;
        std::vector<DocumentLine> l;
        for (const auto& [goods, quantity] : lines)
            l.push_back({.goods = goods, .quantity = quantity, .price = 15, .factor = 1.0, .unit = "个",
                         .barcode = QString(goods) == QLatin1String("G1") ? "A1" : "B1", .batch = "2026-11-01"});
        const QString number = saveDocument(db(), s, *findKind("XS"), h, l).number;
        // Questions raised by the audit are answered with yes. The result is checked with EXPECT,
        // since the ASSERT macros return without a value and cannot stand in a function that
        // returns the number.
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, number, yes));
        return number;
    }
    // Gives the id2 of the first line with these goods, which issued() passes on as the sales line
    // to take from. In a sale of G2 5 and G2 3 this is the line of 5. With no such line the result
    // is 0.
    qint64 link(const QString& sale, const char* goods)
    {
        return scalar("SELECT id2 FROM qvd_lsxssp WHERE gl_djh=? AND g_sn=? ORDER BY id LIMIT 1", {sale, goods}).toLongLong();
    }
    // An audited issue of `quantity` of each line given, saved by the engine.
    QString issued(const std::vector<std::pair<qint64, double>>& lines, const QString& warehouse = QStringLiteral("100001"), bool audit = true)
    {
        // The header's customer is 100001 whatever customer the sale had; the print test relies on
        // that difference. The warehouse must be the one the sale was made from, so a sale from
        // 100002 needs it passed here too.
        DocumentEntry e(db(), s, *findKind("CK"));
        e.start(day);
        for (const auto& [l, q] : lines) EXPECT_NE(appendMoveLine(db(), s, goodsOutMove(), e, l, q, {}), 0);
        const EntrySave r = saveGoodsOut(db(), s, e, {.date = day, .party = "100001", .warehouse = warehouse, .staff = "100001"});
        EXPECT_EQ(r.kind, EntrySave::Kind::Saved) << r.message.toStdString();
        test::YesToAll yes;
        if (audit) EXPECT_TRUE(auditDocument(db(), s, r.number, yes));
        return r.number;
    }
    // Reads "warehouse stock/total stock" of the goods as one string, so that one comparison
    // covers both places an audit has to book. For example "17/15" means 17 in this warehouse by
    // qvd_kcsp and 15 in all by g_kc. The %g format drops the decimals of whole numbers.
    QString physical(const char* goods, const QString& warehouse = QStringLiteral("100001"))
    {
        return row("SELECT printf('%g/', kc_sl) || (SELECT printf('%g', g_kc) FROM qvd_goods WHERE g_sn=?) FROM qvd_kcsp WHERE g_sn=? AND ck_sn=?",
                   {goods, goods, warehouse});
    }
    // Reads "0" for a pending document and "1" for an audited one.
    QString status(const QString& number) { return row("SELECT ck_status FROM qvd_ckd WHERE gl_djh=?", {number}); }

    // Tests call this after their sales and settings are in place. A failed ASSERT leaves only
    // this function, not the test that called it.
    void open()
    {
        w = forms->form<TF_Spck>(QStringLiteral("TF_Spck"));
        ASSERT_NE(w, nullptr);
        w->show();
    }
    // The name is the button's object name in the window. It has to exist there, because the
    // pointer found is used unchecked.
    void click(const char* name) { w->findChild<QPushButton*>(QLatin1String(name))->click(); }

    TF_Spck* w = nullptr;
};

TEST_F(SpckTest, ASaleIsIssuedByScanPickerAndDialogAuditedListedAndCancelled)
{
    // Two separate lines of G2 make 8 pieces, which shows whether the window works by sales line
    // or by goods. With 5 of G1 issued beforehand, 5, 5 and 3 remain open, 13 in all.
    const QString xs = sale({{"G1", 10}, {"G2", 5}, {"G2", 3}});
    const QString first = issued({{link(xs, "G1"), 5}});
    // The sale left the physical stock alone; the first issue took 5.
    EXPECT_EQ(physical("G1"), "5/5");
    open();
    EXPECT_EQ(w->windowTitle(), "商品出库");
    EXPECT_EQ(w->cxPage->tabText(3), "待出库单据查询");
    EXPECT_EQ(w->findChild<ui::KeyBox*>("tkh"), w->tghs);

    // One scan with Enter writes one piece of the first open line of these goods. The line
    // remembers its sale in gl_djh2, and the customer of that sale goes into the header box.
    w->tSptm->setText("A1");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    ASSERT_EQ(w->cxGridView->rowCount(), 1);
    EXPECT_EQ(row("SELECT printf('%g/%s/%s', ck_sl, gl_djh2, g_sptm) FROM qvd_cksp WHERE gl_djh=?", {w->jsn->text()}), "1/" + xs + "/A1");
    EXPECT_EQ(w->tghs->text(), row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'"));

    // The same handler answers both dialogs, because the quantity dialog opens inside the picker's
    // addSelected() while the picker is still running. Anything else is rejected, so an unexpected
    // dialog cannot hang the test.
    dialogs.drive([](QDialog& d) {
        if (auto* line = qobject_cast<TF_Spck_Sele*>(&d)) {
            EXPECT_EQ(line->tsl->value(), 5); // the rest of the first goods line of G2
            line->btnOKClick();
            return int(QDialog::Accepted);
        }
        auto* picker = qobject_cast<TF_Spck_Add*>(&d);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_TRUE(picker->btnZdrk->isHidden()) << "the document has a line";
        EXPECT_EQ(picker->cxGrid1->rowCount(), 3);
        // Rows count from 0: row 0 is the scanned G1 line, row 1 the G2 line of 5 and row 2 the G2
        // line of 3. A single selected row asks for its quantity.
        picker->cxGrid1->setCurrentRow(1);
        picker->addSelected();
        // The scanned line and the staged one are refused with one message; the last is staged.
        picker->cxGrid1->selectAll();
        // With several rows selected no quantity is asked: the list of shown dialogs below holds
        // TF_Spck_Sele just once. Row 2 is staged with its full rest of 3.
        picker->addSelected();
        EXPECT_EQ(picker->cxGrid3->rowCount(), 2);
        picker->btnOKClick();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Spck_Add", "TF_Spck_Sele"}));
    EXPECT_EQ(messages.notices, QStringList({goodsInRepeatedText}));
    // One scanned line and two staged ones. The picker writes to the document only what it had
    // staged.
    ASSERT_EQ(w->cxGridView->rowCount(), 3);

    // 10 sold, 5 issued: 6 and nothing are refused, 5 goes.
    messages.notices.clear();
    // This replaces the handler used for the picker. The limit for the G1 line is what the sale
    // still has open, 10 - 5 = 5, and not the single piece the line holds so far. The two refused
    // tries each leave a notice, in the order of the loop.
    dialogs.drive([](QDialog& d) {
        auto* line = qobject_cast<TF_Spck_Sele*>(&d);
        if (!line) return int(QDialog::Rejected);
        for (double q : {6.0, 0.0, 5.0}) {
            line->tsl->setValue(q);
            line->btnOKClick();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(w->cxGridView->locate("g_sn", "G1"));
    w->btnModiClick();
    EXPECT_EQ(messages.notices, QStringList({goodsOutTooMuchText, goodsOutZeroText}));
    // 5 of G1 plus 5 and 3 of G2.
    EXPECT_EQ(w->trksl->text(), "13");

    // The number is kept before F5 saves the document, so that every later check looks at this
    // document whatever the window shows by then.
    const QString number = w->jsn->text();
    messages.yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages.questions.last().contains("处于“未审核”状态的出库单"));
    EXPECT_EQ(row("SELECT printf('%d/%g/%s', ck_status, ck_zsl, kh_sn) FROM qvd_ckd WHERE gl_djh=?", {number}), "0/13/100001");
    EXPECT_EQ(physical("G1"), "5/5") << "a pending document books nothing";

    // The second tab lists pending documents, and N_Check audits the one row there. Only now does
    // the stock move: G1 goes from 5 to 0 and G2 from 20 to 12.
    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    messages.yes();
    w->findChild<QAction*>("N_Check")->trigger();
    EXPECT_EQ(status(number), "1");
    EXPECT_EQ(physical("G1"), "0/0");
    EXPECT_EQ(physical("G2"), "12/12");
    // By now 10 of G1 and 8 of G2 have been issued, which is the whole sale.
    EXPECT_EQ(row("SELECT ls_crk FROM qvd_lsxsd WHERE gl_djh=?", {xs}), "1");

    // The third tab lists audited documents, here the one issued first and the one just audited.
    // Its radio buttons switch between documents, totals by goods and single lines.
    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->cxGrid4View->rowCount(), 2);
    w->rbHz->click();
    // A sales line issued twice counts its sold quantity once.
    ASSERT_TRUE(w->cxGrid6View->locate("g_sn", "G1"));
    // Issued is 5 + 5 = 10 over two documents. Adding the sold quantity once per issue line would
    // give 20 instead of 10.
    EXPECT_EQ(w->cxGrid6View->currentValue("cksl").toDouble(), 10);
    EXPECT_EQ(w->cxGrid6View->currentValue("lssl").toDouble(), 10);
    ASSERT_TRUE(w->cxGrid6View->locate("g_sn", "G2"));
    // The two G2 lines are different sales lines, so both count: 5 + 3 = 8.
    EXPECT_EQ(w->cxGrid6View->currentValue("lssl").toDouble(), 8);
    // The totals by goods have no single document to cancel, so the button answers with a notice.
    // The test has to go back to the document list before it can cancel.
    click("btn_UnChk");
    EXPECT_EQ(messages.notices.last(), "取消审核只能在单据表进行！");
    w->rbMx->click();
    // One line of the first issue and three of the second.
    EXPECT_EQ(w->cxGrid8View->rowCount(), 4);

    w->rbDj->click();
    // Cancelling works on the current row, and the list holds two documents, so the right one has
    // to be found first. Its 5 of G1 and 8 of G2 return to stock, while the first issue keeps its
    // 5.
    ASSERT_TRUE(w->cxGrid4View->locate("gl_djh", number));
    messages.yes();
    click("btn_UnChk");
    EXPECT_EQ(status(number), "0");
    EXPECT_EQ(status(first), "1");
    EXPECT_EQ(physical("G1"), "5/5");
    EXPECT_EQ(physical("G2"), "20/20");
}

TEST_F(SpckTest, AWholeSaleFromTheFourthTabFillsTheNewDocumentWithItsHeaderAndOpenLines)
{
    // G1 is issued in full, so only the 5 of G2 are left to take over. The second sale puts
    // another row into the list, which makes the choice of row matter.
    const QString xs = sale({{"G1", 4}, {"G2", 5}}, "100002", "100001", "加急");
    issued({{link(xs, "G1"), 4}});
    const QString other = sale({{"G2", 2}});
    open();
    w->cxPage->setCurrentIndex(3);
    ASSERT_EQ(w->cxGrid9View->rowCount(), 2);
    ASSERT_TRUE(w->cxGrid9View->locate("gl_djh", xs));
    EXPECT_EQ(w->cxGrid10View->rowCount(), 1) << "only the open line";
    // The button takes the current sale as a whole and switches to the first tab. The box shows
    // the customer's name, while the number is held in the session's formCustomerNo, so both are
    // checked.
    click("btn_Zdrk4");
    EXPECT_EQ(w->cxPage->currentIndex(), 0);
    EXPECT_EQ(w->tghs->text(), "老王商行");
    EXPECT_EQ(s.formCustomerNo, "100002");
    EXPECT_EQ(w->tnote->text(), "加急");
    EXPECT_EQ(w->comCk->currentText(), row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'"));
    // All lines of the new document are joined into one string, so a line of the finished G1 or of
    // the other sale would show up as well.
    EXPECT_EQ(row("SELECT group_concat(printf('%s/%g/%s', g_sn, ck_sl, gl_djh2)) FROM qvd_cksp WHERE gl_djh=?", {w->jsn->text()}),
              "G2/5/" + xs);
    EXPECT_FALSE(other.isEmpty());
}

TEST_F(SpckTest, ABarcodeTakesAnOpenLineOnceAndOnlyWhileTheWarehouseHoldsItsRest)
{
    // Negative stock has to be allowed for the sale itself, as it sells 25 of G2 where 20 are in
    // stock.
    setSetting("cs_kc='1'");
    sale({{"G1", 4}, {"G2", 25}});
    open();
    // The steps build on each other in one document, so their order matters: the third is refused
    // only because the second has already taken the G1 line. The row count is the total after each
    // step.
    const struct {
        const char* typed;
        const char* notice; // empty: a line of one piece
        int lines;
    } scans[] = {{"nothing", goodsOutNotFoundText, 0},
                 {"A1，苹果", "", 1},
                 {"A1", goodsInRepeatedText, 1},
                 // 25 sold, 20 in the warehouse: whatever negative stock allows.
                 {"B1", goodsOutScanShortText, 1}};
    for (const auto& scan : scans) {
        messages.notices.clear();
        w->tSptm->setText(QString::fromUtf8(scan.typed));
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        // Joining the notices makes "no notice" compare equal to an empty text and also catches a
        // second, unexpected notice.
        EXPECT_EQ(messages.notices.join(""), QString::fromUtf8(scan.notice)) << scan.typed;
        EXPECT_EQ(w->cxGridView->rowCount(), scan.lines) << scan.typed;
    }
    // Customer and warehouse belong to the lines now.
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_FALSE(w->tghs->isEnabled());
}

TEST_F(SpckTest, CancellingTheRestOfASaleAsksFirst)
{
    // Only the question is tested here: after a no, the sale must still be listed with its goods
    // open.
    sale({{"G1", 4}});
    open();
    w->cxPage->setCurrentIndex(3);
    ASSERT_EQ(w->cxGrid9View->rowCount(), 1);
    messages.no();
    click("btn_Qxck");
    EXPECT_TRUE(messages.questions.last().startsWith("您的操作将取消当前未出库的单据")) << messages.questions.last().toStdString();
    EXPECT_EQ(w->cxGrid9View->rowCount(), 1);
}

// One way a whole sale can meet too little stock: the negative stock setting, the answer given to
// a question, and what must be said and written as a result.
struct WholeShortCase {
    const char* name;
    const char* negativeStock;
    bool yes;
    const char* message; // the notice, or the question
    int lines;           // written into the new document; -1: the window closed
};

// SpckTest already brings the gtest base class, so only the parameter interface is added.
class SpckWholeShortTest : public SpckTest, public ::testing::WithParamInterface<WholeShortCase> {};

TEST_P(SpckWholeShortTest, AWholeSaleShortOfStockIsRefusedOrAsked)
{
    const WholeShortCase& c = GetParam();
    // Sold beyond the stock while that was allowed.
    setSetting("cs_kc='1'");
    // G2 is covered by its 20, but 12 of G1 face a stock of 10. One short line decides for the
    // whole sale, and its goods are the ones the message names.
    sale({{"G2", 1}, {"G1", 12}});
    // The setting is changed between the sale and the issue, because the sale could not be made
    // with the refusing value in place.
    setSetting(QString("cs_kc='%1'").arg(c.negativeStock));
    open();
    w->cxPage->setCurrentIndex(3);
    if (c.yes) messages.yes();
    else messages.no();
    // A yes is ready even in the refused case, where it must make no difference.
    click("btn_Zdrk4");
    const QString said = QString(c.message).arg("G1");
    // Refusal comes as a notice and the other two cases as a question, so the text is looked for
    // in both lists.
    EXPECT_TRUE(messages.notices.contains(said) || messages.questions.contains(said)) << said.toStdString();
    // Being refused or declining closes the window, without taking over even the G2 line that
    // could be delivered. Accepting writes both lines.
    EXPECT_EQ(w->isVisible(), c.lines >= 0);
    if (c.lines >= 0) EXPECT_EQ(w->cxGridView->rowCount(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Stock, SpckWholeShortTest,
                         ::testing::Values(WholeShortCase{"refused", "0", true, stock::wholeSaleShortRefused, -1},
                                           WholeShortCase{"declined", "1", false, stock::wholeSaleShortAsked, -1},
                                           WholeShortCase{"accepted", "1", true, stock::wholeSaleShortAsked, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpckTest, CancelAllRestoresEachWarehouse)
{
    // The second warehouse gets 7 of G2 directly in its stock row, while g_kc stays at 20. The
    // starting string is therefore "20/20 7/20".
    execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES ('G2', '100002', 7, 7, 5, 0)");
    const QString before = physical("G2", "100001") + " " + physical("G2", "100002");
    issued({{link(sale({{"G2", 3}}), "G2"), 3}});
    issued({{link(sale({{"G2", 2}}, "100001", "100002"), "G2"), 2}}, "100002");
    // 3 leave the first warehouse and 2 the second, while the total drops by both: 20 - 5 = 15.
    EXPECT_EQ(physical("G2", "100001") + " " + physical("G2", "100002"), "17/15 5/15");
    open();
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 2);
    messages.yes();
    click("btn_UnChkAll");
    // If all goods went back to one warehouse the total would still be right, so both warehouse
    // figures are compared.
    EXPECT_EQ(physical("G2", "100001") + " " + physical("G2", "100002"), before);
    EXPECT_EQ(messages.notices.last(), "取消审核完成，共 2 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
}

TEST_F(SpckTest, CancelAllPassesOverAnotherAuditorsDocumentAndOneUnderAReturn)
{
    // Three audited documents that differ in one point each: one without obstacles, one whose
    // auditor is changed below to another name, and one whose sales line gets a return.
    const QString plain = issued({{link(sale({{"G2", 1}}), "G2"), 1}});
    const QString byOther = issued({{link(sale({{"G2", 1}}), "G2"), 1}});
    const QString xs = sale({{"G2", 2}});
    const QString returned = issued({{link(xs, "G2"), 1}});
    execSql(db(), "UPDATE qvd_ckd SET ck_checker='张三' WHERE gl_djh=?", {byOther});
    // The return is tied to the issue by the id2 of the sales line, the same key that issued()
    // used.
    execSql(db(), "INSERT INTO qvd_xsthsp (gl_djh, g_sn, th_sl, id2) VALUES ('XT26121000001', 'G2', 1, ?)", {link(xs, "G2")});
    // The operator moves to a role whose two permission strings are filled with 1, and another
    // auditor's document is passed over under this role.
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, xsgl, qtcz) VALUES ('100002', '仓管', ?, ?)", {QString(64, '1'), QString(64, '1')});
    s.operatorRoleNo = QStringLiteral("100002");
    open();
    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid4View->rowCount(), 3);
    messages.yes();
    click("btn_UnChkAll");
    EXPECT_EQ(messages.notices.last(), "取消审核完成，共 3 个单据，\r\n\r\n取消审核 1 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
    // Read in the order plain, other auditor, returned: only the first is pending again. The two
    // that were passed over stay audited and do not stop the run.
    EXPECT_EQ(status(plain) + status(byOther) + status(returned), "011");
}

TEST_F(SpckTest, ThePrintTakesTheBoxesOrTheStoredHeader)
{
    const QString xs = sale({{"G1", 2}}, "100002");
    // The sale belongs to customer 100002, but issued() stores 100001 in the header. The two
    // reports therefore have different customers, which shows where each one reads from.
    const QString stored = issued({{link(xs, "G1"), 1}});
    open();
    // The name goes into the box and the number into the session, from which contact and address
    // can be found. Nothing is saved, so these values exist only in the window.
    w->tghs->setText("老王商行");
    s.formCustomerNo = "100002";
    w->tnote->setText("门口交货");
    platform::report::Report fromBoxes;
    // Mode 1 prints the document being entered from the boxes, mode 2 a stored one from its
    // header.
    ASSERT_TRUE(w->setPrinPara(fromBoxes, w->jsn->text(), 1));
    platform::report::Report fromStore;
    ASSERT_TRUE(w->setPrinPara(fromStore, stored, 2));
    const QString warehouse = row("SELECT ck_name FROM qvd_ckxx WHERE ck_sn='100001'");
    const QString staff = row("SELECT u_name FROM qvd_user WHERE u_sn='100001'");
    // The auditor is empty for the unsaved document and the operator for the stored one, which
    // issued() audited. The stored note is empty because issued() sets none.
    const struct {
        const char* name;
        QString boxes, store;
    } vars[] = {{"khName", "老王商行", row("SELECT kh_name FROM qvd_khxx WHERE kh_sn='100001'")},
                {"khLxr", "王五", row("SELECT kh_lxr FROM qvd_khxx WHERE kh_sn='100001'")},
                {"khAddress", "东街1号", row("SELECT kh_address FROM qvd_khxx WHERE kh_sn='100001'")},
                {"ckName", w->comCk->currentText(), warehouse},
                {"jhDate", day, day},
                {"Note", "门口交货", ""},
                {"uName", w->comUser->currentText(), staff},
                {"chkName", "", s.operatorName}};
    for (const auto& v : vars) {
        EXPECT_EQ(fromBoxes.variable(v.name), v.boxes) << v.name;
        EXPECT_EQ(fromStore.variable(v.name), v.store) << v.name;
    }
}

// bound is the value of cs_cgyh, and leftOut the number of warehouses that must then be missing
// from the box.
struct WarehouseCase {
    const char* name;
    const char* bound;
    int leftOut;
};

class SpckWarehouseTest : public SpckTest, public ::testing::WithParamInterface<WarehouseCase> {};

TEST_P(SpckWarehouseTest, TheWarehouseBoxesFollowTheOperatorsBinding)
{
    const WarehouseCase& c = GetParam();
    // The new warehouse is assigned to operator 100009 alone, so it is the one a bound operator
    // must not see. The count is taken after this insert and includes it.
    execSql(db(), "INSERT INTO qvd_ckxx (ck_sn, ck_name, ck_asn, ck_aname) VALUES ('100009', '别人的仓库', '100009,', '别人,')");
    const int all = row("SELECT count(*) FROM qvd_ckxx").toInt();
    setSetting(QString("cs_cgyh='%1'").arg(c.bound));
    execSql(db(), "INSERT INTO qvd_role (r_sn, r_name, xsgl, qtcz) VALUES ('100002', '仓管', ?, ?)", {QString(64, '1'), QString(64, '1')});
    s.operatorRoleNo = "100002";
    // Warehouse 100009 was given no stock, so the sale from it needs negative stock allowed.
    setSetting("cs_kc='1'");
    sale({{"G1", 1}}, "100001", "100009");
    open();
    w->FormActivate();
    EXPECT_EQ(w->comCk->count(), all - c.leftOut);
    w->cxPage->setCurrentIndex(3);
    // The only open sale comes from the foreign warehouse. The list must hide it exactly when the
    // warehouse box leaves that warehouse out.
    EXPECT_EQ(w->cxGrid9View->rowCount(), c.leftOut ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Bindings, SpckWarehouseTest,
                         ::testing::Values(WarehouseCase{"bound", "1", 1}, WarehouseCase{"free", "0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
