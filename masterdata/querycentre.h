#pragma once
// The query centre of audited documents, one window for every side: the documents of a period
// with their ledger rows, the goods summary with one goods' ledger rows and the ledger detail;
// viewing and printing documents, cancelling audits, the whole return of one document and the
// money against it. A side describes itself once (columns, statements, rights, the forms it opens)
// and its window is a thin subclass:
//
//     class TF_Jthcx : public masterdata::QueryCentre {
//     public:
//         explicit TF_Jthcx(const shell::FormContext& c) : QueryCentre(c, purchaseCentreKind()) {}
//     };
//
// A side may add a view of its own after the three (a page and its search).

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/document/queryfilter.h"
#include "ui/document/wholereturn.h"
#include "ui/grid/columns.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::masterdata {

class QueryCentre;

// An entry of "数据过滤": it searches at once with the ledger kind (or "qk") as the filter.
struct QueryCentreFilterEntry {
    const char* control;
    const char* caption;
    const char* docType;
};

// How one view prints its list: a report file whose dataset has the report's name, or a list of
// the side's own making; the variables are date1 and date2.
using QueryCentreListPrinter = void (*)(const foundation::Session& s, const foundation::NamedQuery& rows,
                                        const QHash<QString, QString>& period);
struct QueryCentreListPrint {
    const char* report = nullptr;
    QueryCentreListPrinter list = nullptr;
};

// "采购付款" / "销售收款": the dialog of money against the document under the cursor.
struct QueryCentrePayment {
    const char* caption;          // the button
    const char* menuControl;      // its entry of the document list's menu
    const char* menuCaption;
    const char* dialog;           // form name; it reads formGoodsNo and sets formResult
    QString foundation::SystemParameters::*setting; // shows the command
    const char* onlyInDocuments;  // refusal outside the document view
    const char* notNeeded;        // refusal when nothing is owed either way
    const char* skippedPrefix;    // numbers passed over silently; none: nothing skipped
};

// A view after the three of every centre, with a radio button of its own.
struct QueryCentreExtraView {
    const char* control; // its radio button
    const char* caption;
    QWidget* (*make)(QueryCentre& centre, QWidget* parent);
    void (*search)(QWidget* page, const ui::DocumentQueryFilter& f);
    void (*reset)(QWidget* page); // the view's own state at activation
    const char* wholeReturnRefusal;
    // A list panel the view opens over itself takes F5 (pick) and Esc (close) while it shows.
    bool (*panelShown)(const QWidget* page) = nullptr;
    void (*panelPick)(QWidget* page) = nullptr;
    void (*panelClose)(QWidget* page) = nullptr;
};

struct QueryCentreKind {
    const char* objectName;
    const char* caption;
    const char* keywordLabel;
    const char* redMarkNote; // under the document list; none: no note
    // Query names (documents, a document's ledger rows, summary, a goods' ledger rows, detail) and
    // the grids over them, in that order.
    std::array<const char*, 5> queries;
    std::array<const char*, 5> grids;

    std::vector<ui::GridColumn> (*documentColumns)();
    std::vector<ui::GridFooter> (*documentFooters)();
    std::vector<ui::GridColumn> (*lineColumns)();
    std::vector<ui::GridColumn> (*summaryColumns)();
    std::vector<ui::GridColumn> (*goodsRowColumns)();
    std::vector<ui::GridColumn> (*detailColumns)();
    const char* goodsRowsCounted; // the goods' ledger rows count this column

    ui::BoundSql (*documentList)(const ui::DocumentQueryFilter& f);
    ui::BoundSql (*documentLedgerRows)(const QString& number);
    ui::BoundSql (*goodsSummary)(const ui::DocumentQueryFilter& f);
    ui::BoundSql (*goodsLedgerRows)(const ui::DocumentQueryFilter& f, const QString& goodsNo);
    ui::BoundSql (*ledgerDetail)(const ui::DocumentQueryFilter& f);

    const char* numberColumn;  // of the document list; the ledger grids have gl_djh
    const char* partyColumn;   // the name beside the number over the lines
    const char* redMarkColumn; // "1" draws the type red: returned as a whole
    const char* filterControl; // "数据过滤"
    std::vector<QueryCentreFilterEntry> filters;
    // What each activation resets besides the period and the view: the chosen filter entry, the
    // advanced search's warehouse, operator and class.
    bool activationClearsFilter;
    bool activationClearsSearch;

