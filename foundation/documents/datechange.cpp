#include "foundation/documents/datechange.h"

#include "foundation/documents/kinds.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

namespace {

struct Numbering {
    const char* prefix;
    DocNumbering where;
};

// Purchase receipts alone number their lines in j_sn.
const Numbering numberings[] = {
    {"CJ", {"qvd_jhsp", "j_sn"}},      {"CT", {"qvd_thsp", "gl_djh"}},  {"XS", {"qvd_lsxssp", "gl_djh"}},
    {"XT", {"qvd_xsthsp", "gl_djh"}},  {"CF", {"qvd_cfsp", "gl_djh"}},  {"KB", {"qvd_kbsp", "gl_djh"}},
    {"BS", {"qvd_bssp", "gl_djh"}},    {"BY", {"qvd_bysp", "gl_djh"}},  {"DB", {"qvd_dbsp", "gl_djh"}},
    {"PD", {"qvd_kcpdsp", "gl_djh"}},  {"JH", {"qvd_khjhsp", "gl_djh"}},
};

} // namespace

std::optional<DocNumbering> dateChangeNumbering(const QString& prefix)
{
    for (const Numbering& n : numberings)
        if (prefix == QLatin1String(n.prefix)) return n.where;
    return std::nullopt;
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
    if (in.kind && in.kind->header && in.kind->lines) return {.number = nextFreeNumber(db, *in.kind, in.chosenDate)};
    const QString prefix = in.shownNumber.left(2);
    const auto where = dateChangeNumbering(prefix);
    if (!where) return {.number = in.shownNumber};
    // Over the lines as well, so that numbers held by lines not yet saved are passed over too.
    if (const DocumentKind* k = findKind(prefix); k && k->header && k->lines) return {.number = nextFreeNumber(db, *k, in.chosenDate)};
    return {.number = getNextDocNo(db, QLatin1String(where->table), QLatin1String(where->column), prefix, in.chosenDate)};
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
