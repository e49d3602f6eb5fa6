#pragma once
// The statements and writes of the gifts window (赠品管理): the exchanged lines of a period with
// their member and goods, the goods that may go on the gift list and those on it, and the
// changes to a goods' place on that list. Plain values in, bound statements out.

#include "foundation/db/dbo.h"

#include <QString>

namespace tarv::stock {

struct GiftExchangeFilter {
    QString from{};    // "yyyy-MM-dd"
    QString to{};      // "yyyy-MM-dd 23:59:59"
    QString memberKey{}; // trimmed and sanitised; contained in the card number or the name
    QString goodsKey{};  // trimmed and sanitised; contained in the number, name or short code
};

// Q_Zpgl: one row per exchanged line, newest line first.
foundation::SqlCondition giftExchangeStatement(const GiftExchangeFilter& f);

// Q_GoodsC: enabled goods that may be given (g_iszp) and are not on the list; Q_Zp: those on it.
foundation::SqlCondition availableGiftsStatement();
foundation::SqlCondition chosenGiftsStatement();

// Puts the goods on the gift list at `points` a piece, or (onList false) only changes its points.
// Negative points are refused before this; DbError on failure.
void setGiftPoints(foundation::Db& db, const QString& goods, int points, bool onList);
// 撤销赠品: off the list, its points back to 0.
void withdrawGift(foundation::Db& db, const QString& goods);

} // namespace tarv::stock
