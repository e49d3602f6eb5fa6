/*
 * Drives the card settings form and its dialogs: gift rules for recharges, the points rules, and
 * goods with points of their own. The tests work the widgets as a user would and then check both
 * the grids and the stored rows. Dialogs open from inside one another here, so the drive callback
 * is entered again for the inner dialog while the click in the outer one has not yet returned.
 */
#include "tests/members/members_fixture.h"

#include "masterdata/masterdata.h"
#include "members/hyksz.h"
#include "members/members.h"
#include "shell/formregistry.h"
#include "tests/support/places.h"
#include "ui/currencyedit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

class CardSettingsFormTest : public MemberFormsFixture {
protected:
    void SetUp() override
    {
        MemberFormsFixture::SetUp();
        form = forms->form<TF_Hyksz>(QStringLiteral("TF_Hyksz"));
        form->show();
    }
    TF_Hyksz* form = nullptr;
};

TEST_F(CardSettingsFormTest, TheSchemeDialogKeepsItsSizeAndPlacesWhicheverKindIsChosen)
{
    auto* add = forms->form<TF_Hyyh_Add>(QStringLiteral("TF_Hyyh_Add"));
    add->show();
    const auto names = {"tname", "comZl", "btnSave", "btnExit"};
    const QSize size = add->size();
    const auto places = placesIn(*add, names);
    // Kind 0 comes last, so the dialog has been through both other kinds and back again when
    // RzPanel1 is checked below.
    for (int kind : {1, 2, 0}) {
        SCOPED_TRACE(kind);
        add->comZl->setCurrentIndex(kind);
        EXPECT_EQ(placesIn(*add, names), places);
        EXPECT_EQ(add->width(), size.width());
        EXPECT_EQ(add->height(), size.height());
    }
    EXPECT_FALSE(add->RzPanel1->isHidden());
}

TEST_F(CardSettingsFormTest, AGiftTypeWithTwoRulesThroughTheDialogs)
{
    QStringList shown;
    dialogs.drive([&](QDialog& d) {
        shown << d.objectName();
        if (auto* add = qobject_cast<TF_Hyyh_Add*>(&d)) {
            d.show();
            add->tname->setText(QStringLiteral("充值送"));
            add->comZl->setCurrentIndex(2);
            QTest::mouseClick(add->btnCzzs, Qt::LeftButton);
        } else if (auto* rules = qobject_cast<TF_Hyzs*>(&d)) {
            d.show();
            QTest::mouseClick(rules->btnAdd, Qt::LeftButton);
            QTest::mouseClick(rules->btnAdd, Qt::LeftButton);
        } else if (auto* rule = qobject_cast<TF_Hyzs_Sele*>(&d)) {
            d.show();
            // The dialog's name was added to shown on entry, so the count is 1 for the first rule
            // and 2 for the second.
            const bool first = shown.count(QStringLiteral("TF_Hyzs_Sele")) == 1;
            // The first rule gives 20 for 100 in monthly parts, the second 120 for 500. Both get
            // 10 in hs_myje, but only the note of the first, with index 1 in comZsfs, mentions a
            // monthly payment.
            rule->hs_czje->setValue(first ? 100 : 500);
            rule->hs_zsje->setValue(first ? 20 : 120);
            rule->comZsfs->setCurrentIndex(first ? 1 : 0);
            rule->hs_myje->setValue(10);
            QTest::keyClick(&d, Qt::Key_F5);
        }
        d.hide();
        return d.result();
    });
    QTest::mouseClick(form->btnAdd1, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"TF_Hyyh_Add", "TF_Hyzs", "TF_Hyzs_Sele", "TF_Hyzs_Sele"}));
    // One gift type with two rules makes two rows, and they are there although the test never
    // presses btnSave.
    EXPECT_EQ(form->cxGrid1View->rowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(hs_note, '|') FROM qvd_hyczzs")),
              QStringLiteral("充值100元赠送20元，按月赠送，每月10日自动到账：10元|充值500元赠送120元"));
    // The chain of dialogs must not leave a key behind in formKey once it has ended.
    EXPECT_TRUE(s.formKey.isEmpty());

    // A second one: the kind is refused, and the way to the rules stays.
    shown.clear();
    // This callback takes the place of the first. It adds no rule in the rules dialog, so the
    // count at the end is still 2.
    dialogs.drive([&](QDialog& d) {
        shown << d.objectName();
        if (auto* add = qobject_cast<TF_Hyyh_Add*>(&d)) {
            d.show();
            // Choosing the kind is enough to bring the notice and lock btnSave; btnCzzs must still
            // open the rules.
            add->comZl->setCurrentIndex(2);
            EXPECT_FALSE(add->btnSave->isEnabled());
            QTest::mouseClick(add->btnCzzs, Qt::LeftButton);
        }
        d.hide();
        return d.result();
    });
    QTest::mouseClick(form->btnAdd1, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"TF_Hyyh_Add", "TF_Hyzs"}));
    EXPECT_EQ(messages.notices.value(0), QStringLiteral("充值赠送只能增加一次！"));
    EXPECT_EQ(count(QStringLiteral("qvd_hyyh")), 2);
}

