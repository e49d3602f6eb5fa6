/*
 * Runs the entry page of a split or a bundle in two steps: the goods and its parts are entered,
 * then a preview of the stock movements is confirmed. PartPageKind supplies what differs.
 * headerGoods_ holds the goods taken, its figures sit as properties on their labels, and the lines
 * are read by entry_'s number through linesQuery_. Whatever changes the lines or the number must
 * call openLines(), which also sets the buttons and a bundle's cost. btnNext2Click() checks and
 * writes the preview, btnOk3Click() saves, may audit and ends in startNew().
 */
#include "stock/cfkb_page.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/parts.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/batches.h"
#include "foundation/services/printing.h"
#include "foundation/services/rounding.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "platform/report/report.h"
#include "stock/cfkb_import.h"
#include "ui/currencyedit.h"
#include "ui/document/documentwindow.h"
#include "ui/document/goodspanel.h"
#include "ui/document/goodspicker.h"
#include "ui/document/target.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::stock {

using foundation::Db;
using foundation::DocumentEntry;
using foundation::Session;

// Where the bundle's page differs from the split's: texts, object names, its goods list and costs.
struct PartPageKind {
    // The constructor dereferences what findKind() returns for this prefix, so it has to belong to
    // a registered document kind. The print statement is chosen by it too.
    const char* prefix;
    // Sets the direction of the stock and of the cost. A split takes the header goods out of stock
    // at its stock cost and brings the parts in; a bundle takes the parts out, and their total
    // makes the cost of the header goods.
    bool split;
    const char* explanation;
    const char* headerCaption;
    const char* linesCaption;
    const char* totalCaption;
    const char* lineWarehouseCaption;
    const char* afterCaption;
    // A \r in the text marks a line break, which the constructor turns into the \n a label
    // understands.
    const char* previewNote;
    const char* stockRefused; // nullptr: the bundle tests its parts when they are entered
    const char* templateRefused;
    const char* auditQuestion;
    const char* pendingQuestion;
    const char* logName;
    const char* picker;
    const char* editor;
    // Used when the operator may see cost prices; plainTemplate serves all others.
    const char* costTemplate;
    const char* plainTemplate;
    // Object names.
    const char* warehouse;
    const char* date;
    const char* number;
    const char* goods;
    const char* goodsButton;
    const char* quantity;
    const char* templateBox;
    // Appended by name() to the shared base names, so that both pages can use the same list of
    // labels.
    const char* suffix; // of the header goods' labels
    const char* total;
    const char* grid;
    const char* add;
    const char* modify;
    const char* remove;
    const char* import;
    const char* print;
    const char* staff;
    const char* note;
    const char* next;
    const char* exit;
    const char* previewGrid;
    const char* prev;
    const char* ok;
    const char* exit3;
};

// Built at the first call and shared from then on, so the texts stay valid however long a page
// lives.
const PartPageKind& splitPageKind()
{
    static const PartPageKind k{
        .prefix = "CF",
        .split = true,
        .explanation = "商品拆分是把库存中已有的某种商品拆分成其他几种商品!",
        .headerCaption = "被拆分的商品",
        .linesCaption = "拆分成的商品",
        .totalCaption = "拆分总额：",
        .lineWarehouseCaption = "入库仓库",
        .afterCaption = "拆分后库存数量",
        .previewNote = "在确定拆分结果没有错误后，点击“确定”按钮完成拆分。\r仓库金额与入库金额不相符时，差价将写入营业费用--拆分差价中，可在营业情况表中查询。",
        .stockRefused = "拆分数量不允许大于库存数量！",
        .templateRefused = "被拆分的商品拆分数量必须等于 1 才能作为模板！",
        .auditQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“拆分查询”功能中取消审核！",
        .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的拆分单，可以在“待审核拆\r\n\r\n分单”面板中，进行修改及审核操作！",
        .logName = "拆分单",
        .picker = "TF_Cfkb_Add",
        .editor = "TF_Cfkb_Sele",
        .costTemplate = "cfd.fr3",
        .plainTemplate = "cfd2.fr3",
        .warehouse = "comCkCf",
        .date = "dateCf",
        .number = "gldjh",
        .goods = "tspcf",
        .goodsButton = "btnGoodsSele",
        .quantity = "tslcf",
        .templateBox = "chkMb",
        .suffix = "",
        .total = "cfzje",
        .grid = "cxGrid11View",
        .add = "btnAdd",
        .modify = "btnModi",
        .remove = "btnDel",
        .import = "btnImport",
        .print = "btnPrin",
        .staff = "comUserCf",
        .note = "tnotecf",
        .next = "btnNext2",
        .exit = "btnExit2",
        .previewGrid = "cxGrid12View",
        .prev = "btnPrev3",
        .ok = "btnOkCf3",
        .exit3 = "btnExit3",
    };
    return k;
}

// Both pages sit in one window, so the object names here differ from the split's. With equal names
// a lookup by name from the window could find the wrong page's widget.
const PartPageKind& bundlePageKind()
{
    static const PartPageKind k{
        .prefix = "KB",
        .split = false,
        .explanation = "商品捆绑是把库存中已有的几种商品捆绑成其他某种商品!",
        .headerCaption = "捆绑成的商品",
        .linesCaption = "捆绑的商品",
        .totalCaption = "捆绑总额：",
        .lineWarehouseCaption = "出库仓库",
        .afterCaption = "捆绑后库存数量",
        .previewNote = "在确定拆分结果没有错误后，点击“确定”按钮完成捆绑。\r仓库金额与入库金额不相符时，差价将写入营业费用--捆绑差价中，可在营业情况表中查询。",
        .stockRefused = nullptr,
        .templateRefused = "捆绑成的商品捆绑数量必须等于 1 才能作为模板！",
        .auditQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“捆绑查询”功能中取消审核！",
        .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的捆绑单，可以在“待审核捆\r\n\r\n绑单”面板中，进行修改及审核操作！",
        .logName = "捆绑单",
        .picker = "TF_Cfkb_Add2",
        .editor = "TF_Cfkb_Sele2",
        .costTemplate = "kbd.fr3",
        .plainTemplate = "kbd2.fr3",
        .warehouse = "comCkKb",
        .date = "dateKb",
        .number = "gldjhkb",
        .goods = "tspkb",
        .goodsButton = "btnSpeedKb1",
        .quantity = "tslkb",
        .templateBox = "chkMbKb",
        .suffix = "kb",
        .total = "kbzje",
        .grid = "cxGrid21View",
        .add = "btnAddkb",
        .modify = "btnModikb",
        .remove = "btnDelekb",
        .import = "btnImportKb",
        .print = "btnPrinKb",
        .staff = "comUserKb",
        .note = "tnotekb",
        .next = "btnNextKb2",
        .exit = "btnExitKb2",
        .previewGrid = "cxGrid22View",
        .prev = "btnPrevKb3",
        .ok = "btnOkKb3",
        .exit3 = "btnExitKb3",
    };
    return k;
}

