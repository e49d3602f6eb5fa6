#pragma once
// A small shop with opening stock, and pending documents saved through the document writer, as
// the forms save them.

#include "tests/support/shop_fixture.h"

#include <vector>

namespace tarv::test {

struct Line {
    QString goods;
    double qty;
    double price;
    QString batch = QStringLiteral("2026-11-01");
};

struct DocOptions {
    QString date = QStringLiteral("2026-12-10");
    double paid = -1;      // -1: paid in full
    int settlement = 1;    // 0: settled by the amount paid
    QString account = QStringLiteral("现金");
    QString party = QStringLiteral("100001");
    QString warehouse = QStringLiteral("100001");
    QString operatorName = QStringLiteral("admin");
    double freight = 0;
    QString freightPayer{};
    QString orderLinks{};     // unused by most documents
};

class DocumentFixture : public ShopFixture {
protected:
    void SetUp() override;

    // G1 苹果 10 on hand at 10 (batch 2026-11-01), G2 香蕉 20 at 5, both in warehouse 100001.
    void openingStock();

    void purchaseReceipt(const QString& number, const std::vector<Line>& lines, const DocOptions& o = {});
    void purchaseReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o = {});
    void salesDoc(const QString& number, const std::vector<Line>& lines, const DocOptions& o = {});
    void salesReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o = {});
    void accountDoc(const QString& number, double amount, double roundedOff = 0, const DocOptions& o = {});
    // Saved through the document writer under `number` (or the next free one); the number used.
    QString save(const QString& number, const std::vector<Line>& lines, const DocOptions& o = {});

    // Every table's rows as text (the log left out), to compare before and after.
    QString snapshot();
    QString row(const QString& sql, const foundation::SqlParams& params = {}) { return scalar(sql, params); }
};

} // namespace tarv::test
