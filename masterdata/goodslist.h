#pragma once
// What the goods list window does to the catalogue, without its widgets: the list statement, the
// stock total of its footer, delete and batch delete, forbid, change of class, short code,
// discounts and the fixed-cost flag.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/db/programfolder.h"
#include "foundation/services/session.h"

#include <QStringList>

namespace tarv::masterdata {

// Which goods the list statement reads. The key and the class are given only where the database
// filters (search on Enter); otherwise the grid filters the rows it holds.
struct GoodsListQuery {
    bool showForbidden = false;
    QString key = {};       // trimmed, upper case; any of the searched columns contains it
    QString classCode = {}; // gc_sn begins with it; empty: every class
    int limit = 0;          // the first rows only; 0: all
};

// Every goods column, its class name and `fzkc` (the stock in the first auxiliary unit).
foundation::SqlCondition goodsListStatement(foundation::Db& db, const foundation::SystemParameters& s, const GoodsListQuery& q);

// The columns the key is looked for in, by the statement and by the grid.
extern const QStringList goodsSearchFields;

// Σ g_kc of the goods not forbidden whose class code begins with `classCode` and, with a key,
// that hold it in one of the searched columns.
double goodsStockTotal(foundation::Db& db, const QString& classCode, const QString& key);

// The refusal of deleting one goods, empty when it may go.
QString goodsDeleteRefusal(foundation::Db& db, const QString& goodsNo);
// Deletes the goods' rows and its picture.
void deleteGoods(foundation::Db& db, const foundation::ProgramFolder& folder, const QString& goodsNo);

struct BatchDeleteItem {
    QString goodsNo, name;
};
struct BatchDeleteResult {
    QStringList lines; // one per goods left in place, with the reason
    int deleted = 0;
};
// Goods that never took part in business go, with their opening stock; the others stay.
BatchDeleteResult batchDeleteGoods(foundation::Db& db, const foundation::ProgramFolder& folder,
                                   const std::vector<BatchDeleteItem>& items);

// g_jy of one goods by id; the built-in goods stays forbidden.
void setGoodsForbidden(foundation::Db& db, qint64 id, bool forbidden);
// Each goods changes state: a forbidden one is released, any other forbidden.
void swapGoodsForbidden(foundation::Db& db, const QVariantList& ids);

// Files the goods under the class with `classCode` (and its gc_cid); numbers stay.
void changeGoodsClass(foundation::Db& db, const QVariantList& ids, const QString& classCode);

// g_jm as typed: trimmed, upper case, light-sanitised.
void setGoodsShortCode(foundation::Db& db, qint64 id, const QString& text);

// g_gdcbj of the goods; the number of goods changed.
int setGoodsFixedCost(foundation::Db& db, const QVariantList& ids, bool on);

// g_dzll of the goods, or of every goods of a class and the classes below it.
void setGoodsDiscount(foundation::Db& db, const QVariantList& ids, double discount);
void setClassDiscount(foundation::Db& db, const QString& classCode, double discount);

// The rows of the price labels: one goods by id, or every goods but the built-in one matching
// the key (name, number, short code, specification) or, without one, filed exactly in the class.
foundation::SqlCondition priceLabelStatement(const QString& companyShortName, qint64 id);
foundation::SqlCondition priceLabelsStatement(foundation::Db& db, const QString& companyShortName, const QString& key,
                                              const QString& classCode);
// The goods of the given numbers, for the list print of the selection.
foundation::SqlCondition goodsByNumbersStatement(const QString& companyShortName, const QStringList& numbers);

} // namespace tarv::masterdata
