/*
 * Keeps the staff table qvd_user: a layer of functions checks, writes and queries it, and the
 * dialogs on top list, edit, search and pick employees. A check that refuses returns the text to
 * show, an empty text means go ahead. The manager and the picker fetch the editors from the form
 * registry; an editor hands its input to addStaff() or modifyStaff(), and the list is then read
 * again by openList(). Document forms come in through pickStaff(). Other tables refer to employees
 * partly by name, so renaming and deleting have to look there too.
 */
#include "shell/user.h"

#include "foundation/db/record.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/rights.h"
#include "foundation/services/serials.h"
#include "platform/report/report.h"
#include "shell/fields_p.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace tarv::shell {

using foundation::execSql;
using foundation::getScalar;
using foundation::SqlCondition;
using foundation::SqlParams;
using ui::GridColumn;

namespace {

inline constexpr auto userClass = "TF_User";
// These four names are the keys used in registerStaffForms() and in the form() lookups, and also
// the object names of the dialogs, so a lookup and its registration must share the constant.
inline constexpr auto userAddClass = "TF_User_Add";
inline constexpr auto userModiClass = "TF_User_Modi";
inline constexpr auto userSearchClass = "TF_User_Search";
inline constexpr auto user2Class = "TF_User2";

inline constexpr auto ratePattern = "0.00%;-,0.00%";

// Names are kept in the form the dialogs store them, so that comparing and renaming agree.
QString storedText(const QString& typed)
{
    return foundation::sanitizeTextLight(typed.trimmed());
}

// Governs both the warehouse column of the manager and the warehouse box of the editors, so the
// two appear and vanish together.
bool warehouseBound(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.partnersWarehouseBound);
}

// The fields are column names of qvd_user, which the list reads with SELECT *. The warehouse
// column asks warehouseBound() whether it is to be shown.
const std::vector<GridColumn> managerColumns = {
    {.field = "u_name", .caption = "员工姓名", .width = 90},
    {.field = "u_duty", .caption = "所任职务"},
    {.field = "u_tc", .caption = "提成比例", .pattern = ratePattern},
    {.field = "u_tctxt", .caption = "提成方式", .width = 90},
    {.field = "u_zdlr", .caption = "最低提成毛利", .width = 90},
    {.field = "u_tele", .caption = "联系电话", .width = 100},
    {.field = "u_address", .caption = "联系地址", .width = 140},
    {.field = "u_jy", .caption = "禁用", .pattern = flagPattern, .width = 40, .alignment = Qt::AlignCenter},
    {.field = "u_note", .caption = "备注", .width = 120},
    {.field = "ck_name", .caption = "所属仓库", .shown = &warehouseBound},
};

// There is no column for u_jy here, because the picker's list leaves disabled employees out.
const std::vector<GridColumn> pickerColumns = {
    {.field = "u_name", .caption = "员工姓名", .width = 90},
    {.field = "u_duty", .caption = "所任职务"},
    {.field = "u_tc", .caption = "提成比例", .pattern = ratePattern},
    {.field = "u_tele", .caption = "联系电话", .width = 100},
    {.field = "u_address", .caption = "联系地址", .width = 140},
    {.field = "u_note", .caption = "备注", .width = 120},
};

// Ties the buttons, by the names given to them in the constructor, to their handlers. The entries
// with hasRows depend on the number of rows, which is why openList() and the quick filter call
// refresh() afterwards.
const std::vector<ui::FormAction<TF_User>> userActions = {
    {.control = "btnQuery", .keys = {Qt::Key_F2}, .run = &TF_User::btnQueryClick},
    {.control = "btnAdd", .run = &TF_User::btnAddClick},
    {.control = "btnModi", .enabled = &TF_User::hasRows, .run = &TF_User::btnModiClick},
    {.control = "btnDele", .enabled = &TF_User::hasRows, .run = &TF_User::btnDeleClick},
    {.control = "btnPrint", .enabled = &TF_User::hasRows, .run = &TF_User::btnPrintClick},
    {.control = "btnSearch", .run = &TF_User::btnSearchClick},
    {.control = "btnAll", .run = &TF_User::btnAllClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_User::btnExitClick},
};

const std::vector<ui::FormAction<StaffEditor>> staffEditorActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &StaffEditor::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &StaffEditor::btnCancelClick},
};

const std::vector<ui::FormAction<TF_User_Search>> searchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_User_Search::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_User_Search::btnCancelClick},
};

