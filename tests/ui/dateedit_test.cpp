/*
 * Types dates and times into DateEdit and TimeEdit key by key and checks which value the box takes
 * and what it then shows. Text that makes no valid value leaves the held one in place. A whole
 * value is taken as soon as its last character is typed, while shorter forms wait for Enter, Tab
 * or an arrow key. Further tests cover stepping with the arrows, moving between boxes and a period
 * set from outside in the middle of typing.
 */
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

// Differs from each date that the cases expect to be taken, so a refused input can be told from an
// accepted one.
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
    // The upper limit is what makes 20270105 a refused date, although it exists in the calendar.
    box.setDateRange(QDate(2000, 1, 1), QDate(2026, 12, 31));
    box.setDate(heldDate);
    showActive(box);
    box.setFocus();
    // The editor inside the box gives access to the cursor and to the shown text.
    auto* text = box.findChild<QLineEdit*>();
    // The cursor is placed after the box has the focus, so that gaining it cannot move the cursor
    // again. Typing must replace the whole date from each of these places.
    if (c.cursor == TypingStart::End) text->setCursorPosition(int(text->text().size()));
    if (c.cursor == TypingStart::Start) text->setCursorPosition(0);
    if (c.cursor == TypingStart::YearSelected) box.setSelectedSection(QDateTimeEdit::YearSection);

    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    // Enter ends the typing and decides about text that is still incomplete, such as 2026 alone.
    QTest::keyClick(&box, Qt::Key_Return);

    EXPECT_EQ(box.date(), c.taken);
    // Whatever separator was typed, the text comes back with dashes and two-digit parts, so
    // 2026-1-5 shows as 2026-01-05. Refused text is replaced by the held date.
    EXPECT_EQ(text->text(), c.taken.toString("yyyy-MM-dd"));
}

// A "\b" in the typed text is sent as Backspace: 2026-2 loses its 2, and 11-30 then completes
// 2026-11-30. Separators may be dashes, slashes or dots, but must be the same throughout.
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
    // Created after setDate, so one signal means that no date was reported while the eight digits
    // were still incomplete.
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
    // The arrow first takes the typed date and then steps. Which part it steps is left open, but
    // Up must undo Down and land on 5 January, which would not happen if the typing were dropped.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_NE(box.date(), QDate(2026, 1, 5)) << "the typed date, then one step";
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.date(), QDate(2026, 1, 5));
}

// A period chosen from the menu while a date is half typed is what the box holds.
TEST(DateEdit, APeriodChosenMidTypingWins)
{
    // The function stands in for today's date, so the Today period gives heldDate whenever the
    // test runs.
    ui::PeriodBox period(nullptr, [] { return heldDate; });
    showActive(period);
    period.tdate1->setFocus();
    QTest::keyClicks(period.tdate1, QStringLiteral("2025"));
    period.choose(ui::Period::Today);
    // Enter comes after the period was chosen and must not bring the leftover 2025 back into play.
    QTest::keyClick(period.tdate1, Qt::Key_Return);
    EXPECT_EQ(period.from(), heldDate);
    EXPECT_EQ(period.tdate1->findChild<QLineEdit*>()->text(), "2026-03-15");
}

} // namespace

