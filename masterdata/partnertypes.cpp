/*
 * Lists, edits and deletes the rows of three small classification tables and keeps the names
 * copied onto partner rows in step, with one set of functions driven by a constant descriptor per
 * table. The functions build their SQL from the descriptor's table and column names, bind typed
 * text as parameters, and report a refusal as text that the dialogs show. PartnerListDialog reruns
 * its query on show, on a filter change and after an edit, while customer types are renamed
 * through TF_Khgl_Type_Sele, which ends in the same saveListRow. For the type lists the current
 * name goes back to a combo box of the editor that the session's formCaller names. That hand-over
 * has to come before the dialog closes, because hiding it closes the query behind the grid.
 */
#include "masterdata/partnertypes.h"

#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::SqlParams;

// With fixedRows set, saveListRow throws on an empty key and deleteRefusal throws on any key, so
// the empty inUseText and deleteQuestion are not reached. The null defaultColumn keeps the default
// flag out of every statement built for this list.
const PartnerListKind customerTypeList = {
    .list = PartnerList::CustomerType,
    .formClass = "TF_Khgl_Type",
    .caption = "客户类型",
    .tabCaption = "",
    .queryName = "Q_Khtype",
    .table = "qvd_khtype",
    .keyColumn = "kt_sn",
    .nameColumn = "kt_name",
    .shortCodeColumn = nullptr,
    .defaultColumn = nullptr,
    .keyCaption = "类型编号",
    .nameCaption = "类型名称",
    .editCaption = "类型名称：",
    .nameLength = 16,
    .fixedRows = true,
    .fullSanitize = true,
    .filterCaption = nullptr,
    .emptyNameText = "级别名称必须填写！",
    .inUseText = "",
    .deleteQuestion = "",
    .callerPrefix = "khgl",
    .blankFirstItem = false,
    .boxKeyed = true,
    .handBack = HandBack::OnOK,
};

// Partners hold this type by name alone, so the editor's box is filled with plain texts behind an
// empty first item. Handing back on exit means the button that closes the list also delivers the
// choice.
const PartnerListKind supplierTypeList = {
    .list = PartnerList::SupplierType,
    .formClass = "TF_Ghsgl_Type",
    .caption = "基本资料设置",
    .tabCaption = "供货商类型设置",
    .queryName = "Q_GhsType",
    .table = "qvd_ghstype",
    .keyColumn = "gt_sn",
    .nameColumn = "gt_name",
    .shortCodeColumn = nullptr,
    .defaultColumn = "gt_default",
    .keyCaption = "编号",
    .nameCaption = "供货商类型",
    .editCaption = "供货商类型：",
    .nameLength = 32,
    .fixedRows = false,
    .fullSanitize = false,
    .filterCaption = nullptr,
    .emptyNameText = "供货商类型名称必须填写！",
    .inUseText = "该类型供货商在使用，不能删除！",
    .deleteQuestion = "您确定要删除当前类型吗！",
    .callerPrefix = "ghsgl",
    .blankFirstItem = true,
    .boxKeyed = false,
    .handBack = HandBack::OnExit,
};

// The only list with a filter and a short code. The null callerPrefix makes typeCallerForm answer
// nullptr, which fits HandBack::None.
const PartnerListKind zoneList = {
    .list = PartnerList::Zone,
    .formClass = "TF_Zone",
    .caption = "基本资料设置",
    .tabCaption = "所属地区设置",
    .queryName = "Q_Zone",
    .table = "qvd_zone",
    .keyColumn = "z_sn",
    .nameColumn = "z_name",
    .shortCodeColumn = "z_jm",
    .defaultColumn = "z_default",
    .keyCaption = "编号",
    .nameCaption = "所属地区",
    .editCaption = "所属地区：",
    .nameLength = 16,
    .fixedRows = false,
    .fullSanitize = false,
    .filterCaption = "输入地区信息查询：",
    .emptyNameText = "地区名称必须填写！",
    // Customers and suppliers alike: the one text the list has.
    .inUseText = "该地区供货商在使用，不能删除！",
    .deleteQuestion = "您确定要删除当前地区吗！",
    .callerPrefix = nullptr,
    .blankFirstItem = false,
    .boxKeyed = false,
    .handBack = HandBack::None,
};

