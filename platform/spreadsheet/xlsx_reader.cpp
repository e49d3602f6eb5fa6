// Excel 2007+ workbooks: a zip package of SpreadsheetML parts, read with libzip and
// QXmlStreamReader.

#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarv::platform {

namespace {

using detail::fileError;

// What a number format shows of a date serial; None for plain numbers.
enum class DateParts { None, Date, Time, DateTime };

// The order of the tests matters: 55 and 56 also lie inside the 50–58 date range, so the clock
// test has to come before it. Ids 23–26, 37–44, 48 and 49 match no test and come out as None, so
// their cells are shown as numbers.
DateParts builtInFormatParts(int id) {
    // Ids 18–21, 32–35, 45–47, 55 and 56 are clock formats ([h]:mm:ss among them), 22 is
    // m/d/yyyy h:mm, and the rest of 14–58 are the Western and East Asian date formats.
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
        id == 56)
        return DateParts::Time;
    if (id == 22)
        return DateParts::DateTime;
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return DateParts::Date;
    return DateParts::None;
}

// Skips a quoted literal, a [...] section or an escaped/padding/fill character starting at i;
// returns the index just past it, or i when code[i] starts none of these.
qsizetype skipLiteral(QStringView code, qsizetype i) {
    const QChar c = code[i];
    if (c == u'"') {
        // The search starts one past the opening quote so that it does not find that quote again.
        // A literal left open runs to the end of the code, which also ends the caller's loop.
        const qsizetype end = code.indexOf(u'"', i + 1);
        return end < 0 ? code.size() : end + 1;
    }
    if (c == u'[') {
        const qsizetype end = code.indexOf(u']', i + 1);
        return end < 0 ? code.size() : end + 1;
    }
    // Each of these takes the character after it along, so the d in \d is not read as a day. The
    // minimum keeps the index inside the string when such a character comes last.
    if (c == u'\\' || c == u'_' || c == u'*')
        return std::min(i + 2, code.size());
    return i;
}

// The next date/time letter after position i, skipping literals; 0 when there is none.
char16_t nextDateLetter(QStringView code, qsizetype i) {
    while (i < code.size()) {
        const qsizetype skipped = skipLiteral(code, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // Format letters may be in either case. In "mm:ss" a search from just past the mm steps
        // over the colon and returns 's', which is how customFormatParts knows those are minutes.
        const char16_t c = code[i].toLower().unicode();
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return c;
        ++i;
    }
    return 0;
}

// Walks the code once, run by run, and notes whether a date part or a clock part appears. In
// "yyyy-mm-dd hh:mm" the first mm follows y and precedes d, so it is a month; the second follows
// h, so it is minutes; the result is DateTime.
DateParts customFormatParts(QStringView code) {
    bool date = false;
    bool time = false;
    char16_t previous = 0; // the last date/time letter, to tell minutes from months
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        if (c == u'[') {
            // Colours, locales and conditions are not dates; [h], [mm], [ss] are elapsed times.
            const qsizetype end = skipLiteral(code, i);
            // For "[h]" at 0 the end is 3, which leaves a length of 1. A lone "[" at the end of
            // the code would give -1, which mid() takes as "all the rest", hence the clamp to
            // zero.
            const QString inner = code.mid(i + 1, std::max<qsizetype>(0, end - i - 2)).toString().toLower();
            // The bracket must hold one repeated letter: "[hh]" passes, while "[Red]" and
            // "[$-409]" do not.
            const bool elapsed = !inner.isEmpty() && QStringView(u"hms").contains(inner[0]) &&
                                 inner.count(inner[0]) == inner.size();
            if (elapsed) {
                time = true;
                // Keeps the hour in mind across the bracket, so the mm in "[h]:mm" is read as
                // minutes.
                previous = inner[0].unicode();
            }
            i = end;
            continue;
        }
        if (const qsizetype skipped = skipLiteral(code, i); skipped != i) {
            i = skipped;
            continue;
        }
        // AM/PM and A/P mark a clock; their M and P are not months.
        if (code.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            time = true;
            i += 5;
            continue;
        }
        if (code.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            time = true;
            i += 3;
            continue;
        }
        const char16_t letter = c.toLower().unicode();
        qsizetype runEnd = i + 1;
        // A run of one letter is judged once as a whole, so "mmmm" is a single month and not four
        // decisions.
        while (runEnd < code.size() && code[runEnd].toLower() == c.toLower())
            ++runEnd;
        switch (letter) {
        case u'y':
        case u'd':
            date = true;
            break;
        case u'h':
        case u's':
            time = true;
            break;
        case u'm':
            // Minutes follow hours or precede seconds (h:mm, mm:ss); otherwise it is a month.
            if (previous == u'h' || nextDateLetter(code, runEnd) == u's')
                time = true;
            else
                date = true;
            break;
        default:
            break;
        }
        // Separators leave the previous letter alone, so the h in "h:mm" still counts when the mm
        // is reached past the colon.
        if (letter == u'y' || letter == u'd' || letter == u'h' || letter == u's' || letter == u'm')
            previous = letter;
        i = runEnd;
    }
    if (date && time)
        return DateParts::DateTime;
    if (date)
        return DateParts::Date;
    return time ? DateParts::Time : DateParts::None;
}

