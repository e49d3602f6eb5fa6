/*
 * Stores, changes and deletes suppliers and customers with one set of functions; a PartnerKind
 * value supplies the table, column prefix, ledger key and texts that tell the two sides apart.
 * Adding and modifying first turn the raw input into PartnerValues and parse the opening amount,
 * so bad input is refused before anything is written. The writes then run in one transaction
 * together with the partner's opening entry, which lives in two ledger tables and is recognised by
 * the same condition wherever it is changed or deleted. Deletion depends on a read-only check that
 * returns the refusal text, empty when nothing stands in the way.
 */
#include "masterdata/partners.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/defaults.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/serials.h"
#include "masterdata/sqlcheck_p.h"
#include "ui/listkit/combos.h"

#include <QRegularExpression>

#include <span>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;
using foundation::SqlParams;

// The col value builds column names and party is the k_type of the ledger rows; both happen to be
// "ghs" here but serve different purposes. openingPrefix and openingText are stored in the ledger
// and compared later, so they are data and not just wording. If either changed, existing opening
// entries would no longer match openingCondition and would make the partner undeletable.
const PartnerKind supplierKind = {
    .table = "qvd_ghsxx",
    .col = "ghs",
    .party = "ghs",
    .customer = false,
    .noteLength = 64,
    .openingPrefix = "YF",
    .openingText = "期初应付款",
    .openingNote = "供货商的期初应付款",
    .listForm = "TF_Ghsgl",
    .addForm = "TF_Ghsgl_Add",
    .modiForm = "TF_Ghsgl_Modi",
    .searchForm = "TF_Ghsgl_Search",
    .typeForm = "TF_Ghsgl_Type",
    .importForm = "TF_Ghsgl_Import",
    .addCaller = "ghsgl_add",
    .modiCaller = "ghsgl_modi",
    .layoutName = "ghsgl",
    .word = "供货商",
    .listCaption = "供货商信息",
    .addCaption = "添加供货商",
    .modiCaption = "修改供货商",
    .searchCaption = "供货商查找",
    .keyCaption = "请输入供货商的相关信息进行查询：",
    .forbidNote = "(被“禁用”的供货商，做采购操作时将不再显示)",
    .balanceCaption = "我方应付金额",
    .openingCaption = "期初应付：",
    .defaultCaption = "默认供货商",
    .openingHint = "(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\r可以在往来帐款的应付款功能中输入期初金额.)",
    .nameRequired = "供货商名称必须填写！",
    .addDuplicate = "供货商名称已经存在，确认重复添加吗？",
    .modiDuplicate = "供货商名称已经存在，确认可以重复吗？",
    .busyRefusal = "该供货商已发生过业务，不能删除！",
    .builtInRefusal = "该供货商为系统内置供货商，不能删除！",
    .movementRefusal = "该供货商已有往来记录，不能删除！",
    .deleteQuestion = "您确定要删除当前供货商吗！",
    .right = 2,
};

// The customer side fills the same fields, and the customer flag switches what fields cannot
// express: the type lookup, the salesman columns, the till tables and the joined list. The opening
// prefix and text are stored keys here too.
const PartnerKind customerKind = {
    .table = "qvd_khxx",
    .col = "kh",
    .party = "kh",
    .customer = true,
    .noteLength = 200,
    .openingPrefix = "YS",
    .openingText = "期初应收款",
    .openingNote = "客户的期初应收款",
    .listForm = "TF_Khgl",
    .addForm = "TF_Khgl_Add",
    .modiForm = "TF_Khgl_Modi",
    .searchForm = "TF_Khgl_Search",
    .typeForm = "TF_Khgl_Type",
    .importForm = "TF_Khgl_Import",
    .addCaller = "khgl_add",
    .modiCaller = "khgl_modi",
    .layoutName = "khgl",
    .word = "客户",
    .listCaption = "客户信息",
    .addCaption = "增加客户",
    .modiCaption = "修改客户",
    .searchCaption = "客户查找",
    .keyCaption = "请输入客户的相关信息进行查询：",
    .forbidNote = "(被“禁用”的客户，做销售操作时将不再显示)",
    .balanceCaption = "我方应收金额",
    .openingCaption = "期初应收：",
    .defaultCaption = "默认客户",
    .openingHint = "(新增此客户时,如果此客户目前欠我方的货款金额,可以在往来帐款\r中的应收款功能输入期初金额.)",
    .nameRequired = "客户名称必须填写！",
    .addDuplicate = "客户已经存在，确认重复添加吗？",
    .modiDuplicate = "客户已经存在，确认可以重复吗？",
    .busyRefusal = "该客户已发生过业务，不能删除！",
    .builtInRefusal = "该客户为系统内置客户，不能删除！",
    .movementRefusal = "该客户已有往来记录，不能删除！",
    .deleteQuestion = "您确定要删除当前客户吗！",
    .right = 3,
};

