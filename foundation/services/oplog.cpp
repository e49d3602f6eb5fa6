/*
 * Appends rows to the operator log and cleans free text with one table of character replacements.
 * The full and the light cleaning run the same single pass and differ only in which rows of the
 * table they use. A separate helper finds the n-th occurrence of a word.
 */
#include "foundation/services/oplog.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation {

void writeLog(Db& db, const Session& s, const QString& note, const QDateTime& now)
{
    // Always the full time: a row written at midnight must still sort and read as a time.
    execSql(db, QStringLiteral("INSERT INTO qvd_log (log_time, a_name, log_note) VALUES (?, ?, ?)"),
            {now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), s.operatorName, note});
}

namespace {

struct Replacement {
    char16_t from;
    char16_t to; // 0 removes the character
    bool light;  // also replaced by the light variant
};

// Each character occurs once as `from`, which keeps the result independent of the order of the
// rows: sanitize takes the last row that matches.
constexpr Replacement replacements[] = {
    {u'\'', u'\u2018', true}, {u'?', u'\uFF1F', true},  {u'%', u'\uFF05', true},  {u'!', u'\uFF01', true},
    {u'$', u'\uFFE5', true},  {u'&', u'\uFF06', true},  {u',', u'\uFF0C', true},  {u'(', u'\uFF08', false},
    {u')', u'\uFF09', false}, {u'+', u'\uFF0B', false}, {u'-', u'\uFF0D', false}, {u'/', u'\uFF0F', false},
    {u'@', u'\uFF20', true},  {u'~', u'\uFF5E', true},  {u'"', u'\u201C', true},  {u'^', 0, true},
    {u'`', 0, true},
};

// Characters without a row pass unchanged. For a(b)^ the full cleaning gives full-width brackets
// and the light one a(b); both drop the ^.
QString sanitize(const QString& text, bool light)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const Replacement* hit = nullptr;
        for (const Replacement& r : replacements)
            if (c.unicode() == r.from && (r.light || !light)) hit = &r;
        if (!hit) out += c;
        else if (hit->to) out += QChar(hit->to);
    }
    return out;
}

} // namespace

QString sanitizeText(const QString& text)
{
    return sanitize(text, false);
}

QString sanitizeTextLight(const QString& text)
{
    return sanitize(text, true);
}

QString memberFieldText(const QString& typed)
{
    return sanitizeTextLight(typed.trimmed());
}

int findNthPos(const QString& word, const QString& text, int n)
{
    int position = 0;
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const int at = text.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0 || word.isEmpty()) break;
        position = at + 1;
        // Moving on by one character, not by the word's length, is what counts overlaps: "aa" in
        // "aaaa" is found at 1, 2 and 3, so n = 2 gives 2 and n = 5 gives 3.
        from = at + 1;
    }
    return position;
}

} // namespace tarv::foundation
