#pragma once
// Saving a pending document from a header value and line values, in one transaction: the one
// place that holds what the forms and the engine agree on. The lines carry the saving operator;
// received and issued quantities follow the goods-in and goods-out settings; line amounts, and
// the cost of sales lines (getCostPriceAt at the document's date), are worked out here; the
// header's totals are read from the lines; the texts are cut to their columns; the kind's save
// extras (its own flags, orders, the balancing of a settlement by the amount paid) follow the
// header; the log row closes it. A whole return marks the document it gives back first, and is
// refused when that one is marked already. The number is taken inside the transaction,
// so two programs never save under one number. Forms (through DocumentEntry::save, whose lines
// are in the line table already), imports, tests and benchmarks all save through it, goods-in
// and goods-out too, so every refusal that protects the books is the writer's: the checks of
// the header, two warehouses of one name, a date in a settled period, a stocktake over later
// business, goods short of stock while negative stock is not allowed.
//
//     DocumentHeader h{.date = "2026-12-10", .party = "100001", .warehouse = "100001", .staff = "100001"};
//     const SavedDocument d = saveDocument(db, s, *findKind("CJ"), h, {{.goods = "G1", .quantity = 5, .price = 12}});
//     auditDocument(db, s, d.number, ask);
//
// A save without questions takes each as answered Yes. A window asks them first, as an audit does:
//
//     const SavePlan plan = entry.planSave(header);   // the refusal, else the questions
//     if (askSavePlan(plan, ask)) entry.save(header, plan);

#include "foundation/db/connection.h"
#include "foundation/documents/header.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

#include <vector>

namespace tarv::foundation {

class Prompter;
struct SqlCondition;

struct DocumentLine {
    QString goods{};
    double quantity = 0; // in the line's unit
    double price = 0;    // without tax, of the line's unit
    double factor = 1;   // main units per line unit
    double taxRate = 0;  // percent
    double discount = 1; // factor
    QString unit{};      // empty: the goods' own
    QString barcode{}, remark{}, batch{};
    double cost = -1;    // sales and stock lines, per main unit; below 0: the warehouse's cost at the date
    double salePrice = 0; // a transfer's preset sale price
    QString warehouse{};  // a split's result or a bundle's component; empty: the document's
    double retailPrice = 0;
    bool gift = false;
    QString orderNo{};   // the order the line was taken from, and its line's id2
    qint64 orderLine = 0;
};

struct SavedDocument {
    QString number{};
    bool renumbered = false; // the proposed number was taken meanwhile
    QString refusal{};       // not saved, nothing written: the check's text ("请选择仓库！" …)
};

// What a save refuses with by the header alone, before anything is written; empty when it may
// go on. `lineCount`: the lines the document would have.
QString saveRefusal(const DocumentKind& kind, const DocumentHeader& header, int lineCount);

// A save as the window asks about it before anything is written: the refusal, else the questions
// in order (goods short of stock while negative stock is allowed, a customer's advance that does
// not cover what the sale leaves owed); a No to one saves nothing.
struct SavePlan {
    QString refusal{};
    std::vector<QString> questions{};
};
// The plan of the document whose lines are in the line table under `number`: `lines` picks them
// (an entry's own).
SavePlan planSave(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header, const QString& number,
                  const SqlCondition& lines);
// Tells the refusal or asks the questions in order: true when there is no refusal and each got a Yes.
bool askSavePlan(const SavePlan& plan, Prompter& ask);

// The document as a kind's save extras see it, inside the saving transaction with its header
// row and lines written. `payable` and `paid` are the document's own, not negated.
struct SavingDocument {
    Db& db;
    const Session& s;
    const DocumentKind& kind;
    const DocumentHeader& header;
    const QString& number;
    double payable, paid;
};

// `proposed` is the number the form showed; when it is empty or taken, the next free number of
// the date is used. Lines already under the number by the saving operator (a window's) are the
// document's too. Kinds CJ, CT, CD, XS, XT, YS, YF (the amount in `payable`), SK, FK and the stock kinds DB, BS, BY, CF, KB and PD
// (a stocktake line's book figures and cost are the stock's at the save); goods-in RK and
// goods-out CK with their lines under the number already (sourcemove.h). Throws DbError;
// nothing is written then, nor when it refuses.
SavedDocument saveDocument(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header,
                           const std::vector<DocumentLine>& lines, const QString& proposed = {});
// The save of the document `plan` was made for, its lines under `number` already, its questions
// answered: of the refusals only what may have changed since the plan is read again, under the
// write lock (the lines still there, a settled period, a stocktake's later business, the stock).
SavedDocument saveAsPlanned(Db& db, const Session& s, const DocumentKind& kind, const DocumentHeader& header, const SavePlan& plan,
                            const QString& number);

} // namespace tarv::foundation
