#include "purchasing/cgrk.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/defaults.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "platform/report/report.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/formparts_p.h"
#include "ui/dateedit.h"
#include "ui/document/documentwindow.h"
#include "ui/document/querytab.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/report.h"
#include "ui/formkit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::LineMode;
using ui::PriceRight;
using ui::quantityColumn;

namespace {

inline constexpr auto deleteLineAsk = "您确定要删除当前选中的商品吗！";
inline constexpr auto unsavedAsk = "当前单据还未保存，是否保存？";
inline constexpr auto auditOneAsk = "您确定要审核当前选中的单据吗！";
inline constexpr auto auditAllAsk = "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）";
inline constexpr auto deleteDocumentAsk = "您确定要删除“待审核”单据吗！";
inline constexpr auto restCancelAsk = "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n将会自动生成一个新的采购退货单据\r\n\r\n"
                                      "冲平本单据未入库商品的数量，确认吗？";
inline constexpr auto auditOnSaveAsk = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”功能中取消审核！";
inline constexpr auto pendingSaveAsk = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
                                       "入库单”面板中，进行修改及审核操作！";

const char* const headerColumns =
    "SELECT h.id, h.gl_djh, h.rk_rq, h.rk_zsl, h.ck_sn, h.ghs_sn, h.u_sn, h.rk_note, h.a_name, h.rk_status, h.rk_checker, "
    "h.rk_chkrq, g.ghs_name, c.ck_name, u.u_name "
    "FROM qvd_rkd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn ";

const char* const goodsInLinesSelect =
    "SELECT l.id, l.id2, l.gl_djh, l.g_sn, g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, l.dw_name, l.rk_sl, l.rk_zsl, "
    "l.j_sn, l.t_jhrq, l.t_scrq, l.a_name FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn ";

// The goods-in lines of audited documents with their header, supplier, warehouse, goods and
// the receipt line each received against.
const char* const auditedLines =
    "FROM qvd_rksp l JOIN qvd_rkd h ON h.gl_djh=l.gl_djh AND h.rk_status=1 LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn "
    "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_goods gd ON gd.g_sn=l.g_sn "
    "LEFT JOIN qvd_jhsp j ON j.id2=l.id2 AND j.j_sn=l.j_sn ";

QString typedKey(const QLineEdit& box)
{
    return sanitizeText(box.text().trimmed());
}

using ui::caption;
using ui::named;

// Two widgets one above the other, without margins; `stretching` takes the height left.
void stack(QWidget* owner, QWidget* above, QWidget* below, QWidget* stretching)
{
    auto* l = new QVBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(above, above == stretching ? 1 : 0);
    l->addWidget(below, below == stretching ? 1 : 0);
}

// A tab's filters on top, its list (and the detail under it) beside a column of buttons.
void tabLayout(QWidget* t, QLayout* top, QWidget* list, QWidget* detail, std::initializer_list<std::pair<const char*, const char*>> buttons)
{
    auto* column = new QVBoxLayout;
    for (auto [name, text] : buttons) column->addWidget(ui::actionButton(name, text, t));
    column->addStretch();
    auto* lists = new QVBoxLayout;
    lists->addWidget(list, 1);
    if (detail) lists->addWidget(detail);
    auto* body = new QHBoxLayout;
    body->addLayout(lists, 1);
    body->addLayout(column);
    auto* v = new QVBoxLayout(t);
    v->addLayout(top);
    v->addLayout(body, 1);
}

const std::vector<ui::FormAction<TF_Cgrk>>& goodsInActions()
{
    using W = TF_Cgrk;
    static const std::vector<ui::FormAction<W>> actions = {
        // Tab 1: cggl 8 is the right to enter goods-in documents.
        {.control = "btnAdd", .module = "cggl", .rights = {8}, .run = &W::btnAddClick},
        {.control = "btnModi", .module = "cggl", .rights = {8}, .enabled = &W::hasLines, .run = &W::btnModiClick},
        {.control = "btnDel", .module = "cggl", .rights = {8}, .enabled = &W::hasLines, .run = &W::btnDelClick},
        {.control = "btnPrin", .module = "cggl", .rights = {8}, .enabled = &W::hasLines},
        {.control = "btnOK", .run = &W::btnOKClick},
        {.control = "btnCancel", .run = &W::btnCancelClick},
        // Tab 2.
        {.control = "btnSearch2", .run = &W::searchPending},
        {.control = "btn_ChaKan", .enabled = &W::hasPending, .run = &W::btn_ChaKanClick},
        {.control = "N_ChaKan", .enabled = &W::hasPending, .run = &W::btn_ChaKanClick},
        {.control = "btn_Dele", .enabled = &W::hasPending, .run = &W::btn_DeleClick},
        {.control = "N_Dele", .enabled = &W::hasPending, .run = &W::btn_DeleClick},
        {.control = "btn_Exit", .run = &W::btnCancelClick},
        {.control = "btn_Prin", .enabled = &W::hasPending, .run = &W::btn_PrinClick},
        {.control = "N_Prin", .enabled = &W::hasPending, .run = &W::btn_PrinClick},
        {.control = "btn_Check", .module = "cggl", .rights = {9}, .enabled = &W::hasPending, .run = &W::btn_CheckClick},
        {.control = "N_Check", .module = "cggl", .rights = {9}, .enabled = &W::hasPending, .run = &W::checkOneClick},
        {.control = "btn_Export", .enabled = &W::hasPending, .run = &W::btn_ExportClick},
        {.control = "N_Export", .enabled = &W::hasPending, .run = &W::btn_ExportClick},
        {.control = "btnAdd2", .enabled = &W::hasPending, .run = &W::btnAdd2Click},
        {.control = "N_LineAdd", .enabled = &W::hasPending, .run = &W::btnAdd2Click},
        {.control = "btnTab2Modi", .enabled = &W::hasPending, .run = &W::btnTab2ModiClick},
        {.control = "N_LineModi", .enabled = &W::hasPending, .run = &W::btnTab2ModiClick},
        {.control = "btnDele", .enabled = &W::hasPending, .run = &W::btnDeleClick},
        {.control = "N_LineDele", .enabled = &W::hasPending, .run = &W::btnDeleClick},
        // Tab 3.
        // Tab 4.
        {.control = "btnSearch4", .run = &W::searchReceipts},
        {.control = "btnZdrk", .enabled = &W::hasReceipts, .run = &W::btnZdrkClick},
        {.control = "btn_Qxck", .enabled = &W::hasReceipts, .run = &W::btn_QxckClick},
        {.control = "btn_Export4", .enabled = &W::hasReceipts, .run = &W::btn_Export4Click},
        {.control = "btn_Exit4", .run = &W::btnCancelClick},
        {.keys = {Qt::Key_F2}, .run = &W::keyF2},
        {.keys = {Qt::Key_F5}, .run = &W::keyF5},
        {.keys = {Qt::Key_Escape}, .run = &W::keyEscape},
    };
    return actions;
}

} // namespace

TF_Cgrk::TF_Cgrk(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), entry_(std::make_unique<DocumentEntry>(c.db, c.session, *findKind(QStringLiteral("RK"))))
{
    setObjectName(QStringLiteral("TF_Cgrk"));
    setWindowTitle(QStringLiteral("商品入库"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (auto [q, name] : {std::pair{&Q_Rksp, "Q_Rksp"}, {&Q_Shdj, "Q_Shdj"}, {&Q_Shsp, "Q_Shsp"}, {&Q_Jhd, "Q_Jhd"}, {&Q_Jhsp2, "Q_Jhsp2"}})
        *q = std::make_unique<NamedQuery>(db_, QLatin1String(name));

    auto* root = new QVBoxLayout(this);
    cxPage = named(new QTabWidget(this), "cxPage");
    root->addWidget(cxPage);
    const auto tab = [this](const char* name, const char* text) {
        auto* t = named(new QWidget(cxPage), name);
        cxPage->addTab(t, QString::fromUtf8(text));
        return t;
    };
    buildNewTab(tab("cxTab1", "商品入库"));
    buildPendingTab(tab("cxTab2", "待审核入库单"));
    buildAuditedTab(tab("cxTab3", "入库查询"));
    buildReceiptTab(tab("cxTab4", "待入库单据查询"));
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) {
            tchkKey->clear();
            searchPending();
        } else if (index == 2) {
            // Each visit starts on the documents; a change of view searches by itself.
            if (query->view() != 0) query->setView(0);
            else searchAudited();
        } else if (index == 3) {
            searchReceipts();
        }
    });

    actions_ = new ui::FormActions(*this, goodsInActions(), db_, s_);
    actions_->setEnterMovesOn(true);
    resize(1180, 720);
}

