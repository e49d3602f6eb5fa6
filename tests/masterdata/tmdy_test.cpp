/*
 * Drives the barcode label window through its widgets, from queueing goods to handing the finished
 * labels to a preview. Goods and counts typed into the form go to the table qvd_tm, and printing
 * spreads each count into single rows of qvd_txm. One long test covers this, and its steps must
 * keep their order because each starts from the queue the step before left. Questions and dialogs
 * are answered by the fixture's helpers, while preview and designer are replaced by functions that
 * record what they receive.
 */
#include "masterdata/tmdy.h"
#include "tests/masterdata/masterdata_fixture.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using foundation::execSql;

// The goods differ in one trait each, so a picker result shows which rule let them in: G3 has no
// barcode, G7 is disabled, and G8 shares only part of the text typed later.
class TmdyTest : public MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sptm='6901', g_sj=3.5 WHERE g_sn='G1'"));
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sptm='6902', g_sj=2 WHERE g_sn='G2'"));
        addGoods(QStringLiteral("G3"), QStringLiteral("无码梨"));
        addGoods(QStringLiteral("G8"), QStringLiteral("50折"));
        // Typing 50%' must find this name as written. G8 has the 50 but neither sign, so it must
        // stay out.
        addGoods(QStringLiteral("G9"), QStringLiteral("五50%'折'"));
        addGoods(QStringLiteral("G7"), QStringLiteral("停用50%'折'"));
        // The barcode is 69 followed by the number without its first letter: G8 gets 698. G3 is
        // not in the list and keeps none.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_sptm='69'||substr(g_sn,2) WHERE g_sn IN ('G7','G8','G9')"));
        // G7 has a barcode and a matching name, so nothing but this flag keeps it out of the
        // picker.
        execSql(db(), QStringLiteral("UPDATE qvd_goods SET g_jy=1 WHERE g_sn='G7'"));
    }

    // Gives the queue as one text in the order of adding, such as "G1:3.0 G2:2.0". The counts show
    // a decimal because they are stored as real numbers. An empty queue gives empty text.
    QString queue() { return scalar(QStringLiteral("SELECT group_concat(g_sn||':'||tm_sl, ' ') FROM (SELECT * FROM qvd_tm ORDER BY id)")); }
};

