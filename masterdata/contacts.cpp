/*
 * Stores, reads and edits contact records of customers and suppliers with one set of functions; a
 * ContactKind supplies the table, partner column and dialog names that differ. The free functions
 * build their SQL through contactSql and bind the values as parameters, while contactListQuery
 * only hands back text and parameters for its caller to run. ContactDialog fills its fields in
 * showEvent and saves through addContact or modifyContact. It takes the partner number or the
 * record id from the session, so the caller sets that before showing it.
 */
#include "masterdata/contacts.h"

#include "foundation/services/oplog.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::getScalar;

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be private to this source. The last member points to the session
// field that holds the partner when a record is added.
const ContactKind customerContacts = {"TF_Khlx_Add", "TF_Khlx_Modi", "客户联系记录", "qvd_khlx", "kh_sn",
                                      &foundation::HandOverValues::formCustomerNo};
const ContactKind supplierContacts = {"TF_Ghslx_Add", "TF_Ghslx_Modi", "供货商联系记录", "qvd_ghslx", "ghs_sn",
                                      &foundation::HandOverValues::formSupplierNo};

namespace {

const QString emptyNote = QStringLiteral("联系内容必须填写！");

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text here,
// and they come from the ContactKind. Values stay as question marks for the caller to bind.
QString contactSql(const ContactKind& kind, const char* pattern)
{
    return foundation::sqlWithNames(pattern, {{"{table}", kind.table}, {"{partner}", kind.partnerColumn}});
}

} // namespace

ContactSaved addContact(Db& db, const ContactKind& kind, const QString& partnerNo, const QDate& date, const QString& note,
                        const QString& staffNo)
{
    // Emptiness is tested on the cleaned text, the same text that is stored. A note of three
    // blanks trims to nothing and is refused before any SQL runs.
    const QString stored = foundation::sanitizeTextLight(note.trimmed());
    if (stored.isEmpty()) return {emptyNote};
    execSql(db, contactSql(kind, "INSERT INTO {table} (lx_rq, lx_note, u_sn, {partner}) VALUES (?,?,?,?)"),
            {dateText(date), stored, staffNo, partnerNo});
    // SQLite keeps the last row id per connection, so this must follow the INSERT on the same db
    // with no other insert in between.
    return {{}, getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong()};
}

ContactSaved modifyContact(Db& db, const ContactKind& kind, qint64 id, const QDate& date, const QString& note,
                           const QString& staffNo)
{
    const QString stored = foundation::sanitizeTextLight(note.trimmed());
    if (stored.isEmpty()) return {emptyNote};
    const int changed = execSql(db, contactSql(kind, "UPDATE {table} SET lx_rq=?, lx_note=?, u_sn=? WHERE id=?"),
                                {dateText(date), stored, staffNo, id});
    // The update count tells whether the id still existed: one changed row returns the id, none
    // returns 0. Both count as ok(), because that looks at the refusal alone.
    return {{}, changed > 0 ? id : 0};
}

bool deleteContact(Db& db, const ContactKind& kind, qint64 id)
{
    return execSql(db, contactSql(kind, "DELETE FROM {table} WHERE id=?"), {id}) > 0;
}

std::optional<ContactRecord> loadContact(Db& db, const ContactKind& kind, qint64 id)
{
    // The staff name comes from a subselect, so a record whose u_sn matches no staff row still
    // loads, with an empty name. LIMIT 1 keeps several matching staff rows from failing or
    // multiplying the result; the lowest id wins.
    foundation::RowSet row = foundation::openSelect(
        db,
        contactSql(kind, "SELECT a.id, a.{partner} AS partner, a.lx_rq, a.lx_note, a.u_sn, "
                         "(SELECT u_name FROM qvd_user b WHERE b.u_sn=a.u_sn ORDER BY b.id LIMIT 1) AS u_name "
                         "FROM {table} a WHERE a.id=?"),
        {id});
    if (!row.next()) return std::nullopt;
    ContactRecord r;
    r.id = row.integer(QStringLiteral("id"));
    r.partnerNo = row.text(QStringLiteral("partner"));
    // Only the first ten characters are parsed, so "2024-03-05 10:30:00" gives 5 March 2024. Text
    // that does not parse leaves an invalid date, which showEvent replaces with the session's
    // date.
    r.date = QDate::fromString(row.text(QStringLiteral("lx_rq")).left(10), QStringLiteral("yyyy-MM-dd"));
    r.note = row.text(QStringLiteral("lx_note"));
    r.staffNo = row.text(QStringLiteral("u_sn"));
    r.staffName = row.text(QStringLiteral("u_name"));
    return r;
}

