#pragma once
// The operator's rows of qvd_sptjtmp: what each kind of customer ends up paying for one goods.

#include "foundation/db/connection.h"

#include <QString>

namespace tarv::masterdata {

// The grid of the single-item discount dialog: 普通顾客 (class discount 1) first, then every
// member class of qvd_hyfl in id order, each with its single-item discount (sp_dxdz, "无" when
// none), the final discount (sp_zzzk: the single-item discount when set, else the class discount)
// and the final price (sp_zzdj = g_sj × final discount). The operator's earlier rows go first.
void buildSingleDiscountRows(foundation::Db& db, const QString& operatorName, const QString& goodsNo);

// The price detail of the price adjustment window: the same classes, with the goods' own sales
// discount taken where the discount comes to exactly 1, and its special and member prices.
void buildPriceDetailRows(foundation::Db& db, const QString& operatorName, const QString& goodsNo);

} // namespace tarv::masterdata
