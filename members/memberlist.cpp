/*
 * Builds the queries behind the member lists and performs the changes made from them: deleting,
 * clearing, switching status, exporting mobile numbers, saving classes and checking passwords. The
 * query functions return SQL text with its parameters and touch no database. Conditions are added
 * piece by piece, and each piece must append its placeholders and its values in the same order.
 * Changes made of several statements run in one transaction, with file work kept outside it.
 */
#include "members/memberlist.h"

#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "members/topups.h"
#include "shell/passwords.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <cmath>

namespace tarv::members {

using namespace foundation;

namespace {

// Times are compared as text, and a bare end day sorts before every time on that day. Adding the
// last second keeps the whole day in the range.
constexpr auto dayEnd = " 23:59:59";

// Anything but ">" and "<" falls back to "=", so an input of ">=" compares for equality.
QString comparison(const QString& op)
{
    // Operators reach the statement only from this list.
    if (op == QLatin1String(">")) return QStringLiteral(">");
    if (op == QLatin1String("<")) return QStringLiteral("<");
    return QStringLiteral("=");
}

// Adds nothing when the condition is not set. The column name is placed into the SQL text, so it
// must come from a literal in the code; the value is bound. Null counts as 0, so "balance < 10"
// also finds members with no balance stored.
void addNumber(QString& where, SqlParams& params, const char* column, const std::optional<NumberCondition>& c)
{
    if (!c) return;
    where += QStringLiteral(" AND coalesce(a.%1,0)%2?").arg(QLatin1String(column), comparison(c->op));
    params << c->value;
}

// Both ends are included. A null column matches no range, so members without the date drop out. No
// end-of-day time is added here, unlike in periodQuery.
void addRange(QString& where, SqlParams& params, const char* column, const std::optional<DateRange>& r)
{
    if (!r) return;
    where += QStringLiteral(" AND a.%1>=? AND a.%1<=?").arg(QLatin1String(column));
    params << r->from << r->to;
}

// anyFieldLike receives params and appends its own values, so it must be called in the order its
// text joins the statement.
void addContains(QString& where, SqlParams& params, const char* column, const std::optional<QString>& text)
{
    if (!text) return;
    where += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("a.") + QLatin1String(column)}, *text, params);
}

// Packs the values into one JSON array, so a list of any length needs one bound parameter. An
// empty list gives "[]", which json_each turns into no rows.
QString jsonList(const QStringList& values)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        QString v = values[i];
        // Backslashes are doubled first. The other way round, the backslash put before a quote
        // would be doubled too and the quote would end the string early.
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return out + QLatin1Char(']');
}

QString clearLog(int count, const char* what, const ClearLogTexts& t)
{
    return QStringLiteral("清除当前") + QString::number(count) + QString::fromUtf8(what) + t.status + QStringLiteral("，会员等级：") +
           t.klass + QStringLiteral("，会员信息：") + t.key;
}

