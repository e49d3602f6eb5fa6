#pragma once
// Pieces of the signed XML requests of the mobile payment: nonce, the signed text, the body,
// and the file the HTTP client sends. A parameter is one "name=value" entry; the name is the
// text before the first "=", the value the rest.

#include <QString>
#include <QStringList>

namespace tarv::foundation {

// 32 characters of 0-9, a-z, A-Z from the system's secure random source.
QString makeNonceStr();

// The entries in list order as name=value, joined by "&"; nothing escaped.
QString joinParams(const QStringList& params);

// "<xml> " then <name><![CDATA[value]]></name> for each entry in list order, then "</xml>".
QString buildXmlBody(const QStringList& params);

// The `sign` of a request: MD5 of the entries sorted by name and joined, followed by
// "&key=" and the merchant key, as upper-case hex.
QString paySignature(const QStringList& params, const QString& apiKey);

// Writes the UTF-8 byte-order mark and `text` as UTF-8 to `fileName` in `folder`, creating the
// folder when missing and replacing the file. `fileName` must be a plain file name. Returns
// false when the file could not be written; the request then simply has no body file.
bool writeUtf8TempFile(const QString& folder, const QString& fileName, const QString& text);

} // namespace tarv::foundation
