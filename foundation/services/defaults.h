#pragma once
// The records a new document starts with: default staff member, supplier, customer and warehouse.
// Each is empty when its table is.

#include "foundation/db/connection.h"

namespace tarv::foundation {

QString getDefaultStaffNo(Db& db);
QString getDefaultStaffName(Db& db);
QString getDefaultSupplierNo(Db& db);
QString getDefaultSupplierName(Db& db);
QString getDefaultCustomerNo(Db& db);
QString getDefaultCustomerName(Db& db);
QString getDefaultWarehouseNo(Db& db);
QString getDefaultWarehouseName(Db& db);

} // namespace tarv::foundation
