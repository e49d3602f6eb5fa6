#pragma once
// 单位管理 and 颜色管理: the program-wide lists of unit and colour names, with their add dialogs.
// The two are one list over another table. The opener names itself in formCaller
// ("spxxgl_add", "spxxgl_modi", for units also "spxxgl_dw"); adding, deleting or confirming a
// name refills that form's box (ComDw / comColor) and chooses the name in it:
//
//     s.formCaller = QStringLiteral("spxxgl_modi");
//     c.forms.exec("TF_Color");

#include "masterdata/units.h"
#include "shell/shell.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tarv::ui {
class Grid;
}

namespace tarv::masterdata {

// The add dialog of a name list.
class NameAddDialog : public QDialog {
    Q_OBJECT
public:
    NameAddDialog(const shell::FormContext& c, const NameListKind& kind);

    // Shows the dialog with an empty name; the name stored, none when nothing was added.
    std::optional<NameAdded> add();

    void btnSaveClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    const NameListKind& kind_;
    foundation::Db& db_;
    std::optional<NameAdded> added_;
};

class NameListDialog : public QDialog {
    Q_OBJECT
public:
    NameListDialog(const shell::FormContext& c, const NameListKind& kind);

    void btnAddClick();
    void btnDeleClick();
    void btnOKClick();
    void btnExitClick();
    // Refills the caller's box and chooses the name of the list's current row in it.
    void setComValue();

    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openList(const QString& locateKey = {});
    void refillCallerBox(const QString& name, int chooseIndex);

    const NameListKind& kind_;
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery query_;
};

class TF_Dwgl : public NameListDialog {
    Q_OBJECT
public:
    explicit TF_Dwgl(const shell::FormContext& c) : NameListDialog(c, unitList) {}
};

class TF_Dwgl_Add : public NameAddDialog {
    Q_OBJECT
public:
    explicit TF_Dwgl_Add(const shell::FormContext& c) : NameAddDialog(c, unitList) {}
};

class TF_Color : public NameListDialog {
    Q_OBJECT
public:
    explicit TF_Color(const shell::FormContext& c) : NameListDialog(c, colourList) {}
};

class TF_Color_Add : public NameAddDialog {
    Q_OBJECT
public:
    explicit TF_Color_Add(const shell::FormContext& c) : NameAddDialog(c, colourList) {}
};

} // namespace tarv::masterdata
