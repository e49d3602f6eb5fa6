#pragma once
// Loading the settings tables into the session.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QDate>

namespace tarv::foundation {

// Copies every setting into `s` and derives the decimals, price-view rights, print templates,
// member day and e-mail due. Reads the secrets through the key file beside the database.
void loadSystemParameters(Db& db, Session& s, const QDate& today = QDate::currentDate());

// The SMS gateway settings (first row of qvd_smscs); all empty when there is none.
void loadSmsSettings(Db& db, Session& s);

// The key file of the secrets stored in this database.
QString secretKeyFileFor(const Db& db);

} // namespace tarv::foundation