TF_Cgrk::~TF_Cgrk()
{
    // The queries go before the grids that show them.
    for (ui::Grid* g : {cxGridView, cxGrid2View, cxGrid3View, cxGrid9View, cxGrid10View}) {
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

// ---- building -----------------------------------------------------------------------------

void TF_Cgrk::buildNewTab(QWidget* t)
{
    auto* v = new QVBoxLayout(t);
    auto* title = new QHBoxLayout;
    auto* big = caption("商品入库", t);
    QFont f = big->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    big->setFont(f);
    title->addWidget(big);
    title->addStretch();
    title->addWidget(caption("单号", t));
    jsn = named(new QLabel(t), "jsn");
    jsn->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    jsn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->addWidget(jsn);
    v->addLayout(title);

    auto* head = new QHBoxLayout;
    head->addWidget(caption("收货日期：", t));
    dateCg = named(new ui::DateEdit(t), "dateCg");
    head->addWidget(dateCg);
    head->addSpacing(16);
    head->addWidget(caption("收货仓库：", t));
    comCk = named(new QComboBox(t), "comCk");
    comCk->setMinimumWidth(140);
    head->addWidget(comCk);
    head->addSpacing(16);
    head->addWidget(caption("供货商：", t));
    tghs = named(new ui::KeyBox(t), "tghs");
    tghs->setMaxLength(32);
    tghs->setMinimumWidth(260);
    head->addWidget(tghs);
    btnSeleGhs = named(new QToolButton(t), "btnSeleGhs");
    btnSeleGhs->setText(QStringLiteral("…"));
    btnSeleGhs->setFocusPolicy(Qt::NoFocus);
    head->addWidget(btnSeleGhs);
    head->addStretch();
    v->addLayout(head);

    auto* buttons = new QHBoxLayout;
    btnAdd = ui::actionButton("btnAdd", "商品添加(F2)", t);
    btnModi = ui::actionButton("btnModi", "修改", t);
    btnDel = ui::actionButton("btnDel", "删除", t);
    btnPrin = ui::actionButton("btnPrin", "打印", t);
    auto* print = new QMenu(btnPrin);
    print->addAction(QStringLiteral("打印单据(&W)"), this, &TF_Cgrk::printDocument);
    print->addAction(QStringLiteral("预览单据(&X)"), this, &TF_Cgrk::previewDocument);
    btnPrin->setMenu(print);
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnPrin}) buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);

    cxGridView = makeGrid("cxGridView", t,
                          {{.field = "g_sn", .caption = "商品编号", .width = 90},
                           {.field = "g_name", .caption = "商品名称", .width = 160},
                           {.field = "dw_name", .caption = "单位", .width = 50},
                           {.field = "gg_name", .caption = "规格型号", .width = 90},
                           {.field = "color_name", .caption = "颜色", .width = 60},
                           quantityColumn("rk_sl", "入库数量"),
                           {.field = "j_sn", .caption = "进货单号", .width = 120},
                           {.field = "t_jhrq", .caption = "交货日期", .width = 90},
                           {.field = "id", .caption = "id", .visible = false},
                           {.field = "id2", .caption = "id2", .visible = false}},
                          {GridFooter::sum(QStringLiteral("rk_sl"), ColumnKind::Quantity)}, Q_Rksp.get());
    cxGridView->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridView, &ui::Grid::activated, this, [this] { btnModiClick(); });
    connect(cxGridView->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("新增商品(&V)"), this, &TF_Cgrk::btnAddClick)->setEnabled(canAddGoods());
        menu.addAction(QStringLiteral("修改商品(&W)"), this, &TF_Cgrk::btnModiClick)->setEnabled(hasLines());
        menu.addAction(QStringLiteral("删除商品(&X)"), this, &TF_Cgrk::btnDelClick)->setEnabled(hasLines());
        QMenu* sub = menu.addMenu(QStringLiteral("打印单据(&Y)"));
        sub->addAction(QStringLiteral("打印单据(&W)"), this, &TF_Cgrk::printDocument);
        sub->addAction(QStringLiteral("预览单据(&X)"), this, &TF_Cgrk::previewDocument);
        sub->setEnabled(canAddGoods() && hasLines() && !isOn(s_.noPrintBeforeSave));
        menu.addAction(RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)"), this,
                       [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); })
            ->setEnabled(canAddGoods());
        menu.exec(cxGridView->view()->viewport()->mapToGlobal(at));
    });
    v->addWidget(cxGridView, 1);

    RzPanel_Tm = named(new QFrame(t), "RzPanel_Tm");
    RzPanel_Tm->setFrameShape(QFrame::StyledPanel);
    auto* tm = new QHBoxLayout(RzPanel_Tm);
    tm->setContentsMargins(6, 2, 6, 2);
    tm->addWidget(caption("条码：", RzPanel_Tm));
    tSptm = named(new ui::KeyBox(RzPanel_Tm), "tSptm");
    tSptm->setMinimumWidth(220);
    tm->addWidget(tSptm);
    auto* tmMenuButton = named(new QToolButton(RzPanel_Tm), "btnTmMenu");
    tmMenuButton->setFocusPolicy(Qt::NoFocus);
    tmMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* tmMenu = new QMenu(tmMenuButton);
    tmMenu->addAction(QStringLiteral("隐藏条码输入面板(&Y)"), RzPanel_Tm, &QWidget::hide);
    actOpenAfter = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenAfter->setCheckable(true);
    tmMenuButton->setMenu(tmMenu);
    tm->addWidget(tmMenuButton);
    auto* tmClose = named(new QToolButton(RzPanel_Tm), "btnTmClose");
    tmClose->setText(QStringLiteral("X"));
    tmClose->setFocusPolicy(Qt::NoFocus);
    connect(tmClose, &QToolButton::clicked, RzPanel_Tm, &QWidget::hide);
    tm->addWidget(tmClose);
    tm->addStretch();
    tSptm->installEventFilter(this);
    v->addWidget(RzPanel_Tm);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption("入库数量：", t));
    trksl = named(new QLineEdit(t), "trksl");
    trksl->setReadOnly(true);
    trksl->setFocusPolicy(Qt::NoFocus);
    trksl->setMaximumWidth(120);
    bottom->addWidget(trksl);
    bottom->addSpacing(16);
    bottom->addWidget(caption("经  办  人：", t));
    comUser = named(new QComboBox(t), "comUser");
    comUser->setMinimumWidth(120);
    bottom->addWidget(comUser);
    bottom->addSpacing(16);
    bottom->addWidget(caption("备         注：", t));
    tnote = named(new ui::KeyBox(t), "tnote");
    tnote->setMaxLength(200);
    bottom->addWidget(tnote, 1);
    btnOK = ui::actionButton("btnOK", "保存(F5)", t);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", t);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    v->addLayout(bottom);

    RzPanelGhs = named(new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, t), "RzPanelGhs");
    RzPanelGhs->setModifyAllowed(false);
    RzPanelGhs->hide();
    connect(RzPanelGhs, &ui::PartnerChooser::chosen, this, &TF_Cgrk::partnerChosen);
    connect(RzPanelGhs, &ui::PartnerChooser::closed, this, [this] { tghs->setFocus(); });
    connect(btnSeleGhs, &QToolButton::clicked, this, [this] { showPartnerPanel(true); });
    connect(tghs, &QLineEdit::textEdited, this, [this] { showPartnerPanel(false); });
    connect(dateCg, &QDateEdit::dateChanged, this, &TF_Cgrk::dateChanged);

    setTabOrder(dateCg, comCk);
    setTabOrder(comCk, tghs);
    setTabOrder(tghs, tSptm);
    setTabOrder(tSptm, cxGridView->view());
    setTabOrder(cxGridView->view(), comUser);
    setTabOrder(comUser, tnote);
    setTabOrder(tnote, btnOK);
}

