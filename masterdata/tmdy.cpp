/*
 * Keeps a queue of goods whose barcode labels are to be printed, and prints it. The queue is table
 * qvd_tm, one quantity per row; the free functions check and change it, and the two dialogs call
 * them. In TF_Tmdy the user finds a goods in a filtered pick list, sets a quantity and adds it,
 * after which openQueue() reloads the grid. Printing expands the queue into qvd_txm, one row per
 * label, and feeds the joined result to a report template. TF_Tmdy_Modi replaces the quantity of
 * one queue row.
 */
#include "masterdata/tmdy.h"

#include "foundation/services/oplog.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace tarv::masterdata {

using foundation::execSql;
using foundation::getScalar;
using ui::GridColumn;
using ui::GridFooter;

namespace {

inline constexpr auto quantityRefusal = "数量必须大于0！";

// The id comes from a.*, so it identifies the queue row and not the goods; the grid's key and
// TF_Tmdy_Modi::edit() depend on that. A queue row whose goods is gone drops out through the join.
const QString queueSql = QStringLiteral("SELECT a.*, b.g_name, b.g_sptm, b.g_sj FROM qvd_tm a "
                                        "JOIN qvd_goods b ON a.g_sn=b.g_sn ORDER BY a.id");
// The balancing goods, disabled goods and goods without a barcode are never offered.
const QString pickSql = QStringLiteral("SELECT g_sn, g_name, g_jm, g_sptm, g_sj FROM qvd_goods "
                                       "WHERE g_sn<>'00000000' AND g_jy=0 AND coalesce(g_sptm,'')<>'' ORDER BY g_sn");

// The control names repeat those given to ui::actionButton() in the constructor. Entries without a
// control are plain shortcuts. The hasQueue conditions depend on the grid's rows, which is why
// openQueue() calls refresh() after loading.
const std::vector<ui::FormAction<TF_Tmdy>> tmdyActions = {
    {.control = "btnSearch", .run = &TF_Tmdy::btnSearchClick},
    {.control = "btnAdd", .keys = {Qt::Key_F4}, .run = &TF_Tmdy::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Tmdy::hasQueue, .run = &TF_Tmdy::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Tmdy::hasQueue, .run = &TF_Tmdy::btnDeleClick},
    {.control = "btnPrint", .enabled = &TF_Tmdy::hasQueue, .run = &TF_Tmdy::btnPrintClick},
    {.control = "btnSet", .run = &TF_Tmdy::btnSetClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Tmdy::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Tmdy::focusSearch},
    {.keys = {Qt::Key_F3}, .run = &TF_Tmdy::focusQuantity},
};

const std::vector<ui::FormAction<TF_Tmdy_Modi>> modiActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Tmdy_Modi::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Tmdy_Modi::btnExitClick},
};

// The limit follows the number of digits: 4 gives 9999, 3 gives 999. The validator lets 0 and an
// empty box through, and toInt() turns an empty box into 0, so callers still need
// checkLabelQuantity().
QLineEdit* countBox(const char* name, int digits, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(digits);
    box->setValidator(new QIntValidator(0, digits >= 4 ? 9999 : 999, box));
    return box;
}

// Keys that only move around or command the form do not start a search.
bool searchesOnRelease(int key)
{
    return !(key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Shift
             || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Down
             || (key >= Qt::Key_F1 && key <= Qt::Key_F35));
}

} // namespace

// Queues a goods with quantity 1 without asking anything. It returns false when the goods is
// unknown, has a blank barcode or is already queued; an existing quantity is left as it is. Those
// returns come before the INSERT, so the uncommitted transaction holds no change.
bool addToLabelQueue(foundation::Db& db, const QString& goodsNo)
{
    foundation::Transaction t(db);
    const QString barcode = getScalar(db, QStringLiteral("SELECT g_sptm FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1"), {goodsNo});
    if (barcode.trimmed().isEmpty()) return false;
    if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_tm WHERE g_sn=? LIMIT 1"), {goodsNo}).isEmpty()) return false;
    execSql(db, QStringLiteral("INSERT INTO qvd_tm (g_sn, tm_sl) VALUES (?, 1)"), {goodsNo});
    t.commit();
    return true;
}

