#include "foundation/services/pinyin.h"

#include <algorithm>
#include <string_view>

namespace tarv::foundation {

namespace {

#include "foundation/services/pinyin_table.inc"

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;
constexpr int kCellsPerChar = 3;
constexpr std::string_view kCells(kPinyinCells, sizeof kPinyinCells - 1);
static_assert(kCells.size() == (kLastHan - kFirstHan + 1) * kCellsPerChar);

QChar upperAscii(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

} // namespace

QString readPinyinLetters(int index, bool firstLetterOnly)
{
    QString letters;
    if (index < 1 || index > static_cast<int>(kCells.size())) return letters;
    const std::size_t first = static_cast<std::size_t>(index) - 1;
    const std::size_t end = std::min(kCells.size(), first + (firstLetterOnly ? 1 : kCellsPerChar));
    for (std::size_t i = first; i < end && kCells[i] != ' '; ++i) letters += QChar(kCells[i]);
    return letters;
}

QString getCharPinyin(const QString& character, bool firstLetterOnly)
{
    if (character.isEmpty()) return {};
    const char16_t c = character.at(0).unicode();
    if (c < kFirstHan || c > kLastHan) return character;
    const QString letters = readPinyinLetters(kCellsPerChar * (c - kFirstHan) + 1, firstLetterOnly);
    // The few characters no dictionary reads stay in the code rather than vanish from it.
    return letters.isEmpty() ? character : letters;
}

QString getPinyinInitials(const QString& text)
{
    QString code;
    code.reserve(text.size());
    // Code units, not code points: a character beyond the BMP is outside the table either way and
    // its two halves pass through unchanged.
    for (const QChar u : text) {
        if (u.unicode() < 128)
            code += u;
        else
            code += getCharPinyin(QString(u), true);
    }
    for (QChar& c : code) c = upperAscii(c);
    return code;
}

QString getPinyinInitialsAnsi(const QString& text)
{
    return getPinyinInitials(text);
}

} // namespace tarv::foundation
