#pragma once
// One descriptor per document kind: its header and line tables and their columns, its status
// and audit columns, its party side, its ledger kind, the right that cancels it, its texts and
// flags, how it prints, what the period settlement keeps of it and who handles it. Clash
// handling, the stock-shortage check, the audit and cancel protocol, settlement, numbering, the
// document writer, printing, the warehouse and partner deletes and the staff picker read these;
// nothing else describes a kind again. Code that means one kind names it by its handle
// (kindhandles.h), never by its prefix text.
//
// Adding a kind is one entry in kinds.cpp (its print in kindprints.cpp) and, when the engine
// books it, a PostingRule in foundation/posting (its book() and what its cancel adds to the
// common reversal) registered into it there (posting/rules.cpp):
//
//     {.prefix = "BS", .name = "商品报损单",
//      .header = "qvd_bsd", .number = "gl_djh", .date = "bs_rq", .status = "bs_status",
//      .checker = "bs_checker", .checkDate = "bs_chkrq",
//      .lines = "qvd_bssp", .lineNumber = "gl_djh", .line = {.baseQuantity = "bs_zsl"},
//      .ledgerKind = "bs", .cancelRight = {"kcgl", 14, "您没有取消审核商品报损单的权限！"},
//      .print = &damagePrint, .settled = {{.place = 8, .quantity = "l.bs_sl", .quantityFromLines = true}}},
//
// Columns a kind does not have stay nullptr; whoever reads one checks it.

#include "foundation/services/session.h"

#include <QString>

#include <vector>