// Adding and modifying from the picker need right 4 of the module qtcz; without it the two buttons
// are hidden. The handlers do not check the right themselves, so it has to stay in this table.
const std::vector<ui::FormAction<TF_User2>> pickerActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_User2::btnOKClick},
    {.control = "btnAdd", .keys = {Qt::Key_F8}, .module = "qtcz", .rights = {4}, .run = &TF_User2::btnAddClick,
     .withoutRight = ui::WithoutRight::Hidden},
    {.control = "btnModi", .keys = {Qt::Key_F9}, .module = "qtcz", .rights = {4}, .enabled = &TF_User2::hasRows,
     .run = &TF_User2::btnModiClick, .withoutRight = ui::WithoutRight::Hidden},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_User2::btnCancelClick},
};

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The list print: title, date, one line per employee, the page number below.
platform::report::Template staffTemplate()
{
    using platform::report::Band;
    using platform::report::Object;
    platform::report::Template t;
    // A cell is 6 high, the same as the header and row bands, so framed cells of neighbouring rows
    // meet without a gap. Title and page number pass false to go without a frame.
    auto text = [](double x, double w, const QString& s, bool frame = true) {
        Object o;
        o.x = x, o.width = w, o.height = 6, o.text = s;
        if (frame) o.frame = QStringLiteral("ltrb");
        return o;
    };
    const QString ds = QStringLiteral("frxDBDataset1");
    Band title;
    title.kind = Band::Kind::ReportTitle, title.height = 22;
    Object head = text(0, t.printableWidth(), QStringLiteral("员工信息"), false);
    head.height = 10, head.font.size = 16, head.font.bold = true, head.align = Qt::AlignCenter;
    title.objects.push_back(head);
    // The heading takes the first 10 of the band's 22; the date starts at 14 and ends at 20, so
    // the two do not overlap.
    Object when = text(0, 80, QStringLiteral("打印日期：[Date]"), false);
    when.y = 14;
    title.objects.push_back(when);
    // The widths add up to 190, and the columns start at 0, 28, 52, 72, 102 and 150. A further
    // column should take its room from the others, or the table grows wider than it is now.
    const struct {
        const char* caption;
        const char* field;
        double width;
    } cols[] = {{"员工姓名", "u_name", 28}, {"职务", "u_duty", 24},     {"提成比例", "u_tc", 20},
                {"联系电话", "u_tele", 30}, {"联系地址", "u_address", 48}, {"备注", "u_note", 40}};
    Band header;
    header.kind = Band::Kind::ColumnHeader, header.height = 6;
    Band rows;
    rows.kind = Band::Kind::MasterData, rows.height = 6, rows.dataset = ds;
    double x = 0;
    for (const auto& c : cols) {
        header.objects.push_back(text(x, c.width, QString::fromUtf8(c.caption)));
        // Builds a field reference such as [frxDBDataset1.u_name]. The dataset name must be the
        // one under which btnPrintClick() hands over its query, or the cells find no data.
        rows.objects.push_back(text(x, c.width, QLatin1Char('[') + ds + QLatin1Char('.') + QLatin1String(c.field) + QLatin1Char(']')));
        x += c.width;
    }
    Band footer;
    footer.kind = Band::Kind::PageFooter, footer.height = 8;
    Object page = text(0, t.printableWidth(), QStringLiteral("第 [Page] 页"), false);
    page.align = Qt::AlignCenter;
    footer.objects.push_back(page);
    t.bands = {title, header, rows, footer};
    return t;
}

// Opened by the document forms, not by the menu: a program that did not register the shell's
// forms still gets its picker.
void registerStaffForms()
{
    const auto add = [](const char* name, FormFactory f) {
        // A name that is already registered is left alone, so this may run again for a further
        // manager or pick, and a program's own registration stays in force.
        if (!FormRegistry::isRegistered(QString::fromLatin1(name))) FormRegistry::add(QString::fromLatin1(name), std::move(f));
    };
    add(userAddClass, [](const FormContext& c) -> QDialog* { return new TF_User_Add(c); });
    add(userModiClass, [](const FormContext& c) -> QDialog* { return new TF_User_Modi(c); });
    add(userSearchClass, [](const FormContext& c) -> QDialog* { return new TF_User_Search(c); });
    add(user2Class, [](const FormContext& c) -> QDialog* { return new TF_User2(c); });
}

} // namespace

// ---- the work ------------------------------------------------------------------------------

QString commissionCaption(CommissionMode mode)
{
    // This text is stored in u_tctxt beside the mode and shown in the list. After a change of
    // wording, existing rows keep the old text until they are saved again.
    return mode == CommissionMode::OnGrossProfit ? QStringLiteral("按毛利提成") : QStringLiteral("按销售额提成");
}

namespace {

struct StaffValues {
    QString name, jm;
    SqlParams fields; // u_duty … ck_name, in the order of staffColumns
};

// What add and modify write alike; the warehouse is left to the caller.
StaffValues staffValues(const StaffInput& in)
{
    // The check for duplicates gets this stored form as well, not the typed one, so blanks around
    // a name cannot make it look new.
    const QString name = storedText(in.name);
    const bool onProfit = in.mode == CommissionMode::OnGrossProfit;
    // The twelve values follow the columns from u_duty to u_jy in both the INSERT and the UPDATE
    // below. A further value needs its column and marker at the same place in both. The threshold
    // is kept for commission on gross profit; for commission on sales 0 is written, whatever the
    // input holds.
    return {name,
            foundation::sanitizeTextLight(foundation::getPinyinInitialsAnsi(in.name.trimmed())),
            {storedText(in.duty), storedText(in.phone), storedText(in.address), storedText(in.note),
             static_cast<int>(in.mode), commissionCaption(in.mode), in.rate, onProfit ? in.threshold : qint64(0),
             in.purchase ? 1 : 0, in.sales ? 1 : 0, in.stock ? 1 : 0, in.disabled ? 1 : 0}};
}

// Gives an empty text when the name may be used. exceptId leaves the employee himself out of the
// count, so saving him under his present name is not refused; adding passes 0. The name must come
// in its stored form, since it is compared with stored names.
QString nameRefusal(foundation::Db& db, const QString& name, qint64 exceptId)
{
    // storedText() trims, so a name typed as blanks arrives here empty and is refused too.
    if (name.isEmpty()) return QString::fromUtf8(staffNameRequiredText);
    const QString taken = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_user WHERE u_name=? AND id<>?"), {name, exceptId});
    if (taken.toInt() > 0) return QString::fromUtf8(staffNameTakenText);
    return {};
}

} // namespace

