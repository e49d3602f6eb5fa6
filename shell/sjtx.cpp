/*
 * Builds and runs the reminder window with its tabs for goods reminders, low stock, expiring
 * batches and customer debts, and the dialog that adds or modifies one goods reminder. Free
 * functions compose the SQL with its bound values and do the saving. The window's search methods
 * feed them from the input boxes and open the result in a query that serves as a grid's model.
 * FormActivate has to fill the warehouse boxes before it searches, and it holds filling_ so that
 * its own changes don't start further searches. The customer or goods number picked in a drop-down
 * panel travels through the session, not through the text box. The editor writes through
 * saveReminder, after which the window searches its reminders again.
 */
#include "shell/sjtx.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "platform/report/report.h"
#include "shell/fields_p.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listkit/records.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarv::shell {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::Session;
using foundation::SqlCondition;
using foundation::SqlParams;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

constexpr int debtRight = 3; // wlzk: 应收帐表

// A statement's rows filtered by a search text over some of its result columns (and by a
// condition on those columns).
SqlCondition filtered(const QString& inner, const SqlParams& innerValues, const QString& text,
                      const QStringList& fields, const QString& order, const SqlCondition& also = {})
{
    // The condition names bare result columns, so the fields passed in must be columns the inner
    // statement returns, not those of its joined tables.
    const SqlCondition matching = ui::whereOf({ui::GridCondition::containsAny(text, fields)});
    SqlCondition out{QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") a WHERE ") +
                         (also.text.isEmpty() ? QString() : also.text + QStringLiteral(" AND ")) + matching.text +
                         QStringLiteral(" ORDER BY ") + order,
                     innerValues};
    // Placeholders are bound by position: the inner statement comes first in the text, then the
    // extra condition, then the search text. The values have to be appended in that same order.
    out.values += also.values;
    out.values += matching.values;
    return out;
}

// Every search box goes through here before its text reaches a statement, so surrounding blanks
// never take part in the match.
QString searchText(const QString& typed)
{
    return foundation::sanitizeText(typed.trimmed());
}

// Text for the counters in the footer: 4 rows give "4 条".
QString countText(int rows)
{
    return QString::number(rows) + QStringLiteral(" 条");
}

} // namespace

// ---- the work -----------------------------------------------------------------------------

QStringList reminderKindCaptions()
{
    // The order is fixed by the stored kind: the combo box index plus one is the number kept in
    // tx_fs, so index 2, the weekly caption, stands for kind 3. A new caption can't be put in
    // between without shifting the kinds behind it.
    return {QStringLiteral("提醒一次"), QStringLiteral("每日提醒"), QStringLiteral("每周提醒"), QStringLiteral("每月提醒")};
}

// The set is sorted, so the digits come out ascending whatever the order of ticking: {5, 1}
// becomes "每周1,5". Numbers outside 1 to 7 are dropped.
QString weeklyWhen(const std::set<int>& weekdays)
{
    QStringList digits;
    for (int d : weekdays)
        if (d >= 1 && d <= 7) digits << QString::number(d);
    // With no day chosen the text is empty. It then holds no weekday digit, and such a reminder is
    // listed only for a period long enough to skip the weekday test.
    if (digits.isEmpty()) return {};
    return QStringLiteral("每周") + digits.join(QLatin1Char(','));
}

// The reverse of weeklyWhen, done by looking for each digit anywhere in the text: "每周1,5" gives
// {1, 5}. Only texts of weekly reminders belong here, as the digits of a date or a day of the
// month would be taken for weekdays too.
std::set<int> weekdaysOf(const QString& when)
{
    std::set<int> days;
    for (int d = 1; d <= 7; ++d)
        if (when.contains(QString::number(d))) days.insert(d);
    return days;
}

// The day is padded to two digits, so 5 gives "每月05日". Both readers depend on it: the reminder
// statement looks for today's day as "05", and the editor cuts out exactly two characters after
// "每月".
QString monthlyWhen(int day)
{
    return QStringLiteral("每月%1日").arg(day, 2, 10, QLatin1Char('0'));
}

// Selects by kind: 1 when its date lies in the period, 2 without any test, 3 and 4 by the weekday
// or day in their text. A reminder whose addressee is neither '-1' nor a known a_sn is left out,
// while one whose goods row is missing stays, with empty goods columns.
SqlCondition eventReminderStatement(const QDate& from, const QDate& to, const QDate& today, const QString& text)
{
    const ui::PeriodBounds b = ui::periodBounds(from, to);
    // The distance between the two dates, not the count of days: a single day gives 0, the 1st to
    // the 7th gives 6 and the 1st to the 8th gives 7. So the weekly test is waived from the 8th
    // on, and the monthly one from a distance of 31.
    const qint64 days = from.daysTo(to);
    // Weekly and monthly reminders match today's weekday or day within their text; a long period
    // covers every weekday or day anyway.
    const QString inner = QStringLiteral(
        "SELECT t.id, t.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, t.tx_sj, t.tx_fs, t.tx_dx, "
        "CASE WHEN t.tx_dx='-1' THEN '全体人员' ELSE (SELECT a_name FROM qvd_admin WHERE a_sn=t.tx_dx LIMIT 1) END AS tx_dxname, "
        "t.tx_note, t.tx_tjsj "
        "FROM qvd_tx t LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn "
        "WHERE (t.tx_dx='-1' OR EXISTS (SELECT 1 FROM qvd_admin WHERE a_sn=t.tx_dx)) "
        "AND ((t.tx_fs=1 AND t.tx_sj>=? AND t.tx_sj<=?) OR t.tx_fs=2 "
        "OR (t.tx_fs=3 AND (instr(t.tx_sj, ?)>0 OR ?<>0)) "
        "OR (t.tx_fs=4 AND (instr(t.tx_sj, ?)>0 OR ?<>0)))");
    // One value per placeholder, in the order of the statement. For Wednesday the 5th as the whole
    // period these are the two bounds, "3", 0, "05" and 0, which finds "每周1,3" and "每月05日".
    const SqlParams values = {b.from, b.to, QString::number(today.dayOfWeek()), days > 6 ? 1 : 0,
                              today.toString(QStringLiteral("dd")), days > 30 ? 1 : 0};
    // Sorted by tx_tjsj, which saveReminder sets only on insertion, so modifying a reminder
    // doesn't change the date it is sorted by.
    return filtered(inner, values, searchText(text),
                    {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("tx_note")},
                    QStringLiteral("a.tx_tjsj"));
}

// The operator gets the whole list unless operatorWarehouseBound is "1" and the role is not
// 100001. Otherwise the list is cut to warehouses whose ck_asn holds the operator's number, and
// the caption for all warehouses isn't passed.
ui::ComboItems reminderWarehouseItems(Db& db, const Session& s)
{
    if (s.operatorWarehouseBound != QLatin1String("1") || s.operatorRoleNo == QLatin1String("100001"))
        return ui::codeComboItems(db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                                  QStringLiteral("id"), QString::fromUtf8(ui::allWarehousesCaption));
    return ui::codeComboWhereItems(db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                                   QStringLiteral("id"), QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")),
                                   {}, {s.operatorNo});
}

