/*
 * Checks and carries out changes to a single member's row: card and password, stored value, points
 * and consumption. The functions read the member inside a transaction where they need its current
 * values, refuse or return early, then write and commit. Refusals are texts meant for the user,
 * and refusedCardBox compares those texts to find the input box concerned. A transfer also writes
 * two movement rows and hands its messages back to the caller.
 */
#include "members/memberaccount.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/posting/members.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "shell/passwords.h"

#include <cmath>

namespace tarv::members {

using namespace foundation;

namespace {

// Goes into xf_zt on both rows of a transfer and so sets them apart from other movements in
// qvd_hyxf.
const QString transferKind = QStringLiteral("会员转帐");

// Reads the columns the changes below need. Callers test isEmpty() to learn that the member does
// not exist.
Record memberRow(Db& db, const QString& memberNo)
{
    return readRecord(db, QStringLiteral("SELECT hy_sn, hy_bh, hy_name, hy_mm, hy_jf, hy_zjf, hy_zje, hy_zhje, hy_mobile FROM qvd_hyxx WHERE hy_sn=?"),
                      {memberNo});
}

// The excepted member's own card does not count, so changeCard lets someone keep the card and
// change just the password. transferStoredValue uses the same test the other way round, to see
// that a typed card belongs to somebody other than the giver.
bool cardTaken(Db& db, const QString& cardNo, const QString& exceptMemberNo)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_hyxx WHERE hy_bh=? AND hy_sn<>? LIMIT 1"), {cardNo, exceptMemberNo}).isEmpty();
}

// The signed amount goes into both xf_je and xf_xj, and the other amounts are 0. A transfer of 50
// writes -50 for the giver and 50 for the receiver, so the pair sums to zero.
void writeTransferRow(Db& db, const Session& s, const QString& number, const QString& memberNo, const QString& time, double amount,
                      const QString& note)
{
    execSql(db,
            QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_xj, xf_yhje, xf_czk, xf_xyk, xf_djq, xf_wxje, xf_zfbje, xf_zlje,"
                           " a_name, xf_note, xf_zt) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, ?, ?, ?)"),
            {number, memberNo, time, amount, amount, s.operatorName, note, transferKind});
}

// The message logged under `number` for a member with a mobile number.
void transferSms(Db& db, const Session& s, const QString& number, const Record& m, const QString& body, std::vector<OutgoingSms>& out)
{
    const QString mobile = m.text(QStringLiteral("hy_mobile")).trimmed();
    if (!smsWanted(s, mobile)) return;
    const QString text = m.text(QStringLiteral("hy_name")) + QStringLiteral(" 您好：您的会员卡：") + m.text(QStringLiteral("hy_bh")) + body +
                         QStringLiteral("【") + s.smsSignature + QStringLiteral("】");
    // The row is logged inside the caller's transaction, while the message itself is only queued
    // in `out`.
    logSms(db, s, number, m.text(QStringLiteral("hy_sn")), mobile, text);
    out.push_back({mobile, text});
}

} // namespace

namespace {

// Shared by the checks and by refusedCardBox, which compares the whole text. A wording typed
// separately in one place would send the user to the wrong box.
constexpr auto passwordsDifferText = "两次密码输入不一致！";
constexpr auto oldPasswordWrongText = "旧卡密码不正确！";

} // namespace

