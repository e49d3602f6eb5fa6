/*
 * Edits one exchange line in a modal dialog and saves it either to the operator's staging rows or
 * to a line already in a document, as the line mode decides. edit() loads the goods, the starting
 * values and the price history, then waits for the dialog to close. OK passes the entered values
 * through the refusal check, the stock check, the rounding and the write, in that order. Defaults,
 * refusal, calculation and writing are free functions that know nothing of the dialog; the dialog
 * keeps the mode, row id, goods and target they need between opening and saving.
 */
#include "sales/xshh_sele.h"

#include "foundation/db/record.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "ui/currencyedit.h"
#include "ui/document/linedialog.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::sales {

using ui::LineMode;

namespace {

// The control names must stay equal to the names the constructor gives the two buttons.
const std::vector<ui::FormAction<TF_Xshh_Sele>> exchangeLineActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Xshh_Sele::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Xshh_Sele::btnCancelClick},
};

// The customer's price history of the goods: what was sold, newest line first.
const ui::LineHistory& exchangeHistory()
{
    static const ui::LineHistory h =
        ui::lineHistoryOf(foundation::kinds::sale(), "客户消费该商品记录", "销售日期", "销售单价", false);
    return h;
}

// The grade's own price of the goods (g_sj1 … g_sj5 for the grades 1001 … 1005), else its sales price.
double exchangeGradePrice(const foundation::Record& goods, const QString& grade)
{
    // The fourth character of the grade picks the column: "1003" reads g_sj3. "1000", a grade
    // shorter than four characters or a digit outside 1 to 5 gives g_sj, and so does a grade price
    // of 0, which counts as not set.
    const double retail = goods.number(QStringLiteral("g_sj"));
    if (grade == QLatin1String("1000") || grade.size() < 4) return retail;
    const QChar level = grade.at(3);
    if (level < QLatin1Char('1') || level > QLatin1Char('5')) return retail;
    const double graded = goods.number(QStringLiteral("g_sj") + level);
    return graded != 0 ? graded : retail;
}

// Rounds only when the parameter asks for separately rounded totals; otherwise the total keeps
// every decimal that the multiplication produced.
double roundedTotal(const foundation::SystemParameters& s, double x)
{
    return foundation::isOn(s.roundTotalsSeparately) ? foundation::roundTo(x, s.totalDecimals.toInt()) : x;
}

ui::CurrencyEdit* exchangeBox(const char* name, QWidget* parent)
{
    return ui::named(new ui::CurrencyEdit(parent), name);
}

} // namespace

