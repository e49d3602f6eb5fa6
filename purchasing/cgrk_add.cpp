#include "purchasing/cgrk_add.h"

#include "foundation/documents/goodsin.h"
#include "foundation/services/lookups.h"
#include "purchasing/cgrk_sele.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::LineMode;

namespace {

const std::vector<ui::FormAction<TF_Cgrk_Add>> pickerActions = {
    {.control = "btnAdd", .keys = {Qt::Key_F8}, .run = &TF_Cgrk_Add::addSelected},
    {.control = "actAddSelected", .run = &TF_Cgrk_Add::addSelected},
    {.control = "btnZdrk", .run = &TF_Cgrk_Add::receiveWhole},
    {.control = "btnModi", .keys = {Qt::Key_F9}, .enabled = &TF_Cgrk_Add::hasStaged, .run = &TF_Cgrk_Add::btnModiClick},
    {.control = "btnDel", .keys = {Qt::Key_Delete}, .enabled = &TF_Cgrk_Add::hasStaged, .run = &TF_Cgrk_Add::btnDelClick},
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Cgrk_Add::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Cgrk_Add::btnCancelClick},
};

std::vector<GridColumn> outstandingLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 80},
        {.field = "jh_sl", .caption = "进货数量", .kind = ColumnKind::Quantity},
        {.field = "jh_rksl", .caption = "入库数量", .kind = ColumnKind::Quantity},
        {.field = "j_sn", .caption = "单据号", .width = 120},
    };
}

const QStringList searchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                                  QStringLiteral("g_sptm")};

} // namespace

TF_Cgrk_Add::TF_Cgrk_Add(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Jhsp1(c.db, QStringLiteral("Q_Jhsp1")),
      Q_Jhsp2(c.db, QStringLiteral("Q_Jhsp2")), Q_Tempspxf(c.db, QStringLiteral("Q_Tempspxf"))
{
    setObjectName(QStringLiteral("TF_Cgrk_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品入库)"));

    auto* query = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* hint1 = new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), query);
    auto* hint2 = new QLabel(QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选"), query);
    tsearch = new ui::KeyBox(query);
    tsearch->setObjectName(QStringLiteral("tsearch"));
    tsearch->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tsearch->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnAdd = ui::actionButton("btnAdd", "加入所选商品", query);
    btnAdd->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));
    btnZdrk = ui::actionButton("btnZdrk", "整单入库", query);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), query));
    searchRow->addWidget(tsearch, 1);
    searchRow->addWidget(btnAdd);
    searchRow->addWidget(btnZdrk);

    cxPageControl1 = new QTabWidget(query);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("商品清单"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("商品列表"));

    auto* actAddSelected = new QAction(QStringLiteral("加入选中商品(&Z)"), this);
    actAddSelected->setObjectName(QStringLiteral("actAddSelected"));
    const auto makeList = [&](const char* name, QWidget* page, NamedQuery& q) {
        auto* g = new ui::Grid(page);
        g->setObjectName(QLatin1String(name));
        g->setColumns(outstandingLineColumns());
        g->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("合计：")), GridFooter::count(QStringLiteral("g_name"), QString())});
        g->setKeyField(QStringLiteral("id2"));
        g->setMultiSelect(true);
        g->setModel(&q);
        g->view()->addAction(actAddSelected);
        g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(g, &ui::Grid::activated, this, [this] { listActivated(); });
        return g;
    };
    cxGrid1 = makeList("cxGrid1", cxTabSheet1, Q_Jhsp1);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGrid1);
    cxTreeList1 = new ui::GoodsClassTree(cxTabSheet2);
    cxTreeList1->setObjectName(QStringLiteral("cxTreeList1"));
    cxTreeList1->setHeaderHidden(true);
    cxTreeList1->setMaximumWidth(180);
    cxGrid2 = makeList("cxGrid2", cxTabSheet2, Q_Jhsp2);
    auto* classPage = new QHBoxLayout(cxTabSheet2);
    classPage->addWidget(cxTreeList1);
    classPage->addWidget(cxGrid2, 1);

    auto* queryLayout = new QVBoxLayout(query);
    queryLayout->addWidget(hint1);
    queryLayout->addWidget(hint2);
    queryLayout->addLayout(searchRow);
    queryLayout->addWidget(cxPageControl1, 1);

    grpStaged = new QGroupBox(QStringLiteral("所选商品"), this);
    grpStaged->setObjectName(QStringLiteral("grpStaged"));
    cxGrid3 = new ui::Grid(grpStaged);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setColumns({
        {.field = "g_sn", .caption = "商品编号", .width = 80},
        {.field = "g_name", .caption = "商品名称", .width = 130},
        {.field = "dw_name", .caption = "单位", .width = 45},
        {.field = "gg_name", .caption = "规格型号", .width = 70},
        {.field = "color_name", .caption = "颜色", .width = 50},
        {.field = "ts_sl", .caption = "数量", .width = 60, .kind = ColumnKind::Quantity},
    });
    cxGrid3->setFooters({GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("ts_sl"), ColumnKind::Quantity)});
    cxGrid3->setKeyField(QStringLiteral("id"));
    cxGrid3->setModel(&Q_Tempspxf);
    connect(cxGrid3, &ui::Grid::activated, this, [this] { btnModiClick(); });
    btnModi = ui::actionButton("btnModi", "修改(F9)", grpStaged);
    btnDel = ui::actionButton("btnDel", "删除(Del)", grpStaged);
    btnOK = ui::actionButton("btnOK", "确定(F5)", grpStaged);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", grpStaged);
    auto* stagedButtons = new QHBoxLayout;
    for (QPushButton* b : {btnModi, btnDel, btnOK, btnCancel}) stagedButtons->addWidget(b);
    auto* stagedLayout = new QVBoxLayout(grpStaged);
    stagedLayout->addWidget(cxGrid3, 1);
    stagedLayout->addLayout(stagedButtons);
    grpStaged->setFixedWidth(457);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(query, 1);
    layout->addWidget(grpStaged);
    resize(1200, 640);

    connect(tsearch, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { loadActiveList(); });
    cxTreeList1->markSelection();
    connect(cxTreeList1, &QTreeWidget::currentItemChanged, this, [this] {
        if (activeList() == cxGrid2) loadActiveList();
    });
    actions_ = new ui::FormActions(*this, pickerActions);
}