TEST_F(TmdyTest, QueueIsKeptAndPrintsOneLabelPerCountInQueueOrder)
{
    auto* form = forms->form<masterdata::TF_Tmdy>(QStringLiteral("TF_Tmdy"));
    ASSERT_NE(form, nullptr);
    form->show();
    EXPECT_EQ(form->tsl->text(), QStringLiteral("1"));
    EXPECT_FALSE(form->RzPanel1->isVisible());

    // F4 goes to the form and not to a field, so adding does not depend on where the focus is.
    auto add = [&](const QString& goods, const QString& count) {
        form->tgsn->setText(goods);
        form->tsl->setText(count);
        QTest::keyClick(form, Qt::Key_F4);
    };

    // Refusals, the SQL-looking number among them, leave the queue empty.
    add({}, QStringLiteral("1"));
    add(QStringLiteral("ZZ"), QStringLiteral("1"));
    add(QStringLiteral("G1' OR '1'='1"), QStringLiteral("1"));
    add(QStringLiteral("G1"), QStringLiteral("0"));
    // The four refusals are, in order, the empty number, the unknown ZZ, the quoted text looked up
    // as an ordinary number, and the count of 0.
    EXPECT_EQ(messages.notices, (QStringList{QStringLiteral("请输入商品编号！"), QStringLiteral("系统中没有所查询的商品，请核对后输入！"),
                                             QStringLiteral("系统中没有所查询的商品，请核对后输入！"), QStringLiteral("数量必须大于0！")}));
    EXPECT_EQ(queue(), QString());
    messages.notices.clear();

    add(QStringLiteral("G1"), QStringLiteral("3"));
    EXPECT_TRUE(form->tgsn->text().isEmpty());
    add(QStringLiteral("G2"), QStringLiteral("2"));
    // Adding a queued goods again asks first. No leaves G1 at 3, Yes adds to it: 3 + 3 = 6. It
    // never makes a second row.
    messages.no();
    add(QStringLiteral("G1"), QStringLiteral("3"));
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0"));
    messages.yes();
    add(QStringLiteral("G1"), QStringLiteral("3"));
    EXPECT_EQ(queue(), QStringLiteral("G1:6.0 G2:2.0"));
    EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("商品编号已经存在，是否累加条码数量？")));
    EXPECT_TRUE(messages.notices.isEmpty());

    // 修改 on G1: a count of 0 is refused in the dialog too, then 3 is stored.
    ASSERT_TRUE(form->cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
    // The first F5 with 0 must leave the dialog open, or the second could not store the 3.
    // Returning d.result() passes on the outcome the dialog set itself.
    dialogs.drive([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("TF_Tmdy_Modi"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("tgsn"))->text(), QStringLiteral("G1"));
        auto* count = d.findChild<QLineEdit*>(QStringLiteral("tsl"));
        EXPECT_EQ(count->text(), QStringLiteral("6"));
        count->setText(QStringLiteral("0"));
        QTest::keyClick(&d, Qt::Key_F5);
        count->setText(QStringLiteral("3"));
        QTest::keyClick(&d, Qt::Key_F5);
        return d.result();
    });
    form->btnModi->click();
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("数量必须大于0！")});
    // Changing replaces the count where adding sums it up: G1 goes from 6 to 3, not to 9.
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0"));
    // One footer counts the goods, the other adds up their labels: 3 + 2 = 5.
    EXPECT_EQ(form->cxGrid1->footerText(QStringLiteral("g_sn")), QStringLiteral("商品合计：2"));
    EXPECT_EQ(form->cxGrid1->footerText(QStringLiteral("tm_sl")), QStringLiteral("5"));

    // 删除 asks; No keeps the goods, Yes takes its rows out.
    add(QStringLiteral("G9"), QStringLiteral("4"));
    ASSERT_TRUE(form->cxGrid1->locate(QStringLiteral("g_sn"), QStringLiteral("G9")));
    messages.no();
    form->btnDele->click();
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0 G9:4.0"));
    messages.yes();
    form->btnDele->click();
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0"));
    EXPECT_EQ(messages.questions.last(), QStringLiteral("您确定要删除选中的商品条码吗？"));

    // 打印: five label rows, the first goods' three first, and the queue stays.
    QStringList previewed;
    QString previewPath;
    // Stands in for the preview window. The rows are copied into text during the call, since the
    // query is only lent by reference.
    form->preview = [&](foundation::NamedQuery& labels, const QString& path) {
        previewPath = path;
        for (int r = 0; r < labels.rowCount(); ++r)
            previewed << labels.value(r, QStringLiteral("tm_code")).toString() + QLatin1Char('/') + labels.value(r, QStringLiteral("g_name")).toString();
    };
    form->btnPrint->click();
    // Three rows for G1 come before two for G2, and each carries the barcode, not the goods
    // number.
    EXPECT_EQ(previewed, (QStringList{QStringLiteral("6901/苹果"), QStringLiteral("6901/苹果"), QStringLiteral("6901/苹果"),
                                      QStringLiteral("6902/香蕉"), QStringLiteral("6902/香蕉")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(tm_code, ' ') FROM (SELECT * FROM qvd_txm ORDER BY id)")),
              QStringLiteral("6901 6901 6901 6902 6902"));
    EXPECT_EQ(previewPath, QDir(home()).filePath(QStringLiteral("report/txm.rpt.json")));
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0"));

    // 条码设置 opens the designer on the label template.
    QString designed;
    form->designer = [&](const QString& path) { designed = path; };
    form->btnSet->click();
    EXPECT_EQ(designed, previewPath);

    // The picker: the typed text is matched as it stands, quote and percent sign included;
    // disabled goods and goods without a barcode are not offered.
    form->tgsn->setText(QStringLiteral("50%'"));
    QTest::keyClick(form->tgsn, Qt::Key_End);
    EXPECT_TRUE(form->RzPanel1->isVisible());
    // G9 alone contains the whole text. G8 lacks the signs and G7 is disabled.
    ASSERT_EQ(form->cxGrid2->rowCount(), 1);
    EXPECT_EQ(form->cxGrid2->currentValue(QStringLiteral("g_sn")).toString(), QStringLiteral("G9"));
    form->tgsn->setText(QStringLiteral("G"));
    QTest::keyClick(form->tgsn, Qt::Key_Return);
    EXPECT_EQ(form->cxGrid2->rowCount(), 4); // G1 G2 G8 G9
    // End moves to the last row, G9, and Return takes its number into the field and closes the
    // picker.
    QTest::keyClick(form->cxGrid2->view(), Qt::Key_End);
    QTest::keyClick(form->cxGrid2->view(), Qt::Key_Return);
    EXPECT_EQ(form->tgsn->text(), QStringLiteral("G9"));
    EXPECT_FALSE(form->RzPanel1->isVisible());

    // The document forms queue a goods once, with one label, and only with a barcode.
    EXPECT_FALSE(masterdata::addToLabelQueue(db(), QStringLiteral("G2")));
    EXPECT_FALSE(masterdata::addToLabelQueue(db(), QStringLiteral("G3")));
    EXPECT_TRUE(masterdata::addToLabelQueue(db(), QStringLiteral("G8")));
    EXPECT_EQ(queue(), QStringLiteral("G1:3.0 G2:2.0 G8:1.0"));
}

} // namespace
} // namespace tarv::test
