#pragma once
// What some kinds write at save beyond their described columns (DocumentKind::saveExtras), for
// their descriptors in kinds.cpp; the writer calls them after the header row.

namespace tarv::foundation {

struct SavingDocument;

// Its flags and contract, the orders its lines came from closed, a settlement by the amount paid balanced.
void receiptSaveExtras(const SavingDocument& d);
// Its flag, and the receipt it returns as a whole marked.
void purchaseReturnSaveExtras(const SavingDocument& d);
// Its flags and rest start at 0.
void orderSaveExtras(const SavingDocument& d);
// A settlement by the amount received balanced.
void saleSaveExtras(const SavingDocument& d);

} // namespace tarv::foundation
