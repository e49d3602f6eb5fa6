// Every document kind against what reads it outside the engine: printing, the period
// settlement and the warehouse and partner deletes take a kind's tables and columns from its
// descriptor, so a kind added to the table is printed, settled and guarded without a second list.
#include "foundation/db/dbo.h"
#include "foundation/documents/kindprint.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/services/printing.h"
#include "masterdata/partners.h"
#include "masterdata/places.h"
#include "platform/report/report.h"
#include "tests/support/document_builders.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace tarv;
using namespace tarv::foundation;

namespace {

// What each kind is printed as and which rows of the settlement's summary it is summed into. A
// kind added to the table must be added here: the walk refuses a kind it does not know.
struct KindFacts {
    const char* prefix;
    const char* print;   // its print kind; nullptr: not printed
    const char* settled; // its summary rows, '|' between; nullptr: none
};
// The order of the entries is free, as they are looked up by prefix. Within one entry the names
// joined by '|' must stand in the order of the kind's own settlement rows.
const KindFacts kindFacts[] = {
    {"CJ", "cgjh", "采购进货单"},
    {"CT", "cgth", "采购退货单"},
    {"XS", "spxs", "商品销售单"},
    {"XT", "xsth", "顾客退货单"},
    {"XH", "xshh", nullptr},
    {"YS", nullptr, nullptr},
    {"YF", nullptr, nullptr},
    {"SK", nullptr, nullptr},
    {"FK", nullptr, nullptr},
    {"XJ", nullptr, nullptr},
    {"XC", nullptr, nullptr},
    {"XZ", nullptr, nullptr},
    {"CD", "cgd", "采购订单"},
    {"XD", "spdd", "销售订单"},
    {"RK", nullptr, "商品入库单"},
    {"CK", nullptr, "商品出库单"},
    {"DB", "kcdb", "库存调拨单"},
    {"BS", "spbs", "商品报损单"},
    {"BY", "spby", "商品报溢单"},
    {"CF", "spcf", "被拆分商品|拆分成的商品"},
    {"KB", "spkb", "捆绑成的商品|被捆绑的商品"},
    {"PD", "kcpd", "库存盘点单"},
    {"DH", nullptr, "赠品兑换单"},
    {"JH", "khjh", "客户借货单"},
};

// Compares the text of the prefixes, not the pointers. nullptr means the kind has no entry here,
// which the first test turns into a failure.
const KindFacts* factsOf(const DocumentKind& k)
{
    for (const KindFacts& f : kindFacts)
        if (QLatin1String(f.prefix) == QLatin1String(k.prefix)) return &f;
    return nullptr;
}

using KindRow = QMap<QString, QVariant>;

// A null column means that the kind has no such column, and the value is dropped. This lets the
// builders below list every column a descriptor can name without asking kind by kind. If two
// members name the same column, the later value stays.
void put(KindRow& row, const char* column, const QVariant& value)
{
    if (column) row[QString::fromLatin1(column)] = value;
}

class KindWalkTest : public test::DocumentFixture {
protected:
    // One fixed number for each kind, such as CJ26112010001. The prefix keeps documents apart
    // where kinds share a table, but a second document of the same kind needs the first deleted.
    static QString numberOf(const DocumentKind& k) { return QString::fromLatin1(k.prefix) + QStringLiteral("26112010001"); }

    // An audited header of the kind in warehouse 100001, its party and employee 100001, every
    // column the kind names filled.
    static KindRow headerOf(const DocumentKind& k, const QString& number)
    {
        KindRow h;
        put(h, k.number, number);
        put(h, k.date, QStringLiteral("2026-11-20"));
        // Some kinds keep their status as text and others as a number, so the value is given in
        // the type the descriptor states.
        put(h, k.status, k.statusAsText ? QVariant(QStringLiteral("1")) : QVariant(1));
        put(h, k.warehouse, QStringLiteral("100001"));
        put(h, k.warehouseIn, QStringLiteral("100001"));
        put(h, k.staff, QStringLiteral("100001"));
        put(h, k.party, QStringLiteral("100001"));
        put(h, k.headerGoods, QStringLiteral("G1"));
        put(h, k.headerQuantity, 2);
        put(h, k.headerCost, 5);
        put(h, k.payable, 10);
        // Paid equals payable, so the document leaves nothing owing.
        put(h, k.paid, 10);
        put(h, k.quantityTotal, 2);
        put(h, k.bookTotal, 2);
        return h;
    }

    void insert(const char* table, const KindRow& row)
    {
        SqlParams values;
        // QMap iterates in key order, for its values here as for keys() below, so each bound value
        // meets its own column. Table and column names cannot be bound and are pasted in; they
        // come from the descriptors.
        for (const QVariant& v : row) values << v;
        execSql(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(table), row.keys().join(u','), QStringList(row.size(), QStringLiteral("?")).join(u',')),
                values);
    }

