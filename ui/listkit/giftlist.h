#pragma once
// Why a gift picker lists nothing, and where that is changed: no goods is a gift yet, or none of
// the gifts has stock in the warehouse.

#include "foundation/db/connection.h"

#include <QString>

namespace tarv::ui {

enum class GiftList {
    Sale,     // goods that may be given away (g_iszp), the sales document's 添加赠品
    Exchange, // those offered for points too (g_sy), 兑换赠品
};

QString emptyGiftListText(foundation::Db& db, GiftList list);

} // namespace tarv::ui
