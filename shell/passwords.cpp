/*
 * Normalises, stores and checks the operator passwords in qvd_admin. Storing and matching both
 * pass the typed text through passwordText(), so a change to that rule could make existing hashes
 * stop matching. matchOperator() reports a clear-text match as legacy, which
 * rewriteLegacyPassword() can then turn into a hash; the password change uses the same match to
 * check the current password.
 */
#include "shell/passwords.h"

#include "foundation/db/dbo.h"
#include "foundation/services/oplog.h"
#include "platform/secrets/passwordhash.h"

namespace tarv::shell {

using namespace foundation;

QString passwordText(const QString& typed)
{
    return sanitizeTextLight(typed.trimmed());
}

QString storedPassword(const QString& typed)
{
    const QString text = passwordText(typed);
    return text.isEmpty() ? QString() : platform::hashPassword(text);
}

// An empty stored value matches only an empty typed text, and the reverse. The hash test precedes
// the clear comparison, so a stored hash is not compared as plain text.
PasswordMatch matchPassword(const QString& stored, const QString& typed)
{
    const QString text = passwordText(typed);
    if (stored.isEmpty()) return text.isEmpty() ? PasswordMatch::Empty : PasswordMatch::None;
    if (text.isEmpty()) return PasswordMatch::None;
    if (platform::isPasswordHash(stored))
        return platform::verifyPasswordHash(stored, text) ? PasswordMatch::Hashed : PasswordMatch::None;
    return stored == text ? PasswordMatch::Legacy : PasswordMatch::None;
}

std::optional<OperatorMatch> matchOperator(Db& db, const QString& name, const QString& typed)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT id, a_sn, a_name, r_sn, a_pwd FROM qvd_admin WHERE a_name=? ORDER BY id"), {name});
    while (rs.next()) {
        OperatorRow row{rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("a_sn")), rs.text(QStringLiteral("a_name")),
                        rs.text(QStringLiteral("r_sn")), rs.text(QStringLiteral("a_pwd"))};
        const PasswordMatch m = matchPassword(row.storedPassword, typed);
        if (m != PasswordMatch::None) return OperatorMatch{std::move(row), m == PasswordMatch::Legacy};
    }
    return std::nullopt;
}

void rewriteLegacyPassword(Db& db, const OperatorMatch& match, const QString& typed)
{
    execSql(db, QStringLiteral("UPDATE qvd_admin SET a_pwd=? WHERE id=?"), {storedPassword(typed), match.row.id});
    db.forgetReplacedSecrets();
}

PasswordChange changeOperatorPassword(Db& db, const QString& name, const QString& current, const QString& newPassword,
                                      const QString& repeated)
{
    // The new texts are compared first, so a mismatch is reported without a query.
    if (newPassword.trimmed() != repeated.trimmed()) return PasswordChange::NewPasswordsDiffer;
    if (!matchOperator(db, name, current)) return PasswordChange::WrongCurrentPassword;
    // The current password has to match one row only, yet every row of the name gets the new
    // value; an empty new password is stored as empty.
    execSql(db, QStringLiteral("UPDATE qvd_admin SET a_pwd=? WHERE a_name=?"), {storedPassword(newPassword), name});
    db.forgetReplacedSecrets();
    return PasswordChange::Changed;
}

} // namespace tarv::shell
