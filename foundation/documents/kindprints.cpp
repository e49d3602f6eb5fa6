/*
 * Describes how each printed kind becomes a report: which header columns fill which variables and
 * which statement fetches the lines. Kinds alike in layout share macros that paste a column prefix
 * and a table name into string literals, so the SQL is complete at compile time and only the
 * document number stays a parameter. kinds.cpp keeps the addresses of these objects, not copies.
 * The included header must stay: its extern declarations give the constants external linkage,
 * which a const at namespace scope lacks by itself.
 */
#include "foundation/documents/kindprints_p.h"

namespace tarv::foundation {

// The lines of a purchase or sales document with the goods' names and class.
#define GOODS_LINES(extra, table) \
    "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs, e.gc_name" extra " FROM " table " b " \
    "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn "

// A split's or a bundle's: the latest header row of the number with its header goods' names
// (printed under the split's names), the lines each with its own warehouse.
#define PART_HEADER(p, table)                                                                                                \
    "SELECT a.*, a." p "_cbj*a." p "_sl AS zje, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name, u.u_name "          \
    "FROM " table " a JOIN qvd_goods g ON g.g_sn=a.g_sn JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn "                                \
    "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id DESC"
// Both kinds keep ck_sn on the line, so the warehouse is joined per line and not taken from the
// header. The joins are inner ones: a line whose goods or warehouse row is gone is missing from
// the print.
#define PART_LINES(table)                                                                                                    \
    "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name, c.ck_name FROM " table " b "                                \
    "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_ckxx c ON c.ck_sn=b.ck_sn WHERE b.gl_djh=?"
// The argument p has to be a string literal, since it merges with the literal behind it: with "kb"
// the pair p "_cbj" becomes kb_cbj. The date is passed whole because its column repeats the prefix
// (cf_cfrq, kb_kbrq). The true on cfCbj marks it as a cost price.
#define PART_VARS(p, date)                                                                                                   \
    {{"jhDate", date},          {"aName", "a_name"},        {"ckName", "ck_name"},   {"uName", "u_name"},                   \
     {"gName", "g_name"},       {"gSn", "g_sn"},            {"dwName", "dw_name"},   {"ggName", "gg_name"},                 \
     {"colorName", "color_name"}, {"cfCbj", p "_cbj", true}, {"cfSl", p "_sl"},       {"cfZje", "zje"},                     \
     {"cfNote", p "_note"}}

// Loss and overflow share one template: their lines under shared names, the kind's name as its title.
#define WRITE_OFF_VARS(p, date) {{"jhDate", date}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", p "_note"}}
// The aliases are what the shared template reads: bs_sl and by_sl both arrive as sl. Renaming dj
// here means changing costPrices in damagePrint and overflowPrint too, since that field names the
// result column and not the stored one.
#define WRITE_OFF_LINES(p, table)                                                                                            \
    "SELECT b." p "_sl AS sl, b." p "_dj AS dj, b." p "_zje AS zje, b." p "_note AS dnote, b.gl_djh, d.g_name, d.dw_name, "     \
    "d.gg_name, d.color_name, b.g_sn FROM " table " b JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?"

// The lines are found by j_sn, the receipts' own number column, where the other statements here
// use gl_djh. The test on g_sn leaves out lines without a goods code. With no lineOrder, the print
// order setting decides the sequence.
const DocumentPrint purchaseReceiptPrint{
    .kind = "cgjh", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Kmmc", "j_kmmc"}, {"Note", "j_note"},
             {"gldjh2", "j_sn2"}, {"yunfei", "j_yf"}, {"baozfei", "j_bzf"}, {"fpno", "j_fpno"}, {"checker", "j_checker"},
             {"chkrq", "j_chkrq"}, {"xxyh", "j_yhje"}, {"xxyf", "j_yfje"}, {"xxsf", "j_sfje"}, {"aName", "a_name"}},
    .partner = PrintPartner::Supplier,
    .lines = GOODS_LINES("", "qvd_jhsp") "WHERE b.j_sn=? AND b.g_sn<>''",
    .fixedLines = &SystemParameters::purchasePrintFixedLines,
    .storedTemplate = &SystemParameters::purchaseReportTemplate, .choosesTemplate = true};

// lineOrder pins the sequence to the line id, so the print order setting has no effect on these
// returns.
const DocumentPrint purchaseReturnPrint{
    .kind = "cgth", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "th_thrq"}, {"uName", "u_name"}, {"Kmmc", "th_kmmc"}, {"Note", "th_note"},
             {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
    .partner = PrintPartner::Supplier,
    .lines = GOODS_LINES("", "qvd_thsp") "WHERE b.gl_djh=?", .lineOrder = "b.id",
    .storedTemplate = &SystemParameters::purchaseReturnReportTemplate};