// Joins prefix and field with an underscore: "kh" and "name" give kh_name. The result goes into
// SQL text as an identifier and not as a bound value, so callers pass fixed field names.
QString PartnerKind::column(const char* field) const
{
    return QLatin1String(col) + QLatin1Char('_') + QLatin1String(field);
}

namespace {

// The documents whose mere existence the delete has always refused with "已发生过业务": the side's
// receipts or sales, and the till's sales.
const foundation::DocumentKind& businessKind(const PartnerKind& k)
{
    return k.customer ? foundation::kinds::sale() : foundation::kinds::purchaseReceipt();
}
const char* const customerTillBusiness[] = {"qvd_posxsd"};
// Beside every kind of the side, the documents of no kind that name the partner in its own column.
const char* const supplierDocuments[] = {"qvd_ghsfk", "qvd_shdj", "qvd_htgl"};
const char* const customerDocuments[] = {"qvd_posthd", "qvd_khfk", "qvd_jhgl", "qvd_khhtgl"};

// The cash rows of a partner carry its number and name (kept in step by the rename); its own
// payments are told by their number's prefix.
const char* cashPrefix(const PartnerKind& k)
{
    // The result is a LIKE pattern for gl_djh in the cash table, hence the trailing percent sign:
    // "SK%" takes every number that begins with SK.
    return k.customer ? "SK%" : "FK%";
}

// Trimming comes before cutting, so leading blanks do not use up the length. The partner name is
// stored and looked up through this same function, which lets partnerNameTaken compare equal text.
QString clean(const QString& text, int length)
{
    return foundation::sanitizeTextLight(text.trimmed().left(length));
}

// The opening entry is the one ledger row a partner may have without having done business.
const char* const openingCondition = "k_type=? AND k_ghskh=? AND k_djlx=? AND k_djtxt=?";

// The four values stand in the order of the question marks in openingCondition. A statement with
// marks of its own in front puts their values first and appends these, so condition and list must
// change together.
SqlParams openingParams(const PartnerKind& k, const QString& number)
{
    return {QString::fromLatin1(k.party), number, QString::fromLatin1(k.openingPrefix), QString::fromUtf8(k.openingText)};
}

// Removes every ledger row of the number on this side, not only the opening entry, so it suits
// only a number that has just been issued. The k_type test matters because each side draws its
// numbers from its own table, and a supplier and a customer can share one.
void clearLedgerRows(Db& db, const PartnerKind& k, const QString& number)
{
    for (const char* table : {"qvd_ysyfk_dj", "qvd_ysyfk"})
        execSql(db, QStringLiteral("DELETE FROM %1 WHERE k_type=? AND k_ghskh=?").arg(QLatin1String(table)),
                {QString::fromLatin1(k.party), number});
}

// Writes the opening entry twice under one number: as a document in qvd_ysyfk_dj and, through
// bookPartnerRow, as a ledger row. Both get the same prefix and text, which is how the entry is
// found again. An empty note is replaced by the side's standard one. It opens no transaction
// itself; addPartner calls it inside its own.
QString writeOpening(Db& db, const foundation::Session& s, const PartnerKind& k, const QString& number, double amount,
                     const QString& openingNote)
{
    const QString date = s.clock.today();
    const QString prefix = QString::fromLatin1(k.openingPrefix);
    const QString text = QString::fromUtf8(k.openingText);
    const QString note = openingNote.isEmpty() ? QString::fromUtf8(k.openingNote) : openingNote;
    const QString docNo = foundation::takeNextDocNo(db, QStringLiteral("qvd_ysyfk"), QStringLiteral("gl_djh"), prefix, date);
    const QString staff = foundation::getDefaultStaffNo(db);
    // The amount goes into both k_yfje and k_ljje, and modifyPartner later sets the two together
    // as well. The entry is stored with k_check already 1 and its check date equal to its own
    // date, so no separate audit step follows here.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk_dj (gl_djh, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_note, k_yfje, k_ljje, "
                           "k_sfje, k_yhje, k_qcje, k_flag, k_rq, k_check, k_chkrq, k_checker, a_name, u_sn) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1, ?, 1, ?, ?, ?, ?)"),
            {docNo, number, QString::fromLatin1(k.party), prefix, text, text, note, amount, amount, date, date, s.operatorName,
             s.operatorName, staff});
    foundation::posting::bookPartnerRow(db, {.party = number,
                                             .partyKind = QString::fromLatin1(k.party),
                                             .operatorName = s.operatorName,
                                             .staff = staff,
                                             .account = text,
                                             .docKind = prefix,
                                             .docText = text,
                                             .note = note,
                                             .date = date,
                                             .number = docNo,
                                             .linkedDoc = {},
                                             .owed = amount});
    return docNo;
}

