/*
 * Shows the warehouses in a grid and lets the user add, edit, delete, find and print them. Each
 * reload of the list goes through openStatement, which reopens the one query Q_Ckxx behind the
 * grid, puts the cursor back on a warehouse and refreshes the buttons. The dialogs are fetched by
 * name from the form registry and run modally; they hand back a value that says whether to reload.
 * Writes are left to functions that may answer with a refusal text, which is shown as a notice.
 * The list constructor runs no query: FormActivate has to run before there are rows.
 */
#include "masterdata/ckgl.h"

#include "foundation/db/record.h"
#include "masterdata/columns_p.h"
#include "masterdata/fields_p.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarv::masterdata {

using ui::GridColumn;

namespace {

// The control names repeat those given to actionButton in the constructor, so a button is renamed
// in both places. Actions that need a warehouse under the cursor are enabled by hasRows; adding
// and searching stay possible on an empty list.
const std::vector<ui::FormAction<TF_Ckgl>> ckglActions = {
    {.control = "btnQuery", .keys = {Qt::Key_F2}, .run = &TF_Ckgl::searchByKey},
    {.control = "btnAdd", .run = &TF_Ckgl::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Ckgl::hasRows, .run = &TF_Ckgl::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Ckgl::hasRows, .run = &TF_Ckgl::btnDeleClick},
    {.control = "btnSearch", .run = &TF_Ckgl::btnSearchClick},
    {.control = "btnPrint", .enabled = &TF_Ckgl::hasRows, .run = &TF_Ckgl::btnPrintClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ckgl::btnExitClick},
};

const std::vector<ui::FormAction<WarehouseEditor>> warehouseEditorActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &WarehouseEditor::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &WarehouseEditor::btnExitClick},
};

const std::vector<ui::FormAction<TF_Ckgl_Search>> warehouseSearchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Ckgl_Search::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ckgl_Search::btnExitClick},
};

// ck_sn is an ordinary visible column here, but it is also the grid's key field, so dropping it
// from the query would break editing, deleting and the return to the current row.
const std::vector<GridColumn> warehouseColumns = {
    {.field = "ck_name", .caption = "仓库名称", .width = 120},
    {.field = "ck_fzr", .caption = "负责人"},
    {.field = "ck_aname", .caption = "操作员", .width = 140},
    {.field = "ck_tele", .caption = "联系电话", .width = 100},
    {.field = "ck_address", .caption = "仓库地址", .width = 140},
    {.field = "ck_default", .caption = "默认仓库", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "ck_pos", .caption = "默认POS仓库", .pattern = flagPattern, .width = 80, .alignment = Qt::AlignCenter},
    {.field = "ck_sn", .caption = "仓库编号"},
    {.field = "ck_note", .caption = "备注", .width = 140},
    {.field = "ck_jm", .caption = "简码", .visible = false},
    {.field = "ck_asn", .caption = "操作员编号", .visible = false},
};