namespace {

QString todayText(const Session& s)
{
    return s.clock.today();
}

// A split takes its goods from the warehouse's stock rows; a bundle may make any goods. Goods on
// the document's lines are parts, not the header goods.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = ui::named(new QLabel(parent), name);
    l->setMinimumWidth(90);
    l->setFrameShape(QFrame::StyledPanel);
    // A name in another script may be taller than the empty label: the rows must not move.
    l->setText(QStringLiteral("可乐 Ag"));
    l->setMinimumHeight(l->sizeHint().height());
    l->clear();
    return l;
}

// For the base "g_name" the split gets "g_name" and the bundle "g_namekb".
QString name(const PartPageKind& k, const char* base)
{
    return QLatin1String(base) + QLatin1String(k.suffix);
}

} // namespace

// Lists the goods the header may take. Both statements return the same columns, so
// headerGoodsChosen() and the panel need not tell them apart, but their placeholders differ: a
// split needs the warehouse and then the number, a bundle the number alone. The bundle's kc is the
// stock over all warehouses and its cost a plain 0, which is why the page reads the figures of its
// own warehouse afterwards.
QString partHeaderGoodsStatement(bool split)
{
    if (split)
        return QStringLiteral("SELECT g.g_sn, g.g_name, g.g_jm, g.g_jj, g.dw_name, g.gg_name, g.color_name, k.kc_sl AS kc, k.kc_cbj "
                              "FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn WHERE k.ck_sn=? AND g.g_sn<>'00000000' "
                              "AND coalesce(g.g_jy,0)=0 AND g.g_sn NOT IN (SELECT g_sn FROM qvd_cfsp WHERE gl_djh=?) ORDER BY g.g_sn");
    return QStringLiteral("SELECT g.g_sn, g.g_name, g.g_jm, g.g_jj, g.dw_name, g.gg_name, g.color_name, g.g_kc AS kc, 0 AS kc_cbj "
                          "FROM qvd_goods g WHERE g.g_sn<>'00000000' AND coalesce(g.g_jy,0)=0 "
                          "AND g.g_sn NOT IN (SELECT g_sn FROM qvd_kbsp WHERE gl_djh=?) ORDER BY g.g_sn");
}

