#include "ui/dateedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

namespace tarv::ui {

namespace {

// "2026-11-30" is as long as a typed date gets, "08:00:00" a typed time.
constexpr int longestTypedDate = 10;
constexpr int longestTypedTime = 8;

bool isDateSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A Chinese keyboard gives the full-width colon.
bool isTimeSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QChar(0xFF1A);
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

QDate dateOfTypedText(const QString& text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    if (const auto m = digitsOnly.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = separated.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return {};
}

QString withPlainColons(QString text)
{
    return text.replace(QChar(0xFF1A), QLatin1Char(':'));
}

// Hours first: "8", "08", "800", "0800", "80000", "080000", or the same parts between colons
// ("8:00", "08:00:00", "8:"); invalid for anything else.
QTime timeOfTypedText(const QString& typed)
{
    const QString text = withPlainColons(typed);
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d{1,6}$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})?(?::(\\d{1,2}))?)?$"));
    if (digitsOnly.match(text).hasMatch()) {
        // An odd count has its hour in one digit.
        const int hourDigits = 2 - int(text.size()) % 2;
        const QString hour = text.left(std::min(hourDigits, int(text.size())));
        const QString rest = text.mid(hour.size());
        return QTime(hour.toInt(), rest.left(2).toInt(), rest.mid(2, 2).toInt());
    }
    if (const auto m = separated.match(text); m.hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

} // namespace

// ---- typing, for both boxes -------------------------------------------------------------------

bool TypedEntry::typing() const
{
    return typing_ && text_.text() == typed_;
}

void TypedEntry::showTyped()
{
    const QSignalBlocker quiet(&text_);
    text_.setText(typed_);
    text_.setCursorPosition(int(typed_.size()));
}

void TypedEntry::takeTyped()
{
    if (!typing()) {
        typing_ = false;
        return;
    }
    typing_ = false;
    takeTypedText(typed_);
}

bool TypedEntry::typedKey(QKeyEvent& event)
{
    const QString text = event.text();
    const bool plain = !(event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && isTypedCharacter(text.front())) {
        if (!typing()) typed_.clear();
        typing_ = true;
        if (typed_.size() < longestTyped()) typed_ += text;
        showTyped();
        if (isCompleteTyped(typed_)) takeTyped();
        event.accept();
        return true;
    }
    if (typing() && plain && event.key() == Qt::Key_Backspace) {
        typed_.chop(1);
        showTyped();
        event.accept();
        return true;
    }
    // Shift alone, as for the colon, is part of the typing.
    if (typing() && isModifierKey(event.key())) {
        event.accept();
        return true;
    }
    if (typing() && event.key() == Qt::Key_Escape) {
        typing_ = false;
        box_.setDateTime(box_.dateTime());
        event.accept();
        return true;
    }
    // Every other key (Enter, Tab, the arrows, a form's F-keys) acts on the typed value.
    takeTyped();
    return false;
}

// ---- the box ----------------------------------------------------------------------------------

template <class Box>
TypedBox<Box>::TypedBox(QWidget* parent) : Box(parent), TypedEntry(*this, *this->lineEdit())
{
}

template <class Box>
void TypedBox<Box>::keyPressEvent(QKeyEvent* event)
{
    if (!typedKey(*event)) Box::keyPressEvent(event);
}

template <class Box>
void TypedBox<Box>::focusOutEvent(QFocusEvent* event)
{
    takeTyped();
    Box::focusOutEvent(event);
}

template <class Box>
void TypedBox<Box>::mousePressEvent(QMouseEvent* event)
{
    takeTyped();
    Box::mousePressEvent(event);
}

// Tab goes on to the next box, as from any other box, rather than through the box's parts (the
// arrows move between those).
template <class Box>
bool TypedBox<Box>::focusNextPrevChild(bool next)
{
    takeTyped();
    return QWidget::focusNextPrevChild(next);
}

template <class Box>
QValidator::State TypedBox<Box>::validate(QString& input, int& pos) const
{
    if (holdsTyped(input)) return QValidator::Intermediate;
    return Box::validate(input, pos);
}

template <class Box>
void TypedBox<Box>::stepBy(int steps)
{
    takeTyped();
    Box::stepBy(steps);
}

template class TypedBox<QDateEdit>;
template class TypedBox<QTimeEdit>;

// ---- the date box ---------------------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent) : TypedBox(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

bool DateEdit::isTypedCharacter(QChar c) const
{
    return isDigit(c) || isDateSeparator(c);
}

int DateEdit::longestTyped() const
{
    return longestTypedDate;
}

bool DateEdit::isCompleteTyped(const QString& typed) const
{
    return typed.size() == longestTypedDate || (typed.size() == 8 && !std::any_of(typed.begin(), typed.end(), isDateSeparator));
}

void DateEdit::takeTypedText(const QString& typed)
{
    QDate d = dateOfTypedText(typed);
    if (d.isValid() && (d < minimumDate() || d > maximumDate()))
        d = correctionMode() == CorrectToNearestValue ? std::clamp(d, minimumDate(), maximumDate()) : QDate();
    // Setting the date it already has still puts the date's own text back in the box.
    setDate(d.isValid() ? d : date());
}

// ---- the time box ---------------------------------------------------------------------------

TimeEdit::TimeEdit(QWidget* parent) : TypedBox(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

bool TimeEdit::isTypedCharacter(QChar c) const
{
    return isDigit(c) || isTimeSeparator(c);
}

int TimeEdit::longestTyped() const
{
    return longestTypedTime;
}

// Every part the box shows typed in two digits.
bool TimeEdit::isCompleteTyped(const QString& typed) const
{
    const QString text = withPlainColons(typed);
    const int parts = sectionCount();
    if (!text.contains(QLatin1Char(':'))) return text.size() == 2 * parts;
    const QStringList typedParts = text.split(QLatin1Char(':'));
    return typedParts.size() == parts && std::all_of(typedParts.begin(), typedParts.end(), [](const QString& p) { return p.size() == 2; });
}

void TimeEdit::takeTypedText(const QString& typed)
{
    QTime t = timeOfTypedText(typed);
    // What the box does not show is not taken.
    if (t.isValid() && !(displayedSections() & SecondSection)) t = QTime(t.hour(), t.minute());
    if (t.isValid() && (t < minimumTime() || t > maximumTime()))
        t = correctionMode() == CorrectToNearestValue ? std::clamp(t, minimumTime(), maximumTime()) : QTime();
    setTime(t.isValid() ? t : time());
}

} // namespace tarv::ui
