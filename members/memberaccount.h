#pragma once
// Changes to one member's account from the list's right-click menu: a new card, a new password,
// stored value moved to another member, points and consumption corrected. No widgets here; each
// change is one transaction that refuses before writing, and finds members by hy_sn.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "members/memberlist.h"
#include "members/topups.h"

namespace tarv::members {

struct CardChange {
    QString cardNo, oldPassword, newPassword, repeated; // as typed
};
// 会员换卡: the card number and password; the refusal, or empty.
QString changeCard(Db& db, const QString& memberNo, const CardChange& in);
// The box of the card change a refusal of changeCard is about.
enum class CardBox { CardNo, OldPassword, NewPassword };
CardBox refusedCardBox(const QString& refusal);

// 修改会员密码: an empty new password clears it; the refusal, or empty.
QString changeMemberPassword(Db& db, const QString& memberNo, const QString& newPassword, const QString& repeated);

struct TransferInput {
    QString giverNo{};
    QString typedCard{};   // the card box of 转入会员卡号
    QString receiverNo{};  // the picker's row; empty when none was picked
    double amount = 0;
};
struct TransferOutcome {
    QString refusal{};
    QString number{}; // the two movements' XF number
    std::vector<OutgoingSms> sms{};
    bool ok() const { return refusal.isEmpty(); }
};
// 会员转账: both movements and both balances, and the messages' rows under one SM number; the
// messages themselves are for the caller to post after the commit.
TransferOutcome transferStoredValue(Db& db, const Session& s, const TransferInput& in);

// 调整当前会员积分: points and total points move by `points`, and the class follows the total
// whatever the member's automatic upgrade says. 0 writes nothing.
void adjustPoints(Db& db, const Session& s, const QString& memberNo, qint64 points);
// 调整当前会员消费金额: the accumulated consumption moves by `amount`. 0 writes nothing.
void adjustConsumption(Db& db, const Session& s, const QString& memberNo, double amount);

} // namespace tarv::members

namespace tarv::members {

// Q_hyplxf: the members the transfer may go to, newest first: neither the walk-in member nor the
// giving one.
ListQuery transferPickerQuery(const QString& giverNo);

} // namespace tarv::members
