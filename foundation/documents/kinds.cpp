/*
 * Holds one table entry per two-letter document prefix, naming the tables and columns that store
 * the document and the questions, rights and print layout that go with it. The column maps and
 * line policies above the table are copied into the entries, while save hooks, source moves and
 * print descriptions are linked by address. Lookups lead from a prefix or a document number to an
 * entry, and the handles keep a reference to it. The entries are shared state with a single
 * writer, registerPostingRule, and since pointers to them are handed out, the vector must keep its
 * size and order.
 */
#include "foundation/documents/kinds.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindprints_p.h"
#include "foundation/documents/saveextras_p.h"
#include "foundation/posting/settlement.h"
#include "foundation/services/serials.h"
#include "foundation/services/session.h"

#include <stdexcept>
#include <string>

namespace tarv::foundation {

namespace {

// The left side is the role shared code asks for, the right side the column of qvd_jhsp that plays
// it. A role left out keeps LineColumns' default, and where a role is nullptr, Insert skips the
// column. A column added to both the receipt and the order lines has to go into both maps.
const LineColumns purchaseLines{.quantity = "jh_sl", .baseQuantity = "jh_zsl", .price = "jh_dj", .taxRate = "jh_tax",
                                .taxPrice = "jh_taxdj", .discount = "jh_dzl", .amount = "jh_je", .taxAmount = "jh_taxje",
                                .total = "jh_zje", .remark = "jh_bz", .moved = "jh_rksl", .cancelled = "jh_qxsl",
                                .productionDate = "t_scrq"};
// Order lines carry no production date.
const LineColumns orderLines{.quantity = "jh_sl", .baseQuantity = "jh_zsl", .price = "jh_dj", .taxRate = "jh_tax",
                             .taxPrice = "jh_taxdj", .discount = "jh_dzl", .amount = "jh_je", .taxAmount = "jh_taxje",
                             .total = "jh_zje", .remark = "jh_bz", .moved = "jh_rksl", .cancelled = "jh_qxsl"};
// The receipt's layout under the prefix th_, without columns for moved and cancelled quantities:
// the CT entry has no separate goods movement and no later step that would draw on its lines. The
// customer return below shares these names but adds cost columns.
const LineColumns purchaseReturnLines{.quantity = "th_sl", .baseQuantity = "th_zsl", .price = "th_dj", .taxRate = "th_tax",
                                      .taxPrice = "th_taxdj", .discount = "th_dzl", .amount = "th_je", .taxAmount = "th_taxje",
                                      .total = "th_zje", .remark = "th_bz", .productionDate = "t_scrq"};
// salesLinePolicy switches on cost, retail price, factor and gift, and each of them has its column
// here: ls_cbj, ls_lsj, g_zhxs and t_zp. ls_cksl and ls_qxsl hold what goods-out has issued and
// what was cancelled, so the open rest of a sale can be told from its lines.
const LineColumns salesLines{.quantity = "ls_sl", .baseQuantity = "ls_zsl", .price = "ls_dj", .taxRate = "ls_tax",
                             .taxPrice = "ls_taxdj", .discount = "ls_dzl", .amount = "ls_je", .taxAmount = "ls_taxje",
                             .total = "ls_zje", .remark = "ls_bz", .moved = "ls_cksl", .cancelled = "ls_qxsl",
                             .unitCost = "ls_cbj", .baseCost = "ls_cbj2", .totalCost = "ls_zcb", .retailPrice = "ls_lsj",
                             .factor = "g_zhxs", .gift = "t_zp", .productionDate = "t_scrq", .barcodeRemark = "g_tmbz"};
// There is no gift column, and salesReturnLinePolicy leaves gift off to match. Switching it on
// there alone would ask for a value this map cannot place. Moved and cancelled columns are absent
// too, since the XT entry has no separate goods movement.
const LineColumns salesReturnLines{.quantity = "th_sl", .baseQuantity = "th_zsl", .price = "th_dj", .taxRate = "th_tax",
                                   .taxPrice = "th_taxdj", .discount = "th_dzl", .amount = "th_je", .taxAmount = "th_taxje",
                                   .total = "th_zje", .remark = "th_bz", .unitCost = "th_cbj", .totalCost = "th_zcb",
                                   .retailPrice = "th_lsj", .factor = "g_zhxs", .productionDate = "t_scrq"};
// A sales order's lines: a sale's without the production date; ls_cksl counts what audited sales delivered.
const LineColumns salesOrderLines{.quantity = "ls_sl", .baseQuantity = "ls_zsl", .price = "ls_dj", .taxRate = "ls_tax",
                                  .taxPrice = "ls_taxdj", .discount = "ls_dzl", .amount = "ls_je", .taxAmount = "ls_taxje",
                                  .total = "ls_zje", .remark = "ls_bz", .moved = "ls_cksl", .cancelled = "ls_qxsl",
                                  .unitCost = "ls_cbj", .baseCost = "ls_cbj2", .totalCost = "ls_zcb", .retailPrice = "ls_lsj",
                                  .factor = "g_zhxs", .gift = "t_zp", .barcodeRemark = "g_tmbz"};
// In the goods' main unit, given and taken back on one line; the amount and cost are net.
const LineColumns exchangeLines{.quantity = "ls_sl", .baseQuantity = "ls_sl", .price = "ls_dj", .taxRate = "ls_tax",
                                .taxPrice = "ls_taxdj", .discount = "ls_dzl", .amount = "ls_je", .taxAmount = "ls_taxje",
                                .total = "ls_zje", .remark = "ls_bz", .unitCost = "ls_cbj", .baseCost = "ls_cbj2",
                                .totalCost = "ls_zcb", .retailPrice = "ls_lsj", .takenBackQuantity = "ls_sl2",
                                .takenBackPrice = "ls_dj2", .unit = nullptr, .barcode = nullptr};

// Goods coming in from a supplier are never asked about; a return takes from stock.
const LinePolicy purchaseLinePolicy{.price = PriceProposal::PurchasePrice};
// Stock is asked about here while a line is entered, apart from the CT entry's stockCheck, which
// is set for save and for audit. Stock can fall in between: with 10 in stock a return of 8 passes
// on entry, but after a sale of 5 only 5 are left and the return is 3 short. The two texts serve
// two outcomes, a question the user may confirm and a refusal.
const LinePolicy purchaseReturnLinePolicy{.price = PriceProposal::PurchasePrice, .stock = StockQuestion::Asked,
                                      .shortStockAsked = "库存数量小于退货数量，退货后将产生负库存，继续退货吗?",
                                      .shortStockRefused = "库存数量小于退货数量，不能退货！"};
// A sales line carries its cost at the document's date, so that the audit books the margin as entered.
const LinePolicy salesLinePolicy{.price = PriceProposal::CustomerPrice, .defaultTaxRate = true, .cost = true, .retailPrice = true,
                             .factor = true, .gift = true, .batchDate = "1", .minDiscount = &SystemParameters::minSalesDiscount,
                             .stock = StockQuestion::Asked,
                             .shortStockAsked = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?",
                             .shortStockRefused = "库存数量小于销售数量，不能出库！", .scanFromStock = true};
// A sales order line is priced and costed as a sale, but nothing leaves stock: no stock question,
// and every scan is a line of its own.
const LinePolicy salesOrderLinePolicy{.price = PriceProposal::CustomerPrice, .defaultTaxRate = true, .cost = true,
                                      .retailPrice = true, .factor = true, .gift = true,
                                      .minDiscount = &SystemParameters::minSalesDiscount, .scanFromStock = true,
                                      .scanAccumulates = false};
// Returned goods come back into the latest batch.
const LinePolicy salesReturnLinePolicy{.price = PriceProposal::CustomerPrice, .cost = true, .retailPrice = true, .factor = true,
                                   .batchDate = "0"};

// Lines in the goods' main unit with their cost and amount.
constexpr LineColumns stockLines(const char* quantity, const char* cost, const char* amount, const char* remark)
{
    // Quantity and base quantity name the same column, because these lines are already in the main
    // unit and need no conversion. Unit and barcode are set to nullptr by hand, since leaving them
    // out would bring in LineColumns' defaults. All four parameters are plain strings, so swapped
    // arguments compile: the order is quantity, unit cost, amount, remark, as in "bs_sl", "bs_dj",
    // "bs_zje", "bs_note".
    return {.quantity = quantity, .baseQuantity = quantity, .remark = remark, .unitCost = cost, .totalCost = amount,
            .productionDate = "t_scrq", .unit = nullptr, .barcode = nullptr};
}

// A split's results and a bundle's components, each in its own warehouse.
constexpr LineColumns partLines(const char* quantity, const char* cost, const char* amount)
{
    LineColumns l = stockLines(quantity, cost, amount, nullptr);
    // Makes the warehouse a matter of the line: each component or result is booked where its own
    // line says, not where the header goods lies.
    l.warehouse = "ck_sn";
    return l;
}

// The text starts with a closing quote, so the code that shows it has to put the opening quote and
// a name in front. It is the question for the case where stock may go below zero; salesRefused is
// the flat refusal for the case where it may not. Sales and exchanges share the pair, and both
// check on save and on audit.
const char* const salesShort = "”：销售将会出现负库存，是否继续？";
const char* const salesRefused = "”：不能销售！";
// Used where goods leave without a sale, which includes taking back an arrival: receipts and
// customer returns set onCancel and not onAudit. If 10 pieces came in and 8 of them are sold, 2
// are left, and cancelling the receipt would put the stock at -8. A transfer sets onAudit and
// onCancel, as it takes from one warehouse when booked and from the other when cancelled.
const char* const outShort = "”：出库将会出现负库存，是否继续？";
const char* const outRefused = "”：不能出库！";

// The cash journal's own movements: each row is its own header, a transfer's two rows share a
// number. No auditor, audit date, warehouse or handler number is kept; the lists gate the cancel.
DocumentKind cashMovementKind(const char* prefix, const char* name)
{
    // Three prefixes live in one table with the same columns, so the prefix tells a receipt from a
    // payment or a transfer. The nullptr fields are spelled out because leaving them out would
    // take DocumentKind's defaults instead. Code that reads checker, checkDate, warehouse or staff
    // through a kind therefore has to test for nullptr first. statusAsText is set for these kinds
    // alone, so a condition on xj_chk has to treat it as text.
    return {.prefix = prefix, .name = name,
            .header = "qvd_xjyh", .number = "gl_djh", .date = "xj_rq", .status = "xj_chk", .checker = nullptr, .checkDate = nullptr,
            .statusAsText = true, .warehouse = nullptr, .staff = nullptr, .account = "xj_kmmc", .note = "xj_note"};
}

// Not const: the engine registers its rules into it (registerPostingRule).
std::vector<DocumentKind> table = {
    {.prefix = "CJ", .name = "采购进货单",
     .header = "qvd_jhd", .number = "j_sn", .date = "j_jhrq", .status = "j_status", .checker = "j_checker", .checkDate = "j_chkrq",
     .party = "ghs_sn", .side = PartySide::Supplier,
     .payable = "j_yfje", .paid = "j_sfje", .invoiced = "j_fpje", .invoiceNo = "j_fpno", .account = "j_kmmc", .note = "j_note",
     .settlement = "j_jsfs", .discount = "j_yhje", .freight = "j_yf", .packing = "j_bzf", .freightPayer = "j_yffs",
     .sourceNo = "j_sn2", .settledLater = "j_hkje", .allMoved = "j_crk", .separateMove = &SystemParameters::stockInEnabled,
     .paidDefault = &SystemParameters::purchasePaidDefault, .printOnSave = &SystemParameters::printPurchaseDocOnSave,
     .ordersEnabled = &SystemParameters::purchaseOrdersEnabled, .orders = {"qvd_cgsp", "jh_qxsl"},
     .lines = "qvd_jhsp", .lineNumber = "j_sn", .line = purchaseLines, .linePolicy = purchaseLinePolicy,
     .ledgerKind = "cj", .ledger = {LedgerCount::Added, CostMove::Always},
     .goodsCounter = "g_cgpl", .counterStep = 1, .movesGoodsCost = true, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .stockCheck = {.stock = "kc_zsl", .asked = outShort, .refused = outRefused, .onCancel = true},
     .cancelRight = {"cggl", 10, "您没有取消审核采购进货单的权限！"},
     .laterStep = {"qvd_rksp", "j_sn", "已有入库信息，不能取消审核！", "请在商品入库单中删除该单据的所有信息，"}, .saveExtras = &receiptSaveExtras,
     .headerChangeExtras = &receiptHeaderChangeExtras, .deleteExtras = &receiptDeleteExtras,
     .balanceByPaid = &applyPurchaseDocDiscount,
     .print = &purchaseReceiptPrint, .settled = {{.place = 1, .quantity = "l.jh_sl", .quantityFromLines = true, .amount = "h.j_yfje"}},
     .staffPicker = {"jh", "u_cg"}},
    {.prefix = "CT", .name = "采购退货单",
     .header = "qvd_thd", .number = "gl_djh", .date = "th_thrq", .status = "th_status", .checker = "th_checker", .checkDate = "th_chkrq",
     .party = "ghs_sn", .side = PartySide::Supplier,
     .payable = "th_yfje", .paid = "th_sfje", .invoiced = "th_fpje", .invoiceNo = "th_fpno", .account = "th_kmmc", .note = "th_note",
     .settlement = "th_jsfs", .settledLater = "th_hkje", .paidDefault = &SystemParameters::purchasePaidDefault, .negated = true,
     .returnOf = "CJ", .wholeReturn = {"j_th", "j_dhdid"},
     .lines = "qvd_thsp", .lineNumber = "gl_djh", .line = purchaseReturnLines, .linePolicy = purchaseReturnLinePolicy,
     .ledgerKind = "ct", .ledger = {LedgerCount::Added, CostMove::Always},
     .goodsCounter = "g_cgpl", .counterStep = -1, .movesGoodsCost = true, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .stockCheck = {.stock = "kc_zsl", .asked = "”：退货将会出现负库存，是否继续？", .refused = "”：不能退货！", .onAudit = true, .onSave = true},
     .cancelRight = {"cggl", 11, "您没有取消审核采购退货单的权限！"}, .saveExtras = &purchaseReturnSaveExtras,
     .print = &purchaseReturnPrint, .settled = {{.place = 2, .quantity = "l.th_sl", .quantityFromLines = true, .amount = "-h.th_yfje"}},
     .staffPicker = {"th", "u_cg"}},
    {.prefix = "XS", .name = "商品销售单",
     .header = "qvd_lsxsd", .number = "gl_djh", .date = "ls_xsrq", .status = "ls_status", .checker = "ls_checker", .checkDate = "ls_chkrq",
     .party = "kh_sn", .side = PartySide::Customer, .dateWithTime = &SystemParameters::salesDateWithTime,
     .payable = "ls_yfje", .paid = "ls_sfje", .invoiced = "ls_fpje", .invoiceNo = "ls_fpno", .account = "ls_kmmc", .note = "ls_note",
     .settlement = "ls_jsfs", .discount = "ls_yhje", .freight = "ls_yf", .packing = "ls_bzf", .freightPayer = "ls_yffs",
     .sourceNo = "gl_djh2", .settledLater = "ls_hkje", .clearedOnCancel = "ls_dhbz", .allMoved = "ls_crk",
     .separateMove = &SystemParameters::stockOutEnabled, .paidDefault = &SystemParameters::salesReceivedDefault,
     .printOnSave = &SystemParameters::printSalesDocOnSave, .ordersEnabled = &SystemParameters::salesOrdersEnabled,
     .orders = {"qvd_xssp", "ls_dhbz"},
     .lines = "qvd_lsxssp", .lineNumber = "gl_djh", .tillTables = {"qvd_posxssp", "qvd_lsxssptemp"},
     .line = salesLines, .linePolicy = salesLinePolicy,
     .ledgerKind = "xs", .ledger = {LedgerCount::Taken}, .goodsCounter = "g_xspl", .counterStep = 1, .monthlyTotals = true,
     .resolvesClashes = true, .warnsPrepayment = true,
     .stockCheck = {.stock = "kc_zsl", .asked = salesShort, .refused = salesRefused, .onAudit = true, .onSave = true},
     .cancelRight = {"xsgl", 11, "您没有取消审核商品销售单的权限！"},
     .laterStep = {"qvd_cksp", "gl_djh2", "已有出库信息，不能取消审核！", "请在商品出库单中删除该单据的所有信息，"}, .saveExtras = &salesSaveExtras, .headerChangeExtras = &salesHeaderChangeExtras,
     .deleteExtras = &salesDeleteExtras,
     .balanceByPaid = &applySalesDocDiscount,
     .print = &salePrint, .settled = {{.place = 3, .quantity = "l.ls_sl", .quantityFromLines = true, .amount = "h.ls_yfje"}},
     .staffPicker = {"xs", "u_xs", true}},
    {.prefix = "XT", .name = "顾客退货单",
     .header = "qvd_xsthd", .number = "gl_djh", .date = "th_xsrq", .status = "th_status", .checker = "th_checker", .checkDate = "th_chkrq",
     .party = "kh_sn", .side = PartySide::Customer,
     .payable = "th_yfje", .paid = "th_sfje", .invoiced = "th_fpje", .invoiceNo = "th_fpno", .account = "th_kmmc", .note = "th_note",
     .settlement = "th_jsfs", .settledLater = "th_hkje", .clearedOnCancel = "th_qk",
     .paidDefault = &SystemParameters::salesReceivedDefault, .negated = true, .returnOf = "XS",
     .wholeReturn = {"ls_th", "ls_fdmc"},
     .lines = "qvd_xsthsp", .lineNumber = "gl_djh", .tillTables = {"qvd_posthsp"},
     .line = salesReturnLines, .linePolicy = salesReturnLinePolicy,
     .ledgerKind = "xt", .ledger = {LedgerCount::Taken}, .goodsCounter = "g_xspl", .counterStep = 1, .monthlyTotals = true,
     .resolvesClashes = true,
     .stockCheck = {.stock = "kc_zsl", .asked = outShort, .refused = outRefused, .onCancel = true},
     .cancelRight = {"xsgl", 12, "您没有取消审核顾客退货单的权限！"},
     .print = &customerReturnPrint, .settled = {{.place = 4, .quantity = "l.th_sl", .quantityFromLines = true, .amount = "-h.th_yfje"}},
     .staffPicker = {"xsth", "u_xs", true}},
    // Booked as a sale: its given goods leave the warehouse, its taken-back goods come back.
    {.prefix = "XH", .name = "商品换货单",
     .header = "qvd_xshhd", .number = "gl_djh", .date = "ls_xsrq", .status = "ls_status", .checker = "ls_checker", .checkDate = "ls_chkrq",
     .party = "kh_sn", .side = PartySide::Customer,
     .payable = "ls_yfje", .paid = "ls_sfje", .account = "ls_kmmc", .note = "ls_note", .settlement = "ls_jsfs", .discount = "ls_yhje",
     .sourceNo = "gl_djh2", .paidDefault = &SystemParameters::salesReceivedDefault,
     .printOnSave = &SystemParameters::printSalesDocOnSave,
     .lines = "qvd_xshhsp", .lineNumber = "gl_djh", .line = exchangeLines,
     .ledgerKind = "xs", .ledger = {LedgerCount::Taken}, .goodsCounter = "g_xspl", .counterStep = 1, .monthlyTotals = true,
     .resolvesClashes = true,
     .stockCheck = {.stock = "kc_zsl", .asked = salesShort, .refused = salesRefused, .onAudit = true, .onSave = true},
     .cancelRight = {"xsgl", 16, "您没有取消审核商品换货单的权限！"},
     .print = &exchangePrint, .staffPicker = {.flag = "u_xs"}},
    // Receivables and payables registered by hand: pending in the register, booked as one ledger row.
    {.prefix = "YS", .name = "应收款单",
     .header = "qvd_ysyfk_dj", .number = "gl_djh", .date = "k_rq", .status = "k_check", .checker = "k_checker", .checkDate = "k_chkrq",
     .warehouse = nullptr, .party = "k_ghskh", .side = PartySide::Customer, .note = "k_note"},
    {.prefix = "YF", .name = "应付款单",
     .header = "qvd_ysyfk_dj", .number = "gl_djh", .date = "k_rq", .status = "k_check", .checker = "k_checker", .checkDate = "k_chkrq",
     .warehouse = nullptr, .party = "k_ghskh", .side = PartySide::Supplier, .note = "k_note"},
    {.prefix = "SK", .name = "收款单",
     .header = "qvd_ysyfk_dj", .number = "gl_djh", .date = "k_rq", .status = "k_check", .checker = "k_checker", .checkDate = "k_chkrq",
     .warehouse = nullptr, .party = "k_ghskh", .side = PartySide::Customer,
     .paid = "k_sfje", .account = "k_fkfs", .note = "k_note", .sourceNo = "gl_djh2"},
    {.prefix = "FK", .name = "付款单",
     .header = "qvd_ysyfk_dj", .number = "gl_djh", .date = "k_rq", .status = "k_check", .checker = "k_checker", .checkDate = "k_chkrq",
     .warehouse = nullptr, .party = "k_ghskh", .side = PartySide::Supplier,
     .paid = "k_sfje", .account = "k_fkfs", .note = "k_note", .sourceNo = "gl_djh2"},
    cashMovementKind("XJ", "现金银行收款"),
    cashMovementKind("XC", "现金银行付款"),
    cashMovementKind("XZ", "现金银行转账"),
    // An order books nothing: its audit readies the lines for the receipts made from it.
    {.prefix = "CD", .name = "采购订单",
     .header = "qvd_cgd", .number = "gl_djh", .date = "j_jhrq", .status = "j_status", .checker = "j_checker", .checkDate = "j_chkrq",
     .party = "ghs_sn", .side = PartySide::Supplier,
     .payable = "j_yfje", .paid = "j_sfje", .account = "j_kmmc", .note = "j_note", .settlement = "j_jsfs", .sourceNo = "gl_djh2",
     .settledLater = "j_hkje", .paidDefault = &SystemParameters::purchasePaidDefault,
     .printOnSave = &SystemParameters::printPurchaseDocOnSave,
     .lines = "qvd_cgsp", .lineNumber = "gl_djh", .line = orderLines, .linePolicy = purchaseLinePolicy,
     .resolvesClashes = true, .clashesOnlyWithLines = true, .saveExtras = &orderSaveExtras,
     .print = &purchaseOrderPrint, .settled = {{.place = 19, .quantity = "l.jh_sl", .quantityFromLines = true, .amount = "h.j_yfje"}},
     .staffPicker = {"cgd", "u_cg"}},
    // The customer's order: booked by nothing; its audit readies the lines for the sales made from it.
    {.prefix = "XD", .name = "销售订单",
     .header = "qvd_xsd", .number = "gl_djh", .date = "ls_xsrq", .status = "ls_status", .checker = "ls_checker", .checkDate = "ls_chkrq",
     .party = "kh_sn", .side = PartySide::Customer,
     .payable = "ls_yfje", .paid = "ls_sfje", .account = "ls_kmmc", .note = "ls_note", .settlement = "ls_jsfs", .sourceNo = "gl_djh2",
     .paidDefault = &SystemParameters::salesReceivedDefault, .printOnSave = &SystemParameters::printSalesDocOnSave,
     .lines = "qvd_xssp", .lineNumber = "gl_djh", .line = salesOrderLines, .linePolicy = salesOrderLinePolicy,
     .resolvesClashes = true, .clashesOnlyWithLines = true, .saveExtras = &salesOrderSaveExtras,
     .print = &salesOrderPrint, .settled = {{.place = 20, .quantity = "l.ls_sl", .quantityFromLines = true, .amount = "h.ls_yfje"}},
     .staffPicker = {"spdd", "u_xs", true}},
    // Goods-in: the physical arrival of goods of receipts booked while goods-in is a step of its own.
    {.prefix = "RK", .name = "商品入库单",
     .header = "qvd_rkd", .number = "gl_djh", .date = "rk_rq", .status = "rk_status", .checker = "rk_checker", .checkDate = "rk_chkrq",
     .party = "ghs_sn", .side = PartySide::Supplier, .note = "rk_note", .quantityTotal = "rk_zsl",
     .lines = "qvd_rksp", .lineNumber = "gl_djh", .move = &goodsInSourceMove, .line = {.quantity = "rk_sl", .baseQuantity = "rk_zsl", .productionDate = "t_scrq"},
     .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"cggl", 12, "您没有取消审核商品入库单的权限！"},
     .cancelQuestion = "您的操作将取消当前已审核的单据，确认吗？",
     .settled = {{.place = 5, .quantity = "l.rk_sl", .quantityFromLines = true}}, .staffPicker = {"cgrk", "u_cg"}},
    // Goods-out: the goods of sales booked while goods-out is a step of its own leave the warehouse.
    {.prefix = "CK", .name = "商品出库单",
     .header = "qvd_ckd", .number = "gl_djh", .date = "ck_rq", .status = "ck_status", .checker = "ck_checker", .checkDate = "ck_chkrq",
     .party = "kh_sn", .side = PartySide::Customer, .note = "ck_note", .quantityTotal = "ck_zsl",
     .lines = "qvd_cksp", .lineNumber = "gl_djh", .move = &goodsOutSourceMove, .line = {.quantity = "ck_sl", .baseQuantity = "ck_zsl", .productionDate = "t_scrq"},
     .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"xsgl", 13, "您没有取消审核商品出库单的权限！"},
     .cancelQuestion = "您的操作将取消当前已审核的单据，确认吗？",
     .settled = {{.place = 6, .quantity = "l.ck_sl", .quantityFromLines = true}}, .staffPicker = {"spck", "u_xs"}},
    // Stock kinds: no party and no money; goods leave one warehouse or arrive in one, at cost.
    // Goods go out of ck_out and into ck_in; the cancel takes them back out of ck_in.
    {.prefix = "DB", .name = "库存调拨单",
     .header = "qvd_kcdbd", .number = "gl_djh", .date = "db_dbrq", .status = "db_status", .checker = "db_checker", .checkDate = "db_chkrq",
     .warehouse = "ck_out", .warehouseIn = "ck_in",
     .noLinesText = "没有调拨商品，不能保存！", .warehouseMissing = "请选择调出仓库！", .warehouseInMissing = "请选择调入仓库！",
     .note = "db_note",
     .lines = "qvd_dbsp", .lineNumber = "gl_djh",
     .line = {.quantity = "db_sl", .baseQuantity = "db_zsl", .price = "db_dj", .total = "db_zje", .productionDate = "t_scrq", .salePrice = "db_sj"},
     .linePolicy = {.price = PriceProposal::TransferSource, .salePrice = true, .batchDate = "1", .stock = StockQuestion::Asked,
                    .shortStockAsked = "库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?",
                    .shortStockRefused = "库存数量小于出库数量，不能出库！", .scanFromStock = true},
     .ledgerKind = "db", .ledger = {LedgerCount::Added, CostMove::Incoming}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .stockCheck = {.stock = "kc_zsl", .asked = outShort, .refused = outRefused, .onAudit = true, .onCancel = true, .onSave = true},
     .cancelRight = {"kcgl", 12, "您没有取消审核库存调拨单的权限！"},
     .print = &transferPrint, .settled = {{.place = 7, .quantity = "l.db_sl", .quantityFromLines = true}},
     .staffPicker = {"kcdb", "u_kc"}},
    {.prefix = "BS", .name = "商品报损单",
     .header = "qvd_bsd", .number = "gl_djh", .date = "bs_bsrq", .status = "bs_status", .checker = "bs_checker", .checkDate = "bs_chkrq",
     .noLinesText = "请选择商品！", .warehouseMissing = "请选择仓库！", .note = "bs_note",
     .lines = "qvd_bssp", .lineNumber = "gl_djh", .line = stockLines("bs_sl", "bs_dj", "bs_zje", "bs_note"),
     // Written off from the oldest batch still in stock.
     .linePolicy = {.batchDate = "1"},
     .ledgerKind = "bs", .ledger = {LedgerCount::Added}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"kcgl", 14, "您没有取消审核商品报损单的权限！"},
     .print = &damagePrint,
     .settled = {{.place = 8, .quantity = "l.bs_sl", .quantityFromLines = true, .amount = "l.bs_zje", .amountFromLines = true}},
     .staffPicker = {"bsby", "u_kc"}},
    {.prefix = "BY", .name = "商品报溢单",
     .header = "qvd_byd", .number = "gl_djh", .date = "by_byrq", .status = "by_status", .checker = "by_checker", .checkDate = "by_chkrq",
     .noLinesText = "请选择商品！", .warehouseMissing = "请选择仓库！", .note = "by_note",
     .lines = "qvd_bysp", .lineNumber = "gl_djh", .line = stockLines("by_sl", "by_dj", "by_zje", "by_note"),
     // Found goods join the newest batch recorded, whatever its stock.
     .linePolicy = {.batchDate = "0"},
     .ledgerKind = "by", .ledger = {LedgerCount::Added}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"kcgl", 14, "您没有取消审核商品报溢单的权限！"},
     .print = &overflowPrint,
     .settled = {{.place = 9, .quantity = "l.by_sl", .quantityFromLines = true, .amount = "l.by_zje", .amountFromLines = true}},
     .staffPicker = {"bsby", "u_kc"}},
    // The header goods is taken apart into the lines, each into its own warehouse.
    {.prefix = "CF", .name = "商品拆分单",
     .header = "qvd_cfd", .number = "gl_djh", .date = "cf_cfrq", .status = "cf_status", .checker = "cf_checker", .checkDate = "cf_chkrq",
     .headerGoods = "g_sn", .headerQuantity = "cf_sl", .headerCost = "cf_cbj",
     .headerGoodsMissing = "被拆分商品不存在，请选择被拆分商品！", .headerQuantityMissing = "拆分数量必须大于0！", .note = "cf_note",
     .lines = "qvd_cfsp", .lineNumber = "gl_djh", .line = partLines("cf_sl", "cf_dj", "cf_zje"),
     .ledgerKind = "cf", .ledger = {LedgerCount::Added, CostMove::Incoming}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .stockCheck = {.stock = "kc_zsl", .asked = outShort, .refused = outRefused, .onAudit = true},
     .cancelRight = {"kcgl", 15, "您没有取消审核商品拆分单的权限！"},
     .print = &splitPrint,
     .settled = {{.place = 10, .name = "被拆分商品", .quantity = "h.cf_sl", .amount = "h.cf_sl*h.cf_cbj"},
                 {.place = 11, .name = "拆分成的商品", .quantity = "l.cf_sl", .quantityFromLines = true, .amount = "l.cf_zje",
                  .amountFromLines = true, .ownCount = false}}},
    // The lines, each out of its own warehouse, make the header goods.
    {.prefix = "KB", .name = "商品捆绑单",
     .header = "qvd_kbd", .number = "gl_djh", .date = "kb_kbrq", .status = "kb_status", .checker = "kb_checker", .checkDate = "kb_chkrq",
     .headerGoods = "g_sn", .headerQuantity = "kb_sl", .headerCost = "kb_cbj",
     .headerGoodsMissing = "捆绑成的商品不存在，请选择捆绑成的商品！", .headerQuantityMissing = "捆绑数量必须大于0！", .note = "kb_note",
     .lines = "qvd_kbsp", .lineNumber = "gl_djh", .line = partLines("kb_sl", "kb_dj", "kb_zje"),
     .ledgerKind = "kb", .ledger = {LedgerCount::Added, CostMove::Always}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"kcgl", 15, "您没有取消审核商品捆绑单的权限！"},
     .print = &bundlePrint,
     .settled = {{.place = 12, .name = "捆绑成的商品", .quantity = "h.kb_sl", .amount = "h.kb_sl*h.kb_cbj"},
                 {.place = 13, .name = "被捆绑的商品", .quantity = "l.kb_sl", .quantityFromLines = true, .amount = "l.kb_zje",
                  .amountFromLines = true, .ownCount = false}}},
    // Each line holds the count beside the stock found when the goods was picked.
    {.prefix = "PD", .name = "库存盘点单",
     .header = "qvd_kcpd", .number = "gl_djh", .date = "pd_rq", .status = "pd_status", .checker = "pd_checker", .checkDate = "pd_chkrq",
     .noLinesText = nullptr, .pendingLogStart = "增加",
     .note = "pd_note", .quantityTotal = "pd_sl", .bookTotal = "kc_sl",
     .lines = "qvd_kcpdsp", .lineNumber = "gl_djh",
     .line = {.quantity = "pd_sl", .baseQuantity = "pd_sl", .unitCost = "pd_dj", .totalCost = "pd_zje", .productionDate = "t_scrq",
              .bookQuantity = "kc_sl", .bookStock = "kc_zsl", .unit = nullptr, .barcode = nullptr},
     .ledgerKind = "pd", .ledger = {LedgerCount::Added, CostMove::Always}, .monthlyTotals = true,
     .resolvesClashes = true, .clashesOnlyWithLines = true,
     .cancelRight = {"kcgl", 13, "您没有取消审核库存盘点单的权限！"},
     .cancelQuestion = "您的操作将取消当前的单据，确认吗？",
     .refuseSave = &stocktakeSaveRefusalOf,
     .print = &stocktakePrint, .settled = {{.place = 14, .quantity = "h.pd_sl", .amount = "h.kc_sl"}}, .staffPicker = {"kcpd", "u_kc"}},
    // Points traded for gifts: booked at once by its own form, so no status; the lines wait under
    // their operator until then, and each line's ledger row takes its goods out at the stock cost.
    {.prefix = "DH", .name = "赠品兑换单",
     .header = "qvd_dhd", .number = "gl_djh", .date = "dh_dhrq", .status = nullptr, .checker = nullptr, .checkDate = nullptr,
     .staff = nullptr, .note = "dh_note", .quantityTotal = "dh_sl",
     .lines = "qvd_dhzp", .lineNumber = "gl_djh", .line = {.quantity = "dh_sl", .baseQuantity = "dh_sl", .unit = nullptr, .barcode = nullptr},
     .ledgerKind = "dh", .ledger = {LedgerCount::Taken}, .monthlyTotals = true,
     .stockCheck = {.stock = "kc_sl", .asked = outShort, .refused = outRefused},
     .settled = {{.place = 18, .quantity = "h.dh_sl", .anyStatus = true}}},
    {.prefix = "JH", .name = "客户借货单",
     .header = "qvd_khjh", .number = "gl_djh", .date = "jh_rq", .status = "jh_status", .checker = "jh_checker", .checkDate = "jh_chkrq",
     .party = "kh_sn", .side = PartySide::Customer, .note = "jh_note",
     .lines = "qvd_khjhsp", .lineNumber = "gl_djh", .line = {.quantity = "jh_sl", .baseQuantity = "jh_sl", .unit = nullptr, .barcode = nullptr},
     .ledgerKind = "jh", .ledger = {LedgerCount::Taken},
     .stockCheck = {.stock = "kc_sl", .asked = "”：借货将会出现负库存，是否继续？", .refused = "”：不能借货！", .onAudit = true},
     .cancelRight = {"rcgl", 4, "您没有取消审核客户借货单的权限！"},
     .print = &lendingPrint,
     .settled = {{.place = 15, .quantity = "l.jh_sl", .quantityFromLines = true, .amount = "l.jh_zje", .amountFromLines = true,
                  .anyStatus = true}}},
};

} // namespace

