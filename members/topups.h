#pragma once
// Stored value put on a member's card: the registration of a member with its opening top-up,
// single and batch top-ups, each with the card type's scheme (deposit bonus, top-up gift) and the
// points a top-up earns. No widgets here.
//
// Every call writes all its rows in one transaction, or none. The SMS a top-up causes is logged
// in qvd_smshy inside that transaction and handed back to the caller to post after the commit, so
// a slow gateway never holds a booking open.

#include "foundation/db/connection.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/session.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarv::members {

using foundation::Db;
using foundation::Session;

// The built-in walk-in member: never listed, edited or topped up.
inline constexpr auto walkInMember = "100001";
// Stored-value movements of top-ups. Their money goes to the accounts of its tenders.
inline constexpr auto topUpKind = "储值卡续费";
inline constexpr auto openingTopUpKind = "会员开户时充值";

// What the charge window collects.
using Tenders = foundation::posting::Tenders;
// What the charge window shows as change; negative when the tenders fall short.
double changeFor(double due, const Tenders& t);
// Why the tenders cannot pay `due`, else empty: a tender against the sign of the due (negative for
// a payment, positive for a refund) or tenders short of it.
QString chargeRefusal(double due, const Tenders& t);

struct OutgoingSms {
    QString mobile;
    QString text; // the signature included
};

// The fields of the registration and edit dialogs, as typed.
struct MemberInput {
    QString cardNo, name, schemeNo, classNo, password, passwordRepeat;
    qint64 points = 0;
    double storedValue = 0; // the opening top-up (registration only)
    bool enabled = true, hasExpiry = false, autoUpgrade = true;
    QString expiryDate, birthday, joinDate; // yyyy-MM-dd
    QString sex, mobile, tele, email, idType, idNo, employer, address, other, note;
};

// The refusals of the registration before anything is written, in the dialog's order.
QString registrationRefusal(Db& db, const MemberInput& in);

struct RegistrationOutcome {
    QString refusal;
    QString memberNo;
    QString topUpNumber; // the opening top-up's XF number, empty without one
    std::vector<OutgoingSms> sms;
    bool ok() const { return refusal.isEmpty(); }
};
// The member, its opening top-up with the tenders (when storedValue > 0), its cash row, the
// points the top-up earns and the log row, together. Tenders short of the stored value refuse.
RegistrationOutcome registerMember(Db& db, const Session& s, const MemberInput& in, const Tenders& tenders = {});

// Edits the member's master data; card number, points and stored value stay. An empty password
// keeps the stored one.
QString updateMember(Db& db, const Session& s, const QString& memberNo, const MemberInput& in);

struct TopUpInput {
    QString memberNo{};
    double amount = 0; // what the member pays; negative refunds
    // 实际续费 of a deposit-bonus scheme when the operator changed it; else amount × factor.
    std::optional<double> actual{};
    QString note{};
    Tenders tenders{};
    double change = 0;
};

struct TopUpOutcome {
    QString refusal{};
    QString number{};
    double balance = 0; // hy_zhje afterwards
    qint64 points = 0;  // earned by this top-up
    std::vector<OutgoingSms> sms{};
    bool ok() const { return refusal.isEmpty(); }
};
// The refusals of a single top-up or refund, asked before its charge window and again when it is
// booked: the typed actual keeps the amount's sign and, for a deposit bonus, lies between the
// amount and amount × factor; a refund stays within the card's balance and its points.
QString topUpRefusal(Db& db, const Session& s, const TopUpInput& in);
// A refund (a negative amount) takes off the card what is paid out, whatever actual was typed.
TopUpOutcome topUpMember(Db& db, const Session& s, const TopUpInput& in);

struct BatchTopUpOutcome {
    QString refusal{};
    int count = 0;
    std::vector<OutgoingSms> sms{};
    bool ok() const { return refusal.isEmpty(); }
};
// One top-up of `amount` in cash for each member, in the order given, the walk-in member left out.
BatchTopUpOutcome batchTopUp(Db& db, const Session& s, const QStringList& memberNos, double amount, const QString& note);
QString batchDoneText(int count);

// The automatic messages' log in qvd_smshy, written inside the booking's transaction.
bool smsWanted(const Session& s, const QString& mobile);
QString takeSmsNumber(Db& db, const Session& s);
void logSms(Db& db, const Session& s, const QString& number, const QString& memberNo, const QString& mobile, const QString& text);

// What 实际续费 proposes for the member's scheme: amount × factor for a deposit bonus, else (and
// for a refund) the amount.
double proposedActual(Db& db, const QString& schemeNo, double amount);

// The template with every placeholder it knows replaced, letter case ignored, and the signature.
// A placeholder whose value is not given stays as typed.
struct SmsValues {
    std::optional<QString> name{}, cardNo{}, birthday{}, topUp{}, balance{}, points{}, totalPoints{};
};
QString fillSmsTemplate(const QString& templ, const SmsValues& v, const QString& signature);
// How an amount or a count reads in a message: no trailing zeros.
QString smsNumber(double x);

} // namespace tarv::members
