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

// The supplier (TF_Ghsgl_Add / TF_Ghsgl_Modi) or customer (TF_Khgl_Add / TF_Khgl_Modi) editor:
// a new partner when `number` is empty, else the partner of that number. The session's hand-over
// number is as it was before; false when the editor is not registered.
bool editSupplier(shell::FormRegistry& forms, const QString& number);
bool editCustomer(shell::FormRegistry& forms, const QString& number);

// The sale price levels (TF_Price) of the goods on the open sales line picker, which the
// session's formContext names ("spxs", "xsth", "spdd"); the level chosen goes into that picker's
// price edit.
void chooseSalePriceLevel(shell::FormRegistry& forms);

} // namespace tarv::masterdata
