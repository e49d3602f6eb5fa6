/*
 * Enters or changes one document line in a modal dialog. edit() fills the fields from the goods,
 * the stored line, the price history and the party's quotations, then blocks until the dialog
 * closes and tells whether a line was written. While it is open, price, tax rate, tax-inclusive
 * price, discount, quantity and total are kept in step by handlers that stay out while quiet_ is
 * set. OK checks the figures, gathers an EntryLine and writes it to the open entry, a pending
 * document or the staging table, as mode_ says. Kinds with source lines take a shorter path of
 * their own, through editSourceLine and sourceLineOK.
 */
#include "ui/document/linedialog.h"

#include "foundation/db/record.h"
#include "foundation/documents/sourcemove.h"
#include "foundation/posting/batches.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace tarv::ui {

using foundation::EntryLine;

namespace {

// The entries name their buttons by object name, so these strings have to match the names given to
// actionButton in the constructor.
const std::vector<FormAction<LineDialog>> lineDialogActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &LineDialog::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &LineDialog::btnCancelClick},
};

// The price fields keep what is typed to the last digit: the amount decimals round the value
// when it is stored, and the box shows it by the amount pattern meanwhile.
constexpr int typedDecimals = 6;

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

QLabel* label(const char* name, QWidget* parent, const char* caption = "")
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

CurrencyEdit* amountBox(const char* name, QWidget* parent)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A later call for the same widget wins, which applyVisibility relies on when it narrows its
// general rules for single kinds.
void showAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets) w->setVisible(on);
}

// While the dialog sets fields itself, the handlers meant for what the user types stay out.
class Quiet {
public:
    // The former value is remembered and put back, not simply false, so an inner guard that ends
    // cannot wake the handlers while an outer one is still in force.
    explicit Quiet(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }
    // A copy would restore the flag a second time, at the end of its own scope, so the guard is
    // tied to one block.
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Where the quotation tab reads the party's quotations of the goods: suppliers' in qvd_ghsbj,
// customers' in qvd_khbj; a kind without a party has none.
struct QuotationTable {
    // Table and column names that openQuotations puts into its SQL as text, not as bound values,
    // so they have to stay fixed identifiers and never come from input.
    const char* table;
    const char* party;
    const char* date;
    const char* price;
    const char* note;
    // Decides which ten quotations are read, not just their order: true takes the ten with the
    // highest ids, false the ten with the lowest.
    bool newestFirst;
    PriceRight right;  // of the quoted price
    bool purchasePrice; // the goods' preset purchase price beside it
};

// The result points to a static description and is null for a kind without a party, so callers
// test it before use.
const QuotationTable* quotationTableOfSide(foundation::PartySide side)
{
    static const QuotationTable supplier{"qvd_ghsbj", "ghs_sn", "gb_bjrq", "gb_bj", "gb_note", false, PriceRight::CostPrice, true};
    // The latest first, as the sales line dialog lists them.
    static const QuotationTable customer{"qvd_khbj", "kh_sn", "kb_bjrq", "kb_bj", "kb_note", true, PriceRight::SalesPrice, false};
    switch (side) {
    case foundation::PartySide::Supplier: return &supplier;
    case foundation::PartySide::Customer: return &customer;
    case foundation::PartySide::None: break;
    }
    return nullptr;
}

// A box for the source line's figures, which the user may read but not change; without focus it is
// also passed over when moving through the fields.
QLineEdit* shownLineBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Only the first ten characters are parsed, so a stored date with a time works too: "2024-03-05
// 10:20:00" gives 2024-03-05. Empty or unreadable text gives the fallback.
QDate dateOrFallback(const QString& text, const QDate& fallback)
{
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : fallback;
}

} // namespace

// Describes the history tab from the document kind's own column names. pendingToo is not set here
// and keeps its default; a caller that wants something else sets it on the result.
LineHistory lineHistoryOf(const foundation::DocumentKind& kind, const char* caption, const char* dateCaption, const char* priceCaption,
                          bool newestNumberFirst)
{
    // Header and lines of every kind share the name of the number column.
    return {.caption = caption,
            .header = kind.header,
            .lines = kind.lines,
            .number = kind.lineNumber,
            .date = kind.date,
            .status = kind.status,
            .party = kind.party,
            .price = kind.line.price,
            .quantity = kind.line.quantity,
            .total = kind.line.total,
            .dateCaption = dateCaption,
            .priceCaption = priceCaption,
            .newestNumberFirst = newestNumberFirst};
}

