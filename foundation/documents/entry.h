#pragma once
// A document while it is entered: its lines live in the kind's line table under the proposed
// number and the operator's name from the first goods on, and survive a closed window; the
// header is written only at save. The number moves with the operator's own lines when another
// operator's lines hold it, when a header with it was saved meanwhile, or when the date
// changes. Windows, pickers, line dialogs and imports of every purchase kind go through this
// class, so none of them touches another operator's lines.
//
//     DocumentEntry e(db, s, *findKind("CJ"));
//     e.start(today);                                  // proposes the next number of the day
//     e.scanBarcode("6901234567892", {});              // a line of one piece
//     e.editLineField(id, LineField::Quantity, "3");   // an in-grid edit
//     const EntrySave r = e.save(header);              // header, orders, balancing, log
//
// A window plans the save first and asks its questions (writer.h):
//
//     const SavePlan plan = e.planSave(header);
//     if (askSavePlan(plan, ask)) e.save(header, plan);
//
// Every value a user typed reaches SQL bound. Table and column names come from the kind.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/header.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/session.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarv::foundation {

// ---- line values --------------------------------------------------------------------------

// How the amounts of a line are rounded: the line dialog and the picker round them to the total
// decimals only when totals are rounded separately (else they stay as computed); the in-grid
// edits always round, to the total decimals or else the amount decimals.
enum class AmountRounding { WhenSeparate, Always };

struct LineFigures {
    double price = 0;        // without tax, rounded to the amount decimals
    double taxPrice = 0;     // with tax, rounded to the amount decimals
    double amount = 0;       // without tax
    double taxAmount = 0;
    double total = 0;        // with tax
    double baseQuantity = 0; // quantity × unit factor
};

// The line values from price, tax rate, discount factor, quantity and unit factor:
// tax price = price × (1 + rate/100), amount = quantity × price × discount,
// tax amount = quantity × (tax price − price) × discount, total = quantity × tax price × discount,
// with the prices rounded first and the amounts from the rounded prices.
LineFigures lineFigures(const SystemParameters& s, double price, double taxRate, double discount, double quantity,
                        double factor, AmountRounding rounding = AmountRounding::WhenSeparate);
// The same from a tax-inclusive price: price = tax price ÷ (1 + rate/100).
LineFigures lineFiguresFromTaxPrice(const SystemParameters& s, double taxPrice, double taxRate, double discount,
                                    double quantity, double factor, AmountRounding rounding = AmountRounding::WhenSeparate);
// The purchase price of a goods (or of one of its auxiliary units, when `unit` names one) by
// purchasePriceSource: "1" last purchase price, "2" preset price, else the average; rounded.
double purchasePrice(Db& db, const SystemParameters& s, const QString& goods, const QString& unit = {});

// One line to write: the values the dialog or the picker gathered.
struct EntryLine {
    QString goods{};
    double quantity = 1;
    double price = 0;
    double taxRate = 0;
    double discount = 1;
    QString unit{};          // empty: the goods' main unit
    double factor = 1;     // main units per line unit
    QString barcode{};       // empty: the unit's barcode
    QString barcodeRemark{}; // of the extra barcode scanned, where the kind keeps one
    QString remark{};        // stored as given (the dialog sanitises)
    QString productionDate{};
    std::optional<double> taxPrice{}; // the tax-inclusive price as the dialog holds it
    std::optional<double> total{}; // a total the user typed instead of the computed one
    // What the kind's line policy fills (fillLine); unset: the line does not carry it.
    std::optional<double> cost{};        // per main unit
    std::optional<double> retailPrice{}; // of the line's unit
    // A transfer's preset sale price of the line's unit; with transferPriceSource "1" the total
    // is quantity × this instead of quantity × price.
    std::optional<double> salePrice{};
    bool gift = false;                   // "(赠品)"
};

// The fields of an in-grid edit (setChange).
enum class LineField { Price, Quantity, TaxPrice, TaxRate, Discount };

