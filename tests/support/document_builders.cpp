/*
 * Sets up a shop with two goods in stock and saves test documents into it through saveDocument.
 * The named helpers all go by the number's first two characters, which pick the document kind, and
 * the operator name is swapped only for the duration of the save. The receipt and sales helpers
 * then fill in a column on the saved lines, so that a snapshot taken before an audit can equal one
 * taken after its cancel.
 */
#include "tests/support/document_builders.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/schema/schema.h"

namespace tarv::test {

using namespace foundation;

void DocumentFixture::SetUp()
{
    // The base fixture goes first, because openingStock() already needs its database.
    ShopFixture::SetUp();
    openingStock();
}

void DocumentFixture::openingStock()
{
    const struct {
        const char* sn;
        const char* name;
        double qty, cost;
    } goods[] = {{"G1", "苹果", 10, 10}, {"G2", "香蕉", 20, 5}};
    Transaction t(db());
    for (const auto& g : goods) {
        // The last purchase price and supplier are what the receipts below leave there.
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_jy, gc_sn, ghs_sn, g_cgpl, g_xspl, g_scjj) "
                      "VALUES (?, ?, '', '个', ?, ?, 0, '1000', '100001', 0, 0, 12)",
                {g.sn, g.name, g.cost, g.qty});
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, '100001', ?, ?, ?, 0)",
                {g.sn, g.qty, g.qty, g.cost});
        // The opening quantity is also booked as a ledger row, worth 10 * 10 = 100 for G1 and 20 *
        // 5 = 100 for G2, so that the ledger accounts for the stock inserted above.
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) VALUES ('qc', 'QC', '2026-11-01', ?, '100001', ?, ?, ?)",
                {g.sn, g.qty, g.qty * g.cost, g.cost});
        // Must directly follow the ledger insert: last_insert_rowid() names the latest insert on
        // the connection, and the batch insert below would replace it.
        recomputeGoodsLedger(db(), s, scalar("SELECT last_insert_rowid()").toLongLong());
        execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES (?, '100001', '2026-11-01', '2026-11-01', '', ?)",
                {g.sn, g.qty});
    }
    ensureMonthlyStockRows(db(), "2026-12");
    updateMonthlyStockTotals(db(), "100001", "2026-12");
    t.commit();
}

namespace {

DocumentHeader headerOf(const DocOptions& o)
{
    DocumentHeader h;
    h.date = o.date;
    h.party = o.party;
    h.warehouse = o.warehouse;
    h.staff = QStringLiteral("100001");
    h.account = o.account;
    // A negative amount leaves h.paid unset, which stands for paid in full; 0 is passed on as a
    // real amount, nothing paid.
    if (o.paid >= 0) h.paid = o.paid;
    h.settlement = o.settlement;
    h.freight = o.freight;
    // True only for exactly this text; the empty default gives false.
    h.freightPaidByUs = o.freightPayer == QStringLiteral("我方付运费");
    return h;
}

std::vector<DocumentLine> linesOf(const std::vector<Line>& lines)
{
    std::vector<DocumentLine> out;
    for (const Line& l : lines) {
        DocumentLine d;
        d.goods = l.goods;
        d.quantity = l.qty;
        d.price = l.price;
        d.batch = l.batch;
        out.push_back(d);
    }
    return out;
}

} // namespace

// The first two characters of number must be a kind that findKind knows, as its result is
// dereferenced at once. Callers should use the returned number, which can differ from the one
// passed in.
QString DocumentFixture::save(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    const QString operatorName = s.operatorName;
    s.operatorName = o.operatorName;
    const SavedDocument d = saveDocument(db(), s, *findKind(number.left(2)), headerOf(o), linesOf(lines), number);
    s.operatorName = operatorName;
    return d.number;
}

void DocumentFixture::purchaseReceipt(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    // The update below finds the lines by the number passed in, so this helper needs an explicit
    // number that is still free.
    save(number, lines, o);
    // What the audit gives every line; written here so that a cancel can be compared with the start.
    execSql(db(), "UPDATE qvd_jhsp SET id2=id WHERE j_sn=?", {number});
}

void DocumentFixture::purchaseReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    save(number, lines, o);
}

void DocumentFixture::salesDoc(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    save(number, lines, o);
    execSql(db(), "UPDATE qvd_lsxssp SET id2=id WHERE gl_djh=?", {number});
}

void DocumentFixture::salesReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    save(number, lines, o);
}

// Saves a header without lines. The amount replaces whatever o.paid says, and a negative one is
// passed on too.
void DocumentFixture::accountDoc(const QString& number, double amount, double roundedOff, const DocOptions& o)
{
    DocumentHeader h = headerOf(o);
    h.paid = amount;
    h.roundedOff = roundedOff;
    const QString operatorName = s.operatorName;
    s.operatorName = o.operatorName;
    saveDocument(db(), s, *findKind(number.left(2)), h, {}, number);
    s.operatorName = operatorName;
}

// Columns come from the schema definitions, so a new column joins the comparison by itself. Rows
// are sorted by id but the id is not printed: a row deleted and inserted again still compares
// equal if its place in the order is the same.
QString DocumentFixture::snapshot()
{
    QString out;
    for (const schema::TableDef& t : schema::tableDefinitions()) {
        const QString name = QString::fromLatin1(t.name);
        if (name == "qvd_log") continue;
        QStringList columns;
        for (const schema::ColumnDef& c : t.columns) {
            const QString column = QString::fromLatin1(c.name);
            // How often an employee handled purchases and sales counts uses, which a cancel keeps.
            if (column == "id" || (name == "qvd_user" && (column == "u_cgpl" || column == "u_xspl"))) continue;
            // quote() keeps the text '1' apart from the number 1, and NULL apart from an empty
            // text.
            columns << "coalesce(quote(" + column + "),'')";
        }
        RowSet rs = openSelect(db(), "SELECT " + columns.join("||'|'||") + " FROM " + name + " ORDER BY id");
        while (rs.next()) out += name + ": " + rs.value(0).toString() + "\n";
    }
    return out;
}

} // namespace tarv::test
