#pragma once
// The conditions of a query centre over audited documents and a statement with its bound values.
// Every value of the filter is bound; the window and the benchmark run the same statements.
//
//     DocumentQueryFilter f{.from = d1, .to = d2, .key = typed, .docType = "qk"};
//     const BoundSql q = documentList(f);
//     openQuery(Q, q.sql, q.values);

#include "foundation/db/dbo.h"

#include <QDate>
#include <QString>

namespace tarv::ui {

struct DocumentQueryFilter {
    QDate from = {};
    QDate to = {};
    bool byAuditDate = false; // "审核日期" instead of "开单日期"
    QString key = {};         // as typed; trimmed and made safe by the statements
    QString docType = {};     // "", a ledger kind of the centre ("cj", "xt", ...), or "qk" (documents still owed)
    // The operator whose warehouses alone are listed; empty for every warehouse.
    QString boundOperatorNo = {};
    // The advanced search's filters; empty when not set.
    QString warehouseNo = {};
    QString operatorName = {};
    QString classCode = {}; // goods of the class and its subclasses (goods views only)
    bool descending = true; // "倒序"
};

struct BoundSql {
    QString sql = {};
    foundation::SqlParams values = {};
};

// What a confirmed advanced search hands its query centre; "所有仓库" and "所有操作员" filter nothing
// (empty).
struct AdvancedFilters {
    QDate from = {};
    QDate to = {};
    QString partyText = {}; // the supplier or customer text, trimmed: the centre's keyword
    QString warehouseNo = {};
    QString operatorName = {};
    QString classCode = {};
};

} // namespace tarv::ui