namespace tarv::foundation {

namespace posting {
struct PostingRule;
}
class Db;
struct DocumentHeader; // header.h
struct SavingDocument; // writer.h
struct SourceMove;     // sourcemove.h
struct ChangedPendingHeader; // saveextras_p.h
struct DocDiscount; // posting/settlement.h
struct DocumentPrint; // kindprint.h

enum class PartySide { None, Supplier, Customer };

// The columns of a line table the shared machinery reads or the writer fills.
struct LineColumns {
    const char* quantity = nullptr;     // in the line's unit
    const char* baseQuantity = nullptr; // in the goods' main unit
    const char* price = nullptr;        // without tax
    const char* taxRate = nullptr;      // percent
    const char* taxPrice = nullptr;     // with tax
    const char* discount = nullptr;     // factor, 1 = none
    const char* amount = nullptr;       // without tax
    const char* taxAmount = nullptr;
    const char* total = nullptr;        // with tax
    const char* remark = nullptr;
    const char* moved = nullptr;        // received or issued so far
    const char* cancelled = nullptr;    // whose receipt or issue was cancelled
    const char* unitCost = nullptr;     // cost of the line's unit
    const char* baseCost = nullptr;     // cost of the main unit
    const char* totalCost = nullptr;
    const char* retailPrice = nullptr;
    const char* factor = nullptr;       // units of the main unit per line unit
    const char* gift = nullptr;         // "(赠品)" on gift lines
    const char* productionDate = nullptr; // t_scrq, where the line table has one
    const char* warehouse = nullptr;    // a split's result or a bundle's component: its own warehouse
    const char* salePrice = nullptr;    // a transfer's preset sale price, beside its cost price
    const char* bookQuantity = nullptr; // a stocktake: the physical stock when the goods was counted
    const char* bookStock = nullptr;    // and the book stock
    // An exchange's line also takes goods back: how many and at what price. Its stock check
    // weighs what leaves net of what comes back.
    const char* takenBackQuantity = nullptr;
    const char* takenBackPrice = nullptr;
    // The line's unit and its barcode; nullptr on line tables that keep the main unit only.
    const char* unit = "dw_name";
    const char* barcode = "g_sptm";
    const char* barcodeRemark = nullptr; // the remark of the extra barcode scanned
};

struct CancelRight {
    const char* module = nullptr; // rights column of qvd_role; nullptr: the lists gate it
    int position = 0;
    const char* refusal = nullptr;
};

// A cancel is refused while rows of a later step point at the document (goods-in, goods-out).
struct LaterStep {
    const char* table = nullptr;
    const char* column = nullptr;
    const char* found = nullptr; // "已有入库信息，不能取消审核！"
    const char* remedy = nullptr; // "请在商品入库单中删除该单据的所有信息，"
};

struct StockCheck {
    const char* stock = nullptr; // kc_zsl or kc_sl; nullptr: the kind is never checked
    const char* asked = nullptr; // the ending when negative stock is allowed
    const char* refused = nullptr;
    bool onAudit = false;
    bool onCancel = false;
    bool onSave = false; // the lines entered, before anything is written
};

// What a new line proposes as its unit price.
enum class PriceProposal {
    None,          // 0: typed by the user
    PurchasePrice, // purchasePrice by purchasePriceSource, of the line's unit
    CustomerPrice, // the customer's price: quotation, last sale or grade column, of the line's unit
    CostAtDate,    // the warehouse's cost at the document's date
    GoodsColumn,   // a fixed column of the goods (qvd_goodsdw's of an auxiliary unit)
    // A transfer's by transferPriceSource: "2" the preset purchase price g_jj of the line's unit,
    // else the cost at the document's date times the unit's factor.
    TransferSource,
};

// When a line would take more of the goods than the warehouse holds.
enum class StockQuestion {
    None,    // goods coming in: never asked
    Asked,   // asked, once per add action, while negative stock is allowed; refused otherwise
    Refused, // refused whatever the setting
};

// How the scan, the picker's quick add, the staging copy, the line dialog and the in-grid edits
// write a line of the kind. The fills name what every line write carries beside price and
// amounts, where the line table has the column.
struct LinePolicy {
    PriceProposal price = PriceProposal::None;
    const char* priceColumn = nullptr; // PriceProposal::GoodsColumn
    bool defaultTaxRate = false;       // scans and quick adds take defaultTaxRate, else 0
    bool cost = false;                 // cost at the document's date: unit, base and total cost
    bool retailPrice = false;          // g_lsj of the goods or of the unit
    bool factor = false;               // the unit's factor (g_zhxs)
    bool gift = false;                 // t_zp, empty on a chargeable line
    bool salePrice = false;            // g_sj of the goods or of the unit, beside the price
    const char* batchDate = nullptr;   // a new line's production date by getBatchDate's mode; nullptr: none
    QString SystemParameters::*minDiscount = nullptr; // a discount below it is refused
    StockQuestion stock = StockQuestion::None;
    const char* shortStockAsked = nullptr;
    const char* shortStockRefused = nullptr;
    // A scan finds only goods with a stock row of the warehouse (one with stock while negative
    // stock is not allowed), the lowest goods number first; an extra barcode's remark goes on the line.
    bool scanFromStock = false;
    // With accumulateRepeatedScan on, a repeated scan raises the operator's line of that goods and
    // barcode by one; false: every scan is a line of its own.
    bool scanAccumulates = true;
};

// How the stock ledger's running columns take a row of a ledger kind (gl_flag): its gl_sl added to
// the running stock or taken from it, and whether it moves the average cost (a transfer's and a
// split's rows only where goods come in). A kind that moves the cost sets the stock's kc_cbj too.
enum class LedgerCount { None, Added, Taken };
enum class CostMove { None, Always, Incoming };
struct LedgerRole {
    LedgerCount count = LedgerCount::None;
    CostMove cost = CostMove::None;
};

// The order lines a document's lines are taken from (order line id2 = document line id3). They
// carry the ordered and delivered quantities under the names of the document's quantity and moved
// columns.
struct OrderLink {
    const char* lines = nullptr;
    const char* completed = nullptr; // 1 once delivered in full
};

// The mark a whole return leaves on the document it gives back (the returnOf kind's header), so
// that no second whole return of it is saved: set by the save, moved when the pending return is
// renumbered, cleared when it is deleted or loses its last line.
struct WholeReturnMark {
    const char* flag = nullptr;     // 1 once returned as a whole: "j_th"
    const char* returnNo = nullptr; // the return that did it: "j_dhdid"
};

// One row of the period settlement's summary (qvd_nj) that the kind's documents up to the date
// are summed into: how many (audited ones unless anyStatus) and where its quantity and amount
// come from, expressions over h (the header) or l (the lines); nullptr: 0.
struct SettlementRow {
    int place = 0;              // the row's place among the summary's rows; 0: no row
    const char* name = nullptr; // nj_xm; nullptr: the kind's name
    const char* quantity = nullptr;
    bool quantityFromLines = false;
    const char* amount = nullptr;
    bool amountFromLines = false;
    bool anyStatus = false;
    bool ownCount = true; // false: the count of the row before it
};

// The staff picker (TF_User2) the kind's window opens from its 经办人 button.
struct StaffPicker {
    const char* caller = nullptr; // formCaller while it is up: "jh"; nullptr: the window has none
    // The staff flagged for the kind, whom the window's 经办人 box offers, and its list after a
    // pick: "u_cg".
    const char* flag = nullptr;
    // With salesmen bound to customers, the customer's own salesmen lead the list instead.
    bool ofCustomer = false;
};

struct DocumentKind {
    const char* prefix;
    const char* name; // in log rows and questions: "采购进货单"