StaffSaved addStaff(foundation::Db& db, const StaffInput& in)
{
    const StaffValues v = staffValues(in);
    if (QString refusal = nameRefusal(db, v.name, 0); !refusal.isEmpty()) return {refusal, {}};
    // An input without a warehouse means all of them, stored as the key -1 with its caption.
    const ui::ComboItem warehouse = in.warehouse.value_or(
        ui::ComboItem{QString::fromUtf8(ui::allWarehousesCaption), QStringLiteral("-1")});
    // The number is drawn inside the same transaction as the insert, so that drawing and using it
    // belong together. The name check has already returned by then if it refuses, and no number is
    // drawn for nothing.
    foundation::Transaction t(db);
    const QString number = foundation::getNextSerial(db, QStringLiteral("qvd_user"), QStringLiteral("u_sn"));
    execSql(db,
            QStringLiteral("INSERT INTO qvd_user (u_sn, u_name, u_jm, u_duty, u_tele, u_address, u_note, u_tcfs, u_tctxt, "
                           "u_tc, u_zdlr, u_cg, u_xs, u_kc, u_jy, u_cgpl, u_xspl, ck_sn, ck_name) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
            SqlParams{number, v.name, v.jm} + v.fields + SqlParams{warehouse.key.value_or(QStringLiteral("-1")), warehouse.text});
    t.commit();
    return {{}, number};
}

StaffSaved modifyStaff(foundation::Db& db, qint64 id, const StaffInput& in)
{
    const StaffValues v = staffValues(in);
    if (QString refusal = nameRefusal(db, v.name, id); !refusal.isEmpty()) return {refusal, {}};
    const foundation::Record old = foundation::readRecord(db, QStringLiteral("SELECT * FROM qvd_user WHERE id=?"), {id});
    // Neither a refusal nor a number goes back, so StaffEditor::edit() gives false and the caller
    // does not read its list again.
    if (old.isEmpty()) return {}; // gone meanwhile: nothing to write
    const QString number = old.text(QStringLiteral("u_sn"));
    const QString oldName = old.text(QStringLiteral("u_name"));
    // Starts from the stored warehouse, so an input without one leaves it unchanged. The built-in
    // employee keeps his even when the input names another.
    ui::ComboItem warehouse{old.text(QStringLiteral("ck_name")), old.text(QStringLiteral("ck_sn"))};
    if (in.warehouse && number != QLatin1String(builtInStaffNo)) warehouse = *in.warehouse;

    foundation::Transaction t(db);
    execSql(db,
            QStringLiteral("UPDATE qvd_user SET u_name=?, u_jm=?, u_duty=?, u_tele=?, u_address=?, u_note=?, u_tcfs=?, "
                           "u_tctxt=?, u_tc=?, u_zdlr=?, u_cg=?, u_xs=?, u_kc=?, u_jy=?, u_cgpl=0, u_xspl=0, ck_sn=?, "
                           "ck_name=? WHERE id=?"),
            SqlParams{v.name, v.jm} + v.fields + SqlParams{warehouse.key.value_or(QStringLiteral("-1")), warehouse.text, id});
    // These tables know the employee by name, not by number, so a rename has to reach them in the
    // same transaction. Otherwise staffDeleteRefusal() would no longer find his entries under the
    // new name and would let him be deleted.
    if (oldName != v.name) {
        for (const char* table : {"qvd_goodslist", "qvd_xjyh", "qvd_zcmx"})
            execSql(db, foundation::sqlWithNames("UPDATE {t} SET u_name=? WHERE u_name=?", {{"{t}", table}}), {v.name, oldName});
        // kh_uname is a comma-separated list, and this query is a rough sieve: looking for "B,"
        // also finds "AB,". renamedInList() then compares whole names, and a list that comes back
        // unchanged is not written.
        foundation::RowSet customers = foundation::openSelect(
            db, QStringLiteral("SELECT id, kh_uname FROM qvd_khxx WHERE instr(kh_uname, ?) > 0"), {oldName + u','});
        while (customers.next()) {
            const QString list = customers.text(QStringLiteral("kh_uname"));
            const QString renamed = renamedInList(list, oldName, v.name);
            if (renamed != list)
                execSql(db, QStringLiteral("UPDATE qvd_khxx SET kh_uname=? WHERE id=?"), {renamed, customers.value(QStringLiteral("id"))});
        }
    }
    t.commit();
    return {{}, number};
}

QString renamedInList(const QString& list, const QString& from, const QString& to)
{
    // split() keeps empty parts, so a closing comma survives: "AB,B," with B renamed to C is cut
    // into "AB", "B" and an empty part, and joins again to "AB,C,". A plain text replacement would
    // have changed AB as well.
    QStringList items = list.split(u',');
    for (QString& item : items)
        if (item == from) item = to;
    return items.join(u',');
}

QString staffDeleteRefusal(foundation::Db& db, const QString& staffNo)
{
    // The built-in employee is refused before the database is asked, whether he has entries or
    // not.
    if (staffNo == QLatin1String(builtInStaffNo)) return QString::fromUtf8(staffBuiltInText);
    // Three of the tables below hold the employee's name and two his number, so both are needed.
    // The name found here still matches older entries, because modifyStaff() renames them along.
    const QString name = getScalar(db, QStringLiteral("SELECT u_name FROM qvd_user WHERE u_sn=?"), {staffNo});
    // Only booked business counts: pending documents have no ledger, journal or account rows yet.
    const QString used = getScalar(db,
                                   QStringLiteral("SELECT EXISTS (SELECT 1 FROM qvd_goodslist WHERE u_name=?) "
                                                  "OR EXISTS (SELECT 1 FROM qvd_zcmx WHERE u_name=?) "
                                                  "OR EXISTS (SELECT 1 FROM qvd_xjyh WHERE u_name=?) "
                                                  "OR EXISTS (SELECT 1 FROM qvd_ysyfk WHERE u_sn=?) "
                                                  "OR EXISTS (SELECT 1 FROM qvd_yyfy WHERE u_sn=?)"),
                                   {name, name, name, staffNo, staffNo});
    if (used.toInt() != 0) return QString::fromUtf8(staffInUseText);
    return {};
}

// Deletes without a check or a question. The caller has to run staffDeleteRefusal() first, as
// btnDeleClick() does, or booked entries may be left without their employee.
void deleteStaff(foundation::Db& db, const QString& staffNo)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_user WHERE u_sn=?"), {staffNo});
}