// Builds the widgets of the ordinary line for every kind, even those a kind does not use;
// applyVisibility hides them at each opening, so other methods can read and set them without
// asking which kind is open.
LineDialog::LineDialog(foundation::Db& db, foundation::Session& s, const LineDialogKind& kind, QWidget* parent)
    : QDialog(parent), db_(db), s_(s), kind_(kind), Q_JhLs(db, QStringLiteral("Q_JhLs")), Q_Zjbj(db, QStringLiteral("Q_Zjbj"))
{
    setWindowTitle(text(kind_.caption));

    lsn = label("lsn", this);
    lname = label("lname", this);
    lgg = label("lgg", this);
    ldw = label("ldw", this);
    lcolor = label("lcolor", this);
    lsccs = label("lsccs", this);
    lbz = label("lbz", this);
    lkc = label("lkc", this);
    lscjjCaption = label("lscjjCaption", this, "上次进价：");
    lscjj = label("lscjj", this);
    ldjCaption = label("ldjCaption", this, kind_.priceCaption);
    tdj = amountBox("tdj", this);
    btnSpsj = new QToolButton(this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setText(QStringLiteral("..."));
    btnSpsj->hide();
    tsl = amountBox("tsl", this);
    // Lets eventFilter see the key presses of the quantity box before the box does.
    tsl->installEventFilter(this);
    ldwCaption = label("ldwCaption", this, "单位：");
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    ltaxCaption = label("ltaxCaption", this, "税率：");
    ttax = amountBox("ttax", this);
    ltaxPercent = label("ltaxPercent", this, "%");
    ltaxdjCaption = label("ltaxdjCaption", this, "含税单价：");
    ttaxdj = amountBox("ttaxdj", this);
    ldzlCaption = label("ldzlCaption", this, "打折率：");
    tdzl = amountBox("tdzl", this);
    ldzlHint = label("ldzlHint", this, "1为不打折,0.8为打8折");
    lzjeCaption = label("lzjeCaption", this, "总计：");
    tzje = amountBox("tzje", this);
    lcbjCaption = label("lcbjCaption", this, "基本单位成本价：");
    tcbj = amountBox("tcbj", this);
    lsjCaption = label("lsjCaption", this, "售价：");
    tgsj = amountBox("tgsj", this);
    tgsj->setReadOnly(true);
    tgsj->setFocusPolicy(Qt::NoFocus);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(kind_.remarkLength);
    lscrqCaption = label("lscrqCaption", this, "生产日期：");
    dateScrq = new DateEdit(this);
    dateScrq->setObjectName(QStringLiteral("dateScrq"));
    // Ticked means the line has no production date; gatheredLine then leaves out whatever dateScrq
    // shows.
    chkKong = new QCheckBox(QStringLiteral("空"), this);
    chkKong->setObjectName(QStringLiteral("chkKong"));
    lgqrqCaption = label("lgqrqCaption", this, "过期日期：");
    lgqrq = label("lgqrq", this);

    auto* fields = new QGridLayout;
    int row = 0;
    // Puts a caption and its field side by side in the current row. row is captured by reference,
    // so each ++row below moves the following calls down; columns 0 and 2 start the two halves of
    // the form.
    const auto put = [&](QWidget* caption, QWidget* w, int column) {
        fields->addWidget(caption, row, column);
        fields->addWidget(w, row, column + 1);
    };
    const auto fixed = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), this); };
    // True for kinds whose lines are made against a source line. These have other captions, extra
    // boxes, their own tab order and no history tabs.
    const bool moving = kind_.sourceLines != nullptr;
    ldwFixed_ = fixed(moving ? "单位：" : "基本单位：");
    lbzFixed_ = fixed(moving ? "备注：" : "商品备注：");
    lslFixed_ = fixed(moving ? kind_.sourceCaptions.quantity : "数量：");
    lnoteFixed_ = fixed("备注：");
    put(fixed("商品编号："), lsn, 0);
    put(fixed("商品名称："), lname, 2);
    ++row;
    put(fixed("规格型号："), lgg, 0);
    put(fixed("颜色："), lcolor, 2);
    ++row;
    put(ldwFixed_, ldw, 0);
    put(fixed("生产厂商："), lsccs, 2);
    ++row;
    put(lbzFixed_, lbz, 0);
    put(fixed("当前库存："), lkc, 2);
    ++row;
    put(lscjjCaption, lscjj, 0);
    ++row;
    fields->addWidget(ldjCaption, row, 0);
    auto* price = new QHBoxLayout;
    price->addWidget(tdj, 1);
    price->addWidget(btnSpsj);
    fields->addLayout(price, row, 1);
    // A stock line shows either its price or its sale price, in the same place.
    if (kind_.stockLine) put(lsjCaption, tgsj, 0);
    put(lslFixed_, tsl, 2);
    ++row;
    put(ldwCaption, comDw, 0);
    fields->addWidget(ltaxCaption, row, 2);
    auto* rate = new QHBoxLayout;
    rate->addWidget(ttax, 1);
    rate->addWidget(ltaxPercent);
    fields->addLayout(rate, row, 3);
    ++row;
    put(ltaxdjCaption, ttaxdj, 0);
    put(ldzlCaption, tdzl, 2);
    ++row;
    fields->addWidget(ldzlHint, row, 3);
    ++row;
    put(lzjeCaption, tzje, 0);
    put(lnoteFixed_, tnote, 2);
    ++row;
    put(lcbjCaption, tcbj, 0);
    // On a stock line the sale price already shares the place of the price, so it gets a cell of
    // its own here only on other kinds.
    if (!kind_.stockLine) put(lsjCaption, tgsj, 2);
    ++row;
    fields->addWidget(lscrqCaption, row, 0);
    auto* made = new QHBoxLayout;
    made->addWidget(dateScrq, 1);
    made->addWidget(chkKong);
    fields->addLayout(made, row, 1);
    put(lgqrqCaption, lgqrq, 2);
    // These four boxes are created only here, so code that runs for other kinds must not touch
    // them; editSourceLine and sourceLineOK run just for kinds with source lines.
    if (moving) {
        ++row;
        const LineDialogKind::SourceCaptions& c = kind_.sourceCaptions;
        tjhsl = shownLineBox("tjhsl", this);
        trksl = shownLineBox("trksl", this);
        tjsn = shownLineBox("tjsn", this);
        dateJhrq = new DateEdit(this);
        dateJhrq->setObjectName(QStringLiteral("dateJhrq"));
        put(fixed(c.sourceQuantity), tjhsl, 0);
        put(fixed(c.moved), trksl, 2);
        ++row;
        put(fixed(c.sourceNumber), tjsn, 0);
        put(fixed(c.deliveryDate), dateJhrq, 2);
    }

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, text(kind_.history.caption));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("报价记录"));

    const LineHistory& h = kind_.history;
    cxGridLs = new Grid(cxTabSheet1);
    cxGridLs->setObjectName(QStringLiteral("cxGridLs"));
    // The field names are the kind's own column names, which works because lineHistoryStatement
    // gives each selected column its plain name back as alias. A column changed here has to be
    // changed there as well.
    cxGridLs->setColumns({
        {.field = QString::fromLatin1(h.date), .caption = text(h.dateCaption), .width = 90},
        {.field = QString::fromLatin1(h.number), .caption = QStringLiteral("单据号"), .width = 110},
        {.field = QString::fromLatin1(h.price), .caption = text(h.priceCaption), .priceRight = PriceRight::CostPrice,
         .kind = ColumnKind::Price},
        {.field = QString::fromLatin1(h.quantity), .caption = QStringLiteral("数量"), .kind = ColumnKind::Quantity},
        {.field = QString::fromLatin1(h.total), .caption = QStringLiteral("总金额"), .priceRight = PriceRight::CostPrice,
         .kind = ColumnKind::Total},
    });
    cxGridLs->setFooters({GridFooter::sum(QString::fromLatin1(h.quantity), ColumnKind::Quantity)});
    cxGridLs->setKeyField(QStringLiteral("id"));
    cxGridLs->setModel(&Q_JhLs);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGridLs);

    cxGridBj = new Grid(cxTabSheet2);
    cxGridBj->setObjectName(QStringLiteral("cxGridBj"));
    // Null for a kind without a party. The columns then fall back to the supplier's names so that
    // the grid can still be built, and openQuotations hides its tab.
    const QuotationTable* quotes = quotationTableOfSide(kind_.kind->side);
    std::vector<GridColumn> quoteColumns = {
        {.field = QString::fromLatin1(quotes ? quotes->date : "gb_bjrq"), .caption = QStringLiteral("报价日期"), .width = 90},
        {.field = QString::fromLatin1(quotes ? quotes->price : "gb_bj"), .caption = QStringLiteral("报价"),
         .priceRight = quotes ? quotes->right : PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = QStringLiteral("g_jj"), .caption = QStringLiteral("预设进价"), .priceRight = PriceRight::CostPrice,
         .kind = ColumnKind::Price},
        {.field = QStringLiteral("g_sj"), .caption = QStringLiteral("预设售价"),
         .priceRight = kind_.salesPriceByCostRight ? PriceRight::CostPrice : PriceRight::SalesPrice,
         .kind = ColumnKind::Price},
        {.field = QStringLiteral("u_name"), .caption = QStringLiteral("报价人")},
        {.field = QString::fromLatin1(quotes ? quotes->note : "gb_note"), .caption = QStringLiteral("备注"), .width = 140},
    };
    // Customers' quotations show no preset purchase price, so that column is removed before the
    // grid gets its columns.
    if (quotes && !quotes->purchasePrice) std::erase_if(quoteColumns, [](const GridColumn& c) { return c.field == u"g_jj"; });
    cxGridBj->setColumns(std::move(quoteColumns));
    cxGridBj->setKeyField(QStringLiteral("id"));
    cxGridBj->setModel(&Q_Zjbj);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGridBj);

    btnOK = actionButton("btnOK", "确定(F5)", this);
    btnCancel = actionButton("btnCancel", "退出(Esc)", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(cxPageControl1, 1);
    // Without the history tabs the fields keep their rows and the room is left below them.
    if (moving || kind_.stockLine) layout->addStretch(1);
    layout->addLayout(buttons);
    resize(620, moving || kind_.stockLine ? 320 : 520);

    // The boxes between quantity and delivery date are hidden for these kinds, so the order names
    // just what the operator can reach.
    if (moving) {
        setTabOrder(tsl, dateJhrq);
        setTabOrder(dateJhrq, btnOK);
        setTabOrder(btnOK, btnCancel);
    } else {
        QWidget* order[] = {tdj, tsl, comDw, ttax, ttaxdj, tdzl, tzje, tnote, dateScrq, chkKong, btnOK, btnCancel};
        for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    }

    // Ties a box to its handler but skips the call while quiet_ is set. Without that test a
    // handler that sets another box would start that box's handler too, and the two could
    // overwrite each other's figures.
    const auto whenTyped = [this](CurrencyEdit* e, void (LineDialog::*handler)()) {
        connect(e, &CurrencyEdit::valueChanged, this, [this, handler] {
            if (!quiet_) (this->*handler)();
        });
    };
    whenTyped(tdj, &LineDialog::priceEdited);
    whenTyped(ttax, &LineDialog::priceEdited); // the rate works on the price as a new price does
    whenTyped(ttaxdj, &LineDialog::taxPriceEdited);
    whenTyped(tsl, &LineDialog::recomputeTotal);
    whenTyped(tdzl, &LineDialog::recomputeTotal);
    whenTyped(tzje, &LineDialog::totalEdited);
    // Index -1 is what the combo reports when it is emptied or has no choice; there is no unit to
    // price then.
    connect(comDw, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!quiet_ && index >= 0) unitChosen(index);
    });
    // Not held back by quiet_: showExpiry only writes a label, so it may follow dates set by the
    // program as well as by the user.
    connect(dateScrq, &QDateEdit::dateChanged, this, [this] { showExpiry(); });
    connect(cxGridLs, &Grid::activated, this, [this](int r) { historyChosen(r); });
    connect(cxGridBj, &Grid::activated, this, [this](int r) { quotationChosen(r); });

    for (CurrencyEdit* e : {tdj, ttaxdj, tzje, tdzl, tcbj}) e->setDecimals(typedDecimals);
    // New lines take the quantity of the line before; the first one takes 1.
    tsl->setValue(1);
    tdzl->setValue(1);

    actions_ = new FormActions(*this, lineDialogActions);
    actions_->setEnterMovesOn(true);
}

