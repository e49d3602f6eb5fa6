// Every purchase document window saves and audits through its own buttons under every
// combination of the settings its save and audit read.
#include "tests/purchasing/purchasing_fixture.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/protocol.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgth.h"
#include "tests/support/named.h"
#include "tests/support/scripted.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tarv;
using namespace tarv::foundation;

// The five switches that saving and auditing depend on, each written to its own settings column.
struct SettingsCombo {
    bool orders, goodsIn, auditOnSave, negativeStock, cashBank;

    QString assignment() const
    {
        // The quotes are part of the value, because the result is pasted into an SQL assignment
        // list, such as cs_cs007='1', cs_sprk='0' and so on.
        const auto flag = [](bool on) { return on ? QStringLiteral("'1'") : QStringLiteral("'0'"); };
        return QStringLiteral("cs_cs007=%1, cs_sprk=%2, cs_shdj=%3, cs_kc=%4, cs_xjyh=%5")
            .arg(flag(orders), flag(goodsIn), flag(auditOnSave), flag(negativeStock), flag(cashBank));
    }
};

// Five switches give 2^5 = 32 combinations, one bit each in the order of the members: 5 is binary
// 00101 and turns on `orders` and `auditOnSave`. A further switch needs another bit here and a
// doubled limit.
std::vector<SettingsCombo> everySettingsCombo()
{
    std::vector<SettingsCombo> out;
    for (int bits = 0; bits < 32; ++bits)
        out.push_back({bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)});
    return out;
}

enum class PurchaseWindow { Receipt, Return, Order, GoodsIn };

// `header`, `number` and `status` are a table and two of its columns. They are spliced into the
// queries, which lets one test body serve all four windows.
struct PurchaseWindowCase {
    const char* name;
    PurchaseWindow window;
    const char* header;
    const char* number;
    const char* status;
};
TARV_PRINTS_AS_NAME(PurchaseWindowCase)

class WindowSettingsTest : public test::PurchasingFixture, public ::testing::WithParamInterface<PurchaseWindowCase> {
protected:
    void SetUp() override
    {
        PurchasingFixture::SetUp();
        // A receipt or return audited from its pending tab is confirmed in its dialog as shown.
        dialogs.drive([](QDialog& d) {
            // The cast matches the audit confirmation alone; any other dialog is rejected, so an
            // unexpected one cannot confirm anything.
            auto* check = qobject_cast<purchasing::AuditConfirmation*>(&d);
            if (!check) return int(QDialog::Rejected);
            check->btnOKClick();
            return check->result();
        });
    }

    // A document of one line saved by the window's F5 and, when the save leaves it pending,
    // audited from its pending tab; its number.
    QString throughDocumentWindow(ui::DocumentWindow& w, double quantity = 2)
    {
        w.FormActivate();
        w.cxPage->setCurrentIndex(0);
        // The line goes straight into the entry and bypasses the input fields, so the grid and the
        // totals have to be refreshed by hand before F5 saves.
        w.entry().appendLine({.goods = "G1", .quantity = quantity, .price = 10});
        w.openGridViewData();
        w.updateBottomJe();
        QTest::keyClick(&w, Qt::Key_F5);
        const QString number = lastNumber();
        // Rows left in the entry grid mean that the save did not go through, and with audit on
        // save there is nothing more to do. In both cases the pending tab is skipped, and the
        // checks in the test decide.
        if (w.cxGridView->rowCount() != 0 || isOn(s.auditOnSave)) return number;
        w.cxPage->setCurrentIndex(1);
        // The menu action audits the current row, so the new document must be the one selected.
        EXPECT_EQ(w.pending->currentNumber(), number);
        w.pending->findChild<QAction*>(QStringLiteral("N_Check"))->trigger();
        return number;
    }

    // With negative stock allowed, more than the book stock goes back, after the question; else
    // two pieces, received first when the book stock is short of them.
    QString throughReturnWindow(bool negativeStock)
    {
        // coalesce covers an empty stock value; where no stock row exists, the empty text converts
        // to 0.
        const double onHand = row(QStringLiteral("SELECT coalesce(kc_zsl,0) FROM qvd_kcsp WHERE g_sn='G1' AND ck_sn='100001'")).toDouble();
        // The receipt fills the stock up to exactly two: with 0.5 on hand it brings 1.5, with −3
        // it brings 5.
        if (!negativeStock && onHand < 2) auditedReceipt(2 - onHand);
        // One more than the stock forces the shortage: 4 on hand returns 5. The max keeps the
        // quantity positive after earlier rounds have driven the stock below zero, so −3 returns
        // 1.
        return throughDocumentWindow(window<purchasing::TF_Cgth>("TF_Cgth"), negativeStock ? std::max(onHand, 0.0) + 1 : 2);
    }