// Reads and turns over the flag in one statement, so the caller need not know its present state. A
// value other than 0 becomes 0; 0 and null become 1.
void toggleStaffDisabled(foundation::Db& db, const QString& staffNo)
{
    execSql(db, QStringLiteral("UPDATE qvd_user SET u_jy=CASE WHEN u_jy<>0 THEN 0 ELSE 1 END WHERE u_sn=?"), {staffNo});
}

// A condition is added together with its value, so that markers and values stay in the same order.
// With enabledOnly and an operator not limited to warehouses the result is SELECT * FROM qvd_user
// WHERE u_jy=0 ORDER BY id, without values.
SqlCondition staffListStatement(const foundation::Session& s, bool enabledOnly)
{
    QStringList where;
    SqlParams values;
    if (enabledOnly) where << QStringLiteral("u_jy=0");
    if (ui::limitedToOperatorWarehouses(s)) {
        where << ui::operatorWarehousesCondition(QStringLiteral("ck_sn"));
        values << s.operatorNo;
    }
    QString sql = QStringLiteral("SELECT * FROM qvd_user");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The statement has to end with this ORDER BY: TF_User::openList() cuts the text there to put
    // a search in between.
    return {sql + QStringLiteral(" ORDER BY id"), values};
}

// The filled fields are joined with OR, so a name and a phone number together find the employees
// who match either. An empty search gives an empty condition, which openList() takes as no search.
SqlCondition staffSearchCondition(const StaffSearch& q)
{
    if (q.isEmpty()) return {};
    QStringList any;
    SqlParams values;
    // The text is tried against its columns one by one and added to the values once per column,
    // because each column brings its own marker; the name therefore adds two values. instr() takes
    // % and _ as plain characters, where LIKE would read them as wildcards.
    const auto contains = [&](const QString& text, std::initializer_list<const char*> columns) {
        if (text.isEmpty()) return;
        for (const char* column : columns) {
            any << QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(QLatin1String(column));
            values << text;
        }
    };
    contains(q.name, {"u_name", "u_jm"});
    contains(q.duty, {"u_duty"});
    contains(q.phone, {"u_tele"});
    contains(q.address, {"u_address"});
    // The brackets keep the OR chain together when it is combined with another condition.
    return {QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values};
}

// Unlike staffSearchCondition(), this tries one text against five columns, and the result goes to
// the grid's filter, not into the list's own statement. u_jm lets an employee be found by the
// pinyin initials of his name.
ui::GridFilter staffQuickFilter(const QString& text)
{
    return {ui::GridCondition::containsAny(text.trimmed(), {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                                                             QStringLiteral("u_tele"), QStringLiteral("u_address")})};
}

ui::ComboItems staffWarehouseItems(foundation::Db& db, const foundation::Session& s)
{
    const QString all = QString::fromUtf8(ui::allWarehousesCaption);
    // An operator bound to warehouses, unless he is an administrator, is offered just the
    // warehouses whose ck_asn list holds his number. Others choose from the whole table.
    if (s.operatorWarehouseBound == u"1" && s.operatorRoleNo != QLatin1String(foundation::administratorRole))
        return ui::codeComboWhereItems(db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                                       QStringLiteral("id"), QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")),
                                       all, {s.operatorNo});
    return ui::codeComboItems(db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), all);
}

// ---- the picker's callers ------------------------------------------------------------------

void refillStaffBox(QComboBox& comUser, foundation::Db& db, const foundation::Session& s, const foundation::DocumentKind& kind,
                    const StaffChoice& choice)
{
    if (kind.staffPicker.ofCustomer && s.salesmanCustomerBound == u"1") {
        // The customer's own salesmen lead; the pick does not override the filler's first one.
        ui::fillSalesmanCombo(comUser, db, s);
        return;
    }
    // The box is filled afresh because employees may have been added or changed while the picker
    // was open. If the picked number is not among the items, findData() gives -1 and the box shows
    // no choice.
    ui::fillStaffCombo(comUser, db, s, QLatin1String(kind.staffPicker.flag), {});
    comUser.setCurrentIndex(comUser.findData(choice.number));
}

std::optional<StaffChoice> pickStaff(FormRegistry& forms, const foundation::DocumentKind& kind)
{
    registerStaffForms();
    foundation::Session& s = forms.session();
    auto* picker = forms.form<TF_User2>(QString::fromLatin1(user2Class));
    if (!picker) return std::nullopt;
    // The session names the calling document while the picker is open. It is emptied straight
    // after the modal run, so that the name does not stay behind for forms opened later.
    s.formCaller = QString::fromLatin1(kind.staffPicker.caller);
    ui::execModal(*picker);
    s.formCaller.clear();
    // Empty after a cancel: FormActivate() clears the choice when the picker opens, and
    // btnOKClick() is what sets it.
    return picker->chosen();
}

