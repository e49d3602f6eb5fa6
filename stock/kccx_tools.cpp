/*
 * Holds the dialogs that compare stock with the ledger's closing quantities and repair the
 * differences, and two that change a single figure. The check dialog lists the mismatches and
 * opens recomputation and synchronisation by name through the form registry; both run their work
 * through askAndRepair. Synchronisation takes its rows from the open check dialog, so the rows
 * listed there decide what is changed. The cost and batch dialogs instead read their row from
 * stockRowHandover, which has to be filled before they are activated, and save through
 * writeAndClose, which marks the handover as changed.
 */
#include "stock/kccx_tools.h"

#include "foundation/posting/ledger.h"
#include "foundation/posting/stockrepair.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "stock/kccx_handover.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/progresswork.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::stock {

using foundation::RepairProgress;

namespace {

// The repair tools ask first (No closes), repair, report and close.
void askAndRepair(QDialog& dialog, const QString& question, const QString& label, const QString& done,
                  const std::function<void(const RepairProgress&)>& work)
{
    // Answering No ends the dialog as well, so the user does not return to its settings.
    if (!ui::msg().confirm(question)) {
        dialog.close();
        return;
    }
    // When the work does not report success, the completion message is skipped and the dialog
    // stays open.
    if (!ui::runWithProgress(&dialog, label, work)) return;
    ui::msg().notice(done);
    dialog.close();
}

// A one-figure change: the refusal shown, or the opener told and the dialog closed.
void writeAndClose(QDialog& dialog, const std::function<QString()>& work)
{
    // An empty text means the change was written; any other text is the reason for refusal. A
    // DbError is turned into such a text, so both kinds of failure end in the same notice, with
    // the dialog left open and the entered figure still in it.
    QString refusal;
    try {
        refusal = work();
    } catch (const foundation::DbError&) {
        refusal = QStringLiteral("数据库操作失败，数据没有任何改变。");
    }
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // Set only after a successful write, to tell the opener that its list is out of date. The
    // dialogs here set the flag but do not clear it.
    stockRowHandover().changed = true;
    dialog.close();
}

// "所有仓库" first, unless the operator is bound to his own warehouses.
void fillWarehouses(QComboBox& box, const shell::FormContext& c)
{
    ui::fillOperatorWarehouseCombo(box, c.db, c.session, QString::fromUtf8(ui::allWarehousesCaption));
    // An empty box gets index -1, which chosenWarehouse turns into "-1".
    box.setCurrentIndex(box.count() > 0 ? 0 : -1);
}

QString chosenWarehouse(const QComboBox& box)
{
    // With nothing selected there is no item to take a code from, so "-1", the code for all
    // warehouses, is returned.
    return box.currentIndex() < 0 ? QStringLiteral("-1") : ui::getComboCode(box, box.currentIndex());
}

QLabel* note(const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

QGroupBox* notes(const char* title, std::initializer_list<const char*> lines, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QVBoxLayout(box);
    for (const char* line : lines) layout->addWidget(note(line, box));
    return box;
}

// --- stock check -------------------------------------------------------------------------------

const std::vector<ui::FormAction<TF_kccx_Hd>> hdActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_kccx_Hd::btnSearch1Click},
    {.control = "btn_Cxjs", .run = &TF_kccx_Hd::btn_CxjsClick},
    {.control = "btnKchd", .enabled = &TF_kccx_Hd::hasRows, .run = &TF_kccx_Hd::btnKchdClick},
    {.control = "btn_Export", .run = &TF_kccx_Hd::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_kccx_Hd::btn_ExitClick},
};

} // namespace

