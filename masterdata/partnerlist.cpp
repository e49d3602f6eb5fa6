/*
 * Runs the partner windows for customers and suppliers: the list, the add and modify editor, the
 * search dialog and the short-code dialog. A PartnerKind gives the first three their tables,
 * fields, captions and form names, so one class serves both kinds. The list loads its statement
 * into query_, narrows it through the grid's filter and reloads after a change, returning to the
 * partner worked on. It takes its dialogs from the form registry and tells them who called through
 * session fields that it clears again afterwards. The editor refills itself in prepare, gathers a
 * PartnerInput on OK and leaves the number saved in saved_ for its caller.
 */
#include "masterdata/partnerlist.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "masterdata/columns_p.h"
#include "platform/report/report.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarv::masterdata {

using ui::GridColumn;
using ui::GridCondition;
using ui::GridFooter;

namespace {

// The part after the semicolon is for negative amounts. It puts the minus before the currency
// sign, while the editor's amount box puts it after.
const char* const balancePattern = "￥,0.00;-￥,0.00";

// Serves as the `shown` test of the warehouse column. It gets the parameters as an argument, so
// the column follows the setting in force when the test runs, not when the columns were built.
bool warehouseBound(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.partnersWarehouseBound);
}

// Most field names come from k.column, so one table of columns fits both kinds; the type, zone,
// warehouse and salesman fields are named outright. Customers display ktname and carry kt_name as
// a separate hidden column, so the two must not be merged.
std::vector<GridColumn> partnerColumns(const PartnerKind& k)
{
    auto c = [&k](const char* field) { return k.column(field); };
    const QString word = QString::fromUtf8(k.word);
    std::vector<GridColumn> cols = {
        {.field = c("sn"), .caption = QStringLiteral("编号"), .width = 60},
        {.field = c("name"), .caption = word + QStringLiteral("名称"), .width = 160},
        {.field = c("lxr"), .caption = QStringLiteral("联系人")},
        {.field = c("tele"), .caption = QStringLiteral("联系电话"), .width = 100},
        {.field = k.customer ? QStringLiteral("ktname") : QStringLiteral("gt_name"), .caption = word + QStringLiteral("类型")},
        {.field = QStringLiteral("z_name"), .caption = QStringLiteral("所属地区")},
        {.field = c("lwje"), .caption = QString::fromUtf8(k.balanceCaption), .pattern = QString::fromUtf8(balancePattern), .width = 100},
        {.field = c("address"), .caption = QStringLiteral("联系地址"), .width = 160},
        {.field = c("default"), .caption = QString::fromUtf8(k.defaultCaption), .pattern = QString::fromUtf8(flagPattern), .width = 70,
         .alignment = Qt::AlignCenter},
        {.field = c("forbid"), .caption = QStringLiteral("禁用"), .pattern = QString::fromUtf8(flagPattern), .width = 40,
         .alignment = Qt::AlignCenter},
        {.field = c("jm"), .caption = QStringLiteral("简码")},
        {.field = c("note"), .caption = QStringLiteral("备注"), .width = 120},
    };
    if (k.customer) cols.push_back({.field = QStringLiteral("kh_uname"), .caption = QStringLiteral("业务员"), .width = 120});
    cols.push_back({.field = QStringLiteral("ck_name"), .caption = QStringLiteral("所属仓库"), .shown = &warehouseBound});
    if (k.customer) {
        for (const char* hidden : {"kh_usn", "kt_sn", "kt_name"}) cols.push_back({.field = QLatin1String(hidden), .visible = false});
    } else {
        cols.push_back({.field = QStringLiteral("ghs_pl"), .visible = false});
    }
    return cols;
}

// The built-in list print: one line per partner.
platform::report::Template partnerListTemplate(const PartnerKind& k)
{
    using platform::report::Band;
    using platform::report::Object;
    platform::report::Template t;
    // Makes one text object of the common height 6. Table cells take the default frame on all four
    // sides, while the heading objects pass false.
    auto text = [](double x, double w, const QString& s, bool frame = true) {
        Object o;
        o.x = x, o.width = w, o.height = 6, o.text = s;
        if (frame) o.frame = QStringLiteral("ltrb");
        return o;
    };
    // Has to equal the name btnPrintClick gives to setDataset, because the row cells below refer
    // to their data by it.
    const QString ds = QStringLiteral("frxDBDataset1");
    const std::pair<const char*, double> cols[] = {{"name", 50}, {"lxr", 24}, {"tele", 30}, {"address", 50}, {"note", 36}};
    const char* const captions[] = {"名称", "联系人", "联系电话", "联系地址", "备注"};
    Band title;
    title.kind = Band::Kind::PageHeader, title.height = 22;
    Object head = text(0, t.printableWidth(), QString::fromUtf8(k.listCaption), false);
    head.height = 10, head.font.size = 16, head.font.bold = true, head.align = Qt::AlignCenter;
    title.objects.push_back(head);
    Object when = text(0, 80, QStringLiteral("打印日期：[Date]"), false);
    when.y = 13;
    title.objects.push_back(when);
    Object page = text(t.printableWidth() - 40, 40, QStringLiteral("第 [Page] 页"), false);
    page.y = 13, page.align = Qt::AlignRight | Qt::AlignVCenter;
    title.objects.push_back(page);
    Band header;
    header.kind = Band::Kind::ColumnHeader, header.height = 6;
    Band rows;
    rows.kind = Band::Kind::MasterData, rows.height = 6, rows.dataset = ds;
    // Header and row cells get the same x and width, which keeps captions above their values. The
    // left edges fall at 0, 50, 74, 104 and 154, and the table ends at 190; a changed width shifts
    // what follows it.
    double x = 0;
    for (std::size_t i = 0; i < std::size(cols); ++i) {
        const QString caption = i == 0 ? QString::fromUtf8(k.word) + QString::fromUtf8(captions[0]) : QString::fromUtf8(captions[i]);
        header.objects.push_back(text(x, cols[i].second, caption));
        rows.objects.push_back(text(x, cols[i].second, QLatin1Char('[') + ds + QLatin1Char('.') + k.column(cols[i].first) + QLatin1Char(']')));
        x += cols[i].second;
    }
    t.bands = {title, header, rows};
    return t;
}