std::optional<StaffChoice> pickStaff(FormRegistry& forms, const foundation::DocumentKind& kind, QComboBox& comUser)
{
    const std::optional<StaffChoice> choice = pickStaff(forms, kind);
    // Without a choice the box is left as it was, even if employees were changed in the picker
    // meanwhile.
    if (choice) refillStaffBox(comUser, forms.dataModule().ADOConn, forms.session(), kind, *choice);
    return choice;
}

// ---- the manager ---------------------------------------------------------------------------

TF_User::TF_User(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_User(c.db, QStringLiteral("Q_User"))
{
    // Add, modify and search are fetched from the registry by their buttons, so they have to be
    // registered before the first click.
    registerStaffForms();
    setObjectName(QString::fromLatin1(userClass));
    setWindowTitle(QStringLiteral("员工信息"));

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnQuery = ui::actionButton("btnQuery", "查询(F2)", this);
    btnAdd = ui::actionButton("btnAdd", "增加", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDele = ui::actionButton("btnDele", "删除", this);
    btnPrint = ui::actionButton("btnPrint", "打印", this);
    btnSearch = ui::actionButton("btnSearch", "查找", this);
    btnAll = ui::actionButton("btnAll", "全部", this);
    btnExit = ui::actionButton("btnExit", "退出", this);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(managerColumns);
    cxGrid->setFooters({ui::GridFooter::count(QStringLiteral("u_name"), QStringLiteral("合计人数："))});
    // The employee number is the key: deleting and disabling take it from the current row, and
    // openList() uses it to find the row again.
    cxGrid->setKeyField(QStringLiteral("u_sn"));
    cxGrid->setModel(&Q_User);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("请输入员工的相关信息进行查询："), this));
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnQuery);
    auto* note = new QLabel(QStringLiteral("(被“禁用”的员工，做业务时将不再显示)"), this);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnPrint, btnSearch, btnAll, btnExit}) buttonRow->addWidget(b);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(note);
    layout->addLayout(buttonRow);
    layout->addWidget(cxGrid, 1);
    resize(900, 520);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu entries call the same handlers as the buttons, but directly and not through the
    // action table with its enabled tests. That is why the handlers that need a row ask hasRows()
    // themselves.
    const struct {
        const char* name;
        const char* caption;
        void (TF_User::*run)();
    } entries[] = {{"mAdd", "增加(&T)", &TF_User::btnAddClick},       {"mModi", "修改(&U)", &TF_User::btnModiClick},
                   {"mDele", "删除(&V)", &TF_User::btnDeleClick},     {"mSearch", "查找(&X)", &TF_User::btnSearchClick},
                   {"mAll", "全部(&Y)", &TF_User::btnAllClick},       {"mPrint", "打印(&Z)", &TF_User::btnPrintClick}};
    for (const auto& e : entries) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        connect(a, &QAction::triggered, this, e.run);
    }
    QAction* mJy = PopupMenu1->addAction(QStringLiteral("禁用(&W)"));
    mJy->setObjectName(QStringLiteral("mJy"));
    mJy->setCheckable(true);
    connect(mJy, &QAction::triggered, this, &TF_User::mJyClick);
    // A checkable action flips its own tick when clicked. Setting the tick from the current row
    // before the menu opens makes it show that row's u_jy, and no tick when the list is empty.
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this, mJy] { mJy->setChecked(hasRows() && cxGrid->currentValue(QStringLiteral("u_jy")).toInt() != 0); });
    cxGrid->setContextMenu(PopupMenu1);
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnModiClick(); });

    // Comes last, because the table refers to the buttons created above.
    actions_ = new ui::FormActions(*this, userActions, db_, s_);
}

// The query is closed while the dialog is hidden; FormActivate() opens it again with fresh rows.
void TF_User::hideEvent(QHideEvent* event)
{
    Q_User.close();
    QDialog::hideEvent(event);
}

void TF_User::FormActivate()
{
    // The whole list again; the texts of the last search stay for the next one.
    search_ = {};
    cxGrid->applySession(s_);
    openList();
    cxGrid->setFocus();
}

bool TF_User::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

void TF_User::openList(const QString& locateNo)
{
    // The current key is read before the query is opened again, because the rows and the position
    // in them are replaced. A caller that has just added an employee passes his number, which then
    // goes first.
    const QString keep = locateNo.isEmpty() ? cxGrid->currentKey().toString() : locateNo;
    const SqlCondition list = staffListStatement(s_, false);
    if (search_.text.isEmpty()) {
        foundation::openQuery(Q_User, list.text, list.values);
    } else {
        // The search narrows the list it was made over; its order stays.
        const qsizetype order = list.text.lastIndexOf(QStringLiteral(" ORDER BY"));
        // The result reads, for example, SELECT * FROM (SELECT * FROM qvd_user) WHERE (...) ORDER
        // BY id. The values follow the markers: those of the inner list first, then those of the
        // search.
        foundation::openQuery(Q_User,
                              QStringLiteral("SELECT * FROM (") + list.text.left(order) + QStringLiteral(") WHERE ") +
                                  search_.text + list.text.mid(order),
                              list.values + search_.values);
    }
    if (!keep.isEmpty()) cxGrid->locate(QStringLiteral("u_sn"), keep);
    actions_->refresh();
}

void TF_User::btnQueryClick()
{
    // Narrows the rows already loaded, without a new query. The filter may leave no row, so the
    // buttons that need one have to be brought up to date.
    cxGrid->setFilter(staffQuickFilter(tkey->text()));
    actions_->refresh();
}