// ---- lines at the warehouse's cost (loss, overflow) ---------------------------------------
// Such a line is a quantity and a remark; its cost is the warehouse's average cost kc_cbj when
// the line is written and stays so, its amount cost × quantity to the total decimals.

struct LineContext;

// The operator's staged rows become lines of `number`, in the order they were staged; a goods
// without a stock row in the warehouse writes none. The lines written.
int copyStagedAtStockCost(Db& db, const Session& s, const DocumentKind& k, const QString& number, const QString& warehouse);
// A line's quantity and remark, its amount from its own cost; `takeOver` makes it the operator's.
void setCostLineQuantity(Db& db, const Session& s, const DocumentKind& k, qint64 id, double quantity, const QString& remark,
                         bool takeOver);
// A staged row of the goods, its production date by the kind's batch mode in the context's warehouse.
qint64 stageQuantity(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, const QString& goods, double quantity,
                     const QString& remark);
void restageQuantity(Db& db, const Session& s, qint64 id, double quantity, const QString& remark);

// ---- the new document ---------------------------------------------------------------------

struct LineContext;
class Prompter;
struct SavePlan; // writer.h

struct ScanOptions {
    bool refuseRepeated = false; // "同一条码不能重复添加商品"
    // The customer, warehouse and date the kind's price, cost and batch read; nullptr: none.
    const LineContext* context = nullptr;
    // Asks the kind's stock question for the one piece scanned; nullptr: not asked.
    Prompter* ask = nullptr;
};

struct ScanResult {
    enum class Kind { NotFound, Repeated, Added, Raised, ShortStock };
    Kind kind = Kind::NotFound;
    qint64 lineId = 0;
    bool renumbered = false;
};

inline constexpr auto barcodeNotFoundText = "没有找到与该条码匹配的商品，请检查！";
inline constexpr auto barcodeNotInWarehouseText = "当前仓库中没有找到与该条码匹配的商品，请检查！";
inline constexpr auto barcodeRepeatedText = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

struct EntrySave {
    enum class Kind { Saved, Refused };
    Kind kind = Kind::Refused;
    QString message{};          // the refusal text ("请选择供货商！" …)
    QString number;             // the number saved under
    bool renumbered = false;
};

class DocumentEntry {
public:
    DocumentEntry(Db& db, Session& s, const DocumentKind& kind);

    const DocumentKind& kind() const { return kind_; }
    const QString& number() const { return number_; }
    const QString& date() const { return date_; }

    // A new document of the date: the next number over the saved headers; the operator's lines
    // left under it earlier come back with it.
    void start(const QString& date);
    // Takes a number without looking (a window restoring its state, a test).
    void setNumber(const QString& number, const QString& date);
    // A new date: the next number of that date (over the lines too when another operator holds
    // it), the operator's lines moved along. Nothing when the date is the same.
    void changeDate(const QString& date);
    // The same on the current date, after a pending document may have been moved onto the
    // number (its header edited, a number clash sorted out at an audit).
    void renew();
    // The entry owns its number only while no saved header and no other operator's line carries
    // it; otherwise the next free number and the own lines moved to it. True when it changed.
    bool ensureOwnNumber();
    // Moves the operator's lines of the current number to `to`, which becomes the number. Under
    // a number a saved header carries, only the lines this entry wrote move: the rest are that
    // document's.
    void moveOwnLines(const QString& to);

    // The lines of the number entered by this operator (Q_Jhsp's statement and values).
    SqlCondition ownLines() const;
    int ownLineCount();
    // The payable box: the sum of the totals of the own lines, the pseudo goods left out,
    // rounded to the total decimals when totals are rounded separately.
    double payable();
    // The save's stock question over the own lines (checkStockShortage); empty when none lacks stock.
    QString stockShortage(const QString& warehouse);
    // Whether any operator's line of the number holds the goods.
    bool holdsGoods(const QString& goods);