LineDialog::~LineDialog() = default;

// Opens the dialog for one line and returns true only if OK wrote it. The same dialog object can
// be opened again and again, so everything that belongs to a single line is set anew here; the
// quantity is the exception and carries over to the next new line.
bool LineDialog::edit(LineMode mode, const QString& goods, qint64 id, const LineTarget& target)
{
    // For these kinds the goods argument carries the id of the source line instead of a goods
    // number; the goods are then read from that line.
    if (kind_.sourceLines) return editSourceLine(mode, goods.toLongLong(), id, target);
    mode_ = mode;
    goods_ = goods;
    id_ = id;
    target_ = target;
    wrote_ = false;
    {
        // The guard covers the whole filling. Otherwise the first value set would start
        // recalculating from boxes that still hold the previous line.
        Quiet q(quiet_);
        setAmountEditFormat(*tdj, s_);
        setAmountEditFormat(*ttaxdj, s_);
        setAmountEditFormat(*tzje, s_);
        setCostEditFormat(*tcbj, s_);
        setQtyEditFormat(*tsl, s_);
        // Repeated after the format calls above, so that the typed precision holds whatever number
        // of decimals those formats bring with them.
        for (CurrencyEdit* e : {tdj, ttaxdj, tzje, tdzl, tcbj}) e->setDecimals(typedDecimals);
        ttax->setDecimals(2);
        // A length of 0 or less in the kind means that it sets no limit of its own. The limit is
        // set in both cases.
        tdzl->setMaxLength(kind_.discountLength > 0 ? kind_.discountLength : 32767);
        tzje->setMaxLength(kind_.totalLength > 0 ? kind_.totalLength : 32767);
        // The units must be in the combo before loadLine looks for the stored one, and index 0 has
        // to be the base unit, which unitChosen and backToBaseUnit count on.
        fillGoodsUnitCombo(*comDw, db_, s_, goods_);
        // Goods first, line second: openGoods sets the proposed price and the defaults, and
        // loadLine then replaces them with the stored values when an existing line is changed.
        openGoods();
        loadLine();
        if (kind_.salesLine) loadSalesCost();
    }
    openHistory();
    // Has to follow openGoods, which brings the history tab to the front; here the quotation tab
    // may take its place.
    openQuotations();
    showExpiry();
    // The tax-inclusive price comes first because the total is worked out from it.
    recomputeTaxPrice();
    recomputeTotal();
    // Needs shelfLife_ from openGoods, since the date fields show only for goods that expire.
    applyVisibility();
    tsl->setFocus();
    tsl->selectAll();
    execModal(*this);
    return wrote_;
}

