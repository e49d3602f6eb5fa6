#pragma once
// Mail through an SMTP server, on libcurl.
//
// sendMail blocks until the server has taken the message or refused it, each step bounded by the
// server's timeout. Callers run it off the user-interface thread (QtConcurrent::run behind a
// progress dialog) and hand it a cancel callback that the dialog's cancel button sets; it is
// polled while the transfer runs.
//
// Nothing goes out that could smuggle extra headers or SMTP commands: an address, display name,
// host or subject holding CR, LF or NUL is refused before any connection. TLS certificates and
// host names are always verified, and the password never appears in an error text or on stderr.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarv::platform {

enum class MailSecurity {
    None,        // plain SMTP; credentials travel in the clear
    StartTls,    // plain connection upgraded by STARTTLS; a server that does not offer it is refused
    StartTlsIfOffered, // upgraded by STARTTLS when the server offers it, else plain; with a
                       // user to authenticate, as StartTls
    ImplicitTls, // TLS from the first byte (smtps, usually port 465)
};

struct MailServer {
    QString host;
    int port = 25; // 0: 465 for implicit TLS, else 25
    MailSecurity security = MailSecurity::None;
    QString user;  // empty: the server is not asked to authenticate
    QString password;
    int timeoutSeconds = 30; // for connecting and for each server answer
    QString caFile;          // a CA bundle to trust instead of the system's (tests)
};

struct MailAttachment {
    QString name;        // the name the recipient sees
    QString filePath;    // read when sending; empty: `bytes` is the content
    QByteArray bytes;
    QString contentType; // empty: guessed from the name

    static MailAttachment file(const QString& path, const QString& name = {});
    static MailAttachment data(const QString& name, const QByteArray& bytes, const QString& contentType = {});
};

struct MailMessage {
    QString fromAddress; // local@domain
    QString fromName;    // may be empty
    QStringList to;      // at least one local@domain
    QString subject;
    QString body;
    bool html = false;
    bool highPriority = false;
    std::vector<MailAttachment> attachments;
};

enum class MailFailure {
    None,
    InvalidInput, // refused before connecting: bad address, header text, unreadable attachment
    Network,      // no connection, connection lost, protocol trouble
    Security,     // TLS could not be set up or the certificate did not verify
    Refused,      // the server answered with an error (wrong password, recipient rejected)
    Timeout,
    Cancelled,
};

struct MailResult {
    bool ok = false;
    MailFailure failure = MailFailure::None;
    // Empty on success. Otherwise curl's own error, followed by the server's last answer when it
    // refused, e.g. "Login denied；服务器答复：535 5.7.8 Authentication failed".
    QString error;
};

MailResult sendMail(const MailServer& server, const MailMessage& message,
                    const std::function<bool()>& cancelled = {});

} // namespace tarv::platform
