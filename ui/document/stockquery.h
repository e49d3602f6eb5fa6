#pragma once
// The query tab of a stock document window (transfer, loss, split, stocktake, goods issue): the
// audited documents of a period per document with its lines, per goods with its documents, or
// line by line; an advanced search by warehouse and handling employee; the list prints; the
// cancel of an audit on the documents. Statements and columns come from the kind's descriptor;
// captions and titles are a StockQueryShape:
//
//     const ui::StockQueryShape shape{.prefix = "DB", .dateCaption = "调拨日期", ...};
//     query = ui::StockQueryTab::addTo(*this, db, s, shape, "库存调拨查询", hooks);
//     query->setAdvancedSearch([this] { return search->ask(); });
//
// One tab may serve a pair of kinds (loss and overflow): the first shape names the second in
// `pair`, the combo `comType` switches between them, and both kinds' grids go by the column
// names they share, so only statements and captions change with the kind.
//
// A stocktake's tab (`counts`) has two views, the documents and the lines, each with the count,
// the book stock and their difference; its arrays of per-view values keep their three slots
// (documents, summary, lines) and leave the summary's empty.

#include "ui/document/querytab.h"
#include "ui/listreport.h"

#include <array>
#include <optional>

namespace tarv::ui {

class DocumentWindow;
struct DocumentWindowHooks;

// Object names of the tab's controls, where a window names them its own way.
struct StockQueryNames {
    const char* periodFrom = "tdate1";
    const char* periodTo = "tdate2";
    const char* periodBox = "btnMenu";
    const char* periodCaption = "查询时间：";
    const char* keyLabel = "LKey3";
    const char* search = "btnSearch2";
    const char* view = "btn_ChaKan";
    const char* exportButton = "btn_Export";
    const char* print = "btn_Prin3";
    const char* exit = "btn_Exit3";
};

struct StockQueryShape {
    const char* prefix;
    const char* dateCaption;        // "调拨日期"
    const char* warehouseCaption;   // "调出仓库"; of a kind with one warehouse "仓库"
    const char* warehouseInCaption; // "调入仓库"; nullptr for one warehouse
    const char* quantityCaption;    // the summary's sum: "调拨数量"
    std::array<const char*, 3> titles; // the list prints: documents, summary, lines
    const char* rightsModule = "kcgl";
    int cancelRight = 0;
    const char* numberCaption = "单据号";

    // A kind of a pair: its item in `comType` ("商品报损"). Set, the columns go by the names the
    // pair shares: rq, dnote, sl, dj, zje, checker, chkrq.
    const char* kindCaption = nullptr;
    const StockQueryShape* pair = nullptr; // on the first kind: the second; nullptr: one kind
    const char* keyBox = "tKey2";
    // The key's caption per view, nullptr: the tab has no key. It matches the number and the
    // header note in the documents, the number and the line note in the others.
    std::array<const char*, 3> keyCaptions{};
    // The header note that marks a stocktake's documents, which the goods summary holds apart
    // by the stocktake option; nullptr: the option filters nothing.
    const char* stocktakeNote = nullptr;
    // The advanced search's choice outlives a change of view (until the tab is entered again).
    bool searchKeptAcrossViews = false;
    // The list prints' columns per view; empty: the kind's own.
    std::array<std::vector<ListReportColumn>, 3> printColumns{};
    // The documents' print counts them under this caption, without a totals row; nullptr: as
    // the other views.
    const char* documentCount = nullptr;

    // The stocktake's documents and lines: no goods summary, no advanced search; the key
    // matches the number in the documents (keyCaptions[0]), the goods' number, short code and
    // name in the lines (keyCaptions[2]).
    bool counts = false;
    StockQueryNames names{};
    // The buttons by object name in this order; empty: as the tab puts them.
    std::vector<const char*> buttonOrder{};
    // Buttons the window wires itself, beside the tab's own.
    std::vector<QueryTabKind::ExtraButton> extraButtons{};
    // A visit of the tab, and F2 on it, go back to the documents without a key but keep the
    // period; false: a visit starts on this month and F2 only searches.
    bool visitKeepsPeriod = false;
    // The list prints show costs: only with canSeeCostPrice.
    bool printShowsCosts = true;
    // The grids' right-click menu: its view and cancel entries; nullptr: none.
    const char* menuView = nullptr;
    const char* menuCancel = nullptr;
};

inline constexpr auto stockCancelOnlyDocumentsText = "取消审核操作只能在“单据表”进行。";

// What the advanced search chose; empty: no filter.
struct StockQueryFilters {
    QString warehouse{};
    QString warehouseIn{};
    QString staff{};
    bool stocktake = false; // only the stocktake's documents (of a kind with stocktakeNote)
};

// The query tab's descriptor for the shape, built once per shape.
const QueryTabKind& stockQueryKind(const StockQueryShape& shape);

class StockQueryTab : public QueryTab {
    Q_OBJECT
public:
    StockQueryTab(foundation::Db& db, foundation::Session& s, const StockQueryShape& shape, QWidget* parent = nullptr);

    // A third tab "caption" of the window: each visit starts on this month's documents, F2 there
    // searches, the window previews the documents, and audits and cancels show up on both tabs.
    static StockQueryTab* addTo(DocumentWindow& window, foundation::Db& db, foundation::Session& s, const StockQueryShape& shape,
                                const char* caption, DocumentWindowHooks& hooks);

    // "高级查询": the dialog's choice, nullopt when it was left. The dialog of a pair asks for
    // the kind shown: currentShape().prefix.
    void setAdvancedSearch(std::function<std::optional<StockQueryFilters>()> ask);
    const StockQueryFilters& filters() const { return filters_; }
    void clearFilters() { filters_ = {}; }
    // The kind shown: the first shape, or its pair while `comType` has chosen it.
    const StockQueryShape& currentShape() const { return *current_; }
    // What entering the tab resets: this month, the first kind and view, no key and no
    // advanced criteria. The caller searches.
    void restart();

    void btn_CxClick();
    void comTypePropertiesChange();
    void btn_Prin3Click();
    // The rows to print or export, and the printer's right.
    bool printAllowed() const;
    // Back to the documents without a key, the period kept, and search: a stocktake tab's visit.
    void revisit();

    QComboBox* comType = nullptr; // nullptr for one kind
    QPushButton* btnSearch2 = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rHzb = nullptr; // nullptr on a stocktake's tab, as the summary's grids
    QRadioButton* rMxb = nullptr;
    Grid* cxGrid2View = nullptr; // Q_Dbdjb
    Grid* cxGrid22View = nullptr; // Q_Dbdjb1
    Grid* cxGrid4View = nullptr; // Q_Dbhzb
    Grid* cxGrid5View = nullptr; // Q_Dbhzb1
    Grid* cxGrid6View = nullptr; // Q_Dbmxb
    QPushButton* btn_Cx = nullptr; // nullptr on a stocktake's tab
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_UnChk = nullptr;

private:
    void showShape(const StockQueryShape& shape);
    // The slot of the shape's per-view arrays for a view of the tab.
    std::size_t slotOf(int view) const;

    const StockQueryShape& shape_;
    const StockQueryShape* current_;
    std::function<std::optional<StockQueryFilters>()> ask_;
    StockQueryFilters filters_;
};

} // namespace tarv::ui