// The values both editors store, cleaned as the fields' rules say.
struct PartnerValues {
    QString name, shortCode, contact, tele, address, note, zone;
    QString typeCode, typeName;
};

// Imported values are only trimmed and cut, and the type code and name are taken as given. Editor
// values also pass through the sanitizers, with the note cut to the side's own length. The short
// code is always derived from the name, whichever way the input came.
PartnerValues valuesOf(Db& db, const PartnerKind& k, const PartnerInput& in)
{
    PartnerValues v;
    if (in.imported) {
        v.name = in.name.trimmed().left(128);
        v.shortCode = foundation::getPinyinInitialsAnsi(v.name);
        v.contact = in.contact.trimmed().left(16);
        v.tele = in.tele.trimmed().left(32);
        v.address = in.address.trimmed().left(128);
        v.note = in.note.trimmed().left(200);
        v.zone = in.zone.trimmed().left(16);
        v.typeCode = in.typeCode;
        v.typeName = in.typeName.trimmed().left(16);
        return v;
    }
    v.name = clean(in.name, 128);
    v.shortCode = foundation::sanitizeTextLight(foundation::getPinyinInitialsAnsi(v.name));
    v.contact = clean(in.contact, 16);
    v.tele = clean(in.tele, 32);
    v.address = foundation::sanitizeText(in.address.trimmed().left(128));
    v.note = clean(in.note, k.noteLength);
    v.zone = clean(in.zone, 16);
    // For a customer the type name is read by its code and the one in the input is ignored; an
    // empty code takes the first type by id. The customer list joins on kt_sn, so a customer whose
    // code is not in qvd_khtype would not appear in it.
    if (k.customer) {
        v.typeCode = in.typeCode;
        if (v.typeCode.isEmpty()) v.typeCode = getScalar(db, QStringLiteral("SELECT kt_sn FROM qvd_khtype ORDER BY id LIMIT 1"));
        v.typeName = getScalar(db, QStringLiteral("SELECT kt_name FROM qvd_khtype WHERE kt_sn=?"), {v.typeCode});
    } else {
        v.typeName = in.typeName.trimmed();
    }
    return v;
}

// Each item is followed by a comma, the last one too: A and B give "A,B,", and an empty list gives
// empty text.
QString joined(const QStringList& items)
{
    QString out;
    for (const QString& item : items) out += item + QLatin1Char(',');
    return out;
}

} // namespace