TF_Cgrk_Add::~TF_Cgrk_Add()
{
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) g->setModel(nullptr);
}

int TF_Cgrk_Add::pick(const ui::LineTarget& target)
{
    target_ = target;
    copied_ = 0;
    receivedWhole_ = false;
    repeatShown_ = false;
    {
        const QSignalBlocker quiet(tsearch);
        tsearch->clear();
    }
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) {
        g->clearFilter();
        g->applySession(s_);
    }
    {
        const QSignalBlocker quiet(cxPageControl1);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
    }
    {
        const QSignalBlocker quiet(cxTreeList1);
        cxTreeList1->load(db_);
        cxTreeList1->selectFirstLeaf();
    }
    loadActiveList();
    clearTempLines(db_, s_);
    openStaged();
    tsearch->setFocus();
    ui::execModal(*this);
    target_ = {};
    return copied_;
}

ui::Grid* TF_Cgrk_Add::activeList() const
{
    return cxPageControl1->currentWidget() == cxTabSheet2 ? cxGrid2 : cxGrid1;
}

NamedQuery& TF_Cgrk_Add::activeQuery()
{
    return activeList() == cxGrid2 ? Q_Jhsp2 : Q_Jhsp1;
}

void TF_Cgrk_Add::loadActiveList()
{
    std::optional<QString> goodsClass;
    if (activeList() == cxGrid2) goodsClass = cxTreeList1->selectedSn();
    const SqlCondition statement = outstandingSourceLines(goodsInMove(), target_.warehouse, target_.party, goodsClass);
    openQuery(activeQuery(), statement.text, statement.values);
    applySearch();
}

void TF_Cgrk_Add::applySearch()
{
    const QString key = tsearch->text().trimmed();
    if (key.isEmpty()) activeList()->clearFilter();
    else activeList()->setFilter(key, searchFields);
}

void TF_Cgrk_Add::openStaged(const QVariant& locateId)
{
    openQuery(Q_Tempspxf,
              QStringLiteral("SELECT t.*, g.g_name, g.gg_name, g.color_name FROM qvd_tempspxf2 t LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn "
                             "WHERE t.a_name=? ORDER BY t.id"),
              {s_.operatorName});
    if (locateId.isValid()) cxGrid3->locate(QStringLiteral("id"), locateId);
    showWholeButton();
    actions_->refresh();
}

void TF_Cgrk_Add::showWholeButton()
{
    const bool empty = target_.entry && target_.entry->ownLineCount() == 0;
    btnZdrk->setVisible(empty && !hasStaged());
}

bool TF_Cgrk_Add::hasStaged() const
{
    return cxGrid3->rowCount() > 0;
}

bool TF_Cgrk_Add::hasRows() const
{
    return activeList()->rowCount() > 0;
}

// Staged already by the operator, or a line of the target document.
bool TF_Cgrk_Add::taken(qint64 link)
{
    const QString staged = getScalar(db_, QStringLiteral("SELECT id FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? LIMIT 1"),
                                     {s_.operatorName, QString::number(link)});
    return !staged.isEmpty() || holdsReceiptLine(db_, target_.number(), link);
}