// Checks in the order the user should hear about it: empty input, unknown goods, then quantity.
// Only the goods number is matched, so a typed name or barcode is refused; picking from the list
// fills in the number.
LabelEntry checkLabelEntry(foundation::Db& db, const QString& typedGoods, int quantity)
{
    LabelEntry out;
    const QString typed = typedGoods.trimmed();
    if (typed.isEmpty()) {
        out.refusal = QStringLiteral("请输入商品编号！");
        return out;
    }
    // The sanitized number is the one looked up and returned, so callers should queue out.goods
    // and not the raw text.
    out.goods = foundation::sanitizeText(typed);
    if (getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_goods WHERE g_sn=?"), {out.goods}).toInt() == 0) {
        out.refusal = QStringLiteral("系统中没有所查询的商品，请核对后输入！");
        return out;
    }
    out.refusal = checkLabelQuantity(quantity);
    if (!out.ok()) return out;
    // Being queued already is no refusal; it only tells the caller to ask before adding to the
    // quantity. It stays unset when an earlier check fails.
    out.queued = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_tm WHERE g_sn=?"), {out.goods}).toInt() > 0;
    return out;
}

// Adds to the goods' quantity, or creates its row. With 3 labels queued and a quantity of 2 the
// row becomes 5; a null quantity counts as 0. If a goods has several rows, only the one with the
// lowest id grows, so the labels are not added twice.
void queueLabels(foundation::Db& db, const QString& goods, int quantity)
{
    foundation::Transaction t(db);
    // Another operator may have queued the goods since the question; the labels join that row.
    const int changed = execSql(db,
                                QStringLiteral("UPDATE qvd_tm SET tm_sl=coalesce(tm_sl,0)+? "
                                               "WHERE id=(SELECT min(id) FROM qvd_tm WHERE g_sn=?)"),
                                {quantity, goods});
    // No row changed means the goods is not in the queue.
    if (changed == 0) execSql(db, QStringLiteral("INSERT INTO qvd_tm (g_sn, tm_sl) VALUES (?, ?)"), {goods, quantity});
    t.commit();
}

// Shared by the add and modify paths, so both refuse 0 and negative numbers with the same text.
QString checkLabelQuantity(int quantity)
{
    return quantity > 0 ? QString() : QString::fromUtf8(quantityRefusal);
}

// Replaces the quantity where queueLabels() adds to it: 5 stored and 2 given leaves 2, not 7. The
// quantity is not checked here; btnSaveClick() does that first.
void setLabelQuantity(foundation::Db& db, qint64 queueId, int quantity)
{
    execSql(db, QStringLiteral("UPDATE qvd_tm SET tm_sl=? WHERE id=?"), {quantity, queueId});
}

// Works by goods number, not by queue id, so all queue rows of the goods go.
void removeFromLabelQueue(foundation::Db& db, const QString& goods)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_tm WHERE g_sn=?"), {goods});
}

// Turns quantities into label rows: queued goods with quantities 3 and 2 give five rows in
// qvd_txm, in queue order. The result stays open in `labels` for the caller to print and close.
// The queue itself is not emptied, so the same labels can be printed again.
void runLabelPrint(foundation::Db& db, foundation::NamedQuery& labels)
{
    foundation::Transaction t(db);
    // Removes the labels of the previous run, which would otherwise be printed again with this
    // one.
    execSql(db, QStringLiteral("DELETE FROM qvd_txm"));
    foundation::RowSet queue = foundation::openSelect(
        db, QStringLiteral("SELECT b.g_sptm, a.tm_sl FROM qvd_tm a JOIN qvd_goods b ON b.g_sn=a.g_sn "
                           "WHERE coalesce(b.g_sptm,'')<>'' ORDER BY a.id"));
    const QString insert = QStringLiteral("INSERT INTO qvd_txm (tm_code) VALUES (?)");
    while (queue.next()) {
        const QString code = queue.text(QStringLiteral("g_sptm"));
        // The quantity is read as a floating-point number and rounded to the nearest whole label;
        // 0 or less, or a null read as 0, adds no row.
        const int count = qRound(queue.number(QStringLiteral("tm_sl")));
        for (int i = 0; i < count; ++i) execSql(db, insert, {code});
    }
    // One goods per code: a barcode two goods share must not print its labels twice.
    foundation::openQuery(labels, QStringLiteral("SELECT t.tm_code, g.* FROM qvd_txm t JOIN qvd_goods g "
                                                 "ON g.id=(SELECT min(id) FROM qvd_goods WHERE g_sptm=t.tm_code) "
                                                 "ORDER BY t.id"));
    t.commit();
}

// ---- 条码数量 ----

