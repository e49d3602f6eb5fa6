/*
 * Keeps SMS batches in the database, with one qvd_smshy row per recipient and one qvd_sms row per
 * saved batch, and the SMS settings in qvd_smscs. A batch passes through addRecipients,
 * prepareBatch, postBatch and recordBatch in that order; postBatch alone works without the
 * database. The send time sms_rq carries the state: empty means still to be sent, a time means
 * sent. Unsaved rows have an empty number and are told apart by the operator's name alone.
 */
#include "members/smsbatch.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "foundation/services/settings.h"
#include "members/topups.h"
#include "platform/secrets/secrets.h"

#include <algorithm>

namespace tarv::members {

using namespace foundation;

namespace {

// Year first and zero-padded, so comparing these values as text also orders them by time;
// sentQuery depends on that.
QString nowText(const Session& s)
{
    return s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The rows of a batch not saved yet carry an empty number: bound as text, never as NULL.
QString batchKey(const QString& batch)
{
    // In SQL a comparison with NULL is never true, so a null string bound as NULL would find none
    // of the unsaved rows.
    return batch.isEmpty() ? QStringLiteral("") : batch;
}

} // namespace

QString defaultTopUpTemplate()
{
    return QStringLiteral("尊敬的{hyname} 您好：您已成功充值{czje}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

QString defaultSaleTemplate()
{
    return QStringLiteral("尊敬的{hyname} 您好：您的会员卡{hybh}，消费{xfje}元，本次消费积分{bcjf}，当前总积分{zjf}，"
                          "您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

// Works on an empty table too, where each field takes its fallback. The password is not filled in;
// saveSmsSettings takes a blank one to mean that the stored password stays.
SmsSettingsInput smsSettingsShown(Db& db, const Session& s)
{
    const Record r = readRecord(db, QStringLiteral("SELECT * FROM qvd_smscs ORDER BY id LIMIT 1"));
    SmsSettingsInput in;
    in.signature = r.isEmpty() ? QString() : r.text(QStringLiteral("sms_sign")).trimmed();
    if (in.signature.isEmpty()) in.signature = s.companyShortName;
    in.user = r.isEmpty() ? QString() : r.text(QStringLiteral("sms_user"));
    in.topUpTemplate = r.isEmpty() ? QString() : r.text(QStringLiteral("sms_cznote"));
    if (in.topUpTemplate.trimmed().isEmpty()) in.topUpTemplate = defaultTopUpTemplate();
    in.saleTemplate = r.isEmpty() ? QString() : r.text(QStringLiteral("sms_xfnote"));
    if (in.saleTemplate.trimmed().isEmpty()) in.saleTemplate = defaultSaleTemplate();
    return in;
}

// Returns an empty string on success, otherwise the message to show, in which case nothing has
// been written.
QString saveSmsSettings(Db& db, Session& s, const SmsSettingsInput& in)
{
    if (in.user.trimmed().isEmpty()) return QStringLiteral("用户名必须填写！");
    const QString stored = getScalar(db, QStringLiteral("SELECT sms_pwd FROM qvd_smscs ORDER BY id LIMIT 1"));
    const platform::SecretBox secrets(secretKeyFileFor(db));
    // A blank password is accepted only when the stored one can be revealed to something
    // non-empty.
    if (in.password.trimmed().isEmpty() && secrets.reveal(stored).isEmpty()) return QStringLiteral("密码必须填写！");
    const QString password = in.password.trimmed().isEmpty() ? secrets.sealed(stored) : secrets.protect(in.password.trimmed());
    Transaction t(db);
    // Delete and insert share one transaction, so the table keeps a single row and other
    // connections do not see it empty in between.
    execSql(db, QStringLiteral("DELETE FROM qvd_smscs"));
    execSql(db, QStringLiteral("INSERT INTO qvd_smscs (sms_sign, sms_user, sms_pwd, sms_cznote, sms_xfnote) VALUES (?, ?, ?, ?, ?)"),
            {in.signature.trimmed(), in.user.trimmed(), password, in.topUpTemplate.trimmed(), in.saleTemplate.trimmed()});
    t.commit();
    db.forgetReplacedSecrets();
    // The session is loaded again after the commit because prepareBatch and TF_Sms_Send take the
    // account from it, not from the table.
    loadSmsSettings(db, s);
    return {};
}

// Looks at the saved row, not at the session, and checks only that user and password are
// non-empty, not that the password can be revealed.
bool smsSettingsComplete(Db& db)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_smscs WHERE coalesce(sms_user,'')<>'' AND coalesce(sms_pwd,'')<>'' LIMIT 1")).isEmpty();
}

// Gives a number to show. prepareBatch takes its own when it saves, so the two can differ if
// another batch was saved meanwhile.
QString nextBatchNumber(Db& db, const QDate& date)
{
    return getNextDocNo(db, QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"), dayText(date));
}

// gl_djh links the recipients to their qvd_sms row, so both tables change in one transaction. Only
// this operator's rows are moved.
QString renumberBatch(Db& db, const Session& s, const QString& number, const QDate& date)
{
    Transaction t(db);
    const QString next = takeNextDocNo(db, QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"), dayText(date));
    execSql(db, QStringLiteral("UPDATE qvd_smshy SET gl_djh=? WHERE gl_djh=? AND a_name=?"), {next, number, s.operatorName});
    execSql(db, QStringLiteral("UPDATE qvd_sms SET gl_djh=? WHERE gl_djh=? AND a_name=?"), {next, number, s.operatorName});
    t.commit();
    return next;
}

void addRecipients(Db& db, const Session& s, const QString& batch, QStringList memberNos)
{
    // Text order, so "10" comes before "9". Rows are inserted in this order and recipientsQuery
    // lists them by id.
    std::sort(memberNos.begin(), memberNos.end());
    Transaction t(db);
    // The mobile is copied from the member now, and the batch is sent to this copy even if the
    // member's number changes later. A member number that is not found adds no row.
    for (const QString& no : memberNos)
        execSql(db,
                QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name)"
                               " SELECT ?, hy_sn, hy_mobile, '', '', ? FROM qvd_hyxx WHERE hy_sn=?"),
                {batchKey(batch), s.operatorName, no});
    t.commit();
}

void deleteRecipient(Db& db, qint64 rowId)
{
    execSql(db, QStringLiteral("DELETE FROM qvd_smshy WHERE id=?"), {rowId});
}

// With an empty batch this clears the operator's unsaved rows, which have no qvd_sms row yet. With
// a number, rows already sent under it go as well, since sms_rq is not tested.
void discardBatch(Db& db, const Session& s, const QString& batch)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_smshy WHERE coalesce(gl_djh,'')=? AND a_name=?"), {batchKey(batch), s.operatorName});
    if (!batch.isEmpty()) execSql(db, QStringLiteral("DELETE FROM qvd_sms WHERE gl_djh=? AND a_name=?"), {batch, s.operatorName});
    t.commit();
}

// Lists only the rows still to be sent, so after a partly failed batch the same number shows just
// the remaining members. The inner join leaves out rows whose member no longer exists.
ListQuery recipientsQuery(const Session& s, const QString& batch)
{
    return {QStringLiteral("SELECT a.id, a.gl_djh, a.hy_sn, a.hy_mobile, a.sms_rq, a.sms_note, b.hy_bh, b.hy_name, b.hy_sr, b.hy_address,"
                           " b.hy_zhje, b.hy_jf FROM qvd_smshy a JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn"
                           " WHERE coalesce(a.gl_djh,'')=? AND a.a_name=? AND coalesce(a.sms_rq,'')='' ORDER BY a.id"),
            {batchKey(batch), s.operatorName}};
}

ListQuery pickerQuery(const QString& key)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT hy_sn, hy_bh, hy_name, hy_mobile, hy_sr, hy_address, hy_jm FROM qvd_hyxx"
                           " WHERE coalesce(hy_status,0)<>0 AND hy_sn<>'100001' AND coalesce(hy_mobile,'')<>''");
    // anyFieldLike receives q.params along with the key, so the condition and its values have to
    // be added together.
    if (!key.isEmpty())
        q.sql += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("hy_name"), QStringLiteral("hy_jm"), QStringLiteral("hy_bh"),
                                                         QStringLiteral("hy_mobile"), QStringLiteral("hy_address")},
                                                        key, q.params);
    q.sql += QStringLiteral(" ORDER BY hy_sn");
    return q;
}