// Hands out the table itself, not a copy, so a posting rule registered later shows up through a
// reference taken earlier. Loop over it by reference: a copied DocumentKind sits at another
// address and would fail comparisons such as k == &kinds::sale(). A header table does not identify
// an entry, as YS, YF, SK and FK all use qvd_ysyfk_dj.
const std::vector<DocumentKind>& documentKinds()
{
    return table;
}

// Walks the table from the top and returns the address of the entry, which belongs to the table
// and must not be deleted. The comparison is case-sensitive: "XS" finds the sale, while "xs", the
// spelling of ledgerKind, finds nothing. An unknown or empty prefix gives nullptr, so callers have
// to test the result.
const DocumentKind* findKind(const QString& prefix)
{
    for (const DocumentKind& k : table)
        if (prefix == QLatin1String(k.prefix)) return &k;
    return nullptr;
}

// Takes the first two characters as the prefix, which works only while each prefix has two
// letters, as in the table now. A number starting with XS gives the sale whatever follows, because
// neither the rest nor the database is checked. A shorter text is used whole: "X" matches nothing
// and gives nullptr.
const DocumentKind* kindOfNumber(const QString& number)
{
    return findKind(number.left(2));
}

// For callers that hold a table name beside the number. With qvd_crk, in upper or lower case, the
// answer is nullptr even if the number starts like a document's, so a number XS… from there is not
// taken for a sale. For any other table the answer is kindOfNumber's, without testing that the
// kind lives in that table. The parameter hides the file's own table inside this function.
const DocumentKind* kindOfNumberIn(const QString& table, const QString& number)
{
    static const QStringList notDocuments = {QStringLiteral("qvd_crk")};
    return notDocuments.contains(table, Qt::CaseInsensitive) ? nullptr : kindOfNumber(number);
}

