/*
 * Lets the user pick an order, or single lines of several orders, and carries them into the
 * document open in a DocumentWindow. importInto() remembers the window and runs the dialog
 * modally, while FormActivate() resets the filters and runs a first search. search() builds one
 * WHERE clause for both modes and fills either the order list with its detail grid or the line
 * list. Confirming passes through btnOKClick() or addSelected(), which call the foundation import,
 * then takeHeader() and finish(). The radio buttons hold the mode, and the other methods read it
 * through lineMode().
 */
#include "ui/document/orderimport.h"

#include "foundation/documents/fromorder.h"
#include "foundation/services/oplog.h"
#include "ui/currencyedit.h"
#include "ui/document/documentwindow.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>

namespace tarv::ui {

namespace {

// Goes from the kind being entered to its OrderSource and from there to the order kind. An unknown
// target and a kind without a source both leave source null and end in the same exception.
const foundation::DocumentKind& orderKindOfTarget(const char* target)
{
    const foundation::DocumentKind* k = foundation::findKind(QLatin1String(target));
    const foundation::OrderSource* source = k ? foundation::orderSourceOf(*k) : nullptr;
    if (!source) throw std::logic_error(std::string("no order kind feeds ") + target);
    return foundation::orderKindOf(*source);
}

// findText() gives -1 when no item matches, and setCurrentIndex(-1) leaves the box without a
// choice, so an unlisted text doesn't leave the previous selection standing.
void selectBoxText(QComboBox& box, const QString& text)
{
    box.setCurrentIndex(box.findText(text));
}

// The button names must equal the object names given in the constructor. Escape goes to
// btnExitClick() and so ends in reject(); actAddSelected depends on hasLines(), the same test its
// context menu uses.
const std::vector<FormAction<OrderImport>> orderImportActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &OrderImport::search},
    {.control = "btnOK", .run = &OrderImport::btnOKClick},
    {.control = "btnExport", .run = &OrderImport::btnExportClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &OrderImport::btnExitClick},
    {.control = "actAddSelected", .enabled = &OrderImport::hasLines, .run = &OrderImport::addSelected},
};

} // namespace

// The descriptor is kept by reference and must outlive the dialog. The order kind is looked up
// ahead of the queries, so a target without one throws before any query or control is made.
OrderImport::OrderImport(foundation::Db& db, foundation::Session& s, const OrderImportKind& kind, QWidget* parent)
    : FormDialog(parent),
      db_(db),
      s_(s),
      kind_(kind),
      orderKind_(orderKindOfTarget(kind.target)),
      ordersQuery_(db, QLatin1String(kind.orders.query)),
      orderLinesQuery_(db, QLatin1String(kind.orderLines.query)),
      linesQuery_(db, QLatin1String(kind.lines.query))
{
    setObjectName(QLatin1String(kind.form));
    setWindowTitle(QString::fromUtf8(kind.title));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    rDjb = named(new QRadioButton(QStringLiteral("单据表"), this), "rDjb");
    rMxb = named(new QRadioButton(QStringLiteral("明细表"), this), "rMxb");
    // Checked before the signals are connected below, so no search runs during construction.
    rDjb->setChecked(true);
    comCk3 = named(new QComboBox(this), "comCk3");
    comCk3->setMinimumWidth(120);
    tKey3 = named(new KeyBox(this), "tKey3");
    tKey3->setMinimumWidth(160);
    period = named(new PeriodBox(this, [this] { return s_.clock.date(); }), "period");
    btnSearch = actionButton("btnSearch", "查询(F2)", this);
    chkYdr = named(new QCheckBox(QStringLiteral("显示已导入单据"), this), "chkYdr");
    chkYssl = named(new QCheckBox(QStringLiteral("导入单据的原始数量"), this), "chkYssl");
    btnOK = actionButton("btnOK", "确定", this);
    btnExport = actionButton("btnExport", "导出", this);
    btnExit = actionButton("btnExit", "退出", this);

    auto* top = new QHBoxLayout;
    top->addWidget(rDjb);
    top->addWidget(rMxb);
    top->addSpacing(12);
    // Without a caption the box still exists but stays out of the layout. Hiding it keeps it from
    // showing loose in the dialog's corner, and FormActivate() can go on using it.
    if (kind.warehouseCaption) {
        top->addWidget(new QLabel(QString::fromUtf8(kind.warehouseCaption), this));
        top->addWidget(comCk3);
    } else {
        comCk3->hide();
    }
    top->addWidget(new QLabel(QString::fromUtf8(kind.keyCaption), this));
    top->addWidget(tKey3);
    top->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    top->addWidget(period);
    top->addWidget(btnSearch);
    top->addStretch(1);

    auto* second = new QHBoxLayout;
    second->addWidget(chkYdr);
    second->addWidget(chkYssl);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，"), this));
    hints->addWidget(new QLabel(QStringLiteral("点击【确定】按钮或者右键添加     明细表可以查询商品信息"), this));
    second->addSpacing(12);
    second->addLayout(hints);
    second->addStretch(1);
    for (QPushButton* b : {btnOK, btnExport, btnExit}) second->addWidget(b);

    // Each grid works on a query that is a member of this dialog; the members are destroyed before
    // the child widgets.
    cxGridDdView = makeQueryGrid(kind.orders, &ordersQuery_, this);
    cxGridDdspView = makeQueryGrid(kind.orderLines, &orderLinesQuery_, this);
    cxGridMxView = makeQueryGrid(kind.lines, &linesQuery_, this);
    cxGridMxView->setMultiSelect(true);
    PopupMenu_Mx = named(new QMenu(this), "PopupMenu_Mx");
    named(PopupMenu_Mx->addAction(QStringLiteral("添加选中商品(&Z)")), "actAddSelected");
    cxGridMxView->setContextMenu(PopupMenu_Mx, [this] { return hasLines(); });

    auto* orderPage = new QSplitter(Qt::Vertical, this);
    orderPage->addWidget(cxGridDdView);
    auto* detail = new QWidget(orderPage);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), detail));
    lDdInfo = named(new QLabel(detail), "lDdInfo");
    lDdInfo->setStyleSheet(QStringLiteral("color: blue;"));
    caption->addWidget(lDdInfo);
    caption->addStretch(1);
    detailLayout->addLayout(caption);
    detailLayout->addWidget(cxGridDdspView, 1);
    orderPage->addWidget(detail);
    // Page 0 is the order list above its details, page 1 the line list. modeChanged() and
    // FormActivate() select by these indexes.
    pages = named(new QStackedWidget(this), "pages");
    pages->addWidget(orderPage);
    pages->addWidget(cxGridMxView);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(second);
    root->addWidget(pages, 1);
    resize(1000, 620);

    // The two buttons exclude each other, so rMxb toggles on a switch in either direction.
    // Connecting rDjb as well would run the search twice.
    connect(rMxb, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(period, &PeriodBox::periodChosen, this, [this] { search(); });
    connect(cxGridDdView, &Grid::currentRowChanged, this, [this] { showOrderLines(); });
    actions_ = new FormActions(*this, orderImportActions);
}