// Builds the widgets of both steps once and connects them; every later document reuses them
// through startNew(). The call to startNew() comes last because it fills the combos, grids and
// labels created above it.
PartEntryPage::PartEntryPage(Db& db, Session& s, shell::FormRegistry& forms, const PartPageKind& kind, QWidget* parent)
    : QWidget(parent), db_(db), s_(s), forms_(forms), kind_(kind),
      entry_(std::make_unique<DocumentEntry>(db, s, *foundation::findKind(QLatin1String(kind.prefix)))),
      linesQuery_(std::make_unique<foundation::NamedQuery>(db, kind.split ? QStringLiteral("Q_Cfsp") : QStringLiteral("Q_Kbsp"))),
      previewQuery_(std::make_unique<foundation::NamedQuery>(db, kind.split ? QStringLiteral("Q_CfspTmp") : QStringLiteral("Q_CfspTmp1")))
{
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(u(kind.explanation), this));

    auto* header = new QGroupBox(u(kind.headerCaption), this);
    auto* hg = new QGridLayout(header);
    comCk = ui::named(new QComboBox(header), kind.warehouse);
    date = ui::named(new QDateEdit(header), kind.date);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    gldjh = ui::named(new QLabel(header), kind.number);
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tsp = ui::named(new ui::KeyBox(header), kind.goods);
    tsp->setMaxLength(32);
    btnGoods = ui::named(new QToolButton(header), kind.goodsButton);
    btnGoods->setText(QStringLiteral("…"));
    // A click leaves the focus where it was, while Tab still reaches the button.
    btnGoods->setFocusPolicy(Qt::TabFocus);
    tsl = ui::named(new ui::CurrencyEdit(header), kind.quantity);
    chkMb = ui::named(new QCheckBox(QStringLiteral("该单据作为模板"), header), kind.templateBox);
    // qPrintable() points into a temporary string that lives only to the end of this statement, so
    // the name has to be used up within the call.
    g_name = valueLabel(qPrintable(name(kind, "g_name")), header);
    gg_name = valueLabel(qPrintable(name(kind, "gg_name")), header);
    dw_name = valueLabel(qPrintable(name(kind, "dw_name")), header);
    color_name = valueLabel(qPrintable(name(kind, "color_name")), header);
    kc_sl = valueLabel(qPrintable(name(kind, "kc_sl")), header);
    kc_cbj = valueLabel(qPrintable(name(kind, "kc_cbj")), header);
    zje = valueLabel(kind.total, header);
    auto* goodsBox = new QHBoxLayout;
    goodsBox->addWidget(tsp, 1);
    goodsBox->addWidget(btnGoods);
    hg->addWidget(new QLabel(QStringLiteral("仓库："), header), 0, 0);
    hg->addWidget(comCk, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("日期："), header), 0, 2);
    hg->addWidget(date, 0, 3);
    hg->addWidget(new QLabel(QStringLiteral("单号："), header), 0, 4);
    hg->addWidget(gldjh, 0, 5);
    hg->addWidget(new QLabel(QStringLiteral("商品编号："), header), 1, 0);
    hg->addLayout(goodsBox, 1, 1);
    hg->addWidget(new QLabel(QStringLiteral("数量："), header), 1, 2);
    hg->addWidget(tsl, 1, 3);
    hg->addWidget(chkMb, 1, 4, 1, 2);
    hg->addWidget(new QLabel(QStringLiteral("商品名称："), header), 2, 0);
    hg->addWidget(g_name, 2, 1);
    hg->addWidget(new QLabel(QStringLiteral("规格型号："), header), 2, 2);
    hg->addWidget(gg_name, 2, 3);
    hg->addWidget(new QLabel(QStringLiteral("单位："), header), 2, 4);
    hg->addWidget(dw_name, 2, 5);
    hg->addWidget(new QLabel(QStringLiteral("颜色："), header), 3, 0);
    hg->addWidget(color_name, 3, 1);
    hg->addWidget(new QLabel(QStringLiteral("当前库存："), header), 3, 2);
    hg->addWidget(kc_sl, 3, 3);
    costCaption_ = new QLabel(QStringLiteral("成本价："), header);
    hg->addWidget(costCaption_, 3, 4);
    hg->addWidget(kc_cbj, 3, 5);
    totalCaption_ = new QLabel(u(kind.totalCaption), header);
    hg->addWidget(totalCaption_, 4, 4);
    hg->addWidget(zje, 4, 5);
    // The boxes keep their width; what the page has to spare goes to the right.
    hg->setColumnStretch(6, 1);
    comCk->setMinimumWidth(160);
    date->setFixedWidth(120);
    tsl->setFixedWidth(120);
    tsp->setMinimumWidth(160);
    // The lines take what height there is; the header keeps its own.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->addWidget(header);

    // The lines step.
    linesPanel = ui::named(new QWidget(this), kind.split ? "RzPanel_Cf2" : "RzPanel_Kb2");
    auto* lv = new QVBoxLayout(linesPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(new QLabel(u(kind.linesCaption), linesPanel));
    btnAdd = ui::named(new QPushButton(kind.split ? QStringLiteral("新增商品(F2)") : QStringLiteral("新增商品"), linesPanel), kind.add);
    btnModi = ui::named(new QPushButton(QStringLiteral("修改"), linesPanel), kind.modify);
    btnDel = ui::named(new QPushButton(QStringLiteral("删除"), linesPanel), kind.remove);
    btnImport = ui::named(new QPushButton(QStringLiteral("从模板导入"), linesPanel), kind.import);
    btnPrin = ui::named(new QToolButton(linesPanel), kind.print);
    btnPrin->setText(QStringLiteral("打印"));
    btnPrin->setPopupMode(QToolButton::InstantPopup);
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&Y)")); // prints nothing before the save
    connect(printMenu->addAction(QStringLiteral("预览单据(&Z)")), &QAction::triggered, this, &PartEntryPage::previewDocument);
    btnPrin->setMenu(printMenu);
    // The buttons a first line brings come after those always there, so that none of these moves.
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnImport, btnModi, btnDel, btnPrin}) lineButtons->addWidget(w);
    lineButtons->addStretch(1);
    // The buttons shown with the first line must not push the lines down.
    auto* buttonBar = new QWidget(linesPanel);
    lineButtons->setContentsMargins(0, 0, 0, 0);
    buttonBar->setLayout(lineButtons);
    buttonBar->setFixedHeight(std::max(btnAdd->sizeHint().height(), btnPrin->sizeHint().height()));
    lv->addWidget(buttonBar);
    // The hidden id column carries the key by which openLines() finds the current line again and
    // by which a line is changed or deleted.
    lines = ui::named(new ui::Grid(linesPanel), kind.grid);
    lines->setColumns({{.field = "g_sn", .caption = "商品编号", .width = 90},
                       {.field = "g_name", .caption = "商品名称", .width = 160},
                       {.field = "dw_name", .caption = "单位", .width = 50},
                       {.field = "gg_name", .caption = "规格型号", .width = 90},
                       {.field = "color_name", .caption = "颜色", .width = 60},
                       {.field = "dj", .caption = "单价", .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Price},
                       ui::quantityColumn("sl", "数量"),
                       {.field = "zje", .caption = "总金额", .width = 90, .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Total},
                       {.field = "ck_name", .caption = u(kind.lineWarehouseCaption), .width = 90},
                       ui::hiddenColumn("id")});
    lines->setFooters({ui::GridFooter::count(QStringLiteral("g_sn"))});
    lines->setModel(linesQuery_.get());
    lv->addWidget(lines, 1);
    auto* bottom = new QHBoxLayout;
    comUser = ui::named(new QComboBox(linesPanel), kind.staff);
    tnote = ui::named(new ui::KeyBox(linesPanel), kind.note);
    tnote->setMaxLength(100);
    btnNext = ui::named(new QPushButton(QStringLiteral("下一步(&N)"), linesPanel), kind.next);
    btnExit = ui::named(new QPushButton(QStringLiteral("取消(Esc)"), linesPanel), kind.exit);
    bottom->addWidget(new QLabel(QStringLiteral("经办人："), linesPanel));
    bottom->addWidget(comUser, 1);
    bottom->addWidget(new QLabel(QStringLiteral("备注："), linesPanel));
    bottom->addWidget(tnote, 2);
    bottom->addWidget(btnNext);
    bottom->addWidget(btnExit);
    lv->addLayout(bottom);
    v->addWidget(linesPanel, 1);

    // The preview step.
    previewPanel = ui::named(new QWidget(this), kind.split ? "RzPanel_Cf3" : "RzPanel_Kb3");
    auto* pv = new QVBoxLayout(previewPanel);
    pv->setContentsMargins(0, 0, 0, 0);
    preview = ui::named(new ui::Grid(previewPanel), kind.previewGrid);
    preview->setColumns({{.field = "g_sn", .caption = "商品编号", .width = 90},
                         {.field = "g_name", .caption = "商品名称", .width = 160},
                         ui::quantityColumn("tmp_cksl", "出库数量"),
                         {.field = "tmp_ckje", .caption = "出库金额", .width = 90, .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Total},
                         ui::quantityColumn("tmp_rksl", "入库数量"),
                         {.field = "tmp_rkje", .caption = "入库金额", .width = 90, .priceRight = ui::PriceRight::CostPrice, .kind = ui::ColumnKind::Total},
                         ui::quantityColumn("tmp_currkc", "当前库存数量", 100),
                         ui::quantityColumn("tmp_kc", kind.afterCaption, 110),
                         ui::hiddenColumn("id")});
    preview->setModel(previewQuery_.get());
    pv->addWidget(preview, 1);
    auto* note = new QLabel(u(kind.previewNote).replace(QLatin1Char('\r'), QLatin1Char('\n')), previewPanel);
    note->setWordWrap(true);
    pv->addWidget(note);
    btnPrev = ui::named(new QPushButton(QStringLiteral("上一步(&P)"), previewPanel), kind.prev);
    btnOk = ui::named(new QPushButton(QStringLiteral("确定(F5)"), previewPanel), kind.ok);
    btnExit3 = ui::named(new QPushButton(QStringLiteral("取消(Esc)"), previewPanel), kind.exit3);
    pv->addLayout(ui::buttonRow({btnPrev, btnOk, btnExit3}));
    v->addWidget(previewPanel, 1);
    // Hidden explicitly, because inPreview() asks for just that and the page starts with its
    // lines.
    previewPanel->hide();

    goodsPanel = new ui::GoodsPanel(db_, this);

    // In a dialog a push button would otherwise become the default by itself, and Enter in one of
    // the boxes would press it.
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnImport, btnNext, btnExit, btnPrev, btnOk, btnExit3}) b->setAutoDefault(false);
    connect(btnGoods, &QToolButton::clicked, this, &PartEntryPage::btnGoodsSeleClick);
    connect(btnAdd, &QPushButton::clicked, this, &PartEntryPage::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &PartEntryPage::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &PartEntryPage::btnDelClick);
    connect(btnImport, &QPushButton::clicked, this, &PartEntryPage::btnImportClick);
    connect(btnNext, &QPushButton::clicked, this, &PartEntryPage::btnNext2Click);
    connect(btnPrev, &QPushButton::clicked, this, &PartEntryPage::btnPrev3Click);
    connect(btnOk, &QPushButton::clicked, this, &PartEntryPage::btnOk3Click);
    connect(btnExit, &QPushButton::clicked, this, &PartEntryPage::closeRequested);
    connect(btnExit3, &QPushButton::clicked, this, &PartEntryPage::closeRequested);
    connect(lines, &ui::Grid::activated, this, [this] { btnModiClick(); });
    connect(goodsPanel, &ui::GoodsPanel::chosen, this, &PartEntryPage::headerGoodsChosen);
    connect(comCk, &QComboBox::currentIndexChanged, this, &PartEntryPage::warehouseChanged);
    connect(tsl, &ui::CurrencyEdit::valueChanged, this, &PartEntryPage::quantityChanged);
    // Fires when the box is left or Enter is pressed, not at each digit, so a date typed halfway
    // does not move the document to another number.
    connect(date, &QDateEdit::editingFinished, this, &PartEntryPage::dateLeft);
    // The goods box needs its keys before the dialog gets them: Enter takes the goods, and other
    // keys steer the panel under the box.
    tsp->installEventFilter(this);

    startNew();
}