    QString auditedReceipt(double quantity)
    {
        const QString day = QDate::fromString(s.clock.today(), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("yyMMdd"));
        // The serials run from 90001 upwards, well away from low numbers. The counter goes on
        // through all rounds of a test, so no round repeats a number.
        const QString receipt = QStringLiteral("CJ") + day + QStringLiteral("9%1").arg(++receipts_, 4, 10, QLatin1Char('0'));
        purchaseReceipt(receipt, {{"G1", quantity, 10}}, {.date = s.clock.today()});
        test::YesToAll yes;
        EXPECT_TRUE(auditDocument(db(), s, receipt, yes));
        return receipt;
    }

    // Goods-in of the whole outstanding rest of a receipt audited just before.
    QString throughGoodsInWindow()
    {
        // The receipt has to be audited before the window is opened, as its open quantity is what
        // the goods-in takes over.
        const QString receipt = auditedReceipt(2);
        auto* w = forms->form<purchasing::TF_Cgrk>(QStringLiteral("TF_Cgrk"));
        if (!w) return {};
        w->show();
        w->FormActivate();
        w->cxPage->setCurrentIndex(3);
        // Earlier rounds took in their receipts completely, so the new one is expected to be
        // selected.
        EXPECT_EQ(w->cxGrid9View->currentValue("j_sn").toString(), receipt);
        w->btnZdrkClick();
        QTest::keyClick(w, Qt::Key_F5);
        const QString number = lastNumber();
        if (w->cxGridView->rowCount() != 0 || isOn(s.auditOnSave)) return number;
        w->cxPage->setCurrentIndex(1);
        w->findChild<QAction*>(QStringLiteral("N_Check"))->trigger();
        return number;
    }

    // The highest id is the row inserted last, so this is the new document's number just after a
    // successful save. After a failed one it would be an older document's, which the row count in
    // the test reveals.
    QString lastNumber()
    {
        const PurchaseWindowCase& c = GetParam();
        return row(QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(QLatin1String(c.number), QLatin1String(c.header)));
    }

    template <class W> W& window(const char* name)
    {
        auto* w = forms->form<W>(QLatin1String(name));
        EXPECT_NE(w, nullptr);
        w->show();
        return *w;
    }

    int receipts_ = 0;
};

TEST_P(WindowSettingsTest, SavesAndAuditsUnderEverySetting)
{
    const PurchaseWindowCase& c = GetParam();
    for (const SettingsCombo& set : everySettingsCombo()) {
        // Goods-in documents are tested just where the setting for them is on, which leaves 16 of
        // the 32 rounds.
        if (c.window == PurchaseWindow::GoodsIn && !set.goodsIn) continue;
        SCOPED_TRACE(set.assignment().toStdString());
        setSetting(set.assignment());
        // Every question is answered Yes; what is left over goes with this round.
        test::ScriptedMessages says;
        for (int i = 0; i < 8; ++i) says.yes();
        // The rounds share one database, so the count is compared with its value at the start of
        // the round.
        const int before = row(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.header))).toInt();

        QString number;
        switch (c.window) {
        case PurchaseWindow::Receipt: number = throughDocumentWindow(window<purchasing::TF_Cgjh>("TF_Cgjh")); break;
        case PurchaseWindow::Return: number = throughReturnWindow(set.negativeStock); break;
        case PurchaseWindow::Order: number = throughDocumentWindow(window<purchasing::TF_Cgd>("TF_Cgd")); break;
        case PurchaseWindow::GoodsIn: number = throughGoodsInWindow(); break;
        }

        // A notice would mean that a step was refused; its text is printed with the failure.
        EXPECT_TRUE(says.notices.isEmpty()) << says.notices.join(QStringLiteral(" | ")).toStdString();
        if (c.window == PurchaseWindow::Return && set.negativeStock) {
            EXPECT_TRUE(says.questions.join(QString()).contains(QStringLiteral("退货将会出现负库存"))) << "the shortage is asked";
        }
        // The receipts made to supply stock go into another table than the returns or goods-in
        // documents counted here, so they do not disturb the count.
        EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.header))).toInt(), before + 1);
        // Status 1 is expected on both paths, whether the save audited the document itself or the
        // pending tab did so afterwards.
        EXPECT_EQ(row(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(QLatin1String(c.status), QLatin1String(c.header), QLatin1String(c.number)),
                      {number}),
                  "1")
            << number.toStdString();
    }
}

// The tables do not share their column names: receipts are keyed by j_sn and the other three by
// gl_djh, and the status column has its own prefix.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowSettingsTest,
    ::testing::Values(PurchaseWindowCase{"receipt", PurchaseWindow::Receipt, "qvd_jhd", "j_sn", "j_status"},
                      PurchaseWindowCase{"purchase_return", PurchaseWindow::Return, "qvd_thd", "gl_djh", "th_status"},
                      PurchaseWindowCase{"purchase_order", PurchaseWindow::Order, "qvd_cgd", "gl_djh", "j_status"},
                      PurchaseWindowCase{"goods_in", PurchaseWindow::GoodsIn, "qvd_rkd", "gl_djh", "rk_status"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