// The list print: one line per warehouse, A4.
platform::report::Template warehouseTemplate()
{
    using platform::report::Band;
    using platform::report::Object;
    platform::report::Template t;
    // Builds one text cell. Its height of 6 equals that of the header and row bands, so the frames
    // of successive lines meet; the title texts pass false to go without a frame.
    auto text = [](double x, double w, const QString& s, bool frame = true) {
        Object o;
        o.x = x, o.width = w, o.height = 6, o.text = s;
        if (frame) o.frame = QStringLiteral("ltrb");
        return o;
    };
    auto band = [](Band::Kind kind, double height, const QString& dataset = {}) {
        Band b;
        b.kind = kind, b.height = height, b.dataset = dataset;
        return b;
    };
    Band title = band(Band::Kind::ReportTitle, 22);
    Object head = text(0, t.printableWidth(), QStringLiteral("仓库信息"), false);
    head.height = 10, head.font.size = 16, head.font.bold = true, head.align = Qt::AlignCenter;
    title.objects.push_back(head);
    Object when = text(0, 80, QStringLiteral("报表日期：[Date]"), false);
    when.y = 14;
    title.objects.push_back(when);
    // The 负责人 column prints the operator names.
    const struct {
        const char* caption;
        const char* field;
        // The widths add up to 190. The heading is centred over printableWidth(), so a change here
        // should keep the sum within that width.
        double width;
    } cols[] = {{"仓库名称", "ck_name", 40}, {"负责人", "ck_aname", 35}, {"联系电话", "ck_tele", 30},
                {"仓库地址", "ck_address", 45}, {"备注", "ck_note", 40}};
    Band header = band(Band::Kind::ColumnHeader, 6);
    // The dataset name has to equal the one btnPrintClick gives to setDataset, and the one in the
    // field expressions below.
    Band rows = band(Band::Kind::MasterData, 6, QStringLiteral("frxDBDataset1"));
    double x = 0;
    // Caption and value share the same x, which keeps each heading above its column. With the
    // widths above the columns start at 0, 40, 75, 105 and 150.
    for (const auto& c : cols) {
        header.objects.push_back(text(x, c.width, QString::fromUtf8(c.caption)));
        rows.objects.push_back(text(x, c.width, QStringLiteral("[frxDBDataset1.") + QLatin1String(c.field) + QLatin1Char(']')));
        x += c.width;
    }
    t.bands = {title, header, rows};
    return t;
}

} // namespace

// ---- the list ------------------------------------------------------------------------------

TF_Ckgl::TF_Ckgl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Ckxx(c.db, QStringLiteral("Q_Ckxx"))
{
    setObjectName(QStringLiteral("TF_Ckgl"));
    setWindowTitle(QStringLiteral("仓库管理"));

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnQuery = ui::actionButton("btnQuery", "查询(F2)", this);
    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnSearch = ui::actionButton("btnSearch", "查找", this);
    btnPrint = ui::actionButton("btnPrint", "打印", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(warehouseColumns);
    cxGrid->setFooters({ui::GridFooter::count(QStringLiteral("ck_name"), QStringLiteral("合计:"))});
    // currentKey() therefore yields the warehouse number, so the commands work by number and do
    // not depend on the row order.
    cxGrid->setKeyField(QStringLiteral("ck_sn"));
    // The grid reads the member query itself, so reopening Q_Ckxx is enough to change what it
    // shows.
    cxGrid->setModel(&Q_Ckxx);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("请输入仓库的相关信息进行查询："), this));
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnQuery);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnSearch, btnPrint, btnExit}) buttonRow->addWidget(b);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addLayout(buttonRow);
    layout->addWidget(cxGrid, 1);
    resize(900, 520);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* caption;
        void (TF_Ckgl::*run)();
    } entries[] = {{"mAdd", "增加(&T)", &TF_Ckgl::btnAddClick},       {"mModi", "修改(&V)", &TF_Ckgl::btnModiClick},
                   {"mDele", "删除(&W)", &TF_Ckgl::btnDeleClick},     {"mSearch", "查找(&X)", &TF_Ckgl::btnSearchClick},
                   {"mAll", "全部(&Y)", &TF_Ckgl::showAll},           {"mPrint", "打印(&Z)", &TF_Ckgl::btnPrintClick}};
    // These entries call the handlers directly, without the enabling tests of ckglActions. That is
    // why the modify, delete and print handlers check hasRows() again.
    for (const auto& e : entries) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        connect(a, &QAction::triggered, this, e.run);
    }
    cxGrid->setContextMenu(PopupMenu1);
    // The row index is dropped because btnModiClick takes the grid's current key.
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnModiClick(); });

    // Comes after the buttons, which the action table refers to by name. openStatement uses
    // actions_, so no statement may be opened before this line.
    actions_ = new ui::FormActions(*this, ckglActions, db_, s_);
}

