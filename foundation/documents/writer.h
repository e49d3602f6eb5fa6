#pragma once
// Saving a pending document from a header value and line values, in one transaction: the one
// place that holds what the forms and the engine agree on. The lines carry the saving operator;
// received and issued quantities follow the goods-in and goods-out settings; line amounts, and
// the cost of sales lines (getCostPriceAt at the document's date), are worked out here; the
// header's totals are read from the lines; a settlement by the amount paid is balanced; the
// number is taken inside the transaction, so two programs never save under one number.
// Forms, imports, tests and benchmarks all save through it.
//
//     DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
//     const SavedDocument d = saveDocument(db, s, *findKind("CJ"), h, {{.goods = "G1", .quantity = 5, .price = 12}});
//     auditDocument(db, s, d.number, ask);

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

#include <vector>

namespace tarv::foundation {

struct DocumentHeader {
    QString date{}; // yyyy-MM-dd; a sales date may carry its time
    QString party{}, warehouse{}, staff{};
    QString account = QStringLiteral("现金");
    QString note{}, sourceNo{}, invoiceNo{};
    double paid = -1; // below 0: paid in full
    double invoiced = 0, freight = 0, packing = 0;
    bool freightPaidByUs = false;
    int settlement = 1;       // 0: settled by the amount paid, the rest written off
    bool movedAtOnce = false; // with separate goods-in or goods-out: this one counts as moved
    double roundedOff = 0;    // receipts and payments: the amount rounded off
};

struct DocumentLine {
    QString goods{};
    double quantity = 0; // in the line's unit
    double price = 0;    // without tax, of the line's unit
    double factor = 1;   // main units per line unit
    double taxRate = 0;  // percent
    double discount = 1; // factor
    QString unit{};      // empty: the goods' own
    QString barcode{}, remark{}, batch{};
    double cost = -1;    // sales lines, per main unit; below 0: the warehouse's cost at the date
    double retailPrice = 0;
    bool gift = false;
    QString orderNo{};   // the order the line was taken from, and its line's id2
    qint64 orderLine = 0;
};

struct SavedDocument {
    QString number;
    bool renumbered = false; // the proposed number was taken meanwhile
};

// `proposed` is the number the form showed; when it is empty or taken, the next free number of
// the date is used. Kinds CJ, CT, XS, XT, SK and FK. Throws DbError; nothing is written then.
SavedDocument saveDocument(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header,
                           const std::vector<DocumentLine>& lines, const QString& proposed = {});

} // namespace tarv::foundation