OrderImport::~OrderImport()
{
    // The queries go before the grids over them: no order's lines are shown on the way out.
    disconnect(cxGridDdView, nullptr, this, nullptr);
}

int OrderImport::importInto(DocumentWindow& window)
{
    // Held in a QPointer, which turns null if the window is destroyed while the dialog is up; both
    // import paths test it first.
    window_ = &window;
    return execModal(*this);
}

void OrderImport::FormActivate()
{
    if (kind_.fillWarehouses) kind_.fillWarehouses(*comCk3, db_, s_);
    if (comCk3->count() > 0) comCk3->setCurrentIndex(0);
    const QDate today = s_.clock.date();
    // From the first of the month to today: on 17 May the range is 1 May to 17 May, on the 1st it
    // is that single day.
    period->setRange({QDate(today.year(), today.month(), 1), today});
    tKey3->clear();
    chkYssl->setChecked(false);
    chkYdr->setChecked(false);
    {
        // Checking rDjb unchecks rMxb, whose signal would start a search through modeChanged().
        // With it blocked, the page has to be set by hand below, and the one search comes at the
        // end, after the grids have the session.
        const QSignalBlocker quiet(rMxb);
        rDjb->setChecked(true);
    }
    pages->setCurrentIndex(0);
    for (Grid* g : {cxGridDdView, cxGridDdspView, cxGridMxView}) g->applySession(s_);
    search();
}

bool OrderImport::lineMode() const
{
    return rMxb->isChecked();
}

bool OrderImport::hasLines() const
{
    // False in the order mode even if the line grid still holds rows from an earlier search.
    return lineMode() && cxGridMxView->rowCount() > 0;
}

void OrderImport::modeChanged()
{
    pages->setCurrentIndex(lineMode() ? 1 : 0);
    search();
}

void OrderImport::search()
{
    const QString key = foundation::sanitizeText(tKey3->text().trimmed());
    const PeriodBounds range = period->bounds();
    // The values must follow the order of the question marks in the clause: the two dates, then
    // the warehouse, then whatever anyFieldLike() appends for the key. A new condition has to add
    // its text and its value at the same place.
    foundation::SqlParams params{range.from, range.to};
    QString where = QStringLiteral("WHERE ") + QLatin1String(kind_.statusCondition) + QStringLiteral(" AND ") + QLatin1String(kind_.dateColumn)
                    + QStringLiteral(" BETWEEN ? AND ? ");
    if (!chkYdr->isChecked()) where += QStringLiteral("AND ") + QLatin1String(kind_.notImported) + QLatin1Char(' ');
    // A kind without a warehouse box, or a box with nothing chosen, counts as all warehouses and
    // adds no condition.
    const QString warehouse = kind_.warehouseCaption && comCk3->currentIndex() >= 0 ? getCxComboCode(*comCk3, comCk3->currentIndex())
                                                                                     : QString::fromLatin1(allItemKey);
    if (warehouse != QLatin1String(allItemKey)) {
        where += QStringLiteral("AND ") + QLatin1String(kind_.warehouseColumn) + QStringLiteral("=? ");
        params << warehouse;
    }
    QStringList fields;
    for (const char* f : kind_.keyFields) fields << QLatin1String(f);
    // The goods columns belong to the line statement, so the key is matched against them in the
    // line mode only.
    if (lineMode())
        for (const char* f : kind_.goodsFields) fields << QLatin1String(f);
    if (!key.isEmpty()) {
        where += QStringLiteral("AND ") + foundation::anyFieldLike(fields, key, params) + QLatin1Char(' ');
    }
    if (lineMode()) {
        foundation::openQuery(linesQuery_, QLatin1String(kind_.linesSelect) + where + QLatin1String(kind_.linesOrder), params);
    } else {
        foundation::openQuery(ordersQuery_, QLatin1String(kind_.ordersSelect) + where + QLatin1String(kind_.ordersOrder), params);
        if (cxGridDdView->rowCount() > 0) cxGridDdView->setCurrentRow(0);
        // Called even for an empty result, so the label and the detail grid don't keep showing an
        // order from the previous search.
        showOrderLines();
    }
    // The line grid may have become empty or filled, which changes whether actAddSelected is
    // enabled.
    actions_->refresh();
}

