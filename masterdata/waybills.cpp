/*
 * Stores waybills and their carriers, proposes a waybill from a sales document, and builds the
 * statements and the report that show them. A waybill runs from proposeWaybill, which fills a new
 * one or finds the existing one, through saveWaybill to WaybillReport, which reads the row again
 * by id. The carrier's kg_sn ties these together: it joins the company name to a waybill and names
 * its print template. The statement functions only return SQL with its values and do not run it.
 */
#include "masterdata/waybills.h"

#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::SqlParams;

namespace {

// The text columns of a waybill in the order they are written, with their members.
struct TextColumn {
    const char* column;
    QString Waybill::*member;
};
// Loading and saving both walk this table, so one entry covers both directions. The date, the
// numbers, a_name and gl_djh are handled separately, as they need conversion or follow other write
// rules.
const TextColumn textColumns[] = {
    {"kg_sn", &Waybill::kg_sn},           {"kd_dh", &Waybill::kd_dh},           {"kd_dwmc", &Waybill::kd_dwmc},
    {"kd_address", &Waybill::kd_address}, {"kd_zip", &Waybill::kd_zip},         {"kd_mobile", &Waybill::kd_mobile},
    {"kd_tele", &Waybill::kd_tele},       {"kd_jjr", &Waybill::kd_jjr},         {"kd_src", &Waybill::kd_src},
    {"kd_dwmc2", &Waybill::kd_dwmc2},     {"kd_address2", &Waybill::kd_address2}, {"kd_zip2", &Waybill::kd_zip2},
    {"kd_mobile2", &Waybill::kd_mobile2}, {"kd_tele2", &Waybill::kd_tele2},     {"kd_sjr", &Waybill::kd_sjr},
    {"kd_dest", &Waybill::kd_dest},       {"kd_note", &Waybill::kd_note},
};

// Year first with fixed widths, so comparing the stored texts also compares the dates, which the
// BETWEEN below relies on.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

QString cleanName(const QString& typed)
{
    return foundation::sanitizeText(typed.trimmed());
}

// The key and period conditions the list and the summary share.
Statement searchCondition(const WaybillSearch& search)
{
    // Placeholders are positional, so dates, key patterns and carrier must enter values in the
    // order their conditions are appended. The statement using this must give qvd_kdd the alias d.
    Statement w;
    w.text = QStringLiteral(" WHERE d.kd_rq BETWEEN ? AND ?");
    // The comparison is on text, so the upper bound gets the end of the day: a value stored with a
    // time, such as 15:20:00 on the last day, sorts after the bare date and would otherwise be
    // lost.
    w.values << search.from.toString(dateFormat) << search.to.toString(dateFormat) + QStringLiteral(" 23:59:59");
    const QString key = foundation::sanitizeText(search.key.trimmed());
    if (!key.isEmpty()) {
        const QStringList fields = {QStringLiteral("d.kd_dh"),   QStringLiteral("d.kd_sjr"),     QStringLiteral("d.kd_jjr"),
                                    QStringLiteral("d.kd_tele"), QStringLiteral("d.kd_tele2"),   QStringLiteral("d.kd_address"),
                                    QStringLiteral("d.kd_address2")};
        w.text += QStringLiteral(" AND ") + foundation::anyFieldLike(fields, key, w.values);
    }
    // An empty carrier and "-1" both mean no restriction to one carrier.
    if (!search.carrier.isEmpty() && search.carrier != u"-1") {
        w.text += QStringLiteral(" AND d.kg_sn=?");
        w.values << search.carrier;
    }
    return w;
}

} // namespace

std::vector<Carrier> listCarriers(Db& db)
{
    std::vector<Carrier> out;
    foundation::RowSet rows = foundation::openSelect(db, QStringLiteral("SELECT id, kg_sn, kg_name FROM qvd_kdgs ORDER BY id"));
    while (rows.next())
        out.push_back({rows.integer(QStringLiteral("id")), rows.text(QStringLiteral("kg_sn")), rows.text(QStringLiteral("kg_name"))});
    return out;
}