void TF_User::btnAddClick()
{
    // edit() gives false after a cancel, and the list then stays untouched. After a save the new
    // employee becomes the current row.
    auto* add = forms_.form<TF_User_Add>(QString::fromLatin1(userAddClass));
    if (!add || !add->edit()) return;
    openList(add->savedNumber());
}

void TF_User::btnModiClick()
{
    if (!hasRows()) return;
    auto* modi = forms_.form<TF_User_Modi>(QString::fromLatin1(userModiClass));
    // The editor gets the row's id, not its number. modifyStaff() leaves u_sn alone, so openList()
    // finds the same employee again even when he was renamed.
    if (!modi || !modi->edit(cxGrid->currentValue(QStringLiteral("id")).toLongLong())) return;
    openList();
}

void TF_User::btnDeleClick()
{
    if (!hasRows()) return;
    const QString number = cxGrid->currentKey().toString();
    // The refusal comes before the question, so nobody is asked to confirm a deletion that will
    // not take place.
    if (const QString refusal = staffDeleteRefusal(db_, number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(staffDeleteQuestion))) return;
    deleteStaff(db_, number);
    openList();
}

void TF_User::mJyClick()
{
    if (!hasRows()) return;
    // The manager lists disabled employees too, so the row stays and shows its new state; it is
    // the picker that drops it.
    toggleStaffDisabled(db_, cxGrid->currentKey().toString());
    openList();
}

void TF_User::btnPrintClick()
{
    if (!hasRows()) return;
    // What the list shows: its statement narrowed by the grid's own filter, which is then gone.
    const SqlCondition shown = cxGrid->filterCondition();
    // A query of its own, so that the one behind the grid keeps its rows. It is declared before
    // the report, which gets a pointer to it, and so lives longer than the report does.
    foundation::NamedQuery rows(db_, QStringLiteral("Q_User"));
    // The grid's query becomes the inner one and the filter the outer condition, so the values of
    // the inner query come first.
    foundation::openQuery(rows, QStringLiteral("SELECT * FROM (") + Q_User.sqlText() + QStringLiteral(") WHERE ") + shown.text,
                          Q_User.params() + shown.values);
    cxGrid->clearFilter();
    platform::report::Report r;
    r.setTemplate(staffTemplate());
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    ui::previewReport(r);
    actions_->refresh();
}

void TF_User::btnSearchClick()
{
    auto* search = forms_.form<TF_User_Search>(QString::fromLatin1(userSearchClass));
    if (!search) return;
    const std::optional<StaffSearch> q = search->search();
    // A cancelled search leaves the list and an earlier search as they are.
    if (!q) return;
    // The fields are kept in the members from which filterData() builds the search; strlxr holds
    // the duty.
    strname = q->name;
    strlxr = q->duty;
    strtele = q->phone;
    straddress = q->address;
    filterData();
}

void TF_User::filterData()
{
    const StaffSearch q{strname, strlxr, strtele, straddress};
    // Pressing OK with empty fields asks for the whole list, so this takes the same way as the
    // button for all employees.
    if (q.isEmpty()) {
        btnAllClick();
        return;
    }
    search_ = staffSearchCondition(q);
    // An earlier quick filter would narrow the rows found even further, so it is dropped before
    // the list is read.
    cxGrid->clearFilter();
    openList();
}

void TF_User::btnAllClick()
{
    // The key text, the search and the grid's filter have to go together: if one of them stayed,
    // the list would look complete without being so, or show a key that no longer applies.
    tkey->clear();
    search_ = {};
    cxGrid->clearFilter();
    openList();
}

void TF_User::btnExitClick()
{
    reject();
}

// ---- the editors ---------------------------------------------------------------------------

StaffEditor::StaffEditor(const FormContext& c, Kind kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    tname = lineEdit("tname", 16, this);
    tduty = lineEdit("tduty", 32, this);
    comTcfs = new QComboBox(this);
    comTcfs->setObjectName(QStringLiteral("comTcfs"));
    // The order matters. input() reads index 1 as commission on gross profit and edit() sets the
    // index from u_tcfs, so the position in the box, the mode and the stored number must stay
    // equal.
    comTcfs->addItems({commissionCaption(CommissionMode::OnSales), commissionCaption(CommissionMode::OnGrossProfit)});
    ttc = new ui::CurrencyEdit(this);
    ttc->setObjectName(QStringLiteral("ttc"));
    ttc->setDecimals(2);
    ttc->setDisplayPattern(QString::fromLatin1(ratePattern));
    tzdlr = new QSpinBox(this);
    tzdlr->setObjectName(QStringLiteral("tzdlr"));
    // The upper limit fits into an int, the type the spin box works with. edit() sets the stored
    // threshold here, and QSpinBox pulls a larger value back to this limit.
    tzdlr->setRange(0, 999999999);
    ttele = lineEdit("ttele", 32, this);
    taddress = lineEdit("taddress", 64, this);
    tnote = lineEdit("tnote", 100, this);
    chkCg = checkBox("chkCg", "进货管理", this);
    chkXs = checkBox("chkXs", "销售管理", this);
    chkKc = checkBox("chkKc", "库存管理", this);
    chkJy = checkBox("chkJy", "禁用", this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("员工姓名："), tname);
    fields->addRow(QStringLiteral("所任职务："), tduty);
    fields->addRow(QStringLiteral("提成方式："), comTcfs);
    auto* rate = new QHBoxLayout;
    rate->addWidget(ttc);
    rate->addWidget(new QLabel(QStringLiteral("(例如,输入5表示提成5%)"), this));
    fields->addRow(QStringLiteral("提成比例："), rate);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(tzdlr);
    threshold->addWidget(new QLabel(QStringLiteral("元开始提成"), this));
    fields->addRow(QStringLiteral("单个商品毛利超过："), threshold);
    fields->addRow(QStringLiteral("联系电话："), ttele);
    fields->addRow(QStringLiteral("联系地址："), taddress);
    fields->addRow(QStringLiteral("备        注："), tnote);
    auto* rights = new QHBoxLayout;
    for (QCheckBox* b : {chkCg, chkXs, chkKc, chkJy}) rights->addWidget(b);
    fields->addRow(QStringLiteral("业务权限："), rights);
    labCk = new QLabel(QStringLiteral("绑定仓库："), this);
    fields->addRow(labCk, comCk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));

    // The threshold counts for commission on gross profit alone. The signal comes when the index
    // changes, not when the same one is set again, so edit() sets the enabled state itself as
    // well.
    connect(comTcfs, &QComboBox::currentIndexChanged, this,
            [this](int index) { tzdlr->setEnabled(index == static_cast<int>(CommissionMode::OnGrossProfit)); });

    auto* actions = new ui::FormActions(*this, staffEditorActions);
    actions->setEnterMovesOn(true);
}

