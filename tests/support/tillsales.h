#pragma once
// Till receipts as the till program leaves them in the shared database: the receipt header and
// its lines, the stock-ledger rows of a settled sale or return marked as till rows (gl_fdmc
// "99"), held sales (note "gd", nothing paid, date only) and cash in and out. For the tests,
// the benchmarks and the program that fills a folder with a month of till sales.

#include "foundation/db/connection.h"

#include <QString>

#include <vector>

namespace tarv::test {

struct TillLine {
    QString goods = QStringLiteral("10000001");
    double qty = 1;
    double price = 10;
    double cost = 6;
    double discount = 1; // pos_dzl
    QString gift = {};   // t_zp: "(赠品)" for a gift line
    QString unit = QStringLiteral("个");
};

struct TillReceipt {
    QString number;                            // XS… for a sale, XT… for a return
    QString time;                              // yyyy-MM-dd HH:mm:ss
    QString member = {};                       // hy_sn; empty: sold without a member
    QString warehouse = QStringLiteral("100001");
    QString handler = QStringLiteral("100001"); // u_sn
    QString cashier = QStringLiteral("admin");
    std::vector<TillLine> lines = {TillLine{}};
    double rounding = 0;                        // pos_mlje, off the amount due
    // The tenders besides cash; cash takes what they leave of the amount received.
    double storedValue = 0, card = 0, voucher = 0, wechat = 0, alipay = 0;
    double change = 0;
    QString note = {};
};

// The sum of the lines' amounts (quantity × price × discount).
double tillDue(const TillReceipt& r);

// A settled sale or, under an XT number with negative quantities, a return: header, lines and
// the ledger rows (xs or xt) with gl_fdmc "99".
void writeTillReceipt(foundation::Db& db, const TillReceipt& r);
// A return of the receipt's lines: the quantities and amounts negative under `number`.
void writeTillReturn(foundation::Db& db, TillReceipt r, const QString& number);
// A sale parked at the till: the date only, note "gd", amount received 0, no ledger rows.
void writeHeldSale(foundation::Db& db, TillReceipt r);
// A cash-in ("r") or cash-out ("c") row as the till writes it.
void writeCashMovement(foundation::Db& db, const QString& number, const QString& time, const QString& flag, double amount,
                       const QString& cashier);

} // namespace tarv::test
