#pragma once
// A document taken from audited orders: order lines copied into the document being entered
// (a purchase receipt from purchase orders, a sale from sales orders), each keeping the order's number and the order
// line's delivery key, so that saving it closes the order and its audit advances what the
// order has delivered. Which order kind feeds which kind is an OrderSource.
//
//     importWholeOrder(db, s, entry, "CD26121010001", OrderQuantity::Outstanding); // replaces
//     importOrderLines(db, s, entry, {lineId1, lineId2}, OrderQuantity::Ordered);    // adds
//
// Both first move the operator's lines off a number another operator holds, then write in one
// transaction. Only lines of audited orders are copied; the order itself is left as it is.

#include "foundation/documents/entry.h"

#include <vector>

namespace tarv::foundation {

// An order kind, the kind its lines are copied into, and the columns that tie a copied line to
// its order line. Adding a pair is one entry in fromorder.cpp.
struct OrderSource {
    const char* order;                // "CD"
    const char* target;               // "CJ"
    const char* closed;               // the order header's flag a saved document sets: "j_qk"
    const char* orderLink = "id2";    // the order line's delivery key
    const char* orderNo = "gl_djh2";  // the order's number on the copied line
    const char* link = "id3";         // the delivery key on the copied line
    // Line columns both tables name alike that the copy takes as they are: "ls_zhje".
    std::vector<const char*> carried{};
    // The copied lines of a goods take its cost at the document's date in the order's warehouse
    // (the target kind's cost columns), not what the order stored.
    bool costAtDate = false;
};

// The source that feeds the kind; nullptr when no order kind does.
const OrderSource* orderSourceOf(const DocumentKind& target);
const DocumentKind& orderKindOf(const OrderSource& source);

// What a copied line receives: what is still outstanding on the order line (lines with nothing
// outstanding are left out), or the quantity ordered ("导入单据的原始数量").
enum class OrderQuantity { Outstanding, Ordered };

struct OrderImport {
    int lines = 0;           // copied
    bool renumbered = false; // the entry took a fresh number first
};

// The order's lines, by id, replace the operator's lines of the entry's number. The entry's kind
// must have an order source (std::invalid_argument).
OrderImport importWholeOrder(Db& db, const Session& s, DocumentEntry& entry, const QString& order, OrderQuantity q);
// The order lines of the ids, in that order, are added to the entry's lines.
OrderImport importOrderLines(Db& db, const Session& s, DocumentEntry& entry, const std::vector<qint64>& orderLines,
                             OrderQuantity q);

// The header values a document takes over from the order it imports.
struct OrderHeader {
    QString number{};
    QString note{};
    QString supplier{}, supplierName{}; // the order's party: a supplier or a customer
    int settlement = 0;
    QString warehouseName{}, staffName{};
    QString account{};
};
// Empty number when no audited order of the kind has it.
OrderHeader orderHeader(Db& db, const DocumentKind& orderKind, const QString& order);
// The header of the order an order line belongs to.
OrderHeader orderHeaderOfLine(Db& db, const DocumentKind& orderKind, qint64 orderLine);
// The same for a purchase order.
OrderHeader orderHeader(Db& db, const QString& order);
OrderHeader orderHeaderOfLine(Db& db, qint64 orderLine);

} // namespace tarv::foundation
