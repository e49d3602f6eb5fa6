#pragma once
// 仓库管理: the warehouse list with its key search, the search dialog, and the add and modify
// editors, which share one form (they differ in what they load and the tree's root caption).

#include "foundation/db/dbo.h"
#include "masterdata/places.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
}

namespace tarv::masterdata {

class TF_Ckgl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl(const shell::FormContext& c);

    void FormActivate() override;
    // Q_Ckxx by the key (every warehouse when it is empty), keeping the current warehouse.
    void searchByKey();
    void showAll();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnSearchClick();
    void btnPrintClick();
    void btnExitClick();
    bool hasRows() const;

    ui::KeyBox* tkey = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;
    ui::Grid* cxGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openStatement(const foundation::SqlCondition& st, const QString& locateNumber = {});

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Ckxx;
    ui::FormActions* actions_ = nullptr;
};

// The form 增加仓库 and 修改仓库 share.
class WarehouseEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Modify };
    WarehouseEditor(const shell::FormContext& c, Kind kind);

    // Shows the editor modally, empty (add) or with the warehouse `number` (modify); true when
    // it saved.
    bool edit(const QString& number = {});
    // The warehouse number of the last save.
    QString savedNumber() const { return saved_; }

    void btnSaveClick();
    void btnExitClick();
    WarehouseInput input() const;

    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkPos = nullptr;
    QTreeWidget* tvAdmin = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    void fillTree(const QString& storedNames);

    foundation::Db& db_;
    const foundation::Session& s_;
    const Kind kind_;
    QString number_;
    QString saved_;
};

class TF_Ckgl_Add : public WarehouseEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(const shell::FormContext& c);
};

class TF_Ckgl_Modi : public WarehouseEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(const shell::FormContext& c);
};

// 仓库查找.
class TF_Ckgl_Search : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(const shell::FormContext& c);

    // Shows the dialog modally; the fields when 查询 was chosen.
    std::optional<WarehouseSearch> search();

    void btnOKClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    std::optional<WarehouseSearch> result_;
};

} // namespace tarv::masterdata