// The assignments are inserted as SQL and must be fixed text from the code; the member numbers are
// bound. The log entry shares the transaction with the update, and it is written even when the
// list is empty.
void clearListed(Db& db, const Session& s, const QStringList& memberNos, const QString& assignments, const QString& log)
{
    Transaction t(db);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET %1 WHERE hy_sn IN (SELECT value FROM json_each(?))").arg(assignments),
            {jsonList(memberNos)});
    writeLog(db, s, log, s.clock.now());
    t.commit();
}

} // namespace

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Turns the filter into one statement. Unset parts add no condition, and the status labels treat
// null as 0. The inner joins hide members whose class or scheme row is missing.
ListQuery memberListQuery(const MemberFilter& f)
{
    ListQuery q;
    QString where = QStringLiteral(" WHERE a.hy_sn<>'100001'");
    // "-1" stands for all classes. Otherwise a member matches when hl_sn contains the given text
    // anywhere, not only when it is equal.
    if (f.classNo != QLatin1String("-1")) {
        where += QStringLiteral(" AND instr(a.hl_sn, ?)>0");
        q.params << f.classNo;
    }
    if (!f.key.isEmpty())
        where += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("a.hy_bh"), QStringLiteral("a.hy_jm"), QStringLiteral("a.hy_name"),
                                                         QStringLiteral("a.hy_tele"), QStringLiteral("a.hy_mobile")},
                                                        f.key, q.params);
    // A null status counts as not usable, in step with the label in the select list. A filter
    // status other than these two adds no condition.
    if (f.status == MemberStatus::Usable) where += QStringLiteral(" AND coalesce(a.hy_status,0)<>0");
    if (f.status == MemberStatus::Unusable) where += QStringLiteral(" AND coalesce(a.hy_status,0)=0");
    if (const auto& adv = f.advanced) {
        if (adv->schemeNo) {
            where += QStringLiteral(" AND a.hh_sn=?");
            q.params << *adv->schemeNo;
        }
        addNumber(where, q.params, "hy_jf", adv->points);
        addNumber(where, q.params, "hy_zje", adv->consumption);
        addNumber(where, q.params, "hy_zhje", adv->balance);
        addRange(where, q.params, "hy_sr", adv->birthday);
        addRange(where, q.params, "hy_jrrq", adv->joined);
        addRange(where, q.params, "hy_dqrq", adv->expiry);
        addContains(where, q.params, "hy_zjhm", adv->idNo);
        addContains(where, q.params, "hy_address", adv->address);
    }
    q.sql = QStringLiteral("SELECT a.*, CASE WHEN coalesce(a.hy_status,0)=0 THEN '不可用' ELSE '可用' END AS status,"
                           " CASE WHEN coalesce(a.hy_qx,0)=0 THEN '无期限' ELSE '有期限' END AS qx,"
                           " CASE WHEN coalesce(a.hy_sj,0)=0 THEN '否' ELSE '是' END AS jfsj, b.hl_zk, b.hl_name, c.hh_name"
                           " FROM qvd_hyxx a JOIN qvd_hyfl b ON a.hl_sn=b.hl_sn JOIN qvd_hyyh c ON a.hh_sn=c.hh_sn") +
            where + QStringLiteral(" ORDER BY a.id DESC");
    return q;
}

// Rows of a period (the end day included to its last second) whose member fields contain the key.
static ListQuery periodQuery(const QString& select, const char* dateColumn, const QStringList& keyFields, const char* order,
                      const QString& from, const QString& to, const QString& key)
{
    ListQuery q;
    // The period's placeholders come before those of the key in the statement, so these two values
    // must go in first.
    q.params << from << to + QLatin1String(dayEnd);
    QString sql = select + QStringLiteral(" WHERE a.%1>=? AND a.%1<=?").arg(QLatin1String(dateColumn));
    if (!key.isEmpty()) sql += QStringLiteral(" AND ") + anyFieldLike(keyFields, key, q.params);
    q.sql = sql + QStringLiteral(" ORDER BY ") + QLatin1String(order);
    return q;
}

ListQuery consumptionQuery(const QString& from, const QString& to, const QString& key)
{
    return periodQuery(QStringLiteral("SELECT a.hy_sn, a.pos_xsrq AS xsrq, a.gl_djh, a.pos_yfje AS yfje, a.pos_sfje AS sfje, a.pos_xj,"
                                      " a.pos_czk, a.pos_yhk, a.pos_djq, a.pos_wxje, a.pos_zfbje, a.pos_zlje, a.pos_mlje, b.hy_bh,"
                                      " b.hy_name, b.hy_jm, a.a_name FROM qvd_posxsd a JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn"),
                       "pos_xsrq", {QStringLiteral("b.hy_bh"), QStringLiteral("b.hy_name"), QStringLiteral("b.hy_jm")}, "a.gl_djh DESC",
                       from, to, key);
}

// The column sjje is the paid amount plus the bonus: 100 with 20 extra gives 120. Rows of the kind
// 计次卡续费 show 0 instead. Transfers live in the same table, so a giver's row of -50 appears here as
// -50.
ListQuery topUpListQuery(const QString& from, const QString& to, const QString& key)
{
    return periodQuery(QStringLiteral("SELECT a.*, b.hy_bh, b.hy_name, b.hy_jm,"
                                      " CASE WHEN a.xf_zt='计次卡续费' THEN 0 ELSE coalesce(a.xf_je,0)+coalesce(a.xf_yhje,0) END AS sjje"
                                      " FROM qvd_hyxf a JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn"),
                       "xf_rq", {QStringLiteral("b.hy_bh"), QStringLiteral("b.hy_jm"), QStringLiteral("b.hy_name")}, "a.id DESC",
                       from, to, key);
}

