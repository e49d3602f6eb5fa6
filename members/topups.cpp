/*
 * Books money onto member cards: the opening value at registration, a single top-up or refund, and
 * a batch of top-ups. A booking looks up the member's scheme, lets bonusFor work out what the card
 * gains, takes a document number, writes the movement with its tender rows, recomputes the
 * accounts touched and then raises balance and points. These steps share one Transaction per call,
 * and a refusal returns before its commit. Text messages are logged in that transaction and handed
 * back in the outcome, not sent here. updateMember changes a member's particulars and leaves
 * balance and points alone.
 */
#include "members/topups.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/posting/accounts.h"
#include "foundation/posting/members.h"
#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "shell/passwords.h"

#include <algorithm>
#include <cmath>

namespace tarv::members {

using namespace foundation;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QString light(const QString& typed)
{
    return sanitizeTextLight(typed.trimmed());
}

// What a top-up of `amount` books under the member's scheme.
struct Bonus {
    // Holds the paid amount alone when a gift is deferred, since the gift is then not credited at
    // once.
    double actual = 0;    // what the balance grows by
    double yhje = 0;      // the part of it the member did not pay
    int mode = 0;         // hs_zsfs of the matched gift rule
    // Copied from the matched gift rule: hs_myje and hs_zsje. They go into the movement row
    // unchanged.
    double installment = 0, owed = 0;
    QString ruleNote, startDate;
    bool ruleMatched = false;
};

// Kind 0 multiplies the amount by factor, kind 2 looks for a gift rule, and other kinds credit
// what was paid. The defaults describe a member without a scheme: kind 0 with factor 1, so 100
// paid is 100 credited.
struct Scheme {
    int kind = 0;
    double factor = 1;
};

Scheme schemeOf(Db& db, const QString& schemeNo)
{
    const Record r = readRecord(db, QStringLiteral("SELECT hh_zl, hh_yh1 FROM qvd_hyyh WHERE hh_sn=? ORDER BY id LIMIT 1"), {schemeNo});
    if (r.isEmpty()) return {};
    // A NULL factor counts as 1, so such a scheme gives no bonus and takes nothing away.
    return {static_cast<int>(r.integer(QStringLiteral("hh_zl"))), r.isEmpty() || r.value(QStringLiteral("hh_yh1")).isNull() ? 1.0 : r.number(QStringLiteral("hh_yh1"))};
}

// Works out what the card gains for amount. The optional actual is a figure typed by the user and
// replaces the computed one under kind 0 alone; topUpRefusal has checked its range before
// topUpMember passes it on.
Bonus bonusFor(Db& db, const Session& s, const Scheme& scheme, double amount, std::optional<double> actual = {})
{
    Bonus b;
    b.actual = amount;
    // A refund takes off the card exactly what is paid out.
    if (amount < 0) return b;
    if (scheme.kind == 0) {
        // With a factor of 1.1, 100 paid becomes 110 credited and 10 recorded as bonus. A typed
        // actual of 105 gives a bonus of 5 instead.
        b.actual = roundTo(actual.value_or(amount * scheme.factor), 6);
        // The bonus is recorded, so that the movements add up to the balance.
        b.yhje = roundTo(b.actual - amount, 6);
    } else if (scheme.kind == 2) {
        // A gift rule applies to its exact amount, not from that amount upwards. The tolerance is
        // half of the sixth decimal, so floating-point noise does not hide a match; of several
        // matching rules the lowest id wins.
        const Record rule = readRecord(db, QStringLiteral("SELECT hs_zsfs, hs_zsje, hs_myje, hs_note FROM qvd_hyczzs"
                                                          " WHERE abs(hs_czje-?)<0.0000005 ORDER BY id LIMIT 1"),
                                       {amount});
        if (!rule.isEmpty()) {
            b.ruleMatched = true;
            b.mode = static_cast<int>(rule.integer(QStringLiteral("hs_zsfs")));
            b.owed = rule.number(QStringLiteral("hs_zsje"));
            b.installment = rule.number(QStringLiteral("hs_myje"));
            b.ruleNote = rule.text(QStringLiteral("hs_note"));
            b.startDate = s.clock.today();
            // Mode 0 credits the gift at once: 500 paid under a rule giving 50 puts 550 on the
            // card. In other modes actual stays at 500, and the gift is written to the movement as
            // owed.
            if (b.mode == 0) {
                b.actual = roundTo(amount + b.owed, 6);
                b.yhje = b.owed;
            }
        }
    }
    return b;
}

qint64 pointsFor(const Session& s, double amount)
{
    // Points are given under rule "0" alone; another setting yields none for top-ups and refunds
    // alike.
    if (s.pointsRule != QLatin1String("0")) return 0;
    const double per = s.amountPerPoint.toDouble();
    // Written as a negated comparison so that NaN is turned away too; an unreadable setting
    // converts to 0 and also ends here, before the division.
    if (!(per > 0)) return 0;
    // Truncates towards zero, so with 10 per point 25 earns 2 points and a refund of 25 takes back
    // 2. The small nudge away from zero repairs quotients such as 0.3 / 0.1, which comes out just
    // below 3 and would lose a point.
    return static_cast<qint64>(std::trunc(amount / per + (amount >= 0 ? 1e-9 : -1e-9)));
}

// One booking as writeMovement stores it; for a refund amount and tenders are negative. cashKind
// and cashNote go to the cash rows, while note goes to the movement itself.
struct Movement {
    QString number, memberNo, memberName, cashKind, note, cashNote;
    double amount = 0;
    Tenders tenders;
    double change = 0;
};

// The movement and its cash rows, one per account its tenders go to, for the recompute.
std::vector<posting::TenderRow> writeMovement(Db& db, const Session& s, const Movement& m, const Bonus& b)
{
    // A deferred gift puts 0 in xf_yhje, because the member has not received it yet, and the
    // rule's note takes the place of the entered one.
    const bool deferred = b.ruleMatched && b.mode != 0;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, xf_wxje, xf_zfbje,"
                           " xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje)"
                           " VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.number, m.memberNo, s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), roundTo(m.amount, 6),
             deferred ? 0.0 : b.yhje, roundTo(m.tenders.cash, 6), roundTo(m.tenders.card, 6), roundTo(m.tenders.wechat, 6),
             roundTo(m.tenders.alipay, 6), roundTo(m.change, 6), s.operatorName, deferred ? b.ruleNote : m.note, u8(topUpKind),
             b.startDate, b.ruleMatched ? b.mode : 0, b.installment, b.owed});
    // The account and amount of the template stay empty here: the total and the tenders are passed
    // separately, and the rows returned carry the account they were booked to.
    return posting::insertTenderRows(db, s,
                                     {.date = s.clock.today(),
                                      .number = m.number,
                                      .kind = m.cashKind,
                                      .staffName = {},
                                      .partyNo = m.memberNo,
                                      .partyName = m.memberName,
                                      .warehouseName = {},
                                      .account = {},
                                      .note = m.cashNote,
                                      .operatorName = s.operatorName,
                                      .amount = 0},
                                     roundTo(m.amount, 6), m.tenders);
}