// For all warehouses the stock is the goods row's own total g_kc; for a single one it is kc_sl
// from qvd_kcsp. Both are compared with the same limit g_zdkc, and strictly: with a limit of 10, a
// stock of 9 is listed and a stock of 10 is not. Goods without a qvd_kcsp row for the chosen
// warehouse don't appear.
SqlCondition stockAlarmStatement(const QString& warehouse, const QString& text)
{
    const QStringList fields = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")};
    // The alias kc_sl gives both variants the same result columns, so one grid, one footer sum and
    // one sort order serve them both.
    if (warehouse == QLatin1String(ui::allItemKey))
        return filtered(QStringLiteral("SELECT g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_kc AS kc_sl, g_zdkc "
                                       "FROM qvd_goods WHERE g_kc<g_zdkc AND g_sn<>'00000000' AND coalesce(g_jy,0)=0"),
                        {}, searchText(text), fields, QStringLiteral("a.kc_sl"));
    return filtered(QStringLiteral("SELECT g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, k.kc_sl, g.g_zdkc "
                                   "FROM qvd_kcsp k JOIN qvd_goods g ON g.g_sn=k.g_sn "
                                   "WHERE k.ck_sn=? AND k.kc_sl<g.g_zdkc AND g.g_sn<>'00000000' AND coalesce(g.g_jy,0)=0"),
                    {warehouse}, searchText(text), fields, QStringLiteral("a.kc_sl"));
}

// Text that is empty, not a number or too large for an int counts as 1 day; " 30 " is read as 30.
// printExpiry calls this too, so the printed number follows the same rule as the search.
int expiryDays(const QString& typed)
{
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// Lists batches still in stock whose production date plus g_bzq days lies before today plus the
// given days. Made on 2024-01-01 with g_bzq 30, a batch expires on 2024-01-31: on 2024-01-20 it is
// missing with 11 days and listed with 12. There is no lower limit, so batches already expired are
// listed as well.
SqlCondition expiryStatement(const QString& warehouse, const QString& text, int days, const QDate& today)
{
    // The warehouse is bound twice, once for the test on '-1' that lets all warehouses through and
    // once for the comparison. Batches without a production date, or goods whose g_bzq is not
    // above 0, have no expiry date to compare and are left out.
    const QString inner = QStringLiteral(
        "SELECT b.id, b.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_sccs, c.ck_name, b.t_sl, b.t_jhrq, b.t_scrq, "
        "g.g_bzq, date(b.t_scrq, '+' || CAST(g.g_bzq AS INTEGER) || ' days') AS gqrq "
        "FROM qvd_tkc b JOIN qvd_goods g ON g.g_sn=b.g_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=b.ck_sn "
        "WHERE b.t_sl>0 AND coalesce(b.t_scrq,'')<>'' AND g.g_bzq>0 AND (?='-1' OR b.ck_sn=?)");
    // The expiry date is text yyyy-MM-dd, so it compares with the limit as text.
    return filtered(inner, {warehouse, warehouse}, searchText(text),
                    {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")}, QStringLiteral("a.id"),
                    {QStringLiteral("a.gqrq<?"), {today.addDays(days).toString(dateFormat)}});
}

// Takes one qvd_ysyfk row per customer, the latest by date and then by id, and shows it when its
// k_ljje isn't 0. Rows with 100, then 250, then 0 therefore leave the customer out, while 100 and
// then 250 show 250. No customer number means all customers.
SqlCondition receivablesStatement(const Session& s, const std::optional<QString>& customerNo)
{
    QString sql = QStringLiteral(
        "SELECT k.kh_sn, k.kh_name, y.id, y.gl_djh, y.k_rq, y.k_ljje, y.k_fkfs, "
        "(SELECT u_name FROM qvd_user WHERE u_sn=y.u_sn LIMIT 1) AS u_name, y.k_djtxt, y.k_note "
        "FROM qvd_khxx k JOIN qvd_ysyfk y ON y.id=(SELECT z.id FROM qvd_ysyfk z WHERE z.k_type='kh' AND z.k_ghskh=k.kh_sn "
        "ORDER BY z.k_rq DESC, z.id DESC LIMIT 1) "
        "WHERE coalesce(k.kh_forbid,0)=0 AND y.k_ljje<>0 AND EXISTS (SELECT 1 FROM qvd_user WHERE u_sn=y.u_sn)");
    SqlParams values;
    // The operator's number is added here and the customer's below, matching the order in which
    // the two conditions join the text. Swapping one without the other would bind the numbers to
    // the wrong conditions.
    if (ui::limitedToOperatorWarehouses(s)) {
        sql += QStringLiteral(" AND ") + ui::operatorWarehousesCondition(QStringLiteral("k.ck_sn"));
        values << s.operatorNo;
    }
    if (customerNo) {
        sql += QStringLiteral(" AND k.kh_sn=?");
        values << *customerNo;
    }
    return {QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") a ORDER BY a.kh_sn, a.k_rq, a.id"), values};
}

// The goods offered in the editor's panel. g_jm has no column in that grid, but the editor filters
// by it, so it has to stay in the SELECT.
SqlCondition reminderGoodsStatement()
{
    return {QStringLiteral("SELECT id, g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sccs FROM qvd_goods "
                           "WHERE coalesce(g_jy,0)=0 AND g_sn<>'00000000' ORDER BY g_sn"),
            {}};
}

// Only the row with the lowest id is read, and any value other than "1" means that the window
// isn't suppressed.
bool remindersSuppressedAtStart(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT t_sjtx FROM qvd_txdisp ORDER BY id LIMIT 1")) == QLatin1String("1");
}

// Without a WHERE the update sets every row alike, so whichever row has the lowest id gives the
// same answer on reading. Nothing is inserted: the table needs a row for the choice to be kept.
void setRemindersSuppressedAtStart(Db& db, bool suppressed)
{
    execSql(db, QStringLiteral("UPDATE qvd_txdisp SET t_sjtx=?"), {suppressed ? QStringLiteral("1") : QStringLiteral("0")});
}

// Inserts for id 0 and updates otherwise; the result carries either a refusal text or the id of
// the row. Goods number and note are required, and both are checked before the transaction starts,
// so a refusal touches nothing. The time text isn't checked: a weekly reminder without days is
// saved with an empty one.
ReminderSave saveReminder(Db& db, const Session& s, const ReminderInput& in, qint64 id)
{
    if (in.goodsNo.trimmed().isEmpty()) return {QStringLiteral("提醒商品必须填写！")};
    if (in.note.trimmed().isEmpty()) return {QStringLiteral("提醒内容必须填写！")};
    const QString note = foundation::sanitizeTextLight(in.note);
    // The enum's number is what is stored. eventReminderStatement compares tx_fs with the literals
    // 1 to 4, so the values of ReminderKind can't be renumbered without changing that statement
    // and existing rows.
    const int kind = static_cast<int>(in.kind);
    foundation::Transaction t(db);
    if (id == 0) {
        execSql(db, QStringLiteral("INSERT INTO qvd_tx (g_sn, tx_dx, tx_fs, a_name, tx_note, tx_lb, tx_tjsj, tx_sj) "
                                   "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                {in.goodsNo, in.addressee, kind, s.operatorName, note, s.clock.today(), in.when});
        // Has to follow the insert directly on the same connection, since a later insert would
        // replace the value.
        id = getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    } else {
        // a_name is overwritten with the operator who modifies, while tx_tjsj is left out and
        // keeps the day the reminder was first entered.
        execSql(db, QStringLiteral("UPDATE qvd_tx SET g_sn=?, tx_dx=?, tx_fs=?, a_name=?, tx_note=?, tx_sj=? WHERE id=?"),
                {in.goodsNo, in.addressee, kind, s.operatorName, note, in.when, id});
    }
    t.commit();
    return {{}, id};
}

void deleteReminder(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_tx WHERE id=?"), {id});
}

// Returns the record as constructed when the id has no row. The goods name comes through a LEFT
// JOIN, so a reminder whose goods row is gone still loads, with its number but no name.
ReminderRecord loadReminder(Db& db, qint64 id)
{
    foundation::RowSet rs = foundation::openSelect(
        db, QStringLiteral("SELECT t.g_sn, t.tx_note, t.tx_fs, t.tx_dx, t.tx_sj, g.g_name FROM qvd_tx t "
                           "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.id=?"),
        {id});
    ReminderRecord r;
    if (!rs.next()) return r;
    r.found = true;
    r.input.goodsNo = rs.text(QStringLiteral("g_sn"));
    r.input.note = rs.text(QStringLiteral("tx_note"));
    const qint64 kind = rs.integer(QStringLiteral("tx_fs"));
    // A stored kind outside 1 to 4 is read as Once. The editor relies on this when it turns the
    // kind into a combo box index by subtracting one.
    r.input.kind = kind >= 1 && kind <= 4 ? static_cast<ReminderKind>(kind) : ReminderKind::Once;
    r.input.addressee = rs.text(QStringLiteral("tx_dx"));
    r.input.when = rs.text(QStringLiteral("tx_sj"));
    r.goodsName = rs.text(QStringLiteral("g_name"));
    return r;
}

// ---- the reminder window ------------------------------------------------------------------

namespace {

// Ties keys, buttons and menu items to methods. The control strings repeat the names given to
// ui::actionButton and menuItem in the build methods, so a rename has to be made in both places. A
// button and its menu item share one method. Enter in a search box, the check box and row
// activation are connected in the build methods instead.
const std::vector<ui::FormAction<TF_Sjtx>> sjtxActions = {
    {.keys = {Qt::Key_F2}, .run = &TF_Sjtx::searchShownTab},
    {.keys = {Qt::Key_Escape}, .run = &TF_Sjtx::escapeKey},
    {.keys = {Qt::Key_F5}, .run = &TF_Sjtx::f5Key},
    {.control = "btnSearch3", .run = &TF_Sjtx::searchEvents},
    {.control = "btnAdd", .run = &TF_Sjtx::btnAddClick},
    {.control = "btnModi", .run = &TF_Sjtx::btnModiClick},
    {.control = "btnDele", .run = &TF_Sjtx::btnDeleClick},
    {.control = "btnExport3", .run = &TF_Sjtx::exportShownTab},
    {.control = "btnPrint3", .run = &TF_Sjtx::printEvents},
    {.control = "btnExit3", .run = &TF_Sjtx::btnExitClick},
    {.control = "N_Add", .run = &TF_Sjtx::btnAddClick},
    {.control = "N_Modi", .run = &TF_Sjtx::btnModiClick},
    {.control = "N_Dele", .run = &TF_Sjtx::btnDeleClick},
    {.control = "N_Export3", .run = &TF_Sjtx::exportShownTab},
    {.control = "N_Print3", .run = &TF_Sjtx::printEvents},
    {.control = "btnSearch2", .run = &TF_Sjtx::searchStock},
    {.control = "btnExport2", .run = &TF_Sjtx::exportShownTab},
    {.control = "btnPrint2", .run = &TF_Sjtx::printStock},
    {.control = "btnExit2", .run = &TF_Sjtx::btnExitClick},
    {.control = "N_Export2", .run = &TF_Sjtx::exportShownTab},
    {.control = "N_Print2", .run = &TF_Sjtx::printStock},
    {.control = "btnSearchBzq", .run = &TF_Sjtx::searchExpiry},
    {.control = "btnExportBzq", .run = &TF_Sjtx::exportShownTab},
    {.control = "btnPrintBzq", .run = &TF_Sjtx::printExpiry},
    {.control = "btnExitBzq", .run = &TF_Sjtx::btnExitClick},
    {.control = "btnSearch1", .run = &TF_Sjtx::searchDebts},
    {.control = "btnExport1", .run = &TF_Sjtx::exportShownTab},
    {.control = "btnExit1", .run = &TF_Sjtx::btnExitClick},
    {.control = "btnKh", .run = &TF_Sjtx::showCustomerPanel},
    {.control = "btnKhOK", .run = &TF_Sjtx::chooseCustomer},
    {.control = "btnKhExit", .run = &TF_Sjtx::hideCustomerPanel},
};

// In this and the following column lists, field names a result column of the statement opened for
// that grid, so a renamed alias in the SQL has to be changed here too. tx_sj holds a date for
// one-time reminders and otherwise a text such as "每周1,5".
const std::vector<GridColumn> eventColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "tx_sj", .caption = "提醒时间", .width = 110},
    {.field = "tx_dxname", .caption = "提醒对象"},
    {.field = "tx_note", .caption = "提醒内容", .width = 260},
};

const std::vector<GridColumn> stockAlarmColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "kc_sl", .caption = "当前库存", .kind = ColumnKind::Quantity},
    {.field = "g_zdkc", .caption = "最低库存", .kind = ColumnKind::Quantity},
};

