/*
 * Runs the window in which a document is entered, saved, printed or taken over as a return, with
 * its pending documents on a second tab. What differs between kinds comes from the window kind and
 * from hooks, where an empty hook switches its feature off or leaves it to the built-in way. The
 * entry object holds the number and the lines; changes to lines go to the database first, then
 * openGridViewData(), showLineButtons() and updateBottomJe() bring the grid, buttons and totals up
 * to date, in that order. The session carries the chosen party, the document being returned and
 * values passed to other forms, so several methods must set or clear it in step with the boxes.
 */
#include "ui/document/documentwindow.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/centre.h"
#include "foundation/documents/copylines.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/capitals.h"
#include "foundation/services/defaults.h"
#include "foundation/services/printing.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"
#include "platform/report/report.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/document/party.h"
#include "ui/document/pendingtab.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarv::ui {

using namespace foundation;

namespace {

QString today(const Session& s)
{
    return s.clock.today();
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Push buttons in a QDialog are auto-default, so Enter in a box would press one. Here Enter
    // moves to the next box or ends a scan.
    b->setAutoDefault(false);
    return b;
}

// The small buttons beside a box: the mouse's way to what the box's keys do.
QToolButton* toolButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    // A click leaves the focus in the box, so the box's own keys go on working. btnUser gets
    // another policy after it is made.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

struct MoneyCaptions {
    const char* payable;
    const char* paid;
    const char* account;
};

// A purchase pays and its return receives; a sale receives and its return pays. Only the
// purchase names its amounts by paying: a customer's return keeps the sale's words.
MoneyCaptions windowMoneyCaptions(const DocumentKind& k)
{
    // True for a purchase (supplier, not negated) and for a customer's return (customer, negated);
    // false for a sale and a supplier's return. The customer's return therefore gets the paying
    // account caption but keeps the receiving amount captions.
    const bool pays = (k.side == PartySide::Supplier) != k.negated;
    const char* account = pays ? "同时选择付款账户：" : "同时选择收款账户：";
    if (pays && !k.negated) return {"应付金额：", "实付金额：", account};
    return {"应收金额：", "实收金额：", account};
}

// The document kind handed to other forms through the session; it is the print kind unless the
// window kind names another.
const char* handOverKind(const DocumentWindowKind& k)
{
    return k.handOverKind ? k.handOverKind : k.printKind;
}

// "您选择的日期：…大于计算机的当前日期：…确认继续吗？"
QString futureDateQuestion(const QString& date, const QString& now)
{
    return QStringLiteral("您选择的日期：") + date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") + QStringLiteral("大于计算机的当前日期：") + now
           + QStringLiteral("，") + QStringLiteral("\r\n\r\n") + QStringLiteral("确认继续吗？");
}

const std::vector<FormAction<DocumentWindow>>& windowActions()
{
    using W = DocumentWindow;
    // Built once and shared by the windows, so an entry may hold member pointers but nothing of
    // one window. The function keys go through key handlers because an open party chooser takes
    // them first; Escape needs its entry for the same reason, as a QDialog would close on it.
    static const std::vector<FormAction<W>> actions = {
        {.control = "btnAddOld", .enabled = &W::canAddGoods, .run = &W::btnAddOldClick, .withoutRight = WithoutRight::Hidden},
        {.control = "btnZpAdd", .enabled = &W::canAddGoods, .run = &W::btnZpAddClick},
        {.control = "btnAddNew", .run = &W::btnAddNewClick},
        {.control = "btnModi", .enabled = &W::hasLines, .run = &W::btnModiClick},
        {.control = "btnDel", .enabled = &W::hasLines, .run = &W::btnDelClick},
        {.control = "btnOK", .run = &W::btnOKClick},
        {.control = "btnCancel", .run = &W::btnCancelClick},
        {.keys = {Qt::Key_F2}, .run = &W::keyF2},
        {.keys = {Qt::Key_F5}, .run = &W::keyF5},
        {.keys = {Qt::Key_F8}, .run = &W::keyF8},
        {.keys = {Qt::Key_F9}, .run = &W::keyF9},
        {.keys = {Qt::Key_Escape}, .run = &W::keyEscape},
    };
    return actions;
}

} // namespace

// The prefix must be one that findKind() knows, since its result is dereferenced at once. The
// entry is built on doc_, which has to be initialised before it.
DocumentWindow::DocumentWindow(Db& db, Session& s, const DocumentWindowKind& kind, QWidget* parent)
    : FormDialog(parent),
      db_(db),
      s_(s),
      kind_(kind),
      doc_(*findKind(QLatin1String(kind.prefix))),
      entry_(std::make_unique<DocumentEntry>(db, s, doc_)),
      Q_Jhsp(db, QStringLiteral("Q_Jhsp"))
{
    setObjectName(QLatin1String(kind.formName));
    setWindowTitle(QString::fromUtf8(kind.caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* root = new QVBoxLayout(this);
    cxPage = named(new QTabWidget(this), "cxPage");
    root->addWidget(cxPage);
    turnPagesByKeys(cxPage);
    cxTab1 = named(new QWidget(cxPage), "cxTab1");
    cxPage->addTab(cxTab1, QString::fromUtf8(kind.tabCaption ? kind.tabCaption : kind.caption));
    buildNewTab();

    cxTab2 = named(new QWidget(cxPage), "cxTab2");
    cxPage->addTab(cxTab2, QString::fromUtf8(kind.pendingCaption));
    auto* pendingLayout = new QVBoxLayout(cxTab2);
    pending = new PendingTab(db_, s_, kind.pendingKind(), cxTab2);
    pendingLayout->addWidget(pending);
    connect(pending, &PendingTab::closeRequested, this, &DocumentWindow::btnCancelClick);
    connect(pending, &PendingTab::headerChanged, this, [this](const QString&) { renewAfterHeaderEdit(); });
    // A number clash sorted out at an audit may move a pending document onto the entry's number.
    connect(pending, &PendingTab::auditsDone, this, &DocumentWindow::renewAfterHeaderEdit);
    // Searches again each time the pending tab comes to the front, so documents saved meanwhile on
    // the first tab are listed.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) pending->search();
    });

    actions_ = new FormActions(*this, windowActions(), db_, s_);
    actions_->setEnterMovesOn(true);
    resize(1180, 720);
}

DocumentWindow::~DocumentWindow() = default;

