/*
 * Validates and stores the settings behind member cards: deposit schemes, the deletion of member
 * levels, gift rules per top-up amount, points rules and goods with points of their own. The
 * saving functions check the input first, write inside a Transaction and hand back a refusal text
 * that is empty on success. Scheme and level deletions report nothing, so a caller who needs the
 * reason asks the matching refusal function beforehand. The notes and kind texts stored beside the
 * numbers are built here from the same input, so they change together with the values.
 */
#include "members/cardrules.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "foundation/services/settings.h"
#include "members/topups.h"

#include <QDate>

namespace tarv::members {

using namespace foundation;

namespace {

// Key of the default row in both the scheme and the level table; that row can be neither changed
// nor deleted here.
const QString builtIn = QStringLiteral("100001");

bool giftSchemeExists(Db& db)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_hyyh WHERE hh_zl=2 LIMIT 1")).isEmpty();
}

// The form empties a setting it does not store: text, not NULL.
QString storedIf(bool keep, const QString& value)
{
    return keep ? value : QStringLiteral("");
}

// The columns a kind stores: the values of the other kinds are reset.
struct SchemeValues {
    // The neutral values: a factor of 1 and no conversion of consumption into cash.
    double yh1 = 1, yh2 = 0, yh3 = 0;
};
// A factor of 1.1 under kind 0 gives 1.1, 0, 0; consumption 1000 with cash 50 under kind 1 gives
// 1, 1000, 50; kind 2 gives 1, 0, 0 whatever was typed.
SchemeValues valuesOf(const SchemeInput& in)
{
    switch (in.kind) {
    case 0: return {in.factor, 0, 0};
    case 1: return {1, in.consumption, in.cash};
    default: return {};
    }
}

// Only the fields of the chosen kind are checked, since valuesOf drops the others. The negated
// comparisons also refuse NaN, which a plain "<= 0" would let through.
QString schemeInputRefusal(const SchemeInput& in)
{
    if (in.name.trimmed().isEmpty()) return QStringLiteral("优惠名称必须填写！");
    if (in.kind == 0 && !(in.factor > 0)) return QStringLiteral("实际存款=所存金额的系数必须大于0！");
    if (in.kind == 1 && (!(in.consumption > 0) || !(in.cash > 0))) return QStringLiteral("累计消费 和 转换现金必须大于0！");
    return {};
}

// Text that is not a real yyyy-MM-dd date, such as 2023-02-30, becomes empty instead of reaching
// the rules as a wrong date.
QString dateOrEmpty(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? dayText(d) : QString();
}

} // namespace

// Stored in hh_zlname beside the kind number. Any number other than 1 and 2 reads as kind 0.
QString schemeKindText(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("消费金额转现金");
    case 2: return QStringLiteral("充值赠送");
    default: return QStringLiteral("存款优惠");
    }
}

QString schemeNote(const SchemeInput& in)
{
    switch (in.kind) {
    case 0: return QStringLiteral("实际款=所付存款*") + smsNumber(in.factor);
    case 1: return QStringLiteral("累计消费 ") + smsNumber(in.consumption) + QStringLiteral(" 元，转换现金 ") + smsNumber(in.cash) + QStringLiteral(" 元");
    default: return QStringLiteral("充值赠送金额");
    }
}

// Only kind 2 is limited to one row; schemes of the other kinds may be added repeatedly under
// different names.
QString giftSchemeRefusal(Db& db, int kind)
{
    return kind == 2 && giftSchemeExists(db) ? QStringLiteral("充值赠送只能增加一次！") : QString();
}