// Empty text means 0, while text that is no amount gives nullopt, which callers turn into a
// refusal. Blanks are removed first, so "¥ 1,234.5" becomes 1234.5. Commas must separate full
// groups of three: "1,20" fits neither form of the pattern and is rejected instead of being read
// as 120. The sign may stand before or after the currency mark.
std::optional<double> parseOpeningAmount(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty()) return 0.0;
    // The display form "￥-1,200.00" is as good as the plain number.
    static const QRegularExpression number(
        QStringLiteral("^[￥¥]?([+-]?)[￥¥]?((\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d*)?|\\.\\d+)$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = (m.captured(1) + m.captured(2).remove(QLatin1Char(','))).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Cleans the name as the editors do before comparing, so surplus blanks do not hide a duplicate.
// exceptId leaves out the row being edited. This only answers the question: addPartner and
// modifyPartner do not call it, so a caller that wants to warn about a repeated name must ask
// first.
bool partnerNameTaken(Db& db, const PartnerKind& k, const QString& name, qint64 exceptId)
{
    return rowExists(db,
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2=? AND id<>? LIMIT 1").arg(QLatin1String(k.table), k.nameColumn()),
                     {clean(name, 128), exceptId});
}

void ensurePartnerZone(Db& db, const QString& zone)
{
    foundation::ensureZone(db, clean(zone, 16));
}

// Both refusals come before the transaction, so a missing name or an unreadable amount leaves the
// tables as they were. An opening of 0 writes no entry and leaves ledgerNo unset; a negative one
// is written like any other.
PartnerSaved addPartner(Db& db, const foundation::Session& s, const PartnerKind& k, const PartnerInput& in)
{
    const PartnerValues v = valuesOf(db, k, in);
    if (v.name.isEmpty()) return {.refusal = QString::fromUtf8(k.nameRequired)};
    const std::optional<double> opening = parseOpeningAmount(in.opening);
    if (!opening) return {.refusal = QString::fromUtf8(openingNotNumber)};

    const QString table = QLatin1String(k.table);
    foundation::Transaction t(db);
    // The flag is taken from every row of the side before the new one is stored with it, so one
    // partner at most is the default. Done after the insert, it would clear the new partner's flag
    // as well.
    if (in.isDefault) execSql(db, QStringLiteral("UPDATE %1 SET %2=0").arg(table, k.column("default")));
    PartnerSaved out;
    out.number = foundation::getNextSerial(db, table, k.keyColumn());
    QString columns = QStringLiteral("%1_sn, %1_name, %1_jm, %1_lxr, %1_tele, %1_address, %1_note, %1_lwje, %1_default, "
                                     "%1_forbid, %1_pl, z_name, ck_sn, ck_name")
                          .arg(QLatin1String(k.col));
    // The values must follow the column list one for one, including the branch below that extends
    // both.
    SqlParams values{out.number, v.name,        v.shortCode,  v.contact,      v.tele,          v.address, v.note,
                     0.0,        in.isDefault ? 1 : 0, in.forbid ? 1 : 0, 0, v.zone, in.warehouseNo, in.warehouseName};
    if (k.customer) {
        columns += QStringLiteral(", kt_sn, kt_name, kh_uname, kh_usn");
        values << v.typeCode << v.typeName << joined(in.salesmanNames) << joined(in.salesmanNos);
    } else {
        columns += QStringLiteral(", gt_name");
        values << v.typeName;
    }
    // One mark for each value, without a trailing comma: a supplier has 14 common values and its
    // type name, so 14 repeats and a final mark make 15. A customer has 18.
    const QString marks = QStringLiteral("?, ").repeated(values.size() - 1) + QLatin1Char('?');
    execSql(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks), values);
    // The import stores its zone as the cell gives it; the list of zones must hold that text.
    if (in.imported) foundation::ensureZone(db, v.zone);
    else ensurePartnerZone(db, v.zone);
    // A number comes back when the partner that had it was deleted; what it left in the ledger
    // must not become the new partner's balance.
    clearLedgerRows(db, k, out.number);
    // Must come after clearLedgerRows, which would otherwise delete the entry just written.
    if (*opening != 0) out.ledgerNo = writeOpening(db, s, k, out.number, *opening, in.openingNote);
    t.commit();
    return out;
}

// The opening amount may change only while the opening entry is the partner's newest ledger row by
// id; any later row of another text closes it. A partner without ledger rows gets no as well.
bool openingEditable(Db& db, const PartnerKind& k, const QString& number)
{
    const QString newest = getScalar(db, QStringLiteral("SELECT k_djtxt FROM qvd_ysyfk WHERE k_type=? AND k_ghskh=? ORDER BY id DESC LIMIT 1"),
                                     {QString::fromLatin1(k.party), number});
    return newest == QString::fromUtf8(k.openingText);
}

// The stored row is read before the update because its name is needed to find copies, and because
// the built-in partner keeps its stored warehouse and customer type whatever the input says. An
// unknown number is refused. The opening amount must be readable even when the ledger no longer
// lets it change.
PartnerSaved modifyPartner(Db& db, const PartnerKind& k, const QString& number, const PartnerInput& in)
{
    const PartnerValues v = valuesOf(db, k, in);
    if (v.name.isEmpty()) return {.refusal = QString::fromUtf8(k.nameRequired)};
    const std::optional<double> opening = parseOpeningAmount(in.opening);
    if (!opening) return {.refusal = QString::fromUtf8(openingNotNumber)};

    const QString table = QLatin1String(k.table);
    foundation::RowSet stored = foundation::openSelect(
        db, QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY id LIMIT 1").arg(table, k.keyColumn()), {number});
    if (!stored.next()) return {.refusal = QString::fromUtf8(k.word) + QStringLiteral("不存在！")};
    const QString oldName = stored.text(k.nameColumn());
    const bool builtIn = number == QLatin1String(builtInPartnerNo);
    // The built-in partner serves every warehouse (and, for customers, the retail price) by design.
    QString warehouseNo = builtIn ? stored.text(QStringLiteral("ck_sn")) : in.warehouseNo;
    QString warehouseName = builtIn ? stored.text(QStringLiteral("ck_name")) : in.warehouseName;
    QString typeCode = v.typeCode, typeName = v.typeName;
    if (builtIn && k.customer) {
        typeCode = stored.text(QStringLiteral("kt_sn"));
        typeName = stored.text(QStringLiteral("kt_name"));
    }

    foundation::Transaction t(db);
    if (in.isDefault) execSql(db, QStringLiteral("UPDATE %1 SET %2=0").arg(table, k.column("default")));
    QString sets = QStringLiteral("%1_name=?, %1_jm=?, %1_lxr=?, %1_tele=?, %1_address=?, %1_note=?, %1_default=?, %1_forbid=?, "
                                  "z_name=?, ck_sn=?, ck_name=?")
                       .arg(QLatin1String(k.col));
    SqlParams values{v.name,    v.shortCode, v.contact, v.tele, v.address, v.note, in.isDefault ? 1 : 0, in.forbid ? 1 : 0,
                     v.zone,    warehouseNo, warehouseName};
    if (k.customer) {
        sets += QStringLiteral(", kt_sn=?, kt_name=?, kh_uname=?, kh_usn=?");
        values << typeCode << typeName << joined(in.salesmanNames) << joined(in.salesmanNos);
    } else {
        sets += QStringLiteral(", gt_name=?");
        values << typeName;
    }
    // The number belongs to the WHERE mark, which stands last, so it is appended after the columns
    // of the side.
    values << number;
    execSql(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets, k.keyColumn()), values);
    ensurePartnerZone(db, v.zone);
    // These tables hold the partner's name beside its number. Customers' rows use the ghs_ columns
    // too, so the number alone could hit a partner of the other side; the old name narrows it
    // down. The delete check finds cash rows by name, so they have to follow a rename.
    if (v.name != oldName) {
        for (const char* copies : {"qvd_goodslist", "qvd_xjyh"})
            execSql(db, QStringLiteral("UPDATE %1 SET ghs_name=? WHERE ghs_sn=? AND ghs_name=?").arg(QLatin1String(copies)),
                    {v.name, number, oldName});
    }
    // Only updates an existing opening entry and never creates one. An empty opening field was
    // parsed as 0 and therefore sets the amount to 0.
    if (openingEditable(db, k, number)) {
        const SqlParams which{QString::fromLatin1(k.party), number};
        // The opening entry only: a pending receipt or payment of the partner keeps its amount.
        execSql(db, QStringLiteral("UPDATE qvd_ysyfk_dj SET k_yfje=?, k_ljje=? WHERE ") + QLatin1String(openingCondition),
                SqlParams{*opening, *opening} + openingParams(k, number));
        execSql(db, QStringLiteral("UPDATE qvd_ysyfk SET k_yfje=? WHERE ") + QLatin1String(openingCondition),
                SqlParams{*opening} + openingParams(k, number));
        // The earliest date of the partner's ledger rows is the starting point, so the
        // recalculation covers all of them after the opening amount has changed.
        const QString from = getScalar(db, QStringLiteral("SELECT min(k_rq) FROM qvd_ysyfk WHERE k_type=? AND k_ghskh=?"), which);
        foundation::recomputePartnerBalances(db, number, QString::fromLatin1(k.party), from);
    }
    t.commit();
    return {.number = number};
}

// Returns the first reason against deletion, or empty text. The order decides which message is
// shown: a built-in partner with sales or receipts gets the business refusal, one without them the
// built-in refusal. It writes nothing, so it can also be asked before the user confirms.
QString partnerDeleteRefusal(Db& db, const PartnerKind& k, const QString& number)
{
    const QString column = k.keyColumn();
    auto named = [&](const char* table) {
        return rowExists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1").arg(QLatin1String(table), column), {number});
    };
    if (named(businessKind(k).header)) return QString::fromUtf8(k.busyRefusal);
    if (k.customer)
        for (const char* table : customerTillBusiness)
            if (named(table)) return QString::fromUtf8(k.busyRefusal);
    if (number == QLatin1String(builtInPartnerNo)) return QString::fromUtf8(k.builtInRefusal);
    // Goods name their supplier; a new supplier given the number again would take them over.
    if (!k.customer && rowExists(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE ghs_sn=? LIMIT 1"), {number}))
        return QStringLiteral("该供货商已有商品信息，不能删除！");

    const QString movement = QString::fromUtf8(k.movementRefusal);
    // A kind whose party column is another's (the registrations') is looked at below.
    const foundation::PartySide side = k.customer ? foundation::PartySide::Customer : foundation::PartySide::Supplier;
    for (const foundation::DocumentKind& d : foundation::documentKinds())
        if (d.side == side && column == QLatin1String(d.party) && named(d.header)) return movement;
    // The two lists differ in length and are thus different array types; the spans give the
    // conditional one common type to loop over.
    for (const char* table : k.customer ? std::span<const char* const>(customerDocuments) : std::span<const char* const>(supplierDocuments))
        if (named(table)) return movement;
    for (const char* table : {"qvd_ysyfk", "qvd_ysyfk_dj"}) {
        // Any ledger row other than the opening entry blocks deletion. The statement has six
        // marks: side and number for the row itself, then the four of openingCondition, which name
        // side and number again.
        if (rowExists(db,
                      QStringLiteral("SELECT 1 FROM %1 WHERE k_type=? AND k_ghskh=? AND NOT (%2) LIMIT 1")
                          .arg(QLatin1String(table), QLatin1String(openingCondition)),
                      SqlParams{QString::fromLatin1(k.party), number} + openingParams(k, number)))
            return movement;
    }
    if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_fpdjb WHERE fp_type=? AND fp_ghskh=? LIMIT 1"), {QString::fromLatin1(k.party), number}))
        return movement;
    const QString name = getScalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY id LIMIT 1")
                                           .arg(k.nameColumn(), QLatin1String(k.table), column),
                                   {number});
    // ghs_sn holds the numbers of both sides here, so the number alone is no proof. The row counts
    // if it also carries the partner's name, or if its document number has the side's payment
    // prefix, which still holds when the names differ.
    if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_xjyh WHERE ghs_sn=? AND (ghs_name=? OR gl_djh LIKE ?) LIMIT 1"),
                  {number, name, QString::fromLatin1(cashPrefix(k))}))
        return movement;
    return {};
}