TF_Tmdy_Modi::TF_Tmdy_Modi(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db)
{
    setObjectName(QStringLiteral("TF_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    Label1 = new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    tgsn = new QLineEdit(this);
    tgsn->setObjectName(QStringLiteral("tgsn"));
    tgsn->setReadOnly(true);
    // The goods number is only shown for orientation, so it is kept out of the focus chain and
    // typing goes to the quantity.
    tgsn->setFocusPolicy(Qt::NoFocus);
    tsl = countBox("tsl", 4, this);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    fields->addWidget(tgsn, 1);
    fields->addWidget(new QLabel(QStringLiteral("数量："), this));
    fields->addWidget(tsl);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    resize(360, 120);
    new ui::FormActions(*this, modiActions);
}

// Loads the row afresh by its id, not from the grid. If it has been deleted meanwhile, the dialog
// is not shown and the caller gets false, as after a cancel.
bool TF_Tmdy_Modi::edit(qint64 queueId)
{
    id_ = queueId;
    // Reset on each call because the instance can be opened again.
    saved_ = false;
    foundation::RowSet row = foundation::openSelect(db_, QStringLiteral("SELECT g_sn, tm_sl FROM qvd_tm WHERE id=?"), {queueId});
    if (!row.next()) return false;
    tgsn->setText(row.text(QStringLiteral("g_sn")));
    tsl->setText(QString::number(qRound(row.number(QStringLiteral("tm_sl")))));
    tsl->selectAll();
    tsl->setFocus();
    ui::execModal(*this);
    return saved_;
}

void TF_Tmdy_Modi::btnSaveClick()
{
    // An empty box reads as 0 and is refused like a typed 0; the dialog stays open for another
    // try.
    const int quantity = tsl->text().toInt();
    if (const QString refusal = checkLabelQuantity(quantity); !refusal.isEmpty()) {
        ui::refuseAt(*tsl, refusal);
        return;
    }
    setLabelQuantity(db_, id_, quantity);
    saved_ = true;
    accept();
}

void TF_Tmdy_Modi::btnExitClick()
{
    reject();
}

// ---- 条码打印 ----

TF_Tmdy::TF_Tmdy(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), folder_(c.dm.folder()),
      Q_Tm(c.db, QStringLiteral("Q_Tm")), Q_Goods8(c.db, QStringLiteral("Q_Goods8")),
      Q_GoodsPrin(c.db, QStringLiteral("Q_GoodsPrin"))
{
    setObjectName(QStringLiteral("TF_Tmdy"));
    setWindowTitle(QStringLiteral("条码打印"));

    Label1 = new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this);
    tgsn = new ui::KeyBox(this);
    tgsn->setObjectName(QStringLiteral("tgsn"));
    tgsn->setPlaceholderText(QStringLiteral("回车键开始查询"));
    Label1->setBuddy(tgsn);
    btnSearch = ui::actionButton("btnSearch", "查找", this);
    Label2 = new QLabel(QStringLiteral("打印数量(F3)："), this);
    tsl = countBox("tsl", 3, this);
    Label2->setBuddy(tsl);
    btnAdd = ui::actionButton("btnAdd", "增加(F4)", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnPrint = ui::actionButton("btnPrint", "打印", this);
    btnSet = ui::actionButton("btnSet", "条码设置", this);
    btnExit = ui::actionButton("btnExit", "退出", this);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({
        GridColumn{.field = QStringLiteral("g_sn"), .caption = QStringLiteral("商品编号"), .width = 100},
        GridColumn{.field = QStringLiteral("g_name"), .caption = QStringLiteral("商品名称"), .width = 200},
        GridColumn{.field = QStringLiteral("g_sptm"), .caption = QStringLiteral("商品条码"), .width = 130},
        GridColumn{.field = QStringLiteral("g_sj"), .caption = QStringLiteral("零售价"), .pattern = QStringLiteral("￥,0.00;-￥,0.00"),
                   .kind = ui::ColumnKind::Number},
        GridColumn{.field = QStringLiteral("tm_sl"), .caption = QStringLiteral("数量"), .pattern = QStringLiteral("0"),
                   .kind = ui::ColumnKind::Number},
    });
    cxGrid1->setFooters({GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("商品合计：")),
                         GridFooter::sum(QStringLiteral("tm_sl"), QStringLiteral("0"))});
    // currentKey() therefore yields the queue id that btnModiClick() hands to the quantity dialog.
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setLayoutFile(ui::gridLayoutFile(QStringLiteral("tmdy")));
    cxGrid1->setModel(&Q_Tm);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    cxGrid2 = new ui::Grid(RzPanel1);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns({
        GridColumn{.field = QStringLiteral("g_sn"), .caption = QStringLiteral("商品编号"), .width = 100},
        GridColumn{.field = QStringLiteral("g_name"), .caption = QStringLiteral("商品名称"), .width = 200},
        GridColumn{.field = QStringLiteral("g_sptm"), .caption = QStringLiteral("商品条码"), .width = 130},
        GridColumn{.field = QStringLiteral("g_sj"), .caption = QStringLiteral("零售价"), .pattern = QStringLiteral("￥,0.00;-￥,0.00"),
                   .kind = ui::ColumnKind::Number},
    });
    cxGrid2->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品合计:")),
                         GridFooter::count(QStringLiteral("g_name"), {})});
    cxGrid2->setKeyField(QStringLiteral("g_sn"));
    cxGrid2->setModel(&Q_Goods8);
    auto* panelLayout = new QVBoxLayout(RzPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(cxGrid2);
    RzPanel1->setMinimumHeight(220);
    // The pick list starts hidden; searchGoods() shows it and hideGoods() puts it away.
    RzPanel1->hide();

    auto* entry = new QHBoxLayout;
    entry->addWidget(Label1);
    entry->addWidget(tgsn, 1);
    entry->addWidget(btnSearch);
    entry->addSpacing(12);
    entry->addWidget(Label2);
    entry->addWidget(tsl);
    tsl->setFixedWidth(60);
    entry->addWidget(btnAdd);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btnModi, btnDele, btnPrint, btnSet, btnExit}) tools->addWidget(b);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(entry);
    layout->addWidget(RzPanel1);
    layout->addWidget(cxGrid1, 1);
    resize(820, 540);

    // Each call links one pair, so it has to start with the widget the previous call ended on. The
    // chain follows the work: find, quantity, add, then the queue and its buttons.
    setTabOrder(tgsn, btnSearch);
    setTabOrder(btnSearch, tsl);
    setTabOrder(tsl, btnAdd);
    setTabOrder(btnAdd, cxGrid1->view());
    setTabOrder(cxGrid1->view(), btnModi);
    setTabOrder(btnModi, btnDele);
    setTabOrder(btnDele, btnPrint);
    setTabOrder(btnPrint, btnSet);
    setTabOrder(btnSet, btnExit);

    // eventFilter() relies on these three: the search box for its keys, the other two to notice
    // that the focus has left the search.
    tgsn->installEventFilter(this);
    tsl->installEventFilter(this);
    cxGrid1->view()->installEventFilter(this);
    connect(cxGrid2, &ui::Grid::activated, this, [this] { pickGoods(); });

    designer = [this](const QString& path) {
        platform::report::DesignerSources sources;
        QStringList fields{QStringLiteral("tm_code")};
        // LIMIT 0 fetches no rows, just the column names. Together with tm_code they mirror what
        // runLabelPrint() selects, so a change to that query's columns has to be repeated here.
        const foundation::RowSet goods = foundation::openSelect(db_, QStringLiteral("SELECT * FROM qvd_goods LIMIT 0"));
        for (int i = 0; i < goods.columnCount(); ++i) fields << goods.fieldName(i);
        sources.datasets = {{QString::fromLatin1(labelDataset), fields}};
        // A few real goods stand for a print run, so the layout is seen with codes that scan.
        auto sample = std::make_shared<foundation::NamedQuery>(db_, QStringLiteral("Q_GoodsPrin"));
        // The callback shares ownership of the query, since the report receives only a bare
        // pointer to it. The alias tm_code gives the sample the same field name as a real run.
        sources.sample = [sample](platform::report::Report& r) {
            foundation::openQuery(*sample, QStringLiteral("SELECT g_sptm AS tm_code, * FROM qvd_goods "
                                                          "WHERE g_sn<>'00000000' AND coalesce(g_sptm,'')<>'' "
                                                          "ORDER BY g_sn LIMIT 12"));
            r.setDataset(QString::fromLatin1(labelDataset), sample.get());
        };
        ui::useReportLayer();
        platform::report::designTemplate(this, path, sources);
    };
    preview = [](foundation::NamedQuery& labels, const QString& path) {
        platform::report::Report r;
        r.load(path);
        // The dataset name must be the one the designer used, or the template's fields find no
        // data.
        r.setDataset(QString::fromLatin1(labelDataset), &labels);
        ui::previewReport(r);
    };

    actions_ = new ui::FormActions(*this, tmdyActions);
    actions_->setEnterMovesOn(true);
}

