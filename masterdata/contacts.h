#pragma once
// 客户联系记录 and 供货商联系记录: when which of our staff contacted a partner and what was
// discussed. The customer and supplier records are one record over another table.
//
// The overviews list and delete the records; these dialogs add and change them. Hand-over:
//
//     s.formCustomerNo = customerNo;            // formSupplierNo for suppliers
//     c.forms.exec("TF_Khlx_Add");              // Accepted when a record was stored
//
//     s.formKey = QString::number(recordId);    // the id of the overview's current record
//     c.forms.exec("TF_Khlx_Modi");             // or "TF_Ghslx_Modi"
//
// and the overview reopens its list (contactListQuery) after every dialog.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "shell/shell.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarv::masterdata {

struct ContactKind {
    const char* addFormClass;   // "TF_Khlx_Add"
    const char* modiFormClass;  // "TF_Khlx_Modi"
    const char* caption;
    const char* table;          // "qvd_khlx"
    const char* partnerColumn;  // "kh_sn"
    QString foundation::HandOverValues::*partnerNo; // the overview's partner, for adding
};

extern const ContactKind customerContacts;
extern const ContactKind supplierContacts;

struct ContactRecord {
    qint64 id = 0;
    QString partnerNo;
    QDate date;      // lx_rq
    QString note;    // lx_note
    QString staffNo; // u_sn
    QString staffName; // u_name of qvd_user; empty when no staff row matches
};

struct ContactSaved {
    QString refusal; // the message shown; empty when stored
    qint64 id = 0;
    bool ok() const { return refusal.isEmpty(); }
};

// The memo trimmed and through sanitizeTextLight; an empty memo is refused.
ContactSaved addContact(foundation::Db& db, const ContactKind& kind, const QString& partnerNo, const QDate& date,
                        const QString& note, const QString& staffNo);
// A record that is gone saves nothing (id 0), without a refusal. The partner stays.
ContactSaved modifyContact(foundation::Db& db, const ContactKind& kind, qint64 id, const QDate& date, const QString& note,
                           const QString& staffNo);
bool deleteContact(foundation::Db& db, const ContactKind& kind, qint64 id);
std::optional<ContactRecord> loadContact(foundation::Db& db, const ContactKind& kind, qint64 id);

// The overviews' list of a partner's records (Q_Khlx, Q_Ghslx): with the staff name u_name,
// only records whose u_sn names a staff row, by id.
struct ContactQuery {
    QString sql;
    foundation::SqlParams params;
};
ContactQuery contactListQuery(const ContactKind& kind, const QString& partnerNo);

// The add and the modify dialog of a kind.
class ContactDialog : public QDialog {
    Q_OBJECT
public:
    ContactDialog(const shell::FormContext& c, const ContactKind& kind, bool modify);

    void btnOKClick();
    void btnExitClick();

    QComboBox* comUser = nullptr;
    QDateEdit* tdate = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const ContactKind& kind_;
    const bool modify_;
    foundation::Db& db_;
    foundation::Session& s_;
    std::optional<ContactRecord> record_; // modify: the record being changed
};

class TF_Khlx_Add : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Add(const shell::FormContext& c) : ContactDialog(c, customerContacts, false) {}
};

class TF_Khlx_Modi : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_Khlx_Modi(const shell::FormContext& c) : ContactDialog(c, customerContacts, true) {}
};

class TF_Ghslx_Add : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_Ghslx_Add(const shell::FormContext& c) : ContactDialog(c, supplierContacts, false) {}
};

class TF_Ghslx_Modi : public ContactDialog {
    Q_OBJECT
public:
    explicit TF_Ghslx_Modi(const shell::FormContext& c) : ContactDialog(c, supplierContacts, true) {}
};

} // namespace tarv::masterdata