// The query is held open only while the list is visible; FormActivate opens it again.
void TF_Ckgl::hideEvent(QHideEvent* event)
{
    Q_Ckxx.close();
    QDialog::hideEvent(event);
}

// The key box is emptied before the search, so an activation starts with every warehouse instead
// of the last key's matches.
void TF_Ckgl::FormActivate()
{
    cxGrid->applySession(s_);
    tkey->clear();
    searchByKey();
    cxGrid->setFocus();
}

bool TF_Ckgl::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

// Replaces the rows of the list. A given locateNumber wins over the current row: with the cursor
// on warehouse 3 and 12 passed in after an add, the list is asked to go to 12; without it, back to
// 3.
void TF_Ckgl::openStatement(const foundation::SqlCondition& st, const QString& locateNumber)
{
    // Must be read before openQuery, which replaces the rows the current key comes from. It stays
    // empty when nothing was current, and then no row is looked for.
    const QString keep = locateNumber.isEmpty() ? cxGrid->currentKey().toString() : locateNumber;
    foundation::openQuery(Q_Ckxx, st.text, st.values);
    if (!keep.isEmpty()) cxGrid->locate(QStringLiteral("ck_sn"), keep);
    // Comes last because the enabling tests count the rows just loaded.
    actions_->refresh();
}

void TF_Ckgl::searchByKey()
{
    openStatement(warehouseKeyStatement(tkey->text()));
}

void TF_Ckgl::showAll()
{
    tkey->clear();
    searchByKey();
}

// Reopens with the key still in the box, so the list stays narrowed as before, and asks for the
// number the editor has just saved. A cancelled editor leaves the list and its cursor untouched.
void TF_Ckgl::btnAddClick()
{
    auto* add = forms_.form<TF_Ckgl_Add>(QStringLiteral("TF_Ckgl_Add"));
    if (!add || !add->edit()) return;
    openStatement(warehouseKeyStatement(tkey->text()), add->savedNumber());
}

// The editor gets only the number and reads the record itself, so it does not depend on what the
// grid row holds. After a save the cursor stays on the same warehouse through its key.
void TF_Ckgl::btnModiClick()
{
    if (!hasRows()) return;
    auto* modi = forms_.form<TF_Ckgl_Modi>(QStringLiteral("TF_Ckgl_Modi"));
    if (!modi || !modi->edit(cxGrid->currentKey().toString())) return;
    searchByKey();
}

void TF_Ckgl::btnDeleClick()
{
    if (!hasRows()) return;
    // Taken once, so that the check, the question and the delete all concern the same warehouse.
    const QString number = cxGrid->currentKey().toString();
    // The check precedes the question, so the user is not asked to confirm a delete that would be
    // refused.
    if (const QString refusal = warehouseDeleteRefusal(db_, number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(warehouseDeleteQuestion))) return;
    deleteWarehouse(db_, number);
    searchByKey();
}

void TF_Ckgl::btnSearchClick()
{
    auto* search = forms_.form<TF_Ckgl_Search>(QStringLiteral("TF_Ckgl_Search"));
    if (!search) return;
    const std::optional<WarehouseSearch> q = search->search();
    // No value means the dialog was left without 查询, and the list stays as it is.
    if (!q) return;
    openStatement(warehouseSearchStatement(*q));
    // The list no longer follows the key box, so its text would mislead. A later searchByKey, as
    // after an edit or a delete, then lists every warehouse again.
    tkey->clear();
}

