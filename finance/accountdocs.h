#pragma once
// The hand-kept documents of the receivable and payable ledger: registrations (应收款 YS, 应付款
// YF) and the money moved against them (收款 SK, 付款 FK), with their list, save, change,
// deletion, audit and cancel. One side describes each of the four lists; the work below reads
// only the side and plain values, so the forms, tests and benchmarks share it.

#include "foundation/db/connection.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/session.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <vector>

namespace tarv::finance {

struct AccountSide {
    const char* prefix; // YS / YF / SK / FK, also k_djlx
    bool money;         // receipts and payments: an account and a rounding-off
    foundation::PartySide party;
    QString foundation::Session::*picked; // formCustomerNo / formSupplierNo

    const char* formClass;   // TF_Yskdj
    const char* dialogClass; // TF_Yskdj_Sele
    const char* caption;     // "应收款登记"
    const char* addCaption;  // "增加应收款"
    const char* modiCaption;
    const char* amountLabel; // "应收金额："
    const char* balanceLabel;
    const char* accountLabel; // money only
    const char* partnerGroup; // "客户信息"
    const char* nameLabel, * balanceName; // kh_name, kh_ye
    const char* nameBox, * keyBox;        // tKhName1, tkey
    const char* panel;                    // RzPanel_Kh
    bool keyClearedOnActivate;

    const char* zeroRefusal;  // "应收款不能为0！"
    const char* addLog;       // + name + "，金额：" + amount
    const char* modiLog;
    const char* auditQuestion;
    const char* cancelQuestion;
    const char* deleteQuestion;
    int auditRight; // wlzk position

    const char* amountColumn;   // k_yfje / k_sfje
    const char* amountCaption;  // "应收金额" / "收款金额"
    const char* accountCaption; // "收款方式"
    const char* voucher;        // template: ysyfysk
    const char* listTemplate;   // nullptr: the form's own layout
    const char* listTitle;      // "应收款登记表"

    const foundation::DocumentKind& kind() const;
    const char* partnerName() const; // kh_name / ghs_name
};

const AccountSide& receivableSide();
const AccountSide& payableSide();
const AccountSide& receiptSide();
const AccountSide& paymentSide();

inline constexpr auto accountRightsModule = "wlzk";
inline constexpr auto auditedText = "该单据已审核，不能修改！";
inline constexpr auto auditedDeleteText = "该单据已审核，不能删除！";

// ---- the list --------------------------------------------------------------------------------

struct AccountFilter {
    QString from{}, to{}; // yyyy-MM-dd
    QString partner{};    // empty: every partner
    QString key{};        // trimmed and cleaned: number or remark contains it
};

struct AccountQuery {
    QString sql;
    QVariantList params;
};

// The side's documents with their employee's and partner's names, newest first; a document
// whose employee or partner row is gone is not listed.
AccountQuery accountListQuery(const AccountSide& side, const AccountFilter& f, const foundation::Session& s);

// ---- saving ----------------------------------------------------------------------------------

struct AccountDocInput {
    QString date{};    // yyyy-MM-dd
    QString party{};   // the partner's number
    QString staff{};   // u_sn
    QString account{}; // the account's name; money only
    QString note{};
    double amount = 0;
    double roundedOff = 0; // money only
};

struct AccountSaveResult {
    QString refusal; // the notice; nothing was written then
    QString number;
    bool ok() const { return refusal.isEmpty(); }
};

// A new pending document under the next free number of its date (`proposed` is only what the
// dialog showed), with its log row.
AccountSaveResult addAccountDoc(foundation::Db& db, const foundation::Session& s, const AccountSide& side, const AccountDocInput& in);
// A pending document changed in place; its number and partner stay. Audited meanwhile: the
// changed-meanwhile text and nothing written.
AccountSaveResult modifyAccountDoc(foundation::Db& db, const foundation::Session& s, const AccountSide& side, const QString& number,
                                   const AccountDocInput& in);
// A pending document deleted by its row id; one made against a purchase or sales document gives
// that document back what it had added to its paid-later amount. Empty, or the refusal.
QString deleteAccountDoc(foundation::Db& db, qint64 id);

// ---- audit and cancel ------------------------------------------------------------------------

// Audits the number through the protocol; one audited meanwhile ends as ChangedMeanwhile.
foundation::PostingResult checkAccountDoc(foundation::Db& db, foundation::Session& s, const QString& number);
// Every pending number of the list, in order; the count of audits done.
int checkAccountDocs(foundation::Db& db, foundation::Session& s, const std::vector<QString>& numbers);
foundation::PostingResult uncheckAccountDoc(foundation::Db& db, foundation::Session& s, const QString& number);
// "审核完成，共 N 个单据，…审核成功 M 个单据。"
QString auditAllReport(int listed, int audited);

// ---- prints ----------------------------------------------------------------------------------

// The voucher's row (with u_name and the partner's name, kh_name or ghs_name) and its variables: comName,
// ysyfje (the current balance; a pending registration's own amount added), yf in capitals.
struct AccountVoucher {
    QString sql;
    QVariantList params;
    QHash<QString, QString> variables;
};
AccountVoucher accountVoucher(foundation::Db& db, const foundation::Session& s, const AccountSide& side, const QString& number);

} // namespace tarv::finance
