/*
 * Keeps the rows of qvd_gdzc and builds the query of their list. A positive amount is an increase
 * and a negative one a decrease, so several rows may carry the same asset number. assetOfNumber
 * reads the first of them without its amount, to start a further entry from, and saveAsset writes
 * an entry as a new row or over an existing one.
 */
#include "finance/fixedassets.h"

#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"

namespace tarv::finance {

using namespace foundation;

QString saveAsset(Db& db, const Session& s, const QString& mode, qint64 id, const AssetInput& in)
{
    // Only 0 is refused; a negative amount is a valid decrease, which assetListQuery tells apart
    // by its sign.
    if (in.amount == 0) return QStringLiteral("金额不能为0！");
    if (in.number.trimmed().isEmpty()) return QStringLiteral("资产编号不能为空！");
    if (in.name.trimmed().isEmpty()) return QStringLiteral("资产名称不能为空！");
    if (in.employee.isEmpty()) return QStringLiteral("请选择经办人！");
    // These 13 values follow the column order of both statements. Each branch adds the fourteenth,
    // the id for the WHERE or the operator for a_name, so a new column has to take the same
    // position in all three lists.
    SqlParams values{in.number.trimmed(), in.name.trimmed(),     in.date,          in.category.trimmed(),       in.unit.trimmed(),
                     roundTo(in.amount, 6), in.dept.trimmed(),   in.months.trimmed(), in.supplier.trimmed(), in.classification.trimmed(),
                     in.model.trimmed(), sanitizeText(in.note.trimmed()), in.employee};
    Transaction t(db);
    if (mode == QLatin1String("modi")) {
        values << id;
        execSql(db, QStringLiteral("UPDATE qvd_gdzc SET zc_bh=?, zc_mc=?, zc_rq=?, zc_lx=?, zc_dw=?, zc_je=?, zc_bm=?, zc_zjys=?, zc_ghs=?,"
                                   " zc_nbfl=?, zc_ggxh=?, zc_note=?, u_name=? WHERE id=?"),
                values);
    } else {
        // a_name is set only on insert; a later change keeps the operator who first entered the
        // row.
        values << s.operatorName;
        execSql(db, QStringLiteral("INSERT INTO qvd_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_je, zc_bm, zc_zjys, zc_ghs, zc_nbfl, zc_ggxh,"
                                   " zc_note, u_name, a_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    }
    t.commit();
    return {};
}

void deleteAsset(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_gdzc WHERE id=?"), {id});
}

std::optional<AssetInput> assetOfNumber(Db& db, const QString& number)
{
    const Record r = readRecord(db, QStringLiteral("SELECT * FROM qvd_gdzc WHERE zc_bh=? ORDER BY id LIMIT 1"), {number.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    const auto t = [&r](const char* column) { return r.text(QString::fromLatin1(column)); };
    // The amount is not copied. saveAsset refuses 0, so the result cannot be saved again until an
    // amount is entered.
    return AssetInput{.number = t("zc_bh"),
                      .name = t("zc_mc"),
                      .date = t("zc_rq"),
                      .category = t("zc_lx"),
                      .unit = t("zc_dw"),
                      .amount = 0,
                      .dept = t("zc_bm"),
                      .months = t("zc_zjys"),
                      .supplier = t("zc_ghs"),
                      .classification = t("zc_nbfl"),
                      .model = t("zc_ggxh"),
                      .note = t("zc_note"),
                      .employee = t("u_name")};
}

AssetQuery assetListQuery(const AssetFilter& f)
{
    AssetQuery q;
    QString where = QStringLiteral("zc_rq BETWEEN ? AND ?");
    q.params << f.from << f.to;
    if (f.direction == AssetDirection::Increase) where += QStringLiteral(" AND zc_je>0");
    if (f.direction == AssetDirection::Decrease) where += QStringLiteral(" AND zc_je<0");
    // anyFieldLike is given q.params to extend, and its condition stands last in the WHERE, so the
    // two dates must already be in the list.
    if (!f.key.isEmpty())
        where += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("zc_bh"), QStringLiteral("zc_mc"), QStringLiteral("zc_lx"),
                                                         QStringLiteral("zc_ggxh"), QStringLiteral("zc_note")},
                                                        f.key, q.params);
    q.sql = QStringLiteral("SELECT * FROM qvd_gdzc WHERE %1 ORDER BY id").arg(where);
    return q;
}

} // namespace tarv::finance