// The check runs inside the transaction and before any delete, since it reads the name from the
// row that is removed last. Once it has passed, the opening entry is the only kind of ledger row
// that can remain, so deleting by openingCondition is enough. Empty text means the deletion was
// committed.
QString deletePartner(Db& db, const PartnerKind& k, const QString& number)
{
    foundation::Transaction t(db);
    if (QString refusal = partnerDeleteRefusal(db, k, number); !refusal.isEmpty()) return refusal;
    for (const char* table : {"qvd_ysyfk_dj", "qvd_ysyfk"})
        execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(openingCondition)),
                openingParams(k, number));
    // Its contacts and quotations go with it: a later partner may get the number again.
    static const char* const customerOwn[] = {"qvd_khlx", "qvd_khbj"};
    static const char* const supplierOwn[] = {"qvd_ghslx", "qvd_ghsbj"};
    // The conditional yields an array to loop over only because both lists have the same length. A
    // table added to just one of them stops this from compiling; spans, as in the delete check,
    // would lift that limit.
    for (const char* table : k.customer ? customerOwn : supplierOwn)
        execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(table), k.keyColumn()), {number});
    execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QLatin1String(k.table), k.keyColumn()), {number});
    t.commit();
    return {};
}

// Addresses the row by id, not by partner number, and changes the flag alone; an id without a row
// changes nothing.
void setPartnerForbidden(Db& db, const PartnerKind& k, qint64 id, bool forbid)
{
    execSql(db, QStringLiteral("UPDATE %1 SET %2=? WHERE id=?").arg(QLatin1String(k.table), k.column("forbid")), {forbid ? 1 : 0, id});
}