void TF_Tmdy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Both queries are closed while the window is hidden; FormActivate() opens them again on the next
// show.
void TF_Tmdy::hideEvent(QHideEvent* event)
{
    Q_Tm.close();
    Q_Goods8.close();
    QDialog::hideEvent(event);
}

// Brings the window back to its starting state on each show: empty search, quantity 1, no pick
// list. The pick list's goods are loaded here only, so goods added elsewhere appear after the next
// opening.
void TF_Tmdy::FormActivate()
{
    cxGrid1->applySession(s_);
    cxGrid2->applySession(s_);
    tgsn->clear();
    tsl->setText(QStringLiteral("1"));
    hideGoods();
    openQueue();
    foundation::openQuery(Q_Goods8, pickSql);
    tgsn->setFocus();
}

bool TF_Tmdy::hasQueue() const
{
    return cxGrid1->rowCount() > 0;
}

// Reloads the queue and restores the focused row when an id is given. The locate has to follow the
// query, and refresh() comes last so that the buttons see the new row count.
void TF_Tmdy::openQueue(const QVariant& locateId)
{
    foundation::openQuery(Q_Tm, queueSql);
    if (locateId.isValid()) cxGrid1->locate(QStringLiteral("id"), locateId);
    actions_->refresh();
}

void TF_Tmdy::hideGoods()
{
    RzPanel1->hide();
}