    const char* rightsModule;
    std::array<int, 3> cancelRights; // any allows 取消审核, all of them 全部取消
    int wholeReturnRight;
    const char* returnKind; // the kind whole returns are made of
    std::array<const char*, 2> listMenuControls; // 取消审核 and 整单退货 of the document list's menu
    const char* lineReturnCaption; // menu of the lines; none: no menu

    QueryCentrePayment payment;
    bool waybill; // "打快递单" with the waybill setting
    bool (*printAllowed)(const foundation::SystemParameters& s);
    const char* exportDocumentsCaption;
    const char* exportGoodsRowsCaption;

    ui::WholeReturn (*startWholeReturn)(shell::FormRegistry& forms, const QString& number);
    // The side's advanced search dialog, shown modally; its filters when confirmed.
    std::optional<ui::AdvancedFilters> (*advancedSearch)(shell::FormRegistry& forms);
    std::array<QueryCentreListPrint, 3> prints; // documents, summary, detail

    std::optional<QueryCentreExtraView> extraView;
    // The kinds it lists: an audit or a cancel of one of them anywhere in the program shows here.
    std::vector<const char*> kinds{};
};

// The advanced search dialog `formName` (a masterdata::AdvancedSearch) shown modally; its filters,
// the class code among them, when it was confirmed.
std::optional<ui::AdvancedFilters> runAdvancedSearch(shell::FormRegistry& forms, const char* formName);

// The column table of a grid put together from its parts.
std::vector<ui::GridColumn> joinedColumns(std::initializer_list<std::vector<ui::GridColumn>> parts);

class QueryCentre : public QDialog {
    Q_OBJECT
public:
    QueryCentre(const shell::FormContext& c, const QueryCentreKind& kind);
    ~QueryCentre() override;

    enum class View { Documents, Summary, Detail, Extra };
    View view() const;
    void setView(View v);
    ui::DocumentQueryFilter filter() const;
    const QString& docTypeFilter() const { return docTypeFilter_; }
    void setDocTypeFilter(const QString& code);

    void btnSearch2Click();
    void btn_ChaKanClick();
    void btn_LxdyClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_UnChkClick();
    void btn_UnChkAllClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    void btnKddClick();
    void btnRHtClick();
    void btn_ChaZhaoClick();
    void btn_ExitClick();

    bool hasDocuments() const;
    bool hasDocumentLines() const;
    bool canCancelAll() const;
    bool canPrint() const;
    bool extraPanelShown() const;
    void extraPanelPick();
    void extraPanelClose();

    ui::PeriodBox* period = nullptr;
    QRadioButton* rHzb = nullptr;
    QRadioButton* rMxb = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rExtra = nullptr; // the side's own view
    ui::KeyBox* tchkKey = nullptr;
    QComboBox* comSort = nullptr;
    QComboBox* comRq = nullptr;
    QLabel* lblDj = nullptr;
    QLabel* lblSp = nullptr;

    foundation::Db& db() const { return db_; }
    foundation::Session& session() const { return s_; }
    shell::FormRegistry& forms() const { return forms_; }

protected:
    void showEvent(QShowEvent* event) override;

    ui::Grid* documentGrid = nullptr;
    ui::Grid* lineGrid = nullptr;
    ui::Grid* summaryGrid = nullptr;
    ui::Grid* goodsRowGrid = nullptr;
    ui::Grid* detailGrid = nullptr;
    QWidget* extraPage = nullptr;

private:
    void FormActivate();
    // The chosen view searched again; `focus` gives its grid the keyboard.
    void searchView(bool focus);
    void applyVisibility();
    void setJhspList();
    void setGoodsList();
    ui::Grid* activeGrid() const;
    QString currentNumber() const;
    void viewDocument(const QString& number, bool direct);
    void printList(int listView, const foundation::NamedQuery& rows);
    void exportGrid(ui::Grid* grid);

    const QueryCentreKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery qDocuments_;
    foundation::NamedQuery qLines_;
    foundation::NamedQuery qSummary_;
    foundation::NamedQuery qGoodsRows_;
    foundation::NamedQuery qDetail_;

    QString docTypeFilter_;
    QString searchWarehouseNo_, searchOperatorName_, searchClassCode_;
    bool continuousPrinting_ = false;
    bool cancelBoth_ = false;

    QStackedWidget* pages_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QMenu* exportDocMenu_ = nullptr;
    QMenu* exportSumMenu_ = nullptr;
    QPushButton* btn_Fukuan = nullptr;
    QPushButton* btnKdd = nullptr;
    QPushButton* btn_Export = nullptr;
    QAction* payAction_ = nullptr;
    QAction* btnRHt = nullptr;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::masterdata
