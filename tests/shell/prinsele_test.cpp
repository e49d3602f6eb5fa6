/*
 * Prints through shell::choosePrintFormat and checks which template comes back after the chooser
 * has been worked. The callback given to dialogs.drive plays the user: it receives the dialog,
 * shows it, clicks and leaves, then returns the dialog's result. Settings and the template fields
 * of the session are therefore put in place before the call, and what the callback saw is kept in
 * locals and compared afterwards. One suite runs a single print per table row, the other a chain
 * of prints in one session.
 */
#include "shell/prinsele.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;

namespace {

// What the user did in the chooser.
enum class Leave { Esc, F5, OkButton, ExitButton };

struct PrintChooserCase {
    const char* name;
    const char* kind;
    const char* setting;   // applied to qvd_xtcs before the print
    const char* before;    // the template global before the print
    int click;             // radio clicked, 0: none
    Leave leave;
    bool shown;
    const char* checkedAtStart; // radio shown as chosen when the dialog opened
    bool thirdVisible;
    const char* captions;  // of the visible radios
    const char* printed;   // the template the print loads
};
TARV_PRINTS_AS_NAME(PrintChooserCase)

class PrinSeleTest : public test::ShellFixture, public ::testing::WithParamInterface<PrintChooserCase> {};

// The rows that click and then leave by Esc show that the click alone sets the template. In
// sales_second_then_esc the field starts as spxs.fr3, radio 2 is clicked, Esc closes the dialog,
// and the print still loads spxs4.fr3.
TEST_P(PrinSeleTest, ChoiceTakesEffectOnTheClick)
{
    const PrintChooserCase& c = GetParam();
    setSetting(QString::fromLatin1(c.setting));
    const QString kind = QString::fromLatin1(c.kind);
    (kind == "spxs" ? s.salesReportTemplate : s.purchaseReportTemplate) = QString::fromLatin1(c.before);

    QString checkedAtStart, kindWhileShown;
    QStringList captions;
    bool thirdVisible = false;
    dialogs.drive([&](QDialog& d) {
        auto& chooser = dynamic_cast<shell::TF_PrinSele&>(d);
        chooser.show();
        // Has to be read while the dialog is open, because the field is expected to be empty again
        // once choosePrintFormat has returned.
        kindWhileShown = s.printFormatKind;
        for (QRadioButton* r : {chooser.rPrin1, chooser.rPrin2, chooser.rPrin3}) {
            if (r->isChecked()) checkedAtStart = r->objectName();
            if (!r->isHidden()) captions << r->text();
        }
        thirdVisible = !chooser.rPrin3->isHidden();
        QRadioButton* radios[] = {chooser.rPrin1, chooser.rPrin2, chooser.rPrin3};
        // c.click counts from 1, so radio 2 is radios[1] and 0 leaves the choice as it was.
        if (c.click) radios[c.click - 1]->click();
        switch (c.leave) {
        // The key goes to rPrin1 whichever radio is checked, so the dialog has to act on keys that
        // arrive at a child.
        case Leave::Esc: QTest::keyClick(chooser.rPrin1, Qt::Key_Escape); break;
        case Leave::F5: QTest::keyClick(chooser.rPrin1, Qt::Key_F5); break;
        case Leave::OkButton: chooser.btnOK->click(); break;
        case Leave::ExitButton: chooser.btnExit->click(); break;
        }
        EXPECT_FALSE(chooser.isVisible());
        return chooser.result();
    });

    EXPECT_EQ(shell::choosePrintFormat(*forms, kind), QString::fromLatin1(c.printed));

    EXPECT_EQ(dialogs.shown.size(), c.shown ? 1 : 0);
    EXPECT_TRUE(s.printFormatKind.isEmpty());
    // With the setting off the callback has not run, and the captured locals still hold their
    // initial values.
    if (!c.shown) return;
    EXPECT_EQ(kindWhileShown, kind);
    EXPECT_EQ(checkedAtStart, QString::fromLatin1(c.checkedAtStart));
    EXPECT_EQ(thirdVisible, c.thirdVisible);
    EXPECT_EQ(captions.join('|'), QString::fromUtf8(c.captions));
}

const char* salesCaptions = "销售单|销售单(不含售价)|销售单(含零售价)";
const char* purchaseCaptions = "采购进货单|采购进货单(无进价)";

// The two setting_off rows switch the other kind's setting on, so a chooser that looked at the
// wrong setting would open and fail the count of dialogs.
INSTANTIATE_TEST_SUITE_P(Chooser, PrinSeleTest, ::testing::Values(
    PrintChooserCase{"sales_second_then_esc", "spxs", "cs_cs010=1", "spxs.fr3", 2, Leave::Esc, true, "rPrin1", true, salesCaptions, "spxs4.fr3"},
    PrintChooserCase{"sales_third_then_f5", "spxs", "cs_cs010=1", "spxs.fr3", 3, Leave::F5, true, "rPrin1", true, salesCaptions, "spxs2.fr3"},
    PrintChooserCase{"sales_shows_the_variant_in_force", "spxs", "cs_cs010=1", "spxs2.fr3", 0, Leave::ExitButton, true, "rPrin3", true,
                salesCaptions, "spxs2.fr3"},
    PrintChooserCase{"sales_first_then_ok", "spxs", "cs_cs010=1", "spxs4.fr3", 1, Leave::OkButton, true, "rPrin2", true, salesCaptions, "spxs.fr3"},
    PrintChooserCase{"sales_empty_global_is_the_plain_variant", "spxs", "cs_cs010=1", "", 0, Leave::Esc, true, "rPrin1", true, salesCaptions,
                "spxs.fr3"},
    PrintChooserCase{"purchase_second_then_esc", "cgjh", "cs_cs011=1", "cgjh.fr3", 2, Leave::Esc, true, "rPrin1", false, purchaseCaptions,
                "cgjh2.fr3"},
    PrintChooserCase{"purchase_shows_the_variant_in_force", "cgjh", "cs_cs011=1", "cgjh2.fr3", 0, Leave::F5, true, "rPrin2", false,
                purchaseCaptions, "cgjh2.fr3"},
    PrintChooserCase{"sales_setting_off_never_shown", "spxs", "cs_cs010=0, cs_cs011=1", "spxs.fr3", 0, Leave::Esc, false, "", false, "",
                "spxs.fr3"},
    PrintChooserCase{"purchase_setting_off_never_shown", "cgjh", "cs_cs011=0, cs_cs010=1", "cgjh.fr3", 0, Leave::Esc, false, "", false, "",
                "cgjh.fr3"}),
    [](const auto& info) { return std::string(info.param.name); });

class PrinSeleKeptTest : public test::ShellFixture {};

// One instance for the program; the choice holds for later prints, shown or not, until the
// settings are loaded again.
TEST_F(PrinSeleKeptTest, ChoiceHoldsUntilTheSettingsReload)
{
    setSetting(QStringLiteral("cs_cs010=1, cs_cs011=1"));
    std::vector<QDialog*> instances;
    QStringList checked;
    dialogs.drive([&](QDialog& d) {
        auto& chooser = dynamic_cast<shell::TF_PrinSele&>(d);
        chooser.show();
        instances.push_back(&d);
        for (QRadioButton* r : {chooser.rPrin1, chooser.rPrin2, chooser.rPrin3})
            if (r->isChecked()) checked << r->objectName();
        // Clicks during the first print alone; the second has to open on rPrin2 by itself.
        if (instances.size() == 1) chooser.rPrin2->click();
        QTest::keyClick(chooser.rPrin1, Qt::Key_Escape);
        return chooser.result();
    });

    EXPECT_EQ(shell::choosePrintFormat(*forms, QStringLiteral("spxs")), QStringLiteral("spxs4.fr3"));
    EXPECT_EQ(shell::choosePrintFormat(*forms, QStringLiteral("spxs")), QStringLiteral("spxs4.fr3"));
    // The purchase receipt's chooser is the same dialog, showing its own kind.
    EXPECT_EQ(shell::choosePrintFormat(*forms, QStringLiteral("cgjh")), QStringLiteral("cgjh.fr3"));

    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0], instances[1]);
    EXPECT_EQ(instances[1], instances[2]);
    // The third print starts on rPrin1 because the purchase template is a field of its own,
    // untouched by the sales choice.
    EXPECT_EQ(checked, (QStringList{"rPrin1", "rPrin2", "rPrin1"}));

    // Turns the question off in the session directly, so the template chosen earlier stays in
    // force and no fourth dialog opens.
    s.chooseSalesPrintFormat = QStringLiteral("0");
    EXPECT_EQ(shell::choosePrintFormat(*forms, QStringLiteral("spxs")), QStringLiteral("spxs4.fr3"));
    EXPECT_EQ(instances.size(), 3u);

    reloadSettings();
    EXPECT_EQ(s.salesReportTemplate, QStringLiteral("spxs.fr3"));
}

TEST_F(PrinSeleKeptTest, OtherKindsShowNothing)
{
    setSetting(QStringLiteral("cs_cs010=1, cs_cs011=1"));
    EXPECT_EQ(shell::choosePrintFormat(*forms, QStringLiteral("xsth")), QString());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