// Ties a control's object name to its method, its keys and the test that enables it. The entries
// with hasRows depend on the grid's content, so a change of rows or filter has to be followed by
// actions_->refresh(). The copy entry is added for suppliers alone, because the customer list has
// no such button.
std::vector<ui::FormAction<PartnerListWindow>> listActions(const PartnerKind& k)
{
    using W = PartnerListWindow;
    std::vector<ui::FormAction<W>> table = {
        {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &W::searchByKey},
        {.control = "btnAdd", .run = &W::btnAddClick},
        {.control = "btnModi", .enabled = &W::hasRows, .run = &W::btnModiClick},
        {.control = "btnDele", .enabled = &W::hasRows, .run = &W::btnDeleClick},
        {.control = "btnPrint", .enabled = &W::hasRows, .run = &W::btnPrintClick},
        {.control = "btnImport", .run = &W::btnImportClick},
        {.control = "btnFind", .run = &W::btnFindClick},
        {.control = "btnExport", .enabled = &W::hasRows, .run = &W::btnExportClick},
        {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &W::btnExitClick},
    };
    if (!k.customer) table.push_back({.control = "btnCopy", .run = &W::btnCopyClick});
    return table;
}

} // namespace

// ---- the list ------------------------------------------------------------------------------

PartnerListWindow::PartnerListWindow(const shell::FormContext& c, const PartnerKind& kind)
    : ui::FormDialog(c.parent), kind_(kind), db_(c.db), s_(c.session), forms_(c.forms),
      query_(c.db, kind.customer ? QStringLiteral("Q_Khxx") : QStringLiteral("Q_Ghsxx"))
{
    setObjectName(QLatin1String(kind.listForm));
    setWindowTitle(QString::fromUtf8(kind.listCaption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    labKey = new QLabel(QString::fromUtf8(kind.keyCaption), this);
    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    labKey->setBuddy(tkey);
    btnSearch = ui::actionButton("btnSearch", "查询(F2)", this);
    auto* note = new QLabel(QString::fromUtf8(kind.forbidNote), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    btnPrint = ui::actionButton("btnPrint", "打印", this);
    btnImport = ui::actionButton("btnImport", "导入", this);
    btnFind = ui::actionButton("btnFind", "查找", this);
    // Made for suppliers alone; code that handles btnCopy for both kinds tests the pointer first.
    if (!kind.customer) btnCopy = ui::actionButton("btnCopy", "复制", this);
    btnExport = ui::actionButton("btnExport", "导出", this);

    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(partnerColumns(kind));
    // The grid's key is the record id, which forbidPartner gets back through currentKey. The
    // partner number is a different field and is what reload locates by.
    cxGrid->setKeyField(QStringLiteral("id"));
    cxGrid->setFooters({GridFooter::text(kind.keyColumn(), QStringLiteral("记录数")), GridFooter::count(kind.nameColumn(), {})});
    cxGrid->setModel(&query_);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(labKey);
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnSearch);
    keyRow->addWidget(note);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnExit, btnPrint, btnImport, btnFind, btnCopy, btnExport})
        if (b) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);
    resize(1000, 600);

    // Has to come before setContextMenu, which takes the PopupMenu1 created here.
    buildMenu();
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnModiClick(); });
    connect(tkey, &QLineEdit::returnPressed, this, &PartnerListWindow::searchByKey);
    cxGrid->setContextMenu(PopupMenu1);

    // Comes after the buttons, since the action table refers to them by object name.
    actions_ = new ui::FormActions(*this, listActions(kind), db_, s_);
}

// The menu items call the same methods as the buttons and are not disabled on an empty list. That
// is why the methods that need a row test hasRows themselves.
void PartnerListWindow::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char* name, const char* caption, void (PartnerListWindow::*run)()) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    add("mAdd", "增加(&S)", &PartnerListWindow::btnAddClick);
    add("mModi", "修改(&T)", &PartnerListWindow::btnModiClick);
    add("mDele", "删除(&U)", &PartnerListWindow::btnDeleClick);
    actForbid_ = add("mForbid", "禁用(&V)", &PartnerListWindow::forbidPartner);
    // Qt flips a checkable action before it emits triggered, so forbidPartner already finds the
    // wanted new state in isChecked.
    actForbid_->setCheckable(true);
    add("mFind", "查找(&X)", &PartnerListWindow::btnFindClick);
    add("mAll", "全部(&Y)", &PartnerListWindow::showAll);
    add("mPrint", "打印(&Z)", &PartnerListWindow::btnPrintClick);
    add("mJm", "修改简码(&W)", &PartnerListWindow::modifyShortCode);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // A switch the user flips, starting from the current partner's state.
        actForbid_->setChecked(hasRows() && cxGrid->current().number(kind_.column("forbid")) != 0);
    });
}

