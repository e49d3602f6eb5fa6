#pragma once
// The line picker of goods-in: the outstanding lines of the audited receipts of the target's
// warehouse and supplier, several at once into the staging rows, and on OK into the new goods-in
// document or the pending one selected in the window's second tab.
//
//     TF_Cgrk_Add picker(context);
//     const int copied = picker.pick(target);   // modal; the lines copied into the document

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/document/target.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;

namespace tarv::ui {
class FormActions;
class GoodsClassTree;
class Grid;
class GridRow;
class KeyBox;
} // namespace tarv::ui

namespace tarv::purchasing {

class TF_Cgrk_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgrk_Add(const shell::FormContext& c);
    ~TF_Cgrk_Add() override;

    int pick(const ui::LineTarget& target);
    // True when "整单入库" filled the new document.
    bool receivedWhole() const { return receivedWhole_; }

    void addSelected();
    void receiveWhole();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnCancelClick();
    bool hasStaged() const;
    bool hasRows() const;

    ui::KeyBox* tsearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnZdrk = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    ui::Grid* cxGrid2 = nullptr;
    ui::GoodsClassTree* cxTreeList1 = nullptr;
    QGroupBox* grpStaged = nullptr;
    ui::Grid* cxGrid3 = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ui::Grid* activeList() const;
    foundation::NamedQuery& activeQuery();
    void loadActiveList();
    void applySearch();
    void openStaged(const QVariant& locateId = {});
    bool taken(qint64 link);
    void stageRow(const ui::GridRow& row);
    void listActivated();
    void showWholeButton();
    bool openLine(ui::LineMode mode, qint64 link, qint64 id);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    ui::LineTarget target_;
    foundation::NamedQuery Q_Jhsp1;
    foundation::NamedQuery Q_Jhsp2;
    foundation::NamedQuery Q_Tempspxf;
    ui::FormActions* actions_ = nullptr;
    bool repeatShown_ = false; // the repeat message of the current command
    bool closing_ = false;
    bool receivedWhole_ = false;
    int copied_ = 0;
};

} // namespace tarv::purchasing
