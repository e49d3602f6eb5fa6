#pragma once
// The SMS settings and the batch of messages to chosen members: its number, recipients, sending
// and the sent messages' list with deletion and resending. No widgets here.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "members/memberlist.h"
#include "members/sms_send.h"

#include <QDate>

namespace tarv::members {

inline constexpr auto smsGreeting = "尊敬的{hyname}您好：";
QString defaultTopUpTemplate();
QString defaultSaleTemplate();

struct SmsSettingsInput {
    QString signature, user, password, topUpTemplate, saleTemplate;
};
// What the settings dialog shows: the stored row, an empty signature as the shop's short name
// and empty templates as the defaults. The password is left out.
SmsSettingsInput smsSettingsShown(Db& db, const Session& s);
// Replaces the settings row (the password protected) and reloads them into the session; an
// empty password box keeps the stored one. The refusal, or empty.
QString saveSmsSettings(Db& db, Session& s, const SmsSettingsInput& in);
// Some settings row holds both an account and a password.
bool smsSettingsComplete(Db& db);

// A batch takes its number when it is saved: until then its recipients are this operator's
// unsent rows without a number (`batch` empty below), and the form shows the number the batch
// would get, which a resend or an automatic message may still take first. A batch saved with
// recipients left unsent keeps its number for them.

// The next free number of the date: what the form shows for a batch not saved yet.
QString nextBatchNumber(Db& db, const QDate& date);
// Moves this operator's rows and header of a saved batch to the next number of `date`; the new number.
QString renumberBatch(Db& db, const Session& s, const QString& number, const QDate& date);
// One unsent row per member, by hy_sn ascending; the recipients are the rows still unsent.
void addRecipients(Db& db, const Session& s, const QString& batch, QStringList memberNos);
void deleteRecipient(Db& db, qint64 rowId);
// This operator's rows and header of the batch.
void discardBatch(Db& db, const Session& s, const QString& batch);

ListQuery recipientsQuery(const Session& s, const QString& batch);
ListQuery pickerQuery(const QString& key);
ListQuery sentQuery(const QString& from, const QString& to, const QString& key);

// One message of the batch, its text complete.
struct BatchMessage {
    qint64 rowId = 0;
    QString memberName, mobile, text;
};
struct BatchPlan {
    QString refusal;
    QString number; // the batch's, taken when it was saved
    std::vector<BatchMessage> messages;
    bool ok() const { return refusal.isEmpty(); }
};
// Checks the batch, saves it (a batch without a number takes the next one of `date`, with its
// recipients, in the same transaction), writes its header and log row and gives each unsent
// recipient its text.
BatchPlan prepareBatch(Db& db, const Session& s, const QString& batch, const QDate& date, const QString& typed);
// The row was taken by the gateway: it counts as sent.
void markSent(Db& db, const Session& s, const BatchMessage& m);

struct BatchResult {
    int sent = 0;
    QStringList failed; // name (mobile)
};
// Posts each planned message, stopping early once `cancelled` says so; what became of each.
// Touches no database, so it may run on a worker thread.
std::vector<SmsSent> postBatch(const TF_Sms_Send& sender, const BatchPlan& plan, const std::function<bool()>& cancelled = {},
                               const std::function<void(int)>& step = {});
// Marks the messages the gateway took as sent; the count and the names of those it refused.
BatchResult recordBatch(Db& db, const Session& s, const BatchPlan& plan, const std::vector<SmsSent>& results);
// What the batch reports: the count sent and the recipients the gateway did not take.
QString batchResultText(const BatchResult& r);

// Deletes the row, and its header once its number has no row left.
void deleteSentRow(Db& db, qint64 rowId);
void deleteAllSms(Db& db);
QString resendQuestion(const QString& memberName);
// A copy of the row under a new number of today, once the gateway took it again.
void recordResend(Db& db, const Session& s, qint64 rowId);

} // namespace tarv::members