void TF_Cgrk::buildPendingTab(QWidget* t)
{
    auto* search = new QHBoxLayout;
    search->addWidget(caption("请输入单据相关信息进行查询：", t));
    tchkKey = named(new ui::KeyBox(t), "tchkKey");
    search->addWidget(tchkKey, 1);
    search->addWidget(ui::actionButton("btnSearch2", "查询(F2)", t));
    connect(tchkKey, &QLineEdit::returnPressed, this, &TF_Cgrk::searchPending);

    cxGrid2View = makeGrid("cxGrid2View", t,
                           {{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                            {.field = "gl_djh", .caption = "单据号", .width = 120},
                            {.field = "rk_rq", .caption = "开单日期", .width = 90},
                            {.field = "ck_name", .caption = "仓库", .width = 90},
                            quantityColumn("rk_zsl", "入库数量"),
                            {.field = "u_name", .caption = "经办人"},
                            {.field = "a_name", .caption = "操作员"},
                            {.field = "rk_note", .caption = "备注", .width = 160}},
                           {GridFooter::count(QStringLiteral("ghs_name")), GridFooter::sum(QStringLiteral("rk_zsl"), ColumnKind::Quantity)},
                           Q_Shdj.get());
    auto* listMenu = new QMenu(this);
    namedAction(listMenu, "N_Check", "单据审核(&W)");
    namedAction(listMenu, "N_ChaKan", "查看单据(&X)");
    namedAction(listMenu, "N_Dele", "删除单据(&Y)");
    namedAction(listMenu, "N_Export", "导出Excel表(&E)");
    namedAction(listMenu, "N_Prin", "打印(&Z)");
    cxGrid2View->setContextMenu(listMenu);
    connect(cxGrid2View, &ui::Grid::currentRowChanged, this, [this] { openPendingLines(); });
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });

    detail2_ = named(new QWidget(t), "RzPanel_Sp");
    auto* lineHead = new QHBoxLayout;
    lineHead->addWidget(caption("仓库：", detail2_));
    lblCk = named(new QLabel(detail2_), "lblCk");
    lineHead->addWidget(lblCk, 1);
    for (auto [name, text] : {std::pair{"btnAdd2", "新增商品"}, {"btnTab2Modi", "修改商品"}, {"btnDele", "删除商品"}})
        lineHead->addWidget(ui::actionButton(name, text, detail2_));
    cxGrid3View = makeGrid("cxGrid3View", detail2_,
                           {{.field = "gl_djh", .caption = "单据号", .width = 120},
                            {.field = "g_sn", .caption = "商品编号", .width = 90},
                            {.field = "g_name", .caption = "商品名称", .width = 160},
                            {.field = "gg_name", .caption = "规格型号", .width = 90},
                            {.field = "color_name", .caption = "颜色", .width = 60},
                            {.field = "dw_name", .caption = "单位", .width = 50},
                            quantityColumn("rk_sl", "数量"),
                            {.field = "j_sn", .caption = "进货单号", .width = 120},
                            {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                           {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("rk_sl"), ColumnKind::Quantity)},
                           Q_Shsp.get());
    auto* lineMenu = new QMenu(this);
    namedAction(lineMenu, "N_LineAdd", "增加商品(&X)");
    namedAction(lineMenu, "N_LineModi", "修改商品(&Y)");
    namedAction(lineMenu, "N_LineDele", "删除商品 (&Z)");
    cxGrid3View->setContextMenu(lineMenu);
    connect(cxGrid3View, &ui::Grid::activated, this, [this] { btnTab2ModiClick(); });
    auto* detail = new QVBoxLayout(detail2_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->addLayout(lineHead);
    detail->addWidget(cxGrid3View, 1);

    tabLayout(t, search, cxGrid2View, detail2_,
              {{"btn_ChaKan", "查看单据"}, {"btn_Dele", "删除单据"}, {"btn_Exit", "退出"}, {"btn_Prin", "打印"}, {"btn_Check", "审核全部"},
               {"btn_Export", "导出"}});
}

namespace {

// The goods-in lines of audited documents as the query tab's statements read them.
const ui::QueryTabKind& goodsInQueryKind()
{
    static const QByteArray documents = QByteArray(headerColumns) + "WHERE h.rk_status=1";
    static const QByteArray documentLines = QByteArray(goodsInLinesSelect) + "WHERE 1=1";
    static const QByteArray summary = QByteArray("SELECT l.g_sn || '|' || coalesce(l.dw_name,'') AS hzkey, l.g_sn, l.dw_name, sum(l.rk_sl) AS rk_sl, "
                                                 "sum(coalesce(j.jh_sl,0)) AS jh_sl, max(gd.g_name) AS g_name, max(gd.g_kc) AS g_kc, "
                                                 "max(gd.gg_name) AS gg_name, max(gd.color_name) AS color_name, max(gd.g_sccs) AS g_sccs, "
                                                 "max(gd.g_bz) AS g_bz ")
                                      + auditedLines + "WHERE 1=1";
    static const QByteArray summaryLines = QByteArray("SELECT l.id, l.gl_djh, l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, j.jh_sl, "
                                                      "l.rk_sl, l.a_name, l.j_sn, g.ghs_name, l.t_jhrq ")
                                           + auditedLines + "WHERE 1=1";
    static const QByteArray lines = QByteArray("SELECT l.id, l.gl_djh, h.rk_rq, h.rk_checker, h.rk_chkrq, h.rk_note, c.ck_name, g.ghs_name, "
                                               "l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, l.rk_sl, j.jh_sl, l.j_sn, l.t_jhrq ")
                                    + auditedLines + "WHERE 1=1";
    const std::vector<const char*> partyKey = {"h.gl_djh", "g.ghs_name", "g.ghs_jm", "h.ghs_sn"};
    const std::vector<const char*> goodsKey = {"l.g_sn", "gd.g_name", "gd.g_jm"};
    static const ui::QueryTabKind kind{
        .prefix = "RK",
        .periodBox = "period3",
        .dateColumn = "h.rk_rq",
        .keyBox = "tKey",
        .keyCaption = "供货商/单据号：",
        .goodsKeyBox = "tKey3",
        .goodsKeyCaption = "商品名称/编号/简码：",
        .views = {
            {.radio = "rbDj",
             .caption = "单据表",
             .list = {.name = "cxGrid4View",
                      .query = "Q_Rkd",
                      .columns = {{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                                  {.field = "gl_djh", .caption = "单据号", .width = 120},
                                  {.field = "rk_rq", .caption = "开单日期", .width = 90},
                                  {.field = "ck_name", .caption = "入库仓库", .width = 90},
                                  quantityColumn("rk_zsl", "入库数量"),
                                  {.field = "rk_checker", .caption = "审核人"},
                                  {.field = "rk_chkrq", .caption = "审核时间", .width = 90},
                                  {.field = "u_name", .caption = "经办人"},
                                  {.field = "a_name", .caption = "操作员"},
                                  {.field = "rk_note", .caption = "备注", .width = 160}},
                      .footers = {GridFooter::count("ghs_name"), GridFooter::sum("rk_zsl", ColumnKind::Quantity)}},
             .select = documents.constData(),
             .tail = " ORDER BY h.id DESC",
             .keyFields = partyKey,
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid5View",
                          .query = "Q_Rksp2",
                          .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                      {.field = "g_name", .caption = "商品名称", .width = 160},
                                      {.field = "dw_name", .caption = "单位", .width = 50},
                                      {.field = "gg_name", .caption = "产品规格", .width = 90},
                                      {.field = "color_name", .caption = "颜色", .width = 60},
                                      quantityColumn("rk_sl", "入库数量"),
                                      {.field = "j_sn", .caption = "进货单号", .width = 120},
                                      {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                          .footers = {GridFooter::count("g_sn"), GridFooter::sum("rk_sl", ColumnKind::Quantity)}},
                 .label = "lblRkd",
                 .labelFields = {"gl_djh", "ck_name"},
                 .select = documentLines.constData()},
             .documents = true},
            {.radio = "rbHz",
             .caption = "汇总表",
             .list = {.name = "cxGrid6View",
                      .query = "Q_Rkhz",
                      .columns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                                  {.field = "g_name", .caption = "商品名称", .width = 160},
                                  {.field = "dw_name", .caption = "单位", .width = 50},
                                  quantityColumn("rk_sl", "入库数量"),
                                  quantityColumn("jh_sl", "进货数量"),
                                  quantityColumn("g_kc", "总库存数"),
                                  {.field = "gg_name", .caption = "规格型号", .width = 90},
                                  {.field = "color_name", .caption = "颜色", .width = 60},
                                  {.field = "g_sccs", .caption = "生产厂商", .width = 100},
                                  {.field = "g_bz", .caption = "备注", .width = 120}},
                      .footers = {GridFooter::count("g_sn"), GridFooter::sum("rk_sl", ColumnKind::Quantity),
                                  GridFooter::sum("jh_sl", ColumnKind::Quantity), GridFooter::sum("g_kc", ColumnKind::Quantity)},
                      .keyField = "hzkey"},
             .select = summary.constData(),
             .tail = " GROUP BY l.g_sn, l.dw_name ORDER BY l.g_sn",
             .keyFields = partyKey,
             .goodsFields = goodsKey,
             // The goods' lines under the filters of the summary.
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid7View",
                          .query = "Q_Rkhz2",
                          .columns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                                      {.field = "g_sn", .caption = "商品编号", .width = 90},
                                      {.field = "g_name", .caption = "商品名称", .width = 150},
                                      {.field = "dw_name", .caption = "单位名称", .width = 60},
                                      {.field = "gg_name", .caption = "规格名称", .width = 80},
                                      {.field = "color_name", .caption = "颜色", .width = 60},
                                      quantityColumn("jh_sl", "进货数量"),
                                      quantityColumn("rk_sl", "入库数量"),
                                      {.field = "a_name", .caption = "操作员"},
                                      {.field = "j_sn", .caption = "进货单号", .width = 120},
                                      {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                                      {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
                          .footers = {GridFooter::count("gl_djh"), GridFooter::sum("rk_sl", ColumnKind::Quantity)}},
                 .label = "lblHz",
                 .labelFields = {"g_name"},
                 .select = summaryLines.constData(),
                 .by = "g_sn",
                 .column = "l.g_sn",
                 .withFilter = true}},
            {.radio = "rbMx",
             .caption = "明细表",
             .list = {.name = "cxGrid8View",
                      .query = "Q_Rklist",
                      .columns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                                  {.field = "rk_rq", .caption = "开单日期", .width = 90},
                                  {.field = "g_sn", .caption = "商品编号", .width = 90},
                                  {.field = "g_name", .caption = "商品名称", .width = 150},
                                  {.field = "dw_name", .caption = "单位", .width = 50},
                                  {.field = "gg_name", .caption = "规格型号", .width = 80},
                                  {.field = "color_name", .caption = "颜色", .width = 60},
                                  quantityColumn("rk_sl", "入库数量"),
                                  quantityColumn("jh_sl", "进货数量"),
                                  {.field = "j_sn", .caption = "进货单号", .width = 120},
                                  {.field = "ck_name", .caption = "仓库", .width = 90},
                                  {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                                  {.field = "rk_checker", .caption = "审核人"},
                                  {.field = "rk_chkrq", .caption = "审核日期", .width = 90},
                                  {.field = "rk_note", .caption = "备注", .width = 140}},
                      .footers = {GridFooter::count("gl_djh"), GridFooter::sum("rk_sl", ColumnKind::Quantity),
                                  GridFooter::sum("jh_sl", ColumnKind::Quantity)}},
             .select = lines.constData(),
             .tail = " ORDER BY l.id",
             .keyFields = partyKey,
             .goodsFields = goodsKey},
        },
        .searchButton = nullptr,
        .searchesWhenShown = false,
        .viewButton = "btn_ChaKan3",
        .cancelButton = "btn_UnCheck",
        .extraButtons = {{"btn_Prin3", "打印"}, {"btn_UnCheckAll", "全部取消"}},
        .cancelRight = 12,
        .buttonsNeedRows = true,
        .cancelOnlyDocuments = "取消审核只能在单据表进行！",
        // Bound to his warehouses, an operator sees only those, without "all warehouses".
        .fillWarehouses =
            [](QComboBox& box, Db& db, const Session& s) {
                const QString table = QStringLiteral("qvd_ckxx"), name = QStringLiteral("ck_name"), key = QStringLiteral("ck_sn");
                if (boundToWarehouses(s))
                    ui::fillCodeComboWhere(box, db, table, name, key, QStringLiteral("id"),
                                           QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {}, {s.operatorNo});
                else
                    ui::fillCodeCombo(box, db, table, name, key, QStringLiteral("id"), QString::fromUtf8(ui::allWarehousesCaption));
            },
        .limitRows =
            [](ui::QueryFilter& f, const Session& s) {
                if (!boundToWarehouses(s)) return;
                f.sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
                f.values << s.operatorNo;
            },
    };
    return kind;
}

} // namespace