TF_kccx_Hd::TF_kccx_Hd(const shell::FormContext& c) : FormDialog(c.parent), c_(c), Q_GhsDjFk(c.db, QStringLiteral("Q_GhsDjFk"))
{
    setObjectName(QStringLiteral("TF_kccx_Hd"));
    setWindowTitle(QStringLiteral("库存核对"));
    tKey = ui::named(new ui::KeyBox(this), "tKey");
    comCk = ui::named(new QComboBox(this), "comCk");
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", this);
    btn_Cxjs = ui::actionButton("btn_Cxjs", "重新计算", this);
    btnKchd = ui::actionButton("btnKchd", "库存同步", this);
    btn_Export = ui::actionButton("btn_Export", "导出", this);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);

    cxGrid1View = ui::named(new ui::Grid(this), "cxGrid1View");
    std::vector<ui::GridColumn> columns = {
        {.field = "g_sn", .caption = "商品编号", .width = 110},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 70},
        {.field = "ck_name", .caption = "所在仓库", .width = 90},
        {.field = "kc_sl", .caption = "当前库存", .width = 80, .kind = ui::ColumnKind::Quantity},
        {.field = "kc_zsl", .caption = "帐面库存(含未入库)", .width = 120, .kind = ui::ColumnKind::Quantity},
        {.field = "gl_kc", .caption = "结存数量", .width = 80, .kind = ui::ColumnKind::Quantity},
    };
    cxGrid1View->setColumns(columns);
    cxGrid1View->setFooters({ui::GridFooter::count(QStringLiteral("g_sn"))});
    // The grid stays bound to this query; btnSearch1Click gives it new statements, and the button
    // state and listedRows are read from it too.
    cxGrid1View->setModel(&Q_GhsDjFk);

    auto* search = new QHBoxLayout;
    search->addWidget(ui::caption("请输入商品名称或编号或规格颜色或仓库名称：", this));
    search->addWidget(tKey, 1);
    search->addWidget(ui::caption("当前仓库：", this));
    search->addWidget(comCk);
    search->addWidget(btnSearch1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notes("说明：", {"下表中列出的是库存数量与Tarvane统计表中的结存数量不符的信息。",
                                      "出现库存数量不符的信息时，可以通过重新计算功能，重新计算Tarvane统计表的结存数量。",
                                      "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"},
                            this));
    layout->addLayout(search);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(ui::buttonRow({btn_Cxjs, btnKchd, btn_Export, btn_Exit}));
    resize(820, 560);
    connect(tKey, &QLineEdit::returnPressed, this, &TF_kccx_Hd::btnSearch1Click);
    actions_ = new ui::FormActions(*this, hdActions, c.db, c.session);
}

// Starts each opening from an empty key and the first warehouse, then searches at once, so the
// mismatches are listed without a click.
void TF_kccx_Hd::FormActivate()
{
    cxGrid1View->applySession(c_.session);
    // The book stock column is shown only when the session's settings have book stock checked.
    cxGrid1View->setColumnHidden(QStringLiteral("kc_zsl"), !foundation::checksBookStock(c_.session));
    tKey->clear();
    fillWarehouses(*comCk, c_);
    btnSearch1Click();
    tKey->setFocus();
}

void TF_kccx_Hd::btnSearch1Click()
{
    const QString key = foundation::sanitizeText(tKey->text().trimmed());
    // Declared outside the block because the statement is opened after the transaction has been
    // committed.
    foundation::StockCheckQuery q;
    {
        foundation::Transaction t(c_.db);
        q = foundation::searchStockCheck(c_.db, c_.session, key, chosenWarehouse(*comCk));
        t.commit();
    }
    foundation::openQuery(Q_GhsDjFk, q.sql, q.params);
    // The synchronisation button is enabled by hasRows, so its state has to be worked out again
    // after each search.
    actions_->refresh();
}

bool TF_kccx_Hd::hasRows() const
{
    return Q_GhsDjFk.rowCount() > 0;
}

// Reads the rows again with the statement and values currently in Q_GhsDjFk. They therefore follow
// the last search, not text typed into the key box since then.
std::vector<foundation::StockCheckRow> TF_kccx_Hd::listedRows() const
{
    return foundation::readStockCheck(c_.db, {Q_GhsDjFk.sqlText(), Q_GhsDjFk.params()});
}

