#pragma once
// A generated shop for the benchmarks: a fresh program folder in a temporary directory with the
// full schema, and bulk builders for goods, ledger, partner and cash rows.

#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/documents/prompter.h"
#include "foundation/services/session.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace benchmark {
class State;
}
namespace tarv::platform {
struct SheetTable;
}
namespace tarv::foundation {
class DocumentEntry;
}

namespace tarv::bench {

// The user of a benchmark: every question answered Yes, nothing shown.
class Yes : public foundation::Prompter {
public:
    void notice(const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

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

// Runs `work` in a fresh shop each iteration, the making and the removal of the shop untimed; the
// rows the last run reports go to the counter "rows".
void timedInFreshShop(benchmark::State& state, const std::function<int(Shop&)>& work);

// The first sheet of a workbook, as the imports read it.
platform::SheetTable readFirstSheet(const QString& path);

// The busy shop every posting benchmark runs in, generated once per program: 100,000 goods, the
// first 20,000 of them in two warehouses with about 2,000,000 ledger rows over 2026 (the first
// `fastGoods` goods hold half of them), 5,000 customers with their receivable rows, a year of
// till sales paid in cash, and 50,000 audited sales of ten lines whose ledger rows are among the
// ledger's (sales of fast goods, numbered XSyyMMdd0001 on), 5,000 audited customer returns (XT,
// their rows taken from the receipts) and 2,000 audited exchanges (XH, stored among the sales,
// every other one half owed) of two lines each, their rows among the ledger's too, and 20,000
// customer quotations of fast goods.
namespace sizes {
inline constexpr int allGoods = 100000;
inline constexpr int goodsCount = 20000; // those with a history
inline constexpr int fastGoods = 200;   // 2,500 rows per warehouse each
inline constexpr int mediumGoods = 20;  // 250 rows per warehouse each: the tenfold smaller history
inline constexpr int fastRows = 2500;
inline constexpr int mediumRows = 250;
inline constexpr int slowRows = 25;
inline constexpr int customers = 5000; // 200000 on
inline constexpr int sales = 50000;
inline constexpr int saleLines = 10;
inline constexpr int returns = 5000;
inline constexpr int exchanges = 2000;
inline constexpr int returnLines = 2;
inline constexpr int quotations = 20000;
inline constexpr int lastDay = 363;     // rows run up to 2026-12-30; "today" is 2026-12-31
} // namespace sizes
inline const QString today = QStringLiteral("2026-12-31");

Shop& busyShop();
QString goodsNo(int i);
// Stock rows (5 at 10) for every goods and warehouse still without one: the goods without a
// history, so that every goods is in both warehouses.
void stockEveryGoods(foundation::Db& db);
// The barcode the benchmarks give the i-th goods; setGoodsBarcodes gives them to the first
// `count` goods and enables those.
QString goodsBarcode(int i);
void setGoodsBarcodes(foundation::Db& db, int count);

// The rows an audit of a sale or a customer return leaves, written without any reading or
// computing: the header switch, one cash, one receivable and one log row, and per line a ledger
// row, a stock update, a goods update and a batch update.
class PlainAuditWrites {
public:
    explicit PlainAuditWrites(foundation::Db& db);

    // `header`'s switch is "UPDATE <header> SET <status>=<status> WHERE gl_djh=?". An exchange
    // also copies itself into the sales tables, `copies` lines, and keeps no batches. A sale
    // taken from an order also moves the delivery of each of `orderLines` (qvd_xssp ids).
    void write(const char* header, const char* status, const char* cashKind, int lines, int copies = 0, bool batches = true,
               const std::vector<qint64>& orderLines = {});

private:
    foundation::Db& db_;
    QSqlQuery ledger_, stock_, goods_, batch_, copy_, delivered_, completed_;
};

// Prepared statements for bulk writing.
void prepare(QSqlQuery& q, foundation::Db& db, const QString& sql);
void run(QSqlQuery& q, foundation::Db& db, const QVariantList& values);

// Steps through every row of a select, as a plain list would; the count.
int stepAll(foundation::Db& db, const QString& sql, const QVariantList& values = {});
// Steps through the first `page` rows of a select, as a list shows its first page; no row throws.
void firstRows(foundation::Db& db, const QString& sql, const QVariantList& values, int page = 50);
// Our first page's time over the plain select's, each the best of `runs`, for a RATIO counter.
double firstRowsRatio(foundation::Db& db, const QString& ours, const QVariantList& ourValues, const QString& plain,
                      const QVariantList& plainValues, int runs = 15);

// A list statement of ours beside the plain select of the same rows it is measured against.
struct ListCase {
    const char* name;
    QString ours;
    QVariantList ourValues;
    QString plain;
    QVariantList plainValues;
    int runs;
};
// Times the first page of our statement, with the RATIO counter against the plain one, or with
// `plain` the plain select's alone.
void timeListCase(benchmark::State& state, foundation::Db& db, const ListCase& c, bool plain);

// The scan road of an entry window, timed per scan: `scan(i)` adds the i-th line (false: it added
// none), then the operator's lines are read back through `lines` as the grid refreshes; every 50
// scans the lines are cleared untimed.
void scanToRefreshedLines(benchmark::State& state, Shop& shop, foundation::DocumentEntry& e, const QString& lines,
                          const std::function<bool(int)>& scan);

} // namespace tarv::bench
