/*
 * Lists, adds, modifies and deletes roles, each kept in qvd_role as a name and seven rights texts
 * where the character at a position stands for the right at that position. The list window opens
 * the edit dialog modally, passing the row through setRole and the mode through the session's
 * formMode. The dialog builds its check tree from the rights catalogue, turns stored texts into
 * ticks and ticks back into texts, and gives them to saveRole. The saved row id then goes back to
 * the list, which reloads and moves to it. The rules on names and on the administrator role sit in
 * free functions that need no window.
 */
#include "shell/role.h"

#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

using foundation::administratorRole;
using foundation::rightsCatalogue;
using foundation::RightsModule;

// Serves both as the dialog's object name and as the key under which editRole asks the registry
// for it.
inline constexpr auto roleAddClass = "TF_Role_Add";
// The item data slot in which a module node keeps its column name.
inline constexpr int moduleColumnRole = Qt::UserRole;

// The enabled conditions depend on the row count, so openRoles refreshes the actions after each
// reload.
const std::vector<ui::FormAction<TF_Role>> roleActions = {
    {.control = "btn_Add", .run = &TF_Role::btn_AddClick},
    {.control = "btn_Modi", .enabled = &TF_Role::hasRoles, .run = &TF_Role::btn_ModiClick},
    {.control = "btn_Dele", .enabled = &TF_Role::hasRoles, .run = &TF_Role::btn_DeleClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Role::btn_ExitClick},
};

const std::vector<ui::FormAction<TF_Role_Add>> roleAddActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .enabled = &TF_Role_Add::editable, .run = &TF_Role_Add::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Role_Add::btnCancelClick},
};

const std::vector<ui::GridColumn> roleColumns = {
    {.field = "r_sn", .caption = "角色编号", .width = 90},
    {.field = "r_name", .caption = "角色名称", .width = 200},
};

// The order matters: saveRole binds the texts by position, so this list must match the column
// order in both its INSERT and its UPDATE. A new catalogue module needs its column here and in
// both statements, or its ticks are not stored.
const QStringList rightsColumns = {QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                                   QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
                                   QStringLiteral("qtcz")};

bool isAdministrator(const QString& sn)
{
    return sn == QLatin1String(administratorRole);
}

} // namespace

