/*
 * Checks how Chinese text turns into pinyin letters, from whole strings down to single table
 * cells. Two parameterized suites each run a table of cases, one for the initials of a whole text
 * and one for the letters of its first character. Two plain tests go below them: one reads cells
 * by position, the other walks U+4E00 to U+9FA5 and wants one lower-case letter per character.
 */
#include "foundation/services/pinyin.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace tarv::foundation;

namespace {

// The name becomes part of the generated test name, so it must be unique within its suite and hold
// only letters, digits and underscores.
struct InitialsCase { const char* name; const char* text; const char* code; };

class PinyinInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(PinyinInitialsTest, ShortCodeOfText)
{
    const InitialsCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(getPinyinInitials(text), QString::fromUtf8(c.code));
    // Both functions must agree on each case, so one expected code serves the two.
    EXPECT_EQ(getPinyinInitialsAnsi(text), QString::fromUtf8(c.code));
}

INSTANTIATE_TEST_SUITE_P(Pinyin, PinyinInitialsTest, ::testing::Values(
    // 信 also reads shēn; only the usual reading's x counts.
    InitialsCase{"goods_info", "商品信息", "SPXX"},
    InitialsCase{"letters_digit_han", "ab4纸", "AB4Z"},
    InitialsCase{"full_width_brackets_kept", "（中）", "（Z）"},
    InitialsCase{"empty", "", ""},
    // 行 reads xíng and háng; the usual reading gives X.
    InitialsCase{"several_readings_use_usual", "银行长重", "YXZZ"},
    InitialsCase{"ascii_punctuation_and_space_kept", "A-1 号,Tv", "A-1 H,TV"},
    InitialsCase{"only_ascii_letters_raised", "café ａ", "CAFé ａ"},
    InitialsCase{"range_bounds", "〇一龥龦", "〇YY龦"},
    InitialsCase{"beyond_bmp_kept", "𠀀米", "𠀀M"},
    // 桛 has no Mandarin reading in any dictionary.
    InitialsCase{"unread_character_kept", "桛线", "桛X"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CharCase { const char* name; const char* text; bool firstOnly; const char* letters; };

class CharPinyinTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharPinyinTest, LettersOfFirstCharacter)
{
    const CharCase& c = GetParam();
    EXPECT_EQ(getCharPinyin(QString::fromUtf8(c.text), c.firstOnly), QString::fromUtf8(c.letters));
}

INSTANTIATE_TEST_SUITE_P(Pinyin, CharPinyinTest, ::testing::Values(
    CharCase{"one_reading", "商", false, "s"},
    CharCase{"two_readings", "行", false, "xh"},
    CharCase{"two_readings_first_only", "行", true, "x"},
    CharCase{"second_reading_of_xin", "信", false, "xs"},
    CharCase{"three_readings", "重", false, "zct"},
    CharCase{"only_first_character_read", "长城", false, "zc"},
    CharCase{"empty", "", false, ""},
    CharCase{"text_not_starting_in_range_unchanged", "（中）", true, "（中）"},
    CharCase{"ascii_unchanged", "ab", true, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pinyin, ReadLettersFromTableCells)
{
    // Each character owns three cells and cells count from 1: 一 starts at 1 and 龥 at 3 × 20901 + 1
    // = 62704. The last cell is therefore 62706, while 0 and 62707 lie just outside and give an
    // empty string.
    const int xing = 3 * (0x884C - 0x4E00) + 1;  // 行
    EXPECT_EQ(readPinyinLetters(xing, false), "xh");
    EXPECT_EQ(readPinyinLetters(xing, true), "x");
    EXPECT_EQ(readPinyinLetters(xing + 1, false), "h");   // stops at the blank third cell
    EXPECT_EQ(readPinyinLetters(1, false), "y");          // 一
    EXPECT_EQ(readPinyinLetters(62704, false), "y");      // 龥, the last character
    EXPECT_EQ(readPinyinLetters(62706, false), "");       // its blank last cell
    EXPECT_EQ(readPinyinLetters(0, false), "");
    EXPECT_EQ(readPinyinLetters(62707, true), "");
}

TEST(Pinyin, EveryCharacterOfRangeHasOneLetterInitial)
{
    // 0x685B is 桛, which the initials cases above keep as it is for want of a reading.
    const QList<char16_t> unread = {0x685B, 0x70EA, 0x74FC};
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        if (unread.contains(c)) continue;
        const QString initial = getCharPinyin(QString(QChar(c)), true);
        // Fatal, because the next line indexes initial[0].
        ASSERT_EQ(initial.size(), 1) << std::hex << int(c);
        ASSERT_TRUE(initial[0] >= u'a' && initial[0] <= u'z') << std::hex << int(c);
    }
}

} // namespace