    // Appends a line under the number, checked in the same step under the write lock; its id.
    qint64 appendLine(const EntryLine& line);
    // Copies the operator's staging rows under the number, checked in the same step; the count.
    int copyStagedLines();
    // For line writers outside this class (source moves, order imports): `write` gets the number
    // and runs in the same one step under the write lock, and every line of the operator under
    // the number afterwards is the entry's own, so a header moved onto the number later never
    // takes them. The number and the own lines are as before when it throws.
    struct OwnWrite {
        int lines = 0;
        bool renumbered = false;
    };
    OwnWrite writeOwnLines(const std::function<int(const QString& number)>& write);
    // Rewrites a line with all its values (the line dialog's modify); `takeOver` also makes it the
    // operator's (a pending document's line). A line of an audited document stays as it is.
    void rewriteLine(qint64 id, const EntryLine& line, bool takeOver = false);
    ScanResult scanBarcode(const QString& code, const ScanOptions& options);
    void deleteLine(qint64 id);
    void deleteOwnLines();

    // What the save of the own lines would refuse with ("单据中没有业务发生，不能保存！",
    // "请选择供货商！", a settled period …), else what it asks first (planSave). The window
    // shows or asks this before its confirmation.
    SavePlan planSave(const DocumentHeader& header);
    // The checks, the header, the orders closed, the received quantities, the contract, the
    // balancing of a settlement by the amount paid and the log row, in one transaction; nothing
    // is written when a check refuses or anything fails (DbError is thrown then). With
    // auditOnSave on no log row is written; the caller audits. After claiming its number the
    // entry saves through saveDocument (writer.h), as imports and tests do; without a plan
    // every question counts as answered Yes.
    EntrySave save(const DocumentHeader& header);
    // The same after the plan's questions were answered Yes: what may have changed since the
    // plan is checked again.
    EntrySave save(const DocumentHeader& header, const SavePlan& plan);

private:
    QString nextOverHeaders(const QString& date);
    QString proposedNumber(const QString& date);
    bool headerCarries(const QString& number);
    EntrySave saveUnder(const DocumentHeader& header, const SavePlan* plan);
    void noteOwnLines();
    qint64 insertLine(const EntryLine& line);
    // Runs `write(renumbered)` in one transaction after claiming an own number; the number and the own
    // lines are as before when it throws.
    template <typename Write> auto underOwnNumber(Write write);

    Db& db_;
    Session& s_;
    const DocumentKind& kind_;
    QString number_;
    QString date_;
    // The ids of the lines this entry wrote or took under its number: the own lines when a
    // header has come to carry the number.
    std::vector<qint64> entered_;
};

// ---- lines of any document, by id ---------------------------------------------------------

// An in-grid edit stored into the line (setChange): the value's rules of its field, the other
// values derived, the amounts rounded always.
// A discount below the kind's minimum becomes 1; the text to show then is returned, else empty.
QString editLineField(Db& db, const Session& s, const DocumentKind& kind, qint64 lineId, LineField field, const QString& value);

// ---- pending documents --------------------------------------------------------------------

// The stock a stocktake's lines of the number found, every operator's.
double bookTotal(Db& db, const DocumentKind& kind, const QString& number);
// The quantity of the number's lines, the pseudo goods left out.
double quantityTotal(Db& db, const DocumentKind& kind, const QString& number);
// Whether the paid (received) amount stays when the lines change, whatever paidDefault says: once
// it no longer follows the payable one (`followed` false: the operator set it) on a sale or
// purchase whose rest goes to the account (settlement 1), or on a return, which has no
// settlement to choose and always puts its rest on the account.
bool paidIsKept(const DocumentKind& kind, int settlement, bool followed);
// The header totals of a pending document from its lines (updateCheckShdjYfje): payable without
// the pseudo goods, paid with it; the paid amount stays for a rest-payable settlement when
// the kind's paidDefault is on, and where paidIsKept says so. A kind without money keeps its
// quantityTotal instead, and a stocktake its bookTotal too.
void updatePendingTotals(Db& db, const Session& s, const DocumentKind& kind, const QString& number);
// Deletes a line of a pending document; when it was the last, the document goes too, with the
// log row "因删除单据的所有商品而删除" + name + "：" + number. True when the document went.
bool deletePendingLine(Db& db, const Session& s, const DocumentKind& kind, const QString& number, qint64 lineId);
// Every header row and line of the number, the log row "删除" + name + "：" + number, and its
// contract.
void deletePendingDocument(Db& db, const Session& s, const DocumentKind& kind, const QString& number);

