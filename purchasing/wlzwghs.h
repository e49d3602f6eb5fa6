#pragma once
// The supplier statement window: the audited receipts and returns of a supplier (or of all) over
// a period with their ledger lines, the freight summary, the statement print with the payable
// balance carried to the period's end, and the payment of one document; beside it what was
// bought from the supplier and how the goods it delivers sold. The supplier overview opens it
// with the supplier's name in s.formKey.

#include "foundation/db/dbo.h"
#include "purchasing/statement.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarv::platform::report {
class Report;
}

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PartnerChooser;
class PeriodBox;
}

namespace tarv::purchasing {

// "供货商供货情况高级查询": the goods key of tabs 2 and 3.
class TF_WlzwGhs_GhsGh : public QDialog {
    Q_OBJECT
public:
    explicit TF_WlzwGhs_GhsGh(const shell::FormContext& c);

    void btnOKClick();
    void btnCancelClick();
    QString key() const;

    QLabel* LCxsj = nullptr;
    QLabel* LGhsName = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
};

class TF_WlzwGhs : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_WlzwGhs(const shell::FormContext& c);
    ~TF_WlzwGhs() override;

    void FormActivate() override;

    // Tab 1.
    void searchDocuments();       // 查询(F2)
    void btn_ChaKanClick();       // 查看单据
    void btn_FukuanClick();       // 采购付款, 单据付款(&Y)
    void btn_GuoLvClick();        // 数据过滤
    void btn_PrinClick();
    // The statement of the listed documents under the grid's filter, ready to preview; false
    // when there is nothing to print.
    bool prepareStatement(platform::report::Report& r);
    const foundation::NamedQuery& statementRows() const { return *printRows_; }
    enum class DocFilter { All, Receipts, Returns, Owing, Discounted };
    void filterDocuments(DocFilter f);

    // Tabs 2 and 3.
    void searchPurchases();
    void searchSales();
    void btn_Search1Click(); // 高级查询 of tab 2
    void btn_Search3Click(); // 高级查询 of tab 3
    void btn_Prin1Click();
    void btn_Prin3Click();

    void searchActiveTab(); // F2
    void exportActive();    // 导出, 导出为Excel(&E)
    void btnGhsSeleClick(); // the supplier buttons of the three tabs
    void btnExitClick();

    bool hasDocuments() const;
    bool hasActiveRows() const;
    bool mayPrintPurchases() const;
    bool mayPrintSales() const;

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QWidget* cxTab3 = nullptr;

    ui::PeriodBox* period1 = nullptr;
    ui::KeyBox* tGhsName = nullptr;
    QToolButton* btnGhsSele = nullptr;
    ui::KeyBox* tKey1 = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QGroupBox* RzGroupBox_Kdd = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rFyb = nullptr;
    QComboBox* comSort = nullptr;
    QStackedWidget* views1 = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* linePanel = nullptr;
    ui::Grid* cxGrid11View = nullptr;
    ui::Grid* cxGrid13View = nullptr;

    ui::PeriodBox* period2 = nullptr;
    ui::KeyBox* tghsname1 = nullptr;
    QToolButton* sBtnGhs1 = nullptr;
    QPushButton* btnSearch11 = nullptr;
    QRadioButton* rLsb = nullptr;
    QRadioButton* rHzb = nullptr;
    QComboBox* comSort2 = nullptr;
    QStackedWidget* views2 = nullptr;
    ui::Grid* cxGrid21View = nullptr;
    ui::Grid* cxGrid22View = nullptr;

    ui::PeriodBox* period3 = nullptr;
    ui::KeyBox* tGhsName3 = nullptr;
    QToolButton* btnGhsSele3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rLsb3 = nullptr;
    QRadioButton* rHzb3 = nullptr;
    QStackedWidget* views3 = nullptr;
    ui::Grid* cxGrid31View = nullptr;
    ui::Grid* cxGrid32View = nullptr;

    ui::PartnerChooser* RzPanel_Ghs1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTab1();
    QWidget* buildTab2();
    QWidget* buildTab3();
    void buildMenus();
    void tabChanged(int index);
    void showDocumentLines();
    void supplierTyped(ui::KeyBox* box, const QString& text);
    void supplierChosen(const QString& number, const QString& name);
    enum class TypedSupplier { Taken, Offered, Unknown };
    TypedSupplier takeTypedSupplier(ui::KeyBox* box);
    void advancedQuery(ui::PeriodBox* period, ui::KeyBox* box);
    StatementQuery queryOf(ui::PeriodBox* period) const;
    ui::KeyBox* activeSupplierBox() const;
    ui::Grid* activeGrid() const;
    void printFreight();
    void reloadDocumentsOn(const QString& number);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery* Q_GhsDJ;
    foundation::NamedQuery* Q_GoodsList;
    foundation::NamedQuery* Q_KhQk;
    foundation::NamedQuery* Q_GHsGh;
    foundation::NamedQuery* Q_GoodsList2;
    foundation::NamedQuery* Q_GhsXs;
    foundation::NamedQuery* Q_Glist7;
    foundation::NamedQuery* printRows_;
    StatementQuery listed_;   // what the document list was opened with
    QString advancedKey_;     // tabs 2 and 3
    QMenu* documentMenu_ = nullptr;
    QMenu* filterMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::purchasing