    const char* header;
    const char* number;
    const char* date;
    const char* status;
    const char* checker;   // nullptr with checkDate: rows that keep no auditor (the cash journal's)
    const char* checkDate;
    bool statusAsText = false; // the status holds '0' / '1' as text
    const char* warehouse = "ck_sn";   // the one warehouse, or the one goods leave
    const char* warehouseIn = nullptr; // where a transfer's goods arrive; nullptr: one warehouse
    const char* staff = "u_sn";
    const char* party = nullptr;
    PartySide side = PartySide::None;
    // The setting that stores the date with its time ("yyyy-MM-dd HH:mm:ss"); nullptr: the day only.
    QString SystemParameters::*dateWithTime = nullptr;
    // The goods a split or bundle header names; its lines are what it is split into or made of.
    const char* headerGoods = nullptr;
    const char* headerQuantity = nullptr; // how many of it
    const char* headerCost = nullptr;     // at what unit cost
    const char* headerGoodsMissing = nullptr;    // saved without it: "被拆分商品不存在，请选择被拆分商品！"
    const char* headerQuantityMissing = nullptr; // or with none of it: "拆分数量必须大于0！"
    // The save's refusals where the kind words them its own way; nullptr: the common texts.
    const char* noLinesText = nullptr;        // "没有调拨商品，不能保存！"
    const char* pendingLogStart = "增加未审核"; // the log of a pending save: this + name + number …
    const char* warehouseMissing = nullptr;   // "请选择调出仓库！"
    const char* warehouseInMissing = nullptr; // "请选择调入仓库！"

    // Money columns of the header.
    const char* payable = nullptr;
    const char* paid = nullptr;
    const char* invoiced = nullptr;
    const char* invoiceNo = nullptr;
    const char* account = nullptr;
    const char* note = nullptr;
    // The quantity of the lines, kept by a kind without money in place of its amounts: "rk_zsl".
    const char* quantityTotal = nullptr;
    const char* bookTotal = nullptr;    // a stocktake: the stock its lines found in the books
    const char* settlement = nullptr;   // '0' settled by the amount paid
    const char* discount = nullptr;     // the written-off rest, set at audit
    const char* freight = nullptr;
    const char* packing = nullptr;
    const char* freightPayer = nullptr;
    const char* sourceNo = nullptr;     // the supplier's paper number or the order it came from
    const char* settledLater = nullptr; // paid or received against it afterwards; 0 after a cancel
    const char* clearedOnCancel = nullptr; // one more flag a cancel sets back to 0
    const char* allMoved = nullptr;     // 1 once every line counts as received or issued
    // The setting that makes goods-in or goods-out a document of its own.
    QString SystemParameters::*separateMove = nullptr;
    // "0": the paid or received amount follows the payable one; nullptr: it is left alone.
    QString SystemParameters::*paidDefault = nullptr;
    QString SystemParameters::*printOnSave = nullptr; // print the saved document at once
    QString SystemParameters::*ordersEnabled = nullptr; // its lines may come from orders
    OrderLink orders{};
    bool negated = false;               // a return stores its header amounts negated
    const char* returnOf = nullptr;     // a return: the kind it gives back, whose rest it may close
    WholeReturnMark wholeReturn{};      // a return that may give back one document as a whole

    const char* lines = nullptr;
    const char* lineNumber = nullptr;
    // Goods-in and goods-out: the lines of other documents it books. Saved without asking for
    // the party, which the source documents name; its pending log follows the move's name.
    const SourceMove* move = nullptr;
    // The till's own tables that hold numbers of the kind too (gl_djh), beside the lines.
    const char* tillTables[2] = {};
    LineColumns line{};
    LinePolicy linePolicy{};