// gqrq isn't stored: expiryStatement computes it from the production date and g_bzq, which are
// shown beside it.
const std::vector<GridColumn> expiryColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "商品规格"},
    {.field = "g_sccs", .caption = "生产厂商", .width = 110},
    {.field = "ck_name", .caption = "所在仓库"},
    {.field = "t_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
    {.field = "t_scrq", .caption = "生产日期", .width = 90},
    {.field = "g_bzq", .caption = "保质期", .width = 60},
    {.field = "gqrq", .caption = "过期日期", .width = 90},
};

const std::vector<GridColumn> debtColumns = {
    {.field = "kh_name", .caption = "客户名称", .width = 150},
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "k_rq", .caption = "开单日期", .width = 90},
    {.field = "k_ljje", .caption = "欠款金额", .kind = ColumnKind::Total},
    {.field = "k_fkfs", .caption = "收款方式"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "k_djtxt", .caption = "单据类型"},
    {.field = "k_note", .caption = "备注", .width = 150},
};

// kh_sn is also the grid's key and the number that chooseCustomer hands to the session.
const std::vector<GridColumn> customerColumns = {
    {.field = "kh_sn", .caption = "编号"},
    {.field = "kh_name", .caption = "客户名称", .width = 150},
    {.field = "kh_lxr", .caption = "联系人"},
    {.field = "kh_tele", .caption = "联系电话", .width = 100},
    {.field = "kh_address", .caption = "联系地址", .width = 150},
};

const std::vector<GridColumn> reminderGoodsColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "g_sccs", .caption = "生产厂商", .width = 110},
};

