#include "foundation/documents/datechange.h"

#include "foundation/documents/kinds.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

std::optional<DocNumbering> dateChangeNumbering(const QString& prefix)
{
    // Over the lines, where lines entered but not saved hold their number too. A receipt,
    // payment or cash movement keeps its number whatever its date becomes.
    const DocumentKind* k = findKind(prefix);
    if (!k || !k->lines) return std::nullopt;
    return DocNumbering{k->lines, k->lineNumber};
}

QString futureDateQuestion(const QString& date, const QString& today)
{
    return QStringLiteral("您选择的日期：") + date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("大于计算机的当前日期：") + today + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("确认继续吗？");
}

DateChangeStep dateChangeStep(Db& db, Prompter& ask, const DateChangeInput& in)
{
    if (in.chosenDate == in.rememberedDate) return {.number = in.rememberedNumber};
    // Both are "yyyy-MM-dd": the texts compare as the dates do.
    if (in.chosenDate > in.today && !ask.confirm(futureDateQuestion(in.chosenDate, in.today)))
        return {.restoreDate = true, .number = in.shownNumber};
    const DocumentKind* k = in.kind ? in.kind : kindOfNumber(in.shownNumber);
    if (!k || !k->lines) return {.number = in.shownNumber};
    // Over the header and the lines, so that numbers held by lines not yet saved are passed over too.
    return {.number = nextFreeNumber(db, *k, in.chosenDate)};
}

QString numberStillFree(Db& db, const Session& s, const QString& number, const QString& date,
                        const QString& documentNumber)
{
    if (number == documentNumber) return number;
    const QString prefix = number.left(2);
    const auto where = dateChangeNumbering(prefix);
    if (!where) return number;
    const QString table = QLatin1String(where->table);
    const QString column = QLatin1String(where->column);
    if (!isDocNoTaken(db, table, column, number, s.operatorName)) return number;
    return getNextDocNo(db, table, column, prefix, date);
}

} // namespace tarv::foundation
