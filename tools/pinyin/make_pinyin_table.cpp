// Writes foundation/services/pinyin_table.inc, the pinyin initials of the 20,902 characters
// U+4E00..U+9FA5 that the short codes are built from. The program does not need ICU or the
// Unicode data at run time: the table is generated once and kept with the sources, and this
// generator is not part of the build. Run it again only when the table has to change:
//
//   apt-get install libicu-dev unicode-data
//   g++ -std=c++20 -O2 tools/pinyin/make_pinyin_table.cpp $(pkg-config --cflags --libs icu-i18n icu-uc) -o /tmp/make_pinyin_table
//   bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 | /tmp/make_pinyin_table > foundation/services/pinyin_table.inc
//
// Each character gets three cells: the initial of its usual reading (ICU's Han-Latin
// transliteration, or the first Unihan reading where ICU has none), then up to two more distinct
// initials of its other readings (Unihan kMandarin, kHanyuPinlu, kXHC1983, kTGHZ2013,
// kHanyuPinyin, in that order), blank-padded. A character neither source reads stays blank; the
// short code then keeps the character itself.

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char32_t kFirst = 0x4E00;
constexpr char32_t kLast = 0x9FA5;
constexpr int kCellsPerChar = 3;
constexpr int kCharsPerLine = 32;

// Modern dictionaries before the historical one, so that living readings take the scarce cells.
const std::vector<std::string> kReadingFields = {"kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"};

// Unit characters read as two syllables (兙 shíkè, decagram) that neither ICU nor Unihan reads;
// like their kin that Unihan does read (兛 qiān for qiānkè), they take the first syllable.
const std::map<char32_t, std::string> kUnitReadings = {
    {0x5159, "shi"}, {0x5161, "bai"}, {0x55E7, "jia"}, {0x74E7, "shi"},
    {0x74F0, "fen"}, {0x74F1, "mao"}, {0x7505, "li"},
};

std::unique_ptr<icu::Transliterator> makeTransliterator(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::cerr << "cannot create transliterator " << id << ": " << u_errorName(status) << "\n";
        std::exit(1);
    }
    return t;
}

// The lower-case ASCII letter a text starts with after its tone marks are dropped, or 0.
char initialOf(icu::Transliterator& toAscii, const icu::UnicodeString& text)
{
    icu::UnicodeString s(text);
    toAscii.transliterate(s);
    s.toLower();
    if (s.isEmpty()) return 0;
    const char16_t c = s.charAt(0);
    return c >= u'a' && c <= u'z' ? static_cast<char>(c) : 0;
}

// "10165.010:xìn,shēn 10166.020:xìn", "xíng(2943) háng(218)", "xìn" → the readings in order.
std::vector<std::string> readingsOf(const std::string& value)
{
    std::vector<std::string> readings;
    std::istringstream tokens(value);
    std::string token;
    while (tokens >> token) {
        if (const auto colon = token.rfind(':'); colon != std::string::npos) token.erase(0, colon + 1);
        if (const auto paren = token.find('('); paren != std::string::npos) token.erase(paren);
        std::istringstream parts(token);
        std::string reading;
        while (std::getline(parts, reading, ','))
            if (!reading.empty()) readings.push_back(reading);
    }
    return readings;
}

} // namespace

int main()
{
    // code point → field → value, for the fields that carry Mandarin readings.
    std::map<char32_t, std::map<std::string, std::string>> unihan;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, field, value;
        if (!std::getline(fields, code, '\t') || !std::getline(fields, field, '\t') || !std::getline(fields, value)) continue;
        if (code.rfind("U+", 0) != 0) continue;
        const auto c = static_cast<char32_t>(std::stoul(code.substr(2), nullptr, 16));
        if (c >= kFirst && c <= kLast) unihan[c][field] = value;
    }
    if (unihan.empty()) {
        std::cerr << "no Unihan readings on standard input\n";
        return 1;
    }

    const auto hanLatin = makeTransliterator("Han-Latin");
    const auto toAscii = makeTransliterator("Latin-ASCII");

    std::string cells;
    int several = 0;
    for (char32_t c = kFirst; c <= kLast; ++c) {
        std::string letters;
        auto add = [&letters](char initial) {
            if (initial != 0 && letters.size() < kCellsPerChar && letters.find(initial) == std::string::npos)
                letters += initial;
        };
        icu::UnicodeString usual(static_cast<UChar32>(c));
        hanLatin->transliterate(usual);
        if (usual != icu::UnicodeString(static_cast<UChar32>(c))) add(initialOf(*toAscii, usual));
        const auto& fields = unihan[c];
        for (const std::string& name : kReadingFields) {
            const auto it = fields.find(name);
            if (it == fields.end()) continue;
            for (const std::string& reading : readingsOf(it->second))
                add(initialOf(*toAscii, icu::UnicodeString::fromUTF8(reading)));
        }
        if (const auto unit = kUnitReadings.find(c); unit != kUnitReadings.end())
            add(initialOf(*toAscii, icu::UnicodeString::fromUTF8(unit->second)));
        if (letters.empty()) std::fprintf(stderr, "no reading for U+%04X, left blank\n", static_cast<unsigned>(c));
        if (letters.size() > 1) ++several;
        letters.resize(kCellsPerChar, ' ');
        cells += letters;
    }

    std::cout << "// Generated by tools/pinyin/make_pinyin_table.cpp; do not edit by hand.\n"
                 "// Three cells per character U+4E00..U+9FA5 in code order: the initial of the usual\n"
                 "// reading, then up to two initials of other readings, blank-padded.\n"
                 "// "
              << several << " characters have more than one initial.\n"
              << "constexpr char kPinyinCells[] =\n";
    const std::size_t perLine = kCharsPerLine * kCellsPerChar;
    for (std::size_t i = 0; i < cells.size(); i += perLine) {
        char label[16];
        std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(kFirst + i / kCellsPerChar));
        std::cout << "    \"" << cells.substr(i, perLine) << "\" // " << label << "\n";
    }
    std::cout << "    ;\n";
    std::cerr << (kLast - kFirst + 1) << " characters, " << several << " with several initials\n";
    return 0;
}