// Stores a code typed by hand, in capitals. It lasts until the partner is next saved through
// modifyPartner, which derives the code from the name again.
void setPartnerShortCode(Db& db, const PartnerKind& k, qint64 id, const QString& code)
{
    execSql(db, QStringLiteral("UPDATE %1 SET %2=? WHERE id=?").arg(QLatin1String(k.table), k.column("jm")),
            {foundation::sanitizeTextLight(code.trimmed().toUpper()), id});
}

// Refuses when a supplier already has exactly this stored name. The copy gets a number from the
// supplier table, and the customer's type name becomes its gt_name. Default and forbidden flags
// start at 0 and no opening entry is written, so the customer's balance stays behind, as do its
// salesmen.
PartnerSaved copyCustomerToSupplier(Db& db, qint64 customerId)
{
    foundation::RowSet c = foundation::openSelect(db, QStringLiteral("SELECT * FROM qvd_khxx WHERE id=?"), {customerId});
    if (!c.next()) return {.refusal = QStringLiteral("客户不存在！")};
    const QString name = c.text(QStringLiteral("kh_name"));
    if (rowExists(db, QStringLiteral("SELECT 1 FROM qvd_ghsxx WHERE ghs_name=? LIMIT 1"), {name}))
        return {.refusal = QStringLiteral("供货商已经存在！")};
    foundation::Transaction t(db);
    PartnerSaved out;
    out.number = foundation::getNextSerial(db, QStringLiteral("qvd_ghsxx"), QStringLiteral("ghs_sn"));
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, ghs_note, gt_name, z_name, "
                           "ck_sn, ck_name, ghs_default, ghs_forbid, ghs_lwje, ghs_pl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
            {out.number, name, foundation::getPinyinInitialsAnsi(name), c.text(QStringLiteral("kh_lxr")), c.text(QStringLiteral("kh_tele")),
             c.text(QStringLiteral("kh_address")), c.text(QStringLiteral("kh_note")), c.text(QStringLiteral("kt_name")),
             c.text(QStringLiteral("z_name")), c.text(QStringLiteral("ck_sn")), c.text(QStringLiteral("ck_name"))});
    clearLedgerRows(db, supplierKind, out.number);
    t.commit();
    return out;
}

