/*
 * Keeps the department list: TF_Dept shows and deletes departments, TF_Dept_Sele enters or renames
 * one, and the free functions do the database work. The two dialogs work together through the
 * session's formMode, the id passed to setDept, and savedId, which the list reads after an
 * accepted entry. On 确定 the chosen name goes back to the form that the session's formCaller stands
 * for, where the department box is refilled and set. The list's query is open only while its
 * dialog is shown.
 */
#include "shell/dept.h"

#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

// Serves as both registry key and object name.
inline constexpr auto deptSeleClass = "TF_Dept_Sele";
// A department number (de_sn), not a row id.
inline constexpr auto builtInDept = "100001";

// 修改 and 删除 depend on hasDepts, so openDepts refreshes these actions after each query.
const std::vector<ui::FormAction<TF_Dept>> deptActions = {
    {.control = "btnAdd", .run = &TF_Dept::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Dept::hasDepts, .run = &TF_Dept::btnModiClick},
    {.control = "btnDel", .enabled = &TF_Dept::hasDepts, .run = &TF_Dept::btnDelClick},
    {.control = "btnOK", .run = &TF_Dept::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Dept::btnExitClick},
};

const std::vector<ui::FormAction<TF_Dept_Sele>> deptSeleActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Dept_Sele::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Dept_Sele::btnExitClick},
};

// The id is not shown, yet the query must still deliver it: it is the grid's key and what editing
// and deleting work by.
const std::vector<ui::GridColumn> deptColumns = {
    {.field = "de_sn", .caption = "部门编号", .width = 90},
    {.field = "de_name", .caption = "部门名称", .width = 220},
};

// The entries whose department list the manager refills, by the caller code they set.
QString entryOf(const QString& formCaller)
{
    // The match is exact. Any other caller code yields an empty name, which handDeptBack takes as
    // nobody to hand back to.
    if (formCaller == QLatin1String("fyjsr_add")) return QStringLiteral("TF_Fyjsr_Add");
    if (formCaller == QLatin1String("fyjsr_add1")) return QStringLiteral("TF_Fyjsr_Add1");
    return {};
}

} // namespace

ui::ComboItems deptComboItems(foundation::Db& db)
{
    // The stored departments come first; the entry for a new department is added last, under a key
    // of its own in place of a department number.
    ui::ComboItems items = ui::codeComboItems(db, QStringLiteral("qvd_dept"), QStringLiteral("de_name"),
                                              QStringLiteral("de_sn"), QStringLiteral("id"), {});
    items.append({QString::fromUtf8(newDeptItem), QString::fromLatin1(ui::allItemKey)});
    return items;
}

void fillDeptCombo(QComboBox& box, foundation::Db& db)
{
    ui::setComboItems(box, deptComboItems(db));
}

// Adds a department in mode "add"; any other mode renames the row with this id. A name of blanks
// only is refused before the transaction starts. On success the result carries the id of the row,
// new or renamed.
DeptSave saveDept(foundation::Db& db, const QString& mode, qint64 id, const QString& name)
{
    using namespace foundation;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {QStringLiteral("部门名称必须填写！")};
    const QString stored = sanitizeText(trimmed);
    Transaction t(db);
    DeptSave out;
    if (mode == QLatin1String("add")) {
        // Drawn inside the same transaction as the insert, so the number and its row are committed
        // together.
        const QString sn = getNextSerial(db, QStringLiteral("qvd_dept"), QStringLiteral("de_sn"));
        execSql(db, QStringLiteral("INSERT INTO qvd_dept (de_sn, de_name) VALUES (?, ?)"), {sn, stored});
        // Finds the new row's id by its number; the descending order picks the newest row should a
        // number occur twice.
        out.id = getScalar(db, QStringLiteral("SELECT id FROM qvd_dept WHERE de_sn=? ORDER BY id DESC LIMIT 1"), {sn}).toLongLong();
    } else {
        // Expense and income rows hold only the number, so the new name shows everywhere.
        execSql(db, QStringLiteral("UPDATE qvd_dept SET de_name=? WHERE id=?"), {stored, id});
        out.id = id;
    }
    t.commit();
    return out;
}

// Gives the reason against deleting, or an empty string when there is none. The built-in
// department is refused whether used or not; others are refused once a single row of qvd_yyfy
// holds their number.
QString deptDeleteRefusal(foundation::Db& db, const QString& sn)
{
    if (sn == QLatin1String(builtInDept)) return QStringLiteral("该部门是系统内置部门，不能删除！");
    if (!foundation::getScalar(db, QStringLiteral("SELECT id FROM qvd_yyfy WHERE de_sn=? LIMIT 1"), {sn}).isEmpty())
        return QStringLiteral("该部门已经在使用，不能删除！");
    return {};
}

// Deletes without asking anything: the caller must have had an empty answer from deptDeleteRefusal
// first.
void deleteDept(foundation::Db& db, qint64 id)
{
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_dept WHERE id=?"), {id});
}

// Returns true only if the caller's box was found and refilled. The form is looked up with
// existing, so an entry that is not there is not created just to receive a name.
bool handDeptBack(FormRegistry& forms, foundation::Db& db, const QString& formCaller, const QString& name)
{
    const QString entry = entryOf(formCaller);
    if (entry.isEmpty()) return false;
    QDialog* form = forms.existing(entry);
    auto* comDept = form ? form->findChild<QComboBox*>(QStringLiteral("comDept")) : nullptr;
    if (!comDept) return false;
    // The refill has to come before the search, as a department added just now is not in the old
    // list.
    fillDeptCombo(*comDept, db);
    // Names may repeat: the first one of that name is taken.
    comDept->setCurrentIndex(comDept->findText(name, Qt::MatchExactly));
    return true;
}