// Builds the first tab once. Nearly every box is made whether the kind uses it or not, and
// applyVisibility() hides the rest, so other methods can read them without a test. The exceptions
// are comDjlx, comCk2 and actImport_, which stay null when the kind lacks them and must be tested.
void DocumentWindow::buildNewTab()
{
    auto* v = new QVBoxLayout(cxTab1);

    auto* title = new QHBoxLayout;
    auto* caption = named(label(QString::fromUtf8(kind_.caption), cxTab1), "LabelTitle");
    LabelTitle = caption;
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    caption->setFont(big);
    title->addWidget(caption);
    title->addStretch();
    title->addWidget(label(QStringLiteral("单号"), cxTab1));
    jsn = named(new QLabel(cxTab1), "jsn");
    jsn->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    jsn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->addWidget(jsn);
    v->addLayout(title);

    auto* head = new QHBoxLayout;
    if (kind_.pair) {
        comDjlx = named(new QComboBox(cxTab1), "comDjlx");
        // The items are added before the signal is connected: the first one becomes current as it
        // is added and would otherwise call comDjlxPropertiesChange() while the boxes are still
        // being built.
        for (const DocumentWindowKind::PairTexts& t : kind_.pairTexts) comDjlx->addItem(QString::fromUtf8(t.item));
        head->addWidget(comDjlx);
        head->addSpacing(16);
        connect(comDjlx, &QComboBox::currentIndexChanged, this, &DocumentWindow::comDjlxPropertiesChange);
    }
    partyCaption_ = label(QString::fromUtf8(kind_.partyCaption ? kind_.partyCaption : partyTexts(doc_.side).box), cxTab1);
    head->addWidget(partyCaption_);
    tghs = named(new KeyBox(cxTab1), kind_.partyBoxName);
    tghs->setMaxLength(32);
    tghs->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    tghs->setMinimumWidth(280);
    head->addWidget(tghs);
    btnSeleGhs = toolButton(QStringLiteral("…"), "btnSeleGhs", cxTab1);
    head->addWidget(btnSeleGhs);
    head->addSpacing(16);
    head->addWidget(label(QString::fromUtf8(kind_.warehouseCaption), cxTab1));
    comCk = named(new QComboBox(cxTab1), "comCk");
    comCk->setMinimumWidth(140);
    head->addWidget(comCk);
    if (kind_.warehouseInCaption) {
        head->addSpacing(16);
        head->addWidget(label(QString::fromUtf8(kind_.warehouseInCaption), cxTab1));
        comCk2 = named(new QComboBox(cxTab1), "comCk2");
        comCk2->setMinimumWidth(140);
        head->addWidget(comCk2);
    }
    head->addSpacing(16);
    LabelRq = named(label(QString::fromUtf8(kind_.dateCaption), cxTab1), "LabelRq");
    head->addWidget(LabelRq);
    dateCg = named(new DateEdit(cxTab1), "dateCg");
    head->addWidget(dateCg);
    head->addStretch();
    v->addLayout(head);

    auto* buttons = new QHBoxLayout;
    buttonRow_ = buttons;
    btnAddOld = button(QString::fromUtf8(kind_.addCaption), "btnAddOld", cxTab1);
    btnZpAdd = button(QStringLiteral("添加赠品"), "btnZpAdd", cxTab1);
    // Stays hidden until setHooks() receives a gift picker.
    btnZpAdd->hide();
    btnAddNew = button(QStringLiteral("新商品添加(F9)"), "btnAddNew", cxTab1);
    btnInOut = button(QString::fromUtf8(kind_.importCaption ? kind_.importCaption : "导入、导出"), "btnInOut", cxTab1);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    // A kind with an import caption gets a plain button that imports at once. The others get a
    // menu with import and export, and only there does actImport_ exist for setHooks() to hide.
    if (kind_.importCaption) {
        connect(btnInOut, &QPushButton::clicked, this, &DocumentWindow::importLines);
    } else {
        auto* inOut = new QMenu(btnInOut);
        actImport_ = inOut->addAction(QString::fromUtf8(kind_.inOutMenu[0]), this, &DocumentWindow::importLines);
        actImport_->setObjectName(QStringLiteral("actImport"));
        inOut->addAction(QString::fromUtf8(kind_.inOutMenu[1]), this, &DocumentWindow::exportLines);
        btnInOut->setMenu(inOut);
    }
    btnModi = button(QStringLiteral("修改"), "btnModi", cxTab1);
    btnDel = button(QStringLiteral("删除"), "btnDel", cxTab1);
    btnPrin = button(QStringLiteral("打印"), "btnPrin", cxTab1);
    auto* print = new QMenu(btnPrin);
    print->addAction(QStringLiteral("打印单据(&W)"), this, &DocumentWindow::printDocument);
    print->addAction(QStringLiteral("预览单据(&X)"), this, &DocumentWindow::previewDocument);
    btnPrin->setMenu(print);
    for (QPushButton* b : {btnAddOld, btnZpAdd, btnAddNew, btnInOut, btnModi, btnDel, btnPrin}) buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);

    cxGridView = named(new Grid(cxTab1), "cxGridView");
    cxGridView->setColumns(kind_.lineColumns());
    const LineColumns& c = doc_.line;
    // The footers start with the quantity; then comes the kind's own amount field or those of the
    // line's money columns that are not null.
    std::vector<GridFooter> footers = {GridFooter::sum(QLatin1String(kind_.quantityField ? kind_.quantityField : c.quantity), ColumnKind::Quantity)};
    // A stock kind's lines have their amount without the document having money.
    if (kind_.amountField) footers.push_back(GridFooter::sum(QLatin1String(kind_.amountField), ColumnKind::Total));
    else
        for (const char* money : {c.total, c.amount, c.taxAmount})
            if (money) footers.push_back(GridFooter::sum(QLatin1String(money), ColumnKind::Total));
    // Replaces the footers gathered above, the quantity's included: such a kind shows only the
    // number of rows.
    if (kind_.countFooter) footers = {GridFooter::count(QLatin1String(kind_.countFooter))};
    cxGridView->setFooters(footers);
    // The row id is what lineCellEdited() receives as its key and what locate() uses to find a
    // line again after a reload.
    cxGridView->setKeyField(QStringLiteral("id"));
    cxGridView->setModel(&Q_Jhsp);
    cxGridView->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridView, &Grid::activated, this, [this](int) { btnModiClick(); });
    connect(cxGridView, &Grid::cellEdited, this, &DocumentWindow::lineCellEdited);
    // The menu is made anew on each right click, so that rights, lines and the state of the
    // barcode panel are those of the moment.
    connect(cxGridView->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const auto& captions = kind_.lineMenu;
        QAction* add = menu.addAction(QString::fromUtf8(captions[0]), this, &DocumentWindow::btnAddOldClick);
        add->setEnabled(canAddGoods());
        menu.addAction(QString::fromUtf8(captions[1]), this, &DocumentWindow::btnModiClick)->setEnabled(hasLines());
        menu.addAction(QString::fromUtf8(captions[2]), this, &DocumentWindow::btnDelClick)->setEnabled(hasLines());
        QMenu* sub = menu.addMenu(QString::fromUtf8(captions[3]));
        sub->addAction(QStringLiteral("打印单据(&Y)"), this, &DocumentWindow::printDocument);
        sub->addAction(QStringLiteral("预览单据(&Z)"), this, &DocumentWindow::previewDocument);
        sub->setEnabled(hasLines() && !isOn(s_.noPrintBeforeSave));
        if (kind_.receiptExtras || kind_.barcodeBox)
            menu.addAction(RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)") : QStringLiteral("显示条码输入面板(&Z)"), this,
                           [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); });
        menu.exec(cxGridView->view()->viewport()->mapToGlobal(at));
    });
    v->addWidget(cxGridView, 1);

    RzPanel_Tm = named(new QFrame(cxTab1), "RzPanel_Tm");
    RzPanel_Tm->setFrameShape(QFrame::StyledPanel);
    auto* tm = new QHBoxLayout(RzPanel_Tm);
    tm->setContentsMargins(6, 2, 6, 2);
    tm->addWidget(label(QStringLiteral("条码："), RzPanel_Tm));
    tSptm = named(new KeyBox(RzPanel_Tm), "tSptm");
    tSptm->setMinimumWidth(220);
    tm->addWidget(tSptm);
    auto* tmMenuButton = toolButton(QString(), "btnTmMenu", RzPanel_Tm);
    tmMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* tmMenu = new QMenu(tmMenuButton);
    tmMenu->addAction(QStringLiteral("隐藏条码输入面板(&X)"), RzPanel_Tm, &QWidget::hide);
    actNoRepeat = tmMenu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
    actNoRepeat->setCheckable(true);
    actOpenAfter = tmMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenAfter->setCheckable(true);
    tmMenuButton->setMenu(tmMenu);
    tm->addWidget(tmMenuButton);
    tm->addStretch();
    tSptm->installEventFilter(this);
    // The barcode panel shares its row with the account panel.
    auto* panels = new QHBoxLayout;
    panels->addWidget(RzPanel_Tm);
    v->addLayout(panels);

    auto* bottom = new QGridLayout;
    int col = 0;
    tyfje = named(new QLineEdit(cxTab1), "tyfje");
    tyfje->setReadOnly(true);
    tyfje->setFocusPolicy(Qt::NoFocus);
    trksl = named(new QLineEdit(cxTab1), "trksl");
    trksl->setReadOnly(true);
    trksl->setFocusPolicy(Qt::NoFocus);
    tbook = named(new QLineEdit(cxTab1), "tbook");
    tbook->setReadOnly(true);
    tbook->setFocusPolicy(Qt::NoFocus);
    tsfje = named(new CurrencyEdit(cxTab1), "tsfje");
    comJsfs = named(new QComboBox(cxTab1), "comJsfs");
    comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comUser = named(new QComboBox(cxTab1), "comUser");
    comUser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnUser = toolButton(QStringLiteral("…"), "btnUser", cxTab1);
    btnUser->setToolTip(QStringLiteral("选择经办人"));
    // Replaces the no-focus policy of toolButton(): Tab can reach this button, while a mouse click
    // still leaves the focus where it is.
    btnUser->setFocusPolicy(Qt::TabFocus);
    // Its place stays taken while it is hidden, so that the boxes beside it do not move.
    QSizePolicy keepPlace = btnUser->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    btnUser->setSizePolicy(keepPlace);
    btnUser->hide();
    tsn2 = named(new KeyBox(cxTab1), "tsn2");
    tsn2->setMaxLength(16);
    tnote = named(new KeyBox(cxTab1), "tnote");
    tnote->setMaxLength(kind_.noteLength);
    btnDjbz = toolButton(QStringLiteral("…"), "btnDjbz", cxTab1);
    tfpno = named(new KeyBox(cxTab1), "tfpno");
    tfpno->setMaxLength(32);
    tfpje = named(new CurrencyEdit(cxTab1), "tfpje");
    tyf = named(new CurrencyEdit(cxTab1), "tyf");
    tbzf = named(new CurrencyEdit(cxTab1), "tbzf");
    chkYf = named(new QCheckBox(QStringLiteral("我方付费"), cxTab1), "chkYf");
    chkZj = named(new QCheckBox(QStringLiteral("本单商品直接入库"), cxTab1), "chkZj");
    btnOK = button(QStringLiteral("保存(F5)"), "btnOK", cxTab1);
    btnCancel = button(QStringLiteral("退出(Esc)"), "btnCancel", cxTab1);

    const MoneyCaptions money = windowMoneyCaptions(doc_);
    payableCaption_ = label(QString::fromUtf8(money.payable), cxTab1);
    paidCaption_ = label(QString::fromUtf8(money.paid), cxTab1);
    bottom->addWidget(payableCaption_, 0, 0);
    bottom->addWidget(tyfje, 0, 1);
    // In the payable's place: a kind with the quantity box has no money.
    quantityCaption_ = label(QString::fromUtf8(kind_.quantityCaption ? kind_.quantityCaption : ""), cxTab1);
    bottom->addWidget(quantityCaption_, 0, 0);
    bottom->addWidget(trksl, 0, 1);
    bottom->addWidget(paidCaption_, 1, 0);
    bottom->addWidget(tsfje, 1, 1);
    bookCaption_ = label(QString::fromUtf8(kind_.bookCaption ? kind_.bookCaption : ""), cxTab1);
    // Shares its place with the paid caption, as tbook does with the paid box below it. A kind
    // that shows both at once would draw one over the other.
    bottom->addWidget(bookCaption_, 1, 0);
    bottom->addWidget(tbook, 1, 1);
    col = 2;
    lJsfs = label(QStringLiteral("结算方式："), cxTab1);
    bottom->addWidget(lJsfs, 0, col);
    bottom->addWidget(comJsfs, 0, col + 1);
    bottom->addWidget(label(QStringLiteral("经办人："), cxTab1), 1, col);
    auto* staffBox = new QHBoxLayout;
    staffBox->addWidget(comUser, 1);
    staffBox->addWidget(btnUser);
    bottom->addLayout(staffBox, 1, col + 1);
    col = 4;
    lSn2 = label(QStringLiteral("原始单号："), cxTab1);
    bottom->addWidget(lSn2, 0, col);
    bottom->addWidget(tsn2, 0, col + 1);
    auto* noteBox = new QHBoxLayout;
    noteBox->addWidget(tnote);
    noteBox->addWidget(btnDjbz);
    bottom->addWidget(label(QStringLiteral("备注："), cxTab1), 1, col);
    bottom->addLayout(noteBox, 1, col + 1);
    col = 6;
    lFpno = label(QStringLiteral("发票号："), cxTab1);
    bottom->addWidget(lFpno, 0, col);
    auto* invoice = new QHBoxLayout;
    invoice->addWidget(tfpno);
    invoice->addWidget(tfpje);
    bottom->addLayout(invoice, 0, col + 1);
    lYf = label(QStringLiteral("运         费："), cxTab1);
    lBzf = label(QStringLiteral("包   装   费："), cxTab1);
    auto* freight = new QHBoxLayout;
    freight->addWidget(tyf);
    freight->addWidget(lBzf);
    freight->addWidget(tbzf);
    freight->addWidget(chkYf);
    bottom->addWidget(lYf, 1, col);
    bottom->addLayout(freight, 1, col + 1);
    auto* ok = new QVBoxLayout;
    ok->addWidget(btnOK);
    ok->addWidget(btnCancel);
    bottom->addWidget(chkZj, 0, 8);
    bottom->addLayout(ok, 0, 9, 2, 1);
    v->addLayout(bottom);

    RzPanel_Yhzh = named(new QFrame(cxTab1), "RzPanel_Yhzh");
    RzPanel_Yhzh->setFrameShape(QFrame::StyledPanel);
    auto* yh = new QHBoxLayout(RzPanel_Yhzh);
    yh->addWidget(label(QString::fromUtf8(money.account), RzPanel_Yhzh));
    comYhzh = named(new QComboBox(RzPanel_Yhzh), "comYhzh");
    yh->addWidget(comYhzh);
    auto* closeYh = button(QStringLiteral("X"), "btnYhzhClose", RzPanel_Yhzh);
    closeYh->setFocusPolicy(Qt::NoFocus);
    connect(closeYh, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    yh->addWidget(closeYh);
    // It comes and goes with the paid box; its room stays whether shown or not, so the fields
    // never move under the pointer.
    QSizePolicy room = RzPanel_Yhzh->sizePolicy();
    room.setRetainSizeWhenHidden(true);
    RzPanel_Yhzh->setSizePolicy(room);
    panels->addWidget(RzPanel_Yhzh);
    panels->addStretch();
    RzPanel_Yhzh->hide();

    // Placed in no layout: showPartnerPanel() lays it over the grid each time it opens.
    RzPanelGhs = named(newPartyChooser(db_, doc_.side, cxTab1), "RzPanelGhs");
    RzPanelGhs->hide();
    RzPanelGhs->setOrderShown(true);
    connect(RzPanelGhs, &PartnerChooser::addRequested, this, &DocumentWindow::keyF8);
    connect(RzPanelGhs, &PartnerChooser::chosen, this, &DocumentWindow::partnerChosen);
    connect(RzPanelGhs, &PartnerChooser::closed, this, [this] { tghs->setFocus(); });
    // The list is read again only when the editor reports true.
    connect(RzPanelGhs, &PartnerChooser::modifyRequested, this, [this](const QString& number) {
        if (hooks_.partnerEditor && hooks_.partnerEditor(number)) RzPanelGhs->open(s_);
    });
    connect(btnSeleGhs, &QToolButton::clicked, this, [this] { showPartnerPanel(true); });
    // textEdited comes from typing alone and not from setText(), so filling in the default or
    // chosen name does not open the chooser.
    connect(tghs, &QLineEdit::textEdited, this, [this] { showPartnerPanel(false); });
    connect(btnUser, &QToolButton::clicked, this, [this] {
        if (hooks_.staffPicker) hooks_.staffPicker();
        comUser->setFocus();
    });
    connect(btnDjbz, &QToolButton::clicked, this, [this] {
        if (hooks_.remarks) hooks_.remarks();
    });
    connect(dateCg, &QDateEdit::dateChanged, this, &DocumentWindow::dateChanged);
    // These boxes share the focus rules of eventFilter(). The account box comYhzh is left out on
    // purpose of the rule there: moving from the paid box into the account panel must not hide the
    // panel.
    for (QWidget* w : std::initializer_list<QWidget*>{tsfje, tghs, comCk, cxGridView->view(), tnote, comUser, comJsfs}) w->installEventFilter(this);
    btnUser->installEventFilter(this);

    // Each call places its second box behind its first, so the chain has to be written in the
    // order in which Tab walks. The second warehouse is linked in only when it exists.
    setTabOrder(tghs, comCk);
    if (comCk2) {
        setTabOrder(comCk, comCk2);
        setTabOrder(comCk2, dateCg);
    } else {
        setTabOrder(comCk, dateCg);
    }
    setTabOrder(dateCg, tSptm);
    setTabOrder(tSptm, cxGridView->view());
    setTabOrder(cxGridView->view(), tsfje);
    // The account shows while the paid box has the focus: Tab reaches it before moving on.
    setTabOrder(tsfje, comYhzh);
    setTabOrder(comYhzh, comJsfs);
    setTabOrder(comJsfs, comUser);
    setTabOrder(comUser, btnUser);
    setTabOrder(btnUser, tsn2);
    setTabOrder(tsn2, tnote);
    setTabOrder(tnote, tfpno);
    setTabOrder(tfpno, tfpje);
    setTabOrder(tfpje, tyf);
    setTabOrder(tyf, tbzf);
    setTabOrder(tbzf, btnOK);
}

