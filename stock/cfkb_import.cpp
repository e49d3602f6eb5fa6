/*
 * Lets the operator choose a goods that has a part template and applies that template to an entry.
 * apply() lends the dialog the document kind and the entry for one modal run, lists the templates
 * and waits. The upper grid's current row drives the lower one through setCgsp(). btn_OK3Click()
 * applies the template and leaves the result in members, which apply() hands to its caller once
 * the dialog has closed.
 */
#include "stock/cfkb_import.h"

#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/parts.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tarv::stock {

namespace {

// Export and OK have no key of their own here; Enter in the quantity box also reaches OK, through
// the connection made in the constructor.
const std::vector<ui::FormAction<TF_Cfkb_Import>> importActions = {
    {.control = "btnSearch3", .keys = {Qt::Key_F2}, .run = &TF_Cfkb_Import::btnSearch3Click},
    {.control = "btn_OK3", .run = &TF_Cfkb_Import::btn_OK3Click},
    {.control = "btn_Export3", .run = &TF_Cfkb_Import::btn_Export3Click},
    {.control = "btn_Exit3", .keys = {Qt::Key_Escape}, .run = &TF_Cfkb_Import::btn_Exit3Click},
};

const std::vector<ui::GridColumn> templateGoodsColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
};

const std::vector<ui::GridColumn> templateRowColumns = {
    {.field = "pl_gsn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "pl_sl", .caption = "数量", .width = 70, .kind = ui::ColumnKind::Quantity},
    {.field = "ck_name", .caption = "仓库名称", .width = 90},
    {.field = "pl_note", .caption = "备注", .width = 120},
};

} // namespace

TF_Cfkb_Import::TF_Cfkb_Import(const shell::FormContext& c)
    : FormDialog(c.parent), db_(c.db), s_(c.session), Q_Cgd3(c.db, QStringLiteral("Q_Cgd3")), Q_Cgsp3(c.db, QStringLiteral("Q_Cgsp3"))
{
    setObjectName(QStringLiteral("TF_Cfkb_Import"));
    Label7 = ui::named(new QLabel(this), "Label7");
    tKey3 = ui::named(new QLineEdit(this), "tKey3");
    Label19 = ui::named(new QLabel(this), "Label19");
    tsl = ui::named(new ui::CurrencyEdit(this), "tsl");
    tsl->setDecimals(2);
    tsl->setDisplayPattern(QStringLiteral("0.00;-0.00"));
    tsl->setMaximumWidth(100);
    btnSearch3 = ui::named(new QPushButton(QStringLiteral("查询(F2)"), this), "btnSearch3");
    cxGridView = ui::named(new ui::Grid(this), "cxGridView");
    cxGridView->setColumns(templateGoodsColumns);
    cxGridView->setFooters({ui::GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("记录数："))});
    cxGridView->setKeyField(QStringLiteral("g_sn"));
    // The grids show the queries that are members of this dialog, so a search only reopens the
    // query and the grid keeps its model.
    cxGridView->setModel(&Q_Cgd3);
    LMsg = ui::named(new QLabel(this), "LMsg");
    lowerPanel = new QWidget(this);
    cxGrid1View = ui::named(new ui::Grid(lowerPanel), "cxGrid1View");
    cxGrid1View->setColumns(templateRowColumns);
    cxGrid1View->setFooters({ui::GridFooter::count(QStringLiteral("pl_gsn"), QStringLiteral("记录数："))});
    cxGrid1View->setKeyField(QStringLiteral("id"));
    cxGrid1View->setModel(&Q_Cgsp3);
    btn_OK3 = ui::named(new QPushButton(QStringLiteral("确定"), this), "btn_OK3");
    btn_Export3 = ui::named(new QPushButton(QStringLiteral("导出"), this), "btn_Export3");
    btn_Exit3 = ui::named(new QPushButton(QStringLiteral("退出"), this), "btn_Exit3");

    auto* top = new QHBoxLayout;
    top->addWidget(Label7);
    top->addWidget(tKey3, 1);
    top->addWidget(Label19);
    top->addWidget(tsl);
    top->addWidget(btnSearch3);
    auto* lower = new QVBoxLayout(lowerPanel);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(LMsg);
    lower->addWidget(cxGrid1View, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGridView, 1);
    layout->addWidget(lowerPanel);
    layout->addLayout(ui::buttonRow({btn_OK3, btn_Export3, btn_Exit3}));
    resize(760, 600);

    connect(tKey3, &QLineEdit::returnPressed, this, [this] { btnSearch3Click(); });
    // The quantity is the last thing typed: Enter takes the template.
    connect(tsl, &QLineEdit::returnPressed, this, [this] { btn_OK3Click(); });
    // Moving through the upper grid reads the template rows of the goods it stands on.
    connect(cxGridView, &ui::Grid::currentRowChanged, this, [this] { setCgsp(); });
    actions_ = new ui::FormActions(*this, importActions);
}

