#include "purchasing/ghszhgl.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "masterdata/contacts.h"
#include "purchasing/docprint.h"
#include "purchasing/purchasedocs.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::purchasing {

using foundation::SystemParameters;

namespace {

const std::vector<ui::FormAction<TF_GhsZhgl>> overviewActions = {
    {.control = "btnSearch", .run = &TF_GhsZhgl::btnSearchClick},
    {.control = "btnGhsgl", .run = &TF_GhsZhgl::btnGhsglClick},
    {.control = "btnGhszw", .run = &TF_GhsZhgl::btnGhszwClick},
    {.control = "btnExit", .run = &TF_GhsZhgl::btnExitClick},
    {.control = "btnChaKan", .run = &TF_GhsZhgl::btnChaKanClick},
    {.control = "btnSave", .run = &TF_GhsZhgl::btnSaveClick},
    {.control = "btnAdd", .run = &TF_GhsZhgl::btnAddClick},
    {.control = "btnModi", .enabled = &TF_GhsZhgl::hasContacts, .run = &TF_GhsZhgl::btnModiClick},
    {.control = "btnDele", .enabled = &TF_GhsZhgl::hasContacts, .run = &TF_GhsZhgl::btnDeleClick},
    {.keys = {Qt::Key_Escape}, .run = &TF_GhsZhgl::escKey},
    {.keys = {Qt::Key_F5}, .run = &TF_GhsZhgl::f5Key},
};

bool taxShown(const SystemParameters& s)
{
    return foundation::isOnWithPriceRight(s, s.taxIncludedEnabled, QStringLiteral("cj"));
}

const std::vector<ui::GridColumn> documentColumns = {
    {.field = "djh", .caption = "单据号", .width = 120},
    {.field = "ck_name", .caption = "仓库名称", .width = 100},
    {.field = "yfje", .caption = "应付金额", .kind = ui::ColumnKind::Amount},
    {.field = "sfje", .caption = "实付金额", .kind = ui::ColumnKind::Amount},
    {.field = "u_name", .caption = "经办人"},
    {.field = "zflx", .caption = "单据类型"},
};

const std::vector<ui::GridColumn> lineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "dj", .caption = "单价", .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Price},
    {.field = "sl", .caption = "数量", .kind = ui::ColumnKind::Quantity},
    {.field = "je", .caption = "金额", .kind = ui::ColumnKind::Total, .shown = &taxShown},
    {.field = "tax", .caption = "税率", .kind = ui::ColumnKind::Number, .shown = &taxShown},
    {.field = "taxdj", .caption = "含税单价", .kind = ui::ColumnKind::Price, .shown = &taxShown},
    {.field = "taxje", .caption = "税额", .kind = ui::ColumnKind::Total, .shown = &taxShown},
    {.field = "zje", .caption = "总金额", .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Total},
};

const std::vector<ui::GridColumn> contactColumns = {
    {.field = "lx_rq", .caption = "联系日期", .width = 90},
    {.field = "lx_note", .caption = "联系内容", .width = 260},
    {.field = "u_name", .caption = "经办人"},
};

// Receipts first; the type as the overview names it.
constexpr auto documentsSql =
    "SELECT djh, ck_name, yfje, sfje, u_name, CASE dsort WHEN '1' THEN '进货单' ELSE '退货单' END AS zflx, dsort FROM (%1) d"
    " WHERE ghs_sn=?%2 ORDER BY dsort, rq, djh";

constexpr auto receiptLinesSql =
    "SELECT l.id, l.g_sn, g.g_name, g.dw_name, l.jh_dj AS dj, l.jh_sl AS sl, l.jh_je AS je, l.jh_tax AS tax, l.jh_taxdj AS taxdj,"
    " l.jh_taxje AS taxje, l.jh_zje AS zje FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.j_sn=? ORDER BY l.id";
