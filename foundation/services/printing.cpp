/*
 * Prepares a document for printing in two halves: the variables of the page and the SQL of its
 * lines. What differs between documents is data in the kind's print record, such as its header
 * query, variables, partner, debt and line query, and the functions here follow that record.
 * Asking for the lines is not a pure query: it writes a log row and may refill the operator's
 * scratch rows, which the returned statement then reads. That statement must therefore run before
 * the same operator's scratch rows are cleared or filled again. The POS slip has its own path with
 * fixed queries.
 */
#include "foundation/services/printing.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindprint.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/capitals.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"


namespace tarv::foundation {

namespace {

// The shortest decimal text of a number, as the debt variables and the capitals read it.
QString decimalText(double v)
{
    v += 0.0; // -0 prints as 0
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    QString text = QString::number(v, 'g', 15);
    if (!text.contains(QLatin1Char('e'))) return text;
    // Very small and very large numbers come with an exponent and are written again with six
    // places. 0.00001 becomes 0.000010 and then 0.00001; 0.0000001 ends as 0. The point stops the
    // trimming, so the zeros of a whole number stay.
    text = QString::number(v, 'f', 6);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Null becomes an empty text and not 0; capitalsOf relies on that difference to print nothing for
// a missing amount.
QString valueText(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return decimalText(v.toDouble());
    return v.toString();
}

QString capitalsOf(const QString& amount, bool negated)
{
    // The capitals routine reads an empty amount as zero; an empty amount prints nothing.
    if (amount.isEmpty()) return {};
    // With `negated` the sign is turned first, so a stored -120 is written out as 120.
    return amountToCapitals(negated ? decimalText(-amount.toDouble()) : amount);
}

// The transfer's lines at the goods' preset sale price; the kind's name as the title of a page
// two kinds share; which of a lending and its return.
void setExtra(Db& db, platform::report::Report& r, const DocumentKind& k, const QString& number)
{
    // The caller must pass a kind that has a print record; it is used here without a test.
    switch (k.print->extra) {
    case PrintExtra::None:
        break;
    case PrintExtra::Title:
        r.setVariable(QStringLiteral("title"), QString::fromUtf8(k.name));
        break;
    case PrintExtra::LendingName:
        // A lending's return has no kind of its own; it prints as the lending does.
        r.setVariable(QStringLiteral("djName"), kindOfNumber(number) == &k ? QStringLiteral("借货") : QStringLiteral("还货"));
        break;
    case PrintExtra::TransferSaleValue:
        r.setVariable(QStringLiteral("yf"), transferSaleValueInWords(db, number));
        break;
    }
}

QString printedHeaderSql(const DocumentKind& k)
{
    // The names in braces are filled from the kind, and the document number stays a bound value.
    // Both joins are inner ones, so a header whose warehouse or staff member does not exist yields
    // no row and counts as missing.
    return kindSql(k, "SELECT a.*, c.ck_name, u.u_name FROM {header} a JOIN qvd_ckxx c ON c.ck_sn=a.{warehouse} "
                      "JOIN qvd_user u ON u.u_sn=a.{staff} WHERE a.{number}=? ORDER BY a.id");
}

// Kinds without a print record are passed over, so callers can use `print` of the result
// unchecked. An unknown name gives null.
const DocumentKind* findPrintKind(const QString& kind)
{
    for (const DocumentKind& k : documentKinds())
        if (k.print && kind == QLatin1String(k.print->kind)) return &k;
    return nullptr;
}

// A template prints its numbers by its own patterns; the lines' cost prices keep the places
// they are booked to instead.
void showCostPrices(platform::report::Report& report, const Session& s, const DocumentPrint& p)
{
    if (!p.costPrices || report.templateMissing()) return;
    // The point and the bracket hold the column name at both ends, so a field whose name merely
    // contains it is not taken for a cost price.
    const QString field = QLatin1Char('.') + QLatin1String(p.costPrices) + QLatin1Char(']');
    // The changes are made on a copy of the layout, which takes effect only when it is set back
    // below. Objects without a pattern are left as they are.
    platform::report::Template t = report.layout();
    for (platform::report::Band& band : t.bands)
        for (platform::report::Object& o : band.objects)
            if (!o.pattern.isEmpty() && o.text.contains(field, Qt::CaseInsensitive))
                o.pattern = amountTotalDisplayPattern(costPriceDecimals(s.amountDecimals));
    report.setTemplate(std::move(t));
}

void setCompany(const Session& s, platform::report::Report& r)
{
    r.setVariable(QStringLiteral("comName"), s.companyName);
    r.setVariable(QStringLiteral("comTele"), s.companyPhone);
    r.setVariable(QStringLiteral("comLxr"), s.companyContact);
    r.setVariable(QStringLiteral("comAddress"), s.companyAddress);
}

void setPartner(Db& db, platform::report::Report& r, PrintPartner partner, const QString& number)
{
    if (partner == PrintPartner::None) return;
    const bool supplier = partner == PrintPartner::Supplier;
    const QString sql = supplier
        ? QStringLiteral("SELECT ghs_name, ghs_lxr, ghs_tele, ghs_address FROM qvd_ghsxx WHERE ghs_sn=? ORDER BY id LIMIT 1")
        : QStringLiteral("SELECT kh_name, kh_lxr, kh_tele, kh_address, kh_note FROM qvd_khxx WHERE kh_sn=? ORDER BY id LIMIT 1");
    RowSet rs = openSelect(db, sql, {number});
    const bool found = rs.next();
    const QStringList names = supplier
        ? QStringList{QStringLiteral("ghsName"), QStringLiteral("ghsLxr"), QStringLiteral("ghsTele"), QStringLiteral("ghsAddress")}
        : QStringList{QStringLiteral("khName"), QStringLiteral("khLxr"), QStringLiteral("khTele"), QStringLiteral("khAddress")};
    // Values are read by position, so the lists of names and the columns of both queries must keep
    // the same order; the note is the fifth column, index 4. An unknown partner sets empty texts,
    // so nothing of a document printed before remains.
    for (int i = 0; i < names.size(); ++i) r.setVariable(names[i], found ? valueText(rs.value(i)) : QString());
    if (partner == PrintPartner::CustomerWithNote) r.setVariable(QStringLiteral("khNote"), found ? valueText(rs.value(4)) : QString());
}

// A pending document is not in the customer's balance yet, an audited one is; only a document
// whose remainder goes into the receivables (settlement 1) moves it.
void setDebt(Db& db, const Session& s, platform::report::Report& r, PrintDebt debt, const QString& customer,
             const QString& status, const QString& settlement, double payable, double paid)
{
    const QString balance = getPartnerBalance(db, s, customer, QLatin1String(customerParty));
    QString before = balance;
    QString after = balance;
    // Take a payable of 300 with 100 paid. While pending, a balance of 500 prints 500 before and
    // 700 after. Once audited the balance is already 700, so the 200 is taken off again for the
    // figure before. Another status or settlement prints the balance twice.
    if (debt == PrintDebt::ByStatus && settlement == QLatin1String("1")) {
        if (status == QLatin1String("0")) after = decimalText(balance.toDouble() + payable - paid);
        else if (status == QLatin1String("1"))
            before = decimalText(getPartnerBalance(db, s, customer, QLatin1String(customerParty)).toDouble() - payable + paid);
    }
    r.setVariable(QStringLiteral("khqk"), before);
    r.setVariable(QStringLiteral("ljqkje"), after);
}

} // namespace

// An unknown kind returns before a variable is touched. A missing header still runs every step
// with empty fields, so values of an earlier document are overwritten.
PrintHeader setPrintVariables(Db& db, const Session& s, platform::report::Report& report, const QString& number,
                              const QString& kind)
{
    const DocumentKind* doc = findPrintKind(kind);
    if (!doc) return PrintHeader::UnknownKind;
    const DocumentPrint& k = *doc->print;
    // Clearing has to come before the company's variables are set, or it would remove them again.
    if (k.clears) report.clearVariables();
    setCompany(s, report);

    const QString header = k.header ? QString::fromLatin1(k.header) : printedHeaderSql(*doc);
    RowSet rs = openSelect(db, header, {number});
    const bool found = rs.next();
    // A kind may leave a column out, such as the party or the status; its null name reads as an
    // empty text, just like a missing header.
    auto field = [&](const char* column) { return found && column ? valueText(rs.value(QString::fromLatin1(column))) : QString(); };

    // A cost price is formatted only when the header was found; otherwise the empty text would
    // convert to 0 and print as a price.
    for (const PrintVariable& v : k.vars)
        report.setVariable(QString::fromLatin1(v.name), v.costPrice && found ? costPriceText(field(v.column).toDouble(), s.amountDecimals)
                                                                             : field(v.column));
    if (doc->payable) {
        report.setVariable(QStringLiteral("yf"), capitalsOf(field(doc->payable), k.negatedCapitals));
        report.setVariable(QStringLiteral("sf"), capitalsOf(field(doc->paid), k.negatedCapitals));
    }
    // For a supplier's document this is the supplier's number, for a customer's the customer's;
    // setPartner chooses the table by the kind's partner setting.
    const QString partner = field(doc->party);
    setPartner(db, report, k.partner, partner);
    if (k.debt != PrintDebt::None)
        setDebt(db, s, report, k.debt, partner, field(doc->status), field(doc->settlement), field(doc->payable).toDouble(),
                field(doc->paid).toDouble());
    // This comes after yf is filled above because a transfer's extra writes the same variable, and
    // the later value stands.
    setExtra(db, report, *doc, number);
    showCostPrices(report, s, k);
    return found ? PrintHeader::Found : PrintHeader::Missing;
}

void showCostPricesAsSet(platform::report::Report& report, const Session& s, const QString& kind)
{
    if (const DocumentKind* k = findPrintKind(kind)) showCostPrices(report, s, *k->print);
}

namespace {

// The kind whose lines print under `key`: its prefix, or what its print names them by.
const DocumentKind* findPrintLines(const QString& key)
{
    for (const DocumentKind& k : documentKinds())
        if (k.print && k.print->lines && key == QLatin1String(k.print->linesKey ? k.print->linesKey : k.prefix)) return &k;
    return nullptr;
}

// cs_dysx: 0 line order, 1 goods number, 2 goods name; anything else leaves the order to the
// database.
QString printOrder(const Session& s, const char* byLine, const char* byGoods, const char* byName)
{
    if (s.printLineOrder == QLatin1String("0")) return QString::fromLatin1(byLine);
    if (s.printLineOrder == QLatin1String("1")) return QString::fromLatin1(byGoods);
    if (s.printLineOrder == QLatin1String("2")) return QString::fromLatin1(byName);
    return {};
}

QString withOrder(QString sql, const QString& order)
{
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

// The operator's scratch rows: one per line of the document (whatever the print filter says),
// then empty ones up to the next multiple of the page's lines.
void fillScratchRows(Db& db, const Session& s, const DocumentKind& k, const QString& number, int perPage)
{
    // Clearing, copying and padding are committed together, so the rows counted below are exactly
    // those of this document.
    Transaction t(db);
    clearTempLines(db, s);
    // Copying in id order gives the scratch rows ascending ids in line order, which the order by
    // t.id later uses.
    execSql(db,
            kindSql(k, "INSERT INTO qvd_tempspxf (rid, a_name) SELECT id, ? FROM {lines} WHERE {lineNumber}=? ORDER BY id"),
            {s.operatorName, number});
    const int rows = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_tempspxf WHERE a_name=?"), {s.operatorName}).toInt();
    // With 10 lines a page, 23 lines leave 3 on the last page and need 7 fillers. For 20 lines the
    // sum gives 10, a whole empty page, which the next test leaves out; a document without lines
    // gets no fillers either.
    const int fillers = perPage - rows % perPage;
    if (fillers != perPage && fillers > 0)
        for (int i = 0; i < fillers; ++i)
            execSql(db, QStringLiteral("INSERT INTO qvd_tempspxf (rid, a_name) VALUES (0, ?)"), {s.operatorName});
    t.commit();
}

} // namespace

// A prefix that no printable kind answers to gives an empty statement, and nothing is logged.
PrintLinesSql getPrintLinesSql(Db& db, const Session& s, const QString& number, const QString& prefix)
{
    const DocumentKind* k = findPrintLines(prefix);
    if (!k) return {};
    const DocumentPrint& p = *k->print;

    PrintLinesSql out;
    const QString lines = QString::fromLatin1(p.lines);
    // `fixedLines` points to a member of the session, so each kind names the setting that holds
    // its own lines per page.
    const QString fixed = p.fixedLines ? s.*(p.fixedLines) : QString();
    const int perPage = fixed.toInt();
    // An empty, zero, negative or non-numeric setting means no fixed page length, and the plain
    // query below is used without touching the scratch rows.
    if (!fixed.isEmpty() && fixed != QLatin1String("0") && perPage > 0) {
        fillScratchRows(db, s, *k, number, perPage);
        // Fillers and lines the filter leaves out join nothing: they print as empty rows.
        out.sql = withOrder(QStringLiteral("SELECT q.* FROM qvd_tempspxf t LEFT JOIN (") + lines
                                + QStringLiteral(") q ON q.id=t.rid WHERE t.a_name=?"),
                            printOrder(s, "t.id", "q.g_sn", "q.g_name"));
        // The values follow the placeholders in the text: the one inside the kind's line query
        // comes first, the operator's name last. A line query with a different number of
        // placeholders would shift them.
        out.values = {number, s.operatorName};
    } else {
        // A kind's own order goes before the operator's setting here. The aliases are those of the
        // line query itself, while the fixed page sorts by its outer t and q.
        out.sql = withOrder(lines, p.lineOrder ? QString::fromLatin1(p.lineOrder) : printOrder(s, "b.id", "b.g_sn", "d.g_name"));
        out.values = {number};
    }
    // The log row is written when the statement is built, before the caller has run it.
    writeLog(db, s, QStringLiteral("打印") + QString::fromUtf8(k->name));
    return out;
}

PrintLinesSql preparePosSlip(Db& db, platform::report::Report& report, const QString& number)
{
    // A number of some other kind leaves the title empty; the rest of the slip is still prepared.
    QString title;
    if (const DocumentKind* k = kindOfNumber(number); k == &kinds::sale()) title = QStringLiteral("POS销售单");
    else if (k == &kinds::customerReturn()) title = QStringLiteral("POS退货单");

    QString payable, paid, member;
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT pos_yfje, pos_sfje, hy_sn FROM qvd_posxsd WHERE gl_djh=? ORDER BY id LIMIT 1"),
                               {number});
        if (rs.next()) {
            payable = valueText(rs.value(0));
            paid = valueText(rs.value(1));
            member = valueText(rs.value(2));
        }
    }