void TF_Cgrk::buildAuditedTab(QWidget* t)
{
    auto* l = new QVBoxLayout(t);
    l->setContentsMargins(0, 0, 0, 0);
    query = new ui::QueryTab(db_, s_, goodsInQueryKind(), t);
    l->addWidget(query);
    period3 = query->period;
    comCk3 = query->warehouses;
    tKey = query->key;
    tKey3 = query->goodsKey;
    rbDj = query->viewButton(0);
    rbHz = query->viewButton(1);
    rbMx = query->viewButton(2);
    cxGrid4View = query->listGrid(0);
    cxGrid5View = query->detailGrid(0);
    cxGrid6View = query->listGrid(1);
    cxGrid7View = query->detailGrid(1);
    cxGrid8View = query->listGrid(2);
    lblRkd = query->findChild<QLabel*>(QStringLiteral("lblRkd"));
    lblHz = query->findChild<QLabel*>(QStringLiteral("lblHz"));
    // Only a document of the documents view is previewed.
    query->setViewer([this](const QString& number) {
        if (query->view() == 0) printStored(number, true);
    });
    connect(query, &ui::QueryTab::closeRequested, this, &TF_Cgrk::btnCancelClick);
    // The tab's own actions own its buttons; print and cancel-all run here and follow its rows.
    btn_Prin3 = query->findChild<QPushButton*>(QStringLiteral("btn_Prin3"));
    btn_UnCheckAll = query->findChild<QPushButton*>(QStringLiteral("btn_UnCheckAll"));
    connect(btn_Prin3, &QPushButton::clicked, this, &TF_Cgrk::btn_Prin3Click);
    connect(btn_UnCheckAll, &QPushButton::clicked, this, &TF_Cgrk::btn_UnCheckAllClick);
    for (const char* list : {"Q_Rkd", "Q_Rkhz", "Q_Rklist"})
        connect(query->findChild<NamedQuery*>(QLatin1String(list)), &QAbstractItemModel::modelReset, this, &TF_Cgrk::showAuditedButtons);
}