// Each account's running balances from the first row a booking gave it.
void recomputeTenderAccounts(Db& db, const Session& s, const std::vector<posting::TenderRow>& rows)
{
    QStringList done;
    for (const posting::TenderRow& r : rows) {
        // Rows come in booking order, so the first one of an account is the earliest to recompute
        // from; later rows of that account are covered by the same run.
        if (done.contains(r.account)) continue;
        done << r.account;
        recomputeCashBalances(db, r.account, s.clock.today(), r.id);
    }
}

// Raises balance and points; the class follows the points as getLevelAfterPoints says.
void creditMember(Db& db, const QString& memberNo, double balanceDelta, qint64 points)
{
    // Asked before the update, so the points passed are still the ones about to be added. An empty
    // answer leaves the class as it is.
    const QString level = getLevelAfterPoints(db, memberNo, points);
    // coalesce lets a member with NULL balance or points start from 0, where NULL plus a number
    // would stay NULL. The balance is rounded to 6 decimals at each booking, so errors do not pile
    // up.
    execSql(db,
            QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje,0)+?, 6), hy_jf=coalesce(hy_jf,0)+?,"
                           " hy_zjf=coalesce(hy_zjf,0)+?, hl_sn=CASE WHEN ? THEN hl_sn ELSE ? END WHERE hy_sn=?"),
            {balanceDelta, points, points, level.isEmpty(), level, memberNo});
}

} // namespace

