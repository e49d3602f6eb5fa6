#include "ui/dateedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

namespace tarv::ui {

namespace {

// "2026-11-30" is as long as a typed date gets.
constexpr int longestTypedDate = 10;

bool isDateSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

bool isDateCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || isDateSeparator(c);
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

// Nothing typed after it could make it another date, so the box takes it at once.
bool isCompleteTypedDate(const QString& text)
{
    return text.size() == longestTypedDate || (text.size() == 8 && !std::any_of(text.begin(), text.end(), isDateSeparator));
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

// The text is the typed one only as long as nothing else (a period chosen from a menu, the
// calendar, the form) has put a date in the box meanwhile.
bool DateEdit::typing() const
{
    return typing_ && lineEdit()->text() == typed_;
}

void DateEdit::showTyped()
{
    // Qt's date box would read the half-typed text section by section; it sees only what is taken.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(int(typed_.size()));
}

void DateEdit::takeTyped()
{
    if (!typing()) {
        typing_ = false;
        return;
    }
    typing_ = false;
    QDate d = dateOfTypedText(typed_);
    if (d.isValid() && (d < minimumDate() || d > maximumDate()))
        d = correctionMode() == CorrectToNearestValue ? std::clamp(d, minimumDate(), maximumDate()) : QDate();
    // Setting the date it already has still puts the date's own text back in the box.
    setDate(d.isValid() ? d : date());
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && isDateCharacter(text.front())) {
        if (!typing()) typed_.clear();
        typing_ = true;
        if (typed_.size() < longestTypedDate) typed_ += text;
        showTyped();
        if (isCompleteTypedDate(typed_)) takeTyped();
        event->accept();
        return;
    }
    if (typing() && plain && event->key() == Qt::Key_Backspace) {
        typed_.chop(1);
        showTyped();
        event->accept();
        return;
    }
    if (typing() && event->key() == Qt::Key_Escape) {
        typing_ = false;
        setDate(date());
        event->accept();
        return;
    }
    // Every other key (Enter, Tab, the arrows, a form's F-keys) acts on the typed date.
    takeTyped();
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    takeTyped();
    QDateEdit::focusOutEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event)
{
    takeTyped();
    QDateEdit::mousePressEvent(event);
}

QValidator::State DateEdit::validate(QString& input, int& pos) const
{
    // Qt's own check would pad and reorder the half-typed text.
    if (typing_ && input == typed_) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::stepBy(int steps)
{
    takeTyped();
    QDateEdit::stepBy(steps);
}

} // namespace tarv::ui