void TF_Cgrk::buildReceiptTab(QWidget* t)
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(caption("开单日期：", t));
    period4 = named(new ui::PeriodBox(t, [this] { return s_.clock.date(); }), "period4");
    filters->addWidget(period4);
    filters->addWidget(caption("按供货商/单据号/单据备注查询：", t));
    tKey4 = named(new ui::KeyBox(t), "tKey4");
    tKey4->setPlaceholderText(QStringLiteral("回车键开始查询"));
    filters->addWidget(tKey4, 1);
    filters->addWidget(ui::actionButton("btnSearch4", "查询(F2)", t));
    connect(tKey4, &QLineEdit::returnPressed, this, &TF_Cgrk::searchReceipts);
    connect(period4, &ui::PeriodBox::periodChosen, this, [this] { searchReceipts(); });

    const auto money = [](const char* field, const char* text, ColumnKind kind) {
        return GridColumn{.field = field, .caption = text, .priceRight = PriceRight::CostPrice, .kind = kind};
    };
    cxGrid9View = makeGrid("cxGrid9View", t,
                           {{.field = "j_sn", .caption = "单据号", .width = 120},
                            {.field = "j_jhrq", .caption = "开单日期", .width = 90},
                            money("j_yfje", "应付金额", ColumnKind::Total),
                            money("j_sfje", "实付金额", ColumnKind::Total),
                            {.field = "ck_name", .caption = "仓库名称", .width = 90},
                            {.field = "ghs_name", .caption = "供货商名称", .width = 150},
                            {.field = "u_name", .caption = "经办人"},
                            {.field = "a_name", .caption = "操作员"},
                            {.field = "j_checker", .caption = "审核人"},
                            {.field = "j_chkrq", .caption = "审核日期", .width = 90},
                            {.field = "j_note", .caption = "备注", .width = 160}},
                           {GridFooter::count(QStringLiteral("j_sn"))}, Q_Jhd.get());
    connect(cxGrid9View, &ui::Grid::currentRowChanged, this, [this] { openReceiptLines(); });

    detail4_ = new QWidget(t);
    lblJh = named(new QLabel(detail4_), "lblJh");
    cxGrid10View = makeGrid("cxGrid10View", detail4_,
                            {{.field = "j_sn", .caption = "单据号", .width = 120},
                             {.field = "g_sn", .caption = "商品编号", .width = 90},
                             {.field = "g_name", .caption = "商品名称", .width = 150},
                             {.field = "dw_name", .caption = "单位", .width = 50},
                             {.field = "gg_name", .caption = "规格型号", .width = 80},
                             {.field = "color_name", .caption = "颜色", .width = 60},
                             quantityColumn("jh_rksl", "入库数量"),
                             quantityColumn("jh_sl", "进货数量"),
                             money("jh_taxdj", "单价", ColumnKind::Price),
                             money("jh_zje", "总金额", ColumnKind::Total)},
                            {GridFooter::count(QStringLiteral("j_sn")), GridFooter::sum(QStringLiteral("jh_sl"), ColumnKind::Quantity)},
                            Q_Jhsp2.get());
    stack(detail4_, lblJh, cxGrid10View, cxGrid10View);

    tabLayout(t, filters, cxGrid9View, detail4_,
              {{"btnZdrk", "整单入库"}, {"btn_Qxck", "取消入库"}, {"btn_Export4", "导出"}, {"btn_Exit4", "退出"}});
}

// ---- activation and a new document --------------------------------------------------------

void TF_Cgrk::hideEvent(QHideEvent* event)
{
    for (auto* q : {&Q_Rksp, &Q_Shdj, &Q_Shsp, &Q_Jhd, &Q_Jhsp2}) (*q)->close();
    QDialog::hideEvent(event);
}

void TF_Cgrk::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int h = height() <= 650 ? 245 : (height() - 260) / 2;
    for (QWidget* w : {detail2_, detail4_})
        if (w) w->setFixedHeight(h);
}

void TF_Cgrk::FormActivate()
{
    btnOK->setEnabled(true);
    if (printOnce_) {
        printOnce_ = false;
        return;
    }
    closing_ = false;
    fillBoxes();
    RzPanelGhs->open(s_);
    initTab();
    for (ui::Grid* g : {cxGridView, cxGrid2View, cxGrid3View, cxGrid9View, cxGrid10View}) g->applySession(s_);
    actions_->refresh();
    RzPanel_Tm->setVisible(canAddGoods());
    if (RzPanel_Tm->isVisible()) tSptm->setFocus();
    else tghs->setFocus();
}

void TF_Cgrk::fillBoxes()
{
    ui::fillStaffCombo(*comUser, db_, s_, QStringLiteral("u_cg"), {});
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    const QString table = QStringLiteral("qvd_ckxx"), name = QStringLiteral("ck_name"), key = QStringLiteral("ck_sn"), order = QStringLiteral("id");
    if (boundToWarehouses(s_)) {
        const QString where = QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn"));
        ui::fillCodeComboWhere(*comCk, db_, table, name, key, order, where, {}, {s_.operatorNo});
    } else {
        ui::fillCodeCombo(*comCk, db_, table, name, key, order, {});
    }
}

void TF_Cgrk::initTab()
{
    btnOK->setEnabled(true);
    printOnce_ = false;
    s_.formHandOver = QStringLiteral("0");
    s_.formDocKind = QStringLiteral("cgjh");
    s_.runMode.clear();
    s_.formContext.clear();
    s_.formMode.clear();
    const QDate today = s_.clock.date();
    const ui::DateRange month{QDate(today.year(), today.month(), 1), today};
    // This month, no keys, the documents, the warehouses afresh.
    query->reset();
    showAuditedButtons();
    period4->setRange(month);
    {
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    RzPanelGhs->hide();
    tghs->setText(getDefaultSupplierName(db_));
    s_.formSupplierNo = getDefaultSupplierNo(db_);
    for (QLineEdit* e : {static_cast<QLineEdit*>(tchkKey), static_cast<QLineEdit*>(tKey4), static_cast<QLineEdit*>(tnote)}) e->clear();
    {
        const QSignalBlocker quiet(dateCg);
        dateCg->setDate(today);
    }
    lastDate_ = s_.clock.today();
    entry_->start(lastDate_);
    const int wh = comCk->findText(getDefaultWarehouseName(db_));
    comCk->setCurrentIndex(wh >= 0 ? wh : (comCk->count() > 0 ? 0 : -1));
    openGridViewData();
    updateBottomJe();
}

ui::LineTarget TF_Cgrk::newTarget() const
{
    QString warehouse;
    if (comCk->currentIndex() >= 0) warehouse = ui::getCxComboCode(*comCk, comCk->currentIndex());
    return {.kind = &entry_->kind(), .entry = entry_.get(), .pendingNumber = {}, .warehouse = warehouse, .party = s_.formSupplierNo};
}

ui::LineTarget TF_Cgrk::pendingTarget() const
{
    return {.kind = &entry_->kind(),
            .entry = nullptr,
            .pendingNumber = cxGrid2View->currentValue(QStringLiteral("gl_djh")).toString(),
            .warehouse = cxGrid2View->currentValue(QStringLiteral("ck_sn")).toString(),
            .party = cxGrid2View->currentValue(QStringLiteral("ghs_sn")).toString()};
}

// ---- new document lines -------------------------------------------------------------------

void TF_Cgrk::openGridViewData()
{
    jsn->setText(entry_->number());
    openQuery(*Q_Rksp, QString::fromLatin1(goodsInLinesSelect) + QStringLiteral("WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id"),
              {entry_->number(), s_.operatorName});
    showLineButtons();
}

void TF_Cgrk::updateBottomJe()
{
    trksl->setText(QString::number(goodsInTotal(db_, entry_->number())));
    showLineButtons();
}

bool TF_Cgrk::hasLines() const
{
    return cxGridView->rowCount() > 0;
}

bool TF_Cgrk::canAddGoods() const
{
    return hasRight(db_, s_, QStringLiteral("cggl"), 8);
}

void TF_Cgrk::showLineButtons()
{
    const bool lines = hasLines();
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines && !isOn(s_.noPrintBeforeSave));
    // The lines belong to the receipts of one supplier and warehouse.
    tghs->setEnabled(!lines);
    btnSeleGhs->setEnabled(!lines);
    comCk->setEnabled(!lines);
    if (actions_) actions_->refresh();
}

bool TF_Cgrk::openLineDialog(LineMode mode, qint64 link, qint64 id, const ui::LineTarget& target)
{
    auto* dialog = forms_.form<TF_Cgrk_Sele>(QStringLiteral("TF_Cgrk_Sele"));
    s_.formMode = mode == LineMode::ModifyPending ? QStringLiteral("cgjh_modish") : QStringLiteral("cgjh");
    const bool wrote = dialog && dialog->edit(mode, link, id, target);
    s_.formMode.clear();
    s_.formGoodsNo.clear();
    return wrote;
}