PartEntryPage::~PartEntryPage() = default;

const foundation::DocumentKind& PartEntryPage::documentKind() const
{
    return entry_->kind();
}

QString PartEntryPage::warehouse() const
{
    return ui::chosenComboCode(*comCk);
}

// Returns the full value that showNumber() stored, not the rounded text. A cleared label has no
// value and gives 0.
double PartEntryPage::shownNumber(const QLabel* label) const
{
    return label->property("value").toDouble();
}

// Keeps the exact value as a property and shows a rounded text, so that later sums do not build on
// rounding. With two decimals 3.14159 is shown as 3.14, yet shownNumber() still returns 3.14159.
// The cost label has its own format, whatever `amount` says.
void PartEntryPage::showNumber(QLabel* label, double value, bool amount)
{
    label->setProperty("value", value);
    if (label == kc_cbj) {
        label->setText(foundation::costPriceText(value, s_.amountDecimals));
        return;
    }
    const int decimals = amount ? s_.amountDecimals : s_.quantityDecimals;
    // A negative setting for the decimals still prints a whole number, since QString::number()
    // gets 0 at least.
    label->setText(QString::number(foundation::roundTo(value, decimals), 'f', std::max(0, decimals)));
}

// Makes the page ready for a new document: at construction, after a save, and when the operator
// drops the lines. initialising_ keeps warehouseChanged() and quantityChanged() from working with
// a page that is only half filled.
void PartEntryPage::startNew()
{
    initialising_ = true;
    headerGoods_.clear();
    goodsPanel->hide();
    setStep(false);
    // The date the entry starts with is remembered, so that dateLeft() can hand it to
    // moveEntryDate() beside the date in the box.
    lastDate_ = todayText(s_);
    {
        const QSignalBlocker quiet(date);
        date->setDate(s_.clock.date());
    }
    entry_->start(lastDate_);
    gldjh->setText(entry_->number());
    ui::fillStaffCombo(*comUser, db_, s_, QStringLiteral("u_kc"), {});
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    tnote->clear();
    {
        // Filling the combo changes its index several times; none of these is a choice of the
        // operator.
        const QSignalBlocker quiet(comCk);
        ui::fillOperatorWarehouseCombo(*comCk, db_, s_, {});
        if (comCk->count() > 0) comCk->setCurrentIndex(0);
    }
    // This has to come before openLines(): with no header goods a bundle's setKbdZje() returns at
    // once and the figures stay empty instead of showing 0.
    clearHeaderGoods();
    {
        const QSignalBlocker quiet(tsl);
        tsl->setDecimals(s_.quantityDecimals);
        tsl->setValue(1);
    }
    chkMb->setChecked(false);
    // Without the cost right the page shows no cost.
    for (QWidget* w : std::initializer_list<QWidget*>{kc_cbj, zje, costCaption_, totalCaption_}) w->setVisible(s_.canSeeCostPrice);
    lines->applySession(s_);
    preview->applySession(s_);
    goodsPanel->grid().applySession(s_);
    tsp->setFocus();
    openLines();
    initialising_ = false;
}

