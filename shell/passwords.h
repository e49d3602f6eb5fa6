#pragma once
// Operator passwords in a_pwd of qvd_admin, stored and compared by one rule: the typed text,
// trimmed and sanitised, kept empty when empty and as a one-way hash otherwise. A clear value an
// older release stored still matches; the login rewrites it as a hash.

#include "foundation/db/connection.h"

#include <optional>

namespace tarv::shell {

// The text a typed password stands for.
QString passwordText(const QString& typed);
// The value to store for a typed password.
QString storedPassword(const QString& typed);

enum class PasswordMatch { None, Hashed, Empty, Legacy };
PasswordMatch matchPassword(const QString& stored, const QString& typed);

struct OperatorRow {
    qint64 id = 0;
    QString sn, name, roleNo; // a_sn, a_name, r_sn
    QString storedPassword;    // a_pwd as it was read
};

struct OperatorMatch {
    OperatorRow row;
    bool legacy = false; // matched a clear value
};

// The first row of that name (in id order) whose password the typed one matches.
std::optional<OperatorMatch> matchOperator(foundation::Db& db, const QString& name, const QString& typed);
// Stores the row's password, which matched as a clear value, as a hash.
void rewriteLegacyPassword(foundation::Db& db, const OperatorMatch& match, const QString& typed);

enum class PasswordChange { Changed, NewPasswordsDiffer, WrongCurrentPassword };
// Sets the password of every row of that name, after the checks of the password-change dialog.
PasswordChange changeOperatorPassword(foundation::Db& db, const QString& name, const QString& current,
                                      const QString& newPassword, const QString& repeated);

} // namespace tarv::shell