// New lines start from a proposed price, changed lines from their stored row. Both begin with the
// grade price, so if the stored row has gone in the meantime the dialog still opens with that
// price in both directions.
ExchangeLineInput exchangeLineDefaults(foundation::Db& db, const foundation::Session& s, LineMode mode, const QString& goods, qint64 id,
                                       const ui::LineTarget& target)
{
    ExchangeLineInput in;
    const foundation::Record g =
        foundation::readRecord(db, QStringLiteral("SELECT g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5 FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods});
    // Unknown goods start at price 0, which exchangeLineRefusal accepts.
    in.priceOut = g.isEmpty() ? 0 : exchangeGradePrice(g, foundation::getCustomerPriceGrade(db, s, target.party));
    in.priceBack = in.priceOut;
    switch (mode) {
    case LineMode::NewLine:
    case LineMode::AddStaged: {
        // A price found for this customer and goods takes precedence over the grade price and
        // fills both directions; an empty answer leaves the grade price standing.
        const QString proposed = foundation::getCustomerGoodsPrice(db, s, target.party, goods);
        if (!proposed.isEmpty()) in.priceOut = in.priceBack = proposed.toDouble();
        break;
    }
    case LineMode::ModifyStaged: {
        // The braces below fill the input by position: price out, quantity out, price back,
        // quantity back, note. That differs from the order of the SELECT, so the values are
        // fetched by name.
        const foundation::Record r = foundation::readRecord(
            db, QStringLiteral("SELECT ts_dj, ts_sl, ts_note, ts_lsj, ts_taxdj FROM qvd_tempspxf WHERE id=? LIMIT 1"), {id});
        if (r.isEmpty()) break;
        in = {r.number(QStringLiteral("ts_dj")), r.number(QStringLiteral("ts_sl")), r.number(QStringLiteral("ts_taxdj")),
              r.number(QStringLiteral("ts_lsj")), r.text(QStringLiteral("ts_note"))};
        break;
    }
    case LineMode::ModifyLine:
    case LineMode::ModifyPending: {
        const foundation::Record r = foundation::readRecord(
            db, QStringLiteral("SELECT ls_dj, ls_sl, ls_bz, ls_sl2, ls_dj2 FROM qvd_xshhsp WHERE id=? LIMIT 1"), {id});
        if (r.isEmpty()) break;
        in = {r.number(QStringLiteral("ls_dj")), r.number(QStringLiteral("ls_sl")), r.number(QStringLiteral("ls_dj2")),
              r.number(QStringLiteral("ls_sl2")), r.text(QStringLiteral("ls_bz"))};
        break;
    }
    }
    return in;
}

// Returns the message to show, or an empty string when the line is acceptable. Quantities out 0
// and back 3 pass, out 0 and back 0 do not, and a negative quantity is refused even if the other
// one is positive. A price of 0 is allowed.
QString exchangeLineRefusal(const ExchangeLineInput& in)
{
    // A line may only give out or only take back, not neither.
    if (in.quantityOut == 0 && in.quantityBack == 0) return QStringLiteral("数量不能为0，重新输入！");
    if (in.quantityOut < 0 || in.quantityBack < 0) return QStringLiteral("数量不能小于0，重新输入！");
    if (in.priceOut < 0 || in.priceBack < 0) return QStringLiteral("价格不能小于0，重新输入！");
    return {};
}

// Prices are rounded before they are multiplied, so the amount agrees with the prices stored
// beside it. Quantities are taken as entered.
ExchangeLineValues exchangeLineValues(foundation::Db& db, const foundation::SystemParameters& s, const QString& goods,
                                      const QString& warehouse, const ExchangeLineInput& in)
{
    ExchangeLineValues v;
    v.priceOut = foundation::roundTo(in.priceOut, s.amountDecimals);
    v.priceBack = foundation::roundTo(in.priceBack, s.amountDecimals);
    v.quantityOut = in.quantityOut;
    v.quantityBack = in.quantityBack;
    v.cost = foundation::getExchangeCostPrice(db, s, goods, warehouse);
    // Net of both directions: 2 out at 30 and 1 back at 20 gives 40, while 1 out at 30 and 2 back
    // at 20 gives -10. A negative amount is therefore a valid result.
    v.amount = roundedTotal(s, in.quantityOut * v.priceOut - in.quantityBack * v.priceBack);
    // Cost follows the net quantity at a single cost price: 2 out and 1 back at cost 12 gives 12,
    // and equal quantities give 0.
    v.costTotal = roundedTotal(s, (in.quantityOut - in.quantityBack) * v.cost);
    v.note = foundation::sanitizeText(in.note.trimmed());
    return v;
}

// Staged rows belong to an operator through a_name, which is how the picker's list and
// copyExchangeStaging find them. The two document modes write straight to qvd_xshhsp and need no
// staging.
void writeExchangeLine(foundation::Db& db, const foundation::Session& s, LineMode mode, qint64 id, const QString& goods,
                       const ExchangeLineValues& v)
{
    switch (mode) {
    case LineMode::NewLine:
    case LineMode::AddStaged:
        // The literal 1 goes into ts_dzl; with 0 the row would be missing from the picker's list,
        // which asks for ts_dzl>0.
        foundation::execSql(db,
                            QStringLiteral("INSERT INTO qvd_tempspxf (g_sn, ts_dj, ts_taxdj, ts_sl, ts_lsj, ts_zje, ts_dzl, a_name, ts_cbj, "
                                           "ts_zcb, ts_note) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                            {goods, v.priceOut, v.priceBack, v.quantityOut, v.quantityBack, v.amount, s.operatorName, v.cost, v.costTotal,
                             v.note});
        return;
    case LineMode::ModifyStaged:
        // The a_name condition keeps the update to the operator's own staging rows, even if the id
        // is another operator's.
        foundation::execSql(db,
                            QStringLiteral("UPDATE qvd_tempspxf SET ts_dj=?, ts_taxdj=?, ts_sl=?, ts_lsj=?, ts_zje=?, ts_cbj=?, ts_zcb=?, "
                                           "ts_note=? WHERE id=? AND a_name=?"),
                            {v.priceOut, v.priceBack, v.quantityOut, v.quantityBack, v.amount, v.cost, v.costTotal, v.note, id,
                             s.operatorName});
        return;
    case LineMode::ModifyLine:
    case LineMode::ModifyPending: {
        // A line of an exchange audited meanwhile stays as it was booked; a pending exchange's line
        // becomes the operator's.
        const bool takeOver = mode == LineMode::ModifyPending;
        // Parameters bind by position. The operator's name has to come between the note and the
        // id, because the optional a_name=? stands between ls_bz=? and the WHERE clause.
        foundation::SqlParams values{v.priceOut, v.priceBack, v.quantityOut, v.quantityBack, v.amount, v.cost, v.costTotal, v.note};
        if (takeOver) values << s.operatorName;
        values << id;
        // The audit test is part of the UPDATE itself instead of a read before it. With the header
        // at ls_status 1 the statement matches no row and changes nothing, without raising an
        // error.
        foundation::execSql(db,
                            QStringLiteral("UPDATE qvd_xshhsp SET ls_dj=?, ls_dj2=?, ls_sl=?, ls_sl2=?, ls_zje=?, ls_cbj=?, ls_zcb=?, ls_bz=?")
                                + (takeOver ? QStringLiteral(", a_name=?") : QString())
                                + QStringLiteral(" WHERE id=? AND NOT EXISTS (SELECT 1 FROM qvd_xshhd h "
                                                 "WHERE h.gl_djh=qvd_xshhsp.gl_djh AND h.ls_status=1)"),
                            values);
        return;
    }
    }
}

// Builds the controls only; everything that depends on the line, the session's formats or the
// price rights is set by edit() at each opening.
TF_Xshh_Sele::TF_Xshh_Sele(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), Q_XsLs(c.db, QStringLiteral("Q_XsLs"))
{
    setObjectName(QStringLiteral("TF_Xshh_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));

    const auto value = [this](const char* name) { return ui::named(new QLabel(this), name); };
    gsn = value("gsn");
    gname = value("gname");
    ggname = value("ggname");
    dwname = value("dwname");
    gsccs = value("gsccs");
    colorname = value("colorname");
    gbz = value("gbz");
    gkc = value("gkc");
    tgsj = exchangeBox("tgsj", this);
    tsl = exchangeBox("tsl", this);
    tgsj2 = exchangeBox("tgsj2", this);
    tsl2 = exchangeBox("tsl2", this);
    tbz = ui::named(new QLineEdit(this), "tbz");
    tbz->setMaxLength(32);

    auto* fields = new QGridLayout;
    // Each logical column takes two grid columns, caption then widget, so col 1 lands in grid
    // columns 2 and 3. The note below spans three columns to reach the same right edge.
    const auto row = [&](int r, int col, const char* text, QWidget* w) {
        fields->addWidget(ui::caption(text, this), r, col * 2);
        fields->addWidget(w, r, col * 2 + 1);
    };
    row(0, 0, "商品编号：", gsn);
    row(0, 1, "商品名称：", gname);
    row(1, 0, "规格型号：", ggname);
    row(1, 1, "单位：", dwname);
    row(2, 0, "生产厂商：", gsccs);
    row(2, 1, "颜色：", colorname);
    row(3, 0, "商品备注：", gbz);
    row(3, 1, "当前库存：", gkc);
    row(4, 0, "换出单价", tgsj);
    row(4, 1, "换出数量", tsl);
    row(5, 0, "退回单价", tgsj2);
    row(5, 1, "退回数量", tsl2);
    fields->addWidget(ui::caption("备注：", this), 6, 0);
    fields->addWidget(tbz, 6, 1, 1, 3);

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    cxTab1 = ui::named(new QWidget, "cxTab1");
    const ui::LineHistory& h = exchangeHistory();
    cxPage->addTab(cxTab1, QString::fromUtf8(h.caption));
    cxGridView = ui::named(new ui::Grid(cxTab1), "cxGridView");
    // Field names come from the history description, so the grid follows the statement built from
    // the same description. Captions are read as UTF-8 because they hold Chinese text; the field
    // names are plain Latin-1.
    cxGridView->setColumns({
        {.field = QString::fromLatin1(h.date), .caption = QString::fromUtf8(h.dateCaption), .width = 90},
        {.field = QString::fromLatin1(h.number), .caption = QStringLiteral("单据号"), .width = 110},
        {.field = QString::fromLatin1(h.price), .caption = QString::fromUtf8(h.priceCaption), .priceRight = ui::PriceRight::SalesPrice,
         .kind = ui::ColumnKind::Price},
        {.field = QString::fromLatin1(h.quantity), .caption = QStringLiteral("数量"), .kind = ui::ColumnKind::Quantity},
        {.field = QString::fromLatin1(h.total), .caption = QStringLiteral("总金额"), .priceRight = ui::PriceRight::SalesPrice,
         .kind = ui::ColumnKind::Total},
    });
    cxGridView->setKeyField(QStringLiteral("id"));
    cxGridView->setModel(&Q_XsLs);
    (new QVBoxLayout(cxTab1))->addWidget(cxGridView);
    connect(cxGridView, &ui::Grid::activated, this, [this](int r) { historyChosen(r); });

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(cxPage, 1);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    resize(620, 480);
    // Comes last because the action table refers to the buttons by name, and they must exist
    // first.
    actions_ = new ui::FormActions(*this, exchangeLineActions);
}

TF_Xshh_Sele::~TF_Xshh_Sele() = default;

// Returns true only if OK wrote the line; leaving by cancel gives false. The members are set first
// because openGoods, openHistory and the OK handler read them rather than the arguments.
bool TF_Xshh_Sele::edit(LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target)
{
    mode_ = mode;
    goods_ = goods;
    id_ = id;
    target_ = target;
    // Cleared at each opening, or an earlier save would make a later cancel look like a written
    // line.
    wrote_ = false;
    cxPage->setCurrentWidget(cxTab1);
    for (ui::CurrencyEdit* e : {tgsj, tgsj2}) ui::setAmountEditFormat(*e, s_);
    for (ui::CurrencyEdit* e : {tsl, tsl2}) ui::setQtyEditFormat(*e, s_);
    cxGridView->applySession(s_);
    openGoods();
    const ExchangeLineInput in = exchangeLineDefaults(db_, s_, mode, goods, id, target);
    tgsj->setValue(in.priceOut);
    tsl->setValue(in.quantityOut);
    tgsj2->setValue(in.priceBack);
    tsl2->setValue(in.quantityBack);
    tbz->setText(in.note);
    openHistory();
    const bool seePrice = s_.canSeeSalesPrice;
    // A hidden price box still holds its default, and btnOKClick reads it, so an operator without
    // the price right saves the line with the proposed or stored price. A visible box can be
    // edited unless the setting is off.
    for (ui::CurrencyEdit* e : {tgsj, tgsj2}) {
        e->setVisible(seePrice);
        e->setEnabled(!(seePrice && !foundation::isNotOff(s_.allowEditSalesPrice)));
    }
    s_.runMode.clear();
    tsl->setFocus();
    // Blocks until accept() or reject(); btnOKClick has set wrote_ by the time this returns.
    ui::execModal(*this);
    return wrote_;
}

void TF_Xshh_Sele::openGoods()
{
    const foundation::Record g = foundation::readRecord(
        db_, QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods_});
    gsn->setText(g.text(QStringLiteral("g_sn")));
    gname->setText(g.text(QStringLiteral("g_name")));
    ggname->setText(g.text(QStringLiteral("gg_name")));
    dwname->setText(g.text(QStringLiteral("dw_name")));
    gsccs->setText(g.text(QStringLiteral("g_sccs")));
    colorname->setText(g.text(QStringLiteral("color_name")));
    gbz->setText(g.text(QStringLiteral("g_bz")));
    // This label is more than display: stockRefused parses its text back into a number, so it must
    // hold the bare quantity. It shows the stock as it was when the dialog opened.
    gkc->setText(foundation::getStockQty(db_, target_.warehouse, goods_));
}

void TF_Xshh_Sele::openHistory()
{
    // An empty setting counts as on: the customer's own purchases of the goods.
    const bool byCustomer = s_.showCustomerHistory != QLatin1String("0") && s_.showCustomerHistory != QLatin1String("False");
    // Without a customer the statement is built for the goods alone.
    const foundation::SqlCondition st =
        ui::lineHistoryStatement(exchangeHistory(), goods_, byCustomer ? std::optional<QString>(target_.party) : std::nullopt, 10);
    foundation::openQuery(Q_XsLs, st.text, st.values);
}

// Picking a past sale replaces the given-out price and quantity; the taken-back boxes and the note
// keep what was entered.
void TF_Xshh_Sele::historyChosen(int row)
{
    const ui::GridRow r = cxGridView->row(row);
    if (!r.isValid()) return;
    tgsj->setValue(r.number(QString::fromLatin1(exchangeHistory().price)));
    tsl->setValue(r.number(QString::fromLatin1(exchangeHistory().quantity)));
}

// True means do not save. With 5 in stock, 5 out passes silently and 6 out goes on to the setting:
// off refuses with a notice, otherwise the operator decides. The returned quantity is not offset,
// so 6 out and 6 back still asks. An empty or unreadable stock text counts as 0.
bool TF_Xshh_Sele::stockRefused()
{
    // Only what is given out leaves the warehouse; what comes back is never too much.
    if (tsl->value() <= gkc->text().toDouble()) return false;
    if (!foundation::isNotOff(s_.allowNegativeStock)) {
        ui::msg().notice(QStringLiteral("库存数量小于销售数量，不能出库！"));
        return true;
    }
    return !ui::msg().confirm(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
}

// Each early return leaves the dialog open with the input intact. Plain input errors are reported
// before the stock question, so nobody confirms negative stock for a line that would then be
// refused.
void TF_Xshh_Sele::btnOKClick()
{
    const ExchangeLineInput in{tgsj->value(), tsl->value(), tgsj2->value(), tsl2->value(), tbz->text()};
    if (const QString refused = exchangeLineRefusal(in); !refused.isEmpty()) {
        ui::msg().notice(refused);
        return;
    }
    if (stockRefused()) return;
    // Cost and rounding are worked out at this moment, not when the dialog opened, so the stored
    // cost is the one valid at saving.
    writeExchangeLine(db_, s_, mode_, id_, goods_, exchangeLineValues(db_, s_, goods_, target_.warehouse, in));
    wrote_ = true;
    accept();
}

void TF_Xshh_Sele::btnCancelClick()
{
    reject();
}

// Enter moves to the next field instead of reaching QDialog, which would press the default button
// and could end the entry halfway. Other keys keep the dialog's normal handling.
void TF_Xshh_Sele::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing by either button hides the dialog, so the history query is released here; openHistory
// runs it again at the next edit().
void TF_Xshh_Sele::hideEvent(QHideEvent* event)
{
    Q_XsLs.close();
    QDialog::hideEvent(event);
}

} // namespace tarv::sales