void TF_kccx_Hd::btn_CxjsClick()
{
    // Afterwards the same statement is opened again with its old values, so the list shows which
    // of the searched rows still differ. After synchronisation the whole search is run instead,
    // with the current key and warehouse.
    c_.forms.exec(QStringLiteral("TF_Kccx_Js"));
    Q_GhsDjFk.open();
    actions_->refresh();
}

void TF_kccx_Hd::btnKchdClick()
{
    c_.forms.exec(QStringLiteral("TF_Kccx_Tb"));
    btnSearch1Click();
}

void TF_kccx_Hd::btn_ExportClick()
{
    // With an empty list the button does nothing.
    if (hasRows()) cxGrid1View->exportToExcel();
}

void TF_kccx_Hd::btn_ExitClick()
{
    close();
}

// --- recomputation -----------------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Kccx_Js>> jsActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Kccx_Js::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kccx_Js::btnExitClick},
};
} // namespace

// Recomputes the closing figures from a start date on, for one warehouse or all. The dialog only
// collects these two settings; the work is done by foundation::recomputeStockFigures.
TF_Kccx_Js::TF_Kccx_Js(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Kccx_Js"));
    setWindowTitle(QStringLiteral("重新计算结存数据"));
    tdate1 = ui::named(new ui::DateEdit(this), "tdate1");
    comCk = ui::named(new QComboBox(this), "comCk");
    btnSave = ui::actionButton("btnSave", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(ui::caption("开始计算日期：", this), tdate1);
    form->addRow(ui::caption("当前仓库：", this), comCk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::caption("重新计算Tarvane统计说明", this));
    layout->addLayout(form);
    layout->addWidget(notes("说明：",
                            {"1、通常情况下不需要重新计算统计表。",
                             "2、重新计算从开始计算日期起，逐条重新计算统计表中各商品的结存数量、结存金额和成本均价。",
                             "3、开始计算日期越早，需要计算的数据越多，计算时间越长。",
                             "4、重新计算后，商品的成本均价和库存总数将按统计表重新确定。",
                             "5、重新计算会修改数据，并且不可恢复。计算前请做好备份。"},
                            this));
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    actions_ = new ui::FormActions(*this, jsActions, c.db, c.session);
}

void TF_Kccx_Js::FormActivate()
{
    const QDate today = c_.session.clock.date();
    // Proposes the first day of the previous month: on 15 March it gives 1 February, and in
    // January it gives 1 December of the year before. Going to day 1 first means that the month
    // step never has to shorten the day.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    fillWarehouses(*comCk, c_);
    tdate1->setFocus();
}

void TF_Kccx_Js::btnSaveClick()
{
    // Date and warehouse are read before the question is asked, so the work uses the settings
    // shown when the button was pressed. The lambda takes them by reference, which holds because
    // askAndRepair is finished with it before this method returns.
    const QString start = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString warehouse = chosenWarehouse(*comCk);
    askAndRepair(*this, QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"),
                 QStringLiteral("正在重新计算，请稍候……"), QStringLiteral("重新计算完成！"), [&](const RepairProgress& p) {
                     foundation::recomputeStockFigures(c_.db, c_.session, start, warehouse, p);
                 });
}

void TF_Kccx_Js::btnExitClick()
{
    close();
}

// --- synchronisation ---------------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Kccx_Tb>> tbActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Kccx_Tb::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Kccx_Tb::btnExitClick},
};
} // namespace

// Offers the ways to bring stock and ledger into line and applies the chosen one to the rows of
// the check dialog. It has no goods or warehouse choice of its own.
TF_Kccx_Tb::TF_Kccx_Tb(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Kccx_Tb"));
    setWindowTitle(QStringLiteral("库存同步"));
    comKctb = ui::named(new QComboBox(this), "comKctb");
    btnSave = ui::actionButton("btnSave", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::caption("选择数据同步方式：", this));
    row->addWidget(comKctb, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::caption("库存数据同步说明", this));
    layout->addLayout(row);
    layout->addWidget(notes("说明：",
                            {"1、库存同步只对库存核对中列出的商品进行。",
                             "2、请先重新计算统计表，重新计算后库存数量仍然不符时再进行库存同步。",
                             "3、库存同步会修改数据，并且不可恢复。同步前请做好备份。"},
                            this));
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    actions_ = new ui::FormActions(*this, tbActions, c.db, c.session);
}

