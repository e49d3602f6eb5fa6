/*
 * Drives a CurrencyEdit with real key events and checks its value, its plain text and its
 * formatted display, both while the user types and after the box is left. EditForm supplies the
 * surroundings: its F5 handler reads the value and a second field takes the focus on Tab. The
 * widget must be shown and active before keys are sent, as focus decides which of the two states
 * the box is in.
 */
#include "ui/currencyedit.h"
#include "tests/support/named.h"
#include "tests/ui/ui_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using namespace tarv;
using tarv::test::showActive;

namespace {

// A form with the box and one more field after it; its F5 handler reads the box, as a form's
// confirm key does.
class EditForm : public QWidget {
public:
    EditForm()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(next);
    }

    // Both fields are children of the form, which deletes them. Tab follows the order of creation,
    // so edit has to be declared before next.
    ui::CurrencyEdit* edit = new ui::CurrencyEdit(this);
    QLineEdit* next = new QLineEdit(this);
    // Empty until F5 arrives, which tells a key that never reached the form from a value of 0.
    std::optional<double> readAtF5;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A line edit does not use F5, so the key passes from the focused field up to the form.
        if (event->key() == Qt::Key_F5) readAtF5 = edit->value();
    }
};

const char* const amountPattern = "￥,0.00;-￥,0.00";

struct CurrencyEditCase {
    const char* name;
    int decimals;
    const char* pattern;
    int maxLength;             // 0: none
    std::optional<double> set; // by the form before the user comes
    const char* typed;         // nullptr: the user only tabs through
    double value;              // at F5 in the box, after leaving it, and what text() converts to
    const char* text;          // after leaving
    const char* shown;         // after leaving
};
TARV_PRINTS_AS_NAME(CurrencyEditCase)

class CurrencyEditTest : public ::testing::TestWithParam<CurrencyEditCase> {};

TEST_P(CurrencyEditTest, ValueTextAndDisplayAsTheUserLeavesTheBox)
{
    const CurrencyEditCase& c = GetParam();
    EditForm form;
    // The decimals go in before the value, since setValue rounds to them: 2.675 becomes 2.68 with
    // two.
    form.edit->setDecimals(c.decimals);
    form.edit->setDisplayPattern(QString::fromUtf8(c.pattern));
    if (c.maxLength > 0) form.edit->setMaxLength(c.maxLength);
    if (c.set) form.edit->setValue(*c.set);
    showActive(form);

    // Arriving by Tab selects the whole text, so typing replaces a value the form has set. In the
    // case of the lone minus the 5 is gone and not turned into -5.
    form.edit->setFocus(Qt::TabFocusReason);
    if (c.typed) QTest::keyClicks(form.edit, QString::fromUtf8(c.typed));
    QTest::keyClick(form.edit, Qt::Key_F5);
    ASSERT_TRUE(form.readAtF5);
    EXPECT_DOUBLE_EQ(*form.readAtF5, c.value);

    QTest::keyClick(form.edit, Qt::Key_Tab);
    ASSERT_TRUE(form.next->hasFocus());
    // Cleared so that the second check cannot pass on the value read the first time.
    form.readAtF5.reset();
    QTest::keyClick(form.next, Qt::Key_F5);
    ASSERT_TRUE(form.readAtF5);
    EXPECT_DOUBLE_EQ(*form.readAtF5, c.value);
    EXPECT_DOUBLE_EQ(form.edit->text().toDouble(), c.value);
    EXPECT_EQ(form.edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(form.edit->shownText(), QString::fromUtf8(c.shown));
}

// Typing and setting treat surplus decimals differently: the 9 of a typed 1.239 is refused, giving
// 1.23, while a set 2.675 is rounded to 2.68. The maximum length limits typing but not the
// display: 12345 fills a limit of 5 and is still shown as ￥12,345.00.
INSTANTIATE_TEST_SUITE_P(CurrencyEdit, CurrencyEditTest, ::testing::Values(
    CurrencyEditCase{"typed_amount_read_while_still_typing", 2, amountPattern, 15, {}, "1234.5", 1234.5, "1234.5", "￥1,234.50"},
    CurrencyEditCase{"amount_set_by_the_form_reads_back_from_text", 2, amountPattern, 15, 1234.5, nullptr, 1234.5, "1234.5",
             "￥1,234.50"},
    CurrencyEditCase{"long_negative_amount_shown_whole", 2, amountPattern, 15, -123456789.12, nullptr, -123456789.12,
             "-123456789.12", "-￥123,456,789.12"},
    CurrencyEditCase{"typing_stops_at_the_maximum_length", 2, amountPattern, 5, {}, "1234567", 12345, "12345", "￥12,345.00"},
    CurrencyEditCase{"places_beyond_the_decimals_are_refused", 2, amountPattern, 15, {}, "1.239", 1.23, "1.23", "￥1.23"},
    CurrencyEditCase{"value_set_rounds_to_the_box_decimals", 2, amountPattern, 15, 2.675, nullptr, 2.68, "2.68", "￥2.68"},
    CurrencyEditCase{"eight_quantity_decimals_survive_tabbing", 8, "", 21, 0.12345678, nullptr, 0.12345678, "0.12345678",
             "0.12345678"},
    CurrencyEditCase{"eight_quantity_decimals_typed", 8, "", 21, {}, "0.12345678", 0.12345678, "0.12345678", "0.12345678"},
    CurrencyEditCase{"negative_quantity_above_minus_one", 2, "#0.00;-#.00", 15, {}, "-0.5", -0.5, "-0.5", "-.50"},
    CurrencyEditCase{"a_lone_minus_is_zero", 2, amountPattern, 15, 5, "-", 0, "", "￥0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrencyEdit, ValueChangedFollowsEveryKeystroke)
{
    EditForm form;
    showActive(form);
    form.edit->setFocus(Qt::TabFocusReason);
    // The spy starts after the focus change, so just the typing is counted.
    QSignalSpy changed(form.edit, &ui::CurrencyEdit::valueChanged);
    QTest::keyClicks(form.edit, "12.5");
    QList<double> values;
    for (const QList<QVariant>& signal : changed) values << signal.at(0).toDouble();
    EXPECT_EQ(values, (QList<double>{1, 12, 12.5})); // "12." is still 12
    // Leaving the box changes what it shows but not its value, so no further signal may come.
    QTest::keyClick(form.edit, Qt::Key_Tab);
    EXPECT_EQ(changed.count(), 3);

    form.edit->setValue(7);
    ASSERT_EQ(changed.count(), 4);
    EXPECT_DOUBLE_EQ(changed.last().at(0).toDouble(), 7);
}

} // namespace