bool smsWanted(const Session& s, const QString& mobile)
{
    return isOn(s.smsOnMemberEvents) && !mobile.trimmed().isEmpty();
}

// Writes the log row alone. Callers in this code run it inside their own transaction, so the row
// stands or falls with the booking.
void logSms(Db& db, const Session& s, const QString& number, const QString& memberNo, const QString& mobile, const QString& text)
{
    execSql(db, QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name) VALUES (?, ?, ?, ?, ?, ?)"),
            {number, memberNo, mobile, s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), text, s.operatorName});
}

QString takeSmsNumber(Db& db, const Session& s)
{
    return takeNextDocNo(db, QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"), s.clock.today());
}

namespace {

// The top-up message of a member as its row reads after the update.
std::optional<OutgoingSms> topUpSms(Db& db, const Session& s, const QString& memberNo, double amount, qint64 points,
                                    const QString& smsNumber)
{
    // Checked before the read, so that the member row is not fetched when messages are switched
    // off.
    if (!isOn(s.smsOnMemberEvents)) return std::nullopt;
    const Record m = readRecord(db, QStringLiteral("SELECT hy_name, hy_bh, hy_sr, hy_mobile, hy_zhje, hy_jf FROM qvd_hyxx WHERE hy_sn=?"),
                                {memberNo});
    const QString mobile = m.text(QStringLiteral("hy_mobile"));
    if (!smsWanted(s, mobile)) return std::nullopt;
    const QString text = fillSmsTemplate(s.smsTopUpTemplate,
                                         {m.text(QStringLiteral("hy_name")), m.text(QStringLiteral("hy_bh")), m.text(QStringLiteral("hy_sr")),
                                          members::smsNumber(amount), members::smsNumber(m.number(QStringLiteral("hy_zhje"))),
                                          QString::number(points), members::smsNumber(m.number(QStringLiteral("hy_jf")))},
                                         s.smsSignature);
    // An empty smsNumber takes a new one; a batch hands in its own, and its messages then share
    // it.
    logSms(db, s, smsNumber.isEmpty() ? takeSmsNumber(db, s) : smsNumber, memberNo, mobile, text);
    return OutgoingSms{mobile, text};
}

// The class a new member starts in: the chosen one, or by its points with automatic upgrade.
QString startingClass(Db& db, const MemberInput& in)
{
    if (!in.autoUpgrade) return in.classNo;
    // Both limits are inclusive, so where two classes meet at the same number of points the one
    // with the lower id wins. If no range holds the points, the class with the lowest lower limit
    // is taken, and "0" if there are no classes at all.
    const double p = static_cast<double>(in.points);
    QString c = getScalar(db, QStringLiteral("SELECT hl_sn FROM qvd_hyfl WHERE hl_jfxx<=? AND hl_jfsx>=? ORDER BY id LIMIT 1"), {p, p});
    if (c.isEmpty()) c = getScalar(db, QStringLiteral("SELECT hl_sn FROM qvd_hyfl ORDER BY hl_jfxx, id LIMIT 1"));
    return c.isEmpty() ? QStringLiteral("0") : c;
}

// The checks registration and update have in common, made without the database. The first failure
// is returned, an empty text means accepted.
QString commonRefusal(const MemberInput& in)
{
    if (in.cardNo.trimmed().isEmpty()) return QStringLiteral("会员编号必须填写！");
    if (in.password.trimmed() != in.passwordRepeat.trimmed()) return QStringLiteral("两次密码输入不一致！");
    if (in.name.trimmed().isEmpty()) return QStringLiteral("会员名称必须填写！");
    if (in.storedValue < 0) return QStringLiteral("储值金额不能为负数！");
    return {};
}

// The duplicate checks and the insert both go through here, so a number is compared in the form in
// which it is stored.
QString cardNoText(const MemberInput& in)
{
    return light(in.cardNo);
}

} // namespace

// Positive is change to give back, negative is what is still missing: 100 tendered for 80 gives
// 20, and 50 gives -30. Rounding to 2 decimals keeps tiny remainders of the sum from counting as a
// shortfall.
double changeFor(double due, const Tenders& t)
{
    return roundTo(t.paid() - due, 2);
}

QString chargeRefusal(double due, const Tenders& t)
{
    // A tender against the direction of the payment would let one tender pay out what another
    // takes in, and the movement would show neither.
    const bool refund = due < 0;
    // Without this loop, 150 in cash and -50 by card would pass as a correct payment of 100.
    for (double tender : {t.cash, t.card, t.wechat, t.alipay}) {
        if (!refund && tender < 0) return QStringLiteral("付款金额不能为负数！");
        if (refund && tender > 0) return QStringLiteral("退款时付款金额不能为正数！");
    }
    // A refund gives no change: what is paid out is what the card loses.
    if (refund && changeFor(due, t) != 0) return QStringLiteral("退款时付款金额必须等于退款金额！");
    return changeFor(due, t) < 0 ? QStringLiteral("付款金额不足，不能保存！") : QString();
}

QString registrationRefusal(Db& db, const MemberInput& in)
{
    if (QString r = commonRefusal(in); !r.isEmpty()) return r;
    if (!getScalar(db, QStringLiteral("SELECT hy_sn FROM qvd_hyxx WHERE hy_bh=? LIMIT 1"), {cardNoText(in)}).isEmpty())
        return QStringLiteral("会员卡号不能重复！");
    return {};
}

RegistrationOutcome registerMember(Db& db, const Session& s, const MemberInput& in, const Tenders& tenders)
{
    RegistrationOutcome out;
    const double value = roundTo(in.storedValue, 6);
    // Tenders are checked when there is an opening value; without one no movement is written and
    // they are ignored.
    if (value > 0) out.refusal = chargeRefusal(value, tenders);
    // Begun before the duplicate check, so that check and insert fall into one transaction.
    Transaction t(db);
    if (out.refusal.isEmpty()) out.refusal = registrationRefusal(db, in);
    if (!out.ok()) return out;

    const QString key = getNextSerial(db, QStringLiteral("qvd_hyxx"), QStringLiteral("hy_sn"));
    const QString name = light(in.name);
    const QString password = shell::storedPassword(in.password);
    // The balance starts at 0 even with an opening value: creditMember adds it below, and entering
    // it here as well would count it twice. The points entered are stored directly, and those
    // earned by the opening value come on top.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_mm, hy_jf, hy_zjf, hy_zhje, hy_status, hy_sj,"
                           " hy_qx, hy_dqrq, hy_sr, hy_jrrq, hy_fsn, hy_sex, hy_tele, hy_mobile, hy_email, hy_zjlx, hy_zjhm, hy_dwzy,"
                           " hy_address, hy_qtxx, hy_note, hy_ye, hy_zje, hy_cs, hy_cg, hy_syje, hy_xjsyje, hy_chk)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)"),
            {key, cardNoText(in), name, getPinyinInitialsAnsi(name), startingClass(db, in), in.schemeNo, password, in.points, in.points,
             in.enabled ? 1 : 0, in.autoUpgrade ? 1 : 0, in.hasExpiry ? 1 : 0, in.hasExpiry ? QVariant(in.expiryDate) : QVariant(),
             in.birthday, in.joinDate, in.sex, light(in.tele), light(in.mobile), light(in.email), light(in.idType), light(in.idNo),
             light(in.employer), light(in.address), light(in.other), light(in.note)});
    out.memberNo = key;

    if (value > 0) {
        const Bonus b = bonusFor(db, s, schemeOf(db, in.schemeNo), value);
        out.topUpNumber = takeNextDocNo(db, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), s.clock.today());
        // The argument is evaluated first, so the movement and its cash rows exist before the
        // accounts are recomputed.
        recomputeTenderAccounts(db, s,
                                writeMovement(db, s,
                                              {.number = out.topUpNumber, .memberNo = key, .memberName = in.name.trimmed(),
                                               .cashKind = u8(openingTopUpKind), .note = u8(openingTopUpKind), .cashNote = {},
                                               .amount = value, .tenders = tenders, .change = changeFor(value, tenders)},
                                              b));
        // Needs the member row inserted above, because it updates by hy_sn. A deferred gift
        // credits the paid value alone.
        creditMember(db, key, b.mode != 0 ? value : b.actual, pointsFor(s, value));
        const QString mobile = light(in.mobile);
        if (smsWanted(s, mobile)) {
            const QString text = fillSmsTemplate(s.smsTopUpTemplate,
                                                 {name, cardNoText(in), in.birthday, smsNumber(value), smsNumber(value),
                                                  QString::number(in.points), QString::number(in.points)},
                                                 s.smsSignature);
            logSms(db, s, takeSmsNumber(db, s), key, mobile, text);
            out.sms.push_back({mobile, text});
        }
    }
    writeLog(db, s, QStringLiteral("新添加会员：") + cardNoText(in), s.clock.now());
    t.commit();
    return out;
}