// The grid belongs to its Qt parent. The model is a query held as a member of the window, which is
// opened and closed there and only shown by the grid.
ui::Grid* makeGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers,
                   QAbstractItemModel* model, QWidget* parent)
{
    auto* g = new ui::Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumns(columns);
    g->setFooters(std::move(footers));
    g->setModel(model);
    return g;
}

// The object name is what links the item with its entry in sjtxActions; the caption is free to
// change.
QAction* menuItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
}

// Gives an empty key when nothing is selected, instead of asking for the code at index -1.
QString comboKey(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : ui::getComboCode(*box, box->currentIndex());
}

} // namespace

// Builds the controls once; their contents come later, in FormActivate. Each query is constructed
// with the name that the print methods also use for its dataset.
TF_Sjtx::TF_Sjtx(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Sjtx3(c.db, QStringLiteral("Q_Sjtx3")),
      Q_Sjtx2(c.db, QStringLiteral("Q_Sjtx2")), Q_Spbzq(c.db, QStringLiteral("Q_Spbzq")), Q_Sjtx1(c.db, QStringLiteral("Q_Sjtx1")),
      Q_Khxx(c.db, QStringLiteral("Q_Khxx"))
{
    setObjectName(QStringLiteral("TF_Sjtx"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Captions, names and the enumerators EventTab, StockTab, ExpiryTab and DebtTab follow one
    // order, and exportShownTab lists its grids in it as well. Moving a tab means changing all of
    // them together.
    const char* captions[] = {"商品事件提醒", "商品库存量报警", "商品过期提醒", "我方收款提醒"};
    const char* names[] = {"TabSheet3", "TabSheet2", "TabSheetBzq", "TabSheet1"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QLatin1String(names[i]));
        PageControl1->addTab(page, QString::fromUtf8(captions[i]));
    }
    buildEventTab(PageControl1->widget(EventTab));
    buildStockTab(PageControl1->widget(StockTab));
    buildExpiryTab(PageControl1->widget(ExpiryTab));
    buildDebtTab(PageControl1->widget(DebtTab));

    auto* footer = new QHBoxLayout;
    // The label is passed as a reference to the member pointer, so each call creates the label and
    // stores it in labTx, labKc, labGq or labQk.
    const auto counter = [&](const char* caption, const char* name, QLabel*& value) {
        footer->addWidget(ui::caption(caption, this));
        value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setMinimumWidth(60);
        footer->addWidget(value);
    };
    counter("商品提醒：", "labTx", labTx);
    counter("库存提醒：", "labKc", labKc);
    counter("过期提醒：", "labGq", labGq);
    counter("欠款提醒：", "labQk", labQk);
    footer->addStretch();
    chkNoPopup = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
    chkNoPopup->setObjectName(QStringLiteral("chkNoPopup"));
    footer->addWidget(chkNoPopup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(footer);
    resize(900, 600);

    // Connected only after the pages are in place. Adding the first page already emits
    // currentChanged, and tabChanged would then use controls that don't exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    actions_ = new ui::FormActions(*this, sjtxActions);
}

void TF_Sjtx::buildEventTab(QWidget* page)
{
    // The box asks the session's clock for the current date, the same source searchEvents uses for
    // today, so both agree on the day.
    period = new ui::PeriodBox(page, [this] { return s_.clock.date(); });
    period->setObjectName(QStringLiteral("period"));
    tkey3 = new ui::KeyBox(page);
    tkey3->setObjectName(QStringLiteral("tkey3"));
    cxGrid3 = makeGrid("cxGrid3", eventColumns, {GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("记录数：")),
                                                 GridFooter::count(QStringLiteral("g_name"), {})},
                       &Q_Sjtx3, page);
    // btnModiClick and btnDeleClick take the reminder's id from the current key, so this has to
    // remain the id column of qvd_tx.
    cxGrid3->setKeyField(QStringLiteral("id"));
    cxGrid3->setServerSort(true);
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    menuItem(PopupMenu3, "N_Add", "增加(&W)");
    menuItem(PopupMenu3, "N_Modi", "修改(&X)");
    menuItem(PopupMenu3, "N_Dele", "删除(&Y)");
    menuItem(PopupMenu3, "N_Export3", "导出到Excel(&E)");
    menuItem(PopupMenu3, "N_Print3", "打印(&Z)");
    cxGrid3->setContextMenu(PopupMenu3);

    auto* top = new QHBoxLayout;
    top->addWidget(ui::caption("提醒时间：", page));
    top->addWidget(period);
    top->addWidget(ui::caption("输入商品或事件信息进行查询：", page));
    top->addWidget(tkey3, 1);
    top->addWidget(ui::actionButton("btnSearch3", "查询(F2)", page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(cxGrid3, 1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnAdd", "增加", page), ui::actionButton("btnModi", "修改", page),
                                     ui::actionButton("btnDele", "删除", page),
                                     ui::actionButton("btnExport3", "导出", page),
                                     ui::actionButton("btnPrint3", "打印", page),
                                     ui::actionButton("btnExit3", "退出", page)}));

    // The period menu belongs to this tab, so it searches only here.
    connect(period, &ui::PeriodBox::periodChosen, this, [this] {
        if (PageControl1->currentIndex() == EventTab) searchEvents();
    });
    // Connected to returnPressed, so typing alone doesn't query the database.
    connect(tkey3, &QLineEdit::returnPressed, this, [this] { searchEvents(); });
}

// This grid has no key field: the statement returns no id, and nothing here acts on a single row.
void TF_Sjtx::buildStockTab(QWidget* page)
{
    tkey2 = new ui::KeyBox(page);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    comCk2 = new QComboBox(page);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    cxGrid2 = makeGrid("cxGrid2", stockAlarmColumns,
                       {GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品合计：")),
                        GridFooter::count(QStringLiteral("g_name"), {}), GridFooter::sum(QStringLiteral("kc_sl"), ColumnKind::Quantity)},
                       &Q_Sjtx2, page);
    cxGrid2->setServerSort(true);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    menuItem(PopupMenu2, "N_Export2", "导出到Excel(&E)");
    menuItem(PopupMenu2, "N_Print2", "打印(&Z)");
    cxGrid2->setContextMenu(PopupMenu2);

    auto* top = new QHBoxLayout;
    top->addWidget(ui::caption("输入商品相关信息进行查询：", page));
    top->addWidget(tkey2, 1);
    top->addWidget(ui::caption("当前仓库：", page));
    top->addWidget(comCk2);
    top->addWidget(ui::actionButton("btnSearch2", "查询(F2)", page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(cxGrid2, 1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnExport2", "导出", page),
                                     ui::actionButton("btnPrint2", "打印", page),
                                     ui::actionButton("btnExit2", "退出", page)}));

    // Choosing another warehouse searches at once. Refilling the box also changes its index, to -1
    // on clearing and then to the first entry; filling_ and the test on the index keep those
    // changes from searching.
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0) searchStock();
    });
    connect(tkey2, &QLineEdit::returnPressed, this, [this] { searchStock(); });
}

