#include "foundation/services/printing.h"

#include "foundation/documents/kinds.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/capitals.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"

#include <vector>

namespace tarv::foundation {

namespace {

// The shortest decimal text of a number, as the debt variables and the capitals read it.
QString decimalText(double v)
{
    v += 0.0; // -0 prints as 0
    QString text = QString::number(v, 'g', 15);
    if (!text.contains(QLatin1Char('e'))) return text;
    text = QString::number(v, 'f', 6);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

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
    return amountToCapitals(negated ? decimalText(-amount.toDouble()) : amount);
}

enum class Partner { None, Supplier, Customer, CustomerWithNote };
enum class Debt { None, Balance, ByStatus };

struct Var {
    const char* name;
    const char* column;
    bool costPrice = false; // printed as the settings show a cost price
};

struct PrintKind {
    const char* kind;
    bool clears; // the report's own variables go first
    // The header row by number (one '?'); the inner joins leave out a document whose warehouse,
    // employee or goods is gone. nullptr: the document kind's header with its warehouse's and
    // employee's names.
    const char* header = nullptr;
    std::vector<Var> vars;
    // The document kind printed: its party, payable, paid, status and settlement columns. A kind
    // without a descriptor (the sales order) names them below.
    const char* document = nullptr;
    Partner partner = Partner::None;
    const char* partnerColumn = nullptr;
    const char* payable = nullptr; // yf, and the debt's payable
    const char* paid = nullptr;    // sf, and the debt's paid
    bool negatedCapitals = false;  // customer returns are stored negative but printed positive
    Debt debt = Debt::None;
    const char* status = nullptr;
    const char* settlement = nullptr;
    // Variables that come from elsewhere than the header row.
    void (*extra)(Db& db, platform::report::Report& r, const QString& number) = nullptr;
    const char* costPrices = nullptr; // the lines' field of a cost price
};

void transferValue(Db& db, platform::report::Report& r, const QString& number)
{
    r.setVariable(QStringLiteral("yf"), transferSaleValueInWords(db, number));
}

void lossTitle(Db&, platform::report::Report& r, const QString&)
{
    r.setVariable(QStringLiteral("title"), QStringLiteral("商品报损单"));
}

void overflowTitle(Db&, platform::report::Report& r, const QString&)
{
    r.setVariable(QStringLiteral("title"), QStringLiteral("商品报溢单"));
}

void lendingName(Db&, platform::report::Report& r, const QString& number)
{
    r.setVariable(QStringLiteral("djName"), number.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货"));
}

std::vector<Var> splitVars(const char* date, const char* cost, const char* qty, const char* note)
{
    return {{"jhDate", date},          {"aName", "a_name"},     {"ckName", "ck_name"},   {"uName", "u_name"},
            {"gName", "g_name"},       {"gSn", "g_sn"},         {"dwName", "dw_name"},   {"ggName", "gg_name"},
            {"colorName", "color_name"}, {"cfCbj", cost, true}, {"cfSl", qty},           {"cfZje", "zje"},
            {"cfNote", note}};
}

const std::vector<PrintKind>& printKinds()
{
    static const std::vector<PrintKind> kinds = {
        {.kind = "cgjh", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Kmmc", "j_kmmc"}, {"Note", "j_note"},
                  {"gldjh2", "j_sn2"}, {"yunfei", "j_yf"}, {"baozfei", "j_bzf"}, {"fpno", "j_fpno"}, {"checker", "j_checker"},
                  {"chkrq", "j_chkrq"}, {"xxyh", "j_yhje"}, {"xxyf", "j_yfje"}, {"xxsf", "j_sfje"}, {"aName", "a_name"}},
         .document = "CJ", .partner = Partner::Supplier},
        {.kind = "cgth", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "th_thrq"}, {"uName", "u_name"}, {"Kmmc", "th_kmmc"}, {"Note", "th_note"},
                  {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
         .document = "CT", .partner = Partner::Supplier},
        {.kind = "cgd", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Kmmc", "j_kmmc"}, {"Note", "j_note"},
                  {"gldjh2", "gl_djh2"}, {"checker", "j_checker"}, {"chkrq", "j_chkrq"}, {"xxyf", "j_yfje"},
                  {"xxsf", "j_sfje"}, {"aName", "a_name"}},
         .document = "CD", .partner = Partner::Supplier},
        {.kind = "spxs", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"},
                  {"gldjh2", "gl_djh2"}, {"yunfei", "ls_yf"}, {"baozfei", "ls_bzf"}, {"fpno", "ls_fpno"},
                  {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyh", "ls_yhje"}, {"xxyf", "ls_yfje"},
                  {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
         .document = "XS", .partner = Partner::CustomerWithNote, .debt = Debt::ByStatus},
        {.kind = "xsth", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "th_xsrq"}, {"Note", "th_note"}, {"uName", "u_name"}, {"Kmmc", "th_kmmc"},
                  {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
         .document = "XT", .partner = Partner::Customer, .negatedCapitals = true, .debt = Debt::ByStatus},
        {.kind = "xshh", .clears = true,
         .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"},
                  {"gldjh2", "gl_djh2"}, {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyf", "ls_yfje"},
                  {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
         .document = "XH", .partner = Partner::CustomerWithNote, .debt = Debt::ByStatus},
        {.kind = "spdd", .clears = true,
         .header = "SELECT a.*, c.ck_name, u.u_name FROM qvd_xsd a JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"},
                  {"gldjh2", "gl_djh2"}, {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyf", "ls_yfje"},
                  {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
         .partner = Partner::CustomerWithNote, .partnerColumn = "kh_sn", .payable = "ls_yfje", .paid = "ls_sfje",
         .debt = Debt::Balance},
        {.kind = "kcdb", .clears = false,
         .header = "SELECT a.*, o.ck_name AS dcck, i.ck_name AS drck, u.u_name FROM qvd_kcdbd a "
                   "JOIN qvd_ckxx o ON o.ck_sn=a.ck_out JOIN qvd_ckxx i ON i.ck_sn=a.ck_in "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"jhDate", "db_dbrq"}, {"uName", "u_name"}, {"ckOut", "dcck"}, {"ckIn", "drck"}, {"Note", "db_note"}},
         .extra = &transferValue},
        {.kind = "spcf", .clears = false,
         .header = "SELECT a.*, a.cf_cbj*a.cf_sl AS zje, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name, u.u_name "
                   "FROM qvd_cfd a JOIN qvd_goods g ON g.g_sn=a.g_sn JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id DESC",
         .vars = splitVars("cf_cfrq", "cf_cbj", "cf_sl", "cf_note"),
         .costPrices = "cf_dj"},
        {.kind = "spkb", .clears = false,
         .header = "SELECT a.*, a.kb_cbj*a.kb_sl AS zje, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name, u.u_name "
                   "FROM qvd_kbd a JOIN qvd_goods g ON g.g_sn=a.g_sn JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id DESC",
         .vars = splitVars("kb_kbrq", "kb_cbj", "kb_sl", "kb_note"),
         .costPrices = "kb_dj"},
        {.kind = "spbs", .clears = false,
         .header = "SELECT a.*, c.ck_name, u.u_name FROM qvd_bsd a JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"jhDate", "bs_bsrq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "bs_note"}},
         .extra = &lossTitle,
         .costPrices = "dj"},
        {.kind = "spby", .clears = false,
         .header = "SELECT a.*, c.ck_name, u.u_name FROM qvd_byd a JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "
                   "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"jhDate", "by_byrq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "by_note"}},
         .extra = &overflowTitle,
         .costPrices = "dj"},
        {.kind = "kcpd", .clears = false,
         .header = "SELECT a.* FROM qvd_kcpd a WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"jhDate", "pd_rq"}, {"Note", "pd_note"}}},
        // The customer is read in the same row; a customer that is gone leaves only its variables
        // empty, as with every other kind.
        {.kind = "khjh", .clears = true,
         .header = "SELECT a.*, c.ck_name AS ckname, u.u_name, k.kh_name, k.kh_lxr, k.kh_tele, k.kh_address "
                   "FROM qvd_khjh a JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn JOIN qvd_user u ON u.u_sn=a.u_sn "
                   "LEFT JOIN qvd_khxx k ON k.kh_sn=a.kh_sn WHERE a.gl_djh=? ORDER BY a.id",
         .vars = {{"ckName", "ckname"}, {"jhDate", "jh_rq"}, {"Note", "jh_note"}, {"uName", "u_name"}, {"khName", "kh_name"},
                  {"khLxr", "kh_lxr"}, {"khTele", "kh_tele"}, {"khAddress", "kh_address"}},
         .extra = &lendingName},
    };
    return kinds;
}

QString printedHeaderSql(const DocumentKind& k)
{
    return sqlWithNames("SELECT a.*, c.ck_name, u.u_name FROM {header} a JOIN qvd_ckxx c ON c.ck_sn=a.{warehouse} "
                        "JOIN qvd_user u ON u.u_sn=a.{staff} WHERE a.{number}=? ORDER BY a.id",
                        {{"{header}", k.header}, {"{warehouse}", k.warehouse}, {"{staff}", k.staff}, {"{number}", k.number}});
}

const PrintKind* findPrintKind(const QString& kind)
{
    for (const PrintKind& k : printKinds())
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

// A template prints its numbers by its own patterns; the lines' cost prices keep the places
// they are booked to instead.
void showCostPrices(platform::report::Report& report, const Session& s, const PrintKind& k)
{
    if (!k.costPrices || report.templateMissing()) return;
    const QString field = QLatin1Char('.') + QLatin1String(k.costPrices) + QLatin1Char(']');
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

void setPartner(Db& db, platform::report::Report& r, Partner partner, const QString& number)
{
    if (partner == Partner::None) return;
    const bool supplier = partner == Partner::Supplier;
    const QString sql = supplier
        ? QStringLiteral("SELECT ghs_name, ghs_lxr, ghs_tele, ghs_address FROM qvd_ghsxx WHERE ghs_sn=? ORDER BY id LIMIT 1")
        : QStringLiteral("SELECT kh_name, kh_lxr, kh_tele, kh_address, kh_note FROM qvd_khxx WHERE kh_sn=? ORDER BY id LIMIT 1");
    RowSet rs = openSelect(db, sql, {number});
    const bool found = rs.next();
    const QStringList names = supplier
        ? QStringList{QStringLiteral("ghsName"), QStringLiteral("ghsLxr"), QStringLiteral("ghsTele"), QStringLiteral("ghsAddress")}
        : QStringList{QStringLiteral("khName"), QStringLiteral("khLxr"), QStringLiteral("khTele"), QStringLiteral("khAddress")};
    for (int i = 0; i < names.size(); ++i) r.setVariable(names[i], found ? valueText(rs.value(i)) : QString());
    if (partner == Partner::CustomerWithNote) r.setVariable(QStringLiteral("khNote"), found ? valueText(rs.value(4)) : QString());
}

// A pending document is not in the customer's balance yet, an audited one is; only a document
// whose remainder goes into the receivables (settlement 1) moves it.
void setDebt(Db& db, const Session& s, platform::report::Report& r, const PrintKind& k, const QString& customer,
             const QString& status, const QString& settlement, double payable, double paid)
{
    const QString balance = getPartnerBalance(db, s, customer, QLatin1String(customerParty));
    QString before = balance;
    QString after = balance;
    if (k.debt == Debt::ByStatus && settlement == QLatin1String("1")) {
        if (status == QLatin1String("0")) after = decimalText(balance.toDouble() + payable - paid);
        else if (status == QLatin1String("1"))
            before = decimalText(getPartnerBalance(db, s, customer, QLatin1String(customerParty)).toDouble() - payable + paid);
    }
    r.setVariable(QStringLiteral("khqk"), before);
    r.setVariable(QStringLiteral("ljqkje"), after);
}

} // namespace

PrintHeader setPrintVariables(Db& db, const Session& s, platform::report::Report& report, const QString& number,
                              const QString& kind)
{
    const PrintKind* k = findPrintKind(kind);
    if (!k) return PrintHeader::UnknownKind;
    if (k->clears) report.clearVariables();
    setCompany(s, report);

    const DocumentKind* doc = k->document ? findKind(QLatin1String(k->document)) : nullptr;
    const QString header = k->header ? QString::fromLatin1(k->header) : printedHeaderSql(*doc);
    RowSet rs = openSelect(db, header, {number});
    const bool found = rs.next();
    auto field = [&](const char* column) { return found && column ? valueText(rs.value(QString::fromLatin1(column))) : QString(); };

    const auto column = [&](const char* DocumentKind::*named, const char* own) { return doc ? doc->*named : own; };
    const char* payable = column(&DocumentKind::payable, k->payable);
    const char* paid = column(&DocumentKind::paid, k->paid);

    for (const Var& v : k->vars)
        report.setVariable(QString::fromLatin1(v.name), v.costPrice && found ? costPriceText(field(v.column).toDouble(), s.amountDecimals)
                                                                             : field(v.column));
    if (payable) {
        report.setVariable(QStringLiteral("yf"), capitalsOf(field(payable), k->negatedCapitals));
        report.setVariable(QStringLiteral("sf"), capitalsOf(field(paid), k->negatedCapitals));
    }
    const QString partner = field(column(&DocumentKind::party, k->partnerColumn));
    setPartner(db, report, k->partner, partner);
    if (k->debt != Debt::None)
        setDebt(db, s, report, *k, partner, field(column(&DocumentKind::status, k->status)),
                field(column(&DocumentKind::settlement, k->settlement)), field(payable).toDouble(), field(paid).toDouble());
    if (k->extra) k->extra(db, report, number);
    showCostPrices(report, s, *k);
    return found ? PrintHeader::Found : PrintHeader::Missing;
}

void showCostPricesAsSet(platform::report::Report& report, const Session& s, const QString& kind)
{
    if (const PrintKind* k = findPrintKind(kind)) showCostPrices(report, s, *k);
}

namespace {

struct PrintLines {
    const char* prefix;
    // The filtered lines of one document (one '?' for its number), aliased b for the line and d
    // for its goods, without an order.
    const char* select;
    const char* order = nullptr; // a fixed order; none: the print order setting
    const char* log;
    // The setting of fixed lines per page; the scratch rows follow the kind's line table.
    QString SystemParameters::*fixedLines = nullptr;
};

const std::vector<PrintLines>& printLines()
{
    static const std::vector<PrintLines> lines = {
        {.prefix = "XS",
         .select = "SELECT b.*, d.g_name||coalesce(b.g_tmbz,'')||coalesce(b.t_zp,'') AS g_name, d.gg_name, d.color_name, "
                   "d.g_bz, d.g_sccs, b.ls_taxdj*b.ls_dzl AS sj, e.gc_name FROM qvd_lsxssp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn "
                   "WHERE b.gl_djh=? AND b.ls_dzl>0",
         .log = "打印商品销售单",
         .fixedLines = &SystemParameters::salesPrintFixedLines},
        {.prefix = "XT",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs, e.gc_name FROM qvd_xsthsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印顾客退货单"},
        {.prefix = "XH",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs, e.gc_name, d.dw_name FROM qvd_xshhsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印商品换货单"},
        {.prefix = "CJ",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs, e.gc_name FROM qvd_jhsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn "
                   "WHERE b.j_sn=? AND b.g_sn<>''",
         .log = "打印采购进货单",
         .fixedLines = &SystemParameters::purchasePrintFixedLines},
        {.prefix = "CT",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs, e.gc_name FROM qvd_thsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印采购退货单"},
        {.prefix = "CD",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs FROM qvd_cgsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND b.g_sn<>''",
         .log = "打印采购订单"},
        {.prefix = "XD",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name, b.ls_taxdj*b.ls_dzl AS sj, d.g_bz, d.g_sccs FROM qvd_xssp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND b.ls_dzl>0",
         .log = "打印销售订单"},
        {.prefix = "DB",
         .select = "SELECT b.*, d.g_name, d.gg_name, d.color_name FROM qvd_dbsp b JOIN qvd_goods d ON d.g_sn=b.g_sn "
                   "WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印库存调拨单"},
        {.prefix = "BS",
         .select = "SELECT b.bs_sl AS sl, b.bs_dj AS dj, b.bs_zje AS zje, b.bs_note AS dnote, b.gl_djh, d.g_name, d.dw_name, "
                   "d.gg_name, d.color_name, b.g_sn FROM qvd_bssp b JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印商品报损单"},
        {.prefix = "BY",
         .select = "SELECT b.by_sl AS sl, b.by_dj AS dj, b.by_zje AS zje, b.by_note AS dnote, b.gl_djh, d.g_name, d.dw_name, "
                   "d.gg_name, d.color_name, b.g_sn FROM qvd_bysp b JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印商品报溢单"},
        {.prefix = "CF",
         .select = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name, c.ck_name FROM qvd_cfsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_ckxx c ON c.ck_sn=b.ck_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印商品拆分单"},
        {.prefix = "KB",
         .select = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name, c.ck_name FROM qvd_kbsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_ckxx c ON c.ck_sn=b.ck_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印商品捆绑单"},
        {.prefix = "PD",
         .select = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name, b.pd_sl-b.kc_sl AS cysl, d.g_sptm "
                   "FROM qvd_kcpdsp b JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
         .order = "b.id DESC", .log = "打印库存盘点单"},
        {.prefix = "khjh",
         .select = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name FROM qvd_khjhsp b "
                   "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
         .order = "b.id", .log = "打印客户借货单"},
    };
    return lines;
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
void fillScratchRows(Db& db, const Session& s, const PrintLines& p, const QString& number, int perPage)
{
    const DocumentKind& k = *findKind(QLatin1String(p.prefix));
    Transaction t(db);
    clearTempLines(db, s);
    execSql(db,
            sqlWithNames("INSERT INTO qvd_tempspxf (rid, a_name) SELECT id, ? FROM {lines} WHERE {number}=? ORDER BY id",
                         {{"{lines}", k.lines}, {"{number}", k.lineNumber}}),
            {s.operatorName, number});
    const int rows = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_tempspxf WHERE a_name=?"), {s.operatorName}).toInt();
    const int fillers = perPage - rows % perPage;
    if (fillers != perPage && fillers > 0)
        for (int i = 0; i < fillers; ++i)
            execSql(db, QStringLiteral("INSERT INTO qvd_tempspxf (rid, a_name) VALUES (0, ?)"), {s.operatorName});
    t.commit();
}

} // namespace

PrintLinesSql getPrintLinesSql(Db& db, const Session& s, const QString& number, const QString& prefix)
{
    const PrintLines* p = nullptr;
    for (const PrintLines& l : printLines())
        if (prefix == QLatin1String(l.prefix)) p = &l;
    if (!p) return {};

    PrintLinesSql out;
    const QString lines = QString::fromLatin1(p->select);
    const QString fixed = p->fixedLines ? s.*(p->fixedLines) : QString();
    const int perPage = fixed.toInt();
    if (!fixed.isEmpty() && fixed != QLatin1String("0") && perPage > 0) {
        fillScratchRows(db, s, *p, number, perPage);
        // Fillers and lines the filter leaves out join nothing: they print as empty rows.
        out.sql = withOrder(QStringLiteral("SELECT q.* FROM qvd_tempspxf t LEFT JOIN (") + lines
                                + QStringLiteral(") q ON q.id=t.rid WHERE t.a_name=?"),
                            printOrder(s, "t.id", "q.g_sn", "q.g_name"));
        out.values = {number, s.operatorName};
    } else {
        out.sql = withOrder(lines, p->order ? QString::fromLatin1(p->order) : printOrder(s, "b.id", "b.g_sn", "d.g_name"));
        out.values = {number};
    }
    writeLog(db, s, QString::fromUtf8(p->log));
    return out;
}

PrintLinesSql preparePosSlip(Db& db, platform::report::Report& report, const QString& number)
{
    QString title;
    if (number.startsWith(QLatin1String("XS"))) title = QStringLiteral("POS销售单");
    else if (number.startsWith(QLatin1String("XT"))) title = QStringLiteral("POS退货单");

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

    const char* memberVars[][2] = {{"hybh", "hy_bh"}, {"hyname", "hy_name"}, {"hyye", "hy_zhje"}, {"hyjf", "hy_zjf"},
                                   {"hymobile", "hy_mobile"}};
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

QString transferSaleValueInWords(Db& db, const QString& number, const QString& operatorName)
{
    QString sql = QStringLiteral("SELECT sum(b.db_sl*g.g_sj) FROM qvd_dbsp b JOIN qvd_goods g ON g.g_sn=b.g_sn WHERE b.gl_djh=?");
    QVariantList values{number};
    if (!operatorName.isEmpty()) {
        sql += QStringLiteral(" AND b.a_name=?");
        values << operatorName;
    }
    const QString total = getScalar(db, sql, values);
    return total.isEmpty() ? QString() : capitalsOf(decimalText(total.toDouble()), false);
}

} // namespace tarv::foundation
