#pragma once
// The supplier and customer lists of the partner pickers. (The records new documents start with
// are in foundation/services/defaults.h.)

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

namespace tarv::ui {

// Q_Ghsxx with its stored text: suppliers not forbidden, by id.
void openSupplierList(foundation::NamedQuery& Q_Ghsxx);
// Q_Khxx with its stored text: customers not forbidden, by id.
void openCustomerList(foundation::NamedQuery& Q_Khxx);
// Suppliers not forbidden by id, newest first when `orderFlag` is "1", else oldest first; only
// those of the operator's warehouses when partners are bound to warehouses and the operator is
// not in the administrator role.
void openSupplierListOrdered(foundation::NamedQuery& Q_Ghsxx, const foundation::Session& s, const QString& orderFlag);
// The same for customers, each row with its type's name as `ktname` (the customer editor reads
// it under that name).
void openCustomerListOrdered(foundation::NamedQuery& Q_Khxx, const foundation::Session& s, const QString& orderFlag);

} // namespace tarv::ui
