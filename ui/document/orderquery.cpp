/*
 * Turns a short OrderQueryShape into the full description of a query tab with two views, one of
 * orders and one of order lines, and places that tab in a document window. buildOrderQuery() takes
 * table and column names from the DocumentKind, fills them into SQL patterns and pairs each
 * statement with its grid columns, footers and search fields. orderQueryKind() keeps the result
 * per shape for the rest of the program, because the descriptor holds raw pointers into texts
 * stored beside it. OrderQueryTab hands that descriptor to its QueryTab base and then looks up the
 * controls the base has made. addTo() connects the finished tab to the window and its hooks.
 */
#include "ui/document/orderquery.h"

#include "foundation/documents/kinds.h"
#include "ui/document/documentwindow.h"
#include "ui/document/pendingtab.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <deque>
#include <map>
#include <memory>

namespace tarv::ui {

namespace {

// The kind's statements and key fields live as long as the descriptor that points at them.
struct BuiltOrderQuery {
    // A deque's push_back leaves existing elements where they are, so pointers handed out by
    // keep() hold while more texts are added.
    std::deque<QByteArray> texts;
    QueryTabKind kind;

    // Stores the text and returns a pointer valid as long as this object. Latin-1 is enough for
    // statements and column names but would lose Chinese characters, so captions are passed on as
    // their own UTF-8 literals instead.
    const char* keep(const QString& text)
    {
        texts.push_back(text.toLatin1());
        return texts.back().constData();
    }
};

// Fills the names of one document kind and its partner table into a pattern: with a date column
// called j_jhrq, "h.{date}" becomes "h.j_jhrq". The braces are part of each token, so {price}
// can't match inside {taxprice}. A pattern may use just the tokens listed here; a new one needs an
// entry in this table.
QString orderSql(const foundation::DocumentKind& k, const char* pattern)
{
    const foundation::PartyTable p = foundation::partyTable(k.side);
    const foundation::LineColumns& c = k.line;
    return foundation::sqlWithNames(pattern, {{"{header}", k.header},       {"{number}", k.number},          {"{date}", k.date},
                                              {"{status}", k.status},       {"{checker}", k.checker},        {"{checkdate}", k.checkDate},
                                              {"{party}", k.party},         {"{payable}", k.payable},        {"{paid}", k.paid},
                                              {"{note}", k.note},           {"{account}", k.account},        {"{lines}", k.lines},
                                              {"{linenumber}", k.lineNumber}, {"{price}", c.price},          {"{discount}", c.discount},
                                              {"{rate}", c.taxRate},        {"{taxprice}", c.taxPrice},      {"{amount}", c.amount},
                                              {"{taxamount}", c.taxAmount}, {"{moved}", c.moved},            {"{qty}", c.quantity},
                                              {"{total}", c.total},         {"{remark}", c.remark},          {"{ptable}", p.table},
                                              {"{pkey}", p.key},            {"{pname}", p.name},             {"{pjm}", p.shortCode}});
}

// Requires a prefix that findKind() knows. Columns, statements and search fields are built from
// the same DocumentKind, so the field a grid column asks for and the name the statement returns
// stay equal.
std::unique_ptr<BuiltOrderQuery> buildOrderQuery(const OrderQueryShape& shape)
{
    const foundation::DocumentKind& k = *foundation::findKind(QLatin1String(shape.prefix));
    const foundation::LineColumns& c = k.line;
    const QString pname = QLatin1String(foundation::partyTable(k.side).name);
    auto b = std::make_unique<BuiltOrderQuery>();
    // Statements go through keep(), since the descriptor takes plain char pointers and the QString
    // made by orderSql() is gone at the end of the expression.
    const auto sql = [&](const char* pattern) { return b->keep(orderSql(k, pattern)); };
    // The search fields carry table aliases, so each list fits only the statement of its own view.
    const auto fields = [&](std::initializer_list<const char*> patterns) {
        std::vector<const char*> out;
        for (const char* f : patterns) out.push_back(sql(f));
        return out;
    };
    const auto f = [](const char* column) { return QLatin1String(column); };
    const PriceRight right = shape.priceRight;

    // A column the shape doesn't want remains in the list with shown set to false, so the column
    // order is the same for all shapes.
    const GridColumn discount{.field = f(c.discount), .caption = QStringLiteral("折扣"), .width = 60, .kind = ColumnKind::Number,
                              .shown = shape.discountShown};
    // dj is no stored column: the detail statement computes it as price times discount, so a price
    // of 20 with a discount of 0.9 gives 18. The line view's statement doesn't return it, which is
    // why that view has only the discount itself.
    const GridColumn discounted{.field = QStringLiteral("dj"), .caption = QStringLiteral("折后价"), .priceRight = right,
                                .kind = ColumnKind::Price, .shown = shape.discountShown};
    // Shown or hidden together by taxShown, which covers the untaxed amount as well as the rate,
    // the taxed price and the tax.
    const auto tax = [&](const char* field, const char* caption, ColumnKind kind, int width = 80) {
        return GridColumn{.field = f(field), .caption = QString::fromUtf8(caption), .width = width, .kind = kind, .shown = shape.taxShown};
    };
    // These columns carry the shape's price right, which ties them to the user's permission to see
    // prices.
    const auto priced = [&](const char* field, const char* caption, ColumnKind kind, int width = 80) {
        return GridColumn{.field = f(field), .caption = QString::fromUtf8(caption), .width = width, .priceRight = right, .kind = kind};
    };
    const GridColumn originalNo{.field = QStringLiteral("gl_djh2"), .caption = QStringLiteral("原始单号"), .width = 100,
                                .shown = shape.originalNoShown};

    // Each field must be returned by the first view's SELECT below. The hidden columns at the end
    // keep the id and the partner, warehouse and staff keys available in the row without showing
    // them.
    std::vector<GridColumn> orders = {
        {.field = QStringLiteral("gl_djh"), .caption = QStringLiteral("单据号"), .width = 110},
        {.field = f(k.date), .caption = QStringLiteral("开单日期"), .width = 80},
        {.field = pname, .caption = QString::fromUtf8(shape.partyCaption), .width = 140},
        {.field = QStringLiteral("ck_name"), .caption = QStringLiteral("仓库名称"), .width = 90},
        priced(k.payable, shape.payableCaption, ColumnKind::Amount),
        priced(k.paid, shape.paidCaption, ColumnKind::Amount),
        {.field = f(k.checker), .caption = QStringLiteral("审核人")},
        {.field = f(k.checkDate), .caption = QStringLiteral("审核日期"), .width = 80},
        originalNo,
        {.field = QStringLiteral("a_name"), .caption = QStringLiteral("操作员")},
        {.field = QStringLiteral("u_name"), .caption = QStringLiteral("经办人")},
        {.field = f(k.note), .caption = QStringLiteral("备注"), .width = 160},
        hiddenColumn("id"), hiddenColumn(k.party), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
    };
    // The detail statement returns l.* plus dj and some goods columns, so fields that aren't goods
    // columns or dj, such as dw_name and a_name, have to exist in the lines table itself.
    std::vector<GridColumn> orderLines = {
        {.field = QStringLiteral("gl_djh"), .caption = QStringLiteral("单据号"), .width = 110},
        {.field = QStringLiteral("g_sn"), .caption = QStringLiteral("商品编号"), .width = 90},
        {.field = QStringLiteral("g_name"), .caption = QStringLiteral("商品名称"), .width = 140},
        {.field = QStringLiteral("gg_name"), .caption = QStringLiteral("规格型号")},
        {.field = QStringLiteral("color_name"), .caption = QStringLiteral("颜色"), .width = 60},
        {.field = QStringLiteral("dw_name"), .caption = QStringLiteral("单位"), .width = 50},
        priced(c.price, "单价", ColumnKind::Price),
        discount,
        discounted,
        quantityColumn(c.quantity, "订单数量"),
        tax(c.amount, "金额", ColumnKind::Amount),
        tax(c.taxRate, "税率", ColumnKind::Number, 60),
        tax(c.taxPrice, "含税单价", ColumnKind::Price),
        tax(c.taxAmount, "税金", ColumnKind::Amount),
        priced(c.total, "总金额", ColumnKind::Amount),
        quantityColumn(c.moved, shape.movedCaption),
        {.field = QStringLiteral("a_name"), .caption = QStringLiteral("操作员")},
        {.field = f(c.remark), .caption = QStringLiteral("备注"), .width = 120},
        hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn(c.baseQuantity),
        hiddenColumn("g_sptm"),
    };
    // One row per order line, with partner, warehouse and staff repeated from its order. The
    // partner's heading is partyLineCaption here, not the partyCaption of the order list.
    std::vector<GridColumn> lines = {
        {.field = f(k.date), .caption = QStringLiteral("开单日期"), .width = 80},
        {.field = QStringLiteral("gl_djh"), .caption = QStringLiteral("单据号"), .width = 110},
        {.field = QStringLiteral("g_sn"), .caption = QStringLiteral("商品编号"), .width = 90},
        {.field = QStringLiteral("g_name"), .caption = QStringLiteral("商品名称"), .width = 140},
        priced(c.price, "单价", ColumnKind::Price),
        discount,
        tax(c.taxRate, "税率", ColumnKind::Number, 60),
        tax(c.taxPrice, "含税单价", ColumnKind::Price),
        tax(c.amount, "金额", ColumnKind::Amount),
        tax(c.taxAmount, "税额", ColumnKind::Amount),
        quantityColumn(c.moved, shape.movedCaption),
        quantityColumn(c.quantity, "订单数量"),
        priced(c.total, "总金额", ColumnKind::Amount),
        {.field = QStringLiteral("dw_name"), .caption = QStringLiteral("单位"), .width = 50},
        {.field = QStringLiteral("gg_name"), .caption = QStringLiteral("规格型号")},
        {.field = pname, .caption = QString::fromUtf8(shape.partyLineCaption), .width = 140},
        {.field = QStringLiteral("ck_name"), .caption = QStringLiteral("仓库名称"), .width = 90},
        {.field = QStringLiteral("u_name"), .caption = QStringLiteral("经办人")},
        {.field = f(k.checker), .caption = QStringLiteral("审核人")},
        {.field = f(k.checkDate), .caption = QStringLiteral("审核日期"), .width = 80},
        {.field = f(c.remark), .caption = QStringLiteral("备注"), .width = 120},
        hiddenColumn("id"),
    };
    // The field passed to a footer must be a column of the same grid; counts use a column of that
    // grid too.
    const auto amountSum = [&](const char* field) { return GridFooter::sum(f(field), ColumnKind::Amount); };
    const auto quantitySum = [&](const char* field) { return GridFooter::sum(f(field), ColumnKind::Quantity); };

    // The order of the views is fixed: OrderQueryTab reads the order view as 0 and the line view
    // as 1. Both show only orders of status 1, the first by its WHERE, the second by its inner
    // join to the header, which drops lines of other orders. WHERE 1=1 leaves room for conditions
    // joined with AND. Partner, warehouse, staff and goods are left joins, so a row whose partner
    // record is missing still appears. Alias g means the partner in both lists but the goods in
    // the detail statement; the line view calls the goods d.
    b->kind = QueryTabKind{
        .prefix = shape.prefix,
        .dateColumn = sql("h.{date}"),
        .warehouseCaption = shape.warehouseCaption,
        .keyCaption = shape.keyCaption,
        .views = {
            {.radio = "rDjb",
             .caption = "单据表",
             .panel = "RzPanel_Djb",
             .list = {.name = "cxGrid31View",
                      .query = "Q_Cgd",
                      .columns = orders,
                      .footers = {GridFooter::count(QStringLiteral("gl_djh")), amountSum(k.payable), amountSum(k.paid)}},
             .select = sql("SELECT h.id, h.gl_djh, h.{date}, g.{pname}, c.ck_name, h.{payable}, h.{paid}, h.{checker}, h.{checkdate}, "
                           "h.gl_djh2, h.a_name, u.u_name, h.{note}, h.{party}, h.ck_sn, h.u_sn FROM {header} h "
                           "LEFT JOIN {ptable} g ON g.{pkey}=h.{party} LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
                           "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h.{status}=1"),
             .tail = " ORDER BY h.id DESC",
             .keyFields = fields({"h.gl_djh", "h.{note}", "g.{pname}", "g.{pjm}", "g.{pkey}"}),
             .detail = QueryDetail{
                 .grid = {.name = "cxGrid32View",
                          .query = "Q_Cgsp",
                          .columns = orderLines,
                          .footers = {GridFooter::count(QStringLiteral("gl_djh")), amountSum(c.total), quantitySum(c.quantity),
                                      amountSum(c.taxAmount), amountSum(c.amount), quantitySum(c.moved)}},
                 .caption = "单据的详细信息：",
                 .label = "LMsg",
                 .labelFields = {b->keep(pname)},
                 .select = sql("SELECT l.*, l.{price}*l.{discount} AS dj, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz "
                               "FROM {lines} l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1")},
             .documents = true},
            {.radio = "rMxb",
             .caption = "明细表",
             .panel = "RzPanel_Mxb",
             .list = {.name = "cxGrid33View",
                      .query = "Q_Cgsp2",
                      .columns = lines,
                      .footers = {GridFooter::count(f(k.date)), quantitySum(c.quantity), amountSum(c.total), amountSum(c.amount),
                                  amountSum(c.taxAmount), quantitySum(c.moved)}},
             .select = sql("SELECT l.id, h.{date}, l.gl_djh, l.g_sn, d.g_name, l.{price}, l.{discount}, l.{rate}, l.{taxprice}, l.{amount}, "
                           "l.{taxamount}, l.{moved}, l.{qty}, l.{total}, l.dw_name, d.gg_name, g.{pname}, c.ck_name, u.u_name, "
                           "h.{checker}, h.{checkdate}, h.{account}, h.{note}, l.{remark} FROM {lines} l "
                           "JOIN {header} h ON h.gl_djh=l.gl_djh AND h.{status}=1 LEFT JOIN {ptable} g ON g.{pkey}=h.{party} "
                           "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn "
                           "LEFT JOIN qvd_goods d ON d.g_sn=l.g_sn WHERE 1=1"),
             .tail = " ORDER BY l.gl_djh DESC, l.id DESC",
             .keyFields = fields({"l.gl_djh", "h.{note}", "g.{pkey}", "g.{pname}", "g.{pjm}", "l.{remark}", "d.g_name", "d.g_jm", "l.g_sn",
                                  "d.gg_name"})},
        },
        .rightsModule = shape.rightsModule,
        .cancelRight = shape.cancelRight,
        .cancelQuestion = orderCancelQuestion,
        .cancelOnlyDocuments = orderCancelOnlyDocumentsText,
    };
    return b;
}

} // namespace

// Built on first use and then shared by every tab of that shape. The cache goes by the shape's
// address, not its content, so a shape must be a lasting object that doesn't change after its
// first use; the descriptor also keeps pointers taken from it. The returned reference stays valid
// because each entry sits behind its own unique_ptr.
const QueryTabKind& orderQueryKind(const OrderQueryShape& shape)
{
    static std::map<const OrderQueryShape*, std::unique_ptr<BuiltOrderQuery>> built;
    // Looking up a new shape inserts a null pointer, which marks it as not yet built. If the build
    // throws, the entry stays null and the next call tries again.
    std::unique_ptr<BuiltOrderQuery>& b = built[&shape];
    if (!b) b = buildOrderQuery(shape);
    return b->kind;
}

// The base constructor makes all the controls, so the body only fills shortcuts to them and owns
// nothing new. findChild() matches type and object name and gives null if either differs, so names
// such as RzPanel_Djb and LMsg must stay equal to those in buildOrderQuery().
OrderQueryTab::OrderQueryTab(foundation::Db& db, foundation::Session& s, const OrderQueryShape& shape, QWidget* parent)
    : QueryTab(db, s, orderQueryKind(shape), parent)
{
    setObjectName(QStringLiteral("OrderQueryTab"));
    comCk3 = warehouses;
    tKey3 = key;
    btnSearch3 = findChild<QPushButton*>(QStringLiteral("btnSearch3"));
    // Index 0 is the order view and index 1 the line view, as listed in the descriptor.
    rDjb = viewButton(0);
    rMxb = viewButton(1);
    RzPanel_Djb = findChild<QWidget*>(QStringLiteral("RzPanel_Djb"));
    cxGrid31View = listGrid(0);
    LMsg = findChild<QLabel*>(QStringLiteral("LMsg"));
    // Asked for view 0 alone, the one view that has a detail grid.
    cxGrid32View = detailGrid(0);
    RzPanel_Mxb = findChild<QWidget*>(QStringLiteral("RzPanel_Mxb"));
    cxGrid33View = listGrid(1);
    btn_Chakan3 = findChild<QPushButton*>(QStringLiteral("btn_Chakan3"));
    btn_Export3 = findChild<QPushButton*>(QStringLiteral("btn_Export3"));
    btn_UnChk = findChild<QPushButton*>(QStringLiteral("btn_UnChk"));
    btn_Exit3 = findChild<QPushButton*>(QStringLiteral("btn_Exit3"));
}

// The page belongs to the window's tab widget and the query to the page, so Qt deletes both with
// the window and the returned pointer must not be deleted by the caller. The window is captured by
// reference in the callbacks. Of the hooks only activated and searchTab are set, replacing what
// they held before.
OrderQueryTab* OrderQueryTab::addTo(DocumentWindow& window, foundation::Db& db, foundation::Session& s, const OrderQueryShape& shape,
                                    const char* caption, DocumentWindowHooks& hooks)
{
    auto* tab = new QWidget(window.cxPage);
    tab->setObjectName(QStringLiteral("cxTab3"));
    window.cxPage->addTab(tab, QString::fromUtf8(caption));
    auto* query = new OrderQueryTab(db, s, shape, tab);
    (new QVBoxLayout(tab))->addWidget(query);
    // Viewing an order goes to the window's own print path by document number, so the tab itself
    // needs no knowledge of how a document is shown.
    query->setViewer([&window](const QString& number) { window.printStored(number, true); });
    // Closing from the tab takes the same route as the window's cancel button.
    QObject::connect(query, &OrderQueryTab::closeRequested, &window, &DocumentWindow::btnCancelClick);
    hooks.activated = [query] { query->reset(); };
    // The page's position is asked for at each call instead of being stored, so the test still
    // fits after tabs are added or moved. If the page sits at index 2, a call with 2 searches and
    // a call with 0 does nothing.
    hooks.searchTab = [&window, tab, query](int index) {
        if (index == window.cxPage->indexOf(tab)) query->search();
    };
    return query;
}

} // namespace tarv::ui
