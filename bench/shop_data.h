#pragma once
// A generated shop for the benchmarks: a fresh program folder in a temporary directory with the
// full schema, and bulk builders for goods, ledger, partner and cash rows.

#include "foundation/db/datamodule.h"
#include "foundation/services/session.h"

#include <QTemporaryDir>

#include <memory>

namespace tarv::bench {

class Shop {
public:
    Shop();
    foundation::Db& db() { return dm->ADOConn; }
    foundation::Session s;

private:
    QTemporaryDir dir_;
    std::unique_ptr<foundation::ProgramFolder> folder_;

public:
    std::unique_ptr<foundation::TF_DataModule> dm;
};

// The date of the n-th day of 2026 (0-based) as yyyy-MM-dd.
QString dayOfYear(int n);

} // namespace tarv::bench
