#include "ui/currencyedit.h"

#include "foundation/services/rounding.h"
#include "ui/grid/displayformat.h"

#include <QRegularExpressionValidator>

namespace tarv::ui {

CurrencyEdit::CurrencyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyEdit::takeTyped);
}

void CurrencyEdit::setDecimals(int decimals)
{
    decimals_ = decimals < 0 ? 0 : decimals;
    const QString fraction = decimals_ > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(decimals_) : QString();
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*") + fraction), this));
    show(hasFocus());
}

void CurrencyEdit::setDisplayPattern(const QString& pattern)
{
    pattern_ = pattern;
    show(hasFocus());
}

void CurrencyEdit::setValue(double value)
{
    value_ = value;
    show(hasFocus());
}

void CurrencyEdit::takeTyped()
{
    if (!hasFocus()) return;
    value_ = text().toDouble();
}

void CurrencyEdit::show(bool editing)
{
    const QString plain = value_ == 0 && editing ? QString() : foundation::roundedText(value_, decimals_ <= 6 ? decimals_ : 6);
    if (editing || pattern_.isEmpty()) {
        // setText would be refused by the validator only when typed; a value set in code is ours.
        QLineEdit::setText(editing ? plain : QString::number(value_, 'f', decimals_));
        return;
    }
    QLineEdit::setText(formatByPattern(value_, pattern_));
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    show(true);
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    value_ = text().toDouble();
    QLineEdit::focusOutEvent(event);
    show(false);
}

} // namespace tarv::ui
