#pragma once
// A shop on a fixed day (2026-12-15) with the seeded accounts 现金, 工行帐号 and 建行帐号 and an
// empty cash journal, the master-data and finance forms in a registry.

#include "shell/formregistry.h"
#include "tests/support/shop_fixture.h"

#include <memory>

namespace tarv::test {

class FinanceFixture : public ShopFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One journal row as another document's audit (or the account set-up) writes it; the
    // account's balances are recomputed when it is audited.
    void journalRow(const QString& account, const QString& date, double amount, const QString& number = {},
                    const QString& kind = QStringLiteral("期初金额"), const QString& chk = QStringLiteral("1"));
    double balance(const QString& account);
    double ljje(const QString& number, const QString& account);
    QString chk(const QString& number);

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