namespace {

// For table, column, form and control names, which are plain ASCII; captions and messages hold
// Chinese text and must go through u8 instead.
QString name(const char* identifier)
{
    return QLatin1String(identifier);
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Fills only identifiers from the descriptor into the pattern. Values stay as ? and are bound by
// the caller, so typed text does not become part of the SQL.
QString listSql(const PartnerListKind& kind, const char* pattern)
{
    return foundation::sqlWithNames(pattern, {{"{table}", kind.table}, {"{key}", kind.keyColumn}, {"{name}", kind.nameColumn}});
}

// Takes the name as stored, after cleaning and cutting, so that the code belongs to the text the
// list really shows.
QString shortCode(const QString& storedName)
{
    return foundation::getPinyinInitialsAnsi(storedName);
}

// Another row of the list (not `key`) carrying the name.
bool listedElsewhere(Db& db, const PartnerListKind& kind, const QString& key, const QString& listName)
{
    return !getScalar(db, listSql(kind, "SELECT 1 FROM {table} WHERE {name}=? AND {key}<>? LIMIT 1"), {listName, key}).isEmpty();
}

// The partners of the old name take the new one, whole values only. While another row of the
// list keeps the old name, a partner may mean that row: only partners that store the renamed
// row's key follow.
int carryRename(Db& db, const PartnerListKind& kind, const QString& key, const QString& oldName, const QString& newName)
{
    // Example: customer types 1001 and 1002 are both called A, and 1001 becomes B. Only customers
    // with kt_name A and kt_sn 1001 change. Two zones sharing a name have no key on the partners,
    // so both holders are skipped and 0 is returned.
    const bool ambiguous = listedElsewhere(db, kind, key, oldName);
    int carried = 0;
    for (const NameHolder& h : partnerNameHolders) {
        if (h.list != kind.list) continue;
        if (ambiguous && !h.keyColumn) continue;
        // %2 occurs twice and both places take the same column, so the bound order is new name,
        // old name and then, if ambiguous, the key.
        QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(name(h.table), name(h.column));
        SqlParams params{newName, oldName};
        if (ambiguous) {
            sql += QStringLiteral(" AND %1=?").arg(name(h.keyColumn));
            params << key;
        }
        carried += execSql(db, sql, params);
    }
    return carried;
}

const char* const callerForms[][2] = {
    {"khgl_add", "TF_Khgl_Add"},
    {"khgl_modi", "TF_Khgl_Modi"},
    {"ghsgl_add", "TF_Ghsgl_Add"},
    {"ghsgl_modi", "TF_Ghsgl_Modi"},
};

// The retail type: its customers keep their type when the modify editor asks for one.
constexpr auto retailType = "1000";

} // namespace

// Should a key occur more than once, the row with the lowest id is taken. Returns nullopt when the
// row is gone, which callers treat as nothing to do.
std::optional<ListRow> loadListRow(Db& db, const PartnerListKind& kind, const QString& key)
{
    QString sql = listSql(kind, "SELECT {key} AS k, {name} AS n");
    if (kind.defaultColumn) sql += QStringLiteral(", %1 AS d").arg(name(kind.defaultColumn));
    sql += listSql(kind, " FROM {table} WHERE {key}=? ORDER BY id LIMIT 1");
    foundation::RowSet row = foundation::openSelect(db, sql, {key});
    if (!row.next()) return std::nullopt;
    // The test of defaultColumn must come first: without that column the select has no field d to
    // read.
    return ListRow{row.text(QStringLiteral("k")), row.text(QStringLiteral("n")),
                   kind.defaultColumn && row.integer(QStringLiteral("d")) != 0};
}

// The typed text counts only for a kind with a filterCaption; for the others the parameters stay
// empty and the whole list is selected.
ListQuery listQuery(const PartnerListKind& kind, const QString& typed)
{
    QString sql = listSql(kind, "SELECT id, {key}, {name}");
    if (kind.shortCodeColumn) sql += QStringLiteral(", ") + name(kind.shortCodeColumn);
    // The flag is turned into a tick under its own column name, so the grid finds the field it was
    // set up with. A NULL flag falls to ELSE and shows blank. Code that needs the flag as a number
    // has to use loadListRow.
    if (kind.defaultColumn)
        sql += QStringLiteral(", CASE WHEN %1<>0 THEN '√' ELSE '' END AS %1").arg(name(kind.defaultColumn));
    sql += QStringLiteral(" FROM ") + name(kind.table);
    ListQuery out;
    if (kind.filterCaption) {
        QStringList fields{name(kind.keyColumn), name(kind.nameColumn)};
        if (kind.shortCodeColumn) fields << name(kind.shortCodeColumn);
        const QString text = foundation::sanitizeText(typed.trimmed()).toUpper();
        const foundation::SqlCondition where = ui::whereOf({ui::GridCondition::containsAny(text, fields)});
        sql += QStringLiteral(" WHERE ") + where.text;
        out.params = where.values;
    }
    out.sql = sql + QStringLiteral(" ORDER BY id");
    return out;
}

// Cleans the name, then inserts or updates the row and carries a rename, with one commit at the
// end. An empty key means a new row, so a caller that is changing a row must not pass one by
// accident.
ListSaved saveListRow(Db& db, const PartnerListKind& kind, const QString& key, const QString& typedName, bool isDefault)
{
    if (key.isEmpty() && kind.fixedRows) throw std::invalid_argument("rows are never added to this list");
    const QString trimmed = typedName.trimmed();
    if (trimmed.isEmpty()) return {u8(kind.emptyNameText)};
    // The cut comes last, so the limit holds for the cleaned text, whatever cleaning did to its
    // length. It counts QChar units: a Chinese character of the common range counts as 1, not as
    // its bytes.
    const QString stored =
        (kind.fullSanitize ? foundation::sanitizeText(trimmed) : foundation::sanitizeTextLight(trimmed)).left(kind.nameLength);

    foundation::Transaction t(db);
    ListSaved out;
    QString oldName;
    // The old name has to be read before the update below overwrites it, as carryRename searches
    // the partners by it.
    if (!key.isEmpty()) {
        const std::optional<ListRow> row = loadListRow(db, kind, key);
        if (!row) return {};
        oldName = row->name;
    }
    const bool setDefault = kind.defaultColumn != nullptr;
    // Runs before the row's own write, which then sets its flag to 1; the other order would clear
    // the new default too. Unticking a row clears no other row and picks no replacement, so a list
    // may end up without a default.
    if (setDefault && isDefault) execSql(db, QStringLiteral("UPDATE %1 SET %2=0").arg(name(kind.table), name(kind.defaultColumn)));

    // columns and values grow in step, since the placeholders are bound by position. Whatever is
    // added to one must be added to the other at the same place.
    QStringList columns{name(kind.nameColumn)};
    SqlParams values{stored};
    if (kind.shortCodeColumn) {
        columns << name(kind.shortCodeColumn);
        values << shortCode(stored);
    }
    if (setDefault) {
        columns << name(kind.defaultColumn);
        values << (isDefault ? 1 : 0);
    }
    // A new zone gives the columns z_name, z_jm, z_default, z_sn and four placeholders, with the
    // new serial bound last.
    if (key.isEmpty()) {
        out.key = foundation::getNextSerial(db, name(kind.table), name(kind.keyColumn));
        columns << name(kind.keyColumn);
        values << out.key;
        execSql(db,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(name(kind.table), columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                values);
    } else {
        out.key = key;
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral("=?");
        // The key goes in after all the SET values because its placeholder stands in the WHERE.
        // For a supplier type: UPDATE qvd_ghstype SET gt_name=?,gt_default=? WHERE gt_sn=?, bound
        // as name, flag, key.
        values << key;
        execSql(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(name(kind.table), sets.join(u','), name(kind.keyColumn)),
                values);
        // Compares the stored form, not the typed one: typing blanks around an unchanged name, or
        // changing only the default, leaves the partners untouched.
        if (stored != oldName) out.carried = carryRename(db, kind, key, oldName, stored);
    }
    t.commit();
    out.name = stored;
    return out;
}

// Looks by name alone and stops at the first holder that matches; a zone is looked for on
// customers and on suppliers. If two rows of the list share a name, a partner storing it blocks
// the deletion of both.
bool nameInUse(Db& db, const PartnerListKind& kind, const QString& listName)
{
    // A row without a name counts as unused, even if partners have an empty value in that column.
    if (listName.isEmpty()) return false;
    for (const NameHolder& h : partnerNameHolders) {
        if (h.list != kind.list) continue;
        if (!getScalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1").arg(name(h.table), name(h.column)), {listName})
                 .isEmpty())
            return true;
    }
    return false;
}

// A row that no longer exists meets no refusal; deleteListRow then reports deleted as false.
// Throws for a fixed list, so a delete must not be offered there.
QString deleteRefusal(Db& db, const PartnerListKind& kind, const QString& key)
{
    if (kind.fixedRows) throw std::invalid_argument("rows are never deleted from this list");
    const std::optional<ListRow> row = loadListRow(db, kind, key);
    if (row && nameInUse(db, kind, row->name)) return u8(kind.inUseText);
    return {};
}

ListDeleted deleteListRow(Db& db, const PartnerListKind& kind, const QString& key)
{
    foundation::Transaction t(db);
    // A partner may have taken the name since the question was asked.
    if (QString refusal = deleteRefusal(db, kind, key); !refusal.isEmpty()) return {refusal};
    ListDeleted out;
    out.deleted = execSql(db, listSql(kind, "DELETE FROM {table} WHERE {key}=?"), {key}) > 0;
    t.commit();
    return out;
}

// The prefix test keeps the lists apart: with formCaller ghsgl_add, the customer type list gets
// nullptr although callerForms has an entry for it. A caller with the right prefix but no entry
// gives nullptr as well.
const char* typeCallerForm(const PartnerListKind& kind, const QString& formCaller)
{
    if (!kind.callerPrefix || !formCaller.startsWith(name(kind.callerPrefix) + u'_')) return nullptr;
    for (const auto& [caller, form] : callerForms)
        if (formCaller == name(caller)) return form;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Escape shares btnExitClick here, which hands nothing back because this list hands back on OK.
const std::vector<ui::FormAction<PartnerListDialog>> fixedListActions = {
    {.control = "btnModi", .enabled = &PartnerListDialog::hasRows, .run = &PartnerListDialog::btnModiClick},
    {.control = "btnOK", .run = &PartnerListDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &PartnerListDialog::btnExitClick},
};

// Escape has an entry of its own because btnExit hands the current supplier type back. Joining the
// two would make Escape change the editor's box.
const std::vector<ui::FormAction<PartnerListDialog>> editedListActions = {
    {.control = "btnAdd", .enabled = &PartnerListDialog::canAdd, .run = &PartnerListDialog::btnAddClick},
    {.control = "btnModi", .enabled = &PartnerListDialog::canModify, .run = &PartnerListDialog::btnModiClick},
    {.control = "btnDele", .enabled = &PartnerListDialog::hasRows, .run = &PartnerListDialog::btnDeleClick},
    {.control = "btnExit", .run = &PartnerListDialog::btnExitClick},
    {.control = "btnPanelOK", .run = &PartnerListDialog::btnPanelOKClick},
    {.control = "btnPanelExit", .run = &PartnerListDialog::btnPanelExitClick},
    {.keys = {Qt::Key_Escape}, .run = &PartnerListDialog::escape},
};

using ui::named;

} // namespace

// Builds only the controls the kind needs, so tKey, Panel1 with its fields, btnOK, btnAdd and
// btnDele may stay null and are tested, or used only for the kinds that have them. The descriptor
// is kept by reference and must outlive the dialog, as the three constants do.
PartnerListDialog::PartnerListDialog(const shell::FormContext& c, const PartnerListKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db), s_(c.session), forms_(c.forms), query_(c.db, name(kind.queryName))
{
    setObjectName(name(kind.formClass));
    setWindowTitle(u8(kind.caption));

    QWidget* page = this;
    // Tests the first character, so tabCaption must be an empty string and not nullptr when no tab
    // is wanted. Without a tab, page stays the dialog itself and takes the body layout directly.
    if (*kind.tabCaption) {
        cxPageControl1 = named(new QTabWidget(this), "cxPageControl1");
        page = new QWidget(cxPageControl1);
        cxPageControl1->addTab(page, u8(kind.tabCaption));
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(cxPageControl1);
    }

    cxGrid1 = named(new ui::Grid(page), "cxGrid1");
    std::vector<ui::GridColumn> columns = {
        {.field = name(kind.keyColumn), .caption = u8(kind.keyCaption), .width = 70},
        {.field = name(kind.nameColumn), .caption = u8(kind.nameCaption), .width = 150},
    };
    if (kind.shortCodeColumn) columns.push_back({.field = name(kind.shortCodeColumn), .caption = QStringLiteral("简码")});
    if (kind.defaultColumn)
        columns.push_back({.field = name(kind.defaultColumn), .caption = QStringLiteral("默认选择"), .width = 60,
                           .alignment = Qt::AlignCenter});
    cxGrid1->setColumns(std::move(columns));
    cxGrid1->setKeyField(name(kind.keyColumn));
    cxGrid1->setAutoColumnWidth(true);
    cxGrid1->setModel(&query_);

    auto* left = new QVBoxLayout;
    if (kind.filterCaption) {
        tKey = named(new ui::KeyBox(page), "tKey");
        auto* filter = new QHBoxLayout;
        filter->addWidget(new QLabel(u8(kind.filterCaption), page));
        filter->addWidget(tKey, 1);
        left->addLayout(filter);
        // Each change of the text reruns the query; showEvent blocks this signal while it clears
        // the box.
        connect(tKey, &QLineEdit::textChanged, this, [this] { openList(); });
    }
    left->addWidget(cxGrid1, 1);

    auto* buttons = new QVBoxLayout;
    if (kind.fixedRows) {
        btnModi = ui::actionButton("btnModi", "修改", page);
        btnOK = ui::actionButton("btnOK", "确定", page);
        btnExit = ui::actionButton("btnExit", "退出", page);
        for (QPushButton* b : {btnModi, btnOK, btnExit}) buttons->addWidget(b);
    } else {
        btnAdd = ui::actionButton("btnAdd", "添加", page);
        btnModi = ui::actionButton("btnModi", "修改", page);
        btnDele = ui::actionButton("btnDele", "删除", page);
        btnExit = ui::actionButton("btnExit", "退出", page);
        for (QPushButton* b : {btnAdd, btnModi, btnDele, btnExit}) buttons->addWidget(b);

        auto* frame = named(new QFrame(page), "Panel1");
        frame->setFrameShape(QFrame::StyledPanel);
        Panel1 = frame;
        tname = named(new ui::KeyBox(Panel1), "tname");
        tname->setMaxLength(kind.nameLength);
        cbDefault = named(new QCheckBox(QStringLiteral("默认选择"), Panel1), "cbDefault");
        btnPanelOK = ui::actionButton("btnPanelOK", "确定", Panel1);
        btnPanelExit = ui::actionButton("btnPanelExit", "退出", Panel1);
        auto* panel = new QHBoxLayout(Panel1);
        panel->addWidget(new QLabel(u8(kind.editCaption), Panel1));
        panel->addWidget(tname, 1);
        panel->addWidget(cbDefault);
        panel->addWidget(btnPanelOK);
        panel->addWidget(btnPanelExit);
        // Hidden explicitly, because canAdd asks isHidden, which is false for a child nobody has
        // hidden even before the dialog is shown.
        Panel1->hide();
        left->addWidget(Panel1);
    }
    buttons->addStretch();
    auto* body = new QHBoxLayout(page == this ? static_cast<QWidget*>(this) : page);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    resize(kind.shortCodeColumn ? 480 : 400, 320);

    // Activating a row chooses it in the fixed list and starts an edit in the others, unless the
    // panel is already open, where it would overwrite the text being typed.
    connect(cxGrid1, &ui::Grid::activated, this, [this] {
        if (kind_.fixedRows) btnOKClick();
        else if (canModify()) btnModiClick();
    });
    // openList and showPanel call refresh through this pointer, so neither may run before it is
    // set; their first use is in showEvent.
    actions_ = new ui::FormActions(*this, kind.fixedRows ? fixedListActions : editedListActions);
    actions_->setEnterMovesOn(true);
}

PartnerListDialog::~PartnerListDialog() = default;

bool PartnerListDialog::hasRows() const
{
    return cxGrid1->rowCount() > 0;
}

// Open for adding while the edit panel is closed. A fixed list has no panel and gets true, which
// leaves canModify to depend on the rows alone.
bool PartnerListDialog::canAdd() const
{
    return !Panel1 || Panel1->isHidden();
}

bool PartnerListDialog::canModify() const
{
    return hasRows() && canAdd();
}

// Each showing starts afresh: no filter, no half-finished edit and newly read rows.
void PartnerListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cxGrid1->applySession(s_);
    if (tKey) {
        // Without the blocker, clearing a filled filter would run the query here and again a few
        // lines below.
        const QSignalBlocker quiet(tKey);
        tKey->clear();
    }
    modifying_ = false;
    showPanel(false);
    openList();
    cxGrid1->setFocus();
}

void PartnerListDialog::hideEvent(QHideEvent* event)
{
    query_.close();
    QDialog::hideEvent(event);
}

// Reloads the list and, given a key, returns to that row. After a save, a row that does not match
// the filter text is not among the rows to locate.
void PartnerListDialog::openList(const QString& locateKey)
{
    const ListQuery q = listQuery(kind_, tKey ? tKey->text() : QString());
    foundation::openQuery(query_, q.sql, q.params);
    if (!locateKey.isEmpty()) cxGrid1->locate(name(kind_.keyColumn), locateKey);
    // The new row count can switch buttons on or off, as hasRows is read from the grid.
    actions_->refresh();
}

void PartnerListDialog::showPanel(bool on)
{
    if (!Panel1) return;
    // The visibility is set before the refresh, since canAdd and canModify read it, and before the
    // focus, since a hidden edit cannot take it.
    Panel1->setVisible(on);
    actions_->refresh();
    if (on) tname->setFocus();
}

void PartnerListDialog::btnAddClick()
{
    modifying_ = false;
    tname->clear();
    cbDefault->setChecked(false);
    showPanel(true);
}

void PartnerListDialog::btnModiClick()
{
    if (!hasRows()) return;
    const QString key = cxGrid1->currentValue(name(kind_.keyColumn)).toString();
    if (kind_.fixedRows) {
        // The rename dialog saves by itself; the list is reloaded only when it reports success,
        // and the renamed type becomes current again.
        auto* rename = forms_.form<TF_Khgl_Type_Sele>(QStringLiteral("TF_Khgl_Type_Sele"));
        if (rename && rename->rename(key)) openList(key);
        return;
    }
    // Read from the table and not from the grid, whose default column holds a tick text. If the
    // row has been deleted meanwhile, the panel stays closed.
    const std::optional<ListRow> row = loadListRow(db_, kind_, key);
    if (!row) return;
    modifying_ = true;
    tname->setText(row->name);
    cbDefault->setChecked(row->isDefault);
    showPanel(true);
}

void PartnerListDialog::btnPanelOKClick()
{
    const QString key = modifying_ ? cxGrid1->currentValue(name(kind_.keyColumn)).toString() : QString();
    // An empty key would tell saveListRow to add a row, so a modification without a current row
    // stops here.
    if (modifying_ && key.isEmpty()) return;
    const ListSaved saved = saveListRow(db_, kind_, key, tname->text(), cbDefault->isChecked());
    // A refusal, such as a name of blanks only, leaves the panel open with the text in place to be
    // corrected.
    if (!saved.ok()) {
        ui::msg().notice(saved.refusal);
        return;
    }
    showPanel(false);
    openList(saved.key);
}

void PartnerListDialog::btnPanelExitClick()
{
    showPanel(false);
}

void PartnerListDialog::btnDeleClick()
{
    if (!hasRows()) return;
    const QString key = cxGrid1->currentValue(name(kind_.keyColumn)).toString();
    // Asked first so that the user is not made to confirm a delete that would be refused.
    // deleteListRow can still refuse afterwards, and the list is reloaded in either case.
    if (QString refusal = deleteRefusal(db_, kind_, key); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(u8(kind_.deleteQuestion))) return;
    const ListDeleted out = deleteListRow(db_, kind_, key);
    if (!out.ok()) ui::msg().notice(out.refusal);
    openList();
}

void PartnerListDialog::handBackCurrent()
{
    // Each step may find nothing: no matching caller, no such form, no comType in it. Then the
    // list closes like a plain one.
    const char* formClass = typeCallerForm(kind_, s_.formCaller);
    QWidget* form = formClass ? forms_.existing(QLatin1String(formClass)) : nullptr;
    auto* box = form ? form->findChild<QComboBox*>(QStringLiteral("comType")) : nullptr;
    if (!box) return;
    // Looks at the type stored for the customer in formKey, not at what the editor's box shows.
    // For the retail type the box is neither refilled nor changed.
    if (kind_.list == PartnerList::CustomerType && s_.formCaller == u"khgl_modi" &&
        getScalar(db_, QStringLiteral("SELECT kt_sn FROM qvd_khxx WHERE kh_sn=?"), {s_.formKey}) == QLatin1String(retailType))
        return;
    const QString current = cxGrid1->currentValue(name(kind_.nameColumn)).toString();
    // Refilled before choosing, as rows may have been added or renamed in this dialog and the box
    // would still hold the old names.
    if (kind_.boxKeyed)
        ui::fillCodeCombo(*box, db_, name(kind_.table), name(kind_.nameColumn), name(kind_.keyColumn), QStringLiteral("id"), {});
    else
        ui::fillTextCombo(*box, db_, name(kind_.table), name(kind_.nameColumn), QStringLiteral("id"), kind_.blankFirstItem, {});
    // findText gives -1 for a name that is not in the box, and index -1 leaves nothing chosen.
    box->setCurrentIndex(box->findText(current));
}

void PartnerListDialog::btnOKClick()
{
    // Must stand before accept(), which hides the dialog; hideEvent then closes the query that
    // handBackCurrent reads the current row from.
    if (kind_.handBack == HandBack::OnOK) handBackCurrent();
    accept();
}

void PartnerListDialog::btnExitClick()
{
    // The same order as in btnOKClick, ahead of reject(). The supplier type is handed over
    // although the dialog result is a rejection.
    if (kind_.handBack == HandBack::OnExit) handBackCurrent();
    reject();
}

// Closes the whole dialog even while the edit panel is open, dropping what was typed there.
void PartnerListDialog::escape()
{
    reject();
}

// ---------------------------------------------------------------------------------------------

namespace {

const std::vector<ui::FormAction<TF_Khgl_Type_Sele>> typeSeleActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Khgl_Type_Sele::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Khgl_Type_Sele::btnExitClick},
};

} // namespace

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(const shell::FormContext& c) : QDialog(c.parent), db_(c.db)
{
    setObjectName(QStringLiteral("TF_Khgl_Type_Sele"));
    setWindowTitle(QStringLiteral("客户类型修改"));
    tname = named(new QLineEdit(this), "tname");
    tname->setMaxLength(customerTypeList.nameLength);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* edit = new QHBoxLayout;
    edit->addWidget(new QLabel(u8(customerTypeList.editCaption), this));
    edit->addWidget(tname, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(edit);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(280, 100);

    // No action here has an enabled condition, so nothing has to be refreshed later and the
    // pointer is not kept.
    new ui::FormActions(*this, typeSeleActions);
}

// Loads the present name, runs the dialog modally and answers with what btnSaveClick left in
// saved_. False also when the type is not found, in which case nothing is shown.
bool TF_Khgl_Type_Sele::rename(const QString& typeNo)
{
    const std::optional<ListRow> row = loadListRow(db_, customerTypeList, typeNo);
    if (!row) return false;
    typeNo_ = typeNo;
    // Reset on each call, as otherwise leaving with Escape after an earlier save would still
    // report true.
    saved_ = false;
    tname->setText(row->name);
    tname->selectAll();
    tname->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TF_Khgl_Type_Sele::btnSaveClick()
{
    // saveListRow throws on an empty key for this fixed list, so a dialog shown without rename()
    // just closes.
    if (typeNo_.isEmpty()) return reject();
    const ListSaved out = saveListRow(db_, customerTypeList, typeNo_, tname->text());
    // Refused names keep the dialog open and saved_ false, so the user can correct the text or
    // leave without a change.
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    saved_ = true;
    accept();
}

void TF_Khgl_Type_Sele::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