// Takes the hooks, passes on those the pending tab needs and shows or hides the buttons that
// depend on them. The parameter is moved from first, so everything below reads hooks_.
// applyVisibility() also looks at the hooks, so they should be set before the window is activated.
void DocumentWindow::setHooks(DocumentWindowHooks hooks)
{
    hooks_ = std::move(hooks);
    if (actImport_) actImport_->setVisible(hooks_.excelImport != nullptr);
    // The kind's own scan decides on repeats itself.
    actNoRepeat->setVisible(hooks_.scan == nullptr);
    btnDjbz->setVisible(hooks_.remarks != nullptr);
    pending->setLineDialog(hooks_.lineDialog);
    pending->setPicker(hooks_.picker);
    pending->setGiftPicker(hooks_.giftPicker);
    btnZpAdd->setVisible(hooks_.giftPicker != nullptr);
    pending->setHeaderEditor(hooks_.headerEditor);
    pending->setAuditDialog(hooks_.auditDialog);
    // The pending tab prints through this window, so a stored document uses the same templates and
    // print hook on either tab.
    pending->setPrinter([this](const QString& number, bool preview) { printStored(number, preview); });
}

// Handles the Enter of a scan, the keys of the open party chooser, and the two helpers that come
// and go with the focus: the staff button and the account panel. Only the first two swallow the
// event; focus events go on to the base class, so the boxes still handle them.
bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tSptm && event->type() == QEvent::KeyPress) {
        // A scan ends with Enter; it stays in the box for the next scan and goes no further.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            barcodeEntered();
            return true;
        }
    }
    // While the party panel is shown its keys act on it, Enter choosing its row.
    if (watched == tghs && event->type() == QEvent::KeyPress && RzPanelGhs->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    if (event->type() == QEvent::FocusOut && (watched == comUser || watched == comJsfs || watched == btnUser)) {
        // The picker button stays while the focus moves between it and its boxes.
        QWidget* to = QApplication::focusWidget();
        // Without this test the button would vanish as Tab moves onto it and could not be used
        // from the keyboard.
        if (to != comUser && to != comJsfs && to != btnUser) btnUser->hide();
    }
    if (event->type() == QEvent::FocusIn) {
        // The account panel belongs to the paid box; going elsewhere puts it away.
        if (watched == comUser || watched == comJsfs) btnUser->setVisible(hooks_.staffPicker != nullptr);
        // Returns before the rule below, which would treat the button as any other box and act on
        // the account panel.
        if (watched == btnUser) return QDialog::eventFilter(watched, event);
        if (watched == tsfje) {
            // Off only when "0" or "False": an empty setting offers the account.
            if (foundation::isNotOff(s_.cashBankEnabled)) RzPanel_Yhzh->show();
        } else {
            // Reached from any watched box but the paid one, the barcode box included.
            RzPanel_Yhzh->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- activation and a new document --------------------------------------------------------

void DocumentWindow::FormActivate()
{
    // While the pending tab prints one document after another, an activation must not reset
    // anything.
    if (pending->isContinuousPrinting()) return;
    btnOK->setEnabled(true);
    // Set by a print: the activation that follows it would otherwise start a new document over the
    // one still on screen. The flag is used up here, so the next activation counts again.
    if (printOnce_) {
        printOnce_ = false;
        return;
    }
    // A window used again must be closable again; reject() does nothing while this is set.
    closing_ = false;
    // Opened by the query centre's whole return: its boxes and lines are what to show.
    const bool wholeReturn = !s_.formReturnedDocNo.isEmpty();
    tsn2->clear();
    const bool sn2 = kind_.receiptExtras && isOn(s_.useOriginalDocNo);
    tsn2->setVisible(sn2);
    lSn2->setVisible(sn2);
    // Tells other forms which kind they are opened for. The mode is cleared so that none is
    // carried over from another form.
    s_.formDocKind = QLatin1String(handOverKind(kind_));
    s_.runMode.clear();
    cxPage->setCurrentIndex(0);
    // For a whole return takeWholeReturn() has already filled the lists, the date and the
    // selections; filling them again would lose what it chose.
    if (!wholeReturn) {
        setDocumentDate(today(s_));
        fillBoxes();
    }
    if (doc_.side != PartySide::None) RzPanelGhs->open(s_);
    // A whole return only shows the lines already copied, while an ordinary opening goes on to a
    // new number and cleared boxes.
    if (wholeReturn) {
        openGridViewData();
        showLineButtons();
    } else {
        initTab();
    }
    chkZj->setChecked(false);
    // The kind may name the session setting that allows this by a member pointer. The pointer is
    // tested before it is applied, because a kind without the setting leaves it null.
    chkZj->setVisible(kind_.receiptExtras && kind_.freightBoxes && doc_.separateMove && isOn(s_.*doc_.separateMove));
    applyVisibility();
    if (hooks_.activated) hooks_.activated();
    RzPanel_Tm->setVisible((kind_.receiptExtras || kind_.barcodeBox) && canAddGoods());
    // The focus goes to the first of these that is in use: the barcode box, the party, the
    // warehouse. This runs after applyVisibility(), which settles what the kind shows.
    if (RzPanel_Tm->isVisible()) tSptm->setFocus();
    else if (doc_.side != PartySide::None) tghs->setFocus();
    else comCk->setFocus();
}

// Reads the choice lists from the database and sets first selections. initTab() then puts the
// default warehouse in place; a whole return uses the names of the returned document.
void DocumentWindow::fillBoxes()
{
    fillStaffCombo(*comUser, db_, s_, QLatin1String(doc_.staffPicker.flag), {});
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    fillSettlementCombo(*comJsfs, QLatin1String(kind_.settlementKind));
    // Every document window offers a bound operator only the warehouses that list him.
    fillOperatorWarehouseCombo(*comCk, db_, s_, {});
    if (comCk2) {
        // Goods may go to any warehouse, also one the operator is not bound to.
        fillCodeCombo(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
        // Picks the second warehouse when there are at least two: three entries give index 1, one
        // entry gives 0 and an empty list gives -1, no selection.
        comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    }
    fillCodeCombo(*comYhzh, db_, QStringLiteral("qvd_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
}

// Brings the boxes in line with the kind, the session's settings and the operator's rights. A
// hidden box keeps its value and is still read by headerFromBoxes(), apart from chkZj, whose
// visibility is tested there.
void DocumentWindow::applyVisibility()
{
    cxGridView->applySession(s_);
    pending->applySession();
    setAmountEditFormat(*tsfje, s_);
    setAmountEditFormat(*tfpje, s_);
    setAmountEditFormat(*tyf, s_);
    setAmountEditFormat(*tbzf, s_);
    // A stock document has neither a party nor money.
    const bool party = doc_.side != PartySide::None;
    for (QWidget* w : std::initializer_list<QWidget*>{partyCaption_, tghs, btnSeleGhs}) w->setVisible(party);
    // The party button hides once lines fix the party: its place stays, so the boxes after it do not move.
    QSizePolicy partyButton = btnSeleGhs->sizePolicy();
    // Room is kept only where there is a party; a stock document would otherwise show a gap in its
    // header row.
    partyButton.setRetainSizeWhenHidden(party);
    btnSeleGhs->setSizePolicy(partyButton);
    const bool money = party && hasMoney(doc_);
    payableCaption_->setVisible(money);
    paidCaption_->setVisible(money);
    // A sale's amounts are its sales prices.
    const bool seesMoney = doc_.side == PartySide::Customer ? s_.canSeeSalesPrice : s_.canSeeCostPrice;
    // The price right hides the two amounts but not their captions, and the paid amount is still
    // saved as the box holds it.
    tyfje->setVisible(money && seesMoney);
    tsfje->setVisible(money && seesMoney);
    quantityCaption_->setVisible(!money && kind_.quantityCaption);
    trksl->setVisible(!money && kind_.quantityCaption);
    bookCaption_->setVisible(kind_.bookCaption);
    tbook->setVisible(kind_.bookCaption);
    const bool waybill = kind_.receiptExtras && kind_.freightBoxes && isOn(s_.waybillPrintEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{lYf, tyf, lBzf, tbzf, chkYf}) w->setVisible(waybill);
    // Set on every call, so a tick made by hand does not survive the next activation.
    chkYf->setChecked(s_.freightPayerDefault == QLatin1String("0"));
    const bool invoice = kind_.invoiceBoxes && isOn(s_.invoiceEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{lFpno, tfpno, tfpje}) w->setVisible(invoice);
    const char* newGoodsModule = kind_.newGoodsModule ? kind_.newGoodsModule : kind_.module;
    // Needs three things: the right to add goods here, the right to create goods in the module the
    // kind names (its own when it names none), and a hook that opens the form.
    const bool newGoods = canAddGoods() && hasRight(db_, s_, QLatin1String(newGoodsModule), kind_.newGoodsRight) && hooks_.newGoods != nullptr;
    btnAddNew->setVisible(kind_.receiptExtras && newGoods);
    btnInOut->setVisible((kind_.receiptExtras || kind_.importBox) && canAddGoods());
    lJsfs->setVisible(kind_.receiptExtras && money);
    comJsfs->setVisible(kind_.receiptExtras && money);
    // The account panel shows on focus and would stay open if the kind has no money; showing it
    // again is left to eventFilter().
    if (!money) RzPanel_Yhzh->hide();
    actions_->refresh();
}

// Gets the window ready for the next document after an opening or a save: cleared boxes, a fresh
// number, default selections. While a document is being returned it only reloads the lines, so
// that the values taken from that document stay.
void DocumentWindow::initTab()
{
    btnOK->setEnabled(true);
    printOnce_ = false;
    s_.formDocKind = QLatin1String(handOverKind(kind_));
    if (!s_.formReturnedDocNo.isEmpty()) {
        cxPage->setCurrentIndex(0);
        openGridViewData();
        showLineButtons();
        return;
    }
    tsn2->clear();
    s_.runMode.clear();
    // Together with the paid amount set to 0, this lets updateBottomJe() carry the payable over
    // again for the new document.
    paidKept_ = false;
    tsfje->setValue(0);
    cxPage->setCurrentIndex(0);
    RzPanelGhs->hide();
    if (doc_.side != PartySide::None) {
        tghs->setText(defaultPartyName(db_, doc_.side));
        // The box shows the name, while the number that is saved stands in the session. Both must
        // change together, or the document would be booked on the party chosen before.
        chosenPartyNo(s_, doc_.side) = defaultPartyNo(db_, doc_.side);
    }
    tyfje->setText(displayText(0.0, amountDisplayPattern(s_.amountDecimals, s_.currencySymbol)));
    tnote->clear();
    tfpno->clear();
    tfpje->setValue(0);
    tyf->setValue(0);
    tbzf->setValue(0);
    // Otherwise the date of the last document is kept, for entering a series of older ones.
    // Signals are blocked because dateChanged() would move the finished entry to the new date and
    // might ask a question.
    if (kind_.alwaysToday || s_.docDateDefault == QLatin1String("0") || !dateCg->date().isValid()) {
        dateCg->blockSignals(true);
        dateCg->setDate(QDate::fromString(today(s_), QStringLiteral("yyyy-MM-dd")));
        dateCg->blockSignals(false);
    }
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Each new document starts on the window's own kind.
    if (&documentKind() != &doc_) entry_ = std::make_unique<DocumentEntry>(db_, s_, doc_);
    // Comes after the entry is back on the window's own kind, since the captions and the selected
    // item follow the entry.
    showPairTexts();
    // Must come before the lines are opened: the query is bound to the number that the entry gets
    // here.
    entry_->start(date);
    jsn->setText(entry_->number());
    // Clears what other forms left in the session. The key matters most, because headerFromBoxes()
    // saves it as the contract.
    s_.formContext.clear();
    s_.formKey.clear();
    s_.formMode.clear();
    lastDate_ = date;
    openGridViewData();
    showLineButtons();
    updateBottomJe();
    bool ok = false;
    const int settlement = s_.defaultSettlementMode.toInt(&ok);
    // A setting that is no number or lies outside the list leaves the selection alone: with three
    // entries "2" selects the last, while "3" or an empty text changes nothing.
    if (ok && settlement >= 0 && settlement < comJsfs->count()) comJsfs->setCurrentIndex(settlement);
    const int wh = comCk->findText(getDefaultWarehouseName(db_));
    // Falls back to the first warehouse when the default is not in the operator's list, and to no
    // selection when the list is empty.
    comCk->setCurrentIndex(wh >= 0 ? wh : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);
    chkZj->setChecked(false);
}

// ---- lines --------------------------------------------------------------------------------

void DocumentWindow::openGridViewData()
{
    // The number label is renewed with the lines, because a changed date or a renewed entry may
    // have given the document another number.
    jsn->setText(entry_->number());
    const char* own = &documentKind() == &doc_ ? kind_.linesStatement : kind_.pairLinesStatement;
    const QString lines = own ? QString::fromUtf8(own) : entryLinesStatement(documentKind());
    // A kind's own statement is bound to the same two values, so it needs two placeholders: the
    // number first, then the operator's name.
    openQuery(Q_Jhsp, lines, {entry_->number(), s_.operatorName});
}

// Recomputes the totals after the lines have changed and lets the paid amount follow the payable
// where the settings say so and the operator has not gone his own way. It must run after the lines
// are stored, as the sums come from the entry and the database, not from the grid.
void DocumentWindow::updateBottomJe()
{
    showLineButtons();
    const DocumentKind& k = documentKind();
    // A document without money has no line totals to sum.
    const double payable = hasMoney(k) ? entry_->payable() : 0;
    // Read before setPayableBox() overwrites it: the test below needs the payable that the paid
    // box could have followed.
    const double payableBefore = tyfje->property("value").toDouble();
    setPayableBox(payable);
    if (kind_.quantityCaption) trksl->setText(QString::number(quantityTotal(db_, k, entry_->number())));
    if (kind_.bookCaption) {
        // Counts are quantities: shown as the settings show quantities.
        const QString pattern = quantityDisplayPattern(s_.quantityDecimals);
        trksl->setText(displayText(quantityTotal(db_, k, entry_->number()), pattern));
        // Shown beside the counted quantity set just above, so the two boxes can be compared.
        tbook->setText(displayText(bookTotal(db_, k, entry_->number()), pattern));
    }
    const int settlement = kind_.receiptExtras ? std::max(comJsfs->currentIndex(), 0) : kind_.fixedSettlement;
    // The paid box holds what it shows: compared as shown.
    const bool followed = foundation::roundTo(payableBefore, tsfje->decimals()) == tsfje->value();
    const bool kept = paidKept_ || foundation::paidIsKept(k, settlement, followed);
    // Overwrites the paid amount only if the kind names a default setting, that setting is "0" and
    // nothing above asks for the amount to be kept.
    if (k.paidDefault && s_.*k.paidDefault == QLatin1String("0") && !kept) tsfje->setValue(payable);
}

// Stores the plain number beside the formatted text, so that updateBottomJe() and
// payableOfDocument() need not read it back from text with a currency symbol and rounded decimals.
void DocumentWindow::setPayableBox(double value)
{
    tyfje->setText(displayText(value, amountDisplayPattern(s_.amountDecimals, s_.currencySymbol)));
    tyfje->setProperty("value", value);
}

// Sets the date without the question and the change of number that dateChanged() brings. lastDate_
// moves along, or the next change by hand would be compared with, and put back to, an outdated
// day.
void DocumentWindow::setDocumentDate(const QString& date)
{
    dateCg->blockSignals(true);
    dateCg->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    dateCg->blockSignals(false);
    lastDate_ = date;
}

void DocumentWindow::addCommandButton(QPushButton* b)
{
    b->setParent(cxTab1);
    b->setAutoDefault(false);
    // Inserts directly behind the add button each time, so of several added buttons the last one
    // stands first.
    buttonRow_->insertWidget(buttonRow_->indexOf(btnAddOld) + 1, b);
}

bool DocumentWindow::hasLines() const
{
    return cxGridView->rowCount() > 0;
}

bool DocumentWindow::canAddGoods() const
{
    // Asked anew on each call; the buttons, the scan, the import and the keys all go through here,
    // so the right is tested at the action as well as at its button.
    return hasRight(db_, s_, QLatin1String(kind_.module), kind_.addRight);
}

// Goes by the rows in the grid, so the lines must have been reloaded before. Once there are lines
// the document type is locked, and for kinds that ask for it the party and the warehouse too,
// because the lines were entered under them.
void DocumentWindow::showLineButtons()
{
    const bool lines = hasLines();
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    btnPrin->setVisible(lines && !isOn(s_.noPrintBeforeSave));
    if (comDjlx) comDjlx->setEnabled(!lines);
    if (kind_.locksPartyWithLines) {
        tghs->setEnabled(!lines);
        btnSeleGhs->setVisible(!lines && doc_.side != PartySide::None);
        comCk->setEnabled(!lines);
    }
    actions_->refresh();
}

// Tells a dialog, picker or import where its lines go. It points to the current entry, which
// initTab() and switchPair() may replace, so a target is made for each call and must not be kept.
LineTarget DocumentWindow::newTarget() const
{
    const DocumentKind& k = documentKind();
    return {.kind = &k, .entry = entry_.get(), .pendingNumber = {}, .warehouse = chosenComboCode(*comCk),
            .party = k.side == PartySide::None ? QString() : chosenPartyNo(s_, k.side)};
}

// Opens the line editor and reloads whatever its outcome, since its hook returns nothing used
// here. An id of 0 means a new line, for which there is no row to go back to.
void DocumentWindow::openLineDialog(LineMode mode, const QString& goods, qint64 id)
{
    if (!hooks_.lineDialog) return;
    hooks_.lineDialog(mode, goods, id, newTarget());
    // The editor may have left its mode and goods in the session; they must not reach the next
    // form.
    s_.formMode.clear();
    s_.formGoodsNo.clear();
    openGridViewData();
    if (id) cxGridView->locate(QStringLiteral("id"), id);
    showLineButtons();
    updateBottomJe();
}

void DocumentWindow::btnAddOldClick()
{
    runPicker(hooks_.picker);
}

void DocumentWindow::btnZpAddClick()
{
    runPicker(hooks_.giftPicker);
}

// Serves the ordinary and the gift picker alike. The warehouse and party are checked before the
// picker opens, because newTarget() passes them to the lines it stages.
void DocumentWindow::runPicker(const std::function<int(const LineTarget&)>& picker)
{
    if (!canAddGoods() || !picker) return;
    // A kind without this text opens the picker even when no warehouse is listed.
    if (kind_.noWarehouseText && comCk->count() == 0) {
        msg().notice(QString::fromUtf8(kind_.noWarehouseText));
        return;
    }
    if (kind_.addNeedsParty && doc_.side != PartySide::None && tghs->text().trimmed().isEmpty()) {
        msg().notice(QString::fromUtf8(partyTable(doc_.side).missing));
        return;
    }
    s_.formDocKind = QLatin1String(handOverKind(kind_));
    picker(newTarget());
    openGridViewData();
    showLineButtons();
    updateBottomJe();
    comUser->setFocus();
}

void DocumentWindow::btnAddNewClick()
{
    // Shown on its tab, whichever tab is in front.
    if (!btnAddNew->isVisibleTo(cxTab1) || !hooks_.newGoods) return;
    s_.formGoodsNo.clear();
    const QString goods = hooks_.newGoods();
    // An empty number means that no goods came back from the form; otherwise the new goods goes
    // straight on to the line editor.
    if (!goods.isEmpty()) openLineDialog(LineMode::NewLine, goods, 0);
}

void DocumentWindow::btnModiClick()
{
    if (!hasLines()) return;
    const GridRow row = cxGridView->current();
    if (!row.isValid()) return;
    openLineDialog(LineMode::ModifyLine, row.text(QStringLiteral("g_sn")), row.value(QStringLiteral("id")).toLongLong());
}

void DocumentWindow::btnDelClick()
{
    if (!hasLines()) return;
    const GridRow row = cxGridView->current();
    // The question is asked only when a row is selected.
    if (!row.isValid() || !msg().confirm(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    entry_->deleteLine(row.value(QStringLiteral("id")).toLongLong());
    openGridViewData();
    showLineButtons();
    updateBottomJe();
}

void DocumentWindow::lineCellEdited(const QVariant& key, const QString& field, const QString& text)
{
    // Taken from the entry's kind and not from doc_, because the other kind of a pair may name its
    // columns differently.
    const LineColumns& c = documentKind().line;
    LineField f;
    if (field == QLatin1String(c.price)) f = LineField::Price;
    else if (field == QLatin1String(c.quantity)) f = LineField::Quantity;
    else if (field == QLatin1String(c.taxPrice)) f = LineField::TaxPrice;
    else if (field == QLatin1String(c.taxRate)) f = LineField::TaxRate;
    else if (field == QLatin1String(c.discount)) f = LineField::Discount;
    else return;
    if (const QString told = editLineField(db_, s_, documentKind(), key.toLongLong(), f, text); !told.isEmpty()) msg().notice(told);
    // Reloaded after a refusal too, so that the cell shows the stored value again and not the
    // rejected text. The row is then found by its id, as a reload loses the current one.
    openGridViewData();
    cxGridView->locate(QStringLiteral("id"), key);
    updateBottomJe();
}

// Adds one scanned goods to the document. A hook for scanning takes over the whole job; otherwise
// the entry looks the code up and the result decides what happens to the box: an added or repeated
// code is cleared, one not found or short of stock stays to be looked at.
void DocumentWindow::barcodeEntered()
{
    if (hooks_.scan) {
        scanOwnBarcode();
        return;
    }
    QString code = tSptm->text().trimmed();
    if (kind_.scanCutsAtComma && code.contains(QStringLiteral("，"))) {
        // Keeps what stands before the first full-width comma, so a scan of "A1，B2" is looked up
        // as "A1".
        code = code.section(QStringLiteral("，"), 0, 0);
        tSptm->setText(code);
    }
    if (code.isEmpty() || !canAddGoods()) return;
    const LineTarget target = newTarget();
    const foundation::LineContext context{.party = target.party, .warehouse = target.warehouse, .date = entry_->date()};
    // One piece of the scanned unit is weighed against the warehouse's stock where the kind asks.
    MessagePrompter ask;
    const ScanResult r = entry_->scanBarcode(code, {.refuseRepeated = actNoRepeat->isChecked(), .context = &context, .ask = &ask});
    if (r.kind == ScanResult::Kind::NotFound) {
        // The same result has two texts, since for a kind that scans from the stock a goods may
        // exist and merely not be in this warehouse.
        const bool fromStock = documentKind().linePolicy.scanFromStock;
        msg().notice(QString::fromUtf8(fromStock ? barcodeNotInWarehouseText : barcodeNotFoundText));
        return;
    }
    // Ends without a notice of its own; the prompter was passed into the scan for the stock
    // question.
    if (r.kind == ScanResult::Kind::ShortStock) return;
    if (r.kind == ScanResult::Kind::Repeated) {
        msg().notice(QString::fromUtf8(barcodeRepeatedText));
        tSptm->clear();
        return;
    }
    openGridViewData();
    // Takes the last row as the scanned line, which relies on the statement listing the newest
    // line last. btnModiClick() below opens whichever row is current.
    cxGridView->setCurrentRow(cxGridView->rowCount() - 1);
    showLineButtons();
    updateBottomJe();
    tSptm->clear();
    if (actOpenAfter->isChecked()) btnModiClick();
}

// The scan for kinds with their own rule. It cuts at the full-width comma whatever the kind's
// setting is, and keeps the code in the box after any refusal, a repeated code included.
void DocumentWindow::scanOwnBarcode()
{
    if (!canAddGoods()) return;
    const QString code = tSptm->text().trimmed().section(QStringLiteral("，"), 0, 0);
    tSptm->setText(code);
    if (code.isEmpty()) return;
    const ScanResult r = hooks_.scan(code, newTarget());
    // The hooks may leave a text null; the scan is then refused without a notice.
    const char* refusal = r.kind == ScanResult::Kind::NotFound     ? hooks_.scanNotFound
                          : r.kind == ScanResult::Kind::Repeated   ? hooks_.scanRepeated
                          : r.kind == ScanResult::Kind::ShortStock ? hooks_.scanShortStock
                                                                   : nullptr;
    if (r.kind == ScanResult::Kind::NotFound || r.kind == ScanResult::Kind::Repeated || r.kind == ScanResult::Kind::ShortStock) {
        // The code stays for a look at what was scanned.
        if (refusal) msg().notice(QString::fromUtf8(refusal));
        return;
    }
    openGridViewData();
    // The hook says which line it wrote, which may be an existing one; the last row is used only
    // when that id is not in the grid.
    if (!cxGridView->locate(QStringLiteral("id"), r.lineId)) cxGridView->setCurrentRow(cxGridView->rowCount() - 1);
    tSptm->clear();
    showLineButtons();
    updateBottomJe();
    if (actOpenAfter->isChecked()) btnModiClick();
}

void DocumentWindow::exportLines()
{
    cxGridView->exportToExcel();
}

void DocumentWindow::importLines()
{
    if (!canAddGoods() || !hooks_.excelImport) return;
    // Nothing was imported, so the grid and totals still hold.
    if (hooks_.excelImport(newTarget()) == 0) return;
    openGridViewData();
    showLineButtons();
    updateBottomJe();
}

// ---- party --------------------------------------------------------------------------------

void DocumentWindow::showPartnerPanel(bool clearFilter)
{
    // The account panel and the chooser are not shown together.
    RzPanel_Yhzh->hide();
    // Changing a party needs its own right under another module than this window's, and a hook
    // that opens the editor; adding one also needs the kind's consent.
    const bool editor = hasRight(db_, s_, QStringLiteral("qtcz"), partyTexts(doc_.side).editorRight) && hooks_.partnerEditor != nullptr;
    RzPanelGhs->setModifyAllowed(editor);
    RzPanelGhs->setAddAllowed(editor && kind_.partyAdd);
    // Over the lines only: the header boxes and the button row stay in view.
    const QRect lines = cxGridView->geometry();
    const int left = tghs->mapTo(cxTab1, QPoint(0, 0)).x();
    // At least 640 wide or half the tab, but never past its right edge: in a tab 1000 wide with
    // the box at 100, it is min(640, 900) = 640. The height follows the same pattern with 260 and
    // stops at the grid's height.
    const int width = std::min(std::max(640, cxTab1->width() / 2), cxTab1->width() - left);
    const int height = std::min(std::max(260, cxTab1->height() / 2), lines.height());
    // The button opens the full list, while typing passes false to keep the filter being typed.
    RzPanelGhs->popInto(QRect(left, lines.top(), width, height), tghs, clearFilter);
}

void DocumentWindow::partnerChosen(const QString& number, const QString& name)
{
    tghs->setText(name);
    // The number kept here identifies the party for the lines, the save and the print; the name in
    // the box is sent along as text.
    chosenPartyNo(s_, doc_.side) = number;
    RzPanelGhs->hide();
    comCk->setFocus();
}

// ---- date ---------------------------------------------------------------------------------

bool moveEntryDate(QDateEdit& box, QString& lastDate, const QString& today, foundation::DocumentEntry& entry)
{
    // Returns true only when the entry has moved to another day, which tells the caller to reload
    // number and lines. The box goes back to the last date when the operator declines a future
    // one.
    const QString date = box.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Comparing as text is right because year, month and day have fixed widths: "2026-11-30" sorts
    // after "2026-02-01".
    if (date > today && !msg().confirm(futureDateQuestion(date, today))) {
        // Putting the old date back would otherwise signal a change and enter this function again.
        const QSignalBlocker quiet(&box);
        box.setDate(QDate::fromString(lastDate, QStringLiteral("yyyy-MM-dd")));
        return false;
    }
    if (date == lastDate) return false;
    // Set before the entry is moved, so it matches the box even when the move fails.
    lastDate = date;
    try {
        entry.changeDate(date);
    } catch (const DbError&) {
        // The document keeps its number; the next save finds a free one.
        return false;
    }
    return true;
}

void DocumentWindow::dateChanged()
{
    if (moveEntryDate(*dateCg, lastDate_, today(s_), *entry_)) openGridViewData();
}

// ---- save ---------------------------------------------------------------------------------

double DocumentWindow::payableOfDocument() const
{
    // Settled first, as a kind without money has no line totals to sum.
    if (!hasMoney(documentKind())) return 0;
    // A whole return starts from the receipt's payable; otherwise the lines say it.
    return s_.formReturnedDocNo.isEmpty() ? entry_->payable() : tyfje->property("value").toDouble();
}

DocumentHeader DocumentWindow::headerFromBoxes() const
{
    // Collects the boxes as they stand, hidden ones included. btnOKClick() takes it once and uses
    // that copy for the check, the save and the audit; setPrinPara() takes the date from here so
    // that paper and record agree.
    DocumentHeader h;
    if (doc_.side != PartySide::None) {
        h.party = chosenPartyNo(s_, doc_.side);
        h.partyText = tghs->text();
    }
    h.warehouse = chosenComboCode(*comCk);
    if (comCk2) h.warehouseIn = chosenComboCode(*comCk2);
    h.staff = chosenComboCode(*comUser);
    h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The kind names the setting by a member pointer, null when it has none. With the setting on,
    // the date is followed by a time, so whoever needs the day alone must cut it to ten
    // characters.
    if (doc_.dateWithTime && isOn(s_.*doc_.dateWithTime))
        h.date += QLatin1Char(' ') + s_.clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    h.payable = payableOfDocument();
    h.paid = tsfje->value();
    // A combo box without a selection gives -1, which is saved as 0. Kinds that do not show the
    // box use their fixed settlement.
    h.settlement = kind_.receiptExtras ? std::max(comJsfs->currentIndex(), 0) : kind_.fixedSettlement;
    h.account = comYhzh->currentText();
    h.note = tnote->text();
    h.sourceNo = tsn2->text();
    h.invoiceNo = tfpno->text();
    h.invoiced = tfpje->value();
    h.freight = tyf->value();
    h.packing = tbzf->value();
    h.freightPaidByUs = chkYf->isChecked();
    // A tick counts only while the box is shown, as a hidden one could not have been seen by the
    // operator.
    h.movedAtOnce = chkZj->isVisible() && chkZj->isChecked();
    h.contract = s_.formKey;
    const char* logName = kind_.pair ? pairTextsOf(QLatin1String(documentKind().prefix)).savedLogName : nullptr;
    // For a pair the log names the kind that is being saved; without a name of its own it falls
    // back to the window's.
    h.logName = QString::fromUtf8(logName ? logName : kind_.savedLogName);
    h.returnedDoc = s_.formReturnedDocNo;
    return h;
}

// Saves the document in fixed steps: check, ask, write, audit if set so, print if set so, start
// the next one. Each step before the write can stop it with the lines untouched; after the write
// the document exists, and a refused audit leaves it pending.
void DocumentWindow::btnOKClick()
{
    // processEvents() below can deliver a second F5 or click in the middle of a save; the flag and
    // the disabled button keep it from saving twice.
    if (saving_ || !btnOK->isEnabled()) return;
    // A cell still being typed into is part of what is saved.
    cxGridView->commitEdit();
    // Read after the edited cell is stored, since the payable comes from the lines.
    const DocumentHeader h = headerFromBoxes();
    // The writer's refusals and questions; a kind saving in its own way checks in its own way.
    const SavePlan plan = hooks_.refusal ? SavePlan{.refusal = hooks_.refusal(h)} : entry_->planSave(h);
    MessagePrompter ask;
    if (!askSavePlan(plan, ask)) return;
    // The two tests differ on an empty setting: isNotOff() takes it as on, which some kinds want.
    // The result also selects the question, so the operator knows what he agrees to.
    const bool auditAtOnce = kind_.emptyAuditOnSaveAudits ? foundation::isNotOff(s_.auditOnSave) : isOn(s_.auditOnSave);
    const QString question = QString::fromUtf8(auditAtOnce ? kind_.auditSaveQuestion : kind_.pendingSaveQuestion);
    if (!msg().confirm(question)) return;
    // The lists show the saved document, audited or not, once, before the command returns.
    const HeldNotices held;

    saving_ = true;
    btnOK->setEnabled(false);
    // Lets the window show the disabled button before the write begins.
    QApplication::processEvents();
    EntrySave saved;
    try {
        saved = hooks_.save ? hooks_.save(h) : entry_->save(h, plan);
    } catch (...) {
        // Nothing was written; the lines stay for another try.
        saving_ = false;
        btnOK->setEnabled(true);
        throw;
    }
    saving_ = false;
    if (saved.kind != EntrySave::Kind::Saved) {
        btnOK->setEnabled(true);
        msg().notice(saved.message);
        return;
    }
    if (auditAtOnce) {
        // The header's date may carry a time: "2026-11-30 08:15:00" is cut to "2026-11-30" for the
        // check.
        if (const PostingResult allowed = checkAuditAllowed(saved.number, h.date.left(10)); !allowed) {
            msg().notice(allowed.message);
        } else {
            MessagePrompter ask;
            auditDocument(db_, s_, saved.number, ask);
        }
    }
    // Must be cleared before initTab(), which would otherwise take the document for a return still
    // in progress and start no new number.
    s_.formReturnedDocNo.clear();
    // Fetched before initTab(), which may put the entry back on the window's own kind.
    const DocumentKind& savedKind = documentKind();
    if (savedKind.printOnSave && isOn(s_.*savedKind.printOnSave)) {
        printOnce_ = true;
        printStored(saved.number, false);
    }
    initTab();
    if (canAddGoods()) tSptm->setFocus();
}

// ---- whole return -------------------------------------------------------------------------

bool DocumentWindow::takeWholeReturn(const QString& returned, bool fresh)
{
    // Turns the current entry into the return of a whole document: finds it, takes over its header
    // values and copies its lines. Only an audited one (status 1) is found. Each return of false
    // comes before the first change, so a failure leaves the window as it was.
    const DocumentKind* given = doc_.returnOf ? findKind(QString::fromLatin1(doc_.returnOf)) : nullptr;
    if (!given) return false;
    const PartyTable p = partyTable(given->side);
    const Record h = readRecord(
        db_,
        sqlWithNames("SELECT h.{payable} AS yfje, h.{paid} AS sfje, h.{note} AS note, h.{party} AS party, h.{invoiceNo} AS fpno, "
                     "h.{invoiced} AS fpje, p.{partyName} AS party_name, c.ck_name, u.u_name FROM {header} h "
                     "LEFT JOIN {partyTable} p ON p.{partyKey}=h.{party} LEFT JOIN qvd_ckxx c ON c.ck_sn=h.{warehouse} "
                     "LEFT JOIN qvd_user u ON u.u_sn=h.{staff} WHERE h.{number}=? AND h.{status}=1 ORDER BY h.id LIMIT 1",
                     {{"{payable}", given->payable}, {"{paid}", given->paid}, {"{note}", given->note}, {"{party}", given->party},
                      {"{invoiceNo}", given->invoiceNo}, {"{invoiced}", given->invoiced}, {"{partyName}", p.name},
                      {"{header}", given->header}, {"{partyTable}", p.table}, {"{partyKey}", p.key},
                      {"{warehouse}", given->warehouse}, {"{staff}", given->staff}, {"{number}", given->number},
                      {"{status}", given->status}}),
        {returned});
    if (h.isEmpty()) return false;
    const QString date = today(s_);
    // A fresh window has empty lists and no number yet, so both are provided here. One already
    // open only moves its entry to today.
    if (fresh) {
        fillBoxes();
        entry_->setNumber(getNextDocNoToday(db_, QLatin1String(doc_.lines), QLatin1String(doc_.lineNumber), QLatin1String(doc_.prefix)), date);
    } else {
        entry_->changeDate(date);
    }
    setDocumentDate(date);
    // The return gives back what the document asked and was paid, not what its lines sum to.
    setPayableBox(h.number(QStringLiteral("yfje")));
    tsfje->setValue(h.number(QStringLiteral("sfje")));
    tnote->setText(h.text(QStringLiteral("note")));
    tghs->setText(h.text(QStringLiteral("party_name")));
    chosenPartyNo(s_, doc_.side) = h.text(QStringLiteral("party"));
    tfpno->setText(h.text(QStringLiteral("fpno")));
    tfpje->setValue(h.number(QStringLiteral("fpje")));
    // Names are looked up in the lists filled for this operator. One that is not there, or empty
    // because its row is gone, leaves the present selection.
    const int warehouse = comCk->findText(h.text(QStringLiteral("ck_name")));
    if (warehouse >= 0) comCk->setCurrentIndex(warehouse);
    const int staff = comUser->findText(h.text(QStringLiteral("u_name")));
    if (staff >= 0) comUser->setCurrentIndex(staff);
    if (comYhzh->count() > 0) comYhzh->setCurrentIndex(0);

    // Needs the number settled above, as the copied lines are stored under it.
    copyDocumentLines(db_, s_, *given, returned, doc_, entry_->number());
    // From here on FormActivate() and initTab() keep the boxes, and payableOfDocument() reads the
    // payable box and not the lines. A save or closing the window ends this state.
    s_.formReturnedDocNo = returned;
    openGridViewData();
    showLineButtons();
    return true;
}

// The entry point for the query centre. A refusal by rule is told to the operator; a document that
// cannot be taken over is refused without a notice. Only a fresh window is shown here, after its
// data is in place; for one already open the caller is told to close itself.
WholeReturn DocumentWindow::startWholeReturn(const QString& number, bool fresh, const std::function<void()>& show)
{
    if (number.isEmpty()) return WholeReturn::Refused;
    if (const QString refusal = wholeReturnRefusal(db_, doc_, number); !refusal.isEmpty()) {
        msg().notice(refusal);
        return WholeReturn::Refused;
    }
    if (!takeWholeReturn(number, fresh)) return WholeReturn::Refused;
    if (!fresh) return WholeReturn::CloseQueryCentre;
    show();
    return WholeReturn::Shown;
}

// ---- print --------------------------------------------------------------------------------

bool DocumentWindow::setPrinPara(platform::report::Report& r, const QString& number, int mode)
{
    // Loads the template and sets its variables. Mode 2 takes them from the stored document and
    // fails when its header is not found; any other mode takes them from the boxes of the unsaved
    // document and succeeds. The dataset with the lines is added by printWithLines().
    const bool fullTemplate = kind_.salesPriceTemplates ? s_.canSeeSalesPrice : s_.canSeeCostPrice;
    QString templ = kind_.costTemplate ? QString::fromUtf8(fullTemplate ? kind_.costTemplate : kind_.plainTemplate)
                                       : s_.*(kind_.templateSetting);
    // Skipped during continuous printing, where a choice before every document would stop the run.
    if (!pending->isContinuousPrinting() && hooks_.choosePrintFormat) templ = hooks_.choosePrintFormat();
    r.load(reportFile(templ));
    // The first two characters of the number are taken as the prefix, which decides between the
    // two print kinds of a pair.
    const char* pairKind = kind_.pair ? pairTextsOf(number.left(2)).printKind : nullptr;
    const QLatin1String printKind(pairKind ? pairKind : kind_.printKind);
    if (mode == 2) return setPrintVariables(db_, s_, r, number, printKind) == PrintHeader::Found;
    showCostPricesAsSet(r, s_, printKind);

    // The party's variables are named by its side: ghsName, khName.
    const PartyTable party = partyTable(doc_.side);
    // This prefix builds both the column names and the variable names: "kh" reads kh_lxr, kh_tele
    // and kh_address and sets khName, khLxr, khTele and khAddress.
    const QString partyVar = party.kind ? QLatin1String(party.kind) : QStringLiteral("ghs");
    Record partner;
    if (party.table)
        partner = readRecord(db_, QStringLiteral("SELECT %1_lxr AS lxr, %1_tele AS tele, %1_address AS address FROM %2 WHERE %3=? LIMIT 1")
                                      .arg(partyVar, QLatin1String(party.table), QLatin1String(party.key)),
                             {chosenPartyNo(s_, doc_.side)});
    const double payable = payableOfDocument(), paid = tsfje->value();
    const QString printedDate = headerFromBoxes().date;
    // The words for an amount are made from a text with two fixed decimals: 12.5 becomes "12.50".
    const auto money = [](double x) { return QString::number(x, 'f', 2); };
    // A transfer has no party, a party may be gone: its fields print empty.
    const auto partnerText = [&partner](const char* field) {
        return partner.isEmpty() ? QString() : partner.text(QLatin1String(field));
    };
    std::vector<std::pair<QString, QString>> vars = {
        {partyVar + QStringLiteral("Name"), tghs->text().trimmed()},
        {partyVar + QStringLiteral("Lxr"), partnerText("lxr")},
        {partyVar + QStringLiteral("Tele"), partnerText("tele")},
        {partyVar + QStringLiteral("Address"), partnerText("address")},
    };
    const std::vector<std::pair<const char*, QString>> common = {
        {"comName", s_.companyName},
        {"comTele", s_.companyPhone},
        {"comLxr", s_.companyContact},
        {"comAddress", s_.companyAddress},
        {"ckName", comCk->currentText()},
        {"ckOut", comCk->currentText().trimmed()},
        {"ckIn", comCk2 ? comCk2->currentText().trimmed() : QString()},
        {"jhDate", printedDate},
        {"Note", tnote->text()},
        {"aName", s_.operatorName},
        {"gldjh2", tsn2->text().trimmed()},
        {"uName", comUser->currentText()},
        {"Kmmc", comYhzh->currentText()},
        {"yunfei", QString::number(tyf->value())},
        {"baozfei", QString::number(tbzf->value())},
        {"fpno", tfpno->text().trimmed()},
        {"checker", {}},
        {"chkrq", {}},
        {"xxyh", {}},
        {"xxyf", QString::number(payable)},
        {"xxsf", QString::number(paid)},
        {"yf", amountToCapitals(money(payable))},
        {"sf", amountToCapitals(money(paid))},
    };
    for (const auto& [name, value] : common) vars.emplace_back(QLatin1String(name), value);
    // A sale tells the customer's balance before it and with it; a return takes its rest off.
    if (doc_.side == PartySide::Customer) {
        const QString customer = chosenPartyNo(s_, doc_.side);
        const double before = getPartnerBalance(db_, s_, customer, QString::fromLatin1(foundation::customerParty)).toDouble();
        if (!doc_.negated)
            vars.emplace_back(QStringLiteral("khNote"),
                              getScalar(db_, QStringLiteral("SELECT kh_note FROM qvd_khxx WHERE kh_sn=? LIMIT 1"), {customer}));
        // An order books nothing: both show the balance as it stands.
        const double rest = !doc_.ledgerKind ? 0 : doc_.negated ? paid - payable : payable - paid;
        vars.emplace_back(QStringLiteral("khqk"), QString::number(before));
        vars.emplace_back(QStringLiteral("ljqkje"), QString::number(before + rest));
    }
    for (const auto& [name, value] : vars) r.setVariable(name, value);
    // Runs last, so a kind can add variables or replace those set above.
    if (hooks_.boxPrintVariables) hooks_.boxPrintVariables(r, number);
    return true;
}

namespace {

// The lines of the number as the templates read them, beside the report while it prints.
void printWithLines(Db& db, const Session& s, platform::report::Report& r, const QString& number, const char* prefix,
                    const std::function<void()>& output)
{
    // The query lives only in this function, so the output must be finished when its call returns,
    // and the report has to let go of the dataset before the query is destroyed.
    const PrintLinesSql lines = getPrintLinesSql(db, s, number, QLatin1String(prefix));
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin, lines.sql, lines.values);
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    output();
    r.clearDatasets();
}

} // namespace

void DocumentWindow::printStored(const QString& number, bool preview)
{
    // A kind's own print takes over completely. The second argument tells it whether the document
    // is the one in the window (true) or a stored one (false).
    if (hooks_.print) {
        hooks_.print(number, false, preview);
        return;
    }
    platform::report::Report r;
    if (!setPrinPara(r, number, 2)) {
        // The notice names the party only for kinds that have one.
        const char* noun = doc_.side == PartySide::None ? nullptr : partyTexts(doc_.side).noun;
        msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人") + (noun ? QStringLiteral("或") + QString::fromUtf8(noun) : QString())
                     + QStringLiteral("信息，不能打印！"));
        return;
    }
    // A pair's number prints the lines of its own kind.
    const QByteArray prefix = kind_.pair && number.startsWith(QLatin1String(kind_.pair)) ? QByteArray(kind_.pair) : QByteArray(kind_.prefix);
    printWithLines(db_, s_, r, number, prefix.constData(), [&] {
        if (preview) previewReport(r);
        else printReport(r, false); // says itself when it found no printer
    });
}

bool DocumentWindow::sameWarehousesRefused() const
{
    // Compares the names shown. A window with one warehouse box has nothing to compare and is
    // never refused.
    if (!comCk2 || comCk->currentText() != comCk2->currentText()) return false;
    msg().notice(QStringLiteral("调出仓库与调入仓库不能相同！"));
    return true;
}

void DocumentWindow::printDocument()
{
    if (!hasLines() || sameWarehousesRefused()) return;
    // Makes the activation after the print dialog leave the unsaved document alone; FormActivate()
    // uses the flag up.
    printOnce_ = true;
    if (hooks_.print) {
        hooks_.print(entry_->number(), true, false);
        showLineButtons();
        return;
    }
    platform::report::Report r;
    // Mode 1, because the header is not stored yet and exists only in the boxes. The lines are
    // already in the database under the entry's number.
    setPrinPara(r, entry_->number(), 1);
    printWithLines(db_, s_, r, entry_->number(), documentKind().prefix, [&] { printReport(r, true); });
    showLineButtons();
}

void DocumentWindow::previewDocument()
{
    if (!hasLines() || sameWarehousesRefused()) return;
    if (hooks_.print) {
        hooks_.print(entry_->number(), true, true);
        return;
    }
    platform::report::Report r;
    setPrinPara(r, entry_->number(), 1);
    printWithLines(db_, s_, r, entry_->number(), documentKind().prefix, [&] { previewReport(r); });
}

// ---- keys and closing ---------------------------------------------------------------------

void DocumentWindow::keyF2()
{
    // An open chooser takes the function keys first; this holds for F5, F9 and Escape as well.
    // Otherwise F2 acts on the tab in front: it adds goods, searches the pending documents or
    // calls the hook for a further tab.
    if (RzPanelGhs->isVisible()) {
        RzPanelGhs->focusSearch();
        return;
    }
    const int tab = cxPage->currentIndex();
    if (tab == 0) btnAddOldClick();
    else if (tab == 1) pending->search();
    else if (hooks_.searchTab) hooks_.searchTab(tab);
}

void DocumentWindow::keyF5()
{
    if (RzPanelGhs->isVisible()) RzPanelGhs->choose();
    else btnOKClick();
}

void DocumentWindow::keyF8()
{
    // Works only while the chooser is open. The tests come before the editor in the condition, so
    // it does not open for an operator without the right; the list is read again only when the
    // editor returns true.
    if (RzPanelGhs->isVisible() && kind_.partyAdd && hooks_.partnerEditor && hasRight(db_, s_, QStringLiteral("qtcz"), partyTexts(doc_.side).editorRight)
        && hooks_.partnerEditor({})) {
        RzPanelGhs->open(s_, QStringLiteral("1"));
        RzPanelGhs->filter({});
        // The customer editor asks for the customer it added, now the list's first, to be taken.
        if (s_.formContext == QLatin1String("xs9")) {
            // Cleared at once, or the next customer added would also be taken over without being
            // asked for.
            s_.formContext.clear();
            RzPanelGhs->grid().setCurrentRow(0);
            RzPanelGhs->choose();
        }
    }
}

void DocumentWindow::keyF9()
{
    // With the chooser open F9 edits its current party. Otherwise it creates a goods, on the first
    // tab only unless the kind allows it anywhere.
    if (RzPanelGhs->isVisible()) RzPanelGhs->modifyCurrent();
    else if ((cxPage->currentIndex() == 0 || kind_.newGoodsOnAnyTab) && canAddGoods()) btnAddNewClick();
}

void DocumentWindow::keyEscape()
{
    if (RzPanelGhs->isVisible()) RzPanelGhs->leave();
    else btnCancelClick();
}

void DocumentWindow::btnCancelClick()
{
    reject();
}

bool DocumentWindow::closeAsked()
{
    // With no lines there is nothing to lose, so the window closes without a question.
    if (!hasLines()) return true;
    switch (msg().confirm3(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case Answer::Yes:
        btnOKClick();
        return true;
    case Answer::No:
        // Lines are stored as they are entered, so giving up the document means deleting them from
        // the database.
        entry_->deleteOwnLines();
        openGridViewData();
        return true;
    case Answer::Cancel:
        return false;
    }
    return false;
}

// Takes Escape, the cancel button, the pending tab's request and the window's close box, which a
// QDialog also sends here. closing_ keeps a second request from asking again, until FormActivate()
// resets it.
void DocumentWindow::reject()
{
    if (closing_) return;
    if (!closeAsked()) return;
    closing_ = true;
    // Ends a whole return that was not saved, so that the next opening starts with an empty
    // document.
    s_.formReturnedDocNo.clear();
    QDialog::reject();
}

void DocumentWindow::renewAfterHeaderEdit()
{
    // The entry is renewed first, because the reload shows the lines of whatever number it then
    // holds.
    entry_->renew();
    openGridViewData();
}

// Replaces the entry by one of the pair's other kind. False means that nothing changed: there is
// no pair, there are lines, or the other kind is not known.
bool DocumentWindow::switchPair()
{
    // Lines belong to the kind they were entered under.
    if (!kind_.pair || hasLines()) return false;
    // Told from the entry and not from the combo box, which already shows the new choice when this
    // runs.
    const bool first = QLatin1String(documentKind().prefix) == QLatin1String(kind_.prefix);
    const DocumentKind* other = findKind(QLatin1String(first ? kind_.pair : kind_.prefix));
    if (!other) return false;
    entry_ = std::make_unique<DocumentEntry>(db_, s_, *other);
    // The other kind starts today under a number of its own.
    setDocumentDate(today(s_));
    entry_->start(lastDate_);
    showPairTexts();
    openGridViewData();
    showLineButtons();
    updateBottomJe();
    return true;
}

void DocumentWindow::comDjlxPropertiesChange()
{
    if (!comDjlx) return;
    const bool pairShown = comDjlx->currentIndex() == 1;
    // Switches only when the choice and the entry disagree. If the switch is refused,
    // showPairTexts() below sets the box back to the kind the entry really has.
    if (pairShown != (&documentKind() != &doc_)) switchPair();
    showPairTexts();
}

const DocumentWindowKind::PairTexts& DocumentWindow::pairTextsOf(const QString& prefix) const
{
    // Only the pair's own prefix selects the second texts; any other prefix gets the first.
    return kind_.pairTexts[kind_.pair && prefix == QLatin1String(kind_.pair) ? 1 : 0];
}

void DocumentWindow::showPairTexts()
{
    if (!comDjlx) return;
    const int index = &documentKind() == &doc_ ? 0 : 1;
    const DocumentWindowKind::PairTexts& t = kind_.pairTexts[index];
    {
        // Setting the index would otherwise call comDjlxPropertiesChange(), which calls this
        // method again.
        const QSignalBlocker quiet(comDjlx);
        comDjlx->setCurrentIndex(index);
    }
    // A null text leaves the label as it is, so both kinds should give a title, or neither; with
    // only one given it would stay after switching back.
    if (t.title) LabelTitle->setText(QString::fromUtf8(t.title));
    if (t.dateCaption) LabelRq->setText(QString::fromUtf8(t.dateCaption));
}

std::function<void()> followCustomerSalesmen(DocumentWindow& w, Db& db, Session& s)
{
    // Refills the staff box when salesmen are bound to customers. The references are captured, so
    // window, database and session must outlive the returned function. The connection itself ends
    // with the window.
    auto fill = [&w, &db, &s] {
        if (s.salesmanCustomerBound == QLatin1String("1")) fillSalesmanCombo(*w.comUser, db, s);
    };
    QObject::connect(w.RzPanelGhs, &PartnerChooser::chosen, &w, fill);
    // Returned so that the caller can run the same filling when no customer has just been chosen.
    return fill;
}

} // namespace tarv::ui