QString updateMember(Db& db, const Session& s, const QString& memberNo, const MemberInput& in)
{
    // The walk-in member is shared by sales without a card and is refused before a transaction is
    // opened.
    if (memberNo == QLatin1String(walkInMember)) return QStringLiteral("该会员为系统默认会员，不能修改！");
    MemberInput checked = in;
    // An update books no money, so a stored value left in the input must not cause a refusal.
    checked.storedValue = 0;
    if (QString r = commonRefusal(checked); !r.isEmpty()) return r;
    Transaction t(db);
    if (!getScalar(db, QStringLiteral("SELECT hy_sn FROM qvd_hyxx WHERE hy_bh=? AND hy_sn<>? LIMIT 1"), {cardNoText(in), memberNo}).isEmpty())
        return QStringLiteral("会员编号不能重复！");
    const QString name = light(in.name);
    const QString password = shell::storedPassword(in.password);
    // An empty password keeps the stored one, so the form need not show or resend it. With
    // automatic upgrade the class is derived again from the points in the input, which are not
    // themselves written.
    execSql(db,
            QStringLiteral("UPDATE qvd_hyxx SET hy_name=?, hy_jm=?, hl_sn=?, hh_sn=?, hy_mm=CASE WHEN ? THEN hy_mm ELSE ? END,"
                           " hy_status=?, hy_sj=?, hy_qx=?, hy_dqrq=?, hy_sr=?, hy_jrrq=?, hy_sex=?, hy_tele=?, hy_mobile=?, hy_email=?,"
                           " hy_zjlx=?, hy_zjhm=?, hy_dwzy=?, hy_address=?, hy_qtxx=?, hy_note=? WHERE hy_sn=?"),
            {name, getPinyinInitialsAnsi(name), startingClass(db, in), in.schemeNo, password.isEmpty(), password, in.enabled ? 1 : 0,
             in.autoUpgrade ? 1 : 0, in.hasExpiry ? 1 : 0, in.hasExpiry ? QVariant(in.expiryDate) : QVariant(), in.birthday,
             in.joinDate, in.sex, light(in.tele), light(in.mobile), light(in.email), light(in.idType), light(in.idNo),
             light(in.employer), light(in.address), light(in.other), light(in.note), memberNo});
    writeLog(db, s, QStringLiteral("更新会员信息：") + cardNoText(in), s.clock.now());
    t.commit();
    // Runs after the commit, once the new password has really replaced the old one, and is skipped
    // when the password was kept.
    if (!password.isEmpty()) db.forgetReplacedSecrets();
    return {};
}

