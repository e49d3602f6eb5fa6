#pragma once
// Roles: named sets of rights, one rights text per module of the catalogue
// (foundation/services/rights.h). The manager lists them; one dialog adds and modifies them
// on a check tree of the whole catalogue.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::shell {

// Rights texts by module column (cggl, xsgl, ...).
using RoleRights = QHash<QString, QString>;

struct RoleSave {
    QString refusal; // the notice; empty when saved
    qint64 id = 0;   // the row saved
    QString sn = {};
    bool saved() const { return refusal.isEmpty(); }
};

// `mode` "add" appends a role under the next r_sn, "modi" rewrites the role of row `id`. The
// name is stored trimmed and lightly sanitised and must be unique among the roles; a module
// missing from `rights` is stored empty. The administrator role is never rewritten.
RoleSave saveRole(foundation::Db& db, const QString& mode, qint64 id, const QString& name, const RoleRights& rights);

// The refusal of modifying role `sn`, empty when it may be modified.
QString roleModifyRefusal(const QString& sn);
// The refusal of deleting role `sn`, empty when it may be deleted (after the confirmation).
QString roleDeleteRefusal(foundation::Db& db, const QString& sn);
void deleteRole(foundation::Db& db, qint64 id);

class TF_Role : public QDialog {
    Q_OBJECT
public:
    explicit TF_Role(const FormContext& context);

    void FormActivate();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExitClick();
    bool hasRoles() const;

    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openRoles(qint64 locateId = 0);
    void editRole(const QString& mode);

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Role;
    ui::FormActions* actions_ = nullptr;
};

class TF_Role_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Role_Add(const FormContext& context);

    // The role that mode "modi" works on; the manager sets it to its focused row.
    void setRole(qint64 id) { roleId_ = id; }
    // The row written by the last save.
    qint64 savedId() const { return savedId_; }

    void FormActivate();
    void setChkTree();
    void btnOKClick();
    void btnCancelClick();
    // Not while it shows the administrator role, which keeps every right.
    bool editable() const { return !readOnly_; }

    // The right node of catalogue position `position` (1-based) of module `column`.
    QTreeWidgetItem* rightNode(const QString& column, int position) const;
    // The texts as the tree's checks make them.
    RoleRights checkedRights() const;

    ui::KeyBox* tname = nullptr;
    QTreeWidget* chkTree = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkAll(bool on);

    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    qint64 roleId_ = 0;
    qint64 savedId_ = 0;
    bool readOnly_ = false;
};

} // namespace tarv::shell
