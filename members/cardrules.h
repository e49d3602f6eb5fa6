#pragma once
// 会员卡设置's work: the card types (stored-value schemes) with the top-up gift rules of the one
// 充值赠送 type, the deletion of levels, the points rules of qvd_jfsz and the goods that earn points
// per piece. No widgets here; every write is one transaction and refuses before writing.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "members/memberlist.h"

namespace tarv::members {

enum class SchemeKind { DepositBonus = 0, ConsumptionToCash = 1, TopUpGift = 2 };
QString schemeKindText(int kind); // 存款优惠, 消费金额转现金, 充值赠送

struct SchemeInput {
    QString name{};
    int kind = 0;
    double factor = 1;      // kind 0: actual deposit = amount × factor
    double consumption = 0; // kind 1: this accumulated consumption converts ...
    double cash = 0;        // ... into this much cash
};
// hh_note as the kind describes it.
QString schemeNote(const SchemeInput& in);

struct SchemeOutcome {
    QString refusal{};
    // The top-up gift rules are to be edited next (formKey "zs").
    bool toGiftRules = false;
    bool ok() const { return refusal.isEmpty(); }
};
// "充值赠送只能增加一次！" when a 充值赠送 type exists and `kind` is that kind; empty otherwise.
QString giftSchemeRefusal(Db& db, int kind);
SchemeOutcome addScheme(Db& db, const SchemeInput& in);
// The kind of a scheme stays as it was.
SchemeOutcome changeScheme(Db& db, const QString& schemeNo, const SchemeInput& in);
// The built-in type may be neither changed nor deleted; a type a member has is kept.
QString schemeChangeRefusal(const QString& schemeNo);
QString schemeDeleteRefusal(Db& db, const QString& schemeNo);
void deleteScheme(Db& db, const QString& schemeNo);

QString levelChangeRefusal(const QString& levelNo);
QString levelDeleteRefusal(Db& db, const QString& levelNo);
void deleteLevel(Db& db, const QString& levelNo);

QStringList giftModeTexts();
struct GiftRuleInput {
    double topUp = 0, gift = 0;
    int mode = 0;
    double installment = 0;
};
QString giftRuleNote(const GiftRuleInput& in);
// Adds a rule (ruleNo empty) or changes one; the refusal, or empty.
QString saveGiftRule(Db& db, const QString& ruleNo, GiftRuleInput in);
void deleteGiftRule(Db& db, const QString& ruleNo);

// The columns of qvd_jfsz this form sets; dates yyyy-MM-dd, month days "01" to "31".
struct PointsRules {
    int rule = 1; // 0 on top-ups, 1 on sales
    double amountPerPoint = 0;
    int multiple = 0;
    QString multipleFrom{}, multipleTo{};
    int birthdayKind = 0; // 0 the day itself, 1 days around it
    int birthdayDays = 0, birthdayMultiple = 0;
    bool carryRemainder = false;
    int memberDay = 0; // 0 none, 1 monthly, 2 one-off
    QString monthFrom{}, monthTo{};
    QString dayFrom{}, dayTo{};
    double discount = 0;
};
PointsRules loadPointsRules(Db& db);
// Saves the rules and reloads the settings into the session; the refusal, or empty.
QString savePointsRules(Db& db, Session& s, const PointsRules& in);

// 所有商品 and 特殊商品列表: goods in use, by goods number.
ListQuery plainGoodsQuery();
ListQuery specialGoodsQuery();
// The goods (or every goods of exactly its class code) earn `points` a piece; the refusal or empty.
QString setSpecialPoints(Db& db, const QString& goodsNo, double points, bool wholeClass);
void clearSpecialPoints(Db& db, const QString& goodsNo);

} // namespace tarv::members