// The goods class is not joined, so gc_name is not available here, and a line still prints when
// its goods' class is gone. No stored template is named, so an order is not shown from a list by
// its number.
const DocumentPrint purchaseOrderPrint{
    .kind = "cgd", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Kmmc", "j_kmmc"}, {"Note", "j_note"},
             {"gldjh2", "gl_djh2"}, {"checker", "j_checker"}, {"chkrq", "j_chkrq"}, {"xxyf", "j_yfje"},
             {"xxsf", "j_sfje"}, {"aName", "a_name"}},
    .partner = PrintPartner::Supplier,
    .lines = "SELECT b.*, d.g_name, d.gg_name, d.color_name, d.g_bz, d.g_sccs FROM qvd_cgsp b "
             "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND b.g_sn<>''"};

// A line's name carries its barcode remark and gift mark; a line without a discount rate is left out.
const DocumentPrint salePrint{
    .kind = "spxs", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"},
             {"gldjh2", "gl_djh2"}, {"yunfei", "ls_yf"}, {"baozfei", "ls_bzf"}, {"fpno", "ls_fpno"},
             {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyh", "ls_yhje"}, {"xxyf", "ls_yfje"},
             {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
    .partner = PrintPartner::CustomerWithNote, .debt = PrintDebt::ByStatus,
    .lines = "SELECT b.*, d.g_name||coalesce(b.g_tmbz,'')||coalesce(b.t_zp,'') AS g_name, d.gg_name, d.color_name, "
             "d.g_bz, d.g_sccs, b.ls_taxdj*b.ls_dzl AS sj, e.gc_name FROM qvd_lsxssp b "
             "JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_goodsclass e ON e.gc_sn=d.gc_sn "
             "WHERE b.gl_djh=? AND b.ls_dzl>0",
    .fixedLines = &SystemParameters::salesPrintFixedLines,
    .storedTemplate = &SystemParameters::salesReportTemplate, .choosesTemplate = true};

// The amounts are stored negative, hence negatedCapitals: a stored -80 is written out in capitals
// as 80. ByStatus lets a return that is not in the balance yet move the printed debt itself.
const DocumentPrint customerReturnPrint{
    .kind = "xsth", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "th_xsrq"}, {"Note", "th_note"}, {"uName", "u_name"}, {"Kmmc", "th_kmmc"},
             {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
    .partner = PrintPartner::Customer, .negatedCapitals = true, .debt = PrintDebt::ByStatus,
    .lines = GOODS_LINES("", "qvd_xsthsp") "WHERE b.gl_djh=?", .lineOrder = "b.id",
    .storedTemplate = &SystemParameters::salesReturnReportTemplate};

// Exchange lines have no unit column of their own, so the extra argument fetches the goods'
// dw_name; its leading comma belongs to the argument because the macro adds none. The template is
// a fixed file, not a setting.
const DocumentPrint exchangePrint{
    .kind = "xshh", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"},
             {"gldjh2", "gl_djh2"}, {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyf", "ls_yfje"},
             {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
    .partner = PrintPartner::CustomerWithNote, .debt = PrintDebt::ByStatus,
    .lines = GOODS_LINES(", d.dw_name", "qvd_xshhsp") "WHERE b.gl_djh=?", .lineOrder = "b.id",
    .storedTemplateFile = "xshh.fr3"};

// sj is the price with tax times the discount rate: 11.3 at a rate of 0.9 gives 10.17. A rate of 0
// or NULL drops the line. An order books nothing, so the debt is the balance as it stands,
// whatever the order's status.
const DocumentPrint salesOrderPrint{
    .kind = "spdd", .clears = true,
    .vars = {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"},
             {"gldjh2", "gl_djh2"}, {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyf", "ls_yfje"},
             {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
    .partner = PrintPartner::CustomerWithNote, .debt = PrintDebt::Balance,
    .lines = "SELECT b.*, d.g_name, d.gg_name, d.color_name, b.ls_taxdj*b.ls_dzl AS sj, d.g_bz, d.g_sccs FROM qvd_xssp b "
             "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=? AND b.ls_dzl>0"};

// A transfer has two warehouses in one row, so qvd_ckxx is joined twice, and the aliases dcck and
// drck keep the two ck_name columns apart. Because clears is false, the report's own variables are
// not removed first.
const DocumentPrint transferPrint{
    .kind = "kcdb", .clears = false,
    .header = "SELECT a.*, o.ck_name AS dcck, i.ck_name AS drck, u.u_name FROM qvd_kcdbd a "
              "JOIN qvd_ckxx o ON o.ck_sn=a.ck_out JOIN qvd_ckxx i ON i.ck_sn=a.ck_in "
              "JOIN qvd_user u ON u.u_sn=a.u_sn WHERE a.gl_djh=? ORDER BY a.id",
    .vars = {{"jhDate", "db_dbrq"}, {"uName", "u_name"}, {"ckOut", "dcck"}, {"ckIn", "drck"}, {"Note", "db_note"}},
    .extra = PrintExtra::TransferSaleValue,
    .lines = "SELECT b.*, d.g_name, d.gg_name, d.color_name FROM qvd_dbsp b JOIN qvd_goods d ON d.g_sn=b.g_sn "
             "WHERE b.gl_djh=?",
    .lineOrder = "b.id"};

// cf_dj comes from b.* and so keeps its stored name, unlike the aliased dj of the write-off
// prints.
const DocumentPrint splitPrint{.kind = "spcf", .clears = false, .header = PART_HEADER("cf", "qvd_cfd"),
                               .vars = PART_VARS("cf", "cf_cfrq"), .costPrices = "cf_dj", .lines = PART_LINES("qvd_cfsp"),
                               .lineOrder = "b.id"};

const DocumentPrint bundlePrint{.kind = "spkb", .clears = false, .header = PART_HEADER("kb", "qvd_kbd"),
                                .vars = PART_VARS("kb", "kb_kbrq"), .costPrices = "kb_dj", .lines = PART_LINES("qvd_kbsp"),
                                .lineOrder = "b.id"};

// No header statement is given, so the kind's default one applies, and it has to yield a_name,
// ck_name and u_name beside the bs_ columns.
const DocumentPrint damagePrint{.kind = "spbs", .clears = false, .vars = WRITE_OFF_VARS("bs", "bs_bsrq"), .extra = PrintExtra::Title,
                                .costPrices = "dj", .lines = WRITE_OFF_LINES("bs", "qvd_bssp"), .lineOrder = "b.id"};

// A variable or alias needed by the shared template belongs in the macros; added to one of the two
// entries alone, it would be missing on the other's prints.
const DocumentPrint overflowPrint{.kind = "spby", .clears = false, .vars = WRITE_OFF_VARS("by", "by_byrq"), .extra = PrintExtra::Title,
                                  .costPrices = "dj", .lines = WRITE_OFF_LINES("by", "qvd_bysp"), .lineOrder = "b.id"};

// Printed from the header alone: a stocktake whose warehouse or employee is gone still prints.
const DocumentPrint stocktakePrint{
    .kind = "kcpd", .clears = false,
    .header = "SELECT a.* FROM qvd_kcpd a WHERE a.gl_djh=? ORDER BY a.id",
    .vars = {{"jhDate", "pd_rq"}, {"Note", "pd_note"}},
    .lines = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name, b.pd_sl-b.kc_sl AS cysl, d.g_sptm "
             "FROM qvd_kcpdsp b JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
    .lineOrder = "b.id DESC"};

// The customer is read in the same row; a customer that is gone leaves only its variables empty,
// as with every other kind. Its returns print the same way.
const DocumentPrint lendingPrint{
    .kind = "khjh", .clears = true,
    .header = "SELECT a.*, c.ck_name AS ckname, u.u_name, k.kh_name, k.kh_lxr, k.kh_tele, k.kh_address "
              "FROM qvd_khjh a JOIN qvd_ckxx c ON c.ck_sn=a.ck_sn JOIN qvd_user u ON u.u_sn=a.u_sn "
              "LEFT JOIN qvd_khxx k ON k.kh_sn=a.kh_sn WHERE a.gl_djh=? ORDER BY a.id",
    .vars = {{"ckName", "ckname"}, {"jhDate", "jh_rq"}, {"Note", "jh_note"}, {"uName", "u_name"}, {"khName", "kh_name"},
             {"khLxr", "kh_lxr"}, {"khTele", "kh_tele"}, {"khAddress", "kh_address"}},
    .extra = PrintExtra::LendingName,
    .lines = "SELECT b.*, d.g_name, d.dw_name, d.gg_name, d.color_name FROM qvd_khjhsp b "
             "JOIN qvd_goods d ON d.g_sn=b.g_sn WHERE b.gl_djh=?",
    .lineOrder = "b.id", .linesKey = "khjh"};

#undef GOODS_LINES
#undef PART_HEADER
#undef PART_LINES
#undef PART_VARS
#undef WRITE_OFF_VARS
#undef WRITE_OFF_LINES

} // namespace tarv::foundation
