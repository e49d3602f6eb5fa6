#pragma once
// The statements of a query centre over audited documents, for either side of the shop: the
// document list, one document's ledger rows, the goods summary with one goods' rows, and the
// ledger detail. A side names its ledger kinds, its audited documents and its party; every value
// of the filter is bound.
//
//     const BoundSql q = queryDocumentList(side, f); // side: the centre's QuerySide
//     openQuery(Q, q.sql, q.values);

#include "ui/document/queryfilter.h"

#include <QStringList>

namespace tarv::ui {

struct QuerySide {
    QString documentKind = {}; // ledger kind of the documents: "cj", "xs"
    QString returnKind = {};   // and of their returns: "ct", "xt"
    // The audited documents and returns as one row set, and each part alone; columns rq, chkrq,
    // dsort, wfje, ck_sn, ck_asn, a_name, the number and the keyword columns.
    QString documents = {};
    QString firstDocuments = {};
    QString returnDocuments = {};
    QString number = {}; // the number column of those rows: "djh", "gl_djh"
    QStringList documentKeys = {};
    // The party of a ledger row (l.ghs_sn), joined as s, and its name as ghs_name.
    QString partyJoin = {};
    QString partyName = {};
    QStringList ledgerKeys = {}; // the keyword over the summary and one goods' rows
    QStringList detailKeys = {};
    QString ledgerExtra = {}; // further columns of every list of ledger rows, each with a leading comma
    QString detailExtra = {}; // and of the detail alone
};

// Conditions joined by AND, each with its values.
class QueryWhere {
public:
    void add(const QString& condition, const foundation::SqlParams& values = {});
    void anyContains(const QStringList& fields, const QString& text);
    QString text() const;
    const foundation::SqlParams& values() const { return values_; }

private:
    QStringList parts_;
    foundation::SqlParams values_;
};

// The keyword as the statements match it: trimmed and made safe.
QString queryKeyword(const DocumentQueryFilter& f);
void addQueryPeriod(QueryWhere& w, const QString& column, const DocumentQueryFilter& f);

// The tables a ledger statement joins to qvd_goodslist l: g goods, c its class, s the party,
// k the warehouse.
enum LedgerJoin { JoinGoods = 1, JoinClass = 2, JoinParty = 4, JoinWarehouse = 8, JoinAll = 15 };
QString queryLedgerFrom(const QuerySide& side, int joins);

// What every ledger view shares: the kinds, the period, the binding, the advanced filters and
// the keyword over `keys`; `joins` gets the tables those need. Under "qk" the ledger views show
// the lines of the documents still owed.
QueryWhere queryLedgerWhere(const QuerySide& side, const DocumentQueryFilter& f, bool withClass, const QStringList& keys, int& joins);

BoundSql queryDocumentList(const QuerySide& side, const DocumentQueryFilter& f);
BoundSql queryDocumentLedgerRows(const QuerySide& side, const QString& number);
BoundSql queryGoodsSummary(const QuerySide& side, const DocumentQueryFilter& f);
BoundSql queryGoodsLedgerRows(const QuerySide& side, const DocumentQueryFilter& f, const QString& goodsNo);
BoundSql queryLedgerDetail(const QuerySide& side, const DocumentQueryFilter& f);

} // namespace tarv::ui