// The header editor's save of a pending document: every header column the kind has gets its
// value (the editor passes on what it has no box for as loaded); the number moves the lines.
struct PendingHeaderChange {
    QString loadedNumber{}, loadedDate{};
    QString number{}, date{};
    QString party{}, warehouse{}, staff{};
    QString invoiceNo{};
    double invoiced = 0, freight = 0, packing = 0;
    bool freightPaidByUs = false;
};
// Returns the number the document carries now; empty, writing nothing, when it was audited meanwhile.
QString changePendingHeader(Db& db, const Session& s, const DocumentKind& kind, const PendingHeaderChange& c);
// The date change of a pending document (TF_ModiDate): its header rows take the date and, with its
// lines, the number `wanted` (the next free one of the date when a header or a line holds that).
// The number it carries now; empty, writing nothing, when it was audited meanwhile.
QString changePendingDate(Db& db, const DocumentKind& kind, const QString& number, const QString& wanted, const QString& date);

// The confirmation dialog's audit (TF_Cgjh_Check): the header takes the dialog's values, a
// settlement by the amount paid is balanced, and the receipt is booked, all or nothing.
struct AuditCorrection {
    int settlement = 0;
    double paid = 0;
    QString account{};
    QString note{}; // as typed; sanitised and cut to 100 characters here
};
PostingResult auditWithCorrection(Db& db, Session& s, const QString& number, const AuditCorrection& c, Prompter& ask);

// ---- staging: the operator's qvd_tempspxf2 rows while a goods picker is open ------------------

// A staging row of the line's values (the picker's quick add and the line dialog's add).
qint64 stageLine(Db& db, const Session& s, const EntryLine& line);
// The line dialog's modify of a staging row (goods and operator stay).
void restageLine(Db& db, const Session& s, qint64 id, const EntryLine& line);
// The quick add: default quantity, the purchase price, the main unit and the goods' barcode.
qint64 stageGoods(Db& db, const Session& s, const QString& goods, double quantity);
// The same by the kind's line policy: its price proposal and tax rate, and what it fills.
qint64 stageGoods(Db& db, const Session& s, const DocumentKind& kind, const LineContext& context, const QString& goods,
                  double quantity);
// An in-grid edit of a staging row, by the rules of the document lines' edits.
void editStagedField(Db& db, const Session& s, qint64 id, LineField field, const QString& value);
// The same by the edit rules of the kind the row is staged for; the text to show, as editLineField.
QString editStagedField(Db& db, const Session& s, const DocumentKind& kind, qint64 id, LineField field, const QString& value);
bool isStaged(Db& db, const Session& s, const QString& goods);
// Every staging row of the operator takes its goods' cost at `date` in `warehouse` (ts_cbj,
// ts_cbj2 and ts_zcb of its base quantity), in one statement, as the kinds that cost at the date
// propose it.
void costStagedLines(Db& db, const Session& s, const QString& warehouse, const QString& date);
// Copies the operator's staging rows (those without goods dropped first), in id order, into the
// kind's lines under `number`, and clears the staging; the count copied. One transaction. Nothing
// is copied into a document audited meanwhile.
int copyStagedLines(Db& db, const Session& s, const DocumentKind& kind, const QString& number);

} // namespace tarv::foundation