namespace {

// The range a typed 实际续费 may take: from the amount paid to what the scheme's factor makes of
// it, the latter also as the box shows it rounded to the shop's decimals.
bool withinScheme(const Session& s, const Scheme& scheme, double amount, double actual)
{
    const double exact = roundTo(amount * scheme.factor, 6);
    // With 33.33 at a factor of 1.05, exact is 34.9965 while a box with 2 decimals shows 35.00.
    // Both have to pass, or the value proposed to the user could be refused.
    const double shown = roundTo(exact, std::clamp(s.amountDecimals, 0, 6));
    // min and max take all three figures because a factor below 1 puts the scheme's result under
    // the amount paid; the margin absorbs rounding at the sixth decimal.
    const double low = std::min({amount, exact, shown}) - 0.0000005;
    const double high = std::max({amount, exact, shown}) + 0.0000005;
    return actual >= low && actual <= high;
}

} // namespace

// Reads without writing, so it can be asked before saving; topUpMember asks again inside its
// transaction, where the balance it checks is the one it then changes.
QString topUpRefusal(Db& db, const Session& s, const TopUpInput& in)
{
    // Rounded before the zero test, so an amount that vanishes at 6 decimals is refused as zero.
    const double amount = roundTo(in.amount, 6);
    if (in.memberNo == QLatin1String(walkInMember)) return QStringLiteral("默认会员不能续费！");
    if (amount == 0) return QStringLiteral("储值金额不能为零！");
    const Record m = readRecord(db, QStringLiteral("SELECT hh_sn, hy_zhje, hy_jf FROM qvd_hyxx WHERE hy_sn=?"), {in.memberNo});
    if (m.isEmpty()) return QStringLiteral("该会员不存在！");
    if (in.actual) {
        const double actual = roundTo(*in.actual, 6);
        // The product is positive when both have the same sign, so a typed actual of zero is
        // refused as well.
        if (!(actual * amount > 0)) return QStringLiteral("实际续费与续费金额的正负必须一致！");
        const Scheme scheme = schemeOf(db, m.text(QStringLiteral("hh_sn")));
        // The range is tested under kind 0 alone, as bonusFor ignores the typed figure under the
        // other kinds; for a refund it ignores it altogether.
        if (amount > 0 && scheme.kind == 0 && !withinScheme(s, scheme, amount, actual))
            return QStringLiteral("实际续费必须在续费金额与优惠后金额之间！");
    }
    if (amount < 0) {
        // A refund pays out only what the card holds, and takes back the points its money
        // earned only while the member still has them.
        if (roundTo(m.number(QStringLiteral("hy_zhje")) + amount, 6) < 0) return QStringLiteral("退款金额不能大于卡内余额！");
        // pointsFor is negative here: at 10 per point a refund of 50 takes back 5, so a member
        // with 3 points left is refused.
        if (m.number(QStringLiteral("hy_jf")) + static_cast<double>(pointsFor(s, amount)) < 0)
            return QStringLiteral("会员积分不足，不能退款！");
    }
    return {};
}