// Excel serials count days from 1899-12-30 (which absorbs Excel's phantom 1900-02-29 for every
// date from March 1900 on) or, in 1904-based workbooks, from 1904-01-01.
QString serialText(double serial, DateParts parts, bool date1904) {
    // Below zero or past 9999-12-31 Excel itself shows no date.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return detail::numberText(serial);
    // Rounding to whole seconds comes before the split into day and clock, so that a carry reaches
    // the day: 0.999999 becomes 86400 seconds, which is the next day at 00:00:00. Serial 45000.5
    // becomes 3888043200 seconds, that is day 45000 and 43200 seconds, or 2023-03-15 12:00:00.
    const qint64 seconds = std::llround(serial * 86400.0);
    const QDate day = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(seconds / 86400);
    // The remainder is below 86400 and not negative, since negative serials returned above, so it
    // fits an int and stays within one day.
    const QTime clock = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
    switch (parts) {
    case DateParts::Date:
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    case DateParts::Time:
        return clock.toString(QStringLiteral("HH:mm:ss"));
    case DateParts::DateTime:
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               clock.toString(QStringLiteral("HH:mm:ss"));
    case DateParts::None:
        break;
    }
    return detail::numberText(serial);
}

// Cells of type "d" carry an ISO 8601 text instead of a serial.
QString isoDateText(const QString& value, DateParts parts) {
    const QString trimmed = value.trimmed();
    QDateTime stamp = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!stamp.isValid()) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        // Text that parses neither as a date with time nor as a date is kept, trimmed, so the cell
        // does not lose its content.
        if (!date.isValid())
            return trimmed;
        stamp = QDateTime(date, QTime(0, 0));
    }
    // Without a date format on the cell the text itself decides: "2024-03-05T08:30:00" gives
    // "2024-03-05 08:30:00", while "2024-03-05" stays a bare date.
    if (parts == DateParts::None)
        parts = trimmed.contains(QLatin1Char('T')) ? DateParts::DateTime : DateParts::Date;
    switch (parts) {
    case DateParts::Date:
        return stamp.date().toString(QStringLiteral("yyyy-MM-dd"));
    case DateParts::Time:
        return stamp.time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

// SpreadsheetML writes characters XML cannot hold as _xHHHH_ (and a literal "_x" as _x005F_x).
QString decodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters long, so the last one, at i + 6, must still lie inside the
        // text.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Six here and one from the loop step past the whole escape. The decoded character
                // is not scanned again, so "_x005F_x000D_" yields the literal text "_x000D_" and
                // not a carriage return.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of an <si> or <is> element, the reader standing on its start: the plain <t>, or the
// <t> of every rich-text run. Phonetic guides (<rPh>) are not part of the value.
QString readRichText(QXmlStreamReader& xml) {
    QString text;
    // Counts the open elements other than <t> and <rPh>, whose end tags are consumed by the calls
    // below. In <si><r><t>a</t></r></si> the <r> raises it to 1 and its end lowers it to 0, so the
    // next end tag is that of <si> and ends the loop there.
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else if (xml.name() == u"t") {
                text += xml.readElementText();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    // After an XML error the loop ends too and the text may be cut short; the callers find the
    // error on the reader itself, through finishPart.
    return decodeEscapes(text);
}

// Malformed and OutOfRange are kept apart because readCells words its error message by them.
enum class RefParse { Ok, Malformed, OutOfRange };

// "B3" → row 2, column 1.
RefParse parseCellRef(QStringView ref, int& row, int& column) {
    // row and column are written only on Ok, so a caller's defaults survive a failed parse.
    qsizetype i = 0;
    int col = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return RefParse::Malformed;
        // Letters are base-26 digits running from 1 to 26, with no zero: "AA" gives 1, then 1 * 26
        // + 1 = 27, which is column 26 counted from zero. The limit is tested inside the loop so
        // that a long run of letters cannot overflow col.
        col = col * 26 + (c - u'A' + 1);
        if (col > detail::kMaxSheetColumns)
            return RefParse::OutOfRange;
    }
    qint64 r = 0;
    const qsizetype digitsStart = i;
    for (; i < ref.size() && ref[i].isDigit(); ++i) {
        r = r * 10 + ref[i].digitValue();
        if (r > detail::kMaxSheetRows)
            return RefParse::OutOfRange;
    }
    // Refuses a reference without letters or without digits, one with characters left over such as
    // "A1:B2", and row 0, which would turn into -1 below.
    if (col == 0 || i == digitsStart || i != ref.size() || r == 0)
        return RefParse::Malformed;
    row = static_cast<int>(r - 1);
    column = col - 1;
    return RefParse::Ok;
}

// Closes the archive without writing anything back. As the deleter of Zip it also runs when the
// XlsxWorkbook constructor throws.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Words an error code from zip_open, which hands back no archive that could be asked for its
// message.
QString zipReason(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to the error object, so it is copied into a QString before
    // zip_error_fini releases it.
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return reason;
}

// A part of the package, inflated as the XML reader asks for it, so that no part is ever held
// whole. Reads fail once the workbook's inflate budget is spent, once one text, attribute or
// comment runs past kMaxMarkupGap (the XML reader would hold it whole), or once the progress
// callback says stop; the reader then ends with an error and stop() tells why.
class PartDevice final : public QIODevice {
public:
    enum class Stop { None, TooLarge, Cancelled, Broken };

    // Takes over the open file, which the destructor closes. The budget is held by reference, so
    // what this part inflates stays spent after the device is gone. The progress callback is held
    // by pointer and must outlive the device; it may be null.
    PartDevice(zip_file_t* file, qint64& budget, qint64 declared, const SheetProgress* progress)
        : file_(file), budget_(budget), declared_(declared), progress_(progress) {
        // Unbuffered, so QIODevice keeps no read-ahead buffer of its own between zip_fread and the
        // XML reader.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override { zip_fclose(file_); }

    bool isSequential() const override { return true; }
    Stop stop() const { return stop_; }
    QString zipError() const { return zipError_; }
    qint64 inflated() const { return inflated_; }
    qint64 declared() const { return declared_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // A stop is final: later reads fail too, and the first reason is the one that stop()
        // reports.
        if (stop_ != Stop::None)
            return -1;
        const zip_int64_t n = zip_fread(file_, data, static_cast<zip_uint64_t>(maxSize));
        if (n < 0) {
            zipError_ = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file_)));
            return fail(Stop::Broken);
        }
        // Tested before the subtraction, so the budget never drops below zero; openPart relies on
        // that when it casts the budget to an unsigned type.
        if (n > budget_)
            return fail(Stop::TooLarge);
        budget_ -= n;
        inflated_ += n;
        if (!scanMarkup(data, n))
            return fail(Stop::TooLarge);
        // The threshold starts at zero, so the first read reports at once and later reports come
        // at least 64 KiB apart. Both the pointer and the callback behind it may be empty.
        if (progress_ && *progress_ && inflated_ >= nextReport_) {
            nextReport_ = inflated_ + kReportEvery;
            if (!(*progress_)(inflated_, declared_))
                return fail(Stop::Cancelled);
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 kReportEvery = 64 * 1024;

    qint64 fail(Stop why) {
        stop_ = why;
        return -1;
    }

    // Counts the bytes since the last '<' that opens markup. Inside a comment, a CDATA section or
    // a processing instruction a '<' opens nothing, so those count whole.
    bool scanMarkup(const char* data, qint64 size) {
        for (qint64 i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            // Holds the last eight bytes with the newest lowest. It is a member, as are span_ and
            // gap_, so a marker such as "<!--" is still recognised when it is split between two
            // reads.
            recent_ = (recent_ << 8) | byte;
            switch (span_) {
            case Span::Markup:
                if (byte == '<') {
                    // The '<' itself is counted by the increment below, so a gap starts at 1.
                    gap_ = 0;
                } else if ((recent_ & 0xFFFFFFFFu) == 0x3C212D2Du) { // "<!--"
                    span_ = Span::Comment;
                } else if (recent_ == 0x215B43444154415BULL) { // "![CDATA["
                    // This marker fills all eight bytes, so it is compared without a mask.
                    span_ = Span::CData;
                } else if ((recent_ & 0xFFFFu) == 0x3C3Fu) { // "<?"
                    span_ = Span::Instruction;
                }
                break;
            case Span::Comment:
                if ((recent_ & 0xFFFFFFu) == 0x2D2D3Eu) // "-->"
                    span_ = Span::Markup;
                break;
            case Span::CData:
                if ((recent_ & 0xFFFFFFu) == 0x5D5D3Eu) // "]]>"
                    span_ = Span::Markup;
                break;
            case Span::Instruction:
                if ((recent_ & 0xFFFFu) == 0x3F3Eu) // "?>"
                    span_ = Span::Markup;
                break;
            }
            // Neither '>' nor the end of a comment resets the count; it runs on until the next '<'
            // in markup. For "<t>abc" the gap is 6, tag and text together.
            if (++gap_ > detail::kMaxMarkupGap)
                return false;
        }
        return true;
    }

    enum class Span { Markup, Comment, CData, Instruction };

    zip_file_t* file_;
    // Refers to inflateBudget_ of the workbook, which all its parts draw on.
    qint64& budget_;
    // Zero when the package states no size for the part.
    qint64 declared_;
    const SheetProgress* progress_;
    Stop stop_ = Stop::None;
    QString zipError_;
    qint64 inflated_ = 0;
    qint64 nextReport_ = 0;
    Span span_ = Span::Markup;
    quint64 recent_ = 0;
    qint64 gap_ = 0;
};

// The three-argument arg() fills its places in one pass, so a % in the parser's message is not
// mistaken for a placeholder.
void throwIfBad(const QXmlStreamReader& xml, const QString& path, const QString& part) {
    if (xml.hasError())
        throw fileError(path, QStringLiteral("%1格式错误：%2（第%3行）")
                                  .arg(part, xml.errorString(), QString::number(xml.lineNumber())));
}

// Targets in the workbook's relationships are relative to xl/ unless they start with "/".
QString resolveTarget(QString target) {
    target = QUrl::fromPercentEncoding(target.toUtf8()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString part = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    // The path is cleaned before the test below because only then do leading ".." steps show:
    // "../custom/a.xml" becomes "custom/a.xml" and is accepted, while "../../a.xml" becomes
    // "../a.xml" and is refused with an empty result.
    part = QDir::cleanPath(part);
    // A target climbing out of the package names nothing we can read.
    if (part == QLatin1String("..") || part.startsWith(QLatin1String("../")) ||
        part.startsWith(QLatin1Char('/')))
        return {};
    return part;
}

// An absent attribute arrives as an empty view and reads as false.
bool isTrue(QStringView value) {
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0 ||
           value.compare(u"on", Qt::CaseInsensitive) == 0;
}

// A sheet whose part is empty is still listed by sheetNames(); readSheet throws when it is asked
// for.
struct SheetEntry {
    QString name;
    QString part; // empty when the workbook points at no part
};

// The constructor reads the sheet list, the shared strings and the styles; cells are read anew on
// each readSheet call. Although readSheet is const, it lowers the shared inflate budget and reads
// through the one archive handle, so two threads must not call it on the same workbook at once.
class XlsxWorkbook final : public Workbook {
public:
    XlsxWorkbook(QString path, Zip zip)
        : path_(std::move(path)), zip_(std::move(zip)), inflateBudget_(detail::inflatedByteLimit()) {
        readWorkbook();
        readSharedStrings();
        readStyles();
    }

    QStringList sheetNames() const override {
        QStringList names;
        for (const SheetEntry& sheet : sheets_)
            names.append(sheet.name);
        return names;
    }

    SheetTable readSheet(const QString& name, const SheetProgress& progress) const override {
        const SheetEntry* found = nullptr;
        // Exact spelling is tried over the whole list first, so it wins over an earlier sheet that
        // differs just in case. Among equal names the first one is taken.
        for (const SheetEntry& sheet : sheets_) {
            if (sheet.name == name) {
                found = &sheet;
                break;
            }
        }
        // Excel sheet names are unique regardless of letter case.
        for (const SheetEntry& sheet : sheets_) {
            if (!found && sheet.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &sheet;
        }
        if (!found)
            throw fileError(path_, QStringLiteral("没有名为“%1”的工作表").arg(name));
        if (found->part.isEmpty())
            throw fileError(path_, QStringLiteral("工作表“%1”缺少内容").arg(name));
        const std::unique_ptr<PartDevice> device = openPart(found->part, &progress);
        if (!device)
            throw fileError(path_, QStringLiteral("缺少%1").arg(found->part));
        std::vector<detail::SheetCell> cells = readCells(*device, found->part);
        // Reports inside PartDevice are spaced out, so the last bytes may not have been told yet;
        // this call gives the final amount. The total is raised to what was really inflated when
        // the declared size is zero or too small. A refusal still cancels here, with the cells
        // already read.
        if (progress) {
            const qint64 done = device->inflated();
            if (!progress(done, std::max(done, device->declared())))
                throw SheetCancelled();
        }
        // Passes the name as the workbook spells it, which can differ in case from the one asked
        // for.
        return detail::tableFromCells(path_, found->name, std::move(cells));
    }

private:
    // The part ready to stream, or null when the package has no such part.
    std::unique_ptr<PartDevice> openPart(const QString& part, const SheetProgress* progress = nullptr) const {
        // Part names are matched without regard to case, so a relationship target may be written
        // in another case than the zip entry.
        const zip_int64_t index = zip_name_locate(zip_.get(), part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;

        const auto failed = [&](const QString& why) {
            return fileError(path_, QStringLiteral("%1无法解压：%2").arg(part, why));
        };
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            throw failed(QString::fromLocal8Bit(zip_strerror(zip_.get())));
        // libzip marks in valid which fields it filled in; size means nothing without this bit.
        const bool sized = stat.valid & ZIP_STAT_SIZE;
        // A part that owns up to being too large is refused before any of it is inflated.
        if (sized && stat.size > static_cast<zip_uint64_t>(inflateBudget_))
            throw detail::tooLarge(path_);

        // The size tested above is just what the package claims. PartDevice counts the bytes that
        // really come out, so a wrong claim does not get past the budget.
        zip_file_t* file = zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0);
        if (!file)
            throw failed(QString::fromLocal8Bit(zip_strerror(zip_.get())));
        return std::make_unique<PartDevice>(file, inflateBudget_, sized ? static_cast<qint64>(stat.size) : 0,
                                            progress);
    }

    // Throws for whatever stopped the part or spoiled its XML.
    void finishPart(const QXmlStreamReader& xml, const PartDevice& device, const QString& part) const {
        // The stop reason goes first, because a device that stops leaves the XML reader with an
        // error as well. With the order reversed, a cancelled or oversized import would be
        // reported as malformed XML.
        switch (device.stop()) {
        case PartDevice::Stop::Cancelled:
            throw SheetCancelled();
        case PartDevice::Stop::TooLarge:
            throw detail::tooLarge(path_);
        case PartDevice::Stop::Broken:
            throw fileError(path_, QStringLiteral("%1无法解压：%2").arg(part, device.zipError()));
        case PartDevice::Stop::None:
            break;
        }
        throwIfBad(xml, path_, part);
    }

    // Raises the caller's running count and throws once it passes the limit. readWorkbook counts
    // sheets and relationships together; readStyles keeps one count for number formats and cell
    // styles.
    void countEntry(qint64& count) const {
        if (++count > detail::kMaxWorkbookEntries)
            throw detail::tooLarge(path_);
    }

    // Joins two parts: workbook.xml gives the sheet names with their relation ids, and the .rels
    // part maps those ids to targets. The names are collected first and joined afterwards, so
    // sheets_ keeps the order of workbook.xml.
    void readWorkbook() {
        const QString part = QStringLiteral("xl/workbook.xml");
        const std::unique_ptr<PartDevice> workbook = openPart(part);
        if (!workbook)
            throw fileError(path_, QStringLiteral("缺少xl/workbook.xml，不是xlsx工作簿"));

        struct Declared {
            QString name;
            QString relationId;
        };
        QList<Declared> declared;
        qint64 entries = 0;
        QXmlStreamReader xml(workbook.get());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                date1904_ = isTrue(xml.attributes().value(QLatin1String("date1904")));
            } else if (xml.name() == u"sheet") {
                countEntry(entries);
                Declared sheet{xml.attributes().value(QLatin1String("name")).toString(), {}};
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    // The relation id is the attribute called id inside a namespace, usually
                    // written r:id. Matching the local name leaves the prefix free, and asking for
                    // a namespace passes over a plain id.
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        sheet.relationId = attribute.value().toString();
                }
                declared.append(sheet);
            }
        }
        // Checked before the list is used, so a workbook part that breaks off midway is not taken
        // for one with fewer sheets.
        finishPart(xml, *workbook, part);

        struct Relation {
            QString type;
            QString target;
        };
        QHash<QString, Relation> relations;
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        // A missing .rels part is tolerated here. The sheets then find no relation and are listed
        // with an empty part.
        if (const std::unique_ptr<PartDevice> rels = openPart(relsPart)) {
            QXmlStreamReader relsXml(rels.get());
            while (!relsXml.atEnd()) {
                if (relsXml.readNext() != QXmlStreamReader::StartElement ||
                    relsXml.name() != u"Relationship")
                    continue;
                countEntry(entries);
                const QXmlStreamAttributes attributes = relsXml.attributes();
                // An external target lies outside the package. Leaving it out makes its sheet look
                // like one without a relation.
                if (attributes.value(QLatin1String("TargetMode")) == u"External")
                    continue;
                // When an Id occurs twice, the later relationship replaces the earlier one.
                relations.insert(attributes.value(QLatin1String("Id")).toString(),
                                 {attributes.value(QLatin1String("Type")).toString(),
                                  attributes.value(QLatin1String("Target")).toString()});
            }
            finishPart(relsXml, *rels, relsPart);
        }

        for (const Declared& sheet : declared) {
            const auto relation = relations.constFind(sheet.relationId);
            if (relation == relations.cend()) {
                sheets_.append({sheet.name, {}});
                continue;
            }
            // Chart sheets and dialog sheets hold no cells to import.
            if (!relation->type.isEmpty() && !relation->type.endsWith(QLatin1String("/worksheet")))
                continue;
            sheets_.append({sheet.name, resolveTarget(relation->target)});
        }
        // Also reached when the workbook declares sheets but all of them were passed over as chart
        // or dialog sheets.
        if (sheets_.isEmpty())
            throw fileError(path_, QStringLiteral("工作簿中没有工作表"));
    }

    void readSharedStrings() {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        const std::unique_ptr<PartDevice> device = openPart(part);
        // A workbook may do without shared strings, so a missing part leaves the list empty and is
        // no error.
        if (!device)
            return;
        const qint64 stringLimit = detail::sharedStringLimit();
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"sst") {
                // A count that owns up to too many strings is refused before any is read.
                bool ok = false;
                const qint64 unique = xml.attributes().value(QLatin1String("uniqueCount")).toLongLong(&ok);
                if (ok && unique > stringLimit)
                    throw detail::tooLarge(path_);
            } else if (xml.name() == u"si") {
                // Counts the strings actually read, since uniqueCount may be absent or too low.
                if (sharedStrings_.size() >= stringLimit)
                    throw detail::tooLarge(path_);
                // Empty strings are appended too: cells refer to a string by its position, and
                // leaving one out would shift those after it.
                sharedStrings_.append(readRichText(xml));
            }
        }
        finishPart(xml, *device, part);
    }

    // Builds styleParts_, in which the entry at position n belongs to the nth <xf> of cellXfs,
    // counted from zero. That position is what a cell's s attribute holds, so readCells needs no
    // further lookup.
    void readStyles() {
        const QString part = QStringLiteral("xl/styles.xml");
        const std::unique_ptr<PartDevice> device = openPart(part);
        if (!device)
            return;
        qint64 entries = 0;
        QHash<int, QString> customFormats;
        QList<int> formatIds;
        // numFmt also appears under dxfs and xf under cellStyleXfs; only these two lists count.
        bool inNumFmts = false;
        bool inCellXfs = false;
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes attributes = xml.attributes();
                if (xml.name() == u"numFmts") {
                    inNumFmts = true;
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (xml.name() == u"numFmt" && inNumFmts) {
                    countEntry(entries);
                    customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                         attributes.value(QLatin1String("formatCode")).toString());
                } else if (xml.name() == u"xf" && inCellXfs) {
                    countEntry(entries);
                    // A missing numFmtId reads as 0, which builtInFormatParts maps to None. The
                    // entry is still appended, as the positions must match the file.
                    formatIds.append(attributes.value(QLatin1String("numFmtId")).toInt());
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == u"numFmts")
                    inNumFmts = false;
                else if (xml.name() == u"cellXfs")
                    inCellXfs = false;
            }
        }
        finishPart(xml, *device, part);

        styleParts_.reserve(formatIds.size());
        // Resolved after the whole part is read, so the order of numFmts and cellXfs in the file
        // does not matter. A format defined by the workbook wins over the built-in meaning of the
        // same id.
        for (int id : formatIds) {
            const auto custom = customFormats.constFind(id);
            styleParts_.push_back(custom != customFormats.cend() ? customFormatParts(*custom)
                                                                 : builtInFormatParts(id));
        }
    }

    std::vector<detail::SheetCell> readCells(PartDevice& device, const QString& part) const {
        std::vector<detail::SheetCell> cells;
        const qint64 valueLimit = detail::valueCellLimit();
        // The extent of the values so far, so that a sheet too large to lay out stops here.
        int lastRow = -1;
        int width = 0;
        QXmlStreamReader xml(&device);
        bool inSheetData = false;
        // Starts before the first row, so that an unnumbered first row becomes row 0.
        int row = -1;
        int nextColumn = 0;
        const auto badRef = [&](RefParse result, QStringView ref) {
            return fileError(path_, result == RefParse::OutOfRange
                                        ? QStringLiteral("%1中的单元格位置%2超出Excel的范围").arg(part, ref)
                                        : QStringLiteral("%1中的单元格位置%2无效").arg(part, ref));
        };
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData")
                inSheetData = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"sheetData") {
                inSheetData = true;
                continue;
            }
            if (!inSheetData)
                continue;

            if (xml.name() == u"row") {
                // Rows without a number follow the previous one.
                const QStringView number = xml.attributes().value(QLatin1String("r"));
                if (number.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    const qint64 parsed = number.toLongLong(&ok);
                    if (!ok || parsed < 1)
                        throw badRef(RefParse::Malformed, number);
                    if (parsed > detail::kMaxSheetRows)
                        throw badRef(RefParse::OutOfRange, number);
                    row = static_cast<int>(parsed - 1);
                }
                // Catches unnumbered rows that were counted past the last one; numbered rows were
                // checked above.
                if (row >= detail::kMaxSheetRows)
                    throw badRef(RefParse::OutOfRange, QString::number(row + 1));
                nextColumn = 0;
                continue;
            }
            if (xml.name() != u"c")
                continue;

            const QXmlStreamAttributes attributes = xml.attributes();
            // A cell that stands outside a <row> is placed on the first row. When the cell has a
            // reference, parseCellRef overwrites both values, so the reference wins over the row's
            // own number.
            int cellRow = std::max(row, 0);
            int column = nextColumn;
            // Cells without a reference follow the previous cell of the row.
            if (const QStringView ref = attributes.value(QLatin1String("r")); !ref.isEmpty()) {
                if (const RefParse result = parseCellRef(ref, cellRow, column); result != RefParse::Ok)
                    throw badRef(result, ref);
            } else if (column >= detail::kMaxSheetColumns) {
                throw badRef(RefParse::OutOfRange,
                             QStringLiteral("第%1行第%2列").arg(cellRow + 1).arg(column + 1));
            }
            // Set before empty cells are dropped, so they still hold their place: after a cell at
            // C5, one without a reference lands in column D even if C5 was empty.
            nextColumn = column + 1;
            const QString type = attributes.value(QLatin1String("t")).toString();
            bool styleOk = false;
            const int style = attributes.value(QLatin1String("s")).toInt(&styleOk);

            QString value;
            std::optional<QString> inlineText;
            // Each branch must consume its child up to the end tag; otherwise readNextStartElement
            // would meet that tag, return false and end the cell too early. Formulas go to the
            // skip branch, so a formula cell gives its stored result.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.name() == u"is")
                    inlineText = readRichText(xml);
                else
                    xml.skipCurrentElement();
            }
            // Leaves before a half-read value is stored; finishPart then throws for the error.
            if (xml.hasError())
                break;

            // A style index that is missing, not a number or outside the list counts as None.
            const DateParts parts = styleOk && style >= 0 && static_cast<size_t>(style) < styleParts_.size()
                                        ? styleParts_[static_cast<size_t>(style)]
                                        : DateParts::None;
            QString text = cellText(type, value, inlineText, parts);
            if (text.isEmpty())
                continue;
            // Only cells with text widen the extent, so empty but styled cells cost nothing. Few
            // values can still span a large table: one in A1 and one in Z1000 give 1000 * 26 =
            // 26000 cells to lay out. The cast comes before the product so that it is formed in 64
            // bits.
            lastRow = std::max(lastRow, cellRow);
            width = std::max(width, column + 1);
            if (static_cast<qint64>(cells.size()) >= valueLimit ||
                static_cast<qint64>(lastRow + 1) * width > detail::kMaxTableCells)
                throw detail::tooLarge(path_);
            // The precision test is meant for plain numbers, so shared strings, dates and inline
            // text are kept from it.
            const bool number = (type.isEmpty() || type == u"n") && !inlineText && parts == DateParts::None;
            cells.push_back({cellRow, column, std::move(text), number && detail::beyondExactIntegers(value.trimmed().toDouble())});
        }
        finishPart(xml, device, part);
        return cells;
    }

    QString cellText(const QString& type, const QString& value, const std::optional<QString>& inlineText,
                     DateParts parts) const {
        // Inline text was already decoded by readRichText, so it is returned untouched; decoding
        // it again could turn a literal "_x000D_" into a control character. The raw value is
        // decoded as a fallback when an inlineStr cell has no <is>.
        if (type == u"inlineStr" || (inlineText && value.isEmpty()))
            return inlineText.value_or(decodeEscapes(value));
        if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            // An index that is unreadable or outside the list gives empty text, and readCells then
            // drops the cell.
            return ok && index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index] : QString();
        }
        if (type == u"str")
            return decodeEscapes(value);
        if (type == u"b") {
            const QString flag = value.trimmed();
            if (flag.isEmpty())
                return {};
            return isTrue(flag) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        // Error values such as #DIV/0! count as empty, so those cells are left out of the table.
        if (type == u"e")
            return {};
        if (type == u"d")
            return value.trimmed().isEmpty() ? QString() : isoDateText(value, parts);

        const QString number = value.trimmed();
        if (number.isEmpty())
            return {};
        bool ok = false;
        const double parsed = number.toDouble(&ok);
        // Text that does not parse as a number is kept as it stands.
        if (!ok)
            return number;
        return parts == DateParts::None ? detail::numberText(parsed) : serialText(parsed, parts, date1904_);
    }

    QString path_;
    // Declared ahead of the workbook data and open for the object's whole life, because readSheet
    // opens parts from it long after construction.
    Zip zip_;
    // Bytes the package may still inflate; sheets read again and again draw on it too.
    mutable qint64 inflateBudget_;
    // Chooses the day that serials are counted from in serialText; false when the workbook does
    // not say.
    bool date1904_ = false;
    QList<SheetEntry> sheets_;
    QStringList sharedStrings_;
    std::vector<DateParts> styleParts_;
};

} // namespace

// Rejects a missing path or a directory before libzip sees it, so the user reads a plain message.
// A file that is no zip at all gets its own wording; other failures carry libzip's reason.
std::unique_ptr<Workbook> openXlsxWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw fileError(path, QStringLiteral("文件不存在"));
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) {
        throw fileError(path, error == ZIP_ER_NOZIP ? QStringLiteral("不是xlsx工作簿")
                                                    : zipReason(error));
    }
    // From here Zip owns the archive, so it is closed even if reading the workbook's parts throws.
    return std::make_unique<XlsxWorkbook>(path, Zip(zip));
}

} // namespace tarv::platform
