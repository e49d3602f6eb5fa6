#include "foundation/db/dbo.h"
#include "ui/formactions.h"
#include "ui/listkit/partnerchooser.h"
#include "tests/support/named.h"
#include "tests/support/shop_fixture.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace tarv;
using tarv::test::ShopFixture;

namespace {

TEST_F(ShopFixture, PartnerChooserFiltersAndHandsBackTheChosenPartner)
{
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_tele, ghs_forbid, ck_sn) VALUES ('100002', '北方果业', 'BFGY', '0451-1234', 0, '-1')");
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100003', '停用商行', 'TYSH', 1, '-1')");
    ui::PartnerChooser chooser(db(), ui::PartnerChooser::Kind::Supplier);
    chooser.open(s);
    EXPECT_EQ(chooser.grid().rowCount(), 2); // the forbidden one is not offered
    EXPECT_EQ(chooser.grid().footerText("ghs_name"), "记录数：2");

    const std::pair<const char*, int> searches[] = {{"bfgy", 1}, {"1234", 1}, {"  果业 ", 1}, {"1000", 2}, {"无此", 0}};
    for (const auto& [text, rows] : searches) {
        chooser.filter(QString::fromUtf8(text));
        EXPECT_EQ(chooser.grid().rowCount(), rows) << text;
    }

    chooser.filter("BFGY");
    QSignalSpy chosen(&chooser, &ui::PartnerChooser::chosen);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&chooser, &f5);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "100002");
    EXPECT_EQ(chosen.at(0).at(1).toString(), "北方果业");
}

// ---- The panel inside a document form ----

// A form with keys of its own under the panel: F5 saves, Esc closes, Enter moves on.
class DocumentForm : public QDialog {
public:
    explicit DocumentForm(foundation::Db& db);

    void save() { ran << QStringLiteral("save"); }
    void leave()
    {
        ran << QStringLiteral("exit");
        reject();
    }

    QLineEdit* tghs = nullptr;
    ui::PartnerChooser* chooser = nullptr;
    QStringList ran;
};

const std::vector<ui::FormAction<DocumentForm>> documentActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &DocumentForm::save},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &DocumentForm::leave},
};

DocumentForm::DocumentForm(foundation::Db& db)
{
    auto* layout = new QVBoxLayout(this);
    tghs = new QLineEdit(this);
    tghs->setObjectName(QStringLiteral("tghs"));
    layout->addWidget(tghs);
    chooser = new ui::PartnerChooser(db, ui::PartnerChooser::Kind::Supplier, this);
    layout->addWidget(chooser);
    // Named as the panel's buttons are: each table keeps to its own.
    for (const char* name : {"btnOK", "btnExit"}) {
        auto* b = new QPushButton(QString::fromLatin1(name), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    auto* actions = new ui::FormActions(*this, documentActions);
    actions->setEnterMovesOn(true);
}

enum class Typed { InSearchBox, OnGridRow };

struct PanelKeyCase {
    const char* name;
    Typed where;
    Qt::Key key;
    QString chosen; // the supplier handed back, empty for none
    bool panelShown;
};
TARV_PRINTS_AS_NAME(PanelKeyCase)

class PanelKeyTest : public ShopFixture, public ::testing::WithParamInterface<PanelKeyCase> {};

TEST_P(PanelKeyTest, PanelTakesItsKeysBeforeTheFormUnderIt)
{
    const PanelKeyCase& c = GetParam();
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100002', '北方果业', 'BFGY', 0, '-1')");
    foundation::execSql(db(), "INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) VALUES ('100003', '南方茶行', 'NFCH', 0, '-1')");
    DocumentForm form(db());
    form.chooser->open(s);
    form.chooser->setModifyAllowed(false);
    form.show();
    form.chooser->searchBox().setFocus();
    QTest::keyClicks(form.focusWidget(), QStringLiteral("nfch"));
    if (c.where == Typed::OnGridRow) {
        form.chooser->grid().setCurrentRow(0);
        form.chooser->grid().view()->setFocus();
    }
    QSignalSpy chosen(form.chooser, &ui::PartnerChooser::chosen);
    QSignalSpy closed(form.chooser, &ui::PartnerChooser::closed);

    QTest::keyClick(form.focusWidget(), c.key);

    EXPECT_EQ(chosen.isEmpty() ? QString() : chosen.at(0).at(0).toString(), c.chosen);
    EXPECT_EQ(form.chooser->isVisible(), c.panelShown);
    EXPECT_EQ(closed.count(), !c.panelShown && c.chosen.isEmpty() ? 1 : 0);
    EXPECT_TRUE(form.ran.isEmpty());
    EXPECT_TRUE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(PartnerChooser, PanelKeyTest, ::testing::Values(
    PanelKeyCase{"f5_in_the_search_box_chooses", Typed::InSearchBox, Qt::Key_F5, "100003", false},
    PanelKeyCase{"enter_in_the_search_box_chooses", Typed::InSearchBox, Qt::Key_Return, "100003", false},
    PanelKeyCase{"keypad_enter_in_the_search_box_chooses", Typed::InSearchBox, Qt::Key_Enter, "100003", false},
    PanelKeyCase{"esc_in_the_search_box_hides_the_panel", Typed::InSearchBox, Qt::Key_Escape, {}, false},
    PanelKeyCase{"f9_with_modify_not_offered_does_nothing", Typed::InSearchBox, Qt::Key_F9, {}, true},
    PanelKeyCase{"enter_on_a_grid_row_chooses", Typed::OnGridRow, Qt::Key_Return, "100003", false},
    PanelKeyCase{"f5_on_a_grid_row_chooses", Typed::OnGridRow, Qt::Key_F5, "100003", false},
    PanelKeyCase{"esc_on_the_grid_hides_the_panel", Typed::OnGridRow, Qt::Key_Escape, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopFixture, FormKeysReachTheFormOnceThePanelIsHidden)
{
    DocumentForm form(db());
    form.chooser->open(s);
    form.show();
    form.chooser->hide();
    form.tghs->setFocus();
    QTest::keyClick(form.focusWidget(), Qt::Key_F5);
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(form.ran, (QStringList{"save", "exit"}));
    EXPECT_FALSE(form.isVisible());
}

} // namespace
