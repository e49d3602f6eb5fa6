/*
 * Shows numbers by patterns such as "#,##0.00;(0.00);-", rounds values to the places a pattern
 * shows, and translates patterns for Excel. A pattern is split into positive, negative and zero
 * sections, parseSection counts the places of one, and formatSection or excelSection then walks
 * its text again to write the result. formatByPattern and roundByPattern choose between the first
 * two sections by the same test; change both together, or a value is rounded to other places than
 * it is shown with. All functions work on their arguments alone.
 */
#include "ui/grid/displayformat.h"

#include "foundation/services/rounding.h"

#include <QStringList>
#include <QVariant>

#include <cmath>

namespace tarv::ui {

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// The text between the quote at i and its closing quote (or the end); i moves onto the closing
// quote.
QString takeQuoted(const QString& text, qsizetype& i)
{
    // Only the same kind of quote closes the text, so an apostrophe may stand inside double
    // quotes. Without a closing quote the rest of the text is taken and i lands on the end, which
    // stops the caller's loop.
    const qsizetype end = text.indexOf(text[i], i + 1);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString literal = text.mid(i + 1, stop - i - 1);
    i = stop;
    return literal;
}

// Sections split at ';' outside quoted text.
QStringList splitSections(const QString& pattern)
{
    // Starting with one empty section means sections[0] exists even for an empty pattern.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        // Quote marks are kept in the section, because the later passes need them to tell literal
        // text from placeholders.
        sections.last() += c;
    }
    return sections;
}

// The counts taken from one section. "#,##0.0#" gives intPlaces 4, minInt 1, maxFrac 2, minFrac 1
// and thousands set.
struct Section {
    QString text;
    int intPlaces = 0; // placeholders before the point
    int minInt = 0;    // from the first '0' before the point to the point
    int maxFrac = 0;   // placeholders after the point
    int minFrac = 0;   // up to the last '0' after the point
    bool thousands = false;
};

Section parseSection(const QString& text)
{
    Section s{text};
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isQuote(c)) {
            // Skips the quoted text, so a '0', point or comma inside it is not counted.
            takeQuoted(text, i);
        } else if (isPlaceholder(c) && !afterPoint) {
            if (c == u'0' && firstZero < 0) firstZero = s.intPlaces;
            ++s.intPlaces;
        } else if (isPlaceholder(c)) {
            ++s.maxFrac;
            if (c == u'0') s.minFrac = s.maxFrac;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        }
    }
    // Every place from the first '0' on must be filled, even one written '#': "#0#" has intPlaces
    // 3 and firstZero 1, so minInt is 2.
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    return s;
}

