#pragma once
// A checker of the books: every running column the engine keeps, recomputed from scratch in one
// walk over all rows (each row's step is the engine's LedgerStep; the walk, its order and its
// starting points are the test's own), and every stored stock figure compared with what the
// ledger rows say they did to it since an opening picture. An empty list means the books agree.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QStringList>

#include <map>

namespace tarv::test {

class BooksChecker {
public:
    // Takes the opening picture of stock, goods and batches.
    BooksChecker(foundation::Db& db, const foundation::SystemParameters& s);
    QStringList check() const;

private:
    QStringList checkGoodsLedger() const;
    QStringList checkStock() const;
    QStringList checkBalances() const;

    foundation::Db& db_;
    const foundation::SystemParameters& s_;
    std::map<QString, double> opening_; // "table|key|column" -> value
};

} // namespace tarv::test
