#include "ui/dateedit.h"
#include "ui/listkit/periodbox.h"
#include "tests/support/named.h"
#include "tests/ui/ui_fixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using tarv::test::showActive;

namespace {

const QDate heldDate(2026, 3, 15);

// Where the cursor is when the user starts typing.
enum class TypingStart { End, Start, YearSelected };

struct TypedCase {
    const char* name;
    TypingStart cursor;
    const char* typed;
    QDate taken;
};
TARV_PRINTS_AS_NAME(TypedCase)

class TypedDateTest : public ::testing::TestWithParam<TypedCase> {};

// Typed, then Enter: the box holds the date and shows it in its own form.
TEST_P(TypedDateTest, TakesTheTypedDateAndShowsIt)
{
    const TypedCase& c = GetParam();
    ui::DateEdit box;
    box.setDateRange(QDate(2000, 1, 1), QDate(2026, 12, 31));
    box.setDate(heldDate);
    showActive(box);
    box.setFocus();
    auto* text = box.findChild<QLineEdit*>();
    if (c.cursor == TypingStart::End) text->setCursorPosition(int(text->text().size()));
    if (c.cursor == TypingStart::Start) text->setCursorPosition(0);
    if (c.cursor == TypingStart::YearSelected) box.setSelectedSection(QDateTimeEdit::YearSection);

    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    QTest::keyClick(&box, Qt::Key_Return);

    EXPECT_EQ(box.date(), c.taken);
    EXPECT_EQ(text->text(), c.taken.toString("yyyy-MM-dd"));
}

INSTANTIATE_TEST_SUITE_P(DateEdit, TypedDateTest, ::testing::Values(
    TypedCase{"digits_only", TypingStart::YearSelected, "20261130", {2026, 11, 30}},
    TypedCase{"dashes", TypingStart::End, "2026-11-30", {2026, 11, 30}},
    TypedCase{"slashes", TypingStart::Start, "2026/11/30", {2026, 11, 30}},
    TypedCase{"dots", TypingStart::End, "2026.11.30", {2026, 11, 30}},
    TypedCase{"digits_at_the_end", TypingStart::End, "20250704", {2025, 7, 4}},
    TypedCase{"one_digit_month_and_day", TypingStart::YearSelected, "2026-1-5", {2026, 1, 5}},
    TypedCase{"corrected_with_backspace", TypingStart::End, "2026-2\b11-30", {2026, 11, 30}},
    TypedCase{"no_such_day_keeps_the_date", TypingStart::End, "2026-02-30", heldDate},
    TypedCase{"past_the_last_day_keeps_the_date", TypingStart::YearSelected, "20270105", heldDate},
    TypedCase{"unfinished_keeps_the_date", TypingStart::End, "2026", heldDate},
    TypedCase{"mixed_separators_keep_the_date", TypingStart::End, "2026-11/30", heldDate}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole typed date is taken at once: a click on a button that takes no focus reads it.
TEST(DateEdit, AWholeDateIsTakenWithoutLeavingTheBox)
{
    ui::DateEdit box;
    box.setDate(heldDate);
    showActive(box);
    box.setFocus();
    QSignalSpy changed(&box, &QDateEdit::dateChanged);
    QTest::keyClicks(&box, QStringLiteral("20261130"));
    EXPECT_EQ(box.date(), QDate(2026, 11, 30));
    EXPECT_EQ(changed.count(), 1);
}

TEST(DateEdit, ArrowKeysStillStepTheDate)
{
    ui::DateEdit box;
    box.setDate(heldDate);
    showActive(box);
    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 3, 16));

    QTest::keyClicks(&box, QStringLiteral("2026-1-5"));
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_NE(box.date(), QDate(2026, 1, 5)) << "the typed date, then one step";
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 1, 5));
}

// A period chosen from the menu while a date is half typed is what the box holds.
TEST(DateEdit, APeriodChosenMidTypingWins)
{
    ui::PeriodBox period(nullptr, [] { return heldDate; });
    showActive(period);
    period.tdate1->setFocus();
    QTest::keyClicks(period.tdate1, QStringLiteral("2025"));
    period.choose(ui::Period::Today);
    QTest::keyClick(period.tdate1, Qt::Key_Return);
    EXPECT_EQ(period.from(), heldDate);
    EXPECT_EQ(period.tdate1->findChild<QLineEdit*>()->text(), "2026-03-15");
}

} // namespace