// The warehouse condition must go in before the order clause, and the operator number is bound
// only when that condition is present. The customer list shows the type name as it stands in
// qvd_khtype now, under ktname, beside the copy kept in the customer's own row.
foundation::SqlCondition partnerListStatement(const PartnerKind& k, const foundation::Session& s)
{
    const bool limited = ui::limitedToOperatorWarehouses(s);
    foundation::SqlCondition out;
    if (k.customer) {
        out.text = QStringLiteral("select a.*,b.kt_name as ktname from qvd_khxx a,qvd_khtype b where a.kt_sn=b.kt_sn");
        if (limited) out.text += QStringLiteral(" and ") + ui::operatorWarehousesCondition(QStringLiteral("a.ck_sn"));
        out.text += QStringLiteral(" order by a.id");
    } else {
        out.text = QStringLiteral("select * from qvd_ghsxx");
        if (limited) out.text += QStringLiteral(" where ") + ui::operatorWarehousesCondition(QStringLiteral("ck_sn"));
        out.text += QStringLiteral(" order by id");
    }
    if (limited) out.values << s.operatorNo;
    return out;
}

QStringList partnerKeyFields(const PartnerKind& k)
{
    return {k.column("sn"), k.column("name"), k.column("jm"), k.column("lxr"), k.column("tele"), k.column("address")};
}

// Unlike the key fields, these leave out number and short code and add type and zone. Type and
// zone columns do not carry the side's prefix, so column() cannot build them.
QStringList partnerSearchFields(const PartnerKind& k)
{
    return {k.column("name"), k.column("lxr"), k.column("tele"), k.column("address"),
            k.customer ? QStringLiteral("kt_name") : QStringLiteral("gt_name"), QStringLiteral("z_name")};
}

} // namespace tarv::masterdata
