#pragma once
// A document's header as one value: a window builds it from its boxes, an import, the till, a
// test or a benchmark from what it has, and the document writer (writer.h) saves it, through
// DocumentEntry (entry.h) where the lines were entered first. What a builder leaves out takes the
// writer's defaults below; a window sets every value it has a box for.

#include <QString>

#include <optional>

namespace tarv::foundation {

struct DocumentHeader {
    QString date{}; // yyyy-MM-dd; where the kind keeps the time it follows the date (yyyy-MM-dd HH:mm:ss)
    QString party{}, warehouse{}, staff{};
    QString account = QStringLiteral("现金"); // the account box's text; without a window the money is cash
    QString note{}, sourceNo{}, invoiceNo{}; // trimmed and cut to 200, 16 and 32 characters
    std::optional<double> paid{}; // empty: paid in full; else as typed
    double invoiced = 0, freight = 0, packing = 0;
    bool freightPaidByUs = false;
    // 0: settled by the amount paid, the rest written off; 1: the rest stays payable. The
    // default writes nothing off that nobody asked for.
    int settlement = 1;
    bool movedAtOnce = false; // with separate goods-in or goods-out: this one counts as moved ("本单商品直接入库")
    double roundedOff = 0;    // receipts and payments: the amount rounded off
    std::optional<double> payable{};    // empty: what the lines add up to
    std::optional<QString> partyText{}; // a window's party box, checked instead of the party's code
    QString contract{};    // the pending contract the document is linked to
    QString returnedDoc{}; // a return: the document it returns as a whole (formReturnedDocNo)
    QString logName{};     // "增加未审核" + this + number … in the log row; empty: the kind's name
    // Stock kinds: a transfer's arrival warehouse; a split's or bundle's header goods, how many
    // and at what unit cost (below 0: its cost in the warehouse at the date), and its batch.
    QString warehouseIn{};
    QString goods{};
    double goodsQuantity = 0;
    double goodsCost = -1;
    QString goodsBatch{};
};

} // namespace tarv::foundation