void TF_Sjtx::buildExpiryTab(QWidget* page)
{
    tkeyBzq = new ui::KeyBox(page);
    tkeyBzq->setObjectName(QStringLiteral("tkeyBzq"));
    comCkBzq = new QComboBox(page);
    comCkBzq->setObjectName(QStringLiteral("comCkBzq"));
    tday = new ui::KeyBox(page);
    tday->setObjectName(QStringLiteral("tday"));
    // The validator keeps Enter from searching with an empty box, but F2 and the button read the
    // text without that check, which is where the fallback in expiryDays counts.
    tday->setValidator(new QIntValidator(0, 36500, tday));
    tday->setMaximumWidth(60);
    cxGridBzq = makeGrid("cxGridBzq", expiryColumns, {}, &Q_Spbzq, page);
    cxGridBzq->setKeyField(QStringLiteral("id"));
    cxGridBzq->setServerSort(true);

    auto* top = new QHBoxLayout;
    top->addWidget(ui::caption("商品名称/编号：", page));
    top->addWidget(tkeyBzq, 1);
    top->addWidget(ui::caption("仓库：", page));
    top->addWidget(comCkBzq);
    top->addWidget(ui::caption("查询还有", page));
    top->addWidget(tday);
    top->addWidget(ui::caption("天后过期的商品", page));
    top->addWidget(ui::actionButton("btnSearchBzq", "查询(F2)", page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(cxGridBzq, 1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnExportBzq", "导出", page),
                                     ui::actionButton("btnPrintBzq", "打印", page),
                                     ui::actionButton("btnExitBzq", "退出", page)}));

    // Unlike on the stock tab, a change of warehouse has no connection here. The new choice takes
    // effect with the next Enter, F2 or click on the search button.
    connect(tkeyBzq, &QLineEdit::returnPressed, this, [this] { searchExpiry(); });
    connect(tday, &QLineEdit::returnPressed, this, [this] { searchExpiry(); });
}

void TF_Sjtx::buildDebtTab(QWidget* page)
{
    tkh = new QLineEdit(page);
    tkh->setObjectName(QStringLiteral("tkh"));
    // Lets eventFilter see the Down key before the line edit handles it.
    tkh->installEventFilter(this);
    btnKh = ui::actionButton("btnKh", "...", page);
    cxGrid1 = makeGrid("cxGrid1", debtColumns,
                       {GridFooter::count(QStringLiteral("kh_name")), GridFooter::sum(QStringLiteral("k_ljje"), ColumnKind::Total)},
                       &Q_Sjtx1, page);
    cxGrid1->setKeyField(QStringLiteral("id"));
    cxGrid1->setServerSort(true);

    panelKh = new QFrame(page);
    panelKh->setObjectName(QStringLiteral("panelKh"));
    panelKh->setFrameShape(QFrame::Box);
    gridKh = makeGrid("gridKh", customerColumns, {}, &Q_Khxx, panelKh);
    gridKh->setKeyField(QStringLiteral("kh_sn"));
    chkAllKh = new QCheckBox(QStringLiteral("查询全部客户"), panelKh);
    chkAllKh->setObjectName(QStringLiteral("chkAllKh"));
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(chkAllKh);
    panelButtons->addStretch();
    panelButtons->addWidget(ui::actionButton("btnKhOK", "确定(F5)", panelKh));
    panelButtons->addWidget(ui::actionButton("btnKhExit", "退出(Esc)", panelKh));
    auto* panelLayout = new QVBoxLayout(panelKh);
    panelLayout->addWidget(gridKh, 1);
    panelLayout->addLayout(panelButtons);
    panelKh->setMinimumHeight(220);
    panelKh->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(ui::caption("客户名称：", page));
    top->addWidget(tkh, 1);
    top->addWidget(btnKh);
    top->addWidget(ui::actionButton("btnSearch1", "查询(F2)", page));
    top->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(panelKh);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnExport1", "导出", page),
                                     ui::actionButton("btnExit1", "退出", page)}));

    // textEdited comes from typing only, not from setText or clear. Otherwise chooseCustomer,
    // which writes the chosen name into this box, would open the panel again and filter it by that
    // name.
    connect(tkh, &QLineEdit::textEdited, this, [this](const QString& text) {
        showCustomerPanel();
        chkAllKh->setChecked(false);
        gridKh->setFilter(text.trimmed(), {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")});
    });
    // clicked is emitted for the operator's click but not for setChecked, so clearing the box
    // while a name is typed starts nothing. Removing the tick by hand has no effect on the list
    // either.
    connect(chkAllKh, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkAllKhClick();
    });
    connect(gridKh, &ui::Grid::activated, this, [this] { chooseCustomer(); });
}

// Remembers the earlier state of filling_ and puts it back rather than setting it to false.
// FormActivate calls this with the flag already set and needs it to stay set until its end. Since
// the change of index is ignored meanwhile, the caller has to search itself.
void TF_Sjtx::fillWarehouses(QComboBox* box)
{
    const bool was = std::exchange(filling_, true);
    ui::setComboItems(*box, reminderWarehouseItems(db_, s_));
    if (box->count() > 0) box->setCurrentIndex(0);
    filling_ = was;
}

// Brings the window to its starting state: session settings, switch, lists, empty boxes and
// today's date, then the searches, then the choice of tab. While filling_ is set, neither the
// warehouse box nor the change of tab starts a search of its own.
void TF_Sjtx::FormActivate()
{
    filling_ = true;
    for (ui::Grid* g : {cxGrid3, cxGrid2, cxGridBzq, cxGrid1, gridKh}) g->applySession(s_);
    chkNoPopup->setChecked(remindersSuppressedAtStart(db_));
    ui::openCustomerList(Q_Khxx);
    gridKh->clearFilter();
    panelKh->hide();
    fillWarehouses(comCk2);
    fillWarehouses(comCkBzq);
    // Emptying tkh is enough to return to all customers, because searchDebts ignores the session's
    // customer number while the box is empty.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{tkey3, tkey2, tkeyBzq, tkh}) box->clear();
    tday->setText(QStringLiteral("30"));
    const QDate today = s_.clock.date();
    period->setRange({today, today});

    // These need the warehouse boxes, the period and the days set above. The row counts read from
    // the grids further down are the result of these three searches.
    searchEvents();
    searchStock();
    searchExpiry();
    labKc->setText(countText(0));
    labTx->setText(countText(0));
    labGq->setText(countText(0));
    labQk->clear();

    // The tab shown is the first of expiry, events and stock alarm that has rows; otherwise the
    // one shown last time stays.
    if (const int rows = cxGrid2->rowCount(); rows > 0) {
        labKc->setText(countText(rows));
        PageControl1->setCurrentIndex(StockTab);
    }
    // The checks run from the weakest claim to the strongest, as a later one overrides the tab set
    // before. With 4 stock rows, 2 reminders and no expiring batch the window ends on the
    // reminders, and the counters show 4, 2 and 0.
    if (const int rows = cxGrid3->rowCount(); rows > 0) {
        labTx->setText(countText(rows));
        PageControl1->setCurrentIndex(EventTab);
    }
    // The debt tab is shown only with this right. If it was the tab left open last time, the
    // window first moves to the reminders, so that a tab about to be hidden isn't the current one.
    const bool debts = foundation::hasRight(db_, s_, QStringLiteral("wlzk"), debtRight);
    if (!debts && PageControl1->currentIndex() == DebtTab) PageControl1->setCurrentIndex(EventTab);
    PageControl1->setTabVisible(DebtTab, debts);
    if (const int rows = cxGridBzq->rowCount(); rows > 0) {
        labGq->setText(countText(rows));
        PageControl1->setCurrentIndex(ExpiryTab);
    }
    // Debts aren't searched unless their tab is the one shown. In the other cases labQk stays
    // empty until the tab is opened and tabChanged runs the search.
    if (PageControl1->currentIndex() == DebtTab) searchDebts();
    filling_ = false;
}