// A refusal comes back as text in the result with id 0, and each one returns before the commit. On
// success the result carries the row id and the role number, whether the row is new or rewritten.
RoleSave saveRole(foundation::Db& db, const QString& mode, qint64 id, const QString& name, const RoleRights& rights)
{
    using namespace foundation;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {QStringLiteral("角色名称必须填写！")};
    // The uniqueness queries compare this sanitised form, because it is the form the rows hold.
    // Comparing the raw input could miss a clash.
    const QString stored = sanitizeTextLight(trimmed);
    const bool adding = mode == QLatin1String("add");
    QVariantList texts;
    // Gives exactly seven values whatever the caller passed. With only cggl set to "110", the list
    // is "110" followed by six empty texts.
    for (const QString& column : rightsColumns) texts << rights.value(column);

    // Opened before the name check so that the check, the new number and the write belong to one
    // transaction.
    Transaction t(db);
    RoleSave out;
    if (adding) {
        // An empty scalar is read as "no such row", so any id that comes back means the name is
        // taken.
        if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_role WHERE r_name=? LIMIT 1"), {stored}).isEmpty())
            return {QStringLiteral("角色名称已经存在，请重新输入！")};
        // The number is asked for only after the name has passed, so a refused name never gets
        // this far.
        out.sn = getNextSerial(db, QStringLiteral("qvd_role"), QStringLiteral("r_sn"));
        execSql(db, QStringLiteral("INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{out.sn, stored} + texts);
        // The new row's id is found through the number just written. Should that number occur on
        // several rows, the descending order picks the newest.
        out.id = getScalar(db, QStringLiteral("SELECT id FROM qvd_role WHERE r_sn=? ORDER BY id DESC LIMIT 1"), {out.sn}).toLongLong();
    } else {
        // The number is read from the row itself and not taken from the caller, so the
        // administrator test holds even if a window passes the wrong id.
        out.sn = getScalar(db, QStringLiteral("SELECT r_sn FROM qvd_role WHERE id=?"), {id});
        // Rewriting it would take away the rights beyond the catalogue that its texts hold.
        if (const QString refusal = roleModifyRefusal(out.sn); !refusal.isEmpty()) return {refusal};
        // Leaving out the row's own id lets a role keep its name while only its rights change.
        if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_role WHERE r_name=? AND id<>? LIMIT 1"), {stored, id}).isEmpty())
            return {QStringLiteral("角色名称已经存在，请重新输入！")};
        // Nine values fill nine placeholders in this order: the name, the seven texts, then the id
        // for the WHERE clause.
        execSql(db, QStringLiteral("UPDATE qvd_role SET r_name=?, cggl=?, xsgl=?, kcgl=?, wlzk=?, tjgl=?, rcgl=?, qtcz=? WHERE id=?"),
                QVariantList{stored} + texts + QVariantList{id});
        out.id = id;
    }
    t.commit();
    return out;
}

// Asked twice on purpose: by the list window before the dialog opens, and by saveRole before it
// writes.
QString roleModifyRefusal(const QString& sn)
{
    return isAdministrator(sn) ? QStringLiteral("系统管理员不能修改！") : QString();
}

// Use by a user is tested first, so an administrator role that someone holds is refused as being
// in use, and the other notice appears only when nobody holds it.
QString roleDeleteRefusal(foundation::Db& db, const QString& sn)
{
    if (!foundation::getScalar(db, QStringLiteral("SELECT id FROM qvd_admin WHERE r_sn=? LIMIT 1"), {sn}).isEmpty())
        return QStringLiteral("该角色已在使用，不能删除！");
    if (isAdministrator(sn)) return QStringLiteral("系统管理员不能删除！");
    return {};
}

// Deletes without any test of its own; a caller has to ask roleDeleteRefusal first, as
// btn_DeleClick does.
void deleteRole(foundation::Db& db, qint64 id)
{
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_role WHERE id=?"), {id});
}

// ---------------------------------------------------------------------------------------------
// TF_Role

TF_Role::TF_Role(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), forms_(context.forms),
      Q_Role(context.db, QStringLiteral("Q_Role"))
{
    setObjectName(QStringLiteral("TF_Role"));
    setWindowTitle(QStringLiteral("角色管理"));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(roleColumns);
    cxGrid1->setFooters({ui::GridFooter::count(QStringLiteral("r_sn"))});
    // The row id is the key by which openRoles finds a role again after a reload.
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&Q_Role);

    btn_Add = ui::actionButton("btn_Add", "增加", this);
    btn_Modi = ui::actionButton("btn_Modi", "修改", this);
    btn_Dele = ui::actionButton("btn_Dele", "删除", this);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btn_Exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid1, 1);
    resize(420, 360);

    // Activating a row takes the same path as the modify button, with its empty-list and
    // administrator tests.
    connect(cxGrid1, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
    actions_ = new ui::FormActions(*this, roleActions);
}

void TF_Role::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Counterpart of showEvent: the query is open only while the window is visible, and the next
// showing reads the roles afresh.
void TF_Role::hideEvent(QHideEvent* event)
{
    Q_Role.close();
    QDialog::hideEvent(event);
}

void TF_Role::FormActivate()
{
    cxGrid1->applySession(s_);
    openRoles();
    cxGrid1->setFocus();
}

// Runs the query again, so changes just written appear. A locateId of 0 means that no particular
// row is wanted.
void TF_Role::openRoles(qint64 locateId)
{
    foundation::openQuery(Q_Role, QStringLiteral("SELECT * FROM qvd_role ORDER BY id"));
    if (locateId != 0) cxGrid1->locate(QStringLiteral("id"), locateId);
    // Comes after the reload because hasRoles looks at the grid. Once the last role is deleted,
    // this turns modify and delete off.
    actions_->refresh();
}

bool TF_Role::hasRoles() const
{
    return cxGrid1->rowCount() > 0;
}

// Both modes share this path: prepare the dialog, run it, then reload the list on the row that
// matters.
void TF_Role::editRole(const QString& mode)
{
    auto* add = forms_.form<TF_Role_Add>(QString::fromLatin1(roleAddClass));
    if (!add) return;
    const qint64 current = cxGrid1->currentValue(QStringLiteral("id")).toLongLong();
    // Adding sets 0 explicitly, so an id from an earlier modification does not stay behind in a
    // dialog that is used again.
    add->setRole(mode == QLatin1String("modi") ? current : 0);
    // Must be set before the dialog is shown, since its FormActivate reads the mode, and must last
    // until it ends, since btnOKClick reads it too.
    s_.formMode = mode;
    const int result = ui::execModal(*add);
    s_.formMode.clear();
    // After an accepted add that wrote row 12 the list goes to 12; after a cancelled edit of row 5
    // it returns to 5.
    openRoles(result == QDialog::Accepted ? add->savedId() : current);
}

void TF_Role::btn_AddClick()
{
    editRole(QStringLiteral("add"));
}

void TF_Role::btn_ModiClick()
{
    // Needed although the button is tied to hasRoles, because row activation calls this method
    // directly.
    if (!hasRoles()) return;
    if (const QString refusal = roleModifyRefusal(cxGrid1->currentValue(QStringLiteral("r_sn")).toString());
        !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    editRole(QStringLiteral("modi"));
}

void TF_Role::btn_DeleClick()
{
    if (!hasRoles()) return;
    const QString sn = cxGrid1->currentValue(QStringLiteral("r_sn")).toString();
    if (const QString refusal = roleDeleteRefusal(db_, sn); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除选中的角色吗？"))) return;
    deleteRole(db_, cxGrid1->currentValue(QStringLiteral("id")).toLongLong());
    // No row to locate here, as the one that was focused is gone.
    openRoles();
}

void TF_Role::btn_ExitClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------------
// TF_Role_Add

TF_Role_Add::TF_Role_Add(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session)
{
    setObjectName(QString::fromLatin1(roleAddClass));
    setWindowTitle(QStringLiteral("增加角色"));

    tname = new ui::KeyBox(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(16);

    auto* box = new QGroupBox(QStringLiteral("操作权限"), this);
    box->setObjectName(QStringLiteral("grpRights"));
    chkTree = new QTreeWidget(box);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    chkTree->setColumnCount(1);
    (new QVBoxLayout(box))->addWidget(chkTree);

    chkAll = new QCheckBox(QStringLiteral("全选"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // Listens to clicked, not toggled, because setChecked from code does not emit clicked. With
    // toggled, the setChecked(false) in FormActivate could clear the ticks that setChkTree had
    // just loaded for a stored role.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { checkAll(on); });

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("角色名称："), tname);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(380, 520);

    actions_ = new ui::FormActions(*this, roleAddActions);
    actions_->setEnterMovesOn(true);
}

void TF_Role_Add::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Role_Add::FormActivate()
{
    // Any mode other than "modi" counts as adding, an empty one included; btnOKClick decides the
    // same way.
    const bool adding = s_.formMode != QLatin1String("modi");
    tname->clear();
    // Has to run before the enabling lines below, since it decides readOnly_ for the role being
    // shown.
    setChkTree();
    // A new role starts with every right.
    chkAll->setChecked(adding);
    if (adding) checkAll(true);
    tname->setEnabled(!readOnly_);
    chkTree->setEnabled(!readOnly_);
    chkAll->setEnabled(!readOnly_);
    actions_->refresh();
    tname->setFocus();
}

// Builds the tree unticked from the catalogue, then for "modi" lays the stored role over it. For a
// new role it stops halfway and leaves the ticking to FormActivate.
void TF_Role_Add::setChkTree()
{
    chkTree->clear();
    // Cleared first, so that showing the administrator role once does not lock the dialog for the
    // next role.
    readOnly_ = false;
    for (const RightsModule& m : rightsCatalogue()) {
        auto* module = new QTreeWidgetItem(chkTree, QStringList{m.caption});
        // Loading and saving find a module by this column name, so the order of modules in the
        // catalogue may change. The order of rights within a module may not, because stored texts
        // go by position.
        module->setData(0, moduleColumnRole, m.column);
        // Auto-tristate links a module with its rights: ticking the module ticks its children, and
        // a partial choice shows as half ticked.
        module->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        module->setCheckState(0, Qt::Unchecked);
        for (const QString& caption : m.rights) {
            auto* right = new QTreeWidgetItem(module, QStringList{caption});
            right->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Setting a state, even unticked, is what gives the node a check box. Qt also passes a
            // module's tick on only to children that have a state.
            right->setCheckState(0, Qt::Unchecked);
        }
    }
    chkTree->expandAll();
    if (s_.formMode != QLatin1String("modi")) return;

    const foundation::Record role =
        foundation::readRecord(db_, QStringLiteral("SELECT * FROM qvd_role WHERE id=?"), {roleId_});
    tname->setText(role.text(QStringLiteral("r_name")));
    // The administrator role keeps rights beyond the catalogue, so it is only shown.
    readOnly_ = isAdministrator(role.text(QStringLiteral("r_sn")));
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* module = chkTree->topLevelItem(i);
        const QString text = role.text(module->data(0, moduleColumnRole).toString());
        // The character at p belongs to the child at p. For a module of four rights, "101" ticks
        // the first and third; the second is 0, and the fourth lies past the end of the text and
        // stays unticked.
        for (int p = 0; p < module->childCount(); ++p)
            if (p < text.size() && text.at(p) == QLatin1Char('1')) module->child(p)->setCheckState(0, Qt::Checked);
    }
}

// Sets only the module nodes; their auto-tristate flag carries the state down to the rights.
void TF_Role_Add::checkAll(bool on)
{
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i)
        chkTree->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Positions start at 1 while tree children start at 0. In a module of four rights, 4 gives child
// 3, and both 0 and 5 give null, as does an unknown column.
QTreeWidgetItem* TF_Role_Add::rightNode(const QString& column, int position) const
{
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* module = chkTree->topLevelItem(i);
        if (module->data(0, moduleColumnRole).toString() == column)
            return position >= 1 && position <= module->childCount() ? module->child(position - 1) : nullptr;
    }
    return nullptr;
}

// The reverse of the loading in setChkTree. Each text has one character per right of its module,
// so four rights with the first and third ticked give "1010", and an unticked module gives zeros,
// not an empty text.
RoleRights TF_Role_Add::checkedRights() const
{
    RoleRights rights;
    for (int i = 0; i < chkTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* module = chkTree->topLevelItem(i);
        QString text;
        for (int p = 0; p < module->childCount(); ++p)
            text += module->child(p)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        rights.insert(module->data(0, moduleColumnRole).toString(), text);
    }
    return rights;
}

void TF_Role_Add::btnOKClick()
{
    // In "add" mode saveRole does not use the id. A refusal keeps the dialog open with the name
    // and ticks as entered.
    const RoleSave r = saveRole(db_, s_.formMode == QLatin1String("modi") ? QStringLiteral("modi") : QStringLiteral("add"),
                                roleId_, tname->text(), checkedRights());
    if (!r.saved()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Stored before accept, because editRole reads savedId as soon as the modal run ends.
    savedId_ = r.id;
    accept();
}

void TF_Role_Add::btnCancelClick()
{
    reject();
}

} // namespace tarv::shell