TEST_F(CardSettingsFormTest, PointsRulesSavedFromThePanel)
{
    form->comJfgz->setCurrentIndex(0);
    form->tmfje->setValue(20);
    form->comHyr->setCurrentIndex(1);
    // The month boxes count from 0, the stored months from 1 and with two digits: index 4 is
    // stored as 05 and index 6 as 07.
    form->comMy1->setCurrentIndex(4);
    form->comMy2->setCurrentIndex(6);
    form->tzk->setValue(0.9);
    QTest::mouseClick(form->btnSave1, Qt::LeftButton);
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT jf_jfgz||' '||jf_mfje||' '||jf_hyr||' '||jf_hyrmy1||'-'||jf_hyrmy2||' '||jf_hyrzk FROM qvd_jfsz")),
              QStringLiteral("0 20.0 1 05-07 0.9"));
    // Saving must also update pointsRule in memory, not just the table.
    EXPECT_EQ(s.pointsRule, QStringLiteral("0"));
}

TEST_F(CardSettingsFormTest, TheClassPanelFiltersAllGoodsAndAGoodsBecomesSpecial)
{
    // The class gets 3 as its key, which selectKey uses below, and 1000001 as the number its goods
    // refer to.
    execSql(db(), QStringLiteral("INSERT INTO qvd_goodsclass (gc_name, gc_pid, gc_cid, gc_sn, gc_key) VALUES ('饮料', 2, 3, '1000001', 3)"));
    addGoods(QStringLiteral("10000001"), QStringLiteral("水"));
    addGoods(QStringLiteral("10000002"), QStringLiteral("可乐"));
    execSql(db(), QStringLiteral("UPDATE qvd_goods SET gc_sn='1000001' WHERE g_sn='10000002'"));
    // The form was shown in SetUp, before these rows existed, so it is activated again to read
    // them.
    form->FormActivate();
    form->cxPage->setCurrentIndex(1);
    EXPECT_EQ(form->cxGridGoods1View->rowCount(), 2);

    // The panel is opened under tname, and the name of the class chosen in it ends up in that box.
    form->RzPanel_Class->popUnder(form->tname);
    form->RzPanel_Class->DBTreeView->selectKey(3);
    QTest::mouseClick(form->RzPanel_Class->btnOk2, Qt::LeftButton);
    EXPECT_EQ(form->tname->text(), QStringLiteral("饮料"));
    ASSERT_EQ(form->cxGridGoods1View->rowCount(), 1);
    EXPECT_EQ(form->cxGridGoods1View->current().text(QStringLiteral("g_sn")), QStringLiteral("10000002"));

    dialogs.driveShown<TF_Hyksz_Add>([](TF_Hyksz_Add& d) {
        EXPECT_TRUE(d.chkClass->isEnabled());
        d.tjf->setValue(3);
        QTest::keyClick(&d, Qt::Key_F5);
    });
    QTest::mouseClick(form->btnAdd, Qt::LeftButton);
    // The goods moves from one grid to the other: the filtered goods list is empty once its only
    // entry has become special.
    EXPECT_EQ(form->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(form->cxGridGoods1View->rowCount(), 0);
    // The format %g prints a stored 3.0 as 3, so the comparison does not depend on how the column
    // keeps its number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT printf('%g', g_tsjf) FROM qvd_goods WHERE g_tssp<>0")), QStringLiteral("3"));
}

} // namespace
} // namespace tarv::test
