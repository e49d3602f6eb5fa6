#pragma once
// Pinyin short codes: the upper-case initials of a name's characters that fill the `_jm` columns,
// so that a record can be found by typing the first letters of its pinyin (商品信息 → SPXX).

#include <QString>

namespace tarv::foundation {

// The short code of a text. ASCII characters are kept (letters raised to upper case); each
// character U+4E00..U+9FA5 becomes the initial of its usual reading; every other character,
// full-width brackets included, is kept as it is.
QString getPinyinInitials(const QString& text);

// The variant the master forms call. Texts are Unicode throughout, so no code page narrows them
// first and the result is that of getPinyinInitials.
QString getPinyinInitialsAnsi(const QString& text);

// The lower-case initials of the first character of `character`: only the usual reading's when
// `firstLetterOnly`, otherwise up to three, one per distinct reading. A text that does not start
// with a character U+4E00..U+9FA5, or whose first character has no known reading, comes back
// unchanged.
QString getCharPinyin(const QString& character, bool firstLetterOnly);

// The letters of the pinyin table from its 1-based cell `index` (character c starts at cell
// 3·(c − 0x4E00) + 1): that cell's letter and, unless `firstLetterOnly`, the next two cells'
// letters, stopping at the first blank. Empty for an index outside the table.
QString readPinyinLetters(int index, bool firstLetterOnly);

} // namespace tarv::foundation