StaffInput StaffEditor::input() const
{
    StaffInput in{.name = tname->text(), .duty = tduty->text(), .phone = ttele->text(), .address = taddress->text(),
                  .note = tnote->text(),
                  .mode = comTcfs->currentIndex() == 1 ? CommissionMode::OnGrossProfit : CommissionMode::OnSales,
                  .rate = ttc->value(), .threshold = tzdlr->value(), .purchase = chkCg->isChecked(),
                  .sales = chkXs->isChecked(), .stock = chkKc->isChecked(), .disabled = chkJy->isChecked(),
                  .warehouse = std::nullopt};
    // No item is selected when the stored warehouse is not among those offered. No warehouse is
    // passed on then, and modifyStaff() keeps the stored one. An item without a key is passed on
    // without one and written as -1.
    if (comCk->currentIndex() >= 0) {
        const QVariant key = comCk->currentData();
        in.warehouse = ui::ComboItem{comCk->currentText(), key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt};
    }
    return in;
}

bool StaffEditor::edit(qint64 id)
{
    id_ = id;
    // saved_ is the sign of success: emptied here and filled by btnOKClick(), so that after a
    // cancel it is still empty and edit() gives false.
    saved_.clear();
    const bool bound = warehouseBound(s_);
    labCk->setVisible(bound);
    comCk->setVisible(bound);
    // The box is filled even when it is hidden, because input() reads it in either case. It has to
    // be filled before an item is selected below.
    ui::setComboItems(*comCk, staffWarehouseItems(db_, s_));
    if (kind_ == Kind::Modify) {
        const foundation::Record r = foundation::readRecord(db_, QStringLiteral("SELECT * FROM qvd_user WHERE id=?"), {id});
        // The employee may have been deleted since the list was read. The dialog is then not
        // shown, and the caller sees the same result as after a cancel.
        if (r.isEmpty()) return false;
        tname->setText(r.text(QStringLiteral("u_name")));
        tduty->setText(r.text(QStringLiteral("u_duty")));
        // A stored mode other than 1 is shown as commission on sales.
        const int mode = r.integer(QStringLiteral("u_tcfs")) == 1 ? 1 : 0;
        comTcfs->setCurrentIndex(mode);
        tzdlr->setEnabled(mode == 1);
        ttc->setValue(r.number(QStringLiteral("u_tc")));
        tzdlr->setValue(static_cast<int>(r.integer(QStringLiteral("u_zdlr"))));
        ttele->setText(r.text(QStringLiteral("u_tele")));
        taddress->setText(r.text(QStringLiteral("u_address")));
        tnote->setText(r.text(QStringLiteral("u_note")));
        chkCg->setChecked(r.integer(QStringLiteral("u_cg")) != 0);
        chkXs->setChecked(r.integer(QStringLiteral("u_xs")) != 0);
        chkKc->setChecked(r.integer(QStringLiteral("u_kc")) != 0);
        chkJy->setChecked(r.integer(QStringLiteral("u_jy")) != 0);
        // Looks for the warehouse by its stored name. If this operator is not offered it,
        // findText() gives -1 and the box stays blank, which input() passes on as no change.
        comCk->setCurrentIndex(comCk->findText(r.text(QStringLiteral("ck_name"))));
        // The built-in employee's warehouse cannot be changed here, and modifyStaff() ignores
        // another one as well.
        comCk->setEnabled(r.text(QStringLiteral("u_sn")) != QLatin1String(builtInStaffNo));
    } else {
        // The fields are emptied because the same dialog opened a second time would still show
        // what was typed before.
        for (QLineEdit* e : {tname, tduty, ttele, taddress, tnote}) e->clear();
        comTcfs->setCurrentIndex(0);
        ttc->setValue(0);
        tzdlr->setValue(0);
        tzdlr->setEnabled(false);
        // A new employee starts with the three business areas allowed and not disabled.
        for (QCheckBox* b : {chkCg, chkXs, chkKc}) b->setChecked(true);
        chkJy->setChecked(false);
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
        comCk->setEnabled(true);
    }
    tname->setFocus();
    ui::execModal(*this);
    return !saved_.isEmpty();
}

void StaffEditor::btnOKClick()
{
    const StaffInput in = input();
    const StaffSaved r = kind_ == Kind::Add ? addStaff(db_, in) : modifyStaff(db_, id_, in);
    // A refusal leaves the dialog open with the typed values, so that the name can be corrected
    // and OK pressed again.
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    // Has to be set before accept(), which ends the modal run in edit(), where saved_ is then
    // read.
    saved_ = r.number;
    accept();
}

