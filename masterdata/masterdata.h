#pragma once
// The master-data forms of the back office: goods, their classes, units, barcodes, colours and
// pictures.

#include <QString>

namespace tarv::shell {
class FormRegistry;
}

namespace tarv::masterdata {

// Adds the master-data forms to the program-wide form registry.
void registerMasterdataForms();

// The new-goods dialog as the purchase windows open it (no opening stock); the number of the
// goods saved, or empty.
QString openNewGoodsForPurchase(shell::FormRegistry& forms);

} // namespace tarv::masterdata