// Fills in an entry's rule, which the initialiser leaves open. The table has to be built before
// this runs, and the order of static initialisation between source files is not fixed, so a static
// initialiser elsewhere must not rely on it. The entry is changed without a lock, so registration
// belongs before other threads read the kinds.
void registerPostingRule(const char* prefix, const posting::PostingRule& rule)
{
    for (DocumentKind& k : table)
        if (QLatin1String(prefix) == QLatin1String(k.prefix)) {
            // Only the address is kept, so the rule object has to live as long as the table is
            // used. A second registration for the same prefix replaces the first without notice.
            k.rule = &rule;
            return;
        }
    // A misspelt prefix is an error in the program, not in the data, so it is thrown here instead
    // of surfacing later as a kind without a rule.
    throw std::logic_error(std::string("a posting rule for the unknown kind ") + prefix);
}

namespace kinds {

namespace {

// Returns a reference and so cannot answer "not found" as findKind does; it throws instead. If it
// throws while a handle's static is being set up, that static stays unset and the next call tries
// again.
const DocumentKind& named(const char* prefix)
{
    const DocumentKind* k = findKind(QLatin1String(prefix));
    if (!k) throw std::logic_error(std::string("no document kind ") + prefix);
    return *k;
}

} // namespace

// The table never grows after start-up, so a kind found once stays where it is.
const DocumentKind& purchaseReceipt() { static const DocumentKind& k = named("CJ"); return k; }
const DocumentKind& purchaseReturn() { static const DocumentKind& k = named("CT"); return k; }
// Receipts reach these lines through their own entry: orders in CJ names qvd_cgsp, this kind's
// line table. Sales do the same with qvd_xssp of XD, so renaming either table means changing two
// entries.
const DocumentKind& purchaseOrder() { static const DocumentKind& k = named("CD"); return k; }
const DocumentKind& sale() { static const DocumentKind& k = named("XS"); return k; }
const DocumentKind& customerReturn() { static const DocumentKind& k = named("XT"); return k; }
const DocumentKind& salesOrder() { static const DocumentKind& k = named("XD"); return k; }
// An exchange has the ledgerKind "xs", the same as a sale, so that field cannot tell the two
// apart; the document number's prefix or this handle can.
const DocumentKind& salesExchange() { static const DocumentKind& k = named("XH"); return k; }
const DocumentKind& cashReceipt() { static const DocumentKind& k = named("XJ"); return k; }
const DocumentKind& cashPayment() { static const DocumentKind& k = named("XC"); return k; }
const DocumentKind& cashTransfer() { static const DocumentKind& k = named("XZ"); return k; }
// A receipt that has lines in qvd_rksp, this kind's line table, is refused the cancel of its
// audit: the CJ entry names that table as its laterStep. The goods-in lines have to be removed
// first.
const DocumentKind& goodsIn() { static const DocumentKind& k = named("RK"); return k; }
const DocumentKind& goodsOut() { static const DocumentKind& k = named("CK"); return k; }
// The one entry with two warehouses: warehouse is ck_out and warehouseIn is ck_in, so code reading
// warehouse alone sees only where the goods left.
const DocumentKind& transfer() { static const DocumentKind& k = named("DB"); return k; }
const DocumentKind& overflow() { static const DocumentKind& k = named("BY"); return k; }
// A split is settled in two parts, the header goods and the goods made from it, and the second
// sets ownCount to false. For a header of 2 at a cost of 15 the first part's amount,
// h.cf_sl*h.cf_cbj, is 30. A bundle is built the same way.
const DocumentKind& split() { static const DocumentKind& k = named("CF"); return k; }
const DocumentKind& bundle() { static const DocumentKind& k = named("KB"); return k; }
// The settled amount is h.kc_sl, the booked stock, beside the counted h.pd_sl, so for this kind
// the amount is a quantity and must not be added up with money.
const DocumentKind& stocktake() { static const DocumentKind& k = named("PD"); return k; }
// status, checker and checkDate are nullptr because the exchange is booked at once; a query built
// from k.status has to allow for that. The settled row accordingly sets anyStatus.
const DocumentKind& giftExchange() { static const DocumentKind& k = named("DH"); return k; }
// Lending has a status, yet its settled row sets anyStatus too, so pending ones are included. Its
// stock check names kc_sl, as the gift exchange's does, where the other kinds with a stock check
// name kc_zsl.
const DocumentKind& lending() { static const DocumentKind& k = named("JH"); return k; }

} // namespace kinds