void StaffEditor::btnCancelClick()
{
    reject();
}

TF_User_Add::TF_User_Add(const FormContext& c)
    : StaffEditor(c, Kind::Add)
{
    setObjectName(QString::fromLatin1(userAddClass));
    setWindowTitle(QStringLiteral("增加员工"));
}

TF_User_Modi::TF_User_Modi(const FormContext& c)
    : StaffEditor(c, Kind::Modify)
{
    setObjectName(QString::fromLatin1(userModiClass));
    setWindowTitle(QStringLiteral("修改员工"));
}

// ---- the search dialog ---------------------------------------------------------------------

TF_User_Search::TF_User_Search(const FormContext& c)
    : QDialog(c.parent)
{
    setObjectName(QString::fromLatin1(userSearchClass));
    setWindowTitle(QStringLiteral("员工查询"));
    tname = lineEdit("tname", 16, this);
    tduty = lineEdit("tduty", 32, this);
    ttele = lineEdit("ttele", 32, this);
    taddress = lineEdit("taddress", 64, this);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("员工姓名："), tname);
    fields->addRow(QStringLiteral("所任职务："), tduty);
    fields->addRow(QStringLiteral("联系电话："), ttele);
    fields->addRow(QStringLiteral("联系地址："), taddress);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    auto* actions = new ui::FormActions(*this, searchActions);
    actions->setEnterMovesOn(true);
}

std::optional<StaffSearch> TF_User_Search::search()
{
    // Cleared first, so that a cancel gives back no value instead of the previous search.
    result_.reset();
    for (QLineEdit* e : {tname, tduty, ttele, taddress}) e->clear();
    tname->setFocus();
    ui::execModal(*this);
    return result_;
}

void TF_User_Search::btnOKClick()
{
    // Even with empty fields this sets a value. That is how the manager tells OK, which then shows
    // the whole list, from a cancel, which changes nothing.
    result_ = StaffSearch{tname->text().trimmed(), tduty->text().trimmed(), ttele->text().trimmed(), taddress->text().trimmed()};
    accept();
}

void TF_User_Search::btnCancelClick()
{
    reject();
}

// ---- the picker ----------------------------------------------------------------------------

TF_User2::TF_User2(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_User(c.db, QStringLiteral("Q_User"))
{
    setObjectName(QString::fromLatin1(user2Class));
    setWindowTitle(QStringLiteral("选择经办人"));

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(pickerColumns);
    cxGrid->setFooters({ui::GridFooter::count(QStringLiteral("u_name"), QStringLiteral("合计人数："))});
    cxGrid->setKeyField(QStringLiteral("u_sn"));
    cxGrid->setModel(&Q_User);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnAdd = ui::actionButton("btnAdd", "添加(F8)", this);
    btnModi = ui::actionButton("btnModi", "修改(F9)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("请输入员工信息查询："), this));
    keyRow->addWidget(tkey, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnModi);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(cxGrid, 1);
    layout->addLayout(buttons);
    resize(620, 400);

    // Filters with each change of the text, where the manager waits for its button. The handler
    // uses actions_, which is set at the end of this constructor, before anybody can type.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& text) {
        cxGrid->setFilter(staffQuickFilter(text));
        actions_->refresh();
    });
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnOKClick(); });
    actions_ = new ui::FormActions(*this, pickerActions, db_, s_);
}

void TF_User2::hideEvent(QHideEvent* event)
{
    Q_User.close();
    QDialog::hideEvent(event);
}

void TF_User2::FormActivate()
{
    // Without this a cancel would hand back the employee picked the last time.
    chosen_.reset();
    cxGrid->applySession(s_);
    openList();
    cxGrid->setFocus();
}

bool TF_User2::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

void TF_User2::openList(const QString& locateNo)
{
    const QString keep = locateNo.isEmpty() ? cxGrid->currentKey().toString() : locateNo;
    // Disabled employees are left out here, since they are not to be chosen for new business.
    const SqlCondition list = staffListStatement(s_, true);
    foundation::openQuery(Q_User, list.text, list.values);
    if (!keep.isEmpty()) cxGrid->locate(QStringLiteral("u_sn"), keep);
    actions_->refresh();
}

void TF_User2::btnOKClick()
{
    // A double click on the list comes here directly, past the action table, so an empty list has
    // to be caught here. Without a valid current row the dialog stays open.
    if (!hasRows()) return;
    const ui::GridRow row = cxGrid->current();
    if (!row.isValid()) return;
    // The number finds the employee again in the document's box in refillStaffBox(); the name goes
    // along for callers that want the text.
    chosen_ = StaffChoice{row.text(QStringLiteral("u_sn")), row.text(QStringLiteral("u_name"))};
    accept();
}

void TF_User2::btnAddClick()
{
    auto* add = forms_.form<TF_User_Add>(QString::fromLatin1(userAddClass));
    if (!add || !add->edit()) return;
    // The new employee becomes the current row, so OK can follow at once. If he was saved as
    // disabled, he does not appear in this list.
    openList(add->savedNumber());
}

void TF_User2::btnModiClick()
{
    if (!hasRows()) return;
    auto* modi = forms_.form<TF_User_Modi>(QString::fromLatin1(userModiClass));
    if (!modi || !modi->edit(cxGrid->currentValue(QStringLiteral("id")).toLongLong())) return;
    openList();
}

void TF_User2::btnCancelClick()
{
    reject();
}

} // namespace tarv::shell
