#pragma once
// Price proposals for a customer's sales line and the small lookups many forms share.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// Unit price proposed in the goods' base unit: the customer's quotation, else (by
// salesPriceSource) the last price sold to the customer or the grade price, else the sales price.
QString getCustomerGoodsPrice(Db& db, const Session& s, const QString& customer, const QString& goods);
// The same for an auxiliary unit (no quotation is consulted).
QString getCustomerUnitPrice(Db& db, const Session& s, const QString& customer, const QString& goods, const QString& unit);
// The customer's type when grade prices are on and it has one, else 1000 (retail).
QString getCustomerPriceGrade(Db& db, const Session& s, const QString& customer);

QString getStockQty(Db& db, const QString& warehouse, const QString& goods);
void bumpStaffPurchaseCount(Db& db, const QString& staff);
void bumpStaffSalesCount(Db& db, const QString& staff);

// Whether a row satisfies `where`.
bool recordExists(Db& db, const QString& table, const QString& column, const SqlCondition& where);
QString getFirstIdWhere(Db& db, const QString& table, const QString& column, const QString& value);
bool rowExists(Db& db, const QString& table, const QString& column, const QString& value);

QString getImportFieldId(Db& db, const QString& caption, const QString& table);
void ensureZone(Db& db, const QString& zoneName);
// Removes the operator's scratch lines of a document form closed without saving.
void clearTempLines(Db& db, const Session& s);

// Deletes the contract's rows and the stored copy of its attachment (ht_path + ht_fujian; one on
// the FTP server stays). Only
// a file inside the program folder is ever deleted: the stored path is data, not an order.
void deleteContract(Db& db, const QString& contract, const QString& programRoot);
void linkContractToDoc(Db& db, const QString& contract, const QString& partner, const QString& docNo);

} // namespace tarv::foundation