constexpr auto returnLinesSql =
    "SELECT l.id, l.g_sn, g.g_name, g.dw_name, l.th_dj AS dj, l.th_sl AS sl, l.th_je AS je, l.th_tax AS tax, l.th_taxdj AS taxdj,"
    " l.th_taxje AS taxje, l.th_zje AS zje FROM qvd_thsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(120);
    return label;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    return ui::actionButton(name, caption, parent);
}

} // namespace

QString overviewAmountText(double amount)
{
    if (amount == 0) return QStringLiteral("0");
    const double rounded = foundation::roundTo(amount, 2);
    return rounded == 0 ? QStringLiteral("0.00") : foundation::roundedText(rounded, 2);
}

TF_GhsZhgl::TF_GhsZhgl(const shell::FormContext& c)
    : QDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Docs(c.db, QStringLiteral("Q_Docs"), this),
      Q_Detail(c.db, QStringLiteral("Q_Detail"), this), Q_Ghslx(c.db, QStringLiteral("Q_Ghslx"), this)
{
    setObjectName(QStringLiteral("TF_GhsZhgl"));
    setWindowTitle(QStringLiteral("供货商管理"));
    resize(980, 640);

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnSearch = button("btnSearch", "查询", this);
    btnGhsgl = button("btnGhsgl", "供货商管理", this);
    btnGhszw = button("btnGhszw", "供货商账务", this);
    btnExit = button("btnExit", "退出", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入供货商名称或编号："), this));
    top->addWidget(tkey, 1);
    top->addWidget(btnSearch);
    top->addWidget(btnGhsgl);
    top->addWidget(btnGhszw);
    top->addWidget(btnExit);

    auto* info = new QGroupBox(QStringLiteral("供货商信息"), this);
    labName = valueLabel("labName", info);
    labLxr = valueLabel("labLxr", info);
    labTele = valueLabel("labTele", info);
    labAddress = valueLabel("labAddress", info);
    labYf = valueLabel("labYf", info);
    labSf = valueLabel("labSf", info);
    labQk = valueLabel("labQk", info);
    for (QLabel* l : {labYf, labSf, labQk}) l->setStyleSheet(QStringLiteral("color: red;"));
    auto* infoGrid = new QGridLayout(info);
    const std::pair<const char*, QLabel*> infoFields[] = {{"供货商名称：", labName}, {"联系人：", labLxr},  {"联系电话：", labTele},
                                                          {"供货商地址：", labAddress}, {"我方应付：", labYf}, {"我方实付：", labSf},
                                                          {"我方欠款：", labQk}};
    int at = 0;
    for (const auto& [caption, label] : infoFields) {
        infoGrid->addWidget(new QLabel(QString::fromUtf8(caption), info), at / 4, (at % 4) * 2);
        infoGrid->addWidget(label, at / 4, (at % 4) * 2 + 1);
        ++at;
    }

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));

    auto* supplies = new QWidget(cxPage);
    auto* docsBox = new QGroupBox(QStringLiteral("采购/退货/付款记录"), supplies);
    cxGrid1View = new ui::Grid(docsBox);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->setColumns(documentColumns);
    cxGrid1View->setFooters({ui::GridFooter::count(QStringLiteral("djh")), ui::GridFooter::sum(QStringLiteral("yfje"), ui::ColumnKind::Amount),
                             ui::GridFooter::sum(QStringLiteral("sfje"), ui::ColumnKind::Amount)});
    cxGrid1View->setKeyField(QStringLiteral("djh"));
    cxGrid1View->setModel(&Q_Docs);
    (new QVBoxLayout(docsBox))->addWidget(cxGrid1View);
    auto* linesBox = new QGroupBox(QStringLiteral("详细内容"), supplies);
    cxGrid2View = new ui::Grid(linesBox);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    cxGrid2View->setColumns(lineColumns);
    cxGrid2View->setFooters({ui::GridFooter::sum(QStringLiteral("zje"), ui::ColumnKind::Total),
                             ui::GridFooter::sum(QStringLiteral("sl"), ui::ColumnKind::Quantity),
                             ui::GridFooter::sum(QStringLiteral("taxje"), ui::ColumnKind::Total),
                             ui::GridFooter::sum(QStringLiteral("je"), ui::ColumnKind::Total)});
    cxGrid2View->setModel(&Q_Detail);
    (new QVBoxLayout(linesBox))->addWidget(cxGrid2View);
    auto* suppliesSplit = new QSplitter(Qt::Horizontal, supplies);
    suppliesSplit->addWidget(docsBox);
    suppliesSplit->addWidget(linesBox);
    (new QVBoxLayout(supplies))->addWidget(suppliesSplit);
    cxPage->addTab(supplies, QStringLiteral("供货商供货情况"));

    auto* notes = new QWidget(cxPage);
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), notes);
    tnote = new QPlainTextEdit(noteBox);
    tnote->setObjectName(QStringLiteral("tnote"));
    btnSave = button("btnSave", "保存", noteBox);
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->addWidget(tnote, 1);
    noteLayout->addWidget(btnSave, 0, Qt::AlignRight);
    auto* contactBox = new QGroupBox(QStringLiteral("联系记录"), notes);
    cxGrid3View = new ui::Grid(contactBox);
    cxGrid3View->setObjectName(QStringLiteral("cxGrid3View"));
    cxGrid3View->setColumns(contactColumns);
    cxGrid3View->setFooters({ui::GridFooter::count(QStringLiteral("lx_rq"))});
    cxGrid3View->setModel(&Q_Ghslx);
    btnAdd = button("btnAdd", "增加", contactBox);
    btnModi = button("btnModi", "修改", contactBox);
    btnDele = button("btnDele", "删除", contactBox);
    auto* contactButtons = new QHBoxLayout;
    contactButtons->addStretch();
    contactButtons->addWidget(btnAdd);
    contactButtons->addWidget(btnModi);
    contactButtons->addWidget(btnDele);
    auto* contactLayout = new QVBoxLayout(contactBox);
    contactLayout->addWidget(cxGrid3View, 1);
    contactLayout->addLayout(contactButtons);
    auto* notesSplit = new QSplitter(Qt::Horizontal, notes);
    notesSplit->addWidget(noteBox);
    notesSplit->addWidget(contactBox);
    (new QVBoxLayout(notes))->addWidget(notesSplit);
    cxPage->addTab(notes, QStringLiteral("备注联系记录"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(info);
    layout->addWidget(cxPage, 1);

    // Over the window, not in its layout: it pops up under the search text.
    RzPanelGhs = new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, this);
    RzPanelGhs->setModifyAllowed(false);
    RzPanelGhs->grid().setColumnHidden(QStringLiteral("gt_name"), true);
    // The search text of the window filters the panel; the panel's own box is not wanted here.
    RzPanelGhs->searchBox().hide();
    for (QLabel* l : RzPanelGhs->findChildren<QLabel*>())
        if (l->buddy() == &RzPanelGhs->searchBox()) l->hide();
    RzPanelGhs->hide();

    auto* chaKan = new QAction(QStringLiteral("查看单据(&Z)"), this);
    chaKan->setObjectName(QStringLiteral("btnChaKan"));
    docMenu_ = new QMenu(this);
    docMenu_->addAction(chaKan);
    cxGrid1View->setContextMenu(docMenu_);

    connect(tkey, &QLineEdit::textEdited, this, &TF_GhsZhgl::tkeyKeyUp);
    connect(RzPanelGhs, &ui::PartnerChooser::chosen, this, [this] { btnGhs1OKClick(); });
    connect(RzPanelGhs, &ui::PartnerChooser::closed, this, [this] { btnGhs1ExitClick(); });
    connect(cxGrid1View, &ui::Grid::currentRowChanged, this, [this] { setGhsDetail(); });
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btnChaKanClick(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });

    actions_ = new ui::FormActions(*this, overviewActions);
}