void TF_Kccx_Tb::FormActivate()
{
    // Activation can happen more than once for the same dialog, so the old entries go first;
    // otherwise the modes would be listed twice.
    comKctb->clear();
    comKctb->addItems(foundation::synchronisationModes(c_.session));
    comKctb->setCurrentIndex(0);
    comKctb->setFocus();
}

void TF_Kccx_Tb::btnSaveClick()
{
    // The position in the list is itself the mode number passed to synchroniseStock, so the
    // entries must stay in the order synchronisationModes returns them.
    const int mode = comKctb->currentIndex();
    askAndRepair(*this, QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"),
                 QStringLiteral("正在同步库存，请稍候……"), QStringLiteral("同步完成！"), [&](const RepairProgress& p) {
                     std::vector<foundation::StockCheckRow> rows;
                     // The check dialog is looked up by its registered name. If it does not exist
                     // or is of another type, the cast gives null and the list of rows stays
                     // empty. The rows are read only after the user has confirmed, when the work
                     // starts.
                     if (auto* check = qobject_cast<TF_kccx_Hd*>(c_.forms.existing(QStringLiteral("TF_kccx_Hd")))) rows = check->listedRows();
                     foundation::synchroniseStock(c_.db, c_.session, rows, mode, p);
                 });
}

void TF_Kccx_Tb::btnExitClick()
{
    close();
}

// --- average cost ------------------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Kccx_Jj>> jjActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Kccx_Jj::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Kccx_Jj::btnCancelClick},
};
} // namespace

// Changes the average cost of one goods in the warehouse passed by the handover. The labels do
// more than display: gsn and RSN keep the goods and warehouse numbers that btnOKClick sends to the
// write.
TF_Kccx_Jj::TF_Kccx_Jj(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Kccx_Jj"));
    setWindowTitle(QStringLiteral("修改当前库存均价"));
    gsn = ui::named(new QLabel(this), "gsn");
    gname = ui::named(new QLabel(this), "gname");
    gkc = ui::named(new QLabel(this), "gkc");
    QFont bold = gkc->font();
    bold.setBold(true);
    bold.setPointSize(12);
    gkc->setFont(bold);
    gbz = ui::named(new QLabel(this), "gbz");
    // Carries ck_sn for the save and stays hidden, since the visible line shows the warehouse's
    // name instead.
    RSN = ui::named(new QLabel(this), "RSN");
    RSN->hide();
    txjj = ui::named(new ui::CurrencyEdit(this), "txjj");
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);

    auto* group = new QGroupBox(QStringLiteral("库存商品信息"), this);
    auto* info = new QFormLayout(group);
    info->addRow(ui::caption("商品编号：", group), gsn);
    info->addRow(ui::caption("商品名称：", group), gname);
    info->addRow(ui::caption("仓库名称：", group), gkc);
    auto* current = new QHBoxLayout;
    current->addWidget(gbz);
    current->addWidget(ui::caption("(元)", group));
    current->addStretch();
    info->addRow(ui::caption("当前均价：", group), current);
    auto* price = new QHBoxLayout;
    price->addWidget(ui::caption("新均价：", this));
    price->addWidget(txjj);
    price->addWidget(ui::caption("(元)", this));
    price->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(price);
    layout->addWidget(note("(注意：因为成本均价是由程序累计计算得到，在计算销售毛利的时候会用到。所以，成本均价\r             不建议经常手动修改。)", this));
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    actions_ = new ui::FormActions(*this, jjActions, c.db, c.session);
}