// Finds birthdays from today through the given number of days, comparing only month and day.
// Characters 6 to 10 of hy_sr hold them, so the length test skips empty and shortened values. A
// count of zero or less is taken as 10.
ListQuery birthdayQuery(const QDate& today, int days)
{
    if (days <= 0) days = 10;
    ListQuery q;
    const QString from = today.toString(QStringLiteral("MM-dd"));
    const QString to = today.addDays(days).toString(QStringLiteral("MM-dd"));
    QString window;
    // A full year ahead lands on the same month and day, or next to it, and the comparison below
    // could shrink to a single day. The whole list is meant, so the condition is simply true and
    // binds no values.
    if (days >= 365) {
        window = QStringLiteral("1");
    } else if (to >= from) {
        window = QStringLiteral("substr(hy_sr,6,5)>=? AND substr(hy_sr,6,5)<=?");
        // With 10 days from 28 December the window runs from "12-28" to "01-07". The end sorts
        // before the start, so that case goes to the branch below, where either half may match.
        q.params << from << to;
    } else {
        // Past 31 December the window goes on in January.
        window = QStringLiteral("(substr(hy_sr,6,5)>=? OR substr(hy_sr,6,5)<=?)");
        q.params << from << to;
    }
    q.sql = QStringLiteral("SELECT * FROM qvd_hyxx WHERE length(coalesce(hy_sr,''))>=10 AND %1 ORDER BY id").arg(window);
    return q;
}

// Sales in qvd_lsxsd or a remaining balance block the deletion. The absolute value makes a
// negative balance block it too, and the small threshold lets rounding remnants pass as zero.
QString deleteRefusal(Db& db, const QString& memberNo)
{
    if (!getScalar(db, QStringLiteral("SELECT 1 FROM qvd_lsxsd WHERE hy_sn=? LIMIT 1"), {memberNo}).isEmpty())
        return QStringLiteral("该会员已发生过业务，不能删除！");
    if (std::abs(getScalar(db, QStringLiteral("SELECT coalesce(hy_zhje,0) FROM qvd_hyxx WHERE hy_sn=?"), {memberNo}).toDouble()) > 0.0000005)
        return QStringLiteral("该会员卡内还有金额，不能删除！");
    return {};
}

// Deletes the member with the top-up movements and takes the referral bonus back from the
// referrer. The refusal is tested inside the transaction, so it applies to the state being
// deleted.
QString deleteMember(Db& db, const Session& s, const QString& memberNo, const QString& pictureFolder)
{
    if (memberNo == QLatin1String(walkInMember)) return QStringLiteral("该会员为系统默认会员，不能修改！");
    Transaction t(db);
    if (QString r = deleteRefusal(db, memberNo); !r.isEmpty()) return r;
    // Read before the member's row is deleted, since the link to the referrer is stored there.
    const QString referrer = getScalar(db, QStringLiteral("SELECT hy_fsn FROM qvd_hyxx WHERE hy_sn=?"), {memberNo});
    // An empty or non-numeric setting converts to 0, and then the referrer's points are left
    // alone.
    const double bonus = s.referrerBonusPoints.toDouble();
    if (!referrer.isEmpty() && bonus != 0)
        execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-? WHERE hy_sn=?"),
                {bonus, bonus, referrer});
    execSql(db, QStringLiteral("DELETE FROM qvd_hyxf WHERE hy_sn=?"), {memberNo});
    execSql(db, QStringLiteral("DELETE FROM qvd_hyxx WHERE hy_sn=?"), {memberNo});
    t.commit();
    // A removed file cannot be rolled back, so it waits for the commit. A missing picture does no
    // harm, as the result is not used.
    if (!pictureFolder.isEmpty()) QFile::remove(QDir(pictureFolder).filePath(QStringLiteral("HY") + memberNo + QStringLiteral(".jpg")));
    return {};
}

QString clearConsumptionQuestion(int count)
{
    return QStringLiteral("您确定要清除当前") + QString::number(count) + QStringLiteral("个会员的消费金额吗？");
}

QString clearPointsQuestion(int count)
{
    return QStringLiteral("您确定要清除当前") + QString::number(count) + QStringLiteral("会员的积分吗？");
}

// Clears hy_ye along with hy_zje. Only the members passed in are touched, and the logged count is
// the length of that list.
void clearConsumption(Db& db, const Session& s, const QStringList& memberNos, const ClearLogTexts& log)
{
    clearListed(db, s, memberNos, QStringLiteral("hy_zje=0, hy_ye=0"),
                clearLog(static_cast<int>(memberNos.size()), "个会员的消费金额。会员状态：", log));
}