// Opening a tab by hand resets its inputs and searches anew. The expiry tab is the exception: its
// inputs and rows stay as they were left.
void TF_Sjtx::tabChanged(int index)
{
    if (filling_) return;
    switch (index) {
    case DebtTab:
        tkh->clear();
        searchDebts();
        break;
    case EventTab: {
        const QDate today = s_.clock.date();
        period->setRange({today, today});
        tkey3->clear();
        searchEvents();
        break;
    }
    case StockTab:
        fillWarehouses(comCk2);
        tkey2->clear();
        searchStock();
        break;
    default:
        break;
    }
}

void TF_Sjtx::searchShownTab()
{
    switch (PageControl1->currentIndex()) {
    case EventTab: searchEvents(); break;
    case StockTab: searchStock(); break;
    case ExpiryTab: searchExpiry(); break;
    case DebtTab: searchDebts(); break;
    default: break;
    }
}

// Reopening the query replaces the rows in the grid. The counter labTx isn't touched and keeps the
// number found when the window was activated; the same holds for the stock and expiry searches.
void TF_Sjtx::searchEvents()
{
    const SqlCondition list = eventReminderStatement(period->from(), period->to(), s_.clock.date(), tkey3->text());
    foundation::openQuery(Q_Sjtx3, list.text, list.values);
}

void TF_Sjtx::searchStock()
{
    // An operator bound to warehouses may have none in the list. Without an entry there is no key
    // to search by, so the query is left as it is.
    if (comCk2->count() == 0) return;
    const SqlCondition list = stockAlarmStatement(comboKey(comCk2), tkey2->text());
    foundation::openQuery(Q_Sjtx2, list.text, list.values);
}

void TF_Sjtx::searchExpiry()
{
    if (comCkBzq->count() == 0) return;
    const SqlCondition list = expiryStatement(comboKey(comCkBzq), tkeyBzq->text(), expiryDays(tday->text()), s_.clock.date());
    foundation::openQuery(Q_Spbzq, list.text, list.values);
}

// The text only decides between all customers and one; it isn't searched for itself. The number of
// the one customer comes from s_.formCustomerNo, which chooseCustomer sets. An empty box or "全部客户"
// drops the condition.
void TF_Sjtx::searchDebts()
{
    QString name = tkh->text().trimmed();
    if (name == QStringLiteral("全部客户")) name.clear();
    const std::optional<QString> customer = name.isEmpty() ? std::nullopt : std::optional<QString>(s_.formCustomerNo);
    const SqlCondition list = receivablesStatement(s_, customer);
    foundation::openQuery(Q_Sjtx1, list.text, list.values);
    // The only counter renewed with each search, since FormActivate leaves it blank unless the
    // debt tab is shown.
    labQk->setText(countText(cxGrid1->rowCount()));
}

// Does nothing when the registry has no form of that class. The id is handed over before exec
// because the editor loads its record by it on activation. The list is read again however the
// dialog ends, so the result of exec isn't needed.
void TF_Sjtx::openEditor(const QString& formClass, qint64 id)
{
    auto* editor = forms_.form<ReminderEditor>(formClass);
    if (!editor) return;
    editor->setReminderId(id);
    forms_.exec(formClass);
    searchEvents();
}

void TF_Sjtx::btnAddClick()
{
    // Id 0 stands for a reminder that doesn't exist yet, as in saveReminder.
    openEditor(QStringLiteral("TF_Sjtxgl_Add"), 0);
}

void TF_Sjtx::btnModiClick()
{
    // Without a current row there is no key to turn into an id.
    if (cxGrid3->rowCount() == 0 || cxGrid3->currentRow() < 0) return;
    openEditor(QStringLiteral("TF_Sjtxgl_Modi"), cxGrid3->currentKey().toLongLong());
}

void TF_Sjtx::btnDeleClick()
{
    if (cxGrid3->rowCount() == 0 || cxGrid3->currentRow() < 0) return;
    // Taken before the question is asked, so the answer applies to the row that was current at the
    // click.
    const qint64 id = cxGrid3->currentKey().toLongLong();
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该提醒信息吗！"))) return;
    deleteReminder(db_, id);
    searchEvents();
}

namespace {

// The report gets a pointer to the caller's query, not its rows, so the query has to stay open and
// unchanged while the preview runs. The dataset is taken out again before the report goes out of
// scope.
void preview(const QString& templateName, const QString& dataset, const foundation::NamedQuery& rows,
             const QHash<QString, QString>& variables)
{
    platform::report::Report r;
    r.load(ui::reportFile(templateName));
    for (auto it = variables.begin(); it != variables.end(); ++it) r.setVariable(it.key(), it.value());
    r.setDataset(dataset, &rows);
    ui::previewReport(r);
    r.clearDatasets();
}

} // namespace

void TF_Sjtx::printEvents()
{
    preview(QStringLiteral("sjtx"), QStringLiteral("Q_Sjtx3"), Q_Sjtx3,
            {{QStringLiteral("date1"), period->from().toString(dateFormat)}, {QStringLiteral("date2"), period->to().toString(dateFormat)}});
}

void TF_Sjtx::printStock()
{
    preview(QStringLiteral("sjtxkc"), QStringLiteral("Q_Sjtx2"), Q_Sjtx2, {{QStringLiteral("ck_name"), comCk2->currentText()}});
}

// With no rows there is no preview at all, unlike printEvents and printStock, which have no such
// test.
void TF_Sjtx::printExpiry()
{
    if (cxGridBzq->rowCount() == 0) return;
    preview(QStringLiteral("sjtxgq"), QStringLiteral("Q_Spbzq"), Q_Spbzq,
            {{QStringLiteral("days"), QString::number(expiryDays(tday->text()))}});
}

void TF_Sjtx::exportShownTab()
{
    // Indexed by tab, so the order has to be that of the pages in PageControl1.
    ui::Grid* grids[] = {cxGrid3, cxGrid2, cxGridBzq, cxGrid1};
    const int index = PageControl1->currentIndex();
    if (index >= 0 && index < 4) grids[index]->exportToExcel();
}

void TF_Sjtx::btnExitClick()
{
    // QDialog passes reject on to done, so the start-up switch is stored and the queries are
    // closed on this way out too.
    reject();
}

void TF_Sjtx::showCustomerPanel()
{
    panelKh->show();
}

// Reached by button, F5 and activation of a row. It does nothing while the panel is hidden or no
// row is current, so F5 can't pick a customer from a list the operator doesn't see.
void TF_Sjtx::chooseCustomer()
{
    if (!panelKh->isVisible() || gridKh->currentRow() < 0) return;
    const ui::GridRow row = gridKh->current();
    tkh->setText(row.text(QStringLiteral("kh_name")));
    // Has to be set before searchDebts, which takes the customer's number from the session and not
    // from the name in the box.
    s_.formCustomerNo = row.text(QStringLiteral("kh_sn"));
    panelKh->hide();
    searchDebts();
}