void LineDialog::openGoods()
{
    foundation::RowSet g = foundation::openSelect(
        db_,
        QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz, g_scjj, g_bzq FROM qvd_goods WHERE g_sn=?"),
        {goods_});
    g.next();
    lsn->setText(g.text(QStringLiteral("g_sn")));
    lname->setText(g.text(QStringLiteral("g_name")));
    lgg->setText(g.text(QStringLiteral("gg_name")));
    ldw->setText(g.text(QStringLiteral("dw_name")));
    lcolor->setText(g.text(QStringLiteral("color_name")));
    lsccs->setText(g.text(QStringLiteral("g_sccs")));
    lbz->setText(g.text(QStringLiteral("g_bz")));
    // Shown as text and later read back as a number by the stock checks, so the label has to hold
    // a bare quantity without unit or symbol.
    lkc->setText(foundation::getStockQty(db_, target_.warehouse, goods_));
    lscjj->setText(s_.currencySymbol + foundation::roundedText(g.number(QStringLiteral("g_scjj")), s_.amountDecimals)
                   + QStringLiteral("元"));
    // Shelf life in days, as showExpiry adds it to the production date; 0 or less means that the
    // goods do not expire.
    shelfLife_ = static_cast<int>(g.number(QStringLiteral("g_bzq")));
    // Without a unit argument this is the price for the base unit, which matches index 0 of the
    // unit combo. It stands for a new line and is overwritten by loadLine for an existing one.
    tdj->setValue(foundation::proposedPrice(db_, s_, *kind_.kind, lineContext(), goods_));
    if (kind_.stockLine) tgsj->setValue(unitSalePrice(QString()));

    // Goods that do not expire are received without a production date.
    chkKong->setChecked(true);
    // Today is only a starting point in the box: while chkKong is ticked the date is not stored.
    if (kind_.productionDate && shelfLife_ > 0) dateScrq->setDate(s_.clock.date());
    tdzl->setValue(1);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void LineDialog::openHistory()
{
    // An empty setting counts as on: only the document's party's lines are of interest.
    const QString& partyOnly = kind_.salesLine ? s_.showCustomerHistory : s_.showSupplierHistory;
    // The switch is compared exactly with "0" and "False", so any other text leaves the filter on.
    // A kind whose header has no party column cannot be filtered and shows the lines of all
    // parties.
    const bool byParty = kind_.history.party && partyOnly != QLatin1String("0") && partyOnly != QLatin1String("False");
    const foundation::SqlCondition st =
        lineHistoryStatement(kind_.history, goods_, byParty ? std::optional<QString>(target_.party) : std::nullopt, kind_.historyRows);
    foundation::openQuery(Q_JhLs, st.text, st.values);
}

void LineDialog::openQuotations()
{
    const QuotationTable* quotes = quotationTableOfSide(kind_.kind->side);
    // The query is closed so that the grid does not keep rows of an earlier opening behind the
    // hidden tab.
    if (!quotes) {
        Q_Zjbj.close();
        cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet2), false);
        return;
    }
    // The goods and the party are bound as values, the names are put in as text. The statement is
    // completed after "ORDER BY b.id": " DESC LIMIT 10" for customers, " LIMIT 10" for suppliers.
    foundation::openQuery(Q_Zjbj,
                          foundation::sqlWithNames("SELECT b.id, b.{date}, b.{price}, g.g_jj, g.g_sj, u.u_name, b.{note} FROM {table} b "
                                                   "LEFT JOIN qvd_user u ON u.u_sn=b.u_sn LEFT JOIN qvd_goods g ON g.g_sn=b.g_sn "
                                                   "WHERE b.g_sn=? AND b.{party}=? ORDER BY b.id",
                                                   {{"{date}", quotes->date},
                                                    {"{price}", quotes->price},
                                                    {"{note}", quotes->note},
                                                    {"{table}", quotes->table},
                                                    {"{party}", quotes->party}})
                              + (quotes->newestFirst ? QStringLiteral(" DESC LIMIT 10") : QStringLiteral(" LIMIT 10")),
                          {goods_, target_.party});
    // An empty quotation tab is not offered at all. The visibility is set both ways, so the tab
    // comes back for the next goods that have quotations.
    const bool any = Q_Zjbj.rowCount() > 0;
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet2), any);
    if (any && kind_.quotationsActive) cxPageControl1->setCurrentWidget(cxTabSheet2);
}

// Fills the editable boxes from the stored line, or with defaults for a new one. It must run under
// the caller's guard: choosing the unit would otherwise start unitChosen, which replaces the
// stored price with a proposed one.
void LineDialog::loadLine()
{
    // Cleared first so that a new line cannot inherit the production date of the line edited
    // before it.
    keptDate_.clear();
    // A new line keeps the price proposed by openGoods and the quantity left in the box; only a
    // gift starts again at 1.
    if (mode_ == LineMode::NewLine || mode_ == LineMode::AddStaged) {
        comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
        if (kind_.giftLine) tsl->setValue(1);
        tdzl->setValue(1);
        ttax->setValue(s_.defaultTaxRate.toDouble());
        tnote->clear();
        return;
    }

    QString sql;
    // Staged lines of all kinds sit in one table with columns of its own, so the aliases bring
    // both sources to the same names for the code below.
    if (mode_ == LineMode::ModifyStaged) {
        sql = QStringLiteral("SELECT ts_dj AS price, ts_dzl AS discount, ts_sl AS quantity, ts_tax AS rate, ts_note AS remark, "
                             "ts_lsj AS sale_price, dw_name, t_scrq FROM qvd_tempspxf2 WHERE id=?");
    } else {
        // The columns differ from kind to kind, and a null name means that the kind's lines have
        // no such column.
        const foundation::LineColumns& c = kind_.kind->line;
        // What the kind's lines lack reads as none.
        const auto column = [](const char* name, const char* none) {
            return name ? foundation::plainName(QLatin1String(name)) : QString::fromLatin1(none);
        };
        // A missing column is replaced by a constant that leaves the figures alone: discount reads
        // as 1, not 0, because a discount of 0 would turn the total into 0.
        sql = QStringLiteral("SELECT %1 AS price, %2 AS discount, %3 AS quantity, %4 AS rate, %5 AS remark, %6 AS sale_price, dw_name, ")
                  .arg(column(c.price, "0"), column(c.discount, "1"), column(c.quantity, "0"), column(c.taxRate, "0"), column(c.remark, "''"),
                       column(c.salePrice, "0"));
        // The date column is named only for kinds that use it, since naming a column the table
        // lacks would make the whole statement fail.
        sql += kind_.productionDate || kind_.batchDate || kind_.kind->linePolicy.batchDate ? QStringLiteral("t_scrq")
                                                                                           : QStringLiteral("'' AS t_scrq");
        sql += foundation::sqlWithNames(" FROM {lines} WHERE id=?", {{"{lines}", kind_.kind->lines}});
    }
    foundation::RowSet r = foundation::openSelect(db_, sql, {id_});
    r.next();
    // The stored tax-inclusive price is not read: it is derived again from price and rate.
    tdj->setValue(r.number(QStringLiteral("price")));
    tdzl->setValue(r.number(QStringLiteral("discount")));
    tsl->setValue(r.number(QStringLiteral("quantity")));
    ttax->setValue(r.number(QStringLiteral("rate")));
    tnote->setText(r.text(QStringLiteral("remark")));
    const QString unit = r.text(QStringLiteral("dw_name"));
    // A unit that is no longer in the list falls back to the first entry, and an empty list to no
    // choice at all.
    const int at = comDw->findText(unit);
    comDw->setCurrentIndex(at >= 0 ? at : (comDw->count() > 0 ? 0 : -1));
    if (kind_.stockLine) tgsj->setValue(r.number(QStringLiteral("sale_price")));
    const QString made = r.text(QStringLiteral("t_scrq"));
    // Kept as stored, because gatheredLine writes it back unchanged for lines whose date the
    // dialog does not let the user edit.
    keptDate_ = made;
    if (kind_.productionDate && !made.isEmpty()) {
        chkKong->setChecked(false);
        dateScrq->setDate(QDate::fromString(made, QStringLiteral("yyyy-MM-dd")));
    }
}

