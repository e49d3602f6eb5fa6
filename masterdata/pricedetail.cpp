/*
 * Works out what each class of customer pays for one goods and stores the result as the operator's
 * rows in a work table. Both public functions run the same walk, walkClasses, and differ only in
 * the rules they switch on. The walk reads the goods, its single-item discounts and the member
 * classes, then inserts one row per class in a single transaction.
 */
#include "masterdata/pricedetail.h"

#include "foundation/db/dbo.h"
#include "foundation/services/rounding.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace tarv::masterdata {

using foundation::Db;
using foundation::openSelect;
using foundation::roundTo;

namespace {

const char* const kOrdinaryCustomer = "普通顾客";

struct CustomerClass {
    QString sn;
    QString name;
    double discount = 1;
};

struct WalkRules {
    // Where the discount comes to exactly 1, the goods' own sales discount is what the till takes.
    bool salesDiscountAtOne = false;
    // A special offer's special price (普通顾客) or member price (members) beats every discount.
    bool specialOffer = false;
};

// The tolerance absorbs floating point noise: 0.9999999999 is off by 1e-10 and counts as 1, while
// 0.999999 does not.
bool isExactlyOne(double x)
{
    return std::abs(x - 1.0) < 1e-9;
}

QString discountText(double rate)
{
    return foundation::roundedText(rate, 6);
}

void walkClasses(Db& db, const QString& operatorName, const QString& goodsNo, WalkRules rules)
{
    // Deleting the old rows and inserting the new ones belong together, so commit comes only after
    // the last insert.
    foundation::Transaction t(db);
    foundation::execSql(db, QStringLiteral("DELETE FROM qvd_sptjtmp WHERE a_name=?"), {operatorName});

    QString goodsName;
    double price = 0, salesDiscount = 0, specialPrice = 0, memberPrice = 0;
    bool offer = false;
    auto goods = openSelect(db, QStringLiteral("SELECT g_name, g_sj, g_dzll, g_tjsp, g_tj, g_hyj FROM qvd_goods "
                                               "WHERE g_sn=? ORDER BY id LIMIT 1"),
                            {goodsNo});
    if (goods.next()) {
        goodsName = goods.text("g_name");
        price = goods.number("g_sj");
        salesDiscount = goods.number("g_dzll");
        offer = goods.integer("g_tjsp") != 0;
        specialPrice = goods.number("g_tj");
        memberPrice = goods.number("g_hyj");
    }

    // Keyed by class number. If a class has several rows, the one with the highest id stays,
    // because insert replaces the earlier value.
    QHash<QString, double> single;
    auto dx = openSelect(db, QStringLiteral("SELECT COALESCE(hl_sn,'') AS hl_sn, hl_dxzk FROM qvd_dxdz WHERE g_sn=? ORDER BY id"),
                         {goodsNo});
    while (dx.next()) single.insert(dx.text("hl_sn"), dx.number("hl_dxzk"));

    // The ordinary customer has no class number, which is how the offer branch below tells it from
    // a member class.
    std::vector<CustomerClass> classes{{QString(), QString::fromUtf8(kOrdinaryCustomer), 1.0}};
    auto fl = openSelect(db, QStringLiteral("SELECT hl_sn, hl_name, hl_zk FROM qvd_hyfl ORDER BY id"));
    while (fl.next()) classes.push_back({fl.text("hl_sn"), fl.text("hl_name"), fl.number("hl_zk")});

    const QString insert = QStringLiteral(
        "INSERT INTO qvd_sptjtmp (hl_sn, hl_name, g_name, sp_sj, sp_dzll, sp_zk, sp_dxdz, sp_zzzk, sp_tjsp, sp_tj, sp_zzdj, a_name) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const CustomerClass& k : classes) {
        // shownDiscount keeps the class discount even when a single-item discount replaces it in
        // finalDiscount. Price 100, class 0.9 and single-item 0.8 store 0.9 as shown, 0.8 as final
        // and a price of 80.
        double shownDiscount = k.discount;
        double finalDiscount = k.discount;
        QString singleText = QStringLiteral("无");
        if (const auto it = single.constFind(k.sn); it != single.constEnd()) {
            singleText = discountText(*it);
            finalDiscount = *it;
        }
        // Tested after the single-item discount is applied, so a single-item discount of 1 also
        // gives way to the sales discount.
        if (rules.salesDiscountAtOne && isExactlyOne(finalDiscount)) finalDiscount = salesDiscount;
        double finalPrice = roundTo(price * finalDiscount, 6);

        QVariant offerText, offerPrice;
        if (rules.specialOffer) {
            const double p = k.sn.isEmpty() ? specialPrice : memberPrice;
            offerPrice = p;
            // A price of 0 means no offer for that class. With a special price of 60 and a member
            // price of 0, ordinary customers pay 60 and members keep their discounted price.
            if (offer && p != 0) {
                offerText = QStringLiteral("是");
                shownDiscount = 1;
                finalDiscount = 1;
                finalPrice = p;
            } else {
                offerText = QStringLiteral("否");
            }
        }
        foundation::execSql(db, insert,
                            {k.sn, k.name, goodsName, price, salesDiscount, shownDiscount, singleText, finalDiscount,
                             offerText, offerPrice, finalPrice, operatorName});
    }
    t.commit();
}

} // namespace

void buildSingleDiscountRows(Db& db, const QString& operatorName, const QString& goodsNo)
{
    walkClasses(db, operatorName, goodsNo, {});
}

void buildPriceDetailRows(Db& db, const QString& operatorName, const QString& goodsNo)
{
    walkClasses(db, operatorName, goodsNo, {.salesDiscountAtOne = true, .specialOffer = true});
}

} // namespace tarv::masterdata
