#pragma once
// Departments, the cost centres of expenses and income (qvd_yyfy.de_sn). The manager is opened
// from the department list of the expense or income entry and hands the chosen department back
// into it:
//
//     s.formCaller = QStringLiteral("fyjsr_add");   // TF_Fyjsr_Add; "fyjsr_add1" for TF_Fyjsr_Add1
//     forms.exec(QStringLiteral("TF_Dept"));        // 确定 refills and selects comDept of the opener
//     s.formCaller.clear();

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/listkit/combos.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::shell {

inline constexpr auto newDeptItem = "添加新部门...";

// Every department by id (name, key de_sn), then "添加新部门..." with key -1: the department list
// of the expense and income entries.
ui::ComboItems deptComboItems(foundation::Db& db);
void fillDeptCombo(QComboBox& box, foundation::Db& db);

struct DeptSave {
    QString refusal; // the notice; empty when saved
    qint64 id = 0;   // the row saved
    bool saved() const { return refusal.isEmpty(); }
};

// `mode` "add" appends a department under the next de_sn, "modi" renames the one of row `id`.
// The name is stored trimmed and sanitised; names may repeat.
DeptSave saveDept(foundation::Db& db, const QString& mode, qint64 id, const QString& name);
// The refusal of deleting department `sn`, empty when it may be deleted (after the confirmation).
QString deptDeleteRefusal(foundation::Db& db, const QString& sn);
void deleteDept(foundation::Db& db, qint64 id);

// Refills the department list of the entry named by `formCaller` ("fyjsr_add": TF_Fyjsr_Add,
// "fyjsr_add1": TF_Fyjsr_Add1) and selects the first item called `name`; false, touching
// nothing, for another caller or an entry not made yet.
bool handDeptBack(FormRegistry& forms, foundation::Db& db, const QString& formCaller, const QString& name);

class TF_Dept : public QDialog {
    Q_OBJECT
public:
    explicit TF_Dept(const FormContext& context);

    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnExitClick();
    bool hasDepts() const;

    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openDepts(qint64 locateId = 0);
    void editDept(const QString& mode);

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Dept;
    ui::FormActions* actions_ = nullptr;
};

class TF_Dept_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Dept_Sele(const FormContext& context);

    // The department that mode "modi" renames; the manager sets it to its focused row.
    void setDept(qint64 id) { deptId_ = id; }
    qint64 savedId() const { return savedId_; }

    void FormActivate();
    void btnSaveClick();
    void btnExitClick();

    ui::KeyBox* tname = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    qint64 deptId_ = 0;
    qint64 savedId_ = 0;
};

} // namespace tarv::shell