// Replaces card number and password together. The checks that need no database come first; the old
// password and the card number are checked inside the transaction that writes them.
QString changeCard(Db& db, const QString& memberNo, const CardChange& in)
{
    // Tested after memberFieldText, so input that it reduces to nothing is refused as empty.
    const QString cardNo = memberFieldText(in.cardNo);
    if (cardNo.isEmpty()) return QStringLiteral("会员编号必须填写！");
    if (in.newPassword.trimmed() != in.repeated.trimmed()) return QString::fromUtf8(passwordsDifferText);
    Transaction t(db);
    const Record m = memberRow(db, memberNo);
    if (m.isEmpty()) return QStringLiteral("该会员不存在！");
    // Any match other than None is accepted. An old-style password needs no separate conversion
    // here, because the update below rewrites hy_mm.
    if (shell::matchPassword(m.text(QStringLiteral("hy_mm")), in.oldPassword) == shell::PasswordMatch::None)
        return QString::fromUtf8(oldPasswordWrongText);
    // Two members on one card would both answer to it at the till.
    if (cardTaken(db, cardNo, memberNo)) return QStringLiteral("会员卡号不能重复！");
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_bh=?, hy_mm=? WHERE hy_sn=?"), {cardNo, shell::storedPassword(in.newPassword), memberNo});
    t.commit();
    db.forgetReplacedSecrets();
    return {};
}

// Refusals other than the two password texts, including the one for an unknown member, point to
// the card box.
CardBox refusedCardBox(const QString& refusal)
{
    if (refusal == QString::fromUtf8(oldPasswordWrongText)) return CardBox::OldPassword;
    if (refusal == QString::fromUtf8(passwordsDifferText)) return CardBox::NewPassword;
    return CardBox::CardNo;
}

QString changeMemberPassword(Db& db, const QString& memberNo, const QString& newPassword, const QString& repeated)
{
    if (newPassword.trimmed() != repeated.trimmed()) return QString::fromUtf8(passwordsDifferText);
    Transaction t(db);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_mm=? WHERE hy_sn=?"), {shell::storedPassword(newPassword), memberNo});
    t.commit();
    db.forgetReplacedSecrets();
    return {};
}

TransferOutcome transferStoredValue(Db& db, const Session& s, const TransferInput& in)
{
    if (in.receiverNo.isEmpty()) return {QStringLiteral("请选择转入会员！")};
    // Rounded once before the checks, so the same figure is compared, booked and taken off the
    // balance. An amount of 0.0000001 becomes 0 and is refused.
    const double amount = roundTo(in.amount, 6);
    const QString typedCard = memberFieldText(in.typedCard);
    Transaction t(db);
    const Record giver = memberRow(db, in.giverNo);
    const Record receiver = memberRow(db, in.receiverNo);
    if (giver.isEmpty()) return {QStringLiteral("该会员不存在！")};
    const QString giverCard = giver.text(QStringLiteral("hy_bh"));
    if (typedCard == giverCard || in.receiverNo == in.giverNo) return {QStringLiteral("转入会员不能与转出会员相同，请重新输入！")};
    if (!cardTaken(db, typedCard, in.giverNo) || receiver.isEmpty() || in.receiverNo == QLatin1String(walkInMember))
        return {QStringLiteral("转入会员不存在，请重新输入！")};
    if (!(amount > 0)) return {QStringLiteral("转账金额必须大于0！")};
    // Stored value is money the shop owes the member: it cannot go below nothing.
    if (amount > roundTo(giver.number(QStringLiteral("hy_zhje")), 6) + 0.0000005) return {QStringLiteral("转账金额不能大于卡内余额！")};

    TransferOutcome out;
    // Taken once, so both movements and their notes carry the same time.
    const QString time = s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString receiverCard = receiver.text(QStringLiteral("hy_bh"));
    const QString amountText = smsNumber(amount);
    out.number = takeNextDocNo(db, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), s.clock.today());
    writeTransferRow(db, s, out.number, in.giverNo, time, -amount,
                     time + QStringLiteral(":向会员") + receiverCard + QStringLiteral("转出") + amountText + QStringLiteral("元"));
    writeTransferRow(db, s, out.number, in.receiverNo, time, amount,
                     time + QStringLiteral(":由会员") + giverCard + QStringLiteral("转入") + amountText + QStringLiteral("元"));
    // The balance is adjusted from the value in the table, with null counted as 0 and the result
    // rounded so that small errors do not pile up. A balance of 80 less 30 leaves 50, and the
    // receiver gains the same 30.
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje,0)-?, 6) WHERE hy_sn=?"), {amount, in.giverNo});
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje,0)+?, 6) WHERE hy_sn=?"), {amount, in.receiverNo});
    // The message number is taken only when member messages are switched on. Both messages share
    // it, and transferSms skips a member for whom smsWanted says no.
    if (isOn(s.smsOnMemberEvents)) {
        const QString smsNo = takeSmsNumber(db, s);
        transferSms(db, s, smsNo, giver, QStringLiteral(" 转出金额：") + amountText + QStringLiteral("元到其他会员卡。特此提醒！"), out.sms);
        transferSms(db, s, smsNo, receiver, QStringLiteral(" 收到从其他会员卡转入的金额：") + amountText + QStringLiteral("元。特此提醒！"), out.sms);
    }
    t.commit();
    return out;
}