void TF_Kccx_Jj::FormActivate()
{
    const StockRowHandover& h = stockRowHandover();
    // The edit format is applied before the value is set, so the cost appears with the session's
    // decimals from the start.
    ui::setCostEditFormat(*txjj, c_.session);
    gsn->setText(h.goods);
    gname->setText(h.goodsName);
    gkc->setText(h.warehouseName);
    gbz->setText(foundation::costPriceText(h.cost, c_.session.amountDecimals));
    // May be "-1" when the row was a sum over all warehouses; the value is passed on to
    // changeAverageCost as it is.
    RSN->setText(h.warehouse);
    // The edit starts at the current cost, fully selected below, so typing replaces it while the
    // old figure stays readable above.
    txjj->setValue(h.cost);
    txjj->setFocus();
    txjj->selectAll();
}

void TF_Kccx_Jj::btnOKClick()
{
    // The returned text goes straight to writeAndClose, so a refusal by changeAverageCost keeps
    // the dialog open.
    writeAndClose(*this, [this] { return foundation::changeAverageCost(c_.db, c_.session, gsn->text(), RSN->text(), txjj->value()); });
}

void TF_Kccx_Jj::btnCancelClick()
{
    close();
}

// --- batch correction --------------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Kccx_Dphd>> dphdActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Kccx_Dphd::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Kccx_Dphd::btnCancelClick},
};
// Pairs of a result column and its caption. The constructor creates one label per pair in this
// order and FormActivate fills them by the same index, so a new pair also needs its column in the
// select there.
const char* const batchInfo[][2] = {{"g_sn", "商品编号："}, {"g_name", "商品名称："}, {"gg_name", "规格型号："}, {"dw_name", "单位："},
                                    {"g_sccs", "生产厂商："}, {"t_scrq", "产品日期："}, {"g_bzq", "保质期："}};
} // namespace

// Corrects the quantity of a single batch. The fields above the quantity are plain labels, so tsl
// is the only value the user can change.
TF_Kccx_Dphd::TF_Kccx_Dphd(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Kccx_Dphd"));
    setWindowTitle(QStringLiteral("库存核对-单品核对"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(group);
    for (const auto& [field, label] : batchInfo) {
        info.push_back(new QLabel(group));
        info.back()->setObjectName(QLatin1String(field));
        form->addRow(ui::caption(label, group), info.back());
    }
    tsl = ui::named(new ui::CurrencyEdit(this), "tsl");
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);
    auto* qty = new QHBoxLayout;
    qty->addWidget(ui::caption("本批次库存：", this));
    qty->addWidget(tsl);
    qty->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(qty);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    actions_ = new ui::FormActions(*this, dphdActions, c.db, c.session);
}

void TF_Kccx_Dphd::FormActivate()
{
    ui::setQtyEditFormat(*tsl, c_.session);
    // The batch is read afresh by its id, so the quantity offered is the stored one and not a copy
    // from the opener's list. The outer join still finds a batch whose goods record is missing.
    foundation::RowSet r = foundation::openSelect(
        c_.db,
        QStringLiteral("SELECT t.g_sn, g.g_name, g.gg_name, g.dw_name, g.g_sccs, t.t_scrq, g.g_bzq, t.t_sl FROM qvd_tkc t "
                       "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.id=?"),
        {stockRowHandover().batchId});
    // A batch that no longer exists leaves the labels blank and the quantity at 0, which also
    // wipes what an earlier opening had shown.
    const bool found = r.next();
    for (std::size_t i = 0; i < info.size(); ++i) info[i]->setText(found ? r.text(QLatin1String(batchInfo[i][0])) : QString());
    tsl->setValue(found ? r.number(QStringLiteral("t_sl")) : 0);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Kccx_Dphd::btnOKClick()
{
    // There is no refusal text in this case, so the empty string always reports success; a failed
    // write arrives as a DbError, which writeAndClose catches.
    writeAndClose(*this, [this] {
        // The id is taken from the handover again at this point, so the handover must not be given
        // another row while the dialog is open.
        foundation::correctBatchQuantity(c_.db, stockRowHandover().batchId, tsl->value());
        return QString();
    });
}

void TF_Kccx_Dphd::btnCancelClick()
{
    close();
}

} // namespace tarv::stock