TF_Cfkb_Import::~TF_Cfkb_Import() = default;

// The pointers to the kind and the entry are set only while the dialog runs; the search, the row
// display and OK test them and do nothing, or just clear the rows, outside that time. The caller's
// goods and quantity are written only when true is returned, so after a cancel they keep what they
// held.
bool TF_Cfkb_Import::apply(const foundation::DocumentKind& kind, foundation::DocumentEntry& entry, QString& goods, double& quantity)
{
    kind_ = &kind;
    entry_ = &entry;
    // The dialog is kept between runs, so a success of the last run must not count for this one.
    applied_ = false;
    const bool split = foundation::templateFlag(kind) == u"cf";
    setWindowTitle(split ? QStringLiteral("导入拆分商品信息") : QStringLiteral("导入捆绑商品信息"));
    Label7->setText(split ? QStringLiteral("被拆商品名称编号：") : QStringLiteral("捆绑商品名称编号："));
    Label19->setText(split ? QStringLiteral("被拆分数量：") : QStringLiteral("捆绑成数量："));
    // The session's settings are applied at each run and not in the constructor, since the dialog
    // outlives a single use.
    for (ui::Grid* g : {cxGridView, cxGrid1View}) g->applySession(s_);
    tKey3->clear();
    tsl->setValue(1);
    // With the search box just emptied this lists every template of the kind.
    btnSearch3Click();
    // The kept dialog would start where it was left.
    tKey3->setFocus();
    ui::execModal(*this);
    kind_ = nullptr;
    entry_ = nullptr;
    if (!applied_) return false;
    goods = goods_;
    quantity = quantity_;
    return true;
}

void TF_Cfkb_Import::btnSearch3Click()
{
    if (!kind_) return;
    QString text = foundation::templateGoodsStatement();
    // The flag fills the placeholder inside the template statement. It has to stand first in the
    // values, because the search conditions are added after the inner statement and bring their
    // own values behind it.
    foundation::SqlParams values{foundation::templateFlag(*kind_)};
    const QString key = tKey3->text().trimmed();
    if (!key.isEmpty()) {
        // The goods of the templates narrowed by number, name or short code.
        text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") t WHERE ") +
               foundation::anyFieldLike({QStringLiteral("t.g_sn"), QStringLiteral("t.g_name"), QStringLiteral("t.g_jm")}, key, values) +
               QStringLiteral(" ORDER BY t.g_sn");
    }
    foundation::openQuery(Q_Cgd3, text, values);
    // Called here as well as by the grid's signal, so that the lower grid is emptied even when a
    // search finds nothing.
    setCgsp();
}

void TF_Cfkb_Import::setCgsp()
{
    LMsg->clear();
    const ui::GridRow g = cxGridView->current();
    if (!kind_ || !g.isValid()) {
        // Without a current goods the rows of the one shown before must not stay on the screen.
        Q_Cgsp3.close();
        return;
    }
    const QString goods = g.text(QStringLiteral("g_sn"));
    LMsg->setText(QStringLiteral("商品编号：") + goods + QStringLiteral("，商品名称：") + g.text(QStringLiteral("g_name")));
    foundation::openQuery(Q_Cgsp3, foundation::templateRowsStatement(), {goods, foundation::templateFlag(*kind_)});
}

void TF_Cfkb_Import::btn_OK3Click()
{
    if (!kind_ || !entry_) return;
    const QString goods = cxGridView->current().text(QStringLiteral("g_sn"));
    // An empty list, or no current row, gives an empty number: the dialog then stays open and
    // nothing is applied.
    if (goods.isEmpty()) return;
    const double quantity = tsl->value();
    // The entry's lines are changed here, before the dialog closes. applied_ is set only
    // afterwards, since apply() tells its caller by it that the lines are new.
    foundation::applyPartTemplate(db_, s_, *entry_, goods, quantity);
    goods_ = goods;
    quantity_ = quantity;
    applied_ = true;
    // Accepting hides the dialog, and hideEvent() closes both queries; the goods number was
    // therefore read from the grid beforehand.
    accept();
}

void TF_Cfkb_Import::btn_Export3Click()
{
    cxGridView->exportToExcel();
}

void TF_Cfkb_Import::btn_Exit3Click()
{
    reject();
}

void TF_Cfkb_Import::resizeEvent(QResizeEvent* event)
{
    FormDialog::resizeEvent(event);
    // Up to a height of 650 the lower part gets a fixed 245 pixels, above that half of what
    // remains after 260. A window 600 high gives 245, one 800 high gives (800 - 260) / 2 = 270.
    lowerPanel->setFixedHeight(height() <= 650 ? 245 : (height() - 260) / 2);
}

// The kept dialog holds no open result while it is hidden; the search in apply() opens the queries
// again.
void TF_Cfkb_Import::hideEvent(QHideEvent* event)
{
    Q_Cgd3.close();
    Q_Cgsp3.close();
    FormDialog::hideEvent(event);
}

} // namespace tarv::stock