// Points may be negative. An unknown member is passed over without a log entry.
void adjustPoints(Db& db, const Session& s, const QString& memberNo, qint64 points)
{
    if (points == 0) return;
    Transaction t(db);
    const Record m = memberRow(db, memberNo);
    if (m.isEmpty()) return;
    // The class is looked up from whole points. A total of 120.7 with 30 added looks up 150, while
    // the column itself becomes 150.7.
    const double total = std::trunc(m.number(QStringLiteral("hy_zjf"))) + static_cast<double>(points);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=? WHERE hy_sn=?"),
            {points, points, getLevelForPoints(db, total), memberNo});
    // The record was read before the update, so hy_jf here is still the old figure.
    writeLog(db, s,
             QStringLiteral("修改会员积分‘") + m.text(QStringLiteral("hy_bh")) + QStringLiteral("，") + m.text(QStringLiteral("hy_name")) +
                 QStringLiteral("’，原积分：") + smsNumber(m.number(QStringLiteral("hy_jf"))) + QStringLiteral("，增加积分：") +
                 QString::number(points),
             s.clock.now());
    t.commit();
}

// The amount is rounded to cents before the zero test, so 0.004 writes neither a change nor a log
// entry. Negative amounts lower the total.
void adjustConsumption(Db& db, const Session& s, const QString& memberNo, double amount)
{
    amount = roundTo(amount, 2);
    if (amount == 0) return;
    Transaction t(db);
    const Record m = memberRow(db, memberNo);
    if (m.isEmpty()) return;
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zje=tarv_round(coalesce(hy_zje,0)+?, 6) WHERE hy_sn=?"), {amount, memberNo});
    writeLog(db, s,
             QStringLiteral("修改会员消费金额‘") + m.text(QStringLiteral("hy_bh")) + QStringLiteral("，") + m.text(QStringLiteral("hy_name")) +
                 QStringLiteral("’，原消费金额：") + smsNumber(m.number(QStringLiteral("hy_zje"))) + QStringLiteral("，增加消费金额：") +
                 smsNumber(amount),
             s.clock.now());
    t.commit();
}

} // namespace tarv::members

namespace tarv::members {

// The left joins keep members without a class or scheme row in the picker. The two parameters
// follow the order of the two placeholders: the walk-in member first, then the giver.
ListQuery transferPickerQuery(const QString& giverNo)
{
    return {QStringLiteral("SELECT a.id, a.hy_sn, a.hy_bh, a.hy_name, a.hy_jf, a.hy_zje, a.hy_zhje, a.hy_mobile, b.hl_name, c.hh_name"
                           " FROM qvd_hyxx a LEFT JOIN qvd_hyfl b ON a.hl_sn=b.hl_sn LEFT JOIN qvd_hyyh c ON a.hh_sn=c.hh_sn"
                           " WHERE a.hy_sn<>? AND a.hy_sn<>? ORDER BY a.id DESC"),
            {QString::fromLatin1(walkInMember), giverNo}};
}

} // namespace tarv::members