// Sets the visibility of the fields from the kind, the settings and the user's rights. The order
// counts: general rules first, then the blocks for stock and gift lines hide again what those
// rules may have shown.
void LineDialog::applyVisibility()
{
    if (kind_.sourceLines) {
        showAll({lscjjCaption, lscjj, ldjCaption, tdj, ldwCaption, comDw, ltaxCaption, ttax, ltaxPercent, ltaxdjCaption, ttaxdj,
                 ldzlCaption, tdzl, ldzlHint, lzjeCaption, tzje, lnoteFixed_, tnote, lscrqCaption, dateScrq, chkKong, lgqrqCaption,
                 lgqrq, cxPageControl1, lcbjCaption, tcbj, lsjCaption, tgsj},
                false);
        return;
    }
    // Whether the user may see the line's prices. On a sales line that is the right to sales
    // prices, on other lines the right to cost prices.
    const bool cost = kind_.salesLine ? s_.canSeeSalesPrice : s_.canSeeCostPrice;
    const QString scope = kind_.salesLine ? QStringLiteral("xs") : QStringLiteral("cj");
    showAll({lscjjCaption, lscjj}, cost && kind_.showLastPrice);
    showAll({ldjCaption, tdj, cxPageControl1}, cost);
    showAll({lzjeCaption, tzje}, cost && kind_.showTotal);
    showAll({ltaxCaption, ttax, ltaxPercent, ltaxdjCaption, ttaxdj}, foundation::isOnWithPriceRight(s_, s_.taxIncludedEnabled, scope));
    showAll({ldzlCaption, tdzl, ldzlHint}, foundation::isOnWithPriceRight(s_, s_.lineDiscountEnabled, scope));
    showAll({lcbjCaption, tcbj}, salesCostShown());
    if (kind_.salesLine) {
        // When sales prices may not be edited the total is hidden as well as the price disabled,
        // because a typed total would change the price or the discount through totalEdited.
        const bool editable = foundation::isNotOff(s_.allowEditSalesPrice);
        tdj->setEnabled(editable);
        ttaxdj->setEnabled(editable);
        showAll({lzjeCaption, tzje}, cost && editable && kind_.showTotal);
    }
    showAll({ldwCaption, comDw}, foundation::isOn(s_.multiUnitEnabled));
    showAll({lscrqCaption, dateScrq, chkKong, lgqrqCaption, lgqrq}, kind_.productionDate && shelfLife_ > 0);
    showAll({lsjCaption, tgsj}, false);
    if (kind_.stockLine) {
        showAll({lscjjCaption, lscjj, btnSpsj, ltaxCaption, ttax, ltaxPercent, ltaxdjCaption, ttaxdj, ldzlCaption, tdzl, ldzlHint,
                 lzjeCaption, tzje, lcbjCaption, tcbj, lnoteFixed_, tnote, cxPageControl1},
                false);
        // Exactly one of the two prices belongs to a stock line. Valued at sale price, the sale
        // price shows; otherwise the cost price does, and only to users who may see it.
        const bool atSalePrice = foundation::totalBySalePrice(s_);
        showAll({ldjCaption, tdj}, !atSalePrice && s_.canSeeCostPrice);
        showAll({lsjCaption, tgsj}, atSalePrice);
    }
    // A gift has neither price nor unit of its own.
    if (kind_.giftLine)
        showAll({lscjjCaption, lscjj, ldjCaption, tdj, btnSpsj, ldwCaption, comDw, ltaxCaption, ttax, ltaxPercent, ltaxdjCaption, ttaxdj,
                 ldzlCaption, tdzl, ldzlHint, lzjeCaption, tzje, lcbjCaption, tcbj},
                false);
    cxGridLs->applySession(s_);
    cxGridBj->applySession(s_);
}

// Closes both queries however the dialog is left, so no result stays open between two lines; edit
// opens them again.
void LineDialog::hideEvent(QHideEvent* event)
{
    Q_JhLs.close();
    Q_Zjbj.close();
    QDialog::hideEvent(event);
}

bool LineDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so the box never gets it. Both the key code and the
    // produced text are tested, as a layout may yield a minus from another key.
    if (watched == tsl && kind_.refuseMinusInQuantity && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Minus || key->text() == QLatin1String("-")) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- field interplay ----------------------------------------------------------------------

void LineDialog::recomputeTaxPrice()
{
    // The guard keeps the new value from starting taxPriceEdited, which would calculate the price
    // back from it.
    Quiet q(quiet_);
    // Only the price with tax is taken from the result, so discount 1, quantity 0 and factor 1 are
    // neutral fillers. Example: price 10 at rate 13 gives 11.3.
    ttaxdj->setValue(foundation::lineFigures(s_, tdj->value(), ttax->value(), 1, 0, 1).taxPrice);
}

void LineDialog::recomputeTotal()
{
    // Kinds without a total leave the box alone, and gatheredLine then does not take a total from
    // it either.
    if (!kind_.showTotal) return;
    Quiet q(quiet_);
    // From the tax-inclusive price as it stands, whichever field set it last: taken as a price
    // without tax at rate 0, the line rules give exactly quantity × price × discount.
    tzje->setValue(foundation::lineFigures(s_, ttaxdj->value(), 0, tdzl->value(), tsl->value(), 1).total);
}

void LineDialog::priceEdited()
{
    // The order matters: the total reads the tax-inclusive price that the first call has just set.
    recomputeTaxPrice();
    recomputeTotal();
}

void LineDialog::taxPriceEdited()
{
    {
        // Setting the price under the guard keeps priceEdited from running, which would rewrite
        // the tax-inclusive price while it is being typed.
        Quiet q(quiet_);
        const double rate = ttax->value();
        // Takes the tax out again: 11.3 at rate 13 gives 11.3 / 1.13 = 10. At rate 0 or less both
        // prices are the same.
        tdj->setValue(rate > 0 ? ttaxdj->value() / (1 + rate / 100) : ttaxdj->value());
    }
    recomputeTotal();
}

void LineDialog::totalEdited()
{
    // The total being typed stays as typed; what it came from follows it.
    Quiet q(quiet_);
    const double total = tzje->value();
    const double quantity = tsl->value();
    const double taxPrice = ttaxdj->value();
    const double rate = ttax->value();
    // With line discounts on, a typed total changes the discount and leaves the prices: total 90
    // for 10 pieces at 10 gives 90 / 100 = 0.9. If quantity or price is 0 there is nothing to
    // divide by and the discount stays.
    if (foundation::isOn(s_.lineDiscountEnabled)) {
        if (quantity != 0 && taxPrice != 0) tdzl->setValue(total / (taxPrice * quantity));
    } else if (quantity != 0) {
        // With discounts off the total sets the price instead: 226 for 2 pieces at rate 13 gives
        // 113 with tax and 100 without. A quantity of 0 leaves the prices as they are.
        const double price = total / quantity / (1 + rate / 100);
        tdj->setValue(price);
        ttaxdj->setValue(price * (1 + rate / 100));
    }
}

void LineDialog::unitChosen(int index)
{
    const QString unit = comDw->itemText(index);
    {
        Quiet q(quiet_);
        const foundation::LineContext c = lineContext();
        // Another unit brings another proposed price, and whatever price stood in the box is
        // replaced. The base unit at index 0 is asked for without a unit, just as openGoods does.
        tdj->setValue(index == 0 ? foundation::proposedPrice(db_, s_, *kind_.kind, c, goods_)
                                 : foundation::proposedPrice(db_, s_, *kind_.kind, c, goods_, unit));
        if (kind_.stockLine) tgsj->setValue(unitSalePrice(index == 0 ? QString() : unit));
    }
    // Run after the guard has ended, as the new price changes both the price with tax and the
    // total.
    recomputeTaxPrice();
    recomputeTotal();
}