// ---------------------------------------------------------------------------------------------
// TF_Dept

TF_Dept::TF_Dept(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), forms_(context.forms),
      Q_Dept(context.db, QStringLiteral("Q_Dept"))
{
    // Builds the list without querying; the data arrive with the first show.
    setObjectName(QStringLiteral("TF_Dept"));
    setWindowTitle(QStringLiteral("部门管理"));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(deptColumns);
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setModel(&Q_Dept);

    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDel = ui::actionButton("btnDel", "删除", this);
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDel}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid1, 1);
    resize(420, 340);

    // Activating a row edits it, as 修改 does.
    connect(cxGrid1, &ui::Grid::activated, this, [this] { btnModiClick(); });
    // Must exist before the first openDepts, which refreshes it; that runs from FormActivate,
    // after construction.
    actions_ = new ui::FormActions(*this, deptActions);
}

// Each show queries afresh, which also reopens what hideEvent closed.
void TF_Dept::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Dept::hideEvent(QHideEvent* event)
{
    // After this the grid has no open query behind it, so anything needed from the current row
    // must be read before the dialog hides.
    Q_Dept.close();
    QDialog::hideEvent(event);
}

void TF_Dept::FormActivate()
{
    cxGrid1->applySession(s_);
    openDepts();
    cxGrid1->setFocus();
}

// Reruns the query and focuses the row with locateId; 0 means no particular row. The refresh comes
// last because hasDepts counts the rows just loaded.
void TF_Dept::openDepts(qint64 locateId)
{
    foundation::openQuery(Q_Dept, QStringLiteral("SELECT * FROM qvd_dept ORDER BY id"));
    if (locateId != 0) cxGrid1->locate(QStringLiteral("id"), locateId);
    actions_->refresh();
}

bool TF_Dept::hasDepts() const
{
    return cxGrid1->rowCount() > 0;
}

// Runs the entry dialog for one department. Its id and mode must be set before execModal, because
// TF_Dept_Sele reads them as it is shown. The mode is cleared afterwards so that it does not
// linger in the shared session. A cancelled entry returns to the row that was current before.
void TF_Dept::editDept(const QString& mode)
{
    auto* sele = forms_.form<TF_Dept_Sele>(QString::fromLatin1(deptSeleClass));
    if (!sele) return;
    const qint64 current = cxGrid1->currentValue(QStringLiteral("id")).toLongLong();
    sele->setDept(mode == QLatin1String("modi") ? current : 0);
    s_.formMode = mode;
    const int result = ui::execModal(*sele);
    s_.formMode.clear();
    // The row just saved stays focused, so 确定 hands a new department straight back.
    openDepts(result == QDialog::Accepted ? sele->savedId() : current);
}

void TF_Dept::btnAddClick()
{
    editDept(QStringLiteral("add"));
}

void TF_Dept::btnModiClick()
{
    // Checked here too, because activating a row calls this directly and not through the action
    // table.
    if (hasDepts()) editDept(QStringLiteral("modi"));
}

void TF_Dept::btnDelClick()
{
    if (!hasDepts()) return;
    // Use is checked by number, since that is what the expense rows hold, while the deletion below
    // goes by row id.
    if (const QString refusal = deptDeleteRefusal(db_, cxGrid1->currentValue(QStringLiteral("de_sn")).toString());
        !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该部门信息吗！"))) return;
    deleteDept(db_, cxGrid1->currentValue(QStringLiteral("id")).toLongLong());
    openDepts();
}

void TF_Dept::btnOKClick()
{
    // The name is read before accept, which hides the dialog and so closes the query. The result
    // is ignored: the dialog closes the same way when there is no box to fill.
    handDeptBack(forms_, db_, s_.formCaller, cxGrid1->currentValue(QStringLiteral("de_name")).toString());
    accept();
}

void TF_Dept::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------------
// TF_Dept_Sele

TF_Dept_Sele::TF_Dept_Sele(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session)
{
    // Same name as the registry key under which editDept asks for this form.
    setObjectName(QString::fromLatin1(deptSeleClass));
    setWindowTitle(QStringLiteral("部门信息"));
    tname = new ui::KeyBox(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("部门名称："), tname);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(340, 110);

    auto* actions = new ui::FormActions(*this, deptSeleActions);
    // Enter moves on from the name field, so a name can be entered and saved from the keyboard.
    actions->setEnterMovesOn(true);
}

void TF_Dept_Sele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at each show, so text left from an earlier entry is replaced: by the stored name in mode
// "modi", otherwise by an empty field.
void TF_Dept_Sele::FormActivate()
{
    if (s_.formMode == QLatin1String("modi"))
        tname->setText(foundation::getScalar(db_, QStringLiteral("SELECT de_name FROM qvd_dept WHERE id=?"), {deptId_}));
    else
        tname->clear();
    tname->setFocus();
}

void TF_Dept_Sele::btnSaveClick()
{
    // Every mode but "modi" saves as a new department, matching the empty field FormActivate shows
    // for it.
    const DeptSave r = saveDept(db_, s_.formMode == QLatin1String("modi") ? QStringLiteral("modi") : QStringLiteral("add"),
                                deptId_, tname->text());
    if (!r.saved()) {
        // The dialog stays open with the text as typed, so the name can be corrected.
        ui::msg().notice(r.refusal);
        return;
    }
    // Set before accept, as editDept reads it once the modal run ends in Accepted.
    savedId_ = r.id;
    accept();
}

void TF_Dept_Sele::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