// Drops the rows while the window is hidden; the reload in FormActivate opens the query again.
void PartnerListWindow::hideEvent(QHideEvent* event)
{
    query_.close();
    QDialog::hideEvent(event);
}

// Brings the list up fresh. The old key and filter go before the reload, so the list starts with
// all partners its statement yields, and the two optional buttons follow what the registry holds
// at this moment.
void PartnerListWindow::FormActivate()
{
    btnImport->setVisible(shell::FormRegistry::isRegistered(QLatin1String(kind_.importForm)));
    if (btnCopy) btnCopy->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Ghsgl_Copy")));
    cxGrid->applySession(s_);
    tkey->clear();
    cxGrid->clearFilter();
    reload();
    tkey->setFocus();
}

void PartnerListWindow::reload(const QString& number)
{
    // Has to be read before openQuery replaces the rows it comes from. An empty argument, such as
    // the result of a cancelled add, means staying on the current partner.
    const QString keep = number.isEmpty() ? currentNumber() : number;
    const foundation::SqlCondition list = partnerListStatement(kind_, s_);
    foundation::openQuery(query_, list.text, list.values);
    if (!keep.isEmpty()) cxGrid->locate(kind_.keyColumn(), keep);
    // The number of rows may have gone to or from zero, which switches the buttons that need a
    // row.
    actions_->refresh();
}

QString PartnerListWindow::currentNumber() const
{
    return hasRows() ? cxGrid->current().text(kind_.keyColumn()) : QString();
}

// Asks the grid and not query_, so the row actions go by what the grid holds after filtering.
bool PartnerListWindow::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

// Narrows the rows already loaded and runs no new statement. The key is matched against the fields
// partnerKeyFields names for this kind.
void PartnerListWindow::searchByKey()
{
    cxGrid->setFilter(foundation::sanitizeText(tkey->text().trimmed()), partnerKeyFields(kind_));
    actions_->refresh();
}

// Searching with an empty key is what lifts the filter, including one set by the search dialog.
void PartnerListWindow::showAll()
{
    tkey->clear();
    searchByKey();
}

// Pairs values with fields by position, so partnerSearchFields must keep the order in which
// PartnerSearchDialog::ask returns them. Blank values add no condition: {"abc", "", "", "", "",
// "north"} gives two, on the first and the sixth field.
void PartnerListWindow::applySearch(const QStringList& values)
{
    ui::GridFilter filter;
    const QStringList fields = partnerSearchFields(kind_);
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        if (const QString v = foundation::sanitizeText(values[i].trimmed()); !v.isEmpty())
            filter.push_back(GridCondition::containsAny(v, {fields[i]}));
    // A search confirmed with all boxes blank shows the whole list again, unlike a cancelled one,
    // which leaves the filter alone.
    if (filter.empty()) {
        showAll();
        return;
    }
    cxGrid->setFilter(filter);
    actions_->refresh();
}

void PartnerListWindow::btnAddClick()
{
    auto* add = forms_.form<PartnerEditor>(QLatin1String(kind_.addForm));
    if (!add) return;
    // Tells the editor, and forms that read the session, which window is asking. It is cleared as
    // soon as the editor returns, so a later form does not take it for its own caller.
    s_.formCaller = QLatin1String(kind_.addCaller);
    const QString number = add->addPartner();
    s_.formCaller.clear();
    // The number is empty when nothing was saved, and reload then stays on the row that was
    // current.
    reload(number);
}

void PartnerListWindow::btnModiClick()
{
    if (!hasRows()) return;
    auto* modi = forms_.form<PartnerEditor>(QLatin1String(kind_.modiForm));
    if (!modi) return;
    // Taken before the editor opens, so the same partner is found again afterwards whether it was
    // saved or not.
    const QString number = currentNumber();
    s_.formCaller = QLatin1String(kind_.modiCaller);
    modi->modifyPartner(number);
    s_.formCaller.clear();
    reload(number);
}

// Asks for a refusal first, so the user is not made to confirm a deletion that would be turned
// down. deletePartner can still refuse on its own, and its answer is shown; the list is reloaded
// in both cases.
void PartnerListWindow::btnDeleClick()
{
    if (!hasRows()) return;
    const QString number = currentNumber();
    if (const QString refusal = partnerDeleteRefusal(db_, kind_, number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(kind_.deleteQuestion))) return;
    if (const QString refusal = deletePartner(db_, kind_, number); !refusal.isEmpty()) ui::msg().notice(refusal);
    reload();
}

void PartnerListWindow::forbidPartner()
{
    if (!hasRows()) return;
    // Stores the state the menu item has now and does not invert the stored one. For a partner
    // with forbid 0 the menu opens unticked, the click ticks it, and true is written. The record
    // is named by its id here, not by the partner number.
    setPartnerForbidden(db_, kind_, cxGrid->currentKey().toLongLong(), actForbid_->isChecked());
    reload();
}

void PartnerListWindow::modifyShortCode()
{
    if (!hasRows()) return;
    auto* jm = forms_.form<PartnerShortCodeDialog>(QStringLiteral("TF_Ghsgl_Jm"));
    if (!jm) return;
    const ui::GridRow row = cxGrid->current();
    // formGoodsNo serves as a go-ahead mark: emptied here, set to "1" by the dialog when a code is
    // confirmed, and emptied again at the end so the next user of that field does not find it.
    s_.formGoodsNo.clear();
    const std::optional<QString> code = jm->ask(row.text(kind_.nameColumn()), row.text(kind_.column("jm")));
    // Tests that there is an answer, not that it has text, so an empty code that the dialog
    // returns is written too.
    if (code && !s_.formGoodsNo.isEmpty()) {
        setPartnerShortCode(db_, kind_, row.value(QStringLiteral("id")).toLongLong(), *code);
        reload();
    }
    s_.formGoodsNo.clear();
}

