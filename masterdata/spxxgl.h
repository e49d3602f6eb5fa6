#pragma once
// 商品信息管理: the class tree on the left, the goods of the chosen class on the right, and every
// command on goods.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class FormActions;
class GoodsClassTree;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

class ClassCommands;

class TF_Spxxgl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl(const shell::FormContext& c);

    void FormActivate() override;
    // Runs the list query again, keeping the current goods. The first page alone paints the
    // window at once; the whole catalogue follows right after.
    void selectGoods(bool firstPageOnly = false);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExportClick();
    void btnImportClick();
    void btnTjClick();
    void btnZkClick();
    void btnImportFzdwClick();
    void btnSearchClick();
    void btnClassSearchClick();
    void focusKey();
    void btnExitClick();

    // The goods menu.
    void copyGoods();
    void pasteGoods();
    void changeClass();
    void batchDelete();
    void minimumStock();
    void forbidGoods();
    void batchForbid();
    void modifyShortCode();
    void wholesalePrices();
    void setFixedCost();
    void clearFixedCost();
    void printLabel();
    void printAllLabels();
    void printSelected();
    void printAll();
    void viewPicture();
    void defineLayout();
    // The class menu's own entries.
    void classDiscount();
    void moveClass();

    bool hasGoods() const;
    bool oneSelected() const;
    bool copyMarked() const { return copyMark_; }

    QLabel* labKey = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QCheckBox* chkJy = nullptr;
    QCheckBox* chkPic = nullptr;
    QCheckBox* chkAll = nullptr;
    QToolButton* btnFilter = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnTj = nullptr;
    QPushButton* btnZk = nullptr;
    QPushButton* btnImportFzdw = nullptr;
    ui::Grid* cxGrid = nullptr;
    QLabel* picGoods = nullptr;
    ui::GoodsClassTree* tvClass = nullptr;
    ui::KeyBox* tClassName = nullptr;
    QPushButton* btnClassSearch = nullptr;
    QMenu* PopupMenu1 = nullptr; // the goods menu

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGoodsMenu();
    void buildFilterMenu();
    void applyColumns();
    // The first page at once, the rest once the window has painted it.
    void selectGoodsByPages();
    void keyChanged();
    void keyEntered();
    void classChosen();
    void classNameTyped();
    void applyGridFilter();
    void updateFooter();
    void rowClicked();
    void showPicture(bool show);
    void placePicture();
    void reloadClasses();
    void reloadAndLocate(const QString& goodsNo);
    void goodsSaved(const QString& goodsNo);
    QVariantList selectedIds() const;
    void setFixedCostOf(bool on);
    void afterForbid();
    // Opens a form of another module when it is there; false when it is not.
    bool openIfThere(const QString& formClass);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    const foundation::ProgramFolder& folder_;
    foundation::NamedQuery Q_Goods;
    ui::FormActions* actions_ = nullptr;
    ClassCommands* classCommands_ = nullptr;
    QAction* actForbid_ = nullptr;
    QAction* actPriceAdjust_ = nullptr;
    QAction* actPaste_ = nullptr;
    QList<QAction*> filterActions_;
    int filterChoice_ = 0;
    QString searchKey_; // remembered for the footer
    bool copyMark_ = false;
    qint64 copiedId_ = 0;
    bool activating_ = false;
};

} // namespace tarv::masterdata
