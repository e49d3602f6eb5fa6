// Two receipt windows and the purchase query centre open at once: what one window saves, audits
// or cancels shows in the others' lists without a search, each list read once per command and
// kept on the document the user had chosen.
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgjh.h"
#include "purchasing/jthcx.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using purchasing::TF_Cgjh;
using purchasing::TF_Jthcx;

class ListsFollowTest : public test::PurchasingFixture {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        foundation::execSql(db(), "UPDATE qvd_goods SET g_sptm='690001' WHERE g_sn='G1'");
        setSetting("cs_shdj='0', cs_possk='0', cs_cgje='0'");
        watching = forms->form<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        ASSERT_NE(watching, nullptr);
        watching->show();
        watching->cxPage->setCurrentIndex(1);
        saving = std::make_unique<TF_Cgjh>(context());
        saving->show();
    }
    void TearDown() override
    {
        foundation::setAuditHooks({}, {});
        saving.reset();
        PurchasingFixture::TearDown();
    }

    // A receipt of one G1 saved in the saving window; its number.
    QString saved()
    {
        saving->tSptm->setFocus();
        saving->tSptm->setText(QStringLiteral("690001"));
        QTest::keyClick(saving->tSptm, Qt::Key_Return);
        const QString number = saving->jsn->text();
        messages.yes();
        saving->btnOKClick();
        return number;
    }
    ui::Grid& pendingList() { return *watching->pending->findChild<ui::Grid*>(QStringLiteral("cxGrid2View")); }
    static QStringList numbers(const ui::Grid& g, const char* field)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(QLatin1String(field));
        return out;
    }
    QString status(const QString& number) { return row("SELECT j_status FROM qvd_jhd WHERE j_sn=?", {number}); }

    TF_Cgjh* watching = nullptr;
    std::unique_ptr<TF_Cgjh> saving;
};

TEST_F(ListsFollowTest, APendingTabShowsWhatAnotherWindowSavesAuditsAndCancels)
{
    // Newest first, so that a new receipt moves the chosen one down a row.
    watching->pending->findChild<QComboBox*>(QStringLiteral("comSort"))->setCurrentIndex(1);
    const QString first = saved();
    EXPECT_EQ(numbers(pendingList(), "j_sn"), QStringList{first}) << "no search was asked for";
    ASSERT_EQ(watching->pending->currentNumber(), first);
    const QString second = saved();
    EXPECT_EQ(numbers(pendingList(), "j_sn"), QStringList({second, first}));
    EXPECT_EQ(watching->pending->currentNumber(), first) << "the user's place is kept";

    auto* centre = forms->form<TF_Jthcx>(QStringLiteral("TF_Jthcx"));
    ASSERT_NE(centre, nullptr);
    centre->show();
    EXPECT_FALSE(numbers(*centre->cxGrid2View, "djh").contains(first));

    // Saved and audited in one command: two notices, one reading of each list.
    setSetting("cs_shdj='1'");
    QSignalSpy reread(pendingList().model(), &QAbstractItemModel::modelReset);
    watching->pending->search();
    const qsizetype oneSearch = reread.count();
    reread.clear();
    const QString third = saved();
    EXPECT_EQ(status(third), "1");
    EXPECT_EQ(reread.count(), oneSearch);
    EXPECT_EQ(numbers(pendingList(), "j_sn"), QStringList({second, first}));
    EXPECT_EQ(watching->pending->currentNumber(), first);
    EXPECT_TRUE(numbers(*centre->cxGrid2View, "djh").contains(third)) << "the query centre lists the audit";

    // Cancelled in the centre: pending again in the receipt window.
    ASSERT_TRUE(centre->cxGrid2View->locate(QStringLiteral("djh"), third));
    messages.yes();
    centre->findChild<QPushButton*>(QStringLiteral("btn_UnChk"))->click();
    EXPECT_EQ(status(third), "0");
    EXPECT_FALSE(numbers(*centre->cxGrid2View, "djh").contains(third));
    EXPECT_EQ(numbers(pendingList(), "j_sn"), QStringList({third, second, first}));
    EXPECT_EQ(watching->pending->currentNumber(), first);
    centre->close();
}

TEST_F(ListsFollowTest, AHookThatRefusesTheAuditOnSaveLeavesTheReceiptPending)
{
    setSetting("cs_shdj='1'");
    foundation::setAuditHooks(
        [](const QString&, const QString& date) { return foundation::PostingResult::refused(date + QStringLiteral("所在期间已结账！")); }, {});
    const QString number = saved();
    EXPECT_EQ(messages.notices.last(), QDate::currentDate().toString("yyyy-MM-dd") + "所在期间已结账！");
    EXPECT_EQ(status(number), "0");
    EXPECT_EQ(row("SELECT count(*) FROM qvd_goodslist WHERE gl_djh=?", {number}), "0") << "nothing booked";
    EXPECT_EQ(numbers(pendingList(), "j_sn"), QStringList{number});
}

} // namespace