// Unlike loadContact this joins the staff table, so a record without a matching staff row is
// absent from the list although it can still be loaded by id.
ContactQuery contactListQuery(const ContactKind& kind, const QString& partnerNo)
{
    return {contactSql(kind, "SELECT a.*, b.u_name FROM {table} a, qvd_user b WHERE a.u_sn=b.u_sn AND a.{partner}=? "
                             "ORDER BY a.id"),
            {partnerNo}};
}

// ---------------------------------------------------------------------------------------------

namespace {

const std::vector<ui::FormAction<ContactDialog>> contactActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &ContactDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &ContactDialog::btnExitClick},
};

} // namespace

// The kind is kept by reference and must outlive the dialog, as the two global constants do.
ContactDialog::ContactDialog(const shell::FormContext& c, const ContactKind& kind, bool modify)
    : QDialog(c.parent), kind_(kind), modify_(modify), db_(c.db), s_(c.session)
{
    setObjectName(QLatin1String(modify ? kind.modiFormClass : kind.addFormClass));
    setWindowTitle(QString::fromUtf8(kind.caption));

    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tdate = new ui::DateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    auto* group = new QGroupBox(QStringLiteral("联系内容"), this);
    tnote = new QPlainTextEdit(group);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setTabChangesFocus(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tnote);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("联系人："), this), 0, 0);
    fields->addWidget(comUser, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("联系时间："), this), 0, 2);
    fields->addWidget(tdate, 0, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group, 1);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(420, 260);

    auto* actions = new ui::FormActions(*this, contactActions);
    actions->setEnterMovesOn(true);
}

// Lists and fields are filled on each show rather than in the constructor, so a dialog shown again
// starts from the session's current hand-over values and not from the previous record.
void ContactDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::fillCodeComboWhere(*comUser, db_, QStringLiteral("qvd_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                           QStringLiteral("id"), QStringLiteral("where u_jy=0 and coalesce(u_name,'')<>''"), {});
    record_.reset();
    if (modify_) {
        record_ = loadContact(db_, kind_, s_.formKey.toLongLong());
        tdate->setDate(record_ && record_->date.isValid() ? record_->date : s_.clock.date());
        tnote->setPlainText(record_ ? record_->note : QString());
        // A staff name the list does not offer gives index -1, no selection. btnOKClick relies on
        // that to keep the stored staff number instead of assigning someone else.
        comUser->setCurrentIndex(record_ ? comUser->findText(record_->staffName) : -1);
    } else {
        tdate->setDate(s_.clock.date());
        tnote->clear();
        if (comUser->count() > 0) comUser->setCurrentIndex(0);
    }
    tnote->setFocus();
}

void ContactDialog::btnOKClick()
{
    // The record may not have been found when the dialog was shown. Leaving here also protects the
    // record_->id access below.
    if (modify_ && !record_) return reject();
    QString staffNo;
    if (comUser->currentIndex() >= 0) staffNo = ui::getComboCode(*comUser, comUser->currentIndex());
    else if (record_) staffNo = record_->staffNo; // a staff member no longer offered stays on the record
    // The member access binds first, so this reads the session field that kind_.partnerNo points
    // to: formCustomerNo for customers, formSupplierNo for suppliers. A modification passes no
    // partner, since that never changes.
    const ContactSaved out = modify_ ? modifyContact(db_, kind_, record_->id, tdate->date(), tnote->toPlainText(), staffNo)
                                     : addContact(db_, kind_, s_.*kind_.partnerNo, tdate->date(), tnote->toPlainText(), staffNo);
    // After a refusal the dialog stays open with the input intact.
    if (!out.ok()) {
        ui::msg().notice(out.refusal);
        return;
    }
    accept();
}

void ContactDialog::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