// The duplicate check, the new number and the insert share one transaction, so no other operator
// can take the name or number in between. A refusal returns without commit.
CarrierSaved addCarrier(Db& db, const QString& typed)
{
    const QString name = cleanName(typed);
    if (name.isEmpty()) return {QStringLiteral("公司名称必须填写！")};
    foundation::Transaction t(db);
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kdgs WHERE kg_name=? LIMIT 1"), {name}).isEmpty())
        return {QStringLiteral("公司名称已经存在！")};
    const QString sn = foundation::getNextSerial(db, QStringLiteral("qvd_kdgs"), QStringLiteral("kg_sn"));
    execSql(db, QStringLiteral("INSERT INTO qvd_kdgs (kg_sn, kg_name) VALUES (?, ?)"), {sn, name});
    t.commit();
    return {{}, sn, name};
}

// The condition id<>? lets a company keep its own name. kg_sn is not changed here, so waybills,
// which refer to it, show the new name through their join.
CarrierSaved renameCarrier(Db& db, qint64 id, const QString& typed)
{
    const QString name = cleanName(typed);
    if (name.isEmpty()) return {QStringLiteral("公司名称必须填写！")};
    foundation::Transaction t(db);
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kdgs WHERE kg_name=? AND id<>? LIMIT 1"), {name, id}).isEmpty())
        return {QStringLiteral("公司名称不能重复！")};
    execSql(db, QStringLiteral("UPDATE qvd_kdgs SET kg_name=? WHERE id=?"), {name, id});
    const QString sn = getScalar(db, QStringLiteral("SELECT kg_sn FROM qvd_kdgs WHERE id=?"), {id});
    t.commit();
    return {{}, sn, name};
}

// The list and the summary reach carriers by LEFT JOIN, so a waybill whose company is gone still
// appears, with no kg_name.
void deleteCarrier(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_kdgs WHERE id=?"), {id});
}

std::optional<Waybill> loadWaybill(Db& db, qint64 id)
{
    foundation::RowSet row = foundation::openSelect(db, QStringLiteral("SELECT * FROM qvd_kdd WHERE id=?"), {id});
    if (!row.next()) return std::nullopt;
    Waybill w;
    for (const TextColumn& c : textColumns) w.*c.member = row.text(QLatin1String(c.column));
    // Only the first ten characters hold the date; a time stored after them would make fromString
    // return an invalid date.
    w.kd_rq = QDate::fromString(row.text(QStringLiteral("kd_rq")).left(10), dateFormat);
    w.kd_zl = row.number(QStringLiteral("kd_zl"));
    w.kd_je = row.number(QStringLiteral("kd_je"));
    w.gl_djh = row.text(QStringLiteral("gl_djh"));
    w.a_name = row.text(QStringLiteral("a_name"));
    return w;
}

// Returns 0 for none. The guard is needed because saveWaybill stores an empty gl_djh when it is
// given no sales document, and the query would then pick such an unrelated waybill.
qint64 waybillOfSalesDoc(Db& db, const QString& salesDocNo)
{
    if (salesDocNo.isEmpty()) return 0;
    return getScalar(db, QStringLiteral("SELECT id FROM qvd_kdd WHERE gl_djh=? ORDER BY id LIMIT 1"), {salesDocNo}).toLongLong();
}