TopUpOutcome topUpMember(Db& db, const Session& s, const TopUpInput& in)
{
    TopUpOutcome out;
    const double amount = roundTo(in.amount, 6);
    Transaction t(db);
    if (QString refusal = topUpRefusal(db, s, in); !refusal.isEmpty()) return {refusal};
    // Both refusals come before the number is taken, so a rejected top-up uses up none.
    if (QString refusal = chargeRefusal(amount, in.tenders); !refusal.isEmpty()) return {refusal};
    const Record m = readRecord(db, QStringLiteral("SELECT hy_name, hh_sn FROM qvd_hyxx WHERE hy_sn=?"), {in.memberNo});
    const Bonus b = bonusFor(db, s, schemeOf(db, m.text(QStringLiteral("hh_sn"))), amount, in.actual);
    const double delta = b.mode != 0 ? amount : b.actual;

    out.number = takeNextDocNo(db, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), s.clock.today());
    const QString note = in.note.trimmed();
    recomputeTenderAccounts(db, s,
                            writeMovement(db, s,
                                          {.number = out.number, .memberNo = in.memberNo, .memberName = m.text(QStringLiteral("hy_name")),
                                           .cashKind = u8(topUpKind), .note = note, .cashNote = note, .amount = amount,
                                           .tenders = in.tenders, .change = in.change},
                                          b));
    out.points = pointsFor(s, amount);
    creditMember(db, in.memberNo, delta, out.points);
    // Read back rather than computed, because the update rounds in SQL; the caller gets the
    // balance as stored.
    out.balance = getScalar(db, QStringLiteral("SELECT hy_zhje FROM qvd_hyxx WHERE hy_sn=?"), {in.memberNo}).toDouble();
    // Has to follow creditMember, since the message quotes balance and points from the member row.
    if (auto sms = topUpSms(db, s, in.memberNo, amount, out.points, {})) out.sms.push_back(*sms);
    t.commit();
    return out;
}

