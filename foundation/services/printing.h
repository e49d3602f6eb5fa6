#pragma once
// What a printed document is filled from: the report variables of its header, partner and the
// shop's own company, and the statement of its lines (the dataset "frxDBDataset1").
//
//     Report r;
//     r.load(ui::reportFile(s.purchaseReportTemplate));
//     const PrintLinesSql lines = getPrintLinesSql(db, s, number, "CJ");
//     openQuery(Q_GoodsPrin, lines.sql, lines.values);
//     if (setPrintVariables(db, s, r, number, "cgjh") == PrintHeader::Missing) ...   // tell the user
//     r.setDataset("frxDBDataset1", &Q_GoodsPrin);
//
// Every variable holds the value's text as it is, never an expression: a quote in a name
// prints as a quote.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

namespace tarv::platform::report {
class Report;
}

namespace tarv::foundation {

// A select statement and the values it binds, in the order of its '?'.
struct PrintLinesSql {
    QString sql;       // empty for a prefix that prints no lines
    SqlParams values{};
};

enum class PrintHeader {
    Found,
    Missing,     // no header row (or its warehouse, employee or goods is gone): header variables empty
    UnknownKind, // not one of the fourteen kinds: nothing was set, nothing cleared
};

// Sets the variables of a stored document of `kind` (cgjh, cgth, cgd, spxs, xsth, xshh, spdd,
// kcdb, spcf, spkb, spbs, spby, kcpd, khjh). The first eight start from an empty variable list;
// the stock kinds keep what the report already holds beside what they set.
PrintHeader setPrintVariables(Db& db, const Session& s, platform::report::Report& report, const QString& number,
                              const QString& kind);

// The line prices of a split, bundle, loss or overflow (spcf, spkb, spbs, spby) are cost
// prices: they print in the places the settings show cost prices in, whatever the template's
// pattern. setPrintVariables does it for the stored document; a page printing its own lines
// calls it after loading the template.
void showCostPricesAsSet(platform::report::Report& report, const Session& s, const QString& kind);

// The goods' preset sale price times the quantity over the transfer's lines, in capital money
// words ("" without lines); only `operatorName`'s lines when given, as a transfer on screen holds.
QString transferSaleValueInWords(Db& db, const QString& number, const QString& operatorName = {});

// The printable lines of the document `number` for `prefix` (CJ, CT, CD, XS, XT, XH, XD, DB, BS,
// BY, CF, KB, PD, or khjh for lendings and their returns), and one print row in the operator
// log. With fixed lines per page (XS, CJ) the operator's scratch rows of qvd_tempspxf are filled
// first, so the rows come out as a multiple of the page's lines.
PrintLinesSql getPrintLinesSql(Db& db, const Session& s, const QString& number, const QString& prefix);

// The till receipt `number` (qvd_posxsd) as a document on paper: sets sTitle, yf, sf and the
// member variables (the report's other variables stay) and returns its lines with every header
// column. Writes no log row.
PrintLinesSql preparePosSlip(Db& db, platform::report::Report& report, const QString& number);

} // namespace tarv::foundation
