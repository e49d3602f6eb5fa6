/*
 * Checks the advanced search dialog: what it opens with, which choices it offers and what it hands
 * back. The result travels two ways, through filters() and, on OK, through the shared settings,
 * where formContext marks the confirmation. A choice of "all" comes back as an empty string and so
 * restricts nothing. The operator, the warehouse binding and the database rows that the lists
 * depend on must be in place before the dialog is shown.
 */
#include "tests/sales/sales_fixture.h"

#include "foundation/db/dbo.h"
#include "sales/xsth_search.h"
#include "tests/support/scripted.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tarv;
using foundation::execSql;

class XsthSearchTest : public test::SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // A fixed clock makes the default period exact: 20 December 2026 gives 1 November to 20
        // December.
        s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    }

    sales::TF_Xsth_Search& shown()
    {
        auto* d = forms->form<sales::TF_Xsth_Search>(QStringLiteral("TF_Xsth_Search"));
        // gtest's ASSERT macros need a function returning void; this one returns a reference, so a
        // missing form is reported by throwing.
        if (!d) throw std::runtime_error("no TF_Xsth_Search");
        d->show();
        return *d;
    }

    static QStringList items(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
        return out;
    }

    void addCustomer(const QString& sn, const QString& name, const QString& contact, int forbidden = 0)
    {
        // The new customer borrows kt_sn from customer 100001. Without that row the SELECT yields
        // nothing, and no customer is added.
        execSql(db(),
                "INSERT INTO qvd_khxx (kh_sn, kh_name, kh_lxr, kt_sn, kh_forbid) "
                "SELECT ?, ?, ?, kt_sn, ? FROM qvd_khxx WHERE kh_sn='100001'",
                {sn, name, contact, forbidden});
    }

    test::ScriptedModal dialogs;
};

TEST_F(XsthSearchTest, OpensOnThePreviousMonthWithTheCustomerBoxEmptyAndFocused)
{
    sales::TF_Xsth_Search& d = shown();
    EXPECT_EQ(d.windowTitle(), "高级查询");
    EXPECT_EQ(d.tkh->objectName(), "tkh");
    EXPECT_NE(d.findChild<QFrame*>("RzPanel_GClass"), nullptr);
    EXPECT_EQ(d.tdate1->date(), QDate(2026, 11, 1));
    EXPECT_EQ(d.tdate2->date(), QDate(2026, 12, 20));
    EXPECT_TRUE(d.tkh->text().isEmpty());
    EXPECT_EQ(d.comAdmin->itemText(0), "所有操作员");
}

// Without a chosen class the centre gets none; a class chosen in the panel is handed back by its code.
TEST_F(XsthSearchTest, TheClassHandedBackIsEmptyUntilOneIsChosen)
{
    // The tree selects by gc_key 30, while the dialog hands back gc_sn 1000300; keeping the two
    // different shows which one is returned.
    execSql(db(), "INSERT INTO qvd_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) VALUES (30,1,30,'1000300','水果','SG')");
    sales::TF_Xsth_Search& d = shown();
    // The surrounding spaces are there to be trimmed: partyText is expected without them.
    d.tkh->setText(QStringLiteral("  华联 "));
    d.btnOKClick();
    EXPECT_EQ(s.formContext, "1");
    EXPECT_TRUE(s.formGoodsNo.isEmpty());
    EXPECT_TRUE(d.filters().classCode.isEmpty());
    EXPECT_EQ(d.filters().partyText, "华联");

    d.show();
    EXPECT_TRUE(s.formContext.isEmpty()) << "each showing starts unconfirmed";
    d.tsplbClick();
    EXPECT_TRUE(d.RzPanel_GClass->isVisible());
    ASSERT_TRUE(d.DBTreeView->selectKey(30));
    d.btnOk2Click();
    EXPECT_FALSE(d.RzPanel_GClass->isVisible());
    EXPECT_EQ(d.tsplb->text(), "水果");
    d.btnOKClick();
    // formGoodsNo carries the code of the chosen class here, not that of a single article.
    EXPECT_EQ(s.formGoodsNo, "1000300");
    EXPECT_EQ(d.filters().classCode, "1000300");
}

struct WarehouseCase {
    const char* name;
    const char* binding;
    const char* role;
    // The whole content of the box in order, including the "all" entry where there is one.
    QStringList listed;
    const char* firstCode; // what the preselected entry filters; "" for none
};

class XsthSearchWarehouses : public XsthSearchTest, public ::testing::WithParamInterface<WarehouseCase> {};

