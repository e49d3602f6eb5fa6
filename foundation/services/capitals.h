#pragma once
// Money amounts in Chinese financial capitals (大写金额) and the weekday of a printed report.

#include <QDate>
#include <QString>

namespace tarv::foundation {

// The amount text in capitals, e.g. "1005.2" → 壹仟零伍元贰角, "-5" → 负伍元整. Decimals past
// the fen are dropped, not rounded. The empty text when `amount` is not a plain decimal number
// ("1e5", "12,5").
QString amountToCapitals(const QString& amount);

// 零 … 玖 for "0" … "9"; the empty text for anything else (the point).
QString digitToCapital(const QString& digit);

// The unit word of a digit at `position`, counted from the fen digit (1) leftwards: 分, 角,
// nothing for the yuan digit, then 拾 佰 仟 万 拾 佰 仟 亿 … up to position 30.
QString capitalUnitName(int position);

// "星期日 " … "星期六 ", each followed by one blank.
QString getWeekdayName(const QDate& day = QDate::currentDate());

} // namespace tarv::foundation
