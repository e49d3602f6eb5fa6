#pragma once
// The member list's work: its four searches (members, their till purchases, their stored-value
// movements, coming birthdays), the deletion of a member, the clearing of consumption and points,
// the status toggle, the mobile numbers for a text file, the classes and member passwords. No
// widgets here.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace tarv::members {

using foundation::Db;
using foundation::Session;

// How the member tables and the lists hold a day.
QString dayText(const QDate& d);

struct ListQuery {
    QString sql;
    foundation::SqlParams params;
};

// 高级查询: each option set adds its condition.
struct NumberCondition {
    QString op; // "=", ">" or "<"
    double value = 0;
};
struct DateRange {
    QString from, to; // yyyy-MM-dd, both included
};
struct AdvancedQuery {
    std::optional<QString> schemeNo;
    std::optional<NumberCondition> points, consumption, balance;
    std::optional<DateRange> birthday, joined, expiry;
    std::optional<QString> idNo, address; // already trimmed and cleaned
};

enum class MemberStatus { All, Usable, Unusable };

struct MemberFilter {
    QString key{};                          // already trimmed and cleaned
    QString classNo = QStringLiteral("-1"); // -1: every class
    MemberStatus status = MemberStatus::All;
    std::optional<AdvancedQuery> advanced{};
};

ListQuery memberListQuery(const MemberFilter& f);
// The till receipts of members; `to` gets " 23:59:59".
ListQuery consumptionQuery(const QString& from, const QString& to, const QString& key);
ListQuery topUpListQuery(const QString& from, const QString& to, const QString& key);
// Birthdays from today through today + days (10 when days is not above 0), across the year's end.
ListQuery birthdayQuery(const QDate& today, int days);

// The refusal, or empty when the member may go: a sales document names it, or its card still
// holds stored value the shop owes or is owed.
QString deleteRefusal(Db& db, const QString& memberNo);
// Deletes the member with its movements and lowers the referrer's points; then its photo in
// `pictureFolder`. The refusal, or empty.
QString deleteMember(Db& db, const Session& s, const QString& memberNo, const QString& pictureFolder);

// The filter's texts as the log names them.
struct ClearLogTexts {
    QString status, klass, key;
};
QString clearConsumptionQuestion(int count);
QString clearPointsQuestion(int count);
// Exactly the listed members.
void clearConsumption(Db& db, const Session& s, const QStringList& memberNos, const ClearLogTexts& log);
void clearPoints(Db& db, const Session& s, const QStringList& memberNos, const ClearLogTexts& log);

void toggleStatus(Db& db, const QString& memberNo);

enum class MobileChoice { All, PointsFrom, NoPoints, BirthdayToday };
// The file's lines: card number, name and mobile, blank-separated.
QStringList mobileLines(Db& db, MobileChoice choice, double points, const QDate& today);
// The chosen name with ".txt" appended; nothing written for no lines. False when it cannot be written.
bool writeMobileFile(const QString& chosenName, const QStringList& lines);

struct ClassInput {
    QString name{};
    QString discount{}; // as typed
    qint64 low = 0, high = 0;
};
// Appends a class (classId 0) or edits one; the refusal, or empty.
QString saveClass(Db& db, qint64 classId, const ClassInput& in);

// Whether the typed password is the member's; a clear value an older release stored is
// rewritten hashed once it matched. An empty stored password matches only an empty one.
bool checkMemberPassword(Db& db, const QString& memberNo, const QString& typed);

} // namespace tarv::members
