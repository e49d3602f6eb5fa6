/*
 * Declares one dialog that keeps its reports on the pages of a single tab widget, each page with
 * its own inputs, search button and grids or charts. The widgets are held only by pointer, so
 * forward declarations are enough here and a source file that uses one must include its header.
 * The named queries are held by value and need their full type.
 */
#pragma once
// 财务报表管理: the receivables and payables table with each partner's ledger rows, the operating
// statement of a period with the rows behind each line, the balance sheet at a date, and the
// income and expense pies and month charts.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace tarv::ui {
class Chart;
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::finance {

class TF_Cwbb : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cwbb(const shell::FormContext& c);
    ~TF_Cwbb() override;

    void FormActivate() override;
    void btnSearch1Click();
    void btnCxClick();
    void btnSearch2Click();
    void dispList();
    void btnSearch3Click();
    void setSrlBt();
    void setZclBt();
    void btnSearch4Click();
    void btn_PrinClick();
    void btnDyClick();
    void btn_ExportClick();
    void f2Key();
    void btnExitClick();

    // The widget pointers start as null, so code that can run before a page is built is able to
    // test them.
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QWidget* cxTab3 = nullptr;
    QWidget* cxTab4 = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Exit = nullptr;

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid11View = nullptr;
    QWidget* RzPanel_Bott1 = nullptr;
    QLabel* ysyfmx = nullptr;
    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    QComboBox* comGl = nullptr;
    QPushButton* btnCx = nullptr;
    QPushButton* btnDy = nullptr;
    ui::Grid* cxGrid12View = nullptr;

    ui::PeriodBox* period2 = nullptr; // tdate21, tdate22, btnMenu2
    QPushButton* btnSearch2 = nullptr;
    ui::Grid* cxGrid21View = nullptr;
    QWidget* RzPanel_Bott2 = nullptr;
    ui::Grid* cxGrid22View = nullptr;

    QDateEdit* tdate31 = nullptr;
    QLabel* zcfzr = nullptr;
    QPushButton* btnSearch3 = nullptr;
    ui::Grid* cxGrid2View = nullptr;

    QTreeWidget* xmTreeView = nullptr;
    ui::Chart* DBChart_Tjh = nullptr;
    QWidget* RzPanel_Tjt = nullptr;
    QSpinBox* nian1 = nullptr;
    QSpinBox* yue1 = nullptr;
    QSpinBox* nian2 = nullptr;
    QSpinBox* yue2 = nullptr;
    QPushButton* btnSearch4 = nullptr;
    QRadioButton* rZxt = nullptr;
    QRadioButton* rQxt = nullptr;
    ui::Chart* DBChart1 = nullptr;

protected:
    // Qt calls these itself. A hide event also arrives when the window is minimised, not only when
    // the form is closed.
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPartnerTab();
    void buildStatementTab();
    void buildBalanceTab();
    void buildChartTab();
    void cxPageChange();
    void chartNodeChosen();
    void setBtChartValue();
    void setTjtChart();
    QString chartNode() const;

    // Both references are bound at construction and must outlive the form. They stand before the
    // queries because members are initialised in declaration order, so a query's initialiser may
    // use them.
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Cwbb1;
    foundation::NamedQuery Q_Cwbb2;
    foundation::NamedQuery Q_Cwbb3;
    foundation::NamedQuery Q_Cwbb4;
    foundation::NamedQuery Q_Cwbb5;
    foundation::NamedQuery Q_ChartCwbb;
    foundation::NamedQuery Q_ChartCwbb2;
    ui::FormActions* actions_ = nullptr;
    bool activating_ = false;
};

} // namespace tarv::finance