    // Each pair is the report's variable and the member column that fills it; a column added here
    // must also join the SELECT below.
    const char* memberVars[][2] = {{"hybh", "hy_bh"}, {"hyname", "hy_name"}, {"hyye", "hy_zhje"}, {"hyjf", "hy_zjf"},
                                   {"hymobile", "hy_mobile"}};
    // All member variables are emptied first, so a sale without a member, or with one no longer on
    // file, does not show the member of the slip before.
    for (const auto& v : memberVars) report.setVariable(QString::fromLatin1(v[0]), QString());
    if (!member.isEmpty()) {
        RowSet rs = openSelect(db, QStringLiteral("SELECT hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile FROM qvd_hyxx "
                                                  "WHERE hy_sn=? ORDER BY id LIMIT 1"),
                               {member});
        if (rs.next())
            for (const auto& v : memberVars)
                report.setVariable(QString::fromLatin1(v[0]), valueText(rs.value(QString::fromLatin1(v[1]))));
    }

    report.setVariable(QStringLiteral("sTitle"), title);
    report.setVariable(QStringLiteral("yf"), capitalsOf(payable, false));
    report.setVariable(QStringLiteral("sf"), capitalsOf(paid, false));

    // Every header column on every line, so the template can print tenders and change anywhere.
    return {QStringLiteral("SELECT a.g_sn, a.pos_dj, a.pos_dzl, a.pos_sl, a.pos_zje, a.pos_dj*a.pos_dzl AS zhdj, g.g_name, h.* "
                           "FROM qvd_posxssp a JOIN qvd_goods g ON g.g_sn=a.g_sn JOIN qvd_posxsd h ON h.gl_djh=a.gl_djh "
                           "WHERE a.gl_djh=? ORDER BY a.id"),
            {number}};
}

// An operator's name narrows the sum to the lines entered under it; an empty one takes the whole
// transfer.
QString transferSaleValueInWords(Db& db, const QString& number, const QString& operatorName)
{
    QString sql = QStringLiteral("SELECT sum(b.db_sl*g.g_sj) FROM qvd_dbsp b JOIN qvd_goods g ON g.g_sn=b.g_sn WHERE b.gl_djh=?");
    QVariantList values{number};
    if (!operatorName.isEmpty()) {
        // The condition and its value are added together to keep placeholders and values in step.
        sql += QStringLiteral(" AND b.a_name=?");
        values << operatorName;
    }
    // A sum over no lines is null in SQL, so a transfer without matching lines prints nothing
    // instead of zero in words.
    const QString total = getScalar(db, sql, values);
    return total.isEmpty() ? QString() : capitalsOf(decimalText(total.toDouble()), false);
}

} // namespace tarv::foundation
