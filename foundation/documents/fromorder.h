#pragma once
// A receipt taken from audited purchase orders: order lines copied into the receipt being
// entered, each keeping the order's number and the order line's delivery key, so that saving
// the receipt closes the order and its audit advances what the order has received.
//
//     importWholeOrder(db, s, entry, "CD26121010001", OrderQuantity::Outstanding); // replaces
//     importOrderLines(db, s, entry, {lineId1, lineId2}, OrderQuantity::Ordered);    // adds
//
// Both first move the operator's lines off a number another operator holds, then write in one
// transaction. Only lines of audited orders are copied; the order itself is left as it is.

#include "foundation/documents/entry.h"

#include <vector>

namespace tarv::foundation {

// What a copied line receives: what is still outstanding on the order line (lines with nothing
// outstanding are left out), or the quantity ordered ("导入单据的原始数量").
enum class OrderQuantity { Outstanding, Ordered };

struct OrderImport {
    int lines = 0;           // copied
    bool renumbered = false; // the entry took a fresh number first
};

// The order's lines, by id, replace the operator's lines of the entry's number.
OrderImport importWholeOrder(Db& db, const Session& s, DocumentEntry& entry, const QString& order, OrderQuantity q);
// The order lines of the ids, in that order, are added to the entry's lines.
OrderImport importOrderLines(Db& db, const Session& s, DocumentEntry& entry, const std::vector<qint64>& orderLines,
                             OrderQuantity q);

// The header values a receipt takes over from the order it imports.
struct OrderHeader {
    QString number{};
    QString note{};
    QString supplier{}, supplierName{};
    int settlement = 0;
    QString warehouseName{}, staffName{};
    QString account{};
};
// Empty number when no audited order has it.
OrderHeader orderHeader(Db& db, const QString& order);
// The header of the order an order line belongs to.
OrderHeader orderHeaderOfLine(Db& db, qint64 orderLine);

} // namespace tarv::foundation