// Points, total points and class are reset together, so nobody keeps a class that the cleared
// points no longer support.
void clearPoints(Db& db, const Session& s, const QStringList& memberNos, const ClearLogTexts& log)
{
    clearListed(db, s, memberNos, QStringLiteral("hy_zjf=0, hy_jf=0, hl_sn='100001'"),
                clearLog(static_cast<int>(memberNos.size()), "个会员的积分。会员状态：", log));
}

// Null counts as not usable, so the first toggle of such a member makes it usable.
void toggleStatus(Db& db, const QString& memberNo)
{
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_status=CASE WHEN coalesce(hy_status,0)<>0 THEN 0 ELSE 1 END WHERE hy_sn=?"), {memberNo});
}

// Gives one line per member in the form "card name mobile", leaving out members without a mobile
// number. The points argument matters only for PointsFrom and the date only for BirthdayToday.
QStringList mobileLines(Db& db, MobileChoice choice, double points, const QDate& today)
{
    QString where;
    SqlParams params;
    switch (choice) {
    case MobileChoice::All: break;
    case MobileChoice::PointsFrom:
        where = QStringLiteral(" AND coalesce(hy_jf,0)>=?");
        params << points;
        break;
    // Includes members with null or negative points.
    case MobileChoice::NoPoints: where = QStringLiteral(" AND coalesce(hy_jf,0)<=0"); break;
    case MobileChoice::BirthdayToday:
        where = QStringLiteral(" AND substr(hy_sr,-5)=?");
        params << today.toString(QStringLiteral("MM-dd"));
        break;
    }
    QStringList lines;
    RowSet rs = openSelect(db, QStringLiteral("SELECT hy_bh, hy_name, hy_mobile FROM qvd_hyxx WHERE coalesce(hy_mobile,'')<>''") + where +
                                   QStringLiteral(" ORDER BY id"),
                           params);
    while (rs.next())
        lines << rs.text(QStringLiteral("hy_bh")) + QLatin1Char(' ') + rs.text(QStringLiteral("hy_name")) + QLatin1Char(' ') +
                     rs.text(QStringLiteral("hy_mobile"));
    return lines;
}

// Adds ".txt" to the chosen name. An empty list counts as success, and no file is created or
// overwritten.
bool writeMobileFile(const QString& chosenName, const QStringList& lines)
{
    if (lines.isEmpty()) return true;
    QFile f(chosenName + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Written in the system's own encoding. The file is opened without text mode, so the explicit
    // CR LF pairs reach the disk unchanged.
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"));
    // Data may still sit in the buffer after write, so a full disk can show up only at flush. Both
    // must succeed.
    return f.write(bytes) == bytes.size() && f.flush();
}

// A classId of 0 creates a class; any other value updates the row with that id. The update leaves
// hl_sn alone, so members linked to the class through it stay linked.
QString saveClass(Db& db, qint64 classId, const ClassInput& in)
{
    const QString name = sanitizeTextLight(in.name.trimmed());
    if (in.name.trimmed().isEmpty()) return QStringLiteral("分类名称必须填写！");
    if (in.discount.trimmed().isEmpty()) return QStringLiteral("折扣必须填写！");
    const double discount = in.discount.trimmed().toDouble();
    Transaction t(db);
    if (classId == 0) {
        // The serial is taken in the same transaction as the insert that uses it.
        const QString key = getNextSerial(db, QStringLiteral("qvd_hyfl"), QStringLiteral("hl_sn"));
        execSql(db, QStringLiteral("INSERT INTO qvd_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) VALUES (?, ?, ?, ?, ?)"),
                {key, name, discount, in.low, in.high});
    } else {
        execSql(db, QStringLiteral("UPDATE qvd_hyfl SET hl_name=?, hl_zk=?, hl_jfxx=?, hl_jfsx=? WHERE id=?"),
                {name, discount, in.low, in.high, classId});
    }
    t.commit();
    return {};
}

// Besides answering, it can write: a password that matches in the old form is stored again in the
// current one. The typed text is at hand only now, so a successful check is the moment to convert
// it.
bool checkMemberPassword(Db& db, const QString& memberNo, const QString& typed)
{
    const QString stored = getScalar(db, QStringLiteral("SELECT hy_mm FROM qvd_hyxx WHERE hy_sn=?"), {memberNo});
    const shell::PasswordMatch m = shell::matchPassword(stored, typed);
    if (m == shell::PasswordMatch::None) return false;
    if (m == shell::PasswordMatch::Legacy) {
        execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_mm=? WHERE hy_sn=?"), {shell::storedPassword(typed), memberNo});
        db.forgetReplacedSecrets();
    }
    return true;
}

} // namespace tarv::members