    // The header and, where the kind has lines, one line of G1.
    void insertDocument(const DocumentKind& k, const QString& number)
    {
        insert(k.header, headerOf(k, number));
        // A kind without a lines table is complete with its header.
        if (!k.lines) return;
        KindRow l;
        put(l, k.lineNumber, number);
        // The goods column is written by its name because the descriptor is not asked for it: each
        // lines table used here must have g_sn.
        l[QStringLiteral("g_sn")] = QStringLiteral("G1");
        put(l, k.line.quantity, 2);
        put(l, k.line.baseQuantity, 2);
        put(l, k.line.discount, 1);
        put(l, k.line.amount, 10);
        put(l, k.line.total, 10);
        // Cost and amount agree with the header: 2 pieces at 5 make 10.
        put(l, k.line.totalCost, 10);
        put(l, k.line.warehouse, QStringLiteral("100001"));
        insert(k.lines, l);
    }

    int count(const char* table, const char* column, const QString& number)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(QLatin1String(table), QLatin1String(column)), {number}).toInt();
    }
};

TEST_F(KindWalkTest, EveryKindSaysHowItPrintsAndWhatTheSettlementKeepsOfIt)
{
    QStringList prints;
    int places = 0;
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        const KindFacts* f = factsOf(k);
        // ASSERT and not EXPECT, since `f` is dereferenced below.
        ASSERT_NE(f, nullptr) << "a kind the walk does not know: say how it prints and what the settlement keeps of it";
        // An unprinted kind has nullptr on both sides, which becomes a null QString on each, so
        // the two compare equal.
        EXPECT_EQ(QString::fromLatin1(k.print ? k.print->kind : nullptr), QString::fromLatin1(f->print));
        if (k.print) {
            // A print kind must lead back to one document kind, so no two may share it.
            EXPECT_FALSE(prints.contains(QLatin1String(k.print->kind)));
            prints << QLatin1String(k.print->kind);
            EXPECT_NE(k.print->lines, nullptr);
            EXPECT_NE(k.lines, nullptr);
        }
        QStringList rows;
        // The slots of `settled` without a place are unused. A kind may fill more than one, as CF
        // does for the goods split and the goods that come of it; a row without a name of its own
        // takes the kind's.
        for (const SettlementRow& r : k.settled)
            if (r.place) {
                rows << QString::fromUtf8(r.name ? r.name : k.name);
                ++places;
            }
        EXPECT_EQ(rows.join(u'|'), QString::fromUtf8(f->settled));
    }
    // The loop finds kinds missing from the facts; the equal sizes also find an entry here whose
    // kind is gone.
    EXPECT_EQ(std::size(kindFacts), documentKinds().size());
    EXPECT_EQ(places, 18);
}

TEST_F(KindWalkTest, PrintingFindsEveryPrintedKindsHeaderAndLinesThroughItsDescriptor)
{
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        const QString number = numberOf(k);
        // The lines are asked for by the print's own key where it has one, otherwise by the
        // prefix.
        const QString key = QString::fromLatin1(k.print && k.print->linesKey ? k.print->linesKey : k.prefix);
        if (!k.print) {
            // A kind that is not printed must yield no statement at all, and needs no document for
            // that.
            EXPECT_TRUE(getPrintLinesSql(db(), s, number, key).sql.isEmpty());
            continue;
        }
        insertDocument(k, number);
        platform::report::Report r;
        EXPECT_EQ(setPrintVariables(db(), s, r, number, QString::fromLatin1(k.print->kind)), PrintHeader::Found);

        const PrintLinesSql lines = getPrintLinesSql(db(), s, number, key);
        EXPECT_TRUE(lines.sql.contains(QLatin1String(k.lines))) << lines.sql.toStdString();
        RowSet rows = openSelect(db(), lines.sql, lines.values);
        int n = 0;
        while (rows.next()) {
            EXPECT_EQ(rows.text(QStringLiteral("g_sn")), QStringLiteral("G1"));
            ++n;
        }
        // Exactly the one line inserted: more would mean a join that multiplies lines, none a
        // wrong key or number column.
        EXPECT_EQ(n, 1);
        // Read after both calls: printing leaves a log entry with the kind's own name.
        EXPECT_EQ(scalar("SELECT log_note FROM qvd_log ORDER BY id DESC LIMIT 1"), QStringLiteral("打印") + QString::fromUtf8(k.name));
    }
}