int TF_Cgrk::openPicker(const ui::LineTarget& target)
{
    auto* picker = forms_.form<TF_Cgrk_Add>(QStringLiteral("TF_Cgrk_Add"));
    s_.formDocKind = target.isPending() ? QStringLiteral("cgjhsh") : QStringLiteral("cgjh");
    const int copied = picker ? picker->pick(target) : 0;
    s_.formDocKind = QStringLiteral("cgjh");
    return copied;
}

void TF_Cgrk::btnAddClick()
{
    if (!canAddGoods()) return;
    openPicker(newTarget());
    openGridViewData();
    updateBottomJe();
    comUser->setFocus();
}

void TF_Cgrk::btnModiClick()
{
    if (!hasLines()) return;
    const ui::GridRow row = cxGridView->current();
    if (!row.isValid()) return;
    const QVariant id = row.value(QStringLiteral("id"));
    openLineDialog(LineMode::ModifyLine, row.value(QStringLiteral("id2")).toLongLong(), id.toLongLong(), newTarget());
    openGridViewData();
    cxGridView->locate(QStringLiteral("id"), id);
    updateBottomJe();
}

void TF_Cgrk::btnDelClick()
{
    if (!hasLines()) return;
    const QVariant id = cxGridView->currentKey();
    if (!id.isValid() || !ui::msg().confirm(QString::fromUtf8(deleteLineAsk))) return;
    entry_->deleteLine(id.toLongLong());
    openGridViewData();
    updateBottomJe();
}

void TF_Cgrk::barcodeEntered()
{
    if (!canAddGoods()) return;
    // A scanner may send the barcode with its text after a full-width comma.
    const QString code = tSptm->text().trimmed().section(QStringLiteral("，"), 0, 0);
    tSptm->setText(code);
    if (code.isEmpty()) return;
    const QString warehouse = comCk->currentIndex() >= 0 ? ui::getCxComboCode(*comCk, comCk->currentIndex()) : QString();
    const ScanResult r = scanGoodsIn(db_, s_, *entry_, code, warehouse);
    if (r.kind == ScanResult::Kind::NotFound) {
        ui::msg().notice(QString::fromUtf8(goodsInNotFoundText));
        return;
    }
    if (r.kind == ScanResult::Kind::Repeated) {
        ui::msg().notice(QString::fromUtf8(goodsInRepeatedText));
        return;
    }
    openGridViewData();
    if (!cxGridView->locate(QStringLiteral("id"), r.lineId)) cxGridView->setCurrentRow(cxGridView->rowCount() - 1);
    tSptm->clear();
    updateBottomJe();
    if (actOpenAfter->isChecked()) btnModiClick();
}

void TF_Cgrk::dateChanged()
{
    if (ui::moveEntryDate(*dateCg, lastDate_, s_.clock.today(), *entry_)) openGridViewData();
}

void TF_Cgrk::showPartnerPanel(bool clearFilter)
{
    if (!tghs->isEnabled()) return;
    RzPanelGhs->popUnder(tghs, cxPage->widget(0), clearFilter);
}

void TF_Cgrk::partnerChosen(const QString& number, const QString& name)
{
    tghs->setText(name);
    s_.formSupplierNo = number;
    RzPanelGhs->hide();
    comCk->setFocus();
}

// ---- save and close -----------------------------------------------------------------------

void TF_Cgrk::btnOKClick()
{
    if (saving_ || !btnOK->isEnabled()) return;
    if (!hasLines()) {
        ui::msg().notice(QStringLiteral("单据中没有业务发生，不能保存！"));
        return;
    }
    if (comUser->currentIndex() < 0) {
        ui::msg().notice(QStringLiteral("请选择经办人！"));
        return;
    }
    if (comCk->currentIndex() < 0) {
        ui::msg().notice(QStringLiteral("请选择仓库！"));
        return;
    }
    const bool auditAtOnce = isOn(s_.auditOnSave);
    if (!ui::msg().confirm(QString::fromUtf8(auditAtOnce ? auditOnSaveAsk : pendingSaveAsk))) return;

    saving_ = true;
    btnOK->setEnabled(false);
    QApplication::processEvents();
    const GoodsInHeader h{.party = s_.formSupplierNo,
                          .warehouse = ui::getCxComboCode(*comCk, comCk->currentIndex()),
                          .staff = ui::getCxComboCode(*comUser, comUser->currentIndex()),
                          .date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd")),
                          .note = tnote->text().trimmed()};
    EntrySave saved;
    try {
        saved = saveGoodsIn(db_, s_, *entry_, h);
    } catch (...) {
        // Nothing was written; the lines stay for another try.
        saving_ = false;
        btnOK->setEnabled(true);
        throw;
    }
    saving_ = false;
    if (saved.kind != EntrySave::Kind::Saved) {
        btnOK->setEnabled(true);
        ui::msg().notice(saved.message);
        return;
    }
    if (auditAtOnce) {
        const QString hook = checkAuditAllowed(saved.number, h.date);
        if (hook != QLatin1String("ok")) {
            ui::msg().notice(hook);
        } else {
            ui::MessagePrompter ask;
            auditDocument(db_, s_, saved.number, ask);
        }
    }
    initTab();
    if (canAddGoods()) tSptm->setFocus();
}

void TF_Cgrk::btnCancelClick()
{
    reject();
}

bool TF_Cgrk::closeAsked()
{
    if (!hasLines()) return true;
    switch (ui::msg().confirm3(QString::fromUtf8(unsavedAsk))) {
    case ui::Answer::Yes:
        btnOKClick();
        return true;
    case ui::Answer::No:
        entry_->deleteOwnLines();
        openGridViewData();
        return true;
    case ui::Answer::Cancel:
        return false;
    }
    return false;
}

void TF_Cgrk::reject()
{
    if (closing_) return;
    // Only the new document's lines are unsaved; the tab in front does not matter.
    if (!closeAsked()) return;
    closing_ = true;
    QDialog::reject();
}

bool TF_Cgrk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tSptm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            barcodeEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Cgrk::keyF2()
{
    if (RzPanelGhs->isVisible()) {
        RzPanelGhs->focusSearch();
        return;
    }
    switch (cxPage->currentIndex()) {
    case 0:
        btnAddClick();
        break;
    case 1:
        searchPending();
        break;
    case 2:
        searchAudited();
        break;
    default:
        searchReceipts();
    }
}

void TF_Cgrk::keyF5()
{
    if (RzPanelGhs->isVisible()) RzPanelGhs->choose();
    else btnOKClick();
}

void TF_Cgrk::keyEscape()
{
    if (RzPanelGhs->isVisible()) RzPanelGhs->leave();
    else btnCancelClick();
}

// ---- pending documents --------------------------------------------------------------------

bool TF_Cgrk::hasPending() const
{
    return cxGrid2View->rowCount() > 0;
}

void TF_Cgrk::searchPending()
{
    QString sql = QString::fromLatin1(headerColumns) + QStringLiteral("WHERE h.rk_status=0");
    SqlParams values;
    if (boundToWarehouses(s_)) {
        sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
        values << s_.operatorNo;
    }
    if (const QString key = typedKey(*tchkKey); !key.isEmpty())
        sql += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("h.gl_djh"), QStringLiteral("c.ck_name"), QStringLiteral("h.ck_sn"), QStringLiteral("h.rk_note")}, key, values);
    sql += QStringLiteral(" ORDER BY h.id DESC");
    openQuery(*Q_Shdj, sql, values);
    if (hasPending() && cxGrid2View->currentRow() < 0) cxGrid2View->setCurrentRow(0);
    openPendingLines();
}

void TF_Cgrk::openPendingLines(const QVariant& lineId)
{
    if (hasPending()) {
        lblCk->setText(cxGrid2View->currentValue(QStringLiteral("ck_name")).toString());
        openQuery(*Q_Shsp, QString::fromLatin1(goodsInLinesSelect) + QStringLiteral("WHERE l.gl_djh=? ORDER BY l.id"),
                  {cxGrid2View->currentValue(QStringLiteral("gl_djh"))});
        if (!lineId.isValid() || !cxGrid3View->locate(QStringLiteral("id"), lineId))
            if (cxGrid3View->rowCount() > 0) cxGrid3View->setCurrentRow(0);
    } else {
        Q_Shsp->close();
        lblCk->clear();
    }
    actions_->refresh();
}