void PartnerListWindow::btnFindClick()
{
    auto* find = forms_.form<PartnerSearchDialog>(QLatin1String(kind_.searchForm));
    if (!find) return;
    // No value means the search was cancelled, and the present filter stays.
    if (const std::optional<QStringList> values = find->ask()) applySearch(*values);
}

// Repeats the tests that decide whether the button exists and shows, so a call by another way does
// nothing when the form is not there.
void PartnerListWindow::btnCopyClick()
{
    if (kind_.customer || !shell::FormRegistry::isRegistered(QStringLiteral("TF_Ghsgl_Copy"))) return;
    forms_.exec(QStringLiteral("TF_Ghsgl_Copy"));
    reload();
}

// Reloads whatever the outcome, because the result of exec is not looked at and rows may have been
// added before the window was closed.
void PartnerListWindow::btnImportClick()
{
    const QString form = QLatin1String(kind_.importForm);
    if (!shell::FormRegistry::isRegistered(form)) return;
    forms_.exec(form);
    reload();
}

void PartnerListWindow::btnPrintClick()
{
    if (!hasRows()) return;
    // What the list shows, through the grid's filter as a condition on the same statement.
    foundation::NamedQuery rows(db_, query_.objectName());
    const foundation::SqlCondition shown = cxGrid->filterCondition();
    // The values follow the order of the placeholders: those of the inner list statement first,
    // then the filter's. With two inside and one in the filter, the third "?" is the filter's;
    // swapping the lists would bind them to the wrong fields.
    foundation::openQuery(rows, QStringLiteral("SELECT * FROM (") + query_.sqlText() + QStringLiteral(") WHERE ") + shown.text,
                          query_.params() + shown.values);
    platform::report::Report r;
    r.setTemplate(partnerListTemplate(kind_));
    // The report gets a pointer to rows, so rows is declared before r and destroyed after it.
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    ui::previewReport(r);
}

void PartnerListWindow::btnExportClick()
{
    if (hasRows()) cxGrid->exportToExcel();
}

void PartnerListWindow::btnExitClick()
{
    reject();
}

// ---- the editor ----------------------------------------------------------------------------

namespace {

const std::vector<ui::FormAction<PartnerEditor>> partnerEditorActions = {
    // The zone panel's keys come first while it is open in a customer editor.
    {.keys = {Qt::Key_F8}, .enabled = &PartnerEditor::zonePanelKeys, .run = &PartnerEditor::btnZoneAddClick},
    {.keys = {Qt::Key_F5}, .enabled = &PartnerEditor::zonePanelKeys, .run = &PartnerEditor::btnZoneOKClick},
    {.keys = {Qt::Key_Escape}, .enabled = &PartnerEditor::zonePanelKeys, .run = &PartnerEditor::btnZoneExitClick},
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &PartnerEditor::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &PartnerEditor::btnExitClick},
};

const char* const noteLimitHint = "备        注：";

} // namespace