// The second value of the outcome is true both when a gift scheme already exists and after one has
// just been added.
SchemeOutcome addScheme(Db& db, const SchemeInput& in)
{
    if (const QString r = giftSchemeRefusal(db, in.kind); !r.isEmpty()) return {r, true};
    if (const QString r = schemeInputRefusal(in); !r.isEmpty()) return {r};
    const QString name = sanitizeTextLight(in.name.trimmed());
    Transaction t(db);
    const QString key = getNextSerial(db, QStringLiteral("qvd_hyyh"), QStringLiteral("hh_sn"));
    // Runs on the sanitized name, the form that is stored; comparing the typed text could miss a
    // duplicate. The new serial is checked as well.
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_hyyh WHERE hh_name=? OR hh_sn=? LIMIT 1"), {name, key}).isEmpty())
        return {QStringLiteral("优惠编号或名称已经存在，不能重复添加！")};
    const SchemeValues v = valuesOf(in);
    execSql(db, QStringLiteral("INSERT INTO qvd_hyyh (hh_sn, hh_name, hh_zl, hh_zlname, hh_yh1, hh_yh2, hh_yh3, hh_note) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {key, name, in.kind, schemeKindText(in.kind), v.yh1, v.yh2, v.yh3, schemeNote(in)});
    t.commit();
    return {{}, in.kind == 2};
}

// The kind of a scheme is fixed once it is added: the typed kind is replaced by the stored one
// before the input is checked, so the checks, values and note all follow the row.
SchemeOutcome changeScheme(Db& db, const QString& schemeNo, const SchemeInput& typed)
{
    if (const QString r = schemeChangeRefusal(schemeNo); !r.isEmpty()) return {r};
    SchemeInput in = typed;
    in.kind = static_cast<int>(getScalar(db, QStringLiteral("SELECT hh_zl FROM qvd_hyyh WHERE hh_sn=?"), {schemeNo}).toInt());
    if (const QString r = schemeInputRefusal(in); !r.isEmpty()) return {r};
    const QString name = sanitizeTextLight(in.name.trimmed());
    Transaction t(db);
    // The row's own number is left out, so saving a scheme under its unchanged name is not refused
    // as a duplicate.
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_hyyh WHERE hh_name=? AND hh_sn<>? LIMIT 1"), {name, schemeNo}).isEmpty())
        return {QStringLiteral("优惠名称已经存在，不能重复！")};
    const SchemeValues v = valuesOf(in);
    execSql(db, QStringLiteral("UPDATE qvd_hyyh SET hh_name=?, hh_zl=?, hh_zlname=?, hh_yh1=?, hh_yh2=?, hh_yh3=?, hh_note=? WHERE hh_sn=?"),
            {name, in.kind, schemeKindText(in.kind), v.yh1, v.yh2, v.yh3, schemeNote(in), schemeNo});
    t.commit();
    return {{}, in.kind == 2};
}

namespace {

// A scheme and a level are kept alike: the built-in row always, any other while a member has it.
struct KeptRow {
    // Table and column names cannot be bound as SQL parameters, so they are put into the statement
    // text from these constants; only the key is bound.
    const char* table;
    const char* column; // in the table and in qvd_hyxx
    const char* builtInText;
    const char* inUseText;
};
const KeptRow schemeRow{"qvd_hyyh", "hh_sn", "该优惠选项是系统默认，不能删除！", "该优惠选项已存在会员信息，不能删除！"};
const KeptRow levelRow{"qvd_hyfl", "hl_sn", "该会员等级是系统默认，不能删除！", "该等级已存在会员信息，不能删除！"};

// The built-in row is refused without a query, even if no member uses it. For any other key one
// member row is enough to refuse.
QString keptRefusal(Db& db, const KeptRow& row, const QString& key)
{
    if (key == builtIn) return QString::fromUtf8(row.builtInText);
    if (!getScalar(db, sqlWithNames("SELECT 1 FROM qvd_hyxx WHERE {col}=? LIMIT 1", {{"{col}", row.column}}), {key}).isEmpty())
        return QString::fromUtf8(row.inUseText);
    return {};
}

// Deletes nothing and gives no message when the row is refused at this point.
void deleteUnused(Db& db, const KeptRow& row, const QString& key)
{
    Transaction t(db);
    // Re-checked under the write lock: a member may have been given it meanwhile.
    if (keptRefusal(db, row, key).isEmpty()) execSql(db, sqlWithNames("DELETE FROM {table} WHERE {col}=?", {{"{table}", row.table}, {"{col}", row.column}}), {key});
    t.commit();
}

} // namespace

// Use by members does not block a change, only a deletion, so no database is needed here.
QString schemeChangeRefusal(const QString& schemeNo)
{
    return schemeNo == builtIn ? QStringLiteral("该优惠选项是系统默认，不能修改！") : QString();
}

QString schemeDeleteRefusal(Db& db, const QString& schemeNo)
{
    return keptRefusal(db, schemeRow, schemeNo);
}

void deleteScheme(Db& db, const QString& schemeNo)
{
    deleteUnused(db, schemeRow, schemeNo);
}

QString levelChangeRefusal(const QString& levelNo)
{
    return levelNo == builtIn ? QStringLiteral("该会员等级是系统默认，不能修改！") : QString();
}

QString levelDeleteRefusal(Db& db, const QString& levelNo)
{
    return keptRefusal(db, levelRow, levelNo);
}

void deleteLevel(Db& db, const QString& levelNo)
{
    deleteUnused(db, levelRow, levelNo);
}

// The position in the list is the mode number stored in hs_zsfs, so the order must stay as it is.
// A new mode also needs a case in giftRuleNote and a higher limit in saveGiftRule.
QStringList giftModeTexts()
{
    return {QStringLiteral("充值后立即全额赠送"), QStringLiteral("充值后按月赠送"), QStringLiteral("充值后按月消费赠送(当月不消费即作废)"),
            QStringLiteral("充值后按天赠送"), QStringLiteral("充值后按天消费赠送(当天不消费即作废)")};
}

// Mode 0 and unknown modes name only the two amounts. The 10th of the month is fixed wording, not
// taken from the input.
QString giftRuleNote(const GiftRuleInput& in)
{
    const QString head = QStringLiteral("充值") + smsNumber(in.topUp) + QStringLiteral("元赠送") + smsNumber(in.gift) + QStringLiteral("元");
    const QString each = smsNumber(in.installment);
    switch (in.mode) {
    case 1: return head + QStringLiteral("，按月赠送，每月10日自动到账：") + each + QStringLiteral("元");
    case 2: return head + QStringLiteral("，按月赠送，每月消费时到账：") + each + QStringLiteral("元，当月不消费即作废");
    case 3: return head + QStringLiteral("，按天赠送，每天自动到账：") + each + QStringLiteral("元");
    case 4: return head + QStringLiteral("，按天赠送，每天消费时到账：") + each + QStringLiteral("元，当天不消费即作废");
    default: return head;
    }
}

// An empty ruleNo adds a rule, any other changes that row. The input is taken by value because
// mode and installment are normalized before they are stored.
QString saveGiftRule(Db& db, const QString& ruleNo, GiftRuleInput in)
{
    if (in.topUp < 0 || in.gift < 0) return QStringLiteral("充值金额 赠送金额不能为负数！");
    // Also keeps the index into giftModeTexts below within its five entries.
    if (in.mode < 0 || in.mode > 4) in.mode = 0;
    // Mode 0 gives the whole gift at once, so an installment left over from another mode is
    // cleared.
    if (in.mode == 0) in.installment = 0;
    Transaction t(db);
    // Amounts are compared with a tolerance because they are floating point: 100.0000001 counts as
    // equal to 100, while 100.01 is a different rule.
    RowSet same = openSelect(db, QStringLiteral("SELECT hs_sn FROM qvd_hyczzs WHERE abs(hs_czje-?)<0.0000005"), {in.topUp});
    while (same.next()) {
        if (ruleNo.isEmpty()) return QStringLiteral("充值金额已经存在，请重新输入！");
        // A changed rule may meet itself here; only a row with another number is a duplicate.
        if (same.text(QStringLiteral("hs_sn")) != ruleNo) return QStringLiteral("充值金额不能重复，请重新输入！");
    }
    // The order must match the column lists of both statements below, where hs_sn comes last and
    // is appended separately.
    const SqlParams values{in.topUp, in.gift, giftRuleNote(in), in.installment, in.mode, giftModeTexts().at(in.mode)};
    if (ruleNo.isEmpty()) {
        execSql(db, QStringLiteral("INSERT INTO qvd_hyczzs (hs_czje, hs_zsje, hs_note, hs_myje, hs_zsfs, hs_txt, hs_sn) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                values + SqlParams{getNextSerial(db, QStringLiteral("qvd_hyczzs"), QStringLiteral("hs_sn"))});
    } else {
        execSql(db, QStringLiteral("UPDATE qvd_hyczzs SET hs_czje=?, hs_zsje=?, hs_note=?, hs_myje=?, hs_zsfs=?, hs_txt=? WHERE hs_sn=?"),
                values + SqlParams{ruleNo});
    }
    t.commit();
    return {};
}

void deleteGiftRule(Db& db, const QString& ruleNo)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_hyczzs WHERE hs_sn=?"), {ruleNo});
    t.commit();
}

// Reads the row with the lowest id, the one savePointsRules updates. Without a row the defaults of
// PointsRules are returned.
PointsRules loadPointsRules(Db& db)
{
    const Record r = readRecord(db, QStringLiteral("SELECT * FROM qvd_jfsz ORDER BY id LIMIT 1"));
    PointsRules p;
    if (r.isEmpty()) return p;
    p.rule = static_cast<int>(r.integer(QStringLiteral("jf_jfgz")));
    p.amountPerPoint = r.number(QStringLiteral("jf_mfje"));
    p.multiple = static_cast<int>(r.integer(QStringLiteral("jf_dbjf")));
    p.multipleFrom = dateOrEmpty(r.text(QStringLiteral("jf_dbrq1")));
    p.multipleTo = dateOrEmpty(r.text(QStringLiteral("jf_dbrq2")));
    p.birthdayKind = static_cast<int>(r.integer(QStringLiteral("jf_srjflx")));
    p.birthdayDays = static_cast<int>(r.integer(QStringLiteral("jf_srjfts")));
    p.birthdayMultiple = static_cast<int>(r.integer(QStringLiteral("jf_srjfbs")));
    p.carryRemainder = r.integer(QStringLiteral("jf_yelj")) != 0;
    p.memberDay = static_cast<int>(r.integer(QStringLiteral("jf_hyr")));
    p.monthFrom = r.text(QStringLiteral("jf_hyrmy1"));
    p.monthTo = r.text(QStringLiteral("jf_hyrmy2"));
    p.dayFrom = dateOrEmpty(r.text(QStringLiteral("jf_hyr1")));
    p.dayTo = dateOrEmpty(r.text(QStringLiteral("jf_hyr2")));
    p.discount = r.number(QStringLiteral("jf_hyrzk"));
    return p;
}

// The range checks use the typed values, so a reversed member day range is refused even if the
// discount would drop the member day anyway.
QString savePointsRules(Db& db, Session& s, const PointsRules& in)
{
    if (in.discount < 0 || in.discount > 1) return QStringLiteral("折扣必须是0--1之间的数字！");
    // Both limits are text and compare character by character, so they need equal width: "05"
    // sorts before "10", but "5" sorts after it.
    if (in.memberDay == 1 && in.monthTo < in.monthFrom) return QStringLiteral("每月的会员日截止日期不能小于起始日期！");
    if (in.memberDay == 2 && in.dayFrom > in.dayTo) return QStringLiteral("单次会员日截止日期不能小于起始日期！");
    const bool withRange = in.multiple != 0;
    // A discount of 0 or 1 gives nothing off, so the member day is stored as none.
    const bool memberDay = in.memberDay != 0 && in.discount > 0 && in.discount < 1;
    // With member day 2 and a discount of 0.9 the single dates are kept and the monthly limits
    // emptied; with a discount of 1 both pairs are emptied and the member day is stored as 0.
    const bool monthly = memberDay && in.memberDay == 1, once = memberDay && in.memberDay == 2;
    Transaction t(db);
    execSql(db,
            QStringLiteral("UPDATE qvd_jfsz SET jf_yelj=?, jf_jfgz=?, jf_mfje=?, jf_dbjf=?, jf_dbrq1=?, jf_dbrq2=?, jf_srjflx=?, jf_srjfbs=?,"
                           " jf_srjfts=?, jf_hyr=?, jf_hyrzk=?, jf_hyrmy1=?, jf_hyrmy2=?, jf_hyr1=?, jf_hyr2=?"
                           " WHERE id=(SELECT min(id) FROM qvd_jfsz)"),
            {in.carryRemainder ? 1 : 0, in.rule, in.amountPerPoint, in.multiple, storedIf(withRange, in.multipleFrom),
             storedIf(withRange, in.multipleTo), in.birthdayKind, in.birthdayMultiple, in.birthdayDays, memberDay ? in.memberDay : 0,
             memberDay ? in.discount : 0.0, storedIf(monthly, in.monthFrom), storedIf(monthly, in.monthTo), storedIf(once, in.dayFrom),
             storedIf(once, in.dayTo)});
    t.commit();
    // Comes after the commit, so refused input never gets this far and the session is reloaded
    // from the saved row.
    loadSystemParameters(db, s, s.clock.date());
    return {};
}

namespace {

// The condition goes into the SQL text unbound, so it must be a literal from this code, never
// typed input.
ListQuery goodsQuery(const char* special)
{
    return {QStringLiteral("SELECT g_sn, g_name, dw_name, gg_name, color_name, g_tsjf, gc_sn, g_sccs, g_kc, g_bz FROM qvd_goods"
                           " WHERE coalesce(g_jy,0)=0 AND g_sn<>'00000000' AND ") +
                QLatin1String(special) + QStringLiteral(" ORDER BY g_sn"),
            {}};
}

} // namespace

ListQuery plainGoodsQuery()
{
    return goodsQuery("coalesce(g_tssp,0)=0");
}

// The exact opposite of the plain condition, with NULL counted as 0, so a listed item appears in
// one of the two lists and not in both.
ListQuery specialGoodsQuery()
{
    return goodsQuery("coalesce(g_tssp,0)<>0");
}

// Zero points are accepted and still mark the goods as special, which moves them to the special
// list.
QString setSpecialPoints(Db& db, const QString& goodsNo, double points, bool wholeClass)
{
    if (points < 0) return QStringLiteral("积分不能为负数！");
    Transaction t(db);
    // The class is looked up from the given item. The update has no filter on g_jy, so it also
    // reaches items of the class that the lists leave out.
    if (wholeClass)
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_tsjf=?, g_tssp=1 WHERE gc_sn=(SELECT gc_sn FROM qvd_goods WHERE g_sn=?)"), {points, goodsNo});
    else
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_tsjf=?, g_tssp=1 WHERE g_sn=?"), {points, goodsNo});
    t.commit();
    return {};
}

// Resets this one item only, even if its points were set for the whole class.
void clearSpecialPoints(Db& db, const QString& goodsNo)
{
    Transaction t(db);
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_tsjf=0, g_tssp=0 WHERE g_sn=?"), {goodsNo});
    t.commit();
}

} // namespace tarv::members
