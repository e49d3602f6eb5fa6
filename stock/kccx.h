#pragma once
// 库存查询: stock per goods of one warehouse or of all with its cost and sales values, the stock
// per production date, and a past day's stock read from the ledger; the way into the stock
// repair dialogs. The class tree drops down under the class box of the page shown.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class GoodsClassPanel;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::stock {

struct StockListFilter;

class TF_Kccx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx(const shell::FormContext& c);
    ~TF_Kccx() override;

    void FormActivate() override;

    void btnCx1Click();
    void btn_AllClick();
    void btn_CzClick();
    void btn_CkmxClick();
    void btn_KcpcClick();
    void btnKchdClick();
    void btn_XgjjClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btnSearch1Click();
    void btnDele0Click();
    void btnDphdClick();
    void btnPrin1Click();
    void btnExport1Click();
    void btnSearch3Click();
    void btnExport3Click();
    void btn_ExitClick();
    // F2: the stock list or the batches, whichever page is shown.
    void searchShownPage();

    bool hasStockRows() const;
    bool hasBatchRows() const;
    bool printAllowed() const;
    bool batchPrintAllowed() const;
    bool never() const { return false; }

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QWidget* cxTab3 = nullptr;

    QComboBox* comCk = nullptr;
    ui::KeyBox* tsplb = nullptr;
    ui::KeyBox* tkey = nullptr;
    QCheckBox* chk0 = nullptr;
    QCheckBox* chkJy = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QMenu* PopupMenu1 = nullptr;

    ui::KeyBox* tName = nullptr;
    QComboBox* comCk2 = nullptr;
    ui::KeyBox* tsplb2 = nullptr;
    ui::Grid* cxGrid3View = nullptr;

    QDateEdit* tdate1 = nullptr;
    ui::KeyBox* tName3 = nullptr;
    QComboBox* comCk3 = nullptr;
    ui::KeyBox* tsplb3 = nullptr;
    ui::Grid* cxGrid2View = nullptr;

    ui::GoodsClassPanel* RzPanel_GClass = nullptr;

private:
    QWidget* buildStockPage();
    QWidget* buildBatchPage();
    QWidget* buildHistoryPage();
    void buildMenu();
    void fillWarehouses();
    void applyRights();
    void cxPageChange(int index);
    void classChosen();
    void searchStock(const StockListFilter& f);
    StockListFilter stockFilter() const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Kccx1;
    foundation::NamedQuery Q_Tkc;
    foundation::NamedQuery Q_Kccx2;
    ui::FormActions* actions_ = nullptr;
    QAction* mXgjj_ = nullptr;
    QAction* mLayout_ = nullptr;
    bool suspended_ = false;
};

} // namespace tarv::stock