// Sender and defaults are filled first, so without a document, or with one that is not found, the
// early returns still carry them. existingId is set only when a stored waybill is returned; it is
// the id to save under.
ProposedWaybill proposeWaybill(Db& db, const foundation::Session& s, const QString& salesDocNo, const QDate& today)
{
    ProposedWaybill out;
    // A sales document gets one waybill: opening it again modifies that one.
    if (const qint64 id = waybillOfSalesDoc(db, salesDocNo); id != 0) {
        if (std::optional<Waybill> w = loadWaybill(db, id)) {
            out.values = *w;
            out.existingId = id;
            return out;
        }
    }
    Waybill& w = out.values;
    const std::vector<Carrier> carriers = listCarriers(db);
    if (!carriers.empty()) w.kg_sn = carriers.front().kg_sn;
    w.kd_rq = today;
    w.kd_dwmc = s.companyName;
    w.kd_address = s.companyAddress;
    w.kd_tele = s.companyPhone;
    w.kd_mobile = s.companyPhone;
    if (salesDocNo.isEmpty()) return out;
    foundation::RowSet doc = foundation::openSelect(
        db,
        QStringLiteral("SELECT d.ls_yf, k.kh_lxr, k.kh_name, k.kh_address, k.kh_tele, k.z_name FROM qvd_lsxsd d "
                       "LEFT JOIN qvd_khxx k ON k.kh_sn=d.kh_sn WHERE d.gl_djh=? LIMIT 1"),
        {salesDocNo});
    if (!doc.next()) return out;
    w.kd_je = doc.number(QStringLiteral("ls_yf"));
    applyReceiver(w, {doc.text(QStringLiteral("kh_lxr")), doc.text(QStringLiteral("z_name")), doc.text(QStringLiteral("kh_name")),
                      doc.text(QStringLiteral("kh_address")), doc.text(QStringLiteral("kh_tele")), doc.text(QStringLiteral("kh_tele")), {}});
    return out;
}

// Overwrites all seven receiver fields, empty ones included, so nothing of a previously chosen
// receiver remains. Sender, carrier and amounts stay untouched.
void applyReceiver(Waybill& w, const Receiver& r)
{
    w.kd_sjr = r.kd_sjr;
    w.kd_dest = r.kd_dest;
    w.kd_dwmc2 = r.kd_dwmc2;
    w.kd_address2 = r.kd_address2;
    w.kd_tele2 = r.kd_tele2;
    w.kd_mobile2 = r.kd_mobile2;
    w.kd_zip2 = r.kd_zip2;
}

// Reports the first missing field in table order: with kd_jjr and kd_sjr both empty, the message
// is about kd_jjr. A value of blanks only counts as missing.
QString checkWaybill(const Waybill& w)
{
    const std::pair<const QString*, const char*> required[] = {
        {&w.kd_jjr, "寄件人必须填写！"},     {&w.kd_address, "寄件地址必须填写！"},
        {&w.kd_tele, "寄件人联系电话必须填写！"}, {&w.kd_sjr, "收件人必须填写！"},
        {&w.kd_address2, "收件人联系地址必须填写！"}, {&w.kd_tele2, "收件人联系电话必须填写！"},
    };
    for (const auto& [value, refusal] : required)
        if (value->trimmed().isEmpty()) return QString::fromUtf8(refusal);
    return {};
}

bool hasRequiredFields(const Waybill& w)
{
    return checkWaybill(w).isEmpty();
}

// An id of 0 inserts, any other updates that row. gl_djh is written on insert only: an update
// ignores salesDocNo and keeps the row's link, while a_name becomes the operator saving now.
WaybillSaved saveWaybill(Db& db, const QString& operatorName, const Waybill& w, qint64 id, const QString& salesDocNo)
{
    if (QString refusal = checkWaybill(w); !refusal.isEmpty()) return {refusal};
    QStringList columns;
    SqlParams values;
    for (const TextColumn& c : textColumns) {
        columns << QLatin1String(c.column);
        values << foundation::sanitizeTextLight((w.*c.member).trimmed());
    }
    columns << QStringLiteral("kd_rq") << QStringLiteral("kd_zl") << QStringLiteral("kd_je") << QStringLiteral("a_name");
    values << w.kd_rq.toString(dateFormat) << w.kd_zl << w.kd_je << operatorName;

    foundation::Transaction t(db);
    WaybillSaved out;
    if (id != 0) {
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral("=?");
        values << id;
        execSql(db, QStringLiteral("UPDATE qvd_kdd SET %1 WHERE id=?").arg(sets.join(u',')), values);
        out.id = id;
    } else {
        columns << QStringLiteral("gl_djh");
        values << salesDocNo;
        // The placeholders are counted from columns, here 17 texts, 4 further values and gl_djh,
        // 22 in all, so a new entry in textColumns needs no change to this statement.
        execSql(db, QStringLiteral("INSERT INTO qvd_kdd (%1) VALUES (%2)").arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                values);
        out.id = getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    t.commit();
    return out;
}

void deleteWaybill(Db& db, qint64 id)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_kdd WHERE id=?"), {id});
}