void OrderImport::showOrderLines()
{
    // With no current row the number stays empty: the label is blanked and the detail query is
    // reopened with the empty number instead of being skipped.
    const GridRow order = cxGridDdView->current();
    const QString number = order.isValid() ? order.text(QLatin1String(orderKind_.number)) : QString();
    QStringList label;
    if (!number.isEmpty())
        for (const char* f : kind_.labelFields) label << order.text(QLatin1String(f));
    lDdInfo->setText(label.join(QStringLiteral("  ")));
    foundation::openQuery(orderLinesQuery_, QLatin1String(kind_.orderLinesSelect), {number});
}

void OrderImport::btnOKClick()
{
    // In the line mode the button does the same as the menu action, including its checks.
    if (lineMode()) {
        addSelected();
        return;
    }
    if (!window_ || cxGridDdView->rowCount() == 0) return;
    const QString number = cxGridDdView->current().text(QLatin1String(orderKind_.number));
    if (number.isEmpty()) return;
    const auto how = chkYssl->isChecked() ? foundation::OrderQuantity::Ordered : foundation::OrderQuantity::Outstanding;
    foundation::importWholeOrder(db_, s_, window_->entry(), number, how);
    // The header is fetched by the same number that was imported, and true marks it as a whole
    // order for takeHeader().
    takeHeader(foundation::orderHeader(db_, orderKind_, number), true);
    finish();
}

void OrderImport::addSelected()
{
    if (!window_ || !hasLines()) return;
    std::vector<qint64> ids;
    // The hidden id column identifies the order line; the grid's selection may span several
    // orders.
    for (const GridRow& r : cxGridMxView->selectedRows()) ids.push_back(r.value(QStringLiteral("id")).toLongLong());
    if (ids.empty()) return;
    const auto how = chkYssl->isChecked() ? foundation::OrderQuantity::Ordered : foundation::OrderQuantity::Outstanding;
    foundation::importOrderLines(db_, s_, window_->entry(), ids, how);
    // Lines of several orders still give one header, that of the first selected line. With lines
    // of orders A and B selected in that order, note, partner and warehouse come from A.
    takeHeader(foundation::orderHeaderOfLine(db_, orderKind_, ids.front()), false);
    finish();
}

void OrderImport::takeHeader(const foundation::OrderHeader& h, bool wholeOrder)
{
    // No order found: the window's boxes stay as they are, and the caller still goes on to
    // finish().
    if (h.number.isEmpty()) return;
    DocumentWindow& w = *window_;
    w.tnote->setText(h.note);
    w.tghs->setText(h.supplierName);
    (orderKind_.side == foundation::PartySide::Customer ? s_.formCustomerNo : s_.formSupplierNo) = h.supplier;
    // An index outside the box becomes no choice. With 3 items, 0 to 2 are taken over, while 3 or
    // -1 gives -1.
    w.comJsfs->setCurrentIndex(h.settlement >= 0 && h.settlement < w.comJsfs->count() ? h.settlement : -1);
    if (wholeOrder && kind_.wholeOrderTakesNumber) {
        w.tsn2->setText(h.number);
        w.tfpno->clear();
        w.tfpje->setValue(0);
        w.tyf->setValue(0);
        w.tbzf->setValue(0);
    }
    // Not listed in the window's box: no choice, and the save asks for one.
    selectBoxText(*w.comCk, h.warehouseName);
    selectBoxText(*w.comUser, h.staffName);
    selectBoxText(*w.comYhzh, h.account);
}

// Expects window_ to be set, which both callers have checked. The window is refreshed before
// accept() ends the modal run, so importInto() returns with it up to date.
void OrderImport::finish()
{
    window_->openGridViewData();
    window_->updateBottomJe();
    accept();
}

void OrderImport::btnExportClick()
{
    if (cxGridDdView->rowCount() == 0) return;
    cxGridDdView->exportToExcel();
}

void OrderImport::btnExitClick()
{
    reject();
}

} // namespace tarv::purchasing
