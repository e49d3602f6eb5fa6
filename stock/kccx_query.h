#pragma once
// The statements of the stock query: stock per goods of one warehouse or of all, the batches,
// a past day's stock from the ledger, and the simple quantity list. Plain values in, a bound
// statement out; the forms open them into their grids.

#include "foundation/db/dbo.h"

#include <QString>

namespace tarv::foundation {
class Db;
struct Session;
} // namespace tarv::foundation

namespace tarv::stock {

// The class box's text while no class narrows the list.
inline constexpr auto allClassesCaption = "所有类别";

// 查找's comparison box in its order: "", "=", ">=", "<=", "<>", ">", "<".
inline constexpr int stockComparisonCount = 7;
// The operator of the box's item; empty for the empty item or an index outside the box. The
// quantity is always bound: only these texts ever reach the statement.
QString stockComparisonOperator(int index);

struct StockListFilter {
    QString warehouse = QStringLiteral("-1"); // ck_sn; "-1": all
    QString classSn = {};                     // empty: every class
    QString key = {};                         // sanitised, trimmed
    bool nonZero = false;                     // chk0
    bool withDisabled = false;                // chkJy
    QString supplier = {};                    // empty: any
    int comparison = 0;                       // index of comKc
    double quantity = 0;
};

// Q_Kccx1.
foundation::SqlCondition stockListStatement(const foundation::Session& s, const StockListFilter& f);
// Q_Kccx0 of the simple query: kcsl only, the key over number, short code, name and specification.
foundation::SqlCondition simpleStockStatement(const foundation::Session& s, const StockListFilter& f);

// Q_Tkc.
foundation::SqlCondition batchListStatement(const QString& warehouse, const QString& classSn, const QString& key);
// Every empty batch of every warehouse.
void deleteEmptyBatches(foundation::Db& db);

// Writes the operator's work rows of the day's stock (one per goods of the warehouse that has a
// ledger row up to the cut-off) and returns Q_Kccx2 over them.
foundation::SqlCondition prepareStockHistory(foundation::Db& db, const foundation::Session& s, const QString& day,
                                             const QString& warehouse, const QString& classSn, const QString& key);

} // namespace tarv::stock
