#include "foundation/services/capitals.h"

namespace tarv::foundation {

namespace {

// Positions 7, 11, 15, … carry the group words 万 and 亿.
bool isGroupPosition(int position)
{
    return position > 4 && position % 4 == 3;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The amount in fen as a digit string: the integer digits without leading zeros, then exactly
// two decimals ("0.05" gives 05, read 零伍分).
QString centsDigits(const QString& amount)
{
    const auto point = amount.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? amount : amount.left(point);
    const QString cents = (point < 0 ? QString() : amount.mid(point + 1, 2)).leftJustified(2, QLatin1Char('0'));
    // A short amount below one yuan ("0.5", ".05", "0") gives its fen as a number, so that 0.5
    // reads 伍角 and .05 reads 伍分.
    if (amount.size() < 4 && whole.toInt() < 1) return QString::number(cents.toInt());
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    return whole + cents;
}

} // namespace

QString digitToCapital(const QString& digit)
{
    static const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (digit.size() != 1 || !isAsciiDigit(digit.at(0))) return {};
    return capitals.at(digit.at(0).unicode() - '0');
}

QString capitalUnitName(int position)
{
    static const char* const groups[] = {"万", "亿", "万亿", "亿亿", "万亿亿", "亿亿亿"};
    if (position == 1) return QStringLiteral("分");
    if (position == 2) return QStringLiteral("角");
    if (position < 4 || position > 30) return {};
    switch (position % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    case 2: return QStringLiteral("仟");
    default: return QString::fromUtf8(groups[(position - 7) / 4]);
    }
}

QString amountToCapitals(const QString& amount)
{
    QString text = amount;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    for (const QChar c : text)
        if (!isAsciiDigit(c) && c != QLatin1Char('.')) return {};
    if (text.count(QLatin1Char('.')) > 1) return {};

    const QString digits = centsDigits(text);
    QString words;
    bool zeroPending = false;
    bool groupOpen = true;
    for (int i = 0; i < digits.size(); ++i) {
        const int position = static_cast<int>(digits.size()) - i;
        const QString digit = digits.mid(i, 1);
        if (digit != u"0") {
            if (zeroPending) words += QStringLiteral("零");
            words += digitToCapital(digit) + capitalUnitName(position);
            zeroPending = false;
            groupOpen = !isGroupPosition(position);
        } else {
            zeroPending = true;
            // 万 and 亿 are written even when their own digit is 0, once per group.
            if (isGroupPosition(position) && groupOpen) {
                words += capitalUnitName(position);
                zeroPending = false;
                groupOpen = false;
            }
        }
        if (position == 3) {
            words += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (digits.endsWith(QStringLiteral("00"))) words += QStringLiteral("整");
    // Nothing but zeros: no sign in front of a zero amount.
    if (words.isEmpty() || words == u"整") return QStringLiteral("零元整");
    return (negative ? QStringLiteral("负") : QString()) + words;
}

QString getWeekdayName(const QDate& day)
{
    static const char* const names[] = {"星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 ", "星期日 "};
    return day.isValid() ? QString::fromUtf8(names[day.dayOfWeek() - 1]) : QString();
}

} // namespace tarv::foundation