ListQuery sentQuery(const QString& from, const QString& to, const QString& key)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT a.id, a.gl_djh, a.sms_rq, a.hy_sn, a.hy_mobile, a.sms_note, a.a_name, b.hy_bh, b.hy_name, b.hy_sr,"
                           " b.hy_address FROM qvd_smshy a JOIN qvd_hyxx b ON a.hy_sn=b.hy_sn WHERE a.sms_rq>=? AND a.sms_rq<=?");
    // The end day counts in full: from and to both "2024-05-01" match up to "2024-05-01 23:59:59".
    // Unsent rows have an empty sms_rq, which sorts before any date and so stays out. These two
    // values must precede those of the key, as their placeholders come first.
    q.params << from << to + QStringLiteral(" 23:59:59");
    if (!key.isEmpty())
        q.sql += QStringLiteral(" AND ") + anyFieldLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.sms_note"), QStringLiteral("a.hy_sn"),
                                                         QStringLiteral("b.hy_jm"), QStringLiteral("b.hy_name"), QStringLiteral("b.hy_bh")},
                                                        key, q.params);
    q.sql += QStringLiteral(" ORDER BY a.gl_djh DESC, a.hy_sn");
    return q;
}

// Returns either a message to show or a plan with the batch number and one filled text per
// recipient. All checks come before the first write, so a refused batch keeps its rows and number
// unchanged. Nothing is posted here.
BatchPlan prepareBatch(Db& db, const Session& s, const QString& batch, const QDate& date, const QString& typed)
{
    const ListQuery rq = recipientsQuery(s, batch);
    RowSet rows = openSelect(db, rq.sql, rq.params);
    BatchPlan plan;
    const QString text = typed.trimmed();
    int count = 0;
    std::vector<BatchMessage> messages;
    while (rows.next()) {
        ++count;
        if (!rows.text(QStringLiteral("sms_rq")).isEmpty()) continue; // sent already
        const SmsValues v{.name = rows.text(QStringLiteral("hy_name")),
                          .cardNo = rows.text(QStringLiteral("hy_bh")),
                          .birthday = rows.text(QStringLiteral("hy_sr")),
                          .balance = smsNumber(rows.number(QStringLiteral("hy_zhje"))),
                          .totalPoints = smsNumber(rows.number(QStringLiteral("hy_jf")))};
        // The row id travels with the message so that markSent can later stamp exactly this
        // recipient.
        messages.push_back({rows.integer(QStringLiteral("id")), rows.text(QStringLiteral("hy_name")), rows.text(QStringLiteral("hy_mobile")),
                            fillSmsTemplate(text, v, s.smsSignature)});
    }
    if (count == 0) return {QStringLiteral("单据中会员信息，不能保存！"), {}};
    // The bare greeting counts as no text at all.
    if (text.isEmpty() || text == QString::fromUtf8(smsGreeting)) return {QStringLiteral("请输入短信内容！"), {}};
    if (s.smsUser.isEmpty() || s.smsPassword.isEmpty())
        return {QStringLiteral("您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！"), {}};
    // Sending nothing and calling it sent would leave the members waiting.
    if (!isOn(s.smsOnMemberEvents))
        return {QStringLiteral("系统设置中没有开启“会员充值、消费时自动发短信”，短信没有发送！"), {}};
    Transaction t(db);
    QString number = batch;
    // A batch saved before keeps its number, as when failed recipients are tried again. A new one
    // takes a number here, and the operator's unsaved rows move under it.
    if (number.isEmpty()) {
        number = takeNextDocNo(db, QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"), dayText(date));
        execSql(db, QStringLiteral("UPDATE qvd_smshy SET gl_djh=? WHERE coalesce(gl_djh,'')='' AND a_name=? AND coalesce(sms_rq,'')=''"),
                {number, s.operatorName});
    }
    // On a second attempt the qvd_sms row already exists and keeps its first text, even if the
    // typed text has changed; the recipients' rows get the new text from markSent.
    if (getScalar(db, QStringLiteral("SELECT 1 FROM qvd_sms WHERE gl_djh=? AND a_name=?"), {number, s.operatorName}).isEmpty())
        execSql(db, QStringLiteral("INSERT INTO qvd_sms (gl_djh, sms_rq, sms_note, a_name) VALUES (?, ?, ?, ?)"),
                {number, dayText(date), text, s.operatorName});
    // The count covers the recipients of this attempt: if 2 of 5 are left, the log says 2.
    writeLog(db, s, QStringLiteral("增加短信单") + number + QStringLiteral("，共") + QString::number(count) + QStringLiteral("个会员"),
             s.clock.now());
    t.commit();
    plan.number = number;
    plan.messages = std::move(messages);
    return plan;
}

// Stores the filled text rather than the template. From here on the row leaves recipientsQuery and
// appears in sentQuery.
void markSent(Db& db, const Session& s, const BatchMessage& m)
{
    execSql(db, QStringLiteral("UPDATE qvd_smshy SET sms_rq=?, sms_note=? WHERE id=?"), {nowText(s), m.text, m.rowId});
}

// Results line up with plan.messages by index, and entries not reached stay NotSending. If
// cancelled turns true after the second of five messages, the last three are NotSending. step
// receives the number of messages handled so far, starting at 1.
std::vector<SmsSent> postBatch(const TF_Sms_Send& sender, const BatchPlan& plan, const std::function<bool()>& cancelled,
                               const std::function<void(int)>& step)
{
    std::vector<SmsSent> results(plan.messages.size(), SmsSent::NotSending);
    for (std::size_t i = 0; i < plan.messages.size() && !(cancelled && cancelled()); ++i) {
        results[i] = sender.sendSms(plan.messages[i].text, plan.messages[i].mobile, cancelled);
        if (step) step(static_cast<int>(i) + 1);
    }
    return results;
}

// Needed after a cancelled run too: a message that was sent but not recorded here would still
// count as pending and go out again. Failed and NotSending rows keep their empty sms_rq, but only
// the failed ones are named in the result.
BatchResult recordBatch(Db& db, const Session& s, const BatchPlan& plan, const std::vector<SmsSent>& results)
{
    BatchResult r;
    Transaction t(db);
    for (std::size_t i = 0; i < plan.messages.size() && i < results.size(); ++i) {
        const BatchMessage& m = plan.messages[i];
        if (results[i] == SmsSent::Sent) {
            markSent(db, s, m);
            ++r.sent;
        } else if (results[i] == SmsSent::Failed) {
            r.failed << m.memberName + QStringLiteral("(") + m.mobile + QStringLiteral(")");
        }
    }
    t.commit();
    return r;
}

QString batchResultText(const BatchResult& r)
{
    QString text = QStringLiteral("短信发送成功，共") + QString::number(r.sent) + QStringLiteral("个会员");
    if (!r.failed.isEmpty())
        text += QStringLiteral("\r\n\r\n") + QStringLiteral("发送失败") + QString::number(r.failed.size()) + QStringLiteral("个会员：") +
                r.failed.join(QStringLiteral("、")) + QStringLiteral("\r\n\r\n") + QStringLiteral("未发送的会员留在当前短信单中。");
    return text;
}

void deleteSentRow(Db& db, qint64 rowId)
{
    Transaction t(db);
    // The number has to be read before the row is deleted. The qvd_sms row goes only with the last
    // recipient: of three, the first two deletions leave it in place.
    const QString number = getScalar(db, QStringLiteral("SELECT gl_djh FROM qvd_smshy WHERE id=?"), {rowId});
    execSql(db, QStringLiteral("DELETE FROM qvd_smshy WHERE id=?"), {rowId});
    if (getScalar(db, QStringLiteral("SELECT 1 FROM qvd_smshy WHERE gl_djh=? LIMIT 1"), {number}).isEmpty())
        execSql(db, QStringLiteral("DELETE FROM qvd_sms WHERE gl_djh=?"), {number});
    t.commit();
}

// Covers all operators and also recipients not sent yet, as neither statement has a condition.
void deleteAllSms(Db& db)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_smshy"));
    execSql(db, QStringLiteral("DELETE FROM qvd_sms"));
    t.commit();
}

QString resendQuestion(const QString& memberName)
{
    return QStringLiteral("您的操作将重新发送会员：‘") + memberName + QStringLiteral("’短信信息，确认吗？");
}

// Only records the resend; posting is up to the caller. The old row stays, and its text and mobile
// are copied under a new number with the current time and operator. No qvd_sms row is added for
// that number.
void recordResend(Db& db, const Session& s, qint64 rowId)
{
    Transaction t(db);
    const QString number = takeNextDocNo(db, QStringLiteral("qvd_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"), s.clock.today());
    execSql(db,
            QStringLiteral("INSERT INTO qvd_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name)"
                           " SELECT ?, hy_sn, hy_mobile, ?, sms_note, ? FROM qvd_smshy WHERE id=?"),
            {number, nowText(s), s.operatorName, rowId});
    t.commit();
}

} // namespace tarv::members
