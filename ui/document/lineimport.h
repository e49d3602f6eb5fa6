#pragma once
// The Excel import of document lines: a sheet of goods numbers and quantities (with names,
// prices and notes, as the kind's sheet has them) is tested row by row into the operator's
// staging rows, shown, and the importable rows become lines of the window's new document through
// its entry, whatever the kind. A LineImportKind names the dialog, its controls, title and template:
//
//     const ui::LineImportKind& k = purchasing::receiptImportKind();
//     ui::LineImport dialog(db, s, folder, k, parent);
//     dialog.importInto(target); // the lines written into target.entry

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "ui/document/target.h"
#include "ui/formkit.h"

#include <span>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tarv::platform {
struct SheetTable;
}

namespace tarv::foundation {
class ProgramFolder;
}

namespace tarv::ui {

class FormActions;
class Grid;

// Row status codes: imported, imported with a warning, not imported.
enum ImportRowCode { ImportOk = 0, ImportWarned = 1, ImportRefused = 2 };

struct LineImportTally {
    int read = 0;
    int failed = 0;
};

// A kind's sheet: its columns by position and its rules.
struct LineSheet {
    int goods = 0;
    int name = 1;   // -1: the sheet has none
    int price = 2;  // -1: the sheet has none, the line takes what the document kind proposes
    int discount = -1; // -1: the sheet has none, every line at 1
    int quantity = 3;
    int note = 4;
    // Goods are found only among those kept in the document's warehouse (a qvd_kcsp row).
    bool stockedGoodsOnly = false;
    // Any number; not below 0; above 0 and given.
    enum class PriceRule { Number, NotNegative, Positive } priceRule = PriceRule::Number;
    // The price is judged after the quantity, so its refusal is the one shown.
    bool priceLast = false;
    bool defaultTax = false; // the lines take the default tax rate; otherwise none
    // The lines take the goods' retail price and its cost at the document's date in its warehouse.
    bool costAtDate = false;
    // The goods' unit and specification as the sheet names them, compared with the goods'; -1: none.
    int unit = -1;
    int spec = -1;
    // A row without a goods number or name is passed over (read, neither imported nor failed).
    bool skipsUnnamed = false;
    // Above 0; or not below 0, as a count may find none.
    enum class QuantityRule { Positive, NotNegative } quantityRule = QuantityRule::Positive;
    // The goods is judged after the quantity, so its refusal is the one shown.
    bool goodsLast = false;
    const char* unknownGoods = "商品不存在";
    // A goods on an earlier row of the sheet is refused with this text; nullptr: it may repeat.
    const char* repeated = nullptr;
    // A goods without a stock row in the warehouse is refused with this text, after the goods
    // itself was judged; nullptr: no such test (see stockedGoodsOnly).
    const char* notStocked = nullptr;
    // Lines: staged with their figures and copied as the picker's rows are. Counts: staged in
    // qvd_tempspxf beside the goods' stock row in the warehouse (ts_dj its cost kc_cbj, ts_zje
    // kc_sl, ts_je kc_zsl, 0 when there is none), and written as a stocktake's counted lines.
    enum class Staging { Lines, Counts } staging = Staging::Lines;
};
inline constexpr LineSheet receiptSheet{};

// The document the rows are tested against: its warehouse and date.
struct ImportPlace {
    QString warehouse{};
    QString date{};
    // A sheet without prices: the kind whose line policy prices and fills each line (its sale
    // price and batch) at that warehouse and date.
    const foundation::DocumentKind* kind = nullptr;
};

// Tests every row of the sheet and writes one staging row per row for the operator, after
// clearing the operator's staging rows; one transaction. The status code goes to ghs_sn, its
// text to ts_note.
LineImportTally stageLineImport(foundation::Db& db, const foundation::Session& s, const platform::SheetTable& sheet,
                                const LineSheet& layout = receiptSheet, const ImportPlace& place = {});
// The operator's staged rows that may be imported become lines of the entry's number (a fresh
// number first when another operator's lines hold it), in one transaction; the staging rows are
// cleared. The lines written. Counted lines take the book quantity, book stock and cost staged,
// and their difference amount (count − book quantity) × cost to the total decimals.
int importStagedLines(foundation::Db& db, foundation::Session& s, foundation::DocumentEntry& entry, const LineSheet& layout = receiptSheet);
// "导入完毕 … 共 n 条记录 … 成功导入 … 失败 …"
QString lineImportSummary(const LineImportTally& t);

// The dialog's object names, title and template of one kind's import.
struct LineImportKind {
    const char* form;         // "TF_Cgjh_Import"
    const char* title;        // the window title
    const char* templateFile; // under the program folder, opened by the link
    const char* next;
    const char* exit;
    const char* link;
    const char* grid;
    const char* prev;
    const char* exit2;
    const LineSheet* sheet = &receiptSheet;
    const char* listTitle = "选择要导入的 商品"; // the title of the second step
    // The instructions under the template's link; empty: the common ones.
    std::span<const char* const> steps{};
    // Followed by the warehouse's name (LabelCK), under the instructions; nullptr: not shown.
    const char* warehouseCaption = nullptr;
    const char* footnote = nullptr; // the last line of the first step; nullptr: none
};

class LineImport : public FormDialog {
    Q_OBJECT
public:
    LineImport(foundation::Db& db, foundation::Session& s, const foundation::ProgramFolder& folder, const LineImportKind& kind,
               QWidget* parent = nullptr);

    // Shows the dialog for the window's new document; the lines imported.
    int importInto(const LineTarget& target);

    void FormActivate() override;
    void btnOpenClick();
    void btnNextClick();
    void btnPrevClick();
    void btnImportClick();
    void btnExitClick();
    bool nextAllowed() const { return staged_; }
    bool counts() const { return kind_.sheet->staging == LineSheet::Staging::Counts; }

    QStackedWidget* pnlSteps = nullptr;
    QLabel* labTemplate = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExit2 = nullptr;
    Grid* cxGrid1 = nullptr;
    QLabel* LabelCK = nullptr; // with the kind's warehouseCaption only

protected:
    void hideEvent(QHideEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    const foundation::ProgramFolder& folder_;
    const LineImportKind& kind_;
    foundation::NamedQuery Q_JhImport;
    FormActions* actions_ = nullptr;
    LineTarget target_;
    LineImportTally tally_;
    bool staged_ = false;
    int imported_ = 0;
};

} // namespace tarv::ui
