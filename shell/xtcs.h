#pragma once
// The system parameters: the company row, the settings row qvd_xtcs, the till's devices
// (qvd_tarvtill) and the daily e-mail report (qvd_email), edited on one form and saved together.
//
// The work is kept apart from the form: loadSystemSettings reads the rows into SystemSettings,
// saveSystemSettings checks, asks and writes them in one transaction, resetSystemSettings puts the
// seed rows back, sendTestMail mails the typed mailbox a test message.

#include "foundation/db/connection.h"
#include "platform/net/smtp.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <QHash>
#include <QVariant>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tarv::foundation {
class Prompter;
}

namespace tarv::shell {

// The public mailbox that sends the report for mailbox kind 2: the product's own account at a
// public mail provider. Kept in data/ beside the secret key, for every account set alike; the
// authorisation code is stored encrypted.
struct PublicMailbox {
    QString address;
    QString smtpHost;
    QString authCode; // clear
};
inline constexpr auto defaultPublicMailboxAuthCode = "TMQKZAVYDCXRUWGN";
QString publicMailboxFile(const foundation::Db& db);
// The stored public mailbox; a folder without one gets the default code, stored encrypted.
PublicMailbox loadPublicMailbox(const foundation::Db& db);
void savePublicMailbox(const foundation::Db& db, const PublicMailbox& mailbox);
// The certificates a mail server with an authority of its own is verified against ([mail] cafile
// of the same file); empty: the system's.
QString mailCaFile(const foundation::Db& db);

// What the form shows, as its controls hold it.
struct SystemSettings {
    // qvd_company
    QString c_name, c_jc, c_tele, c_lxr, c_address;

    // qvd_xtcs: the columns the form shows (cs_key apart), by column name; choices as item index,
    // checks 0/1, numbers as numbers, texts as typed.
    QHash<QString, QVariant> xtcs;
    QString cs_key;       // typed merchant key; empty keeps the stored one
    QString storedKey;    // as stored (encrypted); never shown
    QString cs_employdate; // the upgrade stamp at opening

    // qvd_tarvtill
    int pos_qxjk = 0, pos_jkzl = 0, pos_kxjk = 0, pos_tmlx = 0;
    bool pos_dkqx = false;
    QString pos_jzqz, pos_jsqz; // two digits each
    int pos_jews = 0, pos_djws = 0, pos_zlws = 0;

    // qvd_email
    int e_lx = 0; // 0 none, 1 own mailbox, 2 public mailbox
    QString e_smtp, e_email;
    QString e_sqpwd;        // typed authorisation code; empty keeps the stored one
    QString storedSqpwd;    // as stored (encrypted); never shown
    std::array<bool, 4> e_fj{};

    // Goods-in and goods-out switched on when the form opened.
    bool openedWithStockIn = false;
    bool openedWithStockOut = false;

    bool flag(const char* column) const;
    int number(const char* column) const;
    void set(const char* column, const QVariant& value) { xtcs.insert(QString::fromLatin1(column), value); }
};

SystemSettings loadSystemSettings(foundation::Db& db);

struct SettingsSaveOutcome {
    bool saved = false;
    QString refusal;               // the "系统提示" text of a refused save
    bool stockInDeclined = false;  // the user said No: the form unticks chkSprk
    bool stockOutDeclined = false; // likewise chkSpck
};

// saveValue without the form: the checks in their order (questions through `ask`), then every
// row in one transaction. Only the shown columns are written; the rest of each row stays.
SettingsSaveOutcome saveSystemSettings(foundation::Db& db, const SystemSettings& values, foundation::Prompter& ask);

// The checks of the save that need no database and no answer, in their order; empty when none fails.
QString checkSettingsFields(const SystemSettings& values);
// The mailbox checks shared by the save and the test mail; empty when none fails.
QString checkMailFields(int kind, const QString& email, const QString& smtp, bool hasAuthCode);

// The refusal while a purchase receipt line is not fully taken in (or a sales line not fully
// issued); empty when every line is done.
QString unfinishedStockInText(foundation::Db& db);
QString unfinishedStockOutText(foundation::Db& db);

struct ResetOutcome {
    bool reset = false;
    QString refusal;
};
// btnDefaultClick without the form: refuses while goods are not fully taken in or issued, asks,
// then the seed rows of qvd_xtcs, qvd_tarvtill and qvd_email in one transaction; the upgrade stamp
// stays as it was, so no upgrade step runs again on data already upgraded.
ResetOutcome resetSystemSettings(foundation::Db& db, foundation::Prompter& ask);

// The test message to the typed address, from the typed mailbox or, for kind 2, the public one.
// The server may be written host:port (port 25 when none is given, 465 meaning implicit TLS).
// With a code the login waits for TLS; without one the mail goes out without a login.
struct TestMail {
    platform::MailServer server;
    platform::MailMessage message;
};
TestMail testMailFor(int kind, const QString& email, const QString& smtp, const QString& authCode,
                     const PublicMailbox& publicMailbox);
// The outcome of a test mail as the form shows it, in the program's words.
QString testMailNotice(const platform::MailResult& r);

class TF_Xtcs : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(const FormContext& context);

    // Not again when the window comes back from being minimised: the edits stay.
    void FormActivate() override;
    // Checks and saves; true when saved (the form closes then).
    bool saveValue();
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void chkCgyhClick();
    void chkShtcClick();
    void comLxPropertiesChange();
    void btnMenuClick();
    void lyxsqmmClick();
    void btnEmailClick();

    // The controls into a value set and back.
    SystemSettings readControls() const;
    void showValues(const SystemSettings& values);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QWidget* cxTab3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDefault = nullptr;

    QLineEdit *tname = nullptr, *tjc = nullptr, *ttele = nullptr, *tlxr = nullptr, *taddress = nullptr;

    QCheckBox *chkCgyh = nullptr, *chkShtc = nullptr, *chkSprk = nullptr, *chkSpck = nullptr;
    QComboBox* comXsjgts = nullptr;
    QLineEdit* tkey = nullptr;

    QComboBox *comQxjk = nullptr, *comQxzl = nullptr, *comKxjk = nullptr, *comTmlx = nullptr;
    QCheckBox* chkDkqx = nullptr;
    QLineEdit *tjzqz = nullptr, *tjsqz = nullptr, *tjews = nullptr, *tdjws = nullptr, *tzlws = nullptr;

    QGroupBox* RzGroupBox_EMail = nullptr;
    QGroupBox* RzGroupBox_Wx = nullptr;
    QComboBox* comLx = nullptr;
    QLineEdit *tsmtp = nullptr, *tsqpwd = nullptr, *temail = nullptr;
    QPushButton* btnMenu = nullptr;
    QMenu* PopupMenu_EMail = nullptr;
    std::array<QCheckBox*, 4> chkFj{};
    QLabel* lyxsqmm = nullptr;
    QPushButton* btnEmail = nullptr;

private:
    void buildCompanyTab();
    void buildSettingsTabs();
    void buildTillTab(QVBoxLayout* page);
    void buildMailGroup(QVBoxLayout* page);
    void showSecretHints();
    // The cash and bank accounts after an empty entry, the stored one chosen.
    void showAccount(QComboBox& box, const QString& account);

    foundation::TF_DataModule& dm_;
    foundation::Db& db_;
    foundation::Session& s_;
    QHash<QString, QWidget*> controls_; // the qvd_xtcs controls by object name
    QList<QWidget*> serverRow_;         // hidden with kind 2
    SystemSettings loaded_;
    bool loading_ = false;
};

} // namespace tarv::shell