TEST_P(XsthSearchWarehouses, ABoundOperatorGetsOnlyHisWarehousesWithTheFirstPreselected)
{
    const WarehouseCase& c = GetParam();
    addWarehouse("100002", "二号库");
    addWarehouse("100003", "三号库");
    // ck_asn lists operator numbers, each followed by a comma. Operator 100007 is missing from the
    // first warehouse and present in the other two.
    execSql(db(), "UPDATE qvd_ckxx SET ck_name='一号库', ck_asn='100001,' WHERE ck_sn='100001'");
    execSql(db(), "UPDATE qvd_ckxx SET ck_asn='100001,100007,' WHERE ck_sn IN ('100002','100003')");
    s.operatorNo = QStringLiteral("100007");
    s.operatorWarehouseBound = QString::fromLatin1(c.binding);
    s.operatorRoleNo = QString::fromLatin1(c.role);

    sales::TF_Xsth_Search& d = shown();
    EXPECT_EQ(items(*d.comCk), c.listed);
    EXPECT_EQ(d.comCk->currentIndex(), 0);
    // Index 0 is preselected in each case, but only for a bound operator is it a real warehouse,
    // so the filter is in force before anything is chosen.
    EXPECT_EQ(d.filters().warehouseNo, QString::fromLatin1(c.firstCode));
}

// Role 100001 sees all warehouses although the binding is on, and with the binding at "0" the role
// makes no difference. Only the bound operator loses the "all" entry, which would otherwise reach
// past his own warehouses.
INSTANTIATE_TEST_SUITE_P(Binding, XsthSearchWarehouses,
                         ::testing::Values(WarehouseCase{"bound_operator", "1", "100002", {"二号库", "三号库"}, "100002"},
                                           WarehouseCase{"bound_administrator", "1", "100001", {"所有仓库", "一号库", "二号库", "三号库"}, ""},
                                           WarehouseCase{"binding_off", "0", "100002", {"所有仓库", "一号库", "二号库", "三号库"}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XsthSearchTest, AllWarehousesAndAllOperatorsFilterNothing)
{
    addWarehouse("100002", "二号库");
    sales::TF_Xsth_Search& d = shown();
    ASSERT_EQ(d.comCk->itemText(0), "所有仓库");
    ASSERT_EQ(d.comAdmin->itemText(0), "所有操作员");
    EXPECT_TRUE(d.filters().warehouseNo.isEmpty());
    EXPECT_TRUE(d.filters().operatorName.isEmpty());

    d.comCk->setCurrentIndex(d.comCk->findText("二号库"));
    ASSERT_GT(d.comAdmin->count(), 1);
    d.comAdmin->setCurrentIndex(1);
    // A warehouse is filtered by its code, an operator by the name shown in the box.
    EXPECT_EQ(d.filters().warehouseNo, "100002");
    EXPECT_EQ(d.filters().operatorName, d.comAdmin->itemText(1));
}

TEST_F(XsthSearchTest, TheCustomerPickerBesideTheDialogHandsBackTheChosenName)
{
    addCustomer("100002", "华联超市", "王五");
    addCustomer("100003", "大润发", "赵六");
    addCustomer("100004", "停用客户", "王七", 1);
    // His contact matches the search below as well, so only the forbidden flag can keep him off
    // the list.
    sales::TF_Xsth_Search& d = shown();

    QPoint placed, expected;
    QStringList headers, listed;
    dialogs.drive([&](QDialog& dialog) {
        auto* picker = qobject_cast<sales::TF_Xsth_Search_KhSele*>(&dialog);
        // Rejecting an unexpected dialog lets the run end, and the checks after the click then
        // report it.
        if (!picker) return int(QDialog::Rejected);
        // Read before show(), because a window manager may move a window once it is displayed.
        placed = picker->pos();
        expected = d.mapToGlobal(QPoint(-80, 45));
        picker->show();
        ui::Grid& grid = picker->panel->grid();
        QAbstractItemModel* m = grid.view()->model();
        for (int col = 0; col < m->columnCount(); ++col) headers << m->headerData(col, Qt::Horizontal).toString();
        // Matches the contact 王五 and not the customer name 华联超市, so the search must cover more
        // than names.
        picker->panel->searchBox().setText(QStringLiteral("王"));
        for (int r = 0; r < grid.rowCount(); ++r) listed << grid.row(r).text("kh_name");
        picker->panel->choose();
        return picker->result();
    });
    d.btnGhs->click();

    EXPECT_EQ(dialogs.shown, QStringList({"TF_Xsth_Search_KhSele"}));
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(headers, QStringList({"客户编号", "客户名称", "联系人", "联系电话", "联系地址"}));
    EXPECT_EQ(listed, QStringList({"华联超市"})) << "found by its contact person; the forbidden one is not listed";
    EXPECT_EQ(d.tkh->text(), "华联超市");
}

} // namespace