void TF_Cgrk_Add::stageRow(const ui::GridRow& row)
{
    const qint64 link = row.value(QStringLiteral("id2")).toLongLong();
    const double quantity = row.number(QStringLiteral("jh_sl")) - row.number(QStringLiteral("jh_rksl"));
    const QString repeated = stageReceiptLine(db_, s_, link, quantity, s_.clock.today(), target_.number());
    if (repeated.isEmpty() || repeatShown_) return;
    repeatShown_ = true;
    ui::msg().notice(repeated);
}

bool TF_Cgrk_Add::openLine(LineMode mode, qint64 link, qint64 id)
{
    auto* dialog = forms_.form<TF_Cgrk_Sele>(QStringLiteral("TF_Cgrk_Sele"));
    s_.formMode = mode == LineMode::AddStaged ? QStringLiteral("cgjh_add") : QStringLiteral("cgjh_modi");
    const bool wrote = dialog && dialog->edit(mode, link, id, target_);
    s_.formContext.clear();
    s_.formGoodsNo.clear();
    s_.formMode.clear();
    return wrote;
}

void TF_Cgrk_Add::addSelected()
{
    repeatShown_ = false;
    ui::Grid* list = activeList();
    if (list->rowCount() == 0) return;
    const std::vector<ui::GridRow> rows = list->selectedRows();
    if (rows.size() >= 2) {
        for (const ui::GridRow& r : rows) stageRow(r);
        openStaged();
        return;
    }
    const ui::GridRow row = list->current();
    if (!row.isValid()) return;
    const qint64 link = row.value(QStringLiteral("id2")).toLongLong();
    if (taken(link)) {
        ui::msg().notice(QString::fromUtf8(goodsInRepeatedText));
        return;
    }
    s_.formContext.clear();
    openLine(LineMode::AddStaged, link, 0);
    openStaged();
    tsearch->setFocus();
}

void TF_Cgrk_Add::listActivated()
{
    if (!isOn(s_.pickOnDoubleClick)) {
        addSelected();
        return;
    }
    repeatShown_ = false;
    const ui::GridRow row = activeList()->current();
    if (!row.isValid()) return;
    stageRow(row);
    openStaged();
}

void TF_Cgrk_Add::receiveWhole()
{
    if (!btnZdrk->isVisible() || !target_.entry || !hasRows()) return;
    const QString receipt = activeList()->current().text(QStringLiteral("j_sn"));
    if (receipt.isEmpty()) return;
    copied_ += receiveWholeReceipt(db_, s_, *target_.entry, receipt);
    receivedWhole_ = true;
    accept();
}

void TF_Cgrk_Add::btnModiClick()
{
    if (!hasStaged()) return;
    const ui::GridRow row = cxGrid3->current();
    if (!row.isValid()) return;
    const QVariant id = row.value(QStringLiteral("id"));
    openLine(LineMode::ModifyStaged, row.value(QStringLiteral("ghs_sn")).toLongLong(), id.toLongLong());
    openStaged(id);
}

void TF_Cgrk_Add::btnDelClick()
{
    if (!hasStaged()) return;
    const QVariant id = cxGrid3->currentKey();
    if (!id.isValid() || !ui::msg().confirm(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    unstageSourceLine(db_, s_, id.toLongLong());
    openStaged();
}

void TF_Cgrk_Add::btnOKClick()
{
    int copied = 0;
    if (target_.entry) {
        // Another operator's lines or header may have taken the number since the window proposed
        // it; the check and the copy as one step.
        const QString before = target_.entry->number();
        try {
            foundation::Transaction t(db_);
            target_.entry->ensureOwnNumber();
            copied = copyStagedReceiptLines(db_, s_, target_.entry->number());
            t.commit();
        } catch (...) {
            target_.entry->setNumber(before, target_.entry->date());
            throw;
        }
    } else if (!target_.pendingNumber.isEmpty()) {
        copied = copyStagedReceiptLines(db_, s_, target_.pendingNumber);
        if (copied > 0) updatePendingGoodsInTotal(db_, target_.pendingNumber);
    }
    copied_ += copied;
    clearTempLines(db_, s_);
    openStaged();
    accept();
}

void TF_Cgrk_Add::btnCancelClick()
{
    reject();
}

void TF_Cgrk_Add::reject()
{
    if (closing_) return;
    if (hasStaged()) {
        closing_ = true;
        const ui::Answer a = ui::msg().confirm3(QStringLiteral("当前单据还未保存，是否保存？"));
        closing_ = false;
        if (a == ui::Answer::Cancel) return;
        if (a == ui::Answer::Yes) {
            btnOKClick();
            return;
        }
        clearTempLines(db_, s_);
        openStaged();
    }
    QDialog::reject();
}

void TF_Cgrk_Add::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    grpStaged->setFixedWidth(width() <= 1300 ? 457 : width() / 2 - 100);
}

void TF_Cgrk_Add::hideEvent(QHideEvent* event)
{
    Q_Jhsp1.close();
    Q_Jhsp2.close();
    Q_Tempspxf.close();
    QDialog::hideEvent(event);
}

} // namespace tarv::purchasing