Statement waybillListStatement(const WaybillSearch& search)
{
    const Statement w = searchCondition(search);
    return {QStringLiteral("SELECT d.*, g.kg_name FROM qvd_kdd d LEFT JOIN qvd_kdgs g ON g.kg_sn=d.kg_sn") + w.text +
                QStringLiteral(" ORDER BY d.id DESC"),
            w.values};
}

// One row per carrier and receiving company: two waybills of 10 and 15 with the same pair give
// kd_sl 2 and kd_je 25. kg_name is not grouped by, so MAX picks the name that belongs to kg_sn.
Statement waybillSummaryStatement(const WaybillSearch& search)
{
    const Statement w = searchCondition(search);
    return {QStringLiteral("SELECT d.kg_sn, MAX(g.kg_name) AS kg_name, d.kd_dwmc2, COUNT(*) AS kd_sl, SUM(d.kd_je) AS kd_je "
                           "FROM qvd_kdd d LEFT JOIN qvd_kdgs g ON g.kg_sn=d.kg_sn") +
                w.text + QStringLiteral(" GROUP BY d.kg_sn, d.kd_dwmc2 ORDER BY d.kg_sn, d.kd_dwmc2"),
            w.values};
}

// DISTINCT works over all seven columns, the ones applyReceiver copies, so a receiver with two
// addresses is offered twice.
Statement recentReceiversStatement()
{
    return {QStringLiteral("SELECT DISTINCT kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2 FROM qvd_kdd "
                           "ORDER BY kd_sjr DESC LIMIT 100"),
            {}};
}

Statement customersStatement()
{
    return {QStringLiteral("SELECT id, kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kt_name, z_name FROM qvd_khxx "
                           "WHERE kh_forbid=0 ORDER BY id"),
            {}};
}

// The code becomes part of a path, so 1 to 8 letters, digits, _ or - are required, which keeps
// dots and separators out; "03" gives report/kd03.rpt.json. An empty code throws as well.
QString waybillTemplateFile(const foundation::ProgramFolder& folder, const QString& kg_sn)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,8}$"));
    if (!plain.match(kg_sn).hasMatch()) throw std::runtime_error("快递公司编号不能作为模板文件名：" + kg_sn.toStdString());
    return folder.file(QStringLiteral("report/kd") + kg_sn + QStringLiteral(".rpt.json"));
}

// Throws when the waybill or its template is missing or the carrier code is refused, so no
// half-prepared report is handed out. The row count is tested before value(0) reads the row.
WaybillReport::WaybillReport(Db& db, const foundation::ProgramFolder& folder, qint64 id, PrintOffset offset)
    : Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"))
{
    foundation::openQuery(Q_GoodsPrin,
                          QStringLiteral("SELECT d.*, g.kg_name FROM qvd_kdd d LEFT JOIN qvd_kdgs g ON g.kg_sn=d.kg_sn WHERE d.id=?"),
                          {id});
    if (Q_GoodsPrin.rowCount() == 0) throw std::runtime_error("快递单不存在：" + std::to_string(id));
    file_ = waybillTemplateFile(folder, Q_GoodsPrin.value(0, QStringLiteral("kg_sn")).toString());
    if (!QFileInfo::exists(file_)) throw std::runtime_error("快递单模板不存在：" + file_.toStdString());
    report_.load(file_);
    // The report is given the address of the member query, so that query has to stay alive and in
    // place while the report is used.
    report_.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    report_.setOffset(offset.x, offset.y);
}

WaybillReport::~WaybillReport() = default;

} // namespace tarv::masterdata
