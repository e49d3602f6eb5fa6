#pragma once
// Opening stock: the quantity and cost a shop already holds of a goods in a warehouse when it
// starts with the system. An entry is the goods' stock row, one opening ledger row (kind qc, no
// document number, dated five years back so that it sorts before every document) and the
// warehouse's totals of the current month; the entry form also raises the goods' total stock and
// sets its purchase prices. An entry may be changed or taken back only while no document has
// touched the goods in that warehouse.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/services/session.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace tarv::foundation {

inline constexpr auto openingEntrySupplier = "期初建账";         // ghs_name of an opening row
inline constexpr auto openingTakenText = "当前仓库中已存在该商品，不能重复建账！";
inline constexpr auto openingLockedText = "该商品发生过业务，不能修改建账信息！";
inline constexpr auto openingNoWarehouseText = "没有仓库信息，需要先添加仓库信息！";
inline constexpr auto openingDeleteQuestion = "您确定要删除选中期初建账商品信息吗！";

struct OpeningEntry {
    QString goodsNo = {};   // g_sn
    QString warehouse = {}; // ck_sn
    double quantity = 0;
    double cost = 0;   // per main unit
};

// The stock row, the opening ledger row and the month's totals of the warehouse; the goods row is
// left as it is (its stock and purchase prices are the caller's). Runs inside the caller's
// transaction; the goods editor calls it for a goods it has just written with its stock.
void writeOpeningRows(Db& db, const Session& s, const OpeningEntry& e);

// A goods has had business in a warehouse once a ledger row there carries a document number, or
// a period settlement left its carry-forward row there.
bool hadBusiness(Db& db, const QString& goods, const QString& warehouse);

struct OpeningOutcome {
    QString refusal = {}; // shown to the user; nothing was written
    bool written = false; // false without refusal: the goods or its stock row is gone meanwhile
};

// A new entry; refused when the goods has a stock row in the warehouse already. Negative and
// zero values are stored as given.
OpeningOutcome addOpeningStock(Db& db, const Session& s, const OpeningEntry& e);
// The entry changed to the new quantity and cost, from the values stored; refused once the goods
// has had business in the warehouse.
OpeningOutcome modifyOpeningStock(Db& db, const Session& s, const OpeningEntry& e);

struct OpeningDeletion {
    QString goodsNo = {};
    QString name = {};
    bool deleted = false;
    QString memoLine = {}; // why it was kept: the document that touched it
};
struct DeletionOutcome {
    std::vector<OpeningDeletion> goods; // in the order asked
    int deleted = 0;
    QStringList memo() const;
};
// Takes back the entries of the goods in the warehouse, keeping those that have had business
// (a purchase receipt or sales line there, a ledger row of another kind, a carry-forward row).
// The caller asked the question first.
DeletionOutcome deleteOpeningStock(Db& db, const Session& s, const QString& warehouse, const QStringList& goodsNos);

enum class BatchScope { CurrentClass, AllGoods };
struct BatchEntry {
    QString warehouse = {};
    double quantity = 1;
    BatchScope scope = BatchScope::CurrentClass;
    QString goodsNo = {}; // the goods whose class CurrentClass means
};
// Called after each goods with the count done and the count to do.
using BatchProgress = std::function<void(int done, int total)>;
// Every goods without a stock row in the warehouse (of the class, or all; disabled ones too) gets
// an entry of the quantity at its own purchase price, all in one transaction. The goods entered.
int batchOpeningStock(Db& db, const Session& s, const BatchEntry& e, const BatchProgress& progress = {});

// The lists of the entry form. Stock list: the enabled goods with a stock row in the warehouse,
// `yw` 1 for those that have had business, by class code and goods id. Goods list: every
// enabled goods, `inck` 1 for those with a stock row in the warehouse, by goods number; a class
// code limits it to that class.
SqlCondition openingStockList(const QString& warehouse);
SqlCondition openingGoodsList(const QString& warehouse, const QString& classCode = {});

// Amounts of the entry rows: total decimals when totals are rounded on their own, else the
// amount decimals.
int openingAmountDecimals(const SystemParameters& s);

} // namespace tarv::foundation
