#pragma once
// What the warehouse, salesman and bank account windows do to the database, without widgets:
// the list statements, the checks and the writes. Each write that belongs together runs in one
// transaction; a refusal is returned as the text to show and leaves everything as it was.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tarv::masterdata {

// The outcome of a save: the refusal to show, or the key of the row written.
struct PlaceSaved {
    QString refusal;
    QString number;
    bool ok() const { return refusal.isEmpty(); }
};

// ---- warehouses ----------------------------------------------------------------------------

inline constexpr auto builtInWarehouseNo = "100001";

struct WarehouseInput {
    QString name = {}, inCharge = {}, phone = {}, address = {}, note = {};
    bool isDefault = false, isPos = false;
    QStringList operatorNames = {}; // the checked operators, in tree order
};

struct OperatorEntry {
    QString no, name;
};
// The operators of the tree, in role order.
std::vector<OperatorEntry> warehouseOperators(foundation::Db& db);

// Per name of the tree, whether a stored ck_aname checks it: the list is walked with a cursor,
// so a name is recognised only in the order it was written.
QList<bool> operatorChecks(const QString& storedNames, const QStringList& treeNames);

// A new warehouse with its month row of stock totals; number = the new ck_sn.
PlaceSaved addWarehouse(foundation::Db& db, const foundation::Session& s, const WarehouseInput& in);
// A rename also renames the warehouse in the stock ledger and the cash journal.
PlaceSaved modifyWarehouse(foundation::Db& db, const QString& number, const WarehouseInput& in);
// Empty when the warehouse may go.
QString warehouseDeleteRefusal(foundation::Db& db, const QString& number);
// The warehouse row only; its monthly and stock rows stay.
void deleteWarehouse(foundation::Db& db, const QString& number);

// Q_Ckxx: every warehouse by id ascending, or those where a searched column holds the key.
foundation::SqlCondition warehouseKeyStatement(const QString& key);
struct WarehouseSearch {
    QString name = {}, inCharge = {}, phone = {}, address = {};
};
// Q_Ckxx after the search dialog: every filled field must match; by id descending.
foundation::SqlCondition warehouseSearchStatement(const WarehouseSearch& q);

inline constexpr auto warehouseNameRequiredText = "仓库名称必须填写！";
inline constexpr auto warehouseOperatorRequiredText = "必须选择操作员！";
inline constexpr auto warehouseInUseText = "该仓库中有商品，或已发生过业务，不能删除！";
inline constexpr auto warehouseBuiltInText = "该仓库为系统内置仓库，不能删除！";
inline constexpr auto warehouseDeleteQuestion = "您确定要删除该仓库信息吗！";

// ---- salesmen ------------------------------------------------------------------------------

// The staff a salesman window may show, in id order.
foundation::SqlCondition salesmanStaffStatement(const foundation::Session& s, const QString& filter = {});
// The person's audited documents: 单据号 gl_djh, ck_name, yfje, sfje, u_name, djlx, in kind order.
foundation::SqlCondition salesmanDocumentsStatement(const foundation::Session& s, const QString& staffNo);
// The ledger lines of one document, in id order.
foundation::SqlCondition documentLinesStatement(const QString& number);

struct SalesmanTotals {
    double purchase = 0, sales = 0;
};
// Every document of the person, pending ones too, whatever the warehouse.
SalesmanTotals salesmanTotals(foundation::Db& db, const QString& staffNo);

// The only column of the staff record the salesman window writes.
void saveStaffNote(foundation::Db& db, const QString& staffNo, const QString& note);

foundation::SqlCondition salesmanLogStatement(const QString& staffNo);
// Empty text is refused; number = the log row's id.
PlaceSaved addSalesmanLog(foundation::Db& db, const QString& staffNo, const QString& date, const QString& text);
PlaceSaved modifySalesmanLog(foundation::Db& db, qint64 id, const QString& date, const QString& text);
void deleteSalesmanLog(foundation::Db& db, qint64 id);

inline constexpr auto logTextRequiredText = "日志内容必须填写！";
inline constexpr auto deleteLogQuestion = "您确定要删除该日志信息吗！";

// ---- bank accounts -------------------------------------------------------------------------

inline constexpr auto cashAccountName = "现金";
inline constexpr auto openingKind = "期初金额";

struct AccountInput {
    QString type = {}, name = {}, note = {};
    QString amount = {}; // as typed; empty is 0
    QString date = {};   // yyyy-MM-dd, the opening row's date (adding only)
};

// The typed amount as a number; nullopt for anything that is not one.
std::optional<double> parseAmount(const QString& text);

// The account row and its opening row, with the running balance; number = yh_sn.
PlaceSaved addBankAccount(foundation::Db& db, const foundation::Session& s, const AccountInput& in);
// Whether the account has a journal row besides its opening row.
bool accountHasMovements(foundation::Db& db, const QString& accountName);
// Empty when the account may be changed in the change dialog.
QString bankAccountModifyRefusal(foundation::Db& db, qint64 id);
// The opening amount changes only while the account has no movement (the change dialog then
// shows its amount field); the journal rows of the account follow a new name.
PlaceSaved modifyBankAccount(foundation::Db& db, const foundation::Session& s, qint64 id, const AccountInput& in);
// The opening amount of any account, "现金" included, dated `date` (yyyy-MM-dd; empty keeps the
// opening row's date); the running balances follow from the earlier of the two dates.
PlaceSaved setOpeningAmount(foundation::Db& db, qint64 id, const QString& amount, const QString& date = {});
// The date the opening amount dialog proposes: the day before the account's first movement, so
// that the opening comes before every movement; `today` when the account has none.
QString openingDateProposed(foundation::Db& db, const QString& accountName, const QString& today);
// The day of the account's first movement beside its opening amount; empty while it has none.
QString firstMovementDay(foundation::Db& db, const QString& accountName);
QString bankAccountDeleteRefusal(foundation::Db& db, qint64 id);
// The account and its opening row.
void deleteBankAccount(foundation::Db& db, qint64 id);

inline constexpr auto accountNameRequiredText = "账户名称必须填写！";
inline constexpr auto accountTypeRequiredText = "账户类型必须填写！";
inline constexpr auto accountDuplicateText = "账户名称或账户类型不能重复！";
inline constexpr auto accountAmountInvalidText = "期初金额必须是数字！";
inline constexpr auto cashNotModifiableText = "“现金”不能修改！";
inline constexpr auto cashNotDeletableText = "“现金”不能删除！";
inline constexpr auto accountInUseText = "该账户已发生过业务，不能删除！";
inline constexpr auto deleteAccountQuestion = "您确定要删除该银行账户吗！";
inline constexpr auto openingChangeQuestion =
    "该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？";

} // namespace tarv::masterdata
