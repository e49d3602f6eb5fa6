#pragma once
// The query tab of a document window over its audited documents: a period, a warehouse and a
// key; one or more views (the documents with the lines of the current one, a goods summary, the
// lines one by one), each a radio button; the preview of a document, the export of the view and
// the cancel of a document's audit through the cancel protocol. One widget serves every kind; a
// QueryTabKind says its statements, columns, object names, rights and texts:
//
//     auto* tab = new ui::QueryTab(db, s, purchasing::orderQueryKind(), cxTab3);
//     tab->setViewer([this](const QString& number) { viewOrder(number); });
//     connect(tab, &ui::QueryTab::closeRequested, this, &TF_Cgd::close);
//
// The list follows every audit and cancel of its kind in the program by itself.
//
// Statements: the header is `h`, the warehouse `c` where a view joins it; the tab appends its
// conditions with AND to a statement that ends in a WHERE clause.

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "ui/grid/grid.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tarv::ui {

class FormActions;
class KeyBox;
class PartnerChooser;
class PeriodBox;

// A grid of the tab and the query it shows.
struct QueryGrid {
    const char* name;  // object name, "cxGrid31View"
    const char* query; // "Q_Cgd"
    std::vector<GridColumn> columns;
    std::vector<GridFooter> footers{};
    const char* keyField = "id";
};

// The grid of the description over the model, under the description's name.
Grid* makeQueryGrid(const QueryGrid& g, QAbstractItemModel* model, QWidget* parent);

// The conditions the filters made, to run again by a detail.
struct QueryFilter {
    QString sql;                // " AND …" each
    foundation::SqlParams values;
};

// The grid under a view's list with what belongs to its current row.
struct QueryDetail {
    QueryGrid grid;
    const char* caption = nullptr;    // the text in front of the label; nullptr: none
    const char* label = nullptr;      // object name of the label naming the current row
    std::vector<const char*> labelFields; // the row's fields the label shows, space separated
    // The statement, ending in a WHERE clause; `column` = the list row's `by` is appended.
    const char* select = nullptr;
    const char* by = "gl_djh";
    const char* column = "l.gl_djh";
    const char* order = " ORDER BY l.id";
    bool withFilter = false; // the list's conditions bind again before the row's
};

struct QueryView {
    const char* radio;   // object name of its radio button, "rDjb"
    const char* caption; // "单据表"
    const char* panel = nullptr; // object name of its panel; nullptr: none
    QueryGrid list;
    // The statement, ending in a WHERE clause; the conditions come next, then `tail`.
    const char* select = nullptr;
    const char* tail = nullptr;       // " ORDER BY h.id DESC", a GROUP BY …
    std::vector<const char*> keyFields{}; // what the key may match
    const char* keyCaption = nullptr;     // the key's caption in this view; nullptr: the kind's
    std::vector<const char*> goodsFields{}; // what the goods key may match; empty: it is hidden
    std::optional<QueryDetail> detail{};
    bool documents = false; // one row per document: the cancel works here
    // The rows are not documents (a goods summary): the document to view is the detail's current one.
    bool documentInDetail = false;
};

struct QueryTabKind {
    const char* prefix;                  // the document kind the cancel and the preview are for
    const char* numberField = "gl_djh";  // the document number in the rows of every view
    const char* objectName = "cxTab3";
    const char* periodFrom = "tdate31";
    const char* periodTo = "tdate32";
    const char* periodBox = nullptr;     // object name of the period box; nullptr: none
    const char* periodCaption = "查询时间：";
    const char* dateColumn;              // "h.j_jhrq"
    const char* warehouseColumn = "h.ck_sn";
    const char* warehouseBox = "comCk3";
    const char* warehouseCaption = "收货仓库：";
    const char* keyBox = "tKey3";
    const char* keyCaption;              // nullptr: the tab has no key
    const char* keyLabel = nullptr;      // object name of the key's caption
    const char* goodsKeyBox = nullptr;   // nullptr: the tab has no goods key
    const char* goodsKeyCaption = nullptr;
    std::vector<QueryView> views;

    const char* searchButton = "btnSearch3"; // nullptr: the filters search when changed
    bool searchesWhenShown = true;
    const char* viewButton = "btn_Chakan3";
    const char* exportButton = "btn_Export3";
    const char* cancelButton = "btn_UnChk";
    const char* exitButton = "btn_Exit3";
    // Buttons the window wires itself (a print, a cancel of all), each in front of the button
    // named by `before` (the view, export, cancel or exit button's name); nullptr: before the exit.
    struct ExtraButton {
        const char* name;
        const char* caption;
        const char* before = nullptr;
    };
    std::vector<ExtraButton> extraButtons{};
    // The buttons by object name in this order (those not named last); empty: as above.
    std::vector<const char*> buttonOrder{};