// Builds the widgets once and leaves them without data; prepare fills them for a run. The mode
// picks the form name and caption here, and later the way a partner is loaded and saved.
PartnerEditor::PartnerEditor(const shell::FormContext& c, const PartnerKind& kind, Mode mode)
    : QDialog(c.parent), kind_(kind), mode_(mode), db_(c.db), s_(c.session), forms_(c.forms), zones_(c.db, QStringLiteral("Q_Zone"))
{
    setObjectName(QLatin1String(mode == Mode::Add ? kind.addForm : kind.modiForm));
    setWindowTitle(QString::fromUtf8(mode == Mode::Add ? kind.addCaption : kind.modiCaption));
    const QString word = QString::fromUtf8(kind.word);
    // Text boxes are named after the database fields of the kind, so their object names differ
    // between the customer and the supplier editor.
    auto edit = [this](const QString& name, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(length);
        return e;
    };
    tname = edit(kind.nameColumn(), 128);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    btnType = new QPushButton(QStringLiteral("..."), this);
    btnType->setObjectName(QStringLiteral("btnType"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a text box
    // could then press this one. The zone buttons are treated likewise.
    btnType->setAutoDefault(false);
    tZone = new ui::KeyBox(this);
    tZone->setObjectName(QStringLiteral("tZone"));
    tZone->setMaxLength(16);
    tZone->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    btnZone = new QPushButton(QStringLiteral("..."), this);
    btnZone->setObjectName(QStringLiteral("btnZone"));
    btnZone->setAutoDefault(false);
    tlxr = edit(kind.column("lxr"), 16);
    ttele = edit(kind.column("tele"), 32);
    tlwje = new ui::CurrencyEdit(this);
    tlwje->setObjectName(kind.column("lwje"));
    tlwje->setMaxLength(10);
    tlwje->setDisplayPattern(QStringLiteral("￥,0.00;￥-,0.00"));
    chkDefault = new QCheckBox(QString::fromUtf8(kind.defaultCaption), this);
    chkDefault->setObjectName(kind.column("default"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(kind.column("forbid"));
    taddress = edit(kind.column("address"), 128);
    tnote = edit(kind.column("note"), 255);
    labCk = new QLabel(QStringLiteral("绑定仓库："), this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "取消(Esc)", this);

    // The zone picker.
    pnlZone = new QFrame(this);
    pnlZone->setObjectName(QStringLiteral("pnlZone"));
    pnlZone->setFrameShape(QFrame::Box);
    gridZone = new ui::Grid(pnlZone);
    gridZone->setObjectName(QStringLiteral("gridZone"));
    gridZone->setColumns({{.field = QStringLiteral("z_sn"), .caption = QStringLiteral("编号"), .width = 60},
                          {.field = QStringLiteral("z_name"), .caption = QStringLiteral("所属地区"), .width = 120},
                          {.field = QStringLiteral("z_jm"), .caption = QStringLiteral("简码")}});
    gridZone->setModel(&zones_);
    btnZoneAdd = new QPushButton(QStringLiteral("添加(F8)"), pnlZone);
    btnZoneAdd->setObjectName(QStringLiteral("btnZoneAdd"));
    btnZoneOK = new QPushButton(QStringLiteral("确定(F5)"), pnlZone);
    btnZoneOK->setObjectName(QStringLiteral("btnZoneOK"));
    btnZoneExit = new QPushButton(QStringLiteral("退出(Esc)"), pnlZone);
    btnZoneExit->setObjectName(QStringLiteral("btnZoneExit"));
    for (QPushButton* b : {btnZoneAdd, btnZoneOK, btnZoneExit}) b->setAutoDefault(false);
    auto* zoneButtons = new QHBoxLayout;
    zoneButtons->addWidget(btnZoneAdd);
    zoneButtons->addStretch();
    zoneButtons->addWidget(btnZoneOK);
    zoneButtons->addWidget(btnZoneExit);
    auto* zoneLayout = new QVBoxLayout(pnlZone);
    zoneLayout->addWidget(gridZone, 1);
    zoneLayout->addLayout(zoneButtons);
    // The panel has a grid row of its own, which takes no space while it is hidden; the fields
    // below move down when it opens.
    pnlZone->setFixedHeight(200);
    pnlZone->hide();

    auto* form = new QGridLayout;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto pair = [this](QWidget* a, QWidget* b) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(a, 1);
        box->addWidget(b);
        return box;
    };
    form->addWidget(label(word + QStringLiteral("名称：")), 0, 0);
    form->addWidget(tname, 0, 1, 1, 3);
    form->addWidget(label(word + QStringLiteral("类型：")), 1, 0);
    form->addLayout(pair(comType, btnType), 1, 1);
    form->addWidget(label(QStringLiteral("所属地区：")), 1, 2);
    form->addLayout(pair(tZone, btnZone), 1, 3);
    form->addWidget(pnlZone, 2, 3);
    form->addWidget(label(QStringLiteral("联系人：")), 3, 0);
    form->addWidget(tlxr, 3, 1);
    form->addWidget(label(QStringLiteral("联系电话：")), 3, 2);
    form->addWidget(ttele, 3, 3);
    form->addWidget(label(QString::fromUtf8(kind.openingCaption)), 4, 0);
    form->addWidget(tlwje, 4, 1);
    form->addWidget(chkDefault, 4, 2);
    form->addWidget(chkForbid, 4, 3);
    // Carriage returns in the hint are turned into the line feeds at which a label breaks its
    // text.
    auto* hint = label(QString::fromUtf8(kind.openingHint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    form->addWidget(hint, 5, 0, 1, 4);
    form->addWidget(label(QStringLiteral("联系地址：")), 6, 0);
    form->addWidget(taddress, 6, 1, 1, 3);
    form->addWidget(label(QString::fromUtf8(noteLimitHint)), 7, 0);
    form->addWidget(tnote, 7, 1, 1, 3);
    form->addWidget(labCk, 8, 0);
    form->addWidget(comCk, 8, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Suppliers have no salesmen, so tvUser stays unset for them, and fillSalesmen and input test
    // it before use.
    if (kind.customer) {
        tvUser = new QTreeWidget(this);
        tvUser->setObjectName(QStringLiteral("tvUser"));
        tvUser->setHeaderHidden(true);
        layout->addWidget(label(QStringLiteral("所属业务员：")));
        layout->addWidget(tvUser, 1);
    }
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(620, kind.customer ? 620 : 420);

    connect(btnType, &QPushButton::clicked, this, &PartnerEditor::btnTypeClick);
    connect(btnZone, &QPushButton::clicked, this, &PartnerEditor::showZonePanel);
    connect(btnZoneAdd, &QPushButton::clicked, this, &PartnerEditor::btnZoneAddClick);
    connect(btnZoneOK, &QPushButton::clicked, this, &PartnerEditor::btnZoneOKClick);
    connect(btnZoneExit, &QPushButton::clicked, this, &PartnerEditor::btnZoneExitClick);
    connect(gridZone, &ui::Grid::activated, this, [this](int) { btnZoneOKClick(); });
    // textEdited fires for the user's typing but not for setText, so loading a partner or taking a
    // zone from the panel does not narrow the zone list.
    connect(tZone, &QLineEdit::textEdited, this, &PartnerEditor::filterZones);

    auto* actions = new ui::FormActions(*this, partnerEditorActions);
    actions->setEnterMovesOn(true);
}

// Runs the editor for a new partner and returns what btnOKClick left in saved_, which is empty
// after a cancel. prepare comes before the dialog is shown and sets prepared_, so that showEvent
// does not prepare it a second time.
QString PartnerEditor::addPartner()
{
    number_.clear();
    prepare();
    ui::execModal(*this);
    prepared_ = false;
    return saved_;
}

bool PartnerEditor::modifyPartner(const QString& number)
{
    // Set before prepare, because loadPartner reads the record by this number.
    number_ = number;
    prepare();
    ui::execModal(*this);
    prepared_ = false;
    return !saved_.isEmpty();
}

void PartnerEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A second pass here would wipe the fields: either the caller has prepared the editor already,
    // or the window system is merely showing it again while the user is typing.
    if (event->spontaneous() || prepared_) return;
    // Opened by name from another window: the modify editor works on the partner it handed over.
    number_ = mode_ == Mode::Modify ? (kind_.customer ? s_.formCustomerNo : s_.formSupplierNo) : QString();
    prepare();
}

void PartnerEditor::hideEvent(QHideEvent* event)
{
    // Closed while hidden; openZones runs the statement again at the next prepare.
    zones_.close();
    QDialog::hideEvent(event);
}

// Brings the reused dialog back to a known state, so nothing of the last partner is left. The
// order matters: the combo boxes are filled before loadPartner selects entries in them, and the
// fields are enabled before loadPartner locks some of them again.
void PartnerEditor::prepare()
{
    prepared_ = true;
    saved_.clear();
    id_ = 0;
    loadedWarehouseNo_.clear();
    loadedWarehouseName_.clear();
    fillTypes();
    fillWarehouses();
    const bool bound = foundation::isOn(s_.partnersWarehouseBound);
    labCk->setVisible(bound);
    comCk->setVisible(bound);
    // The buttons that lead to another form are shown just when the registry has that form.
    btnType->setVisible(shell::FormRegistry::isRegistered(QLatin1String(kind_.typeForm)));
    btnZoneAdd->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Zone")));
    pnlZone->hide();
    openZones();
    for (QLineEdit* e : {tname, tlxr, ttele, taddress, tnote}) e->clear();
    tZone->clear();
    tlwje->setValue(0);
    tlwje->setEnabled(true);
    chkDefault->setChecked(false);
    chkForbid->setChecked(false);
    comType->setEnabled(true);
    comCk->setEnabled(true);
    if (mode_ == Mode::Add) {
        comType->setCurrentIndex(0);
        fillSalesmen({});
    } else {
        loadPartner();
    }
    tname->setFocus();
}

// A customer type is an entry with a code behind its name, a supplier type is a name alone.
// loadPartner and input depend on this: they go by the entry's data for customers and by its text
// for suppliers.
void PartnerEditor::fillTypes()
{
    if (kind_.customer)
        ui::fillCodeCombo(*comType, db_, QStringLiteral("qvd_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"), QStringLiteral("id"), {});
    else
        ui::fillTextCombo(*comType, db_, QStringLiteral("qvd_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"), true, {});
}

void PartnerEditor::fillWarehouses()
{
    const QString all = QString::fromUtf8(ui::allWarehousesCaption);
    // An operator who is not bound to warehouses, or has the administrator role, is offered all of
    // them. A bound operator in another role gets those whose ck_asn list holds the operator's
    // number.
    if (s_.operatorWarehouseBound != QLatin1String("1") || s_.operatorRoleNo == QLatin1String(foundation::administratorRole))
        ui::fillCodeCombo(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), all);
    else
        ui::fillCodeComboWhere(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                               QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), all, {s_.operatorNo});
    // Modify starts with nothing selected. If loadPartner finds no matching entry the index stays
    // at -1, by which input knows that it has to keep the stored warehouse.
    comCk->setCurrentIndex(mode_ == Mode::Add ? 0 : -1);
}

// Rebuilds the tree from qvd_user and ticks the users named in the comma-separated list. Names are
// compared whole: "Ann,Bob" ticks Ann and Bob, but not Anna. An empty list ticks no one.
void PartnerEditor::fillSalesmen(const QString& checkedNames)
{
    if (!tvUser) return;
    tvUser->clear();
    auto* root = new QTreeWidgetItem(tvUser, {QStringLiteral("选择业务员")});
    // With tristate on, Qt derives the root's tick from its children and passes a click on the
    // root down to them. The root is a heading, and input reads the children alone.
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    root->setCheckState(0, Qt::Unchecked);
    const QStringList chosen = checkedNames.split(QLatin1Char(','), Qt::SkipEmptyParts);
    foundation::RowSet staff = foundation::openSelect(db_, QStringLiteral("SELECT u_name, u_sn FROM qvd_user ORDER BY id"));
    while (staff.next()) {
        auto* item = new QTreeWidgetItem(root, {staff.text(QStringLiteral("u_name"))});
        // The tree displays the name; the user's number travels with the item, and input takes it
        // from there.
        item->setData(0, Qt::UserRole, staff.text(QStringLiteral("u_sn")));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, chosen.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    tvUser->expandAll();
}

void PartnerEditor::loadPartner()
{
    foundation::RowSet r = foundation::openSelect(
        db_, QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY id LIMIT 1").arg(QLatin1String(kind_.table), kind_.keyColumn()), {number_});
    // With no such record the fields stay as prepare left them and id_ stays 0; the salesman tree
    // is still filled, with no one ticked.
    if (!r.next()) {
        fillSalesmen({});
        return;
    }
    // Kept so that btnOKClick can leave this record out when it looks for others of the same name.
    id_ = r.integer(QStringLiteral("id"));
    tname->setText(r.text(kind_.nameColumn()));
    tlxr->setText(r.text(kind_.column("lxr")));
    ttele->setText(r.text(kind_.column("tele")));
    taddress->setText(r.text(kind_.column("address")));
    tnote->setText(r.text(kind_.column("note")));
    tZone->setText(r.text(QStringLiteral("z_name")));
    tlwje->setValue(r.number(kind_.column("lwje")));
    chkDefault->setChecked(r.number(kind_.column("default")) != 0);
    chkForbid->setChecked(r.number(kind_.column("forbid")) != 0);
    // findData and findText give -1 for a value the box does not offer, which leaves the box with
    // no selection instead of a wrong one.
    if (kind_.customer) comType->setCurrentIndex(comType->findData(r.text(QStringLiteral("kt_sn"))));
    else comType->setCurrentIndex(comType->findText(r.text(QStringLiteral("gt_name"))));
    comCk->setCurrentIndex(comCk->findText(r.text(QStringLiteral("ck_name"))));
    // Remembered from the record whether or not the box offers this warehouse, so that input can
    // hand the pair back unchanged.
    loadedWarehouseNo_ = r.text(QStringLiteral("ck_sn"));
    loadedWarehouseName_ = r.text(QStringLiteral("ck_name"));
    // The built-in partner keeps its warehouse, and a built-in customer its type as well; its
    // other fields are not locked by this test.
    const bool builtIn = number_ == QLatin1String(builtInPartnerNo);
    comCk->setEnabled(!builtIn);
    if (kind_.customer) comType->setEnabled(!builtIn);
    // Whether the opening amount may still change is asked for each partner loaded; prepare has
    // enabled the box beforehand.
    tlwje->setEnabled(openingEditable(db_, kind_, number_));
    fillSalesmen(kind_.customer ? r.text(QStringLiteral("kh_uname")) : QString());
}

PartnerInput PartnerEditor::input() const
{
    PartnerInput in;
    in.name = tname->text();
    in.contact = tlxr->text();
    in.tele = ttele->text();
    in.address = taddress->text();
    in.note = tnote->text();
    // The value, not the text: a long amount set from the record is cut at the box's length.
    in.opening = QString::number(tlwje->value(), 'f', 6);
    in.isDefault = chkDefault->isChecked();
    in.forbid = chkForbid->isChecked();
    if (kind_.customer) in.typeCode = comType->currentData().toString();
    else in.typeName = comType->currentText();
    in.zone = tZone->text();
    if (comCk->currentIndex() >= 0) {
        in.warehouseNo = comCk->currentData().toString();
        in.warehouseName = comCk->currentText();
    } else if (!loadedWarehouseNo_.isEmpty()) {
        // A warehouse the box does not offer (gone, or outside the operator's) stays as stored.
        in.warehouseNo = loadedWarehouseNo_;
        in.warehouseName = loadedWarehouseName_;
    }
    if (tvUser && tvUser->topLevelItemCount() > 0) {
        const QTreeWidgetItem* root = tvUser->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            const QTreeWidgetItem* item = root->child(i);
            // A user who is not ticked adds to neither list, so an entry in salesmanNames and the
            // one at the same index in salesmanNos belong to one user.
            if (item->checkState(0) != Qt::Checked) continue;
            in.salesmanNames << item->text(0);
            in.salesmanNos << item->data(0, Qt::UserRole).toString();
        }
    }
    return in;
}

// The checks that need no database come first, and a refusal at any step returns with the dialog
// open and the typed values in place. The dialog is accepted only after the partner has been
// saved.
void PartnerEditor::btnOKClick()
{
    const PartnerInput in = input();
    if (in.name.trimmed().isEmpty()) {
        ui::msg().notice(QString::fromUtf8(kind_.nameRequired));
        return;
    }
    if (!parseOpeningAmount(in.opening)) {
        ui::msg().notice(QString::fromUtf8(openingNotNumber));
        return;
    }
    const bool add = mode_ == Mode::Add;
    // When modifying, the partner's own id is passed along, so that keeping its name is not taken
    // for a duplicate; a new partner has no id yet and passes 0. A duplicate is a question to the
    // user here, whereas the import refuses it.
    if (partnerNameTaken(db_, kind_, in.name, add ? 0 : id_) &&
        !ui::msg().confirm(QString::fromUtf8(add ? kind_.addDuplicate : kind_.modiDuplicate)))
        return;
    // The namespace has to be written out: inside this class the plain names addPartner and
    // modifyPartner mean its own methods, which open the dialog.
    const PartnerSaved r = add ? masterdata::addPartner(db_, s_, kind_, in) : masterdata::modifyPartner(db_, kind_, number_, in);
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // The sales windows take the new customer when they find this.
    if (add && kind_.customer) s_.formContext = QStringLiteral("xs9");
    // Set before accept, because addPartner and modifyPartner report from saved_ once the dialog
    // has closed.
    saved_ = r.number;
    accept();
}

void PartnerEditor::btnExitClick()
{
    reject();
}

void PartnerEditor::btnTypeClick()
{
    const QString form = QLatin1String(kind_.typeForm);
    if (!shell::FormRegistry::isRegistered(form)) return;
    // The type form finds its caller in the session while it runs. Both fields are cleared when it
    // returns; formKey is used just when modifying, so adding leaves it as it was.
    s_.formCaller = QLatin1String(mode_ == Mode::Add ? kind_.addCaller : kind_.modiCaller);
    // The customer type list leaves the type of a retail customer being modified alone.
    if (mode_ == Mode::Modify) s_.formKey = number_;
    forms_.exec(form);
    s_.formCaller.clear();
    if (mode_ == Mode::Modify) s_.formKey.clear();
}

// False for suppliers even with the panel open: there F5 and Esc keep acting on the whole dialog,
// and the panel is worked by its buttons and by activating a row.
bool PartnerEditor::zonePanelKeys() const
{
    return kind_.customer && pnlZone->isVisible();
}

// Reads the zones afresh, at the start of a run and after the zone form has closed, then applies
// the filter for the text tZone holds at that moment.
void PartnerEditor::openZones()
{
    foundation::openQuery(zones_, QStringLiteral("select * from qvd_zone order by id"));
    filterZones();
}

// One key is tried against number, name and short code, so the user can type whichever is known.
// It is trimmed and put into upper case first.
void PartnerEditor::filterZones()
{
    const QString key = foundation::sanitizeText(tZone->text().trimmed()).toUpper();
    gridZone->setFilter(key, {QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")});
}

void PartnerEditor::showZonePanel()
{
    pnlZone->show();
    gridZone->setFocus();
}

void PartnerEditor::btnZoneAddClick()
{
    // F8 reaches this method without the button, which prepare hides when the form is not
    // registered, so the test is needed here as well.
    if (!shell::FormRegistry::isRegistered(QStringLiteral("TF_Zone"))) return;
    s_.formCaller = QLatin1String(mode_ == Mode::Add ? kind_.addCaller : kind_.modiCaller);
    forms_.exec(QStringLiteral("TF_Zone"));
    s_.formCaller.clear();
    openZones();
}

void PartnerEditor::btnZoneOKClick()
{
    // When the filter has left no row, the typed text stays as it is, so a zone that is not in the
    // list can still be entered.
    if (gridZone->rowCount() > 0) tZone->setText(gridZone->current().text(QStringLiteral("z_name")));
    pnlZone->hide();
    tZone->setFocus();
}

// Closes the panel without touching tZone, so the zone typed or loaded before stays in force.
void PartnerEditor::btnZoneExitClick()
{
    pnlZone->hide();
    tZone->setFocus();
}

// ---- the search dialog ---------------------------------------------------------------------

namespace {

// Unlike the editor there is no inner panel here, so F5 and Esc have one meaning each and need no
// test.
const std::vector<ui::FormAction<PartnerSearchDialog>> partnerSearchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &PartnerSearchDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &PartnerSearchDialog::btnExitClick},
};

} // namespace

PartnerSearchDialog::PartnerSearchDialog(const shell::FormContext& c, const PartnerKind& kind)
    : QDialog(c.parent), kind_(kind), db_(c.db)
{
    setObjectName(QLatin1String(kind.searchForm));
    setWindowTitle(QString::fromUtf8(kind.searchCaption));
    // The boxes have fixed names, not those of the database fields: what is typed here becomes a
    // filter on the list and is not stored.
    auto edit = [this](const char* name, int length) {
        auto* e = new ui::KeyBox(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        return e;
    };
    tname = edit("tname", 64);
    tlxr = edit("tlxr", 16);
    ttele = edit("ttele", 32);
    taddress = edit("taddress", 64);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    comZone = new QComboBox(this);
    comZone->setObjectName(QStringLiteral("comZone"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "取消(Esc)", this);
    const QString word = QString::fromUtf8(kind.word);
    auto* form = new QFormLayout;
    form->addRow(word + QStringLiteral("名称："), tname);
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(word + QStringLiteral("类型："), comType);
    form->addRow(QStringLiteral("所属地区："), comZone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    auto* actions = new ui::FormActions(*this, partnerSearchActions);
    actions->setEnterMovesOn(true);
}

// Shows the dialog with empty boxes and returns the six trimmed values, or nullopt when the user
// cancels. The two lists are read again at each call, so types and zones added since the last
// search are offered.
std::optional<QStringList> PartnerSearchDialog::ask()
{
    for (QLineEdit* e : {tname, tlxr, ttele, taddress}) e->clear();
    // Types are offered by name for customers too, unlike in the editor, because the search
    // compares the text shown in the list.
    if (kind_.customer)
        ui::fillTextCombo(*comType, db_, QStringLiteral("qvd_khtype"), QStringLiteral("kt_name"), QStringLiteral("id"), true, {});
    else
        ui::fillTextCombo(*comType, db_, QStringLiteral("qvd_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"), true, {});
    ui::fillTextCombo(*comZone, db_, QStringLiteral("qvd_zone"), QStringLiteral("z_name"), QStringLiteral("id"), true, {});
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    tname->setFocus();
    if (ui::execModal(*this) != QDialog::Accepted) return std::nullopt;
    QStringList out;
    // The order is an agreement with applySearch, which matches by position: name, contact,
    // telephone, address, type, zone. A new box must be added at the same place in both.
    for (const QString& v : {tname->text(), tlxr->text(), ttele->text(), taddress->text(), comType->currentText(), comZone->currentText()})
        out << v.trimmed();
    return out;
}

void PartnerSearchDialog::btnOKClick()
{
    accept();
}

void PartnerSearchDialog::btnExitClick()
{
    reject();
}

// ---- the short code ------------------------------------------------------------------------

PartnerShortCodeDialog::PartnerShortCodeDialog(const shell::FormContext& c)
    : ShortCodeDialog(c, "TF_Ghsgl_Jm", "修改简码", "简        码："), s_(c.session)
{
}

// Adds the go-ahead mark to the plain dialog: "1" goes into formGoodsNo when a code was confirmed,
// and a cancel leaves the field as it was. modifyShortCode empties it beforehand and saves nothing
// without it.
std::optional<QString> PartnerShortCodeDialog::ask(const QString& name, const QString& shortCode)
{
    std::optional<QString> typed = ShortCodeDialog::ask(name, shortCode);
    if (typed) s_.formGoodsNo = QStringLiteral("1");
    return typed;
}

} // namespace tarv::masterdata