// The grids go before the queries they show: a query going away under a grid would move its
// current row and reopen the lines of a list already gone.
TF_GhsZhgl::~TF_GhsZhgl()
{
    disconnect(cxGrid1View, nullptr, this, nullptr);
    delete cxGrid1View;
    delete cxGrid2View;
    delete cxGrid3View;
}

void TF_GhsZhgl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_GhsZhgl::closeEvent(QCloseEvent* event)
{
    closeLists();
    QDialog::closeEvent(event);
}

void TF_GhsZhgl::closeLists()
{
    Q_Docs.close();
    Q_Detail.close();
    Q_Ghslx.close();
    suppliersOpen_ = false;
}

void TF_GhsZhgl::FormActivate()
{
    {
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    tkey->clear();
    tnote->clear();
    for (ui::Grid* g : {cxGrid1View, cxGrid2View, cxGrid3View}) g->applySession(s_);
    // Sized to their content when the tax columns add to them, else filling the width.
    cxGrid2View->setAutoColumnWidth(!taxShown(s_));
    openSuppliers();
    btnGhs1OKClick();
}

void TF_GhsZhgl::openSuppliers()
{
    RzPanelGhs->open(s_, {});
    suppliersOpen_ = true;
    if (RzPanelGhs->grid().currentRow() < 0 && RzPanelGhs->grid().rowCount() > 0) RzPanelGhs->grid().setCurrentRow(0);
}

void TF_GhsZhgl::showPanel()
{
    const QPoint below = tkey->mapTo(this, QPoint(0, tkey->height() + 2));
    RzPanelGhs->setGeometry(below.x(), below.y(), std::min(640, width() - below.x() - 8), std::min(360, height() - below.y() - 8));
    RzPanelGhs->raise();
    RzPanelGhs->show();
}

void TF_GhsZhgl::tkeyKeyUp()
{
    showPanel();
    RzPanelGhs->grid().setFilter(foundation::sanitizeText(tkey->text().trimmed()),
                                 {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")});
}

void TF_GhsZhgl::btnSearchClick()
{
    if (!suppliersOpen_) openSuppliers();
    showPanel();
}

void TF_GhsZhgl::btnGhs1OKClick()
{
    {
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    const ui::GridRow row = RzPanelGhs->grid().current();
    s_.formSupplierNo = row.text(QStringLiteral("ghs_sn"));
    labName->setText(row.text(QStringLiteral("ghs_name")));
    labLxr->setText(row.text(QStringLiteral("ghs_lxr")));
    labTele->setText(row.text(QStringLiteral("ghs_tele")));
    labAddress->setText(row.text(QStringLiteral("ghs_address")));
    for (QLabel* l : {labYf, labSf, labQk}) l->setText(QStringLiteral("0"));
    RzPanelGhs->hide();
    searchGhs();
}

void TF_GhsZhgl::searchGhs()
{
    QString where;
    foundation::SqlParams params{s_.formSupplierNo};
    if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole)) {
        where = QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("ck_asn"));
        params << s_.operatorNo;
    }
    foundation::openQuery(Q_Docs, QString::fromUtf8(documentsSql).arg(auditedPurchaseDocuments(DocParts::Both), where), params);
    Q_Detail.close();
    if (cxGrid1View->rowCount() == 0) return;

    if (cxGrid1View->currentRow() < 0) cxGrid1View->setCurrentRow(0);
    setGhsDetail();
    cxGrid1View->setFocus();
    double payable = 0, paid = 0;
    for (int r = 0; r < cxGrid1View->rowCount(); ++r) {
        payable += cxGrid1View->row(r).number(QStringLiteral("yfje"));
        paid += cxGrid1View->row(r).number(QStringLiteral("sfje"));
    }
    labYf->setText(overviewAmountText(payable));
    labSf->setText(overviewAmountText(paid));
    // The ledger's running balance, which also holds payments, opening and manual payables.
    const QString owed = foundation::getScalar(
        db_, QStringLiteral("SELECT k_ljje FROM qvd_ysyfk WHERE k_type='ghs' AND k_ghskh=? ORDER BY k_rq DESC, id DESC LIMIT 1"),
        {s_.formSupplierNo});
    labQk->setText(owed.isEmpty() ? QStringLiteral("0.00") : overviewAmountText(owed.toDouble()));
}

void TF_GhsZhgl::setGhsDetail()
{
    const QString number = cxGrid1View->currentValue(QStringLiteral("djh")).toString();
    if (number.isEmpty()) {
        Q_Detail.close();
        return;
    }
    const bool isReturn = number.startsWith(QLatin1String("CT"));
    foundation::openQuery(Q_Detail, QString::fromUtf8(isReturn ? returnLinesSql : receiptLinesSql), {number});
}

void TF_GhsZhgl::btnGhs1ExitClick()
{
    RzPanelGhs->hide();
}

void TF_GhsZhgl::btnGhsglClick()
{
    forms_.exec(QStringLiteral("TF_Ghsgl"));
    openSuppliers();
}

void TF_GhsZhgl::btnGhszwClick()
{
    s_.formKey = labName->text();
    forms_.exec(QStringLiteral("TF_WlzwGhs"));
    openSuppliers();
}

void TF_GhsZhgl::btnExitClick()
{
    close();
}

void TF_GhsZhgl::btnChaKanClick()
{
    if (cxPage->currentIndex() != 0) return;
    const QString number = cxGrid1View->currentValue(QStringLiteral("djh")).toString();
    if (number.isEmpty()) return;
    showPurchaseDocument(forms_, number);
}

void TF_GhsZhgl::cxPageChange()
{
    if (cxPage->currentIndex() != 1) return;
    const QString current = RzPanelGhs->grid().currentValue(QStringLiteral("ghs_sn")).toString();
    tnote->setPlainText(foundation::getScalar(db_, QStringLiteral("SELECT ghs_note FROM qvd_ghsxx WHERE ghs_sn=? LIMIT 1"), {current}));
    openContacts();
}

void TF_GhsZhgl::openContacts()
{
    const masterdata::ContactQuery q = masterdata::contactListQuery(masterdata::supplierContacts, s_.formSupplierNo);
    foundation::openQuery(Q_Ghslx, q.sql, q.params);
    actions_->refresh();
}

bool TF_GhsZhgl::hasContacts() const
{
    return cxGrid3View->rowCount() > 0;
}

void TF_GhsZhgl::btnSaveClick()
{
    const QString current = RzPanelGhs->grid().currentValue(QStringLiteral("ghs_sn")).toString();
    if (current.isEmpty()) return;
    foundation::execSql(db_, QStringLiteral("UPDATE qvd_ghsxx SET ghs_note=? WHERE ghs_sn=?"), {tnote->toPlainText().trimmed(), current});
}

void TF_GhsZhgl::btnAddClick()
{
    forms_.exec(QStringLiteral("TF_Ghslx_Add"));
    openContacts();
}

void TF_GhsZhgl::btnModiClick()
{
    if (!hasContacts()) return;
    s_.formKey = cxGrid3View->currentValue(QStringLiteral("id")).toString();
    forms_.exec(QStringLiteral("TF_Ghslx_Modi"));
    openContacts();
}

void TF_GhsZhgl::btnDeleClick()
{
    if (!hasContacts()) return;
    const qint64 id = cxGrid3View->currentValue(QStringLiteral("id")).toLongLong();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该联系信息吗！"))) return;
    masterdata::deleteContact(db_, masterdata::supplierContacts, id);
    openContacts();
}

void TF_GhsZhgl::escKey()
{
    if (RzPanelGhs->isVisible()) btnGhs1ExitClick();
    else close();
}

void TF_GhsZhgl::f5Key()
{
    if (RzPanelGhs->isVisible()) btnGhs1OKClick();
}

} // namespace tarv::purchasing
