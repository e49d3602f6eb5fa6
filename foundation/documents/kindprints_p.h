#pragma once
// Inside the kind table: how each printed kind prints (kindprint.h), pointed at by its entry in
// kinds.cpp.

#include "foundation/documents/kindprint.h"

namespace tarv::foundation {

extern const DocumentPrint purchaseReceiptPrint;
extern const DocumentPrint purchaseReturnPrint;
extern const DocumentPrint purchaseOrderPrint;
extern const DocumentPrint salePrint;
extern const DocumentPrint customerReturnPrint;
extern const DocumentPrint exchangePrint;
extern const DocumentPrint salesOrderPrint;
extern const DocumentPrint transferPrint;
extern const DocumentPrint splitPrint;
extern const DocumentPrint bundlePrint;
extern const DocumentPrint damagePrint;
extern const DocumentPrint overflowPrint;
extern const DocumentPrint stocktakePrint;
extern const DocumentPrint lendingPrint;

} // namespace tarv::foundation