// Clears both the name and the number, so no earlier choice is left in the session, and shows the
// debts of all customers.
void TF_Sjtx::chkAllKhClick()
{
    tkh->clear();
    s_.formCustomerNo.clear();
    panelKh->hide();
    searchDebts();
}

void TF_Sjtx::hideCustomerPanel()
{
    panelKh->hide();
}

// Escape works in two steps: the first closes an open customer panel, the next leaves the window.
void TF_Sjtx::escapeKey()
{
    if (panelKh->isVisible()) hideCustomerPanel();
    else reject();
}

void TF_Sjtx::f5Key()
{
    if (panelKh->isVisible()) chooseCustomer();
}

bool TF_Sjtx::eventFilter(QObject* watched, QEvent* event)
{
    // Down from the customer box goes into the panel's list.
    if (watched == tkh && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
        panelKh->isVisible()) {
        // Returning true ends the handling of the key, so the line edit doesn't receive it as
        // well.
        gridKh->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Sjtx::done(int result)
{
    // However the window is left, the start-up switch follows the box.
    setRemindersSuppressedAtStart(db_, chkNoPopup->isChecked());
    // The queries are closed with the window and opened again by the next FormActivate; the debt
    // query follows only when its tab is shown.
    for (foundation::NamedQuery* q : {&Q_Sjtx3, &Q_Sjtx2, &Q_Spbzq, &Q_Sjtx1, &Q_Khxx}) q->close();
    QDialog::done(result);
}

// ---- the add and modify dialogs -----------------------------------------------------------

namespace {

// One table serves both dialogs, since adding and modifying use the same class and control names.
const std::vector<ui::FormAction<ReminderEditor>> reminderEditorActions = {
    {.keys = {Qt::Key_F5}, .run = &ReminderEditor::f5Key},
    {.keys = {Qt::Key_Escape}, .run = &ReminderEditor::escapeKey},
    {.control = "btnOK", .run = &ReminderEditor::btnOKClick},
    {.control = "btnExit", .run = &ReminderEditor::btnExitClick},
    {.control = "btnGoods", .run = &ReminderEditor::showGoodsPanel},
    {.control = "btnGoodsOK", .run = &ReminderEditor::chooseGoods},
    {.control = "btnGoodsExit", .run = &ReminderEditor::hideGoodsPanel},
};

// Begins with Monday, as Qt's dayOfWeek does with 1. Index 0 is therefore weekday 1, and the
// numbers stored by weeklyWhen match those the reminder statement looks for.
const char* weekdayCaptions[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

} // namespace

// One class for two registered forms. The object name set here is the class name that openEditor
// asks the registry for, and modify_ later decides whether a record is loaded and which id is
// saved.
ReminderEditor::ReminderEditor(const FormContext& c, bool modify)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Goods7(c.db, QStringLiteral("Q_Goods7")), modify_(modify)
{
    setObjectName(modify ? QStringLiteral("TF_Sjtxgl_Modi") : QStringLiteral("TF_Sjtxgl_Add"));
    setWindowTitle(modify ? QStringLiteral("修改商品提醒") : QStringLiteral("添加商品提醒"));

    tgoods = new ui::KeyBox(this);
    tgoods->setObjectName(QStringLiteral("tgoods"));
    tgoods->installEventFilter(this);
    btnGoods = ui::actionButton("btnGoods", "...", this);
    tnote = new QPlainTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    // Tab leaves the note for the next field instead of putting a tab character into the text.
    tnote->setTabChangesFocus(true);
    comFs = new QComboBox(this);
    comFs->setObjectName(QStringLiteral("comFs"));
    comFs->addItems(reminderKindCaptions());
    comDx = new QComboBox(this);
    comDx->setObjectName(QStringLiteral("comDx"));

    labDate = ui::caption("提醒时间：", this);
    tdate = new ui::DateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    weekBox = new QWidget(this);
    weekBox->setObjectName(QStringLiteral("weekBox"));
    auto* weekRow = new QHBoxLayout(weekBox);
    weekRow->setContentsMargins(0, 0, 0, 0);
    for (int d = 0; d < 7; ++d) {
        chkWeek[d] = new QCheckBox(QString::fromUtf8(weekdayCaptions[d]), weekBox);
        chkWeek[d]->setObjectName(QStringLiteral("chkWeek%1").arg(d + 1));
        weekRow->addWidget(chkWeek[d]);
    }
    dayBox = new QWidget(this);
    dayBox->setObjectName(QStringLiteral("dayBox"));
    auto* dayRow = new QHBoxLayout(dayBox);
    dayRow->setContentsMargins(0, 0, 0, 0);
    comDay = new QComboBox(dayBox);
    comDay->setObjectName(QStringLiteral("comDay"));
    // The entries run from "01" to "31", so the index plus one is the day, and the two digits cut
    // from a stored text can be found by comparing the text.
    for (int d = 1; d <= 31; ++d) comDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    dayRow->addWidget(comDay);
    dayRow->addWidget(ui::caption("日", dayBox));
    dayRow->addStretch();

    panelGoods = new QFrame(this);
    panelGoods->setObjectName(QStringLiteral("panelGoods"));
    panelGoods->setFrameShape(QFrame::Box);
    gridGoods = makeGrid("gridGoods", reminderGoodsColumns, {}, &Q_Goods7, panelGoods);
    gridGoods->setKeyField(QStringLiteral("g_sn"));
    auto* panelLayout = new QVBoxLayout(panelGoods);
    panelLayout->addWidget(gridGoods, 1);
    panelLayout->addLayout(ui::buttonRow({ui::actionButton("btnGoodsOK", "确定(F5)", panelGoods),
                                          ui::actionButton("btnGoodsExit", "退出(Esc)", panelGoods)}));
    panelGoods->setMinimumHeight(220);
    panelGoods->hide();

    auto* form = new QGridLayout;
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(tgoods, 1);
    goodsRow->addWidget(btnGoods);
    form->addWidget(ui::caption("提醒商品：", this), 0, 0);
    form->addLayout(goodsRow, 0, 1);
    form->addWidget(panelGoods, 1, 0, 1, 2);
    form->addWidget(ui::caption("提醒内容：", this), 2, 0, Qt::AlignTop);
    form->addWidget(tnote, 2, 1);
    form->addWidget(ui::caption("提醒方式：", this), 3, 0);
    form->addWidget(comFs, 3, 1);
    form->addWidget(ui::caption("提醒对象：", this), 4, 0);
    form->addWidget(comDx, 4, 1);
    auto* when = new QHBoxLayout;
    when->addWidget(tdate);
    when->addWidget(weekBox);
    when->addWidget(dayBox);
    when->addStretch();
    form->addWidget(labDate, 5, 0);
    form->addLayout(when, 5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({ui::actionButton("btnOK", "确定(F5)", this),
                                     ui::actionButton("btnExit", "退出(Esc)", this)}));
    resize(560, 360);

    // Connected after the captions were added and the date controls built. Adding the first
    // caption already changes the index, and kindChanged would then use controls that weren't
    // there yet.
    connect(comFs, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    // Typing opens the panel and narrows its list but chooses nothing. The goods number in the
    // session changes only through chooseGoods.
    connect(tgoods, &QLineEdit::textEdited, this, [this](const QString& text) {
        showGoodsPanel();
        gridGoods->setFilter(text.trimmed(), {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    });
    connect(gridGoods, &ui::Grid::activated, this, [this] { chooseGoods(); });
    auto* actions = new ui::FormActions(*this, reminderEditorActions);
    actions->setEnterMovesOn(true);
}

void ReminderEditor::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and the
    // list must then still be there on return. Only a hide by the program closes the query, which
    // FormActivate opens again.
    if (!event->spontaneous()) Q_Goods7.close();
    QDialog::hideEvent(event);
}

// Sets every field to its default first, so a value from the last use can't remain, and then
// either empties the fields for a new reminder or loads the one under id_. For a modified reminder
// the fields its kind doesn't use keep those defaults.
void ReminderEditor::FormActivate()
{
    gridGoods->applySession(s_);
    ui::setComboItems(*comDx, ui::codeComboItems(db_, QStringLiteral("qvd_admin"), QStringLiteral("a_name"),
                                                 QStringLiteral("a_sn"), QStringLiteral("id"), QString::fromUtf8(everybodyCaption)));
    comDx->setCurrentIndex(0);
    tdate->setDate(s_.clock.date());
    for (QCheckBox* b : chkWeek) b->setChecked(false);
    comDay->setCurrentIndex(0);
    const SqlCondition goods = reminderGoodsStatement();
    foundation::openQuery(Q_Goods7, goods.text, goods.values);
    gridGoods->clearFilter();
    panelGoods->hide();

    if (!modify_) {
        comFs->setCurrentIndex(0);
        s_.formGoodsNo.clear();
        tgoods->clear();
        tnote->clear();
        s_.formCaller.clear();
        // Called directly because setting the index to 0 emits no signal when it is 0 already, and
        // the date controls would keep their earlier visibility.
        kindChanged();
        tgoods->setFocus();
        return;
    }
    const ReminderRecord r = loadReminder(db_, id_);
    // The box shows the name, but the number kept in the session is what gets saved. Without this
    // line a reminder saved without choosing its goods anew would take whatever number was left
    // there.
    s_.formGoodsNo = r.input.goodsNo;
    tgoods->setText(r.goodsName);
    tnote->setPlainText(r.input.note);
    comFs->setCurrentIndex(static_cast<int>(r.input.kind) - 1);
    switch (r.input.kind) {
    case ReminderKind::Once:
        // A text that isn't a valid date leaves today's date, set above, in the field.
        if (const QDate d = QDate::fromString(r.input.when, dateFormat); d.isValid()) tdate->setDate(d);
        break;
    case ReminderKind::Weekly: {
        const std::set<int> days = weekdaysOf(r.input.when);
        for (int d = 1; d <= 7; ++d) chkWeek[d - 1]->setChecked(days.contains(d));
        break;
    }
    case ReminderKind::Monthly:
        // For "每月05日" the two characters from position 2 are "05", found at index 4. A text
        // without such a day leaves the first entry selected.
        if (const int i = comDay->findText(r.input.when.mid(2, 2)); i >= 0) comDay->setCurrentIndex(i);
        break;
    case ReminderKind::Daily:
        break;
    }
    // Looks for the entry with the stored addressee. If the list no longer holds it, the first
    // entry stays selected and would be stored on saving.
    for (int i = 0; i < comDx->count(); ++i)
        if (ui::getComboCode(*comDx, i) == r.input.addressee) comDx->setCurrentIndex(i);
    kindChanged();
    tnote->setFocus();
}

// Shows only the control that fits the kind: the date for 1, the weekdays for 3, the day of the
// month for 4. A daily reminder needs no time, so its label is hidden as well.
void ReminderEditor::kindChanged()
{
    const int kind = comFs->currentIndex() + 1;
    tdate->setVisible(kind == 1);
    weekBox->setVisible(kind == 3);
    dayBox->setVisible(kind == 4);
    labDate->setVisible(kind != 2);
}

// The counterpart of the loading part of FormActivate: the kind decides which control is read, and
// the hidden ones are ignored even if they hold a value.
ReminderInput ReminderEditor::readInput() const
{
    ReminderInput in;
    in.goodsNo = s_.formGoodsNo.trimmed();
    in.note = tnote->toPlainText();
    // With nothing selected the index is -1, which would give kind 0; the clamp turns it into 1, a
    // one-time reminder.
    in.kind = static_cast<ReminderKind>(std::clamp(comFs->currentIndex() + 1, 1, 4));
    in.addressee = comDx->currentIndex() < 0 ? QString::fromLatin1(ui::allItemKey) : ui::getComboCode(*comDx, comDx->currentIndex());
    switch (in.kind) {
    case ReminderKind::Once: in.when = tdate->date().toString(dateFormat); break;
    case ReminderKind::Daily: in.when = QString::fromUtf8(dailyWhen); break;
    case ReminderKind::Weekly: {
        std::set<int> days;
        for (int d = 1; d <= 7; ++d)
            if (chkWeek[d - 1]->isChecked()) days.insert(d);
        in.when = weeklyWhen(days);
        break;
    }
    case ReminderKind::Monthly: in.when = monthlyWhen(comDay->currentIndex() + 1); break;
    }
    return in;
}

// A refusal is shown and the dialog stays open with its entries, so they can be completed. Id 0
// makes saveReminder insert instead of update.
void ReminderEditor::btnOKClick()
{
    const ReminderSave r = saveReminder(db_, s_, readInput(), modify_ ? id_ : 0);
    if (!r.saved()) {
        ui::msg().notice(r.refusal);
        return;
    }
    accept();
}

void ReminderEditor::btnExitClick()
{
    reject();
}

void ReminderEditor::showGoodsPanel()
{
    panelGoods->show();
}

// The number goes into the session for readInput, the name into the box for display. It does
// nothing while the panel is hidden or no row is current.
void ReminderEditor::chooseGoods()
{
    if (!panelGoods->isVisible() || gridGoods->currentRow() < 0) return;
    const ui::GridRow row = gridGoods->current();
    s_.formGoodsNo = row.text(QStringLiteral("g_sn"));
    tgoods->setText(row.text(QStringLiteral("g_name")));
    panelGoods->hide();
    tnote->setFocus();
}

void ReminderEditor::hideGoodsPanel()
{
    panelGoods->hide();
}

void ReminderEditor::escapeKey()
{
    if (panelGoods->isVisible()) hideGoodsPanel();
    else reject();
}

// F5 has two meanings: with the goods panel open it takes the current goods, and only with the
// panel closed does it save the reminder.
void ReminderEditor::f5Key()
{
    if (panelGoods->isVisible()) chooseGoods();
    else btnOKClick();
}

// With the panel open, Down in the goods box moves the focus into its list, so goods can be picked
// without the mouse. All other events take their normal course.
bool ReminderEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tgoods && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
        panelGoods->isVisible()) {
        gridGoods->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarv::shell