TEST_F(KindWalkTest, TheSettlementSumsAndDeletesEveryKindByItsRowsInTheirPlaces)
{
    // All kinds go in before the one settlement, so kinds that share a table are also tested
    // against each other. They are dated 2026-11-20, inside the period closed below.
    for (const DocumentKind& k : documentKinds()) insertDocument(k, numberOf(k));

    settlePeriod(db(), s, QStringLiteral("2026-11-30"));

    RowSet rs = openSelect(db(), QStringLiteral("SELECT nj_xm, nj_ds FROM qvd_nj ORDER BY id"));
    QStringList rows;
    while (rs.next()) rows << rs.text(QStringLiteral("nj_xm")) + QLatin1Char(':') + rs.text(QStringLiteral("nj_ds"));
    // The rows come in the order of their places, not of the facts above: 客户借货单 stands before
    // 赠品兑换单, and the two orders come last. Each counts 1, so no kind is summed into another's row.
    EXPECT_EQ(rows.join(u' '),
              QStringLiteral("采购进货单:1 采购退货单:1 商品销售单:1 顾客退货单:1 商品入库单:1 商品出库单:1 库存调拨单:1 商品报损单:1 "
                             "商品报溢单:1 被拆分商品:1 拆分成的商品:1 捆绑成的商品:1 被捆绑的商品:1 库存盘点单:1 客户借货单:1 "
                             "赠品兑换单:1 采购订单:1 销售订单:1"));
    for (const DocumentKind& k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        const QString number = numberOf(k);
        // A place in the first slot marks a kind as settled; its header and lines must then both
        // be gone.
        if (k.settled[0].place) {
            EXPECT_EQ(count(k.header, k.number, number), 0);
            if (k.lines) {
                EXPECT_EQ(count(k.lines, k.lineNumber, number), 0);
            }
        } else if (k.lines) {
            // Not summed, not deleted: the money registers are carried forward instead.
            EXPECT_EQ(count(k.header, k.number, number), 1);
            EXPECT_EQ(count(k.lines, k.lineNumber, number), 1);
        }
    }
}

TEST_F(KindWalkTest, EveryWarehouseColumnOfAKindRefusesTheWarehousesDelete)
{
    int columns = 0;
    for (const DocumentKind& k : documentKinds()) {
        for (const char* column : {k.warehouse, k.warehouseIn}) {
            if (!column) continue;
            SCOPED_TRACE(std::string(k.prefix) + "." + column);
            // A new warehouse for every column, named from prefix and column so that no name is
            // used twice. Nothing refers to it yet, which the check before the insert confirms.
            const masterdata::PlaceSaved w =
                masterdata::addWarehouse(db(), s, {.name = QString::fromLatin1(k.prefix) + QLatin1String(column), .operatorNames = {"admin"}});
            ASSERT_TRUE(w.ok());
            EXPECT_EQ(masterdata::warehouseDeleteRefusal(db(), w.number), QString());
            KindRow h = headerOf(k, numberOf(k));
            // Both warehouse columns are emptied first, so that only the column under test can
            // cause the refusal. Otherwise a guard that forgot warehouseIn might go unnoticed.
            for (const char* other : {k.warehouse, k.warehouseIn})
                if (other) h[QString::fromLatin1(other)] = QString();
            h[QString::fromLatin1(column)] = w.number;
            insert(k.header, h);
            EXPECT_EQ(masterdata::warehouseDeleteRefusal(db(), w.number), QString::fromUtf8(masterdata::warehouseInUseText));
            // Frees the kind's fixed number, which the same kind uses again when its second
            // warehouse column is tried.
            execSql(db(), QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(k.header), QLatin1String(k.number)), {numberOf(k)});
            ++columns;
        }
    }
    EXPECT_EQ(columns, 18);
}

TEST_F(KindWalkTest, EveryKindNamingAPartnerInItsOwnColumnRefusesThePartnersDelete)
{
    int kinds = 0;
    for (const masterdata::PartnerKind* p : {&masterdata::supplierKind, &masterdata::customerKind}) {
        const PartySide side = p->customer ? PartySide::Customer : PartySide::Supplier;
        for (const DocumentKind& k : documentKinds()) {
            // Leaves out kinds of the other side, and kinds that keep their party in a column not
            // named like the partner's key.
            if (k.side != side || p->keyColumn() != QLatin1String(k.party)) continue;
            SCOPED_TRACE(k.prefix);
            masterdata::PartnerInput in;
            in.name = QString::fromLatin1(k.prefix) + QStringLiteral("往来户");
            const masterdata::PartnerSaved partner = masterdata::addPartner(db(), s, *p, in);
            ASSERT_TRUE(partner.ok());
            // The new partner can be deleted at first, so the refusal below comes from the
            // document alone.
            EXPECT_EQ(masterdata::partnerDeleteRefusal(db(), *p, partner.number), QString());
            KindRow h = headerOf(k, numberOf(k));
            h[QString::fromLatin1(k.party)] = partner.number;
            insert(k.header, h);
            // A receipt or a sale is business done; every other document a movement.
            const bool business = QLatin1String(k.prefix) == QLatin1String(p->customer ? "XS" : "CJ");
            // The text depends on the kind: CJ for a supplier and XS for a customer give the busy
            // refusal, the others the movement refusal.
            EXPECT_EQ(masterdata::partnerDeleteRefusal(db(), *p, partner.number),
                      QString::fromUtf8(business ? p->busyRefusal : p->movementRefusal));
            execSql(db(), QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(k.header), QLatin1String(k.number)), {numberOf(k)});
            ++kinds;
        }
    }
    // CJ CT CD RK; XS XT XH XD CK JH.
    EXPECT_EQ(kinds, 10);
}

} // namespace