void LineDialog::backToBaseUnit()
{
    // Guarded because unitChosen would otherwise fetch a proposed price from the database, only
    // for the caller to replace it at once.
    Quiet q(quiet_);
    if (comDw->count() > 0) comDw->setCurrentIndex(0);
}

// A price seen on a history or quotation row was a price in the base unit, without tax.
void LineDialog::takeBasePrice(double price)
{
    {
        // The rate goes to 0 so that the price with and without tax agree. The discount is left as
        // it is and still counts in the total.
        Quiet q(quiet_);
        tdj->setValue(price);
        ttax->setValue(0);
        ttaxdj->setValue(price);
    }
    recomputeTotal();
}

void LineDialog::historyChosen(int row)
{
    const GridRow r = cxGridLs->row(row);
    if (!r.isValid()) return;
    // The row's quantity and price are in the base unit, so the unit has to change before they are
    // taken over.
    backToBaseUnit();
    {
        Quiet q(quiet_);
        // Set before takeBasePrice, whose closing recalculation gives the total for this quantity.
        tsl->setValue(r.number(QString::fromLatin1(kind_.history.quantity)));
    }
    takeBasePrice(r.number(QString::fromLatin1(kind_.history.price)));
}

void LineDialog::quotationChosen(int row)
{
    const GridRow r = cxGridBj->row(row);
    if (!r.isValid()) return;
    // Only the price comes from a quotation; the quantity in the box stays and now counts in the
    // base unit.
    backToBaseUnit();
    const QuotationTable* quotes = quotationTableOfSide(kind_.kind->side);
    takeBasePrice(r.number(QString::fromLatin1(quotes ? quotes->price : "gb_bj")));
}

void LineDialog::showExpiry()
{
    if (!kind_.productionDate || shelfLife_ <= 0) return;
    // Production date plus shelf life in days: 2024-01-01 with 30 days shows 2024-01-31.
    lgqrq->setText(dateScrq->date().addDays(shelfLife_).toString(QStringLiteral("yyyy-MM-dd")));
}

// ---- OK -----------------------------------------------------------------------------------

EntryLine LineDialog::gatheredLine() const
{
    // An added line takes its dates and defaults fresh, while a changed one keeps what it was
    // stored with; both entry and staging have a mode of each sort.
    const bool newLine = mode_ == LineMode::NewLine || mode_ == LineMode::AddStaged;
    // A gift takes only quantity and remark from the user. Its barcode is looked up for the base
    // unit in ldw, and fillGiftLine completes the rest.
    if (kind_.giftLine) {
        EntryLine gift{.goods = goods_, .quantity = tsl->value()};
        gift.barcode = foundation::getUnitBarcode(db_, goods_, ldw->text(), false);
        gift.remark = foundation::sanitizeText(tnote->text().trimmed());
        gift.productionDate = newLine ? QString() : keptDate_;
        foundation::fillGiftLine(db_, s_, *kind_.kind, lineContext(), gift, newLine);
        return gift;
    }
    const bool units = foundation::isOn(s_.multiUnitEnabled);
    EntryLine line;
    line.goods = goods_;
    line.quantity = tsl->value();
    line.price = tdj->value();
    line.taxRate = ttax->value();
    line.taxPrice = ttaxdj->value();
    line.discount = tdzl->value();
    line.unit = comDw->currentText();
    // The factor converts the chosen unit to the base unit. With multiple units switched off the
    // quantity already is in the base unit, hence 1.
    line.factor = units ? foundation::getUnitFactor(db_, goods_, line.unit) : 1;
    line.barcode = foundation::getUnitBarcode(db_, goods_, line.unit, units);
    line.remark = foundation::sanitizeText(tnote->text().trimmed());
    if (kind_.productionDate && !chkKong->isChecked()) line.productionDate = dateScrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    // A new line gets its date from the goods' batch in the warehouse; a changed line keeps its
    // stored date, so correcting a quantity does not move it to another batch date.
    if (kind_.batchDate)
        line.productionDate = newLine ? foundation::getBatchDate(db_, goods_, target_.warehouse, QStringLiteral("1")) : keptDate_;
    else if (kind_.kind->linePolicy.batchDate && !newLine)
        line.productionDate = keptDate_;
    if (kind_.showTotal) line.total = tzje->value();
    // Must come before the assignments below: it supplies a sale price and a cost by the kind's
    // rules, and the values shown in the dialog then replace them.
    foundation::fillLine(db_, s_, *kind_.kind, lineContext(), line, newLine);
    // The sale price the dialog shows: a modified line's own until another unit is chosen.
    if (kind_.stockLine) line.salePrice = foundation::roundTo(tgsj->value(), s_.amountDecimals);
    // Without the cost right an edited line takes the cost of the document's date.
    if (salesCostShown()) line.cost = tcbj->value();
    return line;
}

// Builds the statement for earlier lines of the goods, joined to their headers for date, status
// and party. Names go in as text and values as parameters, whose order must follow the question
// marks: goods first, then the party if there is one.
foundation::SqlCondition lineHistoryStatement(const LineHistory& h, const QString& goods, const std::optional<QString>& party, int rows)
{
    QString sql = foundation::sqlWithNames(
        "SELECT l.id, h.{date} AS {date}, l.{number} AS {number}, l.{price} AS {price}, l.{quantity} AS {quantity}, "
        "l.{total} AS {total} FROM {lines} l JOIN {header} h ON h.{number}=l.{number} WHERE l.g_sn=?",
        {{"{date}", h.date},
         {"{number}", h.number},
         {"{price}", h.price},
         {"{quantity}", h.quantity},
         {"{total}", h.total},
         {"{lines}", h.lines},
         {"{header}", h.header},
         {"{status}", h.status}});
    // Unless the history asks for pending documents too, only headers with status 1 count.
    if (!h.pendingToo) sql += foundation::sqlWithNames(" AND h.{status}=1", {{"{status}", h.status}});
    foundation::SqlParams params{goods};
    // The filter needs both a party to look for and a header column to compare it with. A party
    // that is given but empty still filters, unlike one that is not given.
    if (party && h.party) {
        sql += foundation::sqlWithNames(" AND h.{party}=?", {{"{party}", h.party}});
        params << *party;
    }
    // Sorting decides which lines the limit keeps. The line id settles the order within one
    // document number.
    sql += h.newestNumberFirst ? foundation::sqlWithNames(" ORDER BY l.{number} DESC, l.id DESC", {{"{number}", h.number}})
                               : QStringLiteral(" ORDER BY l.id DESC");
    return {sql + QStringLiteral(" LIMIT ") + QString::number(rows), params};
}