void TF_Ckgl::btnPrintClick()
{
    if (!hasRows()) return;
    // What the list shows: its statement narrowed by the grid's own filter.
    const foundation::SqlCondition shown = cxGrid->filterCondition();
    // A separate query, so that printing does not move through the rows the grid is showing.
    foundation::NamedQuery rows(db_, QStringLiteral("Q_Ckxx"));
    // The list's statement becomes a subquery and the grid filter its outer condition. Values are
    // bound by position, so the list's come first: two list values a, b and one filter value f are
    // bound as a, b, f. The filter text follows WHERE directly and so must be a condition even
    // when nothing is filtered.
    foundation::openQuery(rows, QStringLiteral("SELECT * FROM (") + Q_Ckxx.sqlText() + QStringLiteral(") WHERE ") + shown.text,
                          Q_Ckxx.params() + shown.values);
    platform::report::Report r;
    r.setTemplate(warehouseTemplate());
    // The report gets a pointer to the local query, which must outlive the preview.
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    ui::previewReport(r);
}

void TF_Ckgl::btnExitClick()
{
    reject();
}

// ---- the editors ---------------------------------------------------------------------------

WarehouseEditor::WarehouseEditor(const shell::FormContext& c, Kind kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    tname = lineEdit("tname", 32, this);
    tfzr = lineEdit("tfzr", 16, this);
    ttele = lineEdit("ttele", 32, this);
    taddress = lineEdit("taddress", 32, this);
    tnote = lineEdit("tnote", 64, this);
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    tvAdmin = new QTreeWidget(this);
    tvAdmin->setObjectName(QStringLiteral("tvAdmin"));
    tvAdmin->setHeaderHidden(true);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("仓库名称："), tname);
    fields->addRow(QStringLiteral("负  责  人："), tfzr);
    fields->addRow(QStringLiteral("联系电话："), ttele);
    fields->addRow(QStringLiteral("仓库地址："), taddress);
    fields->addRow(QStringLiteral("备        注："), tnote);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkPos);
    flags->addStretch();
    fields->addRow(flags);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 3);
    top->addWidget(tvAdmin, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(560, 280);

    // The pointer is not kept: neither editor action has an enabling test, so there is nothing to
    // refresh later.
    auto* actions = new ui::FormActions(*this, warehouseEditorActions);
    actions->setEnterMovesOn(true);
}

// Rebuilds the operator tree at each showing, so it follows the operators currently in the
// database. storedNames is the ck_aname text of the warehouse, or empty for a new one.
void WarehouseEditor::fillTree(const QString& storedNames)
{
    tvAdmin->clear();
    auto* root = new QTreeWidgetItem(tvAdmin, {kind_ == Kind::Add ? QStringLiteral("选择操作员") : QStringLiteral("选择负责人")});
    QStringList names;
    for (const OperatorEntry& op : warehouseOperators(db_)) names << op.name;
    const QList<bool> checked = operatorChecks(storedNames, names);
    // names and checked run in parallel: checked[i] belongs to names[i], so neither list may be
    // sorted or filtered alone.
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* item = new QTreeWidgetItem(root, {names[i]});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    tvAdmin->expandAll();
}

WarehouseInput WarehouseEditor::input() const
{
    WarehouseInput in{.name = tname->text(), .inCharge = tfzr->text(), .phone = ttele->text(), .address = taddress->text(),
                      .note = tnote->text(), .isDefault = chkDefault->isChecked(), .isPos = chkPos->isChecked()};
    // Operators are collected by their displayed name, so the item text must stay the plain name.
    // The root is only a caption and is not collected.
    if (QTreeWidgetItem* root = tvAdmin->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->checkState(0) == Qt::Checked) in.operatorNames << root->child(i)->text(0);
    return in;
}