// Gives the table, its columns and the prompt for a side, so that code for suppliers and customers
// can be written once. The switch has no default label, which lets a compiler that checks enum
// switches report a side added later and not handled.
PartyTable partyTable(PartySide side)
{
    switch (side) {
    case PartySide::Supplier: return {"qvd_ghsxx", "ghs_sn", "ghs_name", "ghs", "ghs_jm", "请选择供货商！"};
    case PartySide::Customer: return {"qvd_khxx", "kh_sn", "kh_name", "kh", "kh_jm", "请选择客户！"};
    case PartySide::None: break;
    }
    // Kinds without a party, such as a transfer or a stocktake, end here with six null pointers;
    // callers have to test the table name before they build a statement from it.
    return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Asks for the next number twice, over the headers and over the lines, because a number may stand
// on lines alone and going by the headers only could hand it out again. The kind has to have a
// line table: the receivables and payables registered by hand and the cash movements name none.
QString nextFreeNumber(Db& db, const DocumentKind& k, const QString& date)
{
    const QString prefix = QLatin1String(k.prefix);
    // If the headers would go on with …008 and the lines with …010, the result is …010. The
    // comparison is by text, which agrees with the numeric order only while the serials have the
    // same length: as text, 999 is greater than 1000. std::max returns a reference to one of two
    // temporaries, so the result has to be copied out in this same expression, as the return by
    // value does.
    return std::max(getNextDocNo(db, QLatin1String(k.header), QLatin1String(k.number), prefix, date),
                    getNextDocNo(db, QLatin1String(k.lines), QLatin1String(k.lineNumber), prefix, date));
}

} // namespace tarv::foundation