// Gathers what price and cost rules need to know about the document. The date comes from the open
// entry if there is one, else from the pending document's header; with neither, as for staged
// lines, it stays empty.
foundation::LineContext lineContextOf(foundation::Db& db, const foundation::DocumentKind& kind, const LineTarget& target)
{
    QString date;
    if (target.entry) {
        date = target.entry->date();
    } else if (kind.header && !target.pendingNumber.isEmpty()) {
        date = foundation::getScalar(db,
                                     foundation::sqlWithNames("SELECT {date} FROM {header} WHERE {number}=? ORDER BY id LIMIT 1",
                                                              {{"{date}", kind.date}, {"{header}", kind.header}, {"{number}", kind.number}}),
                                     {target.pendingNumber});
    }
    // Cut to the day, as a stored date may carry a time behind its first ten characters.
    return {.party = target.party, .warehouse = target.warehouse, .date = date.left(10)};
}

foundation::LineContext LineDialog::lineContext() const
{
    return lineContextOf(db_, *kind_.kind, target_);
}

bool LineDialog::stockRefused()
{
    // The stock is kept in the base unit, so the quantity is converted before comparing: 3 boxes
    // of 12 count as 36 against the stock shown.
    const double factor = foundation::isOn(s_.multiUnitEnabled) ? foundation::getUnitFactor(db_, goods_, comDw->currentText()) : 1;
    // Against the stock the dialog shows; each OK is an add action of its own.
    foundation::StockAnswer answer;
    MessagePrompter ask;
    return !answer.allows(s_, *kind_.kind, lkc->text().toDouble(), tsl->value() * factor, ask, kind_.shortStockRefused,
                          kind_.shortStockAsked);
}

double LineDialog::unitSalePrice(const QString& unit) const
{
    // A throwaway line with just goods and unit is run through the ordinary line rules and only
    // its sale price is read, so the dialog shows the price those rules would store. If they give
    // none, the result is 0.
    foundation::EntryLine probe{.goods = goods_, .unit = unit};
    foundation::fillLine(db_, s_, *kind_.kind, lineContext(), probe, false);
    return probe.salePrice.value_or(0);
}

// One test for showing, loading and storing the cost, so that a cost the user could not see or
// edit is never written from the box.
bool LineDialog::salesCostShown() const
{
    return kind_.salesLine && kind_.saleChecks && foundation::isOn(s_.allowEditSalesCost) && s_.canEditSalesCost;
}

void LineDialog::loadSalesCost()
{
    // The cost the kind's policy gives a line of the goods at the document's date.
    EntryLine probe{.goods = goods_};
    foundation::fillLine(db_, s_, *kind_.kind, lineContext(), probe, false);
    tcbj->setValue(probe.cost.value_or(0));
    // New lines, and users who do not see the cost, stay with the cost by policy; only a visible
    // box on an existing line shows the stored one.
    if (!salesCostShown() || mode_ == LineMode::NewLine || mode_ == LineMode::AddStaged) return;
    const QString stored = mode_ == LineMode::ModifyStaged
                               ? foundation::getScalar(db_, QStringLiteral("SELECT ts_cbj2 FROM qvd_tempspxf2 WHERE id=?"), {id_})
                               : foundation::getScalar(db_, foundation::sqlWithNames("SELECT {cost} FROM {lines} WHERE id=?",
                                                                                     {{"{cost}", kind_.kind->line.baseCost},
                                                                                      {"{lines}", kind_.kind->lines}}),
                                                       {id_});
    tcbj->setValue(stored.toDouble());
}