    // The grids' right-click menu: its view and cancel entries; nullptr: no menu. The cancel greys
    // outside a documents' list.
    const char* menuView = nullptr;
    const char* menuCancel = nullptr;

    const char* rightsModule = "cggl";
    int cancelRight = 0;          // 0: no right of its own
    bool buttonsNeedRows = false; // the export and the cancel grey while the view is empty
    const char* cancelQuestion = nullptr; // asked before the protocol; nullptr: none
    const char* cancelOnlyDocuments;      // the refusal on the other views
    bool warehouseFilter = true;          // false: no warehouse box, every warehouse listed

    // Fills the warehouse box; nullptr: the warehouses, or the operator's where he is limited
    // to them, after "all warehouses".
    std::function<void(QComboBox&, foundation::Db&, const foundation::Session&)> fillWarehouses{};
    // Conditions every view starts with (the operator's warehouses); nullptr: none.
    std::function<void(QueryFilter&, const foundation::Session&)> limitRows{};

    // The key names a customer, chosen from a panel under it that typing or the button beside it
    // pops up; "全部客户" and "当前客户" in the key filter nothing. The object names of its parts.
    struct CustomerPanel {
        const char* panel;  // "RzPanel_Kh2"
        const char* grid;   // "cxGrid4View"
        const char* ok;     // "btnOK2"
        const char* exit;   // "btnExit2"
        const char* all;    // "chkKhAll", "查询全部客户"
        const char* button; // "btnGhsSele"
    };
    std::optional<CustomerPanel> customerPanel{};
};

class QueryTab : public QWidget {
    Q_OBJECT
public:
    QueryTab(foundation::Db& db, foundation::Session& s, const QueryTabKind& kind, QWidget* parent = nullptr);
    ~QueryTab() override;

    const QueryTabKind& kind() const { return *kind_; }
    // Another kind of the same views, grids, buttons and rights (a pair of kinds on one tab):
    // its statements, columns and captions from now on; the next search shows its rows.
    void setKind(const QueryTabKind& kind);
    const foundation::Session& session() const { return s_; }

    // The preview of one saved document.
    void setViewer(std::function<void(const QString& number)> view);
    // Conditions of the window's own (an advanced search's) after the tab's, in every view.
    void setConditions(std::function<void(QueryFilter&)> add);
    // Conditions of the list's statement alone, which its detail does not run again.
    void setListConditions(std::function<void(QueryFilter&)> add);
    // Runs when another view is chosen, before its search.
    void setViewChanging(std::function<void()> changing);

    // What each activation of the window resets: this month, no key, the first view, the
    // warehouses, the columns of the session.
    void reset();
    // Reruns the list of the chosen view.
    void search();
    // The chosen view's index in the kind's views.
    int view() const;
    void setView(int index);
    bool hasRows() const;
    // The document of the current row of the chosen view (of its detail where its rows are no
    // documents).
    QString currentNumber() const;
    // The conditions of the last search.
    const QueryFilter& filter() const { return filter_; }

    // The grids of a view (the detail is nullptr when it has none) and its radio button.
    Grid* listGrid(int view) const;
    Grid* detailGrid(int view) const;
    QRadioButton* viewButton(int view) const;
    Grid* visibleGrid() const;

    void viewClick();
    void exportClick();
    void cancelClick();
    void exitClick();

    PeriodBox* period = nullptr;
    QComboBox* warehouses = nullptr;
    KeyBox* key = nullptr;
    KeyBox* goodsKey = nullptr;
    // The customer panel's parts; nullptr without one.
    PartnerChooser* partyPanel = nullptr;
    QCheckBox* partyAll = nullptr;
    QToolButton* partyButton = nullptr;

signals:
    void closeRequested();
    // A document's audit was cancelled.
    void cancelled(const QString& number);

protected:
    // The row of the period, key and view buttons, for a window's own box.
    QHBoxLayout* filterRow() const { return filterRow_; }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ViewParts;
    void buildMenu(const QueryTabKind& kind);
    void buildCustomerPanel(const QueryTabKind::CustomerPanel& names);
    void popPartyPanel(const QString& text);
    // The key as the statements take it: the panel's placeholders filter nothing.
    QString typedKey() const;
    void viewChanged();
    void openDetail();
    void showKeyCaption();

    foundation::Db& db_;
    foundation::Session& s_;
    const QueryTabKind* kind_;
    std::vector<ViewParts> views_;
    QHBoxLayout* filterRow_ = nullptr;
    QLabel* keyCaption_ = nullptr;
    QLabel* goodsKeyCaption_ = nullptr;
    QueryFilter filter_;
    std::function<void(const QString&)> view_;
    std::function<void(QueryFilter&)> conditions_;
    std::function<void(QueryFilter&)> listConditions_;
    std::function<void()> viewChanging_;
    FormActions* actions_ = nullptr;
};

} // namespace tarv::ui
