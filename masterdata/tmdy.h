#pragma once
// 条码打印: the shop's one queue of goods waiting for barcode labels (qvd_tm, a number of labels
// each), spread into one label row per label (qvd_txm) when it prints through report/txm.rpt.json.
// The queue outlives the print run; the user deletes what was printed. The purchase and sales
// document forms queue the goods of their current line:
//
//     if (masterdata::addToLabelQueue(db, goodsNo)) ...;   // then ui::showTip(masterdata::labelQueuedText)

#include "foundation/db/dbo.h"
#include "shell/shell.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

inline constexpr auto labelQueuedText = "商品条码添加操作执行完毕！";
inline constexpr auto labelTemplate = "report/txm.rpt.json";
inline constexpr auto labelDataset = "frxDBDataset1";

// The goods of a document line, one label, when it has a barcode and is not queued yet; true
// when it was queued.
bool addToLabelQueue(foundation::Db& db, const QString& goodsNo);

// A goods number and label count as typed into the label form.
struct LabelEntry {
    QString refusal; // the message when they cannot be queued
    QString goods;   // the goods number as stored
    bool queued = false; // the goods already waits in the queue
    bool ok() const { return refusal.isEmpty(); }
};
LabelEntry checkLabelEntry(foundation::Db& db, const QString& typedGoods, int quantity);
// Adds the labels to the goods' queue row, or appends one.
void queueLabels(foundation::Db& db, const QString& goods, int quantity);
// The refusal of a label count, empty when it is one or more.
QString checkLabelQuantity(int quantity);
void setLabelQuantity(foundation::Db& db, qint64 queueId, int quantity);
void removeFromLabelQueue(foundation::Db& db, const QString& goods);

// One label row per label of every queued goods that has a barcode, in queue order, and the
// labels with their goods' columns into `labels`. Goods without a barcode get no labels: a
// label with no code is of no use, and their empty code would match every other such goods.
// Rows are written and read in one transaction, so a run on another machine cannot mix in.
void runLabelPrint(foundation::Db& db, foundation::NamedQuery& labels);

class TF_Tmdy_Modi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(const shell::FormContext& c);

    // Shows the queue row's goods and count; true when a new count was stored.
    bool edit(qint64 queueId);

    void btnSaveClick();
    void btnExitClick();

    QLabel* Label1 = nullptr;
    QLineEdit* tgsn = nullptr;
    QLineEdit* tsl = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    qint64 id_ = 0;
    bool saved_ = false;
};

class TF_Tmdy : public QDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy(const shell::FormContext& c);

    void FormActivate();
    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnPrintClick();
    void btnSetClick();
    void btnExitClick();
    void focusSearch(); // F2
    void focusQuantity(); // F3

    bool hasQueue() const;

    // How 条码设置 opens the designer on a template path, and 打印 shows the labels; tests
    // replace them.
    std::function<void(const QString& path)> designer;
    std::function<void(foundation::NamedQuery& labels, const QString& path)> preview;

    QLabel* Label1 = nullptr;
    ui::KeyBox* tgsn = nullptr;
    QPushButton* btnSearch = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* tsl = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid1 = nullptr; // the queue
    QWidget* RzPanel1 = nullptr; // the goods to pick from
    ui::Grid* cxGrid2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchGoods();
    void pickGoods();
    void openQueue(const QVariant& locateId = {});
    void hideGoods();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    const foundation::ProgramFolder& folder_;
    foundation::NamedQuery Q_Tm;
    foundation::NamedQuery Q_Goods8;
    foundation::NamedQuery Q_GoodsPrin;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::masterdata
