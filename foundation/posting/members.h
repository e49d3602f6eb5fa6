#pragma once
// Members at the till: stored value, points, class and consumption gifts as a till sale or return
// moves them (and as cancelling one moves them back), the top-up gifts released at login, and
// the small member helpers the member forms share.
//
// Top-up gifts: a top-up row of qvd_hyxf carries its gift in hs_zsfs (mode), hs_myje (the
// instalment), hs_zsje (what is still owed) and xf_zsrq (released up to). Modes 1 and 3 are paid
// by the calendar at login (per month from the 10th on, per day); modes 2 and 4 by the member's
// first till sale in a new month or day, and a month or day without a sale is forfeited at login.
// Each release is a row of its own with the negated mode.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QDate>

namespace tarv::foundation {

enum class MemberPostingMode {
    XS,   // a member's till sale, after it was saved
    XT,   // a member's till return, after it was saved (the till refunds the stored value itself)
    unXS, // cancelling a till sale, before its receipt is deleted
    unXT, // cancelling a till return, before its receipt is deleted
};

inline constexpr auto memberCardShortText = "储值卡支付金额不能大于卡内余额！";

struct MemberPostingOutcome {
    QString refusal = {}; // for the caller to show; nothing was written
    bool ok() const { return refusal.isEmpty(); }
};

// Books the till receipt `number` (its qvd_posxsd row must exist) on the member: stored value,
// total spent, purchase count, points, class, the card type's cash offer and, for a sale, the
// consumption gifts due `today`. The receipt gets its points (pos_bcjf), the member's points
// after it (pos_zjf), the offer (pos_jfye) and pos_zftype '1' when a gift was released. The
// cancel modes take back what the receipt recorded. One transaction; asks nothing. A sale that
// pays more from the card than it holds (the gifts this sale releases included) is refused with
// memberCardShortText for the caller to show, and nothing is written.
MemberPostingOutcome postMemberConsumption(Db& db, const Session& s, const QString& number, const QString& memberNo,
                                           MemberPostingMode mode, const QDate& today = QDate::currentDate());

// With the remainder carried to the next purchase, the member's hy_ye := the part of the whole
// total spent that earned no point.
void updateMemberAmountRemainder(Db& db, const Session& s, const QString& memberNo);

// The class whose points range holds `points` (both ends included); "100001" when none does.
QString getLevelForPoints(Db& db, double points);

// The member's class after `points` more: with automatic upgrade, the class whose range holds
// the total points plus `points` (empty when none does); without it, the current class.
QString getLevelAfterPoints(Db& db, const QString& memberNo, qint64 points);

// Next six-digit card number: the greatest six-digit numeric value of `column` plus 1; "100001"
// when there is none or the result would be shorter. Names must be plain (std::invalid_argument).
QString getNextMemberCardNo(Db& db, const QString& table, const QString& column);

// The login's release of top-up gifts due `today`, booked under one new XF number and credited
// to the members' stored value, and the forfeit of consumption gifts whose month or day passed
// without a sale. One transaction that reads the rows it changes, so two programs logging in at
// once release each instalment once. Never raises: false when an error ended it, and then
// nothing of the run is written.
bool releaseMemberTopUpGifts(Db& db, const Session& s, const QDate& today = QDate::currentDate());

} // namespace tarv::foundation
