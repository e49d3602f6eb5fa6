#pragma once
// Customers and suppliers: one record family over two tables. Everything the partner windows
// check and write, without widgets; a PartnerKind says which table, columns, texts, rights and
// ledger side a call works on.
//
// A partner's opening receivable (payable) is an audited document in qvd_ysyfk_dj and its ledger
// row in qvd_ysyfk, booked through the posting engine together with the partner row, so the
// running balance (kh_lwje / ghs_lwje) is always the engine's.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarv::masterdata {

struct PartnerKind {
    // Storage.
    const char* table;      // qvd_ghsxx / qvd_khxx
    const char* col;        // column prefix: ghs / kh
    const char* party;      // ledger kind of qvd_ysyfk: ghs / kh
    bool customer;
    int noteLength;         // what of the trimmed note is stored
    // The opening entry.
    const char* openingPrefix; // YF / YS
    const char* openingText;   // k_djtxt and k_fkfs
    const char* openingNote;
    // Forms.
    const char* listForm, *addForm, *modiForm, *searchForm, *typeForm, *importForm;
    const char* addCaller, *modiCaller; // formCaller while an editor is shown
    const char* layoutName;
    // Captions.
    const char* word;        // 供货商 / 客户
    const char* listCaption, *addCaption, *modiCaption, *searchCaption;
    const char* keyCaption, *forbidNote;
    const char* balanceCaption, *openingCaption, *defaultCaption, *openingHint;
    // Messages.
    const char* nameRequired, *addDuplicate, *modiDuplicate;
    const char* busyRefusal, *builtInRefusal, *movementRefusal, *deleteQuestion;
    // Rights of the main menu (qtcz).
    int right;

    QString column(const char* field) const; // "name" -> "ghs_name"
    QString keyColumn() const { return column("sn"); }
    QString nameColumn() const { return column("name"); }
};

extern const PartnerKind supplierKind;
extern const PartnerKind customerKind;

inline constexpr auto builtInPartnerNo = "100001";

// What the editors send to be stored. Texts as typed; the work trims and cleans them.
struct PartnerInput {
    QString name, contact, tele, address, note;
    QString opening; // the opening amount as typed ("1,200.00", blanks, empty for 0)
    bool isDefault = false, forbid = false;
    QString typeCode; // customers: kt_sn
    QString typeName; // suppliers: gt_name; customers: taken from qvd_khtype
    QString zone;
    QString warehouseNo = QStringLiteral("-1"), warehouseName = QStringLiteral("所有仓库");
    QStringList salesmanNames, salesmanNos; // customers, in tree order
    // The import stores its cells trimmed and cut, without the editors' cleaning, and notes its
    // opening entry apart.
    bool imported = false;
    QString openingNote; // empty: the editors' note
};

// The amount typed: blanks around and thousands commas are allowed, empty is 0; nullopt for
// anything that is not a number.
std::optional<double> parseOpeningAmount(const QString& text);
inline constexpr auto openingNotNumber = "期初金额必须是数字！";

struct PartnerSaved {
    QString refusal = {};  // not empty: nothing was written
    QString number = {};   // the partner's number
    QString ledgerNo = {}; // the opening document, when one was written
    bool ok() const { return refusal.isEmpty(); }
};

// Whether another partner (not `exceptId`) already has the trimmed name: the editors ask before saving.
bool partnerNameTaken(foundation::Db& db, const PartnerKind& k, const QString& name, qint64 exceptId = 0);

// Refusals: an empty name, an opening amount that is no number. The row, its zone and (amount
// not 0) its opening entry are written in one transaction. Leftover ledger rows of a number a
// deleted partner had are removed first.
PartnerSaved addPartner(foundation::Db& db, const foundation::Session& s, const PartnerKind& k, const PartnerInput& in);

// Whether the opening amount may still be changed: the partner's newest ledger row is its opening entry.
bool openingEditable(foundation::Db& db, const PartnerKind& k, const QString& number);

// Writes the fields of the partner `number`; the built-in partner keeps its warehouse scope (and
// a customer its type). While openingEditable, the opening entry takes the amount and the balance
// is recomputed; a new name is carried into the partner's stock-ledger and cash rows.
PartnerSaved modifyPartner(foundation::Db& db, const PartnerKind& k, const QString& number, const PartnerInput& in);

// The refusal text, empty when the partner may be deleted: no document names it, it is not the
// built-in one, and it has no ledger row but its opening entry and no cash row.
QString partnerDeleteRefusal(foundation::Db& db, const PartnerKind& k, const QString& number);
// Deletes the partner with its opening entry (after partnerDeleteRefusal came back empty; it is
// checked again and the refusal returned).
QString deletePartner(foundation::Db& db, const PartnerKind& k, const QString& number);

void setPartnerForbidden(foundation::Db& db, const PartnerKind& k, qint64 id, bool forbid);
void setPartnerShortCode(foundation::Db& db, const PartnerKind& k, qint64 id, const QString& code);

// A customer (by id) as a new supplier without opening payable; refusal "供货商已经存在！".
PartnerSaved copyCustomerToSupplier(foundation::Db& db, qint64 customerId);

// Adds the zone to qvd_zone unless it is empty or there already.
void ensurePartnerZone(foundation::Db& db, const QString& zone);

// The list statement of the partner window: every partner by id (customers joined with their
// type for `ktname`); with partners bound to warehouses and an operator outside the administrator
// role, only those of all warehouses or of his own.
foundation::SqlCondition partnerListStatement(const PartnerKind& k, const foundation::Session& s);

// The key search columns and the search dialog's six columns, in the dialog's order.
QStringList partnerKeyFields(const PartnerKind& k);
QStringList partnerSearchFields(const PartnerKind& k);

} // namespace tarv::masterdata