// The price after discount against the purchase price and the cost of the chosen unit.
bool LineDialog::salesPriceRefused(double factor)
{
    // A negative number of decimals in the kind means that the ordinary amount decimals apply.
    // Both sides of each comparison are rounded alike, so a difference too small to show raises no
    // question.
    const int d = kind_.priceCheckDecimals >= 0 ? kind_.priceCheckDecimals : s_.amountDecimals;
    // Price without tax after discount: 100 at 0.8 sells for 80. With a purchase price of 7 and a
    // factor of 12 the unit was bought for 84, so the operator is asked.
    const double sold = foundation::roundTo(tdzl->value() * tdj->value(), d);
    const double bought =
        foundation::getScalar(db_, QStringLiteral("SELECT g_jj FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods_}).toDouble();
    // The questions come one after the other, and declining either refuses the line. The second is
    // asked only if the first did not arise or was confirmed.
    if (sold < foundation::roundTo(bought * factor, d) && !msg().confirm(QStringLiteral("打折后售价小于进价，继续销售吗?"))) return true;
    return sold < foundation::roundTo(tcbj->value() * factor, d) &&
           !msg().confirm(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?"));
}

void LineDialog::btnOKClick()
{
    if (kind_.sourceLines) {
        sourceLineOK();
        return;
    }
    const bool saleChecks = kind_.salesLine && kind_.saleChecks;
    // The plain checks come before those that may ask the operator something, so nobody confirms a
    // question about a line that is refused anyway.
    if (saleChecks && tdzl->value() <= 0) {
        refuseAt(*tdzl, QStringLiteral("打折率错误，重新输入！"));
        return;
    }
    // Besides refusing an empty line, this keeps the division by the quantity further down from
    // meeting a zero.
    if (tsl->value() == 0 || (kind_.negativeQuantityRefused && tsl->value() < 0)) {
        refuseAt(*tsl, text(kind_.zeroQuantityText));
        return;
    }
    if (saleChecks) {
        const QString refused = foundation::discountRefusal(s_, *kind_.kind, tdzl->value());
        if (!refused.isEmpty()) {
            refuseAt(*tdzl, refused);
            return;
        }
    }
    if (stockRefused()) {
        focusRefused(*tsl);
        return;
    }
    if (saleChecks &&
        salesPriceRefused(foundation::isOn(s_.multiUnitEnabled) ? foundation::getUnitFactor(db_, goods_, comDw->currentText()) : 1))
        return;
    // Held until the line is written: rounding the prices below must not start the handlers, which
    // would calculate a new total over the one the user accepted.
    Quiet q(quiet_);
    // Only a total was typed: it is the price of the whole quantity, undiscounted and untaxed.
    if (kind_.showTotal && tzje->value() > 0 && tdj->value() == 0) {
        // Example: total 100 for 4 pieces gives a price of 25, with and without tax.
        tdzl->setValue(1);
        ttax->setValue(0);
        tdj->setValue(tzje->value() / tsl->value());
        ttaxdj->setValue(tdj->value());
    }
    // Prices are rounded only now, and the total is not derived again: 100 for 3 pieces at two
    // decimals stores a price of 33.33 and still a total of 100.
    tdj->setValue(foundation::roundTo(tdj->value(), s_.amountDecimals));
    ttaxdj->setValue(foundation::roundTo(ttaxdj->value(), s_.amountDecimals));
    write(gatheredLine());
    wrote_ = true;
    accept();
}

// Sends the finished line where the mode says. id_ names the line to replace and is used only by
// the modes that change one.
void LineDialog::write(const EntryLine& line)
{
    const foundation::DocumentKind& kind = *kind_.kind;
    switch (mode_) {
    case LineMode::NewLine:
        // The document needs its number before the line is added, since lines are tied to their
        // header by it.
        target_.entry->ensureOwnNumber();
        target_.entry->appendLine(line);
        break;
    case LineMode::ModifyLine:
        target_.entry->rewriteLine(id_, line);
        break;
    case LineMode::ModifyPending: {
        // A pending document is not open in an entry here, so a temporary one is given its number
        // to reach the line.
        foundation::DocumentEntry pending(db_, s_, kind);
        pending.setNumber(target_.pendingNumber, {});
        pending.rewriteLine(id_, line, true);
        // Follows the rewriting because the header's totals have to include the changed line.
        foundation::updatePendingTotals(db_, s_, kind, target_.pendingNumber);
        break;
    }
    case LineMode::AddStaged:
        foundation::stageLine(db_, s_, line);
        break;
    case LineMode::ModifyStaged:
        foundation::restageLine(db_, s_, id_, line);
        break;
    }
}

// ---- a line against a source line --------------------------------------------------------

bool LineDialog::editSourceLine(LineMode mode, qint64 link, qint64 id, const LineTarget& target)
{
    // Sets the same state as edit, with the source line's id in link_ besides. The goods number
    // follows only once the source line has been read.
    mode_ = mode;
    link_ = link;
    id_ = id;
    target_ = target;
    wrote_ = false;
    s_.formGoodsNo = QString::number(link);

    const foundation::SourceMove& m = kind_.sourceLines();
    const foundation::SourceLine line = foundation::sourceLine(db_, m, link);
    // A source line that is gone, or goods that fail the conditions below, end the call before the
    // dialog shows; the caller gets false, as after a cancel.
    if (!line.found) return false;
    const foundation::Record goods =
        foundation::readRecord(db_,
                               QStringLiteral("SELECT g_name, gg_name, color_name, g_bz, g_sccs FROM qvd_goods "
                                              "WHERE g_sn=? AND g_jy=0 AND g_sn<>'00000000' LIMIT 1"),
                               {line.goods});
    if (goods.isEmpty()) return false;
    goods_ = line.goods;
    lsn->setText(line.goods);
    lname->setText(goods.text(QStringLiteral("g_name")));
    lgg->setText(goods.text(QStringLiteral("gg_name")));
    ldw->setText(line.unit);
    lcolor->setText(goods.text(QStringLiteral("color_name")));
    lbz->setText(goods.text(QStringLiteral("g_bz")));
    lsccs->setText(goods.text(QStringLiteral("g_sccs")));
    lkc->setText(foundation::getStockQty(db_, target.warehouse, line.goods));
    setQtyEditFormat(*tsl, s_);
    tjhsl->setText(QString::number(line.purchased));
    trksl->setText(QString::number(line.received));
    tjsn->setText(line.receipt);

    const QDate today = s_.clock.date();
    // Proposes what is still open on the source line: 100 with 40 already moved gives 60. The
    // modes that change a line replace this with its stored quantity.
    double quantity = line.purchased - line.received;
    QDate date = today;
    if (mode == LineMode::ModifyStaged) {
        // The search includes the operator's name as well as the id, so only a line staged by the
        // same operator is read.
        const foundation::Record r = foundation::readRecord(
            db_, QStringLiteral("SELECT ts_sl, t_jhrq FROM qvd_tempspxf2 WHERE id=? AND a_name=?"), {id, s_.operatorName});
        quantity = r.number(QStringLiteral("ts_sl"));
        date = dateOrFallback(r.text(QStringLiteral("t_jhrq")), today);
    } else if (mode == LineMode::ModifyLine || mode == LineMode::ModifyPending) {
        const foundation::Record r = foundation::readRecord(
            db_,
            foundation::sqlWithNames("SELECT {quantity} AS quantity, {delivery} AS delivery FROM {lines} WHERE id=?",
                                     {{"{quantity}", kind_.kind->line.quantity}, {"{delivery}", m.deliveryDate}, {"{lines}", kind_.kind->lines}}),
            {id});
        quantity = r.number(QStringLiteral("quantity"));
        date = dateOrFallback(r.text(QStringLiteral("delivery")), today);
    }
    {
        // The price boxes play no part here, so the quantity is set without starting the total
        // calculation.
        Quiet q(quiet_);
        tsl->setValue(quantity);
    }
    dateJhrq->setDate(date);
    applyVisibility();
    tsl->setFocus();
    tsl->selectAll();
    execModal(*this);
    return wrote_;
}

void LineDialog::sourceLineOK()
{
    const foundation::SourceMove& m = kind_.sourceLines();
    const double quantity = tsl->value();
    // The refusal is a text to show, and an empty one means that the quantity may be moved. The
    // dialog stays open so the quantity can be corrected.
    if (const QString refusal = foundation::moveQuantityRefusal(db_, m, link_, quantity); !refusal.isEmpty()) {
        refuseAt(*tsl, refusal);
        return;
    }
    // Goods leaving the warehouse: more than its stock closes the dialog without writing,
    // unless negative stock is allowed and the operator goes on.
    if (kind_.shortStockRefused
        && foundation::roundTo(quantity * foundation::getUnitFactor(db_, goods_, ldw->text()), 6) > lkc->text().toDouble()) {
        // The product of quantity and factor was rounded to 6 decimals before comparing, because
        // in doubles 3 × 0.1 comes out slightly above 0.3 and would count as short against a stock
        // of 0.3.
        const bool asks = foundation::isOn(s_.allowNegativeStock);
        if (!asks) msg().notice(QString::fromUtf8(kind_.shortStockRefused));
        if (!asks || !msg().confirm(QString::fromUtf8(kind_.shortStockAsked))) {
            reject();
            return;
        }
    }
    const QString date = dateJhrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    switch (mode_) {
    case LineMode::AddStaged:
        // A returned text is shown and the dialog stays open with wrote_ still false, so leaving
        // it afterwards reports that nothing was written.
        if (const QString repeated = foundation::stageSourceLine(db_, s_, m, link_, quantity, date, target_.number()); !repeated.isEmpty()) {
            msg().notice(repeated);
            return;
        }
        break;
    case LineMode::ModifyStaged:
        foundation::restageSourceLine(db_, s_, id_, quantity, date);
        break;
    case LineMode::ModifyLine:
        foundation::setMoveLine(db_, s_, m, id_, quantity, date, false);
        break;
    case LineMode::ModifyPending:
        // Whoever corrects a pending line answers for it.
        foundation::setMoveLine(db_, s_, m, id_, quantity, date, true);
        break;
    case LineMode::NewLine:
        if (!target_.entry) return;
        foundation::appendMoveLine(db_, s_, m, *target_.entry, link_, quantity, date);
        break;
    }
    wrote_ = true;
    accept();
}

void LineDialog::btnCancelClick()
{
    reject();
}

// Shows the "..." button beside the price and runs the given function when it is clicked. Call it
// once per dialog: every call adds a connection, and a second one would make a click run both
// functions. Stock and gift lines hide the button again when they open.
void LineDialog::offerPriceLevels(std::function<void()> open)
{
    btnSpsj->show();
    connect(btnSpsj, &QToolButton::clicked, this, [this, open = std::move(open)] {
        // The focus moves to the price first, so the operator is back at that box once the price
        // list has closed.
        tdj->setFocus();
        open();
    });
}

} // namespace tarv::ui