// Carries on under the entry's next number. The lines are read by number, so they are opened again
// along with the label; goods, quantity and note stay as typed.
void PartEntryPage::renew()
{
    entry_->renew();
    gldjh->setText(entry_->number());
    openLines();
}

bool PartEntryPage::hasLines() const
{
    // Counts the rows of the query as last opened, not those in the database. After any change to
    // the lines openLines() has to run before this answer is right.
    return linesQuery_->rowCount() > 0;
}

bool PartEntryPage::inPreview() const
{
    // isHidden() tells only whether the panel itself was hidden. A preview on the page behind the
    // other tab therefore still counts, although isVisible() is false for it.
    return previewPanel->isVisible() || !previewPanel->isHidden();
}

// Reads the lines again for the entry's present number and the operator. The current line is
// remembered by its id and found again after the reopening; if it has been deleted, nothing is
// located. Ends in setButtons(), so the callers need not see to the buttons.
void PartEntryPage::openLines()
{
    const QVariant current = lines->currentKey();
    foundation::openQuery(*linesQuery_, foundation::partLinesStatement(documentKind()), {entry_->number(), s_.operatorName});
    if (current.isValid()) lines->locate(QStringLiteral("id"), current);
    setButtons();
}

// Changing, deleting and printing are offered only with a line to work on, and the next step needs
// one too. For a bundle the cost follows the lines, so it is worked out here, where each change of
// the lines passes.
void PartEntryPage::setButtons()
{
    const bool any = hasLines();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    // The setting that forbids printing before the save hides the button even when there are
    // lines.
    btnPrin->setVisible(any && !foundation::isOn(s_.noPrintBeforeSave));
    btnNext->setEnabled(any);
    if (!kind_.split) setKbdZje();
}

// ---- the header goods -----------------------------------------------------------------------

void PartEntryPage::clearHeaderGoods()
{
    headerGoods_.clear();
    {
        const QSignalBlocker quiet(tsp);
        tsp->clear();
    }
    for (QLabel* l : {g_name, gg_name, dw_name, color_name}) l->clear();
    // An empty text is the sign that no goods is taken: quantityChanged() tests it before it
    // calculates. The stored value goes as well, or shownNumber() would still return the former
    // goods' figure.
    for (QLabel* l : {kc_sl, kc_cbj, zje}) {
        l->clear();
        l->setProperty("value", QVariant());
    }
}