namespace {

// Minutes and seconds are not zero, so a typed 08:00 shows whether they are reset: the result must
// be 08:00:00 and not 08:00:59.
const QTime heldTime(23, 59, 59);

struct TypedTimeCase {
    const char* name;
    const char* format;
    const char* typed;
    QTime taken;
};
TARV_PRINTS_AS_NAME(TypedTimeCase)

class TypedTimeTest : public ::testing::TestWithParam<TypedTimeCase> {};

// Typed wherever the cursor is, then Enter: the box holds the time and shows it in its pattern.
TEST_P(TypedTimeTest, TakesTheTypedTimeAndShowsIt)
{
    const TypedTimeCase& c = GetParam();
    ui::TimeEdit box;
    box.setDisplayFormat(QString::fromLatin1(c.format));
    box.setTime(heldTime);
    showActive(box);
    box.setFocus();
    auto* text = box.findChild<QLineEdit*>();
    text->setCursorPosition(int(text->text().size()));

    // The colon comes with Shift pressed first, as on a keyboard; a key beyond ASCII (the
    // full-width colon of a Chinese keyboard) comes as its text alone.
    for (const QChar ch : QString::fromUtf8(c.typed)) {
        if (ch == QLatin1Char(':')) {
            QTest::keyPress(&box, Qt::Key_Shift);
            // The Shift press arrives as a key event of its own before the colon, and it must not
            // break off the typing.
            QTest::keyClick(&box, ':', Qt::ShiftModifier);
            QTest::keyRelease(&box, Qt::Key_Shift, Qt::ShiftModifier);
        } else if (ch.unicode() < 128) {
            // This branch also carries the "\b" of the correction case, which arrives as
            // Backspace.
            QTest::keyClick(&box, char(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    QTest::keyClick(&box, Qt::Key_Return);

    EXPECT_EQ(box.time(), c.taken);
    EXPECT_EQ(text->text(), c.taken.toString(QString::fromLatin1(c.format)));
}

// Without colons the last two digits are the minutes, so 830 is 8:30, and parts left out become
// zero, so 8 is 08:00:00. A part out of range refuses the whole input: 0861 does not become 9:01.
// A box without seconds accepts 8:30:15 but keeps 8:30.
INSTANTIATE_TEST_SUITE_P(TimeEdit, TypedTimeTest, ::testing::Values(
    TypedTimeCase{"hours_and_minutes", "HH:mm:ss", "08:00", {8, 0}},
    TypedTimeCase{"digits_only", "HH:mm:ss", "080000", {8, 0}},
    TypedTimeCase{"one_digit_hour", "HH:mm:ss", "8:30", {8, 30}},
    TypedTimeCase{"the_hour_alone", "HH:mm:ss", "8", {8, 0}},
    TypedTimeCase{"three_digits", "HH:mm:ss", "830", {8, 30}},
    TypedTimeCase{"every_part", "HH:mm:ss", "17:45:30", {17, 45, 30}},
    TypedTimeCase{"full_width_colon", "HH:mm:ss", "9：15", {9, 15}},
    TypedTimeCase{"corrected_with_backspace", "HH:mm:ss", "09\b8:00", {8, 0}},
    TypedTimeCase{"no_such_hour_keeps_the_time", "HH:mm:ss", "25:00", heldTime},
    TypedTimeCase{"no_such_minute_keeps_the_time", "HH:mm:ss", "0861", heldTime},
    TypedTimeCase{"minutes_box", "HH:mm", "0830", {8, 30}},
    TypedTimeCase{"minutes_box_drops_seconds", "HH:mm", "8:30:15", {8, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole typed time is taken at once; the arrows still step the section.
TEST(TimeEdit, AWholeTimeIsTakenAtOnceAndTheArrowsStillStep)
{
    ui::TimeEdit box;
    box.setTime(heldTime);
    showActive(box);
    box.setFocus();
    // A single signal means that the first digits did not pass through as times of their own, such
    // as midnight after the first 0.
    QSignalSpy changed(&box, &QTimeEdit::timeChanged);
    QTest::keyClicks(&box, QStringLiteral("08:00:00"));
    EXPECT_EQ(box.time(), QTime(8, 0));
    EXPECT_EQ(changed.count(), 1);
    // The step starts from the time just taken, so Up on the hour gives 9:00.
    box.setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.time(), QTime(9, 0));
}

// Tab takes what was typed and goes on to the next box, typed or not: the arrows, not Tab, step
// through the box's parts.
TEST(TimeEdit, TabTakesTheTypedValueAndGoesOn)
{
    struct Case {
        const char* date;
        const char* time;
        QDate dateTaken;
        QTime timeTaken;
    };
    // The last case types nothing: tabbing through must leave both values as they were.
    for (const Case c : {Case{"2026-1-5", "08:00", {2026, 1, 5}, {8, 0}}, Case{"20260105", "080000", {2026, 1, 5}, {8, 0}},
                         Case{"2026/1/5", "8", {2026, 1, 5}, {8, 0}}, Case{"", "", heldDate, heldTime}}) {
        SCOPED_TRACE(c.time);
        QWidget form;
        // The order of creation sets the order of Tab: date, time, next. The form owns all three.
        auto* date = new ui::DateEdit(&form);
        auto* time = new ui::TimeEdit(&form);
        auto* next = new QLineEdit(&form);
        date->setDate(heldDate);
        time->setTime(heldTime);
        showActive(form);
        date->setFocus();
        QTest::keyClicks(date, QString::fromLatin1(c.date));
        QTest::keyClick(date, Qt::Key_Tab);
        // A single Tab has to leave the box. A plain QDateTimeEdit would first move on to its next
        // section.
        EXPECT_EQ(form.focusWidget(), time);
        QTest::keyClicks(time, QString::fromLatin1(c.time));
        QTest::keyClick(time, Qt::Key_Tab);
        EXPECT_EQ(form.focusWidget(), next);
        EXPECT_EQ(date->date(), c.dateTaken);
        EXPECT_EQ(time->time(), c.timeTaken);
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(form.focusWidget(), time) << "Shift+Tab goes back a box";
    }
}

} // namespace
