// Goods-in's picker and line dialog on the shared bases, driven without the window: the lists
// hold receipt lines, the line dialog takes a quantity and a delivery date and no price.
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/goodsin.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tarv;
using namespace tarv::foundation;
using purchasing::TF_Cgrk_Add;
using purchasing::TF_Cgrk_Sele;

class CgrkAddTest : public test::PurchasingFixture {
protected:
    // The receipt must be audited before the picker opens, because the picker offers the lines of
    // audited receipts. The entry is started last, on the same day as the receipt.
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        setSetting("cs_sprk='1', cs_shdj='0'");
        today = s.clock.today();
        // The number is CJ, the day as six digits and a five-digit sequence: 2026-12-10 gives
        // CJ26121000001.
        receipt = "CJ" + QDate::fromString(today, "yyyy-MM-dd").toString("yyMMdd") + "00001";
        purchaseReceipt(receipt, {{"G1", 5, 8}, {"G2", 4, 5}}, {.date = today});
        test::YesToAll yes;
        ASSERT_TRUE(auditDocument(db(), s, receipt, yes));
        entry = std::make_unique<DocumentEntry>(db(), s, *findKind("RK"));
        entry->start(today);
    }
    void TearDown() override
    {
        // The entry was built on db() and s, so it goes before the base fixture takes them down.
        entry.reset();
        PurchasingFixture::TearDown();
    }

    ui::LineTarget target() const
    {
        // The target holds a bare pointer to the entry and is valid only while the fixture keeps
        // that entry.
        return {.kind = findKind("RK"), .entry = entry.get(), .warehouse = "100001", .party = "100001"};
    }

    QString today, receipt;
    std::unique_ptr<DocumentEntry> entry;
};

TEST_F(CgrkAddTest, TheLineDialogTakesAQuantityAndADeliveryDateWithoutPrice)
{
    struct Seen {
        QString purchased, received, number;
        bool priceShown = true;
        double proposed = 0;
        int rowGap = 0;
    } seen;
    // One handler serves both dialogs. addSelected() on a single row opens the line dialog while
    // the picker is still up, so the handler is entered a second time from inside its own picker
    // branch. Any other dialog is rejected.
    dialogs.drive([&](QDialog& d) {
        if (auto* line = qobject_cast<TF_Cgrk_Sele*>(&d)) {
            d.show();
            // The layout has to be done before y() is read, or the row gap below would mean
            // nothing.
            QApplication::processEvents();
            // Read before the quantity is changed to 3, so that `proposed` keeps the 5 the dialog
            // offered by itself.
            seen = {line->tjhsl->text(), line->trksl->text(), line->tjsn->text(), line->tdj->isVisibleTo(line), line->tsl->value(),
                    line->lgg->y() - line->lsn->y()};
            line->tsl->setValue(3);
            line->dateJhrq->setDate(QDate(2026, 12, 24));
            line->btnOKClick();
            return int(QDialog::Accepted);
        }
        auto* picker = qobject_cast<TF_Cgrk_Add*>(&d);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_EQ(picker->cxGrid1->rowCount(), 2);
        EXPECT_TRUE(picker->btnZdrk->isVisibleTo(picker));
        picker->cxGrid1->setCurrentRow(0);
        picker->addSelected();
        EXPECT_EQ(picker->cxGrid3->rowCount(), 1);
        EXPECT_FALSE(picker->btnZdrk->isVisibleTo(picker)) << "only an empty document is received whole";
        picker->btnOKClick();
        return int(QDialog::Accepted);
    });
    auto* picker = forms->form<TF_Cgrk_Add>("TF_Cgrk_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pick(target()), 1);
    EXPECT_EQ(dialogs.shown, QStringList({"TF_Cgrk_Add", "TF_Cgrk_Sele"}));
    EXPECT_EQ(seen.purchased, "5");
    EXPECT_EQ(seen.received, "0");
    EXPECT_EQ(seen.number, receipt);
    EXPECT_FALSE(seen.priceShown);
    EXPECT_EQ(seen.proposed, 5); // what is still to come
    EXPECT_LT(seen.rowGap, 3 * QFontMetrics(QApplication::font()).height()) << "the fields keep their rows without the price boxes";
    // One string checks the typed quantity, the link to the receipt, the typed date and the
    // document number together. The staging table must be empty afterwards, as OK moves its rows
    // into the document.
    EXPECT_EQ(row("SELECT printf('%g/%s/%s/%s', rk_sl, j_sn, t_jhrq, gl_djh) FROM qvd_rksp"),
              "3/" + receipt + "/2026-12-24/" + entry->number());
    EXPECT_EQ(row("SELECT count(*) FROM qvd_tempspxf2"), "0");
}

TEST_F(CgrkAddTest, ReceivingWholeFillsTheEmptyDocumentWithTheReceiptsRest)
{
    dialogs.drive([](QDialog& d) {
        auto* picker = qobject_cast<TF_Cgrk_Add*>(&d);
        if (!picker) return int(QDialog::Rejected);
        d.show();
        // Which row is current does not limit the result: with the second line chosen, both G1
        // with 5 and G2 with 4 arrive, so pick() returns 2. The button closes the picker itself,
        // hence d.result() below.
        picker->cxGrid1->setCurrentRow(1);
        picker->btnZdrk->click();
        return d.result();
    });
    auto* picker = forms->form<TF_Cgrk_Add>("TF_Cgrk_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pick(target()), 2);
    EXPECT_TRUE(picker->receivedWhole());
    EXPECT_EQ(row("SELECT group_concat(printf('%s:%g', g_sn, rk_sl), ',') FROM (SELECT * FROM qvd_rksp ORDER BY g_sn)"), "G1:5,G2:4");
}

} // namespace