void PartEntryPage::openGoodsPanel()
{
    if (comCk->count() == 0) {
        ui::msg().notice(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const QString number = entry_->number();
    // The values match the placeholders of partHeaderGoodsStatement(). The number leaves out goods
    // already on the lines, so the list has to be read anew whenever lines or number have changed.
    goodsPanel->open(partHeaderGoodsStatement(kind_.split),
                     kind_.split ? foundation::SqlParams{warehouse(), number} : foundation::SqlParams{number});
}

void PartEntryPage::btnGoodsSeleClick()
{
    openGoodsPanel();
    // openGoodsPanel() has already told the operator that a warehouse is missing; here the panel
    // just must not appear.
    if (comCk->count() == 0) return;
    // The button offers the whole list, so what was searched for before is removed from the box
    // and from the filter.
    goodsPanel->searchBox().clear();
    goodsPanel->popUnder(tsp, this);
    goodsPanel->filter({});
    goodsPanel->searchBox().setFocus();
}

// Takes over the goods of a list row, whether picked in the panel, typed, scanned or brought by a
// template. The text is set without a signal and the figures are then built from the row or, for a
// bundle, from the stock row of the page's warehouse.
void PartEntryPage::headerGoodsChosen(const ui::GridRow& row)
{
    const QString goods = row.text(QStringLiteral("g_sn"));
    {
        const QSignalBlocker quiet(tsp);
        tsp->setText(goods);
    }
    g_name->setText(row.text(QStringLiteral("g_name")));
    gg_name->setText(row.text(QStringLiteral("gg_name")));
    dw_name->setText(row.text(QStringLiteral("dw_name")));
    color_name->setText(row.text(QStringLiteral("color_name")));
    // Set before the figures, because setKbdZje() does nothing while headerGoods_ is empty.
    headerGoods_ = goods;
    if (kind_.split) {
        showNumber(kc_sl, row.number(QStringLiteral("kc")), false);
        showNumber(kc_cbj, row.number(QStringLiteral("kc_cbj")), true);
        // Quantity times stock cost: 2 pieces at 5 make a total of 10.
        showNumber(zje, tsl->value() * row.number(QStringLiteral("kc_cbj")), true);
    } else {
        // The bundle's stock and cost are those of the page's warehouse, none without a stock row.
        const foundation::Record k = foundation::readRecord(
            db_, QStringLiteral("SELECT kc_sl, kc_cbj FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"), {goods, warehouse()});
        showNumber(kc_sl, k.isEmpty() ? 0 : k.number(QStringLiteral("kc_sl")), false);
        showNumber(kc_cbj, k.isEmpty() ? 0 : k.number(QStringLiteral("kc_cbj")), true);
        showNumber(zje, tsl->value() * shownNumber(kc_cbj), true);
        // The parts have the last word on a bundle's cost: their total and its share per piece
        // replace the figures just shown, or 0 while there are no lines.
        setKbdZje();
    }
    tsl->setFocus();
}

// Shows the goods as the template dialog or a test hands it over: taken only as the page's list
// offers it.
void PartEntryPage::showHeaderGoods(const QString& goods)
{
    openGoodsPanel();
    {
        const QSignalBlocker quiet(tsp);
        tsp->setText(goods);
    }
    ui::Grid& g = goodsPanel->grid();
    // What was last typed may still narrow the list, and the goods handed over need not match it.
    g.clearFilter();
    if (g.locate(QStringLiteral("g_sn"), goods)) headerGoodsChosen(g.current());
}

// Enter in the goods box takes the goods its number or barcode names, as a scan does; a name or
// code typed only in part takes the row the panel shows for it.
void PartEntryPage::headerGoodsTyped()
{
    const QString code = tsp->text().trimmed();
    if (code.isEmpty()) return;
    if (comCk->count() == 0) {
        ui::msg().notice(QStringLiteral("请添加仓库信息！"));
        return;
    }
    openGoodsPanel();
    ui::Grid& g = goodsPanel->grid();
    g.clearFilter();
    // The exact number is tried first and the barcode only after it, so a number that happens to
    // be another goods' barcode names its own goods.
    bool found = g.locate(QStringLiteral("g_sn"), code);
    if (!found)
        if (const std::optional<foundation::BarcodeHit> hit = foundation::findGoodsByBarcode(db_, code)) found = g.locate(QStringLiteral("g_sn"), hit->goods);
    if (found) {
        const ui::GridRow row = g.current();
        goodsPanel->hide();
        headerGoodsChosen(row);
        return;
    }
    // Neither number nor barcode fits, so the text is treated as part of a name or code and the
    // panel's current row is taken, if any row is left.
    goodsPanel->filter(code);
    if (goodsPanel->isVisible() && g.rowCount() > 0) {
        goodsPanel->choose();
        return;
    }
    goodsPanel->hide();
    // The split's list covers one warehouse only, so its message speaks of the warehouse; the
    // bundle's says that the goods was not found at all.
    ui::refuseAt(*tsp, QString::fromUtf8(kind_.split ? foundation::barcodeNotInWarehouseText : foundation::barcodeNotFoundText));
}

// Brings the header figures in line with the warehouse now chosen. Stock and cost belong to a
// warehouse, so a split's total changes with it: 3 pieces that cost 4 each there make 12. Without
// goods in the box there is nothing to do.
void PartEntryPage::warehouseChanged()
{
    if (initialising_ || tsp->text().trimmed().isEmpty()) return;
    const foundation::Record k = foundation::readRecord(
        db_, QStringLiteral("SELECT k.kc_sl, k.kc_cbj, g.g_name, g.dw_name, g.gg_name, g.color_name FROM qvd_kcsp k "
                            "JOIN qvd_goods g ON g.g_sn=k.g_sn WHERE k.g_sn=? AND k.ck_sn=? LIMIT 1"),
        {tsp->text().trimmed(), warehouse()});
    if (kind_.split) {
        // A split can only take goods from where they have a stock row, so the goods is dropped
        // and the quantity goes back to 1.
        if (k.isEmpty()) {
            clearHeaderGoods();
            const QSignalBlocker quiet(tsl);
            tsl->setValue(1);
            return;
        }
        showNumber(kc_sl, k.number(QStringLiteral("kc_sl")), false);
        showNumber(kc_cbj, k.number(QStringLiteral("kc_cbj")), true);
        showNumber(zje, tsl->value() * k.number(QStringLiteral("kc_cbj")), true);
        return;
    }
    // The bundle shows its stock cost there until its parts change again.
    if (k.isEmpty()) {
        {
            const QSignalBlocker quiet(tsp);
            tsp->clear();
        }
        for (QLabel* l : {g_name, gg_name, dw_name, color_name}) l->clear();
        for (QLabel* l : {kc_sl, kc_cbj, zje}) showNumber(l, 0, l != kc_sl);
        return;
    }
    g_name->setText(k.text(QStringLiteral("g_name")));
    gg_name->setText(k.text(QStringLiteral("gg_name")));
    dw_name->setText(k.text(QStringLiteral("dw_name")));
    color_name->setText(k.text(QStringLiteral("color_name")));
    showNumber(kc_sl, k.number(QStringLiteral("kc_sl")), false);
    showNumber(kc_cbj, k.number(QStringLiteral("kc_cbj")), true);
    showNumber(zje, tsl->value() * k.number(QStringLiteral("kc_cbj")), true);
}

// The quantity works in opposite ways. A split has a fixed cost per piece, so the total follows:
// at cost 5, going from 2 to 3 pieces gives 15. A bundle has a fixed total of its parts, so the
// cost per piece follows: a total of 30 over 4 pieces gives 7.5.
void PartEntryPage::quantityChanged()
{
    if (initialising_) return;
    if (kind_.split) {
        if (!kc_cbj->text().isEmpty() && !kc_sl->text().isEmpty()) showNumber(zje, shownNumber(kc_cbj) * tsl->value(), true);
        return;
    }
    // With a quantity of 0 the last cost stays on show, as there is nothing to divide by.
    if (!kc_cbj->text().isEmpty() && !kc_sl->text().isEmpty() && tsl->value() > 0) showNumber(kc_cbj, shownNumber(zje) / tsl->value(), true);
}

// Works out a bundle's total from its lines and spreads it over the quantity. Lines worth 30 and a
// quantity of 4 give a cost of 7.5 each. A split returns at once, since its cost comes from stock.
void PartEntryPage::setKbdZje()
{
    if (kind_.split || headerGoods_.isEmpty()) return;
    // Cleared first, so that deleting the last line leaves 0 and not the total of lines that are
    // gone.
    showNumber(zje, 0, true);
    showNumber(kc_cbj, 0, true);
    if (!hasLines()) return;
    // A quantity of 0 counts as 1, which avoids dividing by zero and shows the whole total as the
    // cost.
    const double q = tsl->value() > 0 ? tsl->value() : 1;
    const double total = foundation::partLinesTotal(db_, documentKind(), entry_->number());
    showNumber(zje, total, true);
    showNumber(kc_cbj, total / q, true);
}

// ---- lines ----------------------------------------------------------------------------------

namespace {

// Packs what the picker and the line editor need to know about this page. The target holds
// pointers to the entry and its kind, so it may be used only as long as the page's entry lives.
ui::LineTarget targetOf(DocumentEntry& entry, const QString& warehouse, const QString& headerGoods)
{
    ui::LineTarget t;
    t.kind = &entry.kind();
    t.entry = &entry;
    t.warehouse = warehouse;
    t.headerGoods = headerGoods;
    return t;
}

} // namespace

void PartEntryPage::btnAddClick()
{
    auto* picker = forms_.form<ui::GoodsPicker>(QLatin1String(kind_.picker));
    if (!picker) return;
    // The picker works on the same entry, so the number is read from it again and the lines are
    // reopened, whether or not anything was added.
    picker->pick(targetOf(*entry_, warehouse(), headerGoods_));
    gldjh->setText(entry_->number());
    openLines();
}

void PartEntryPage::btnModiClick()
{
    if (!hasLines() || !lines->current().isValid()) return;
    // The cast gives null when the registered form is not a line editor, and the command then does
    // nothing.
    auto* editor = dynamic_cast<ui::LineEditor*>(forms_.form(QLatin1String(kind_.editor)));
    if (!editor) return;
    editor->edit(ui::LineMode::ModifyLine, lines->current().text(QStringLiteral("g_sn")), lines->currentKey().toLongLong(),
                 targetOf(*entry_, warehouse(), headerGoods_));
    openLines();
}

void PartEntryPage::btnDelClick()
{
    if (!hasLines() || !lines->current().isValid()) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    entry_->deleteLine(lines->currentKey().toLongLong());
    openLines();
}

void PartEntryPage::btnImportClick()
{
    auto* dialog = forms_.form<TF_Cfkb_Import>(QStringLiteral("TF_Cfkb_Import"));
    if (!dialog) return;
    QString goods;
    double quantity = 1;
    // When the import is cancelled the lines are untouched and the page stays as it is. Otherwise
    // the entry already has its new lines, and the steps below bring the page up to them.
    if (!dialog->apply(documentKind(), *entry_, goods, quantity)) return;
    gldjh->setText(entry_->number());
    {
        const QSignalBlocker quiet(tsl);
        // Set without a signal: the figures on the page still belong to the goods before, and
        // quantityChanged() would calculate with them.
        tsl->setValue(quantity);
    }
    openLines();
    // Comes after openLines() and the new quantity, because taking the goods calculates its total
    // from both, for a bundle from the lines just read.
    showHeaderGoods(goods);
    setButtons();
}

// ---- date -----------------------------------------------------------------------------------

void PartEntryPage::dateLeft()
{
    // True means that the entry has gone over to the new date, so its number is shown again and
    // the lines are read under it.
    if (ui::moveEntryDate(*date, lastDate_, todayText(s_), *entry_)) {
        gldjh->setText(entry_->number());
        openLines();
    }
}

// ---- preview and save -----------------------------------------------------------------------

void PartEntryPage::setStep(bool previewing)
{
    linesPanel->setVisible(!previewing);
    previewPanel->setVisible(previewing);
    // The preview is worked out from the warehouse, the quantity and the goods, so these controls
    // are locked until the operator goes back a step.
    for (QWidget* w : std::initializer_list<QWidget*>{comCk, tsl, date, btnGoods}) w->setEnabled(!previewing);
}

// Returns true after telling the operator the first reason found, so the caller only has to stop.
// The stock comes last because it can be looked up only for a known warehouse and goods.
bool PartEntryPage::previewRefused()
{
    const auto refuse = [](const QString& text) {
        ui::msg().notice(text);
        return true;
    };
    const foundation::DocumentKind& k = documentKind();
    if (comCk->count() == 0) return refuse(QStringLiteral("请添加仓库信息！"));
    if (headerGoods_.isEmpty()) return refuse(QString::fromUtf8(k.headerGoodsMissing));
    // Refuses zero and negative quantities alike.
    if (!(tsl->value() > 0)) return refuse(QString::fromUtf8(k.headerQuantityMissing));
    if (kind_.stockRefused) {
        // Never more than the stock, whatever negative stock allows.
        const double stock = foundation::getStockQty(db_, warehouse(), headerGoods_.trimmed()).toDouble();
        // The label shows the stock as it was when the goods was taken, so the present stock is
        // read as well and the smaller one decides. With 10 on the label and 6 left by now, a
        // quantity of 8 is refused.
        if (tsl->value() > shownNumber(kc_sl) || tsl->value() > stock) return refuse(QString::fromUtf8(kind_.stockRefused));
    }
    return false;
}

// Writes the preview rows and turns the page over. It saves no document: going back with
// btnPrev3Click() leaves the lines ready to be changed, and each new preview is written from the
// figures then on the page.
void PartEntryPage::btnNext2Click()
{
    if (!hasLines() || previewRefused()) return;
    foundation::PartHeader h{.goods = headerGoods_,
                             .name = g_name->text(),
                             .quantity = tsl->value(),
                             .cost = shownNumber(kc_cbj),
                             .total = shownNumber(zje),
                             .stock = shownNumber(kc_sl)};
    foundation::writePartPreview(db_, s_, documentKind(), entry_->number(), h);
    // The preview is read back by the operator's name alone, not by the document's number.
    foundation::openQuery(*previewQuery_, foundation::partPreviewStatement(), {s_.operatorName});
    setStep(true);
    btnOk->setFocus();
}

void PartEntryPage::btnPrev3Click()
{
    setStep(false);
}

void PartEntryPage::btnOk3Click()
{
    // F5 and the question on closing lead here too, so the save makes sure by itself that the
    // preview has been reached.
    if (!inPreview()) return;
    if (comUser->currentText().isEmpty()) {
        ui::msg().notice(QStringLiteral("请选择经办人！"));
        return;
    }
    if (comCk->currentText().isEmpty()) {
        ui::msg().notice(QStringLiteral("请选择仓库！"));
        return;
    }
    // A template describes the parts for one piece, and the import applies it for the quantity
    // typed there. Parts entered for 3 pieces would come out three times too many.
    if (chkMb->isChecked() && tsl->value() != 1) {
        ui::msg().notice(QString::fromUtf8(kind_.templateRefused));
        return;
    }
    const bool auditAtOnce = foundation::isNotOff(s_.auditOnSave);
    // The question tells the operator which state the save will leave, audited or pending, so it
    // has to follow the same setting as the audit below.
    if (!ui::msg().confirm(QString::fromUtf8(auditAtOnce ? kind_.auditQuestion : kind_.pendingQuestion))) return;
    // The lists show the saved document, audited or not, once, before the command returns.
    const foundation::HeldNotices held;

    foundation::DocumentHeader h;
    h.warehouse = warehouse();
    h.staff = ui::chosenComboCode(*comUser);
    h.date = date->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.note = tnote->text().trimmed().left(100);
    h.logName = QString::fromUtf8(kind_.logName);
    h.goods = headerGoods_;
    h.goodsQuantity = tsl->value();
    // The cost of one piece. For a bundle it is the parts' total divided by the quantity, or the
    // stock cost if the warehouse was changed after the last line.
    h.goodsCost = shownNumber(kc_cbj);
    // A split takes the oldest batch still in stock, a bundle joins the newest.
    h.goodsBatch = foundation::getBatchDate(db_, headerGoods_, h.warehouse, kind_.split ? QStringLiteral("1") : QStringLiteral("0"));
    // If the save is refused the page keeps its lines, header and preview, so the operator can put
    // things right and try again.
    const foundation::EntrySave saved = entry_->save(h);
    if (saved.kind != foundation::EntrySave::Kind::Saved) {
        ui::msg().notice(saved.message);
        return;
    }
    // Written only after a successful save and from the number save() returned, so a refused
    // document leaves no template behind.
    if (chkMb->isChecked()) foundation::savePartTemplate(db_, documentKind(), headerGoods_, saved.number);
    if (auditAtOnce) {
        // The document is saved by now. A refused audit only shows its message, and the page goes
        // on to a new document all the same.
        if (const foundation::PostingResult allowed = foundation::checkAuditAllowed(saved.number, h.date); !allowed) {
            ui::msg().notice(allowed.message);
        } else {
            ui::MessagePrompter ask;
            foundation::auditDocument(db_, s_, saved.number, ask);
        }
    }
    startNew();
}

// Shows the document on paper before it exists as one: the lines come from the database under the
// entry's number, the header from the boxes on the page. Without lines there is nothing to show.
void PartEntryPage::previewDocument()
{
    if (!hasLines()) return;
    platform::report::Report r;
    // The report file depends on the right to see cost prices.
    r.load(ui::reportFile(QString::fromUtf8(s_.canSeeCostPrice ? kind_.costTemplate : kind_.plainTemplate)));
    foundation::showCostPricesAsSet(r, s_, kind_.split ? QStringLiteral("spcf") : QStringLiteral("spkb"));
    // The header is not stored yet: the page's boxes say it.
    std::vector<std::pair<const char*, QString>> vars = {
        {"comName", s_.companyName},
        {"comTele", s_.companyPhone},
        {"comAddress", s_.companyAddress},
        {"jhDate", date->date().toString(QStringLiteral("yyyy-MM-dd"))},
        {"aName", s_.operatorName},
        {"ckName", comCk->currentText()},
        {"uName", comUser->currentText()},
        {"gName", g_name->text()},
        {"gSn", tsp->text().trimmed()},
        {"dwName", dw_name->text()},
        {"ggName", gg_name->text()},
        {"colorName", color_name->text()},
        {"cfCbj", kc_cbj->text()},
        {"cfSl", tsl->text()},
        {"cfZje", zje->text()},
        {"cfNote", tnote->text()},
    };
    // Only the split's report is given the company's contact person.
    if (kind_.split) vars.emplace_back("comLxr", s_.companyContact);
    for (const auto& [name, value] : vars) r.setVariable(QLatin1String(name), value);
    const foundation::PrintLinesSql printed = foundation::getPrintLinesSql(db_, s_, entry_->number(), QLatin1String(kind_.prefix));
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    foundation::openQuery(Q_GoodsPrin, printed.sql, printed.values);
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    ui::previewReport(r);
    // Q_GoodsPrin is declared after the report and is destroyed before it, so the report has to
    // let go of the query here.
    r.clearDatasets();
}

// ---- keys and closing -----------------------------------------------------------------------

bool PartEntryPage::takeKey(int key)
{
    // While the goods panel is open it gets the keys first, and F2 is swallowed so that the picker
    // cannot open over it. True means that the key is used up; on false the window passes it to
    // the dialog's own handling.
    if (goodsPanel->isVisible()) return goodsPanel->takeBoxKey(key) || key == Qt::Key_F2;
    switch (key) {
    case Qt::Key_F5:
        // F5 saves only from the preview, but is used up in the lines step as well.
        if (inPreview()) btnOk3Click();
        return true;
    case Qt::Key_F2:
        // The bundle's page opens its picker from the button only.
        if (kind_.split && !inPreview()) btnAddClick();
        return true;
    default:
        return false;
    }
}

bool PartEntryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses are caught before the box sees them. Enter is used up here, so it cannot reach
    // the dialog, and keys the open panel wants do not move the cursor in the box.
    if (watched == tsp && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            headerGoodsTyped();
            return true;
        }
        if (goodsPanel->isVisible() && goodsPanel->takeBoxKey(key)) return true;
    }
    // The list is filtered at the release of the key because only then does the box hold the new
    // text; at the press the character would still be missing.
    if (watched == tsp && event->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Only what changes the text: Tab, Enter and Esc carry a text too, and Tab comes into the box.
        const bool typed = (!k->text().isEmpty() && k->text().front().isPrint()) || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
        if (typed && comCk->count() > 0) {
            // Each key typed lists the goods again, filtered by the box.
            openGoodsPanel();
            goodsPanel->popUnder(tsp, this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Answers whether the window may close as far as this page is concerned. Without lines there is
// nothing to lose and no question is asked; the window asks both pages and stays open at the first
// false.
bool PartEntryPage::closeAsked()
{
    if (!hasLines()) return true;
    switch (ui::msg().confirm3(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case ui::Answer::Yes:
        btnNext2Click();
        if (inPreview()) btnOk3Click();
        return true;
    case ui::Answer::No:
        // The lines are already stored under the entry's number, so dropping the document means
        // deleting them. startNew() then leaves an empty page for the next time the kept window is
        // shown.
        entry_->deleteOwnLines();
        startNew();
        return true;
    case ui::Answer::Cancel:
        // Nothing is touched, so the operator goes on in the step where the question came up.
        return false;
    }
    return false;
}

} // namespace tarv::stock