bool WarehouseEditor::edit(const QString& number)
{
    number_ = number;
    // The same editor can be shown repeatedly; without this, a cancelled run after a successful
    // one would still return true.
    saved_.clear();
    QString stored;
    if (kind_ == Kind::Modify) {
        const foundation::Record r = foundation::readRecord(db_, QStringLiteral("SELECT * FROM qvd_ckxx WHERE ck_sn=?"), {number});
        // The warehouse is gone, for example deleted elsewhere since the list was loaded; the
        // editor is not shown and the caller sees the same false as for a cancel.
        if (r.isEmpty()) return false;
        tname->setText(r.text(QStringLiteral("ck_name")));
        tfzr->setText(r.text(QStringLiteral("ck_fzr")));
        ttele->setText(r.text(QStringLiteral("ck_tele")));
        taddress->setText(r.text(QStringLiteral("ck_address")));
        tnote->setText(r.text(QStringLiteral("ck_note")));
        chkDefault->setChecked(r.integer(QStringLiteral("ck_default")) != 0);
        chkPos->setChecked(r.integer(QStringLiteral("ck_pos")) != 0);
        stored = r.text(QStringLiteral("ck_aname"));
    } else {
        // The widgets keep their contents between showings, so an add has to wipe what the
        // previous one left.
        for (QLineEdit* e : {tname, tfzr, ttele, taddress, tnote}) e->clear();
        chkDefault->setChecked(false);
        chkPos->setChecked(false);
    }
    fillTree(stored);
    tname->setFocus();
    ui::execModal(*this);
    // A non-empty number is the only sign of success, so a save has to return one for modify as
    // well as for add.
    return !saved_.isEmpty();
}

// A refusal leaves the editor open with everything typed, so the user can correct it and save
// again. For a modify, the target is the number_ that edit() remembered, not anything read from
// the form.
void WarehouseEditor::btnSaveClick()
{
    const WarehouseInput in = input();
    const PlaceSaved r = kind_ == Kind::Add ? addWarehouse(db_, s_, in) : modifyWarehouse(db_, number_, in);
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    saved_ = r.number;
    accept();
}

void WarehouseEditor::btnExitClick()
{
    reject();
}

TF_Ckgl_Add::TF_Ckgl_Add(const shell::FormContext& c)
    : WarehouseEditor(c, Kind::Add)
{
    setObjectName(QStringLiteral("TF_Ckgl_Add"));
    setWindowTitle(QStringLiteral("增加仓库"));
}

TF_Ckgl_Modi::TF_Ckgl_Modi(const shell::FormContext& c)
    : WarehouseEditor(c, Kind::Modify)
{
    setObjectName(QStringLiteral("TF_Ckgl_Modi"));
    setWindowTitle(QStringLiteral("修改仓库"));
}

// ---- the search dialog ---------------------------------------------------------------------

TF_Ckgl_Search::TF_Ckgl_Search(const shell::FormContext& c)
    : QDialog(c.parent)
{
    setObjectName(QStringLiteral("TF_Ckgl_Search"));
    setWindowTitle(QStringLiteral("仓库查找"));
    tname = lineEdit("tname", 32, this);
    tfzr = lineEdit("tfzr", 16, this);
    ttele = lineEdit("ttele", 32, this);
    taddress = lineEdit("taddress", 32, this);
    btnOK = ui::actionButton("btnOK", "查询(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("仓库名称："), tname);
    fields->addRow(QStringLiteral("负  责  人："), tfzr);
    fields->addRow(QStringLiteral("联系电话："), ttele);
    fields->addRow(QStringLiteral("仓库地址："), taddress);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    auto* actions = new ui::FormActions(*this, warehouseSearchActions);
    actions->setEnterMovesOn(true);
}

std::optional<WarehouseSearch> TF_Ckgl_Search::search()
{
    // Clears the answer of an earlier run, so leaving the dialog returns no value. The text boxes
    // are not cleared and still show what was last typed into this object.
    result_.reset();
    tname->setFocus();
    ui::execModal(*this);
    return result_;
}

void TF_Ckgl_Search::btnOKClick()
{
    // Filled by position: name, person in charge, phone, address, in the order of
    // WarehouseSearch's members. Empty boxes are passed on as they are.
    result_ = WarehouseSearch{tname->text(), tfzr->text(), ttele->text(), taddress->text()};
    accept();
}

void TF_Ckgl_Search::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