void TF_Cgrk::reopenPendingOn(const QString& number, const QVariant& lineId)
{
    searchPending();
    if (!number.isEmpty() && cxGrid2View->locate(QStringLiteral("gl_djh"), number)) openPendingLines(lineId);
}

void TF_Cgrk::btn_ChaKanClick()
{
    if (hasPending()) printStored(cxGrid2View->currentValue(QStringLiteral("gl_djh")).toString(), true);
}

void TF_Cgrk::btn_DeleClick()
{
    if (!hasPending()) return;
    if (ui::msg().confirm(QString::fromUtf8(deleteDocumentAsk)))
        deletePendingGoodsIn(db_, s_, cxGrid2View->currentValue(QStringLiteral("gl_djh")).toString());
    searchPending();
}

void TF_Cgrk::auditOne(const QString& number, const QString& date)
{
    const QString allowed = checkAuditAllowed(number, date);
    if (allowed != QLatin1String("ok")) {
        ui::msg().notice(allowed);
        return;
    }
    ui::MessagePrompter ask;
    auditDocument(db_, s_, number, ask);
}

void TF_Cgrk::checkOneClick()
{
    if (!hasPending() || !ui::msg().confirm(QString::fromUtf8(auditOneAsk))) return;
    auditOne(cxGrid2View->currentValue(QStringLiteral("gl_djh")).toString(), cxGrid2View->currentValue(QStringLiteral("rk_rq")).toString().left(10));
    searchPending();
}

void TF_Cgrk::btn_CheckClick()
{
    if (!hasPending() || !ui::msg().confirm(QString::fromUtf8(auditAllAsk))) return;
    std::vector<std::pair<QString, QString>> documents;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) {
        const ui::GridRow row = cxGrid2View->row(r);
        const QString number = row.text(QStringLiteral("gl_djh"));
        // Copies of one number are audited together by its first audit.
        if (std::none_of(documents.begin(), documents.end(), [&](const auto& d) { return d.first == number; }))
            documents.emplace_back(number, row.text(QStringLiteral("rk_rq")).left(10));
    }
    for (const auto& [number, date] : documents) auditOne(number, date);
    searchPending();
}

void TF_Cgrk::btn_PrinClick()
{
    if (!hasPending()) return;
    ui::ListReport list{.title = QStringLiteral("待审核入库单"),
                        .dataset = QStringLiteral("Q_Shdj"),
                        .columns = {{"gl_djh", "单据号", 32},
                                    {"rk_rq", "开单日期", 24},
                                    {"ck_name", "仓库", 26},
                                    {"rk_zsl", "入库数量", 22, ColumnKind::Quantity, true},
                                    {"u_name", "经办人", 20},
                                    {"a_name", "操作员", 20},
                                    {"rk_note", "备注", 46}},
                        .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                        .patterns = ui::listPatterns(s_)};
    ui::previewListReport(list, *Q_Shdj);
}

void TF_Cgrk::btn_ExportClick()
{
    if (hasPending()) cxGrid2View->exportToExcel();
}

void TF_Cgrk::btnAdd2Click()
{
    if (!hasPending()) return;
    const ui::LineTarget target = pendingTarget();
    openPicker(target);
    updatePendingGoodsInTotal(db_, target.pendingNumber);
    reopenPendingOn(target.pendingNumber);
}

void TF_Cgrk::btnTab2ModiClick()
{
    if (!hasPending() || cxGrid3View->rowCount() == 0) return;
    const ui::LineTarget target = pendingTarget();
    const ui::GridRow line = cxGrid3View->current();
    const QVariant id = line.value(QStringLiteral("id"));
    if (openLineDialog(LineMode::ModifyPending, line.value(QStringLiteral("id2")).toLongLong(), id.toLongLong(), target))
        updatePendingGoodsInTotal(db_, target.pendingNumber);
    reopenPendingOn(target.pendingNumber, id);
}

void TF_Cgrk::btnDeleClick()
{
    if (!hasPending() || cxGrid3View->rowCount() == 0) return;
    if (!ui::msg().confirm(QString::fromUtf8(deleteLineAsk))) return;
    const QString number = cxGrid2View->currentValue(QStringLiteral("gl_djh")).toString();
    // The header's total follows there; the last line takes the document with it.
    if (deletePendingGoodsInLine(db_, s_, number, cxGrid3View->currentKey().toLongLong())) searchPending();
    else reopenPendingOn(number);
}

// ---- audited documents --------------------------------------------------------------------

bool TF_Cgrk::hasAudited() const
{
    return query->hasRows();
}

void TF_Cgrk::showAuditedButtons()
{
    btn_Prin3->setEnabled(hasAudited());
    btn_UnCheckAll->setEnabled(hasAudited() && hasRight(db_, s_, QStringLiteral("cggl"), 12));
}

void TF_Cgrk::searchAudited()
{
    query->search();
}

