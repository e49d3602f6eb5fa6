#pragma once
// The opening-stock form: the stock a shop already holds when it starts with the system, per
// goods and warehouse. The left list shows the goods entered into the chosen warehouse, the right
// one every goods (or those of a class) to enter; the dialogs enter one goods, change an entry,
// enter a whole class or all goods at once, and take entries back. The work is in
// foundation/posting/openingstock.h.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidgetItem;
class QGroupBox;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class GoodsClassTree;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::shell {

class TF_Qcjz : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz(const FormContext& c);

    void FormActivate() override;
    void btnAddClick();
    void btnModiClick();
    void btnSearchClick();
    void btnPlAddClick();
    void btnDeleClick();
    void btnExitClick();
    void showClassGoods();
    void showAllGoods();

    bool hasStock() const;
    bool hasGoods() const;
    // The chosen warehouse's key and name; empty when there is none.
    QString warehouse() const;
    QString warehouseName() const;
    // The goods list of the page shown.
    ui::Grid* goodsGrid() const;

    QGroupBox* gbStock = nullptr;
    QComboBox* comCk = nullptr;
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid1 = nullptr; // the stock list of the warehouse
    QMenu* PopupMenu1 = nullptr;
    ui::KeyBox* tkey2 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnPlAdd = nullptr;
    QTabWidget* pcGoods = nullptr;
    ui::Grid* cxGrid2 = nullptr; // page 商品信息清单: every goods
    ui::GoodsClassTree* tvClass = nullptr;
    ui::Grid* cxGrid3 = nullptr; // page 商品分类表: the goods of the class

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void seleGoods();
    void openGoods();
    void goodsKeyChanged();
    void loadClassTree();
    void classChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Stock;
    foundation::NamedQuery Q_Goods;
    foundation::NamedQuery Q_ClassGoods;
    ui::FormActions* actions_ = nullptr;
    bool activating_ = false;
};

// One goods entered into the warehouse, or its entry changed.
class TF_Qcjz_Add : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };
    explicit TF_Qcjz_Add(const FormContext& c);

    struct Goods {
        QString goodsNo, name, unit, warehouse, warehouseName;
    };
    // Adding presets the cost and keeps the quantity shown last; modifying shows the entry's own.
    void setAdd(const Goods& g, double cost);
    void setModify(const Goods& g, double quantity, double cost);
    Mode mode() const { return mode_; }

    void saveValue();
    void btnExitClick();

    QLabel* labGoodsNo = nullptr;
    QLabel* labName = nullptr;
    QLabel* labUnit = nullptr;
    QLabel* labCk = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tcbj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void showGoods(const Goods& g);

    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    Mode mode_ = Mode::Add;
    Goods goods_;
};

// Every goods of a class (or all goods) not yet in the warehouse, at its preset purchase price.
// The opener hands the focused goods over in formGoodsNo.
class TF_Qcjz_Pl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Pl(const FormContext& c);

    // What activation shows: the class of the handed-over goods, the warehouse, quantity 1.
    void prepare(const QString& warehouse, const QString& warehouseName);
    // Goods entered by the last confirmation.
    int entered() const { return entered_; }

    void btnOKClick();
    void btnExitClick();

    QLabel* labClass = nullptr;
    QLabel* labCk = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    QRadioButton* rbClass = nullptr;
    QRadioButton* rbAll = nullptr;
    QProgressBar* pbJz = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QString warehouse_;
    int entered_ = 0;
};

// The selected entries taken back, except those of goods that have had business.
class TF_Qcjz_Dele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Dele(const FormContext& c);

    void setSelection(const QString& warehouse, const QStringList& goodsNos);

    void btnDeleClick();
    void btnExitClick();

    QLabel* labCount = nullptr;
    QPlainTextEdit* mResult = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExit = nullptr;

signals:
    // Entries were taken back: the stock list reads them again.
    void deleted();

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QString warehouse_;
    QStringList goods_;
};

} // namespace tarv::shell