// `scaled` is |value|·10^maxFrac, already rounded to a whole number.
QString formatSection(const Section& s, double scaled)
{
    QString digits = QString::number(scaled, 'f', 0);
    // Pads so that at least one digit is left before the fraction: 5 with two places becomes
    // "005", split into "0" and "05". Leading zeros are then dropped and minInt puts back the
    // required ones, so "0.00" shows 0.05 and "#.00" shows .05.
    if (digits.size() <= s.maxFrac) digits = QString(s.maxFrac + 1 - digits.size(), u'0') + digits;
    QString whole = digits.left(digits.size() - s.maxFrac);
    QString frac = digits.right(s.maxFrac);
    while (whole.startsWith(u'0')) whole.remove(0, 1);
    if (whole.size() < s.minInt) whole.prepend(QString(s.minInt - whole.size(), u'0'));
    while (frac.size() > s.minFrac && frac.endsWith(u'0')) frac.chop(1);

    QString out;
    const qsizetype wholeSize = whole.size();
    auto emitWhole = [&](qsizetype i) {
        out += whole[i];
        // Counts the digits still to come, not those written: in 1234567 a comma follows the 1
        // (six left) and the 4 (three left).
        const qsizetype rest = wholeSize - 1 - i;
        if (s.thousands && rest > 0 && rest % 3 == 0) out += u',';
    };
    // The first integer placeholder takes every digit the pattern has no place for.
    auto emitLeading = [&] {
        // 12345 under "0.00" has one place for five digits, so 1234 is written here and the
        // placeholder takes the 5.
        for (qsizetype i = 0; i < wholeSize - s.intPlaces; ++i) emitWhole(i);
    };
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    const QString& t = s.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isQuote(c)) {
            out += takeQuoted(t, i);
        } else if (isPlaceholder(c) && !afterPoint) {
            if (intIndex == 0) emitLeading();
            // Lines the digits up with the placeholders from the right. For 7 under "#,##0" the
            // first three places give d of -3 to -1 and write nothing; the last gives 0 and writes
            // the 7.
            const qsizetype d = wholeSize - s.intPlaces + intIndex;
            if (d >= 0) emitWhole(d);
            ++intIndex;
        } else if (isPlaceholder(c)) {
            if (fracIndex < frac.size()) out += frac[fracIndex];
            ++fracIndex;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            // Without a placeholder before the point the whole digits are written here, or they
            // would be lost: 3.5 under ".00" shows 3.50.
            if (s.intPlaces == 0) emitLeading();
            // The point goes when no fraction digits are left: 3 under "0.##" shows 3.
            if (!frac.isEmpty()) out += u'.';
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

QString quoted(const QString& literal)
{
    if (literal.isEmpty()) return {};
    QString plain = literal;
    // A double quote inside the text would end the Excel literal early, so it is dropped.
    plain.remove(u'"');
    return u'"' + plain + u'"';
}

// Excel keeps one literal before and one after the number; that is all our patterns use.
QString excelSection(const Section& s)
{
    QString prefix, suffix;
    bool seenNumber = false;
    const QString& t = s.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isQuote(c)) {
            (seenNumber ? suffix : prefix) += takeQuoted(t, i);
        } else if (isPlaceholder(c) || c == u'.') {
            seenNumber = true;
            // Text between placeholders is discarded, leaving only what follows the last one as
            // the suffix.
            suffix.clear();
        } else if (c != u',') {
            (seenNumber ? suffix : prefix) += c;
        }
    }
    if (!seenNumber) return quoted(prefix);
    QString whole;
    if (s.thousands) {
        // A grouping comma needs at least four places. "#,##0" has minInt 1, so "###0" is built
        // and the comma goes in at 1; a minInt of 5 gives "00,000".
        const int n = std::max(4, s.minInt);
        whole = QString(n - s.minInt, u'#') + QString(s.minInt, u'0');
        whole.insert(n - 3, u',');
    } else {
        whole = s.minInt > 0 ? QString(s.minInt, u'0') : QStringLiteral("#");
    }
    QString frac;
    if (s.maxFrac > 0) frac = u'.' + QString(s.minFrac, u'0') + QString(s.maxFrac - s.minFrac, u'#');
    return quoted(prefix) + whole + frac + quoted(suffix);
}

} // namespace

QString formatByPattern(double value, const QString& pattern)
{
    if (pattern.isEmpty()) return QString::number(value, 'g', 15);
    const QStringList sections = splitSections(pattern);
    const bool negative = value < 0;
    // A negative section of its own brings its own sign, so -5 under "0;(0)" shows (5). When it is
    // missing or empty, the first section is used with a minus in front.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].isEmpty();
    const Section chosen = parseSection(sections[ownNegative ? 1 : 0]);
    const double scaled = foundation::roundScaled(value, chosen.maxFrac);
    // Zero is judged after rounding: -0.004 under "0.00" shows 0.00 without a minus, and takes the
    // third section if there is one.
    if (scaled == 0) {
        const bool ownZero = sections.size() > 2 && !sections[2].isEmpty();
        return formatSection(parseSection(sections[ownZero ? 2 : 0]), 0);
    }
    const QString shown = formatSection(chosen, std::fabs(scaled));
    return negative && !ownNegative ? u'-' + shown : shown;
}

double roundByPattern(double value, const QString& pattern)
{
    // Infinity and NaN have no places to round to and come back unchanged.
    if (pattern.isEmpty() || !std::isfinite(value)) return value;
    const QStringList sections = splitSections(pattern);
    // The sign picks the places: under "0.00;(0.0)" a negative value is rounded to one place, a
    // positive one to two.
    const bool ownNegative = value < 0 && sections.size() > 1 && !sections[1].isEmpty();
    const Section chosen = parseSection(sections[ownNegative ? 1 : 0]);
    if (chosen.intPlaces == 0 && chosen.maxFrac == 0) return value; // a text section shows no digits
    return foundation::roundQuantity(value, chosen.maxFrac); // the rule for any number of places
}

QString excelNumberFormat(const QString& pattern)
{
    if (pattern.isEmpty()) return QStringLiteral("General");
    // An empty section borrows the first one, as the grid does; Excel would show nothing.
    const QStringList sections = splitSections(pattern);
    const QString first = excelSection(parseSection(sections[0]));
    QStringList out{first};
    // Sections after the third are ignored. "0.00;;" becomes 0.00;"-"0.00;0.00, with the minus
    // written out because Excel adds none to a separate negative section.
    for (qsizetype i = 1; i < sections.size() && i < 3; ++i) {
        if (!sections[i].isEmpty()) out << excelSection(parseSection(sections[i]));
        else out << (i == 1 ? QStringLiteral("\"-\"") + first : first);
    }
    return out.join(u';');
}

} // namespace tarv::ui