void TF_Cgrk::btn_Prin3Click()
{
    if (!btn_Prin3->isEnabled()) return;
    const ui::PeriodBounds b = period3->bounds();
    const QHash<QString, QString> dates = {{QStringLiteral("date1"), b.from}, {QStringLiteral("date2"), b.to.left(10)}};
    const QString range = QStringLiteral("查询日期：[date1] 至 [date2]");
    const auto rows = [this](const char* name) -> const NamedQuery& { return *query->findChild<NamedQuery*>(QLatin1String(name)); };
    switch (query->view()) {
    case 0:
        ui::previewListReport({.title = QStringLiteral("入库单据清单"),
                               .dataset = QStringLiteral("Q_Rkd"),
                               .columns = {{"gl_djh", "单据号", 32},
                                           {"rk_rq", "开单日期", 24},
                                           {"ck_name", "仓库", 26},
                                           {"rk_zsl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"u_name", "经办人", 20},
                                           {"a_name", "操作员", 20},
                                           {"rk_note", "备注", 46}},
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rkd"), dates);
        break;
    case 1:
        ui::previewListReport({.title = QStringLiteral("商品入库汇总表"),
                               .dataset = QStringLiteral("Q_Rkhz"),
                               .columns = {{"g_sn", "商品编号", 28},
                                           {"g_name", "商品名称", 48},
                                           {"dw_name", "单位", 14},
                                           {"rk_sl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"jh_sl", "进货数量", 22, ColumnKind::Quantity, true},
                                           {"g_kc", "库存数量", 22, ColumnKind::Quantity, true},
                                           {"gg_name", "规格型号", 30}},
                               .leftHeader = range,
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rkhz"), dates);
        break;
    default:
        ui::previewListReport({.title = QStringLiteral("商品入库明细表"),
                               .dataset = QStringLiteral("Q_Rklist"),
                               .columns = {{"g_sn", "商品编号", 28},
                                           {"g_name", "商品名称", 48},
                                           {"dw_name", "单位", 14},
                                           {"rk_sl", "入库数量", 22, ColumnKind::Quantity, true},
                                           {"jh_sl", "进货数量", 22, ColumnKind::Quantity},
                                           {"gl_djh", "单据号", 32},
                                           {"rk_rq", "开单日期", 24}},
                               .leftHeader = range,
                               .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                               .countLine = true,
                               .patterns = ui::listPatterns(s_)},
                              rows("Q_Rklist"), dates);
    }
}

void TF_Cgrk::btn_UnCheckAllClick()
{
    if (!btn_UnCheckAll->isEnabled()) return;
    if (query->view() != 0) {
        ui::msg().notice(QString::fromUtf8(query->kind().cancelOnlyDocuments));
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(cancelAllAsk))) return;
    QStringList numbers;
    for (int r = 0; r < cxGrid4View->rowCount(); ++r) numbers << cxGrid4View->row(r).text(QStringLiteral("gl_djh"));
    int cancelled = 0;
    for (const QString& n : numbers) {
        // Asked once for all; a document the protocol refuses is passed over.
        const PostingPlan plan = planCancel(db_, s_, n);
        if (plan.early != Outcome::Done) continue;
        if (std::any_of(plan.prompts.begin(), plan.prompts.end(), [](const Prompt& p) { return p.type == Prompt::Type::Notice; })) continue;
        if (execute(db_, s_, plan)) ++cancelled;
    }
    searchAudited();
    ui::msg().notice(QStringLiteral("取消审核完成，共 ") + QString::number(numbers.size()) + QStringLiteral(" 个单据，\r\n\r\n取消审核 ")
                     + QString::number(cancelled) + QStringLiteral(" 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！"));
}

// ---- receipts still to receive ------------------------------------------------------------

bool TF_Cgrk::hasReceipts() const
{
    return cxGrid9View->rowCount() > 0;
}

void TF_Cgrk::searchReceipts()
{
    QString sql = QStringLiteral(
        "SELECT h.id, h.j_sn, h.j_jhrq, h.j_yfje, h.j_sfje, h.ck_sn, h.ghs_sn, h.u_sn, h.a_name, h.j_checker, h.j_chkrq, h.j_note, "
        "h.j_kmmc, c.ck_name, g.ghs_name, u.u_name "
        "FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
        "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn "
        "WHERE h.j_status=1 AND EXISTS (SELECT 1 FROM qvd_jhsp l WHERE l.j_sn=h.j_sn AND l.g_sn<>'00000000' "
        "AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0))");
    SqlParams values;
    if (boundToWarehouses(s_)) {
        sql += QStringLiteral(" AND ") + ui::listHoldsCondition(QStringLiteral("c.ck_asn"));
        values << s_.operatorNo;
    }
    if (const QString key = typedKey(*tKey4); !key.isEmpty())
        sql += QStringLiteral(" AND ")
               + foundation::anyFieldLike({QStringLiteral("h.j_sn"), QStringLiteral("h.j_note"), QStringLiteral("g.ghs_name"), QStringLiteral("g.ghs_jm"),
                          QStringLiteral("h.ghs_sn")},
                         key, values);
    const ui::PeriodBounds b = period4->bounds();
    sql += QStringLiteral(" AND h.j_jhrq BETWEEN ? AND ? ORDER BY h.id DESC");
    values << b.from << b.to;
    openQuery(*Q_Jhd, sql, values);
    if (hasReceipts() && cxGrid9View->currentRow() < 0) cxGrid9View->setCurrentRow(0);
    openReceiptLines();
}

void TF_Cgrk::openReceiptLines()
{
    if (hasReceipts()) {
        const ui::GridRow row = cxGrid9View->current();
        lblJh->setText(row.text(QStringLiteral("j_sn")) + QLatin1Char(' ') + row.text(QStringLiteral("ghs_name")));
        openQuery(*Q_Jhsp2,
                  QStringLiteral("SELECT l.id, l.j_sn, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, coalesce(l.jh_rksl,0) AS jh_rksl, "
                                 "l.jh_sl, l.jh_taxdj, l.jh_zje FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
                                 "WHERE l.j_sn=? AND l.g_sn<>'00000000' AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0) ORDER BY l.id"),
                  {row.value(QStringLiteral("j_sn"))});
    } else {
        lblJh->clear();
        Q_Jhsp2->close();
    }
    actions_->refresh();
}

void TF_Cgrk::btnZdrkClick()
{
    if (!hasReceipts()) return;
    const ui::GridRow row = cxGrid9View->current();
    receiveWholeReceipt(db_, s_, *entry_, row.text(QStringLiteral("j_sn")));
    // The document takes the receipt's supplier, warehouse, handler and note.
    tghs->setText(row.text(QStringLiteral("ghs_name")));
    s_.formSupplierNo = row.text(QStringLiteral("ghs_sn"));
    if (const int wh = comCk->findText(row.text(QStringLiteral("ck_name"))); wh >= 0) comCk->setCurrentIndex(wh);
    if (const int user = comUser->findText(row.text(QStringLiteral("u_name"))); user >= 0) comUser->setCurrentIndex(user);
    tnote->setText(row.text(QStringLiteral("j_note")));
    openGridViewData();
    updateBottomJe();
    cxPage->setCurrentIndex(0);
    comUser->setFocus();
}

void TF_Cgrk::btn_QxckClick()
{
    if (!hasReceipts()) return;
    if (!ui::msg().confirm(QString::fromUtf8(restCancelAsk))) return;
    cancelReceiptRest(db_, s_, cxGrid9View->currentValue(QStringLiteral("j_sn")).toString());
    searchReceipts();
}

void TF_Cgrk::btn_Export4Click()
{
    if (hasReceipts()) cxGrid9View->exportToExcel();
}

// ---- print --------------------------------------------------------------------------------

bool TF_Cgrk::setPrinPara(platform::report::Report& r, const QString& number, int mode)
{
    r.load(ui::reportFile(QStringLiteral("cgrk.fr3")));
    QString warehouse, date, note, staff, supplier = s_.formSupplierNo, supplierName;
    if (mode == 2) {
        const Record h = readRecord(db_, QString::fromLatin1(headerColumns) + QStringLiteral("WHERE h.gl_djh=? ORDER BY h.id LIMIT 1"), {number});
        if (h.isEmpty()) return false;
        warehouse = h.text(QStringLiteral("ck_name"));
        date = h.text(QStringLiteral("rk_rq"));
        note = h.text(QStringLiteral("rk_note"));
        staff = h.text(QStringLiteral("u_name"));
        supplier = h.text(QStringLiteral("ghs_sn"));
        supplierName = h.text(QStringLiteral("ghs_name"));
    } else {
        warehouse = comCk->currentText();
        date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
        note = tnote->text();
        staff = comUser->currentText();
        supplierName = tghs->text().trimmed();
    }
    const Record partner = readRecord(db_, QStringLiteral("SELECT ghs_lxr, ghs_tele, ghs_address FROM qvd_ghsxx WHERE ghs_sn=? LIMIT 1"), {supplier});
    const std::vector<std::pair<const char*, QString>> vars = {
        {"comName", s_.companyName},
        {"comTele", s_.companyPhone},
        {"comAddress", s_.companyAddress},
        {"ckName", warehouse},
        {"jhDate", date},
        {"Note", note},
        {"uName", staff},
        {"ghsName", supplierName},
        {"ghsLxr", partner.text(QStringLiteral("ghs_lxr"))},
        {"ghsTele", partner.text(QStringLiteral("ghs_tele"))},
        {"ghsAddress", partner.text(QStringLiteral("ghs_address"))},
    };
    for (const auto& [name, value] : vars) r.setVariable(QLatin1String(name), value);
    return true;
}

namespace {

// Every operator's lines of the number, as the template reads them, beside the report while it
// prints.
void printWithLines(Db& db, platform::report::Report& r, const QString& number, const std::function<void()>& output)
{
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin,
              QStringLiteral("SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, coalesce(nullif(l.g_sptm,''), g.g_sptm) AS g_sptm, "
                             "g.g_bz, l.dw_name, l.rk_sl, l.rk_zsl, l.j_sn, l.t_jhrq, l.t_scrq "
                             "FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND coalesce(l.g_sn,'')<>'' ORDER BY l.id"),
              {number});
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    output();
    r.clearDatasets();
}

} // namespace

void TF_Cgrk::printStored(const QString& number, bool preview)
{
    platform::report::Report r;
    if (!setPrinPara(r, number, 2)) return;
    printWithLines(db_, r, number, [&] {
        if (preview) ui::previewReport(r);
        else ui::printReport(r, false);
    });
}

void TF_Cgrk::printDocument()
{
    if (!hasLines() || isOn(s_.noPrintBeforeSave)) return;
    printOnce_ = true;
    platform::report::Report r;
    setPrinPara(r, entry_->number(), 1);
    printWithLines(db_, r, entry_->number(), [&] { ui::printReport(r, true); });
}

void TF_Cgrk::previewDocument()
{
    if (!hasLines() || isOn(s_.noPrintBeforeSave)) return;
    platform::report::Report r;
    setPrinPara(r, entry_->number(), 1);
    printWithLines(db_, r, entry_->number(), [&] { ui::previewReport(r); });
}

} // namespace tarv::purchasing
