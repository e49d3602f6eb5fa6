/*
 * Keeps a number and the line edit's plain text in step, and paints a formatted version of the
 * number while nobody is editing. Typed text runs through takeText and changeValue, which leave it
 * as typed, while setValue rewrites it. Both paths round first and signal only a real change.
 */
#include "ui/currencyedit.h"

#include "foundation/services/rounding.h"
#include "ui/grid/displayformat.h"

#include <QFocusEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace tarv::ui {

CurrencyEdit::CurrencyEdit(QWidget* parent)
    : QLineEdit(parent), typedRule_(new QRegularExpressionValidator(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(typedRule_);
    setDecimals(2);
    connect(this, &QLineEdit::textChanged, this, &CurrencyEdit::takeText);
}

double CurrencyEdit::rounded(double value) const
{
    // NaN never equals itself, so once held it would pass the equality checks below and signal
    // every time.
    if (!std::isfinite(value)) return 0;
    // Beyond 8 places the rule's added 0.000000001 would be a whole unit or more, so such a
    // value is kept as given.
    if (decimals_ > 8) return value + 0.0;
    return foundation::roundQuantity(value, decimals_);
}

QString CurrencyEdit::plainText() const
{
    // Zero is an empty box, so that the user types straight in.
    if (value_ == 0) return {};
    QString text = QString::number(value_, 'f', decimals_);
    // Zeros go only after a point: 12.50 becomes 12.5 and 12.00 becomes 12, but 100 without
    // decimals stays 100.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

void CurrencyEdit::putPlainText()
{
    const QString plain = plainText();
    // Setting the same text again would still move the cursor and drop the selection.
    if (text() == plain) return;
    putting_ = true;
    QLineEdit::setText(plain);
    putting_ = false;
}

void CurrencyEdit::changeValue(double value)
{
    if (value == value_) return;
    value_ = value;
    update();
    emit valueChanged(value_);
}

void CurrencyEdit::takeText(const QString& text)
{
    // Text written by putPlainText is not read back: beyond 8 places value_ can hold digits the
    // text lacks.
    if (putting_) return;
    bool ok = false;
    const double typed = text.toDouble(&ok);
    // "", "-" and "." on the way to a number count as zero.
    changeValue(ok ? rounded(typed) : 0.0);
}

void CurrencyEdit::setValue(double value)
{
    const double before = value_;
    value_ = rounded(value);
    putPlainText();
    update();
    // Signalled last, so that a slot finds text() already matching value().
    if (value_ != before) emit valueChanged(value_);
}

void CurrencyEdit::setDecimals(int decimals)
{
    decimals_ = decimals < 0 ? 0 : decimals;
    // With 2 decimals "-12.5" can be typed but "1.234" cannot; with 0 the point itself is refused.
    const QString fraction = decimals_ > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(decimals_) : QString();
    typedRule_->setRegularExpression(QRegularExpression(QStringLiteral("-?\\d*") + fraction));
    setValue(value_);
}

void CurrencyEdit::setDisplayPattern(const QString& pattern)
{
    pattern_ = pattern;
    update();
}

QString CurrencyEdit::shownText() const
{
    if (editing_) return text();
    // Without a pattern 12.5 shows as 12.50, and zero as 0.00 although the text is empty.
    return pattern_.isEmpty() ? QString::number(value_, 'f', decimals_) : formatByPattern(value_, pattern_);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    editing_ = true;
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    // A context menu takes the focus only for a moment; the user is still editing.
    if (event->reason() != Qt::PopupFocusReason) {
        editing_ = false;
        // Tidied before the base class emits editingFinished, so "5.00" is already "5" for its
        // slots.
        putPlainText();
    }
    QLineEdit::focusOutEvent(event);
}

void CurrencyEdit::paintEvent(QPaintEvent* event)
{
    if (editing_) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    r.adjust(2, 1, -2, -1); // the margins QLineEdit keeps around its own text
    p.setClipRect(r);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(QStyle::visualAlignment(layoutDirection(), alignment())), shownText());
}

} // namespace tarv::ui