// Credits the same amount to each listed member in one transaction, so a failure before the commit
// leaves none of them booked. The walk-in member and unknown numbers are passed over without a
// notice, and count tells how many were booked. A number listed twice is credited twice.
BatchTopUpOutcome batchTopUp(Db& db, const Session& s, const QStringList& memberNos, double amount, const QString& note)
{
    BatchTopUpOutcome out;
    amount = roundTo(amount, 6);
    if (!(amount > 0)) return {QStringLiteral("储值金额不能为零或负数！")};
    Transaction t(db);
    // One number for the whole run, taken up front if messages are switched on.
    const QString smsNo = isOn(s.smsOnMemberEvents) ? takeSmsNumber(db, s) : QString();
    const QString trimmed = note.trimmed();
    const qint64 points = pointsFor(s, amount);
    std::vector<posting::TenderRow> cashRows;
    // Members often share a scheme, so each scheme is read once per run.
    QHash<QString, Scheme> schemes;
    for (const QString& no : memberNos) {
        if (no == QLatin1String(walkInMember)) continue;
        const Record m = readRecord(db, QStringLiteral("SELECT hy_name, hh_sn FROM qvd_hyxx WHERE hy_sn=?"), {no});
        if (m.isEmpty()) continue;
        const QString schemeNo = m.text(QStringLiteral("hh_sn"));
        if (!schemes.contains(schemeNo)) schemes.insert(schemeNo, schemeOf(db, schemeNo));
        const Bonus b = bonusFor(db, s, schemes.value(schemeNo), amount);
        const QString number = takeNextDocNo(db, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), s.clock.today());
        // A batch counts as paid in cash to the full amount, so there is no change and no tender
        // check.
        const std::vector<posting::TenderRow> rows = writeMovement(db, s,
                                                                    {.number = number, .memberNo = no, .memberName = m.text(QStringLiteral("hy_name")),
                                                                     .cashKind = u8(topUpKind), .note = trimmed, .cashNote = trimmed,
                                                                     .amount = amount, .tenders = {.cash = amount}, .change = 0},
                                                                    b);
        cashRows.insert(cashRows.end(), rows.begin(), rows.end());
        creditMember(db, no, b.mode != 0 ? amount : b.actual, points);
        ++out.count;
        if (auto sms = topUpSms(db, s, no, amount, points, smsNo)) out.sms.push_back(*sms);
    }
    // Done once after the loop: the collected rows are in booking order, so an account is
    // recomputed from its first row instead of once per member.
    recomputeTenderAccounts(db, s, cashRows);
    t.commit();
    return out;
}

QString batchDoneText(int count)
{
    return QStringLiteral("共有") + QString::number(count) + QStringLiteral("个会员卡续费成功！");
}

// The figure to propose for the actual credit. It uses the same formula as bonusFor under kind 0;
// refunds and other kinds propose the amount itself.
double proposedActual(Db& db, const QString& schemeNo, double amount)
{
    const Scheme sc = schemeOf(db, schemeNo);
    return sc.kind == 0 && amount > 0 ? roundTo(amount * sc.factor, 6) : amount;
}

QString fillSmsTemplate(const QString& templ, const SmsValues& v, const QString& signature)
{
    // The closing brace is part of the placeholder, so no entry is the beginning of another and
    // their order does not matter.
    const std::pair<QLatin1StringView, const std::optional<QString>*> fields[] = {
        {QLatin1StringView("{hyname}"), &v.name},  {QLatin1StringView("{hybh}"), &v.cardNo},  {QLatin1StringView("{hysr}"), &v.birthday},
        {QLatin1StringView("{czje}"), &v.topUp},   {QLatin1StringView("{czkje}"), &v.balance}, {QLatin1StringView("{bcjf}"), &v.points},
        {QLatin1StringView("{zjf}"), &v.totalPoints},
    };
    // One pass over the template: a value that reads like a placeholder (a member named "{hybh}")
    // is sent as it is, never filled in turn.
    QString text;
    text.reserve(templ.size());
    for (qsizetype i = 0; i < templ.size();) {
        const QStringView rest = QStringView(templ).sliced(i);
        bool filled = false;
        for (const auto& [placeholder, value] : fields) {
            // A field without a value is skipped, and its placeholder then stays in the message as
            // written. A field with an empty text does replace it.
            if (!*value || !rest.startsWith(placeholder, Qt::CaseInsensitive)) continue;
            text += **value;
            // Moves past the placeholder in the template, not past the value, so the inserted text
            // is not scanned again.
            i += placeholder.size();
            filled = true;
            break;
        }
        if (!filled) text += templ.at(i++);
    }
    return text + QStringLiteral("【") + signature + QStringLiteral("】");
}

QString smsNumber(double x)
{
    return roundedText(x, 6);
}

} // namespace tarv::members
