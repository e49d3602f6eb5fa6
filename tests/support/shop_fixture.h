#pragma once
// A program folder with a fresh database, the administrator logged in and the settings loaded,
// and one-line builders for the rows most tests need.

#include "foundation/services/session.h"
#include "foundation/db/dbo.h"
#include "tests/support/program_fixture.h"

namespace tarv::test {

struct LedgerMove {
    QString kind;     // gl_flag
    double qty = 0;   // gl_sl
    double amount = 0; // gl_je
    double price = 0; // gl_dj
    QString date = QStringLiteral("2026-12-01");
    QString goods = QStringLiteral("10000001");
    QString warehouse = QStringLiteral("100001");
};

struct LedgerRow {
    double qtyBefore, valueBefore, avg, stock, value;
};

class ShopFixture : public ProgramFixture {
protected:
    void SetUp() override;

    // Reloads the settings after a test changed them in the database.
    void reloadSettings();
    void setSetting(const QString& assignment); // e.g. "cs_xsws=3", applied to qvd_xtcs

    void addGoods(const QString& sn, const QString& name, double avgCost = 0);
    void addWarehouse(const QString& sn, const QString& name);
    void addStockRow(const QString& goods, const QString& warehouse, double qty = 0, double cost = 0);
    qint64 addLedgerRow(const LedgerMove& m);
    LedgerRow ledgerRow(qint64 id);
    QString scalar(const QString& sql, const foundation::SqlParams& params = {});
    // A writing step of the engine run the way the postings run it: inside a transaction, here
    // one of its own.
    template <typename Step> void bracketed(Step&& step)
    {
        foundation::Transaction t(db());
        step();
        t.commit();
    }

    foundation::Session s;
};

} // namespace tarv::test
