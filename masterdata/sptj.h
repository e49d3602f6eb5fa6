#pragma once
// 商品调价: the goods in use by class with what each kind of customer pays for the focused one,
// the way into the price dialog, and the log of price changes by period.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDate>
#include <QDialog>

class QAction;
class QMenu;
class QTabWidget;
class QPushButton;

namespace tarv::ui {
class FormActions;
class GoodsClassTree;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::masterdata {

// The goods of the window: those in use but the discount goods, with their class name, by id.
// With `withForbidden` the goods out of use are read too (only 只显示禁用商品 asks for them).
foundation::SqlCondition sptjGoodsStatement(bool withForbidden);

// The price-change log from `from` to the end of `to`, newest first: the rows whose goods number,
// name or short code contains the key (trimmed and sanitised; empty: every row).
foundation::SqlCondition priceLogStatement(const QDate& from, const QDate& to, const QString& key);

class TF_Sptj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Sptj(const shell::FormContext& c);
    ~TF_Sptj() override;

    void FormActivate() override;

    void btnTjClick();     // 商品调价(F2)
    void btnSearchClick(); // 查询(F2) of the log
    void btnPrinClick();
    void btnExportClick();
    void btnExitClick();
    void focusKey();
    // The goods menu.
    void showPriceLog();                // 该商品调价记录(X)
    void setOnlySpecial(bool on);       // 只显示特价商品(Y)
    void setOnlyForbidden(bool on);     // 只显示禁用商品(Z)

    bool hasGoods() const;
    bool hasLogRows() const;
    bool onManageTab() const;
    bool onQueryTab() const;

    QTabWidget* PageControl1 = nullptr;
    ui::GoodsClassTree* tvClass = nullptr;
    ui::KeyBox* tClassName = nullptr;
    ui::KeyBox* tkey = nullptr;
    ui::Grid* cxGrid1 = nullptr; // goods
    ui::Grid* cxGrid2 = nullptr; // price detail
    ui::Grid* cxGrid3 = nullptr; // the log
    QPushButton* btnTj = nullptr;
    ui::PeriodBox* period = nullptr;
    ui::KeyBox* tkey2 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mRecord = nullptr;
    QAction* mSpecial = nullptr;
    QAction* mForbidden = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openGoods();
    void applyFilter();
    void setGridMx();
    void classChosen();
    void classNameTyped();
    void tabChanged(int index);
    void reloadAndLocate(const QString& goodsNo);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Sptj;
    foundation::NamedQuery Q_Sptjmx;
    foundation::NamedQuery Q_Sptjcx;
    ui::FormActions* actions_ = nullptr;
    QWidget* detailPanel_ = nullptr;
    bool fromRecord_ = false; // the switch to the log came from 该商品调价记录
    bool activating_ = false;
    bool forbiddenLoaded_ = false;
};

} // namespace tarv::masterdata