    const char* ledgerKind = nullptr;   // gl_flag of its stock ledger rows
    LedgerRole ledger{};
    const char* goodsCounter = nullptr; // g_cgpl / g_xspl, moved once per goods line
    int counterStep = 0;                // what the audit adds to it
    bool movesGoodsCost = false;        // g_pjjj follows the stock rows after each line
    bool monthlyTotals = false;         // the monthly stock rows follow the document's month

    // Audit
    bool resolvesClashes = false;
    bool clashesOnlyWithLines = false;  // a document without lines has no copies to sort out
    bool warnsPrepayment = false;
    StockCheck stockCheck{};

    // Cancel
    CancelRight cancelRight{};
    LaterStep laterStep{};
    const char* cancelQuestion = nullptr; // nullptr: "您的操作将取消当前选中的已审核单据：<number>，确认吗？"

    // Set by the engine's registration (posting/rules.h) before the protocol reads it; nullptr:
    // the engine does not book this kind.
    const posting::PostingRule* rule = nullptr;
    // What its save writes beyond the columns above, after the header row: flags of its own,
    // the orders its lines came from, a settlement by the amount paid balanced (saveextras_p.h).
    // nullptr: nothing more.
    void (*saveExtras)(const SavingDocument&) = nullptr;
    // What its save is refused with beyond the common checks, read with its lines under the
    // number (a stocktake over later business). nullptr: nothing more.
    QString (*refuseSave)(Db& db, const DocumentHeader& header, const QString& number) = nullptr;
    // What changing a pending header writes beyond its row, its lines' number and the whole-return
    // mark: a contract (saveextras_p.h). nullptr: nothing more.
    void (*headerChangeExtras)(const ChangedPendingHeader&) = nullptr;
    // What deleting a pending document, whole or with its last line, undoes beyond its rows and
    // the whole-return mark: its contract (saveextras_p.h). nullptr: nothing more.
    void (*deleteExtras)(Db& db, const QString& number, bool whole) = nullptr;
    // How a settlement by the amount paid is balanced in its lines, at save and at the audit
    // confirmation. nullptr: the kind is not balanced.
    void (*balanceByPaid)(Db& db, const Session& s, const DocDiscount& d) = nullptr;

    // How a stored document of the kind prints (kindprint.h); nullptr: it is not printed.
    const DocumentPrint* print = nullptr;
    // The period settlement sums its documents up to the date into these rows, then deletes them,
    // lines first. A kind without a row keeps its documents (the money kinds' ledgers are carried
    // forward instead).
    SettlementRow settled[2] = {};
    StaffPicker staffPicker{};
};

// Every kind, in the order of their prefixes' listing.
const std::vector<DocumentKind>& documentKinds();
// nullptr for an unknown prefix.
const DocumentKind* findKind(const QString& prefix);
// The kind a document number belongs to by its first two characters; nullptr when none does.
// Only for numbers of document tables: see kindOfNumberIn.
const DocumentKind* kindOfNumber(const QString& number);
// The kind of a number read from `table`: nullptr where the table numbers something that is no
// document under a kind's prefix — the till's cash movements (qvd_crk) are RK… and CK… as
// goods-in and goods-out are, each table counting its own.
const DocumentKind* kindOfNumberIn(const QString& table, const QString& number);

// Points the kind of `prefix` at the rule the engine books it by; only the engine's own
// registration (posting/rules.h) calls it.
void registerPostingRule(const char* prefix, const posting::PostingRule& rule);

class Db;
// The next number of the date that neither a header nor a line of the kind carries: lines
// entered but not saved hold their number as much as a saved header does.
QString nextFreeNumber(Db& db, const DocumentKind& k, const QString& date);

// The party table, its key and name columns of a side (empty for PartySide::None), and the
// party kind of the receivable and invoice registers ("ghs" or "kh").
struct PartyTable {
    const char* table;
    const char* key;
    const char* name;
    const char* kind;
    const char* shortCode; // the pinyin short code searches match
    const char* missing;   // a document saved without one: "请选择供货商！"
};
PartyTable partyTable(PartySide side);

// A document with money: payable, paid, the account and the settlement.
inline bool hasMoney(const DocumentKind& k)
{
    return k.payable != nullptr;
}

// The warehouse whose stock the kind's check reads: goods leave the one warehouse at an audit,
// and a transfer's cancel takes them back out of the warehouse they arrived in.
inline const char* checkedWarehouse(const DocumentKind& k, bool cancelling)
{
    return cancelling && k.warehouseIn ? k.warehouseIn : k.warehouse;
}

} // namespace tarv::foundation
