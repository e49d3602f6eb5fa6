/*
 * Splits a document's total over the accounts its tenders were paid into and writes one cash row
 * per account. insertTenderRows works out the cash share, asks tenderAccount for each tender's
 * account, sums by account and passes the sums to insertCashRow.
 */
#include "foundation/posting/accounts.h"

#include "foundation/db/dbo.h"
#include "foundation/services/rounding.h"
#include "foundation/services/session.h"

#include <algorithm>

namespace tarv::foundation::posting {

QString tenderAccount(Db& db, const SystemParameters& s, Tender tender)
{
    const QString* named = nullptr;
    switch (tender) {
    case Tender::Cash: named = &s.cashTenderAccount; break;
    case Tender::Card: named = &s.cardTenderAccount; break;
    case Tender::WeChat: named = &s.wechatTenderAccount; break;
    case Tender::Alipay: named = &s.alipayTenderAccount; break;
    }
    const QString name = named->trimmed();
    // A configured name counts only while qvd_yhzh has it; a blank or unknown one falls back to
    // the cash account.
    if (!name.isEmpty() && !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_yhzh WHERE yh_name=? LIMIT 1"), {name}).isEmpty()) return name;
    return QString::fromUtf8(cashAccountName);
}

std::vector<TenderRow> insertTenderRows(Db& db, const SystemParameters& s, CashRow row, double total, const Tenders& tenders)
{
    db.requireTransaction("insertTenderRows");
    // The change is paid from the drawer: the cash account takes whatever the other tenders leave.
    const std::pair<Tender, double> taken[] = {
        {Tender::Cash, total - tenders.card - tenders.wechat - tenders.alipay},
        {Tender::Card, tenders.card},
        {Tender::WeChat, tenders.wechat},
        {Tender::Alipay, tenders.alipay},
    };
    // Tenders can share an account, for instance when two fall back to cash. With a total of 100
    // and 120 by card, cash is -20; if both use one account it gets a single row of 100.
    std::vector<std::pair<QString, double>> byAccount;
    for (const auto& [tender, amount] : taken) {
        if (amount == 0) continue;
        const QString account = tenderAccount(db, s, tender);
        auto it = std::find_if(byAccount.begin(), byAccount.end(), [&](const auto& a) { return a.first == account; });
        if (it == byAccount.end()) byAccount.emplace_back(account, amount);
        else it->second += amount;
    }
    std::vector<TenderRow> rows;
    for (const auto& [account, amount] : byAccount) {
        // Rounding the sum drops the residue of the subtraction: 0.3 less 0.1 and 0.2 leaves about
        // -3e-17, which would otherwise be booked as a row.
        const double rounded = roundTo(amount, 6);
        if (rounded == 0) continue;
        row.account = account;
        row.amount = rounded;
        rows.push_back({account, insertCashRow(db, row)});
    }
    return rows;
}

} // namespace tarv::foundation::posting
