/*
 * Builds the parts of a signed request from one list of "name=value" entries: the joined text, the
 * signature, the XML body and the file that holds it. Signing sorts a copy of the list, while the
 * body keeps the caller's order. The signature covers just the entries passed in, so a caller must
 * finish the list, nonce included, before signing it.
 */
#include "foundation/services/payment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace tarv::foundation {

namespace {

// An entry without "=" is all name, and valueOf gives it an empty value.
QString nameOf(const QString& entry)
{
    return entry.section(QLatin1Char('='), 0, 0);
}

// Only the first "=" separates, so url=a?b=c has the value a?b=c.
QString valueOf(const QString& entry)
{
    const auto eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

} // namespace

QString makeNonceStr()
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The nonce keeps a captured request from being replayed, so it must not be guessable.
    QRandomGenerator* random = QRandomGenerator::system();
    QString nonce;
    nonce.reserve(32);
    // The upper bound is exclusive, so the index runs from 0 to 61 over the 62 characters.
    for (int i = 0; i < 32; ++i) nonce += alphabet.at(random->bounded(static_cast<int>(alphabet.size())));
    return nonce;
}

QString joinParams(const QStringList& params)
{
    QStringList parts;
    parts.reserve(params.size());
    for (const QString& entry : params) parts << nameOf(entry) + QLatin1Char('=') + valueOf(entry);
    return parts.join(QLatin1Char('&'));
}

QString buildXmlBody(const QStringList& params)
{
    QString xml = QStringLiteral("<xml> ");
    for (const QString& entry : params) {
        const QString name = nameOf(entry);
        // A "]]>" inside a value would end the section early; split it across two sections.
        QString value = valueOf(entry);
        value.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
        // The name goes in unescaped and must be a valid element name. Both arguments are given in
        // one call because chained calls would also replace a %1 that happens to stand in the
        // value.
        xml += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(name, value);
    }
    return xml + QStringLiteral("</xml>");
}

QString paySignature(const QStringList& params, const QString& apiKey)
{
    // The service signs the parameters in the order of their names' characters.
    QStringList sorted = params;
    // Names compare by character code, so capitals come before small letters; entries of the same
    // name keep their list order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return nameOf(a) < nameOf(b); });
    // The key is added after sorting and takes no part in the order: b=2 and a=1 with the key K
    // sign as a=1&b=2&key=K. Entries with an empty value are signed too, as "name=".
    const QByteArray text = (joinParams(sorted) + QStringLiteral("&key=") + apiKey).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
}

bool writeUtf8TempFile(const QString& folder, const QString& fileName, const QString& text)
{
    // A separator or a dot name would lead out of `folder`, so such names are refused before the
    // folder is created.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == u"." || fileName == u"..")
        return false;
    if (!QDir().mkpath(folder)) return false;
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only now; that is why the
    // error is read after it.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace tarv::foundation
