#pragma once
// Splits (CF) and bundles (KB): one header goods against lines each in its own warehouse. A
// split takes the header goods out and books its parts in; a bundle takes its parts out and books
// the header goods in. What the entry pages, their pickers, line dialogs, templates and pending
// pages write beside the DocumentEntry's lines lives here:
//
//     stagePart(db, s, {.goods = "G2", .warehouse = "100002", .cost = 1.5, .quantity = 12});
//     copyStagedParts(db, s, *findKind("CF"), entry.number());   // the picker's OK
//     writePartPreview(db, s, kind, entry.number(), header);      // "下一步"
//     savePartTemplate(db, kind, "G1", number);                   // "该单据作为模板"
//
// Every value a user typed reaches SQL bound.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

class DocumentEntry;

// quantity × unit cost; to the total decimals when totals are rounded separately.
double partAmount(const SystemParameters& s, double quantity, double cost);

// ---- staging: the operator's qvd_tempspxf2 rows while a part picker is open ----------------

struct StagedPart {
    QString goods{};
    QString warehouse{}; // where a split's part goes in, where a bundle's part comes from (ghs_sn)
    double cost = 0;
    double quantity = 1;
    QString batch{}; // production date; empty: none
};
qint64 stagePart(Db& db, const Session& s, const StagedPart& part);
// Cost, quantity and warehouse of a staged row; its amount follows.
void restagePart(Db& db, const Session& s, qint64 id, double cost, double quantity, const QString& warehouse);
// The operator's staged rows (bound: the operator) as the picker lists them: id, g_sn, the goods'
// names, ts_dj, ts_sl, ts_zje, ghs_sn and its warehouse name ck_name; newest first.
QString stagedPartsStatement();
// The operator's staged rows, in the order staged, become lines of `number` with their cost,
// quantity, amount, warehouse and batch; the staging is cleared. The lines written.
int copyStagedParts(Db& db, const Session& s, const DocumentKind& kind, const QString& number);

// ---- lines ----------------------------------------------------------------------------------

// A line's cost, quantity and amount, and its warehouse unless empty; `takeOver` makes it the
// operator's (a pending document's line).
void setPartLine(Db& db, const Session& s, const DocumentKind& kind, qint64 id, double cost, double quantity,
                 const QString& warehouse, bool takeOver);
// The operator's lines of a number (bound: number, operator) with the goods' and warehouse's
// names, by the goods' order: id, g_sn, g_name, dw_name, gg_name, color_name, dj, sl, zje, ck_sn,
// ck_name, t_scrq.
QString partLinesStatement(const DocumentKind& kind);
// Every line of a number (bound: number), whoever entered it, under the same names, by line id.
QString allPartLinesStatement(const DocumentKind& kind);
// The sum of the amounts of every line of the number, whoever entered it.
double partLinesTotal(Db& db, const DocumentKind& kind, const QString& number);
// A pending bundle's unit cost from its lines: their amounts ÷ its quantity (1 when it has
// none); 0 without lines.
void updateBundleCost(Db& db, const QString& number);

// ---- preview --------------------------------------------------------------------------------

// The header goods as the entry page shows it.
struct PartHeader {
    QString goods{}, name{};
    double quantity = 0;
    double cost = 0;  // the unit cost shown
    double total = 0; // the total shown ("拆分总额", or cost × quantity of a bundle)
    double stock = 0; // its stock in the page's warehouse
};
// Replaces the operator's qvd_cfsptmp rows: the header goods out (split) or in (bundle), then the
// operator's lines of the number each against its own warehouse's stock.
void writePartPreview(Db& db, const Session& s, const DocumentKind& kind, const QString& number, const PartHeader& header);
// The operator's preview rows (bound: the operator), by id.
QString partPreviewStatement();

// ---- templates (qvd_cfkbmb) -----------------------------------------------------------------

// The kind's flag in the template rows: "cf" or "kb".
QString templateFlag(const DocumentKind& kind);
// The goods' template of the kind becomes the number's lines, every operator's (one unit of the
// goods, whatever its quantity).
void savePartTemplate(Db& db, const DocumentKind& kind, const QString& goods, const QString& number);
// The goods that have a template of the kind (bound: the flag), each once, by goods number.
QString templateGoodsStatement();
// A goods' template rows (bound: goods, flag) with the part's names and warehouse name, by id.
QString templateRowsStatement();
// The operator's lines of the entry's number become the goods' template for `quantity` units:
// each row's quantity × `quantity`, at the part's average purchase price g_pjjj, in the row's
// warehouse, without batch. Another operator's lines stay (the entry moves to a free number
// when they hold its own). The lines written.
int applyPartTemplate(Db& db, const Session& s, DocumentEntry& entry, const QString& goods, double quantity);

} // namespace tarv::foundation