void TF_Tmdy::searchGoods()
{
    RzPanel1->show();
    // Narrows the rows already loaded; the query is not run again for each key.
    cxGrid2->setFilter(tgsn->text(), {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("g_sptm")});
}

// Puts the goods number in the search box, whatever text found it, because checkLabelEntry()
// accepts nothing else. The focus then goes to the quantity with its text selected, ready to be
// overtyped.
void TF_Tmdy::pickGoods()
{
    if (cxGrid2->rowCount() == 0) return;
    tgsn->setText(cxGrid2->currentValue(QStringLiteral("g_sn")).toString());
    hideGoods();
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Tmdy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tgsn) {
        if (event->type() == QEvent::KeyRelease) {
            // Searching on release means the box already contains the character just typed.
            if (searchesOnRelease(static_cast<QKeyEvent*>(event)->key())) searchGoods();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter searches and Down goes into the list, so a goods is picked without the mouse.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                searchGoods();
                if (cxGrid2->rowCount() > 0) cxGrid2->view()->setFocus();
                // Returning true ends the key here, so Enter does not travel on to the dialog.
                return true;
            }
            if (key == Qt::Key_Down && RzPanel1->isVisible()) {
                cxGrid2->view()->setFocus();
                return true;
            }
        }
    } else if ((watched == tsl || watched == cxGrid1->view()) && event->type() == QEvent::FocusIn) {
        // Moving to the quantity or the queue ends the search, so the pick list gives its space
        // back.
        hideGoods();
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Tmdy::focusSearch()
{
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::focusQuantity()
{
    tsl->setText(QStringLiteral("1"));
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Tmdy::btnSearchClick()
{
    searchGoods();
    cxGrid2->view()->setFocus();
}

// Checks, asks if the goods is already queued, then writes. A refusal or a declined question
// leaves both boxes as typed. After success only the search box is cleared; the quantity stays for
// the next goods.
void TF_Tmdy::btnAddClick()
{
    hideGoods();
    const LabelEntry entry = checkLabelEntry(db_, tgsn->text(), tsl->text().toInt());
    if (!entry.ok()) {
        ui::msg().notice(entry.refusal);
        return;
    }
    if (entry.queued && !ui::msg().confirm(QStringLiteral("商品编号已经存在，是否累加条码数量？"))) return;
    queueLabels(db_, entry.goods, tsl->text().toInt());
    openQueue();
    // Located by goods number because queueLabels() does not report which row it changed or
    // created.
    cxGrid1->locate(QStringLiteral("g_sn"), entry.goods);
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::btnModiClick()
{
    if (!hasQueue()) return;
    auto* dialog = forms_.form<TF_Tmdy_Modi>(QStringLiteral("TF_Tmdy_Modi"));
    if (!dialog) return;
    const QVariant id = cxGrid1->currentKey();
    if (dialog->edit(id.toLongLong())) openQueue(id);
}

void TF_Tmdy::btnDeleClick()
{
    if (!hasQueue()) return;
    // Read before the question, so the goods deleted is the one focused at the click.
    const QString goods = cxGrid1->currentValue(QStringLiteral("g_sn")).toString();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除选中的商品条码吗？"))) return;
    removeFromLabelQueue(db_, goods);
    openQueue();
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::btnPrintClick()
{
    if (!hasQueue()) return;
    runLabelPrint(db_, Q_GoodsPrin);
    preview(Q_GoodsPrin, folder_.file(QString::fromLatin1(labelTemplate)));
    // Closed only after the preview returns, because the report reads its rows from this query.
    Q_GoodsPrin.close();
}

void TF_Tmdy::btnSetClick()
{
    // Opens the same template file that btnPrintClick() loads.
    designer(folder_.file(QString::fromLatin1(labelTemplate)));
}

void TF_Tmdy::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
