// Excel 97-2003 workbooks through FreeXL.

#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarv::platform {

namespace {

QString freexlReason(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在或无法打开");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("不是Excel 97-2003工作簿");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("不是Excel 97-2003工作簿或文件已损坏");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有工作簿");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("文字编码无法识别");
    default:
        return QStringLiteral("文件已损坏，错误码%1").arg(code);
    }
}

struct HandleCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, HandleCloser>;

// FreeXL writes dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS", but rounds the seconds without carrying, so a value just before midnight comes out
// as "24:00:00". Carry it, and write the texts the .xlsx reader writes.
QString dateTimeText(const char* text, unsigned char type) {
    const QString raw = QString::fromUtf8(text);
    const QStringList parts = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QDate date;
    QString clock;
    if (type == FREEXL_CELL_TIME) {
        clock = parts.value(0);
    } else {
        date = QDate::fromString(parts.value(0), QStringLiteral("yyyy-MM-dd"));
        clock = parts.value(1);
        if (!date.isValid())
            return raw;
    }
    if (type == FREEXL_CELL_DATE)
        return date.toString(QStringLiteral("yyyy-MM-dd"));

    const QStringList hms = clock.split(QLatin1Char(':'));
    bool okH = false, okM = false, okS = hms.size() < 3;
    const int hours = hms.value(0).toInt(&okH);
    const int minutes = hms.value(1).toInt(&okM);
    const int seconds = hms.size() < 3 ? 0 : hms.value(2).toInt(&okS);
    if (hms.size() < 2 || !okH || !okM || !okS || hours < 0 || minutes < 0 || seconds < 0)
        return raw;
    const int total = hours * 3600 + minutes * 60 + seconds;
    const QString time = QTime(0, 0).addSecs(total % 86400).toString(QStringLiteral("HH:mm:ss"));
    if (type == FREEXL_CELL_TIME)
        return time;
    return date.addDays(total / 86400).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time;
}

QString cellText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return detail::numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? dateTimeText(value.value.text_value, value.type) : QString();
    default:
        return {};
    }
}

// FreeXL trusts the compound file around the workbook: a directory entry whose name length
// runs past its field makes it read far beyond the entry, and it allocates whatever area a
// sheet declares. So the file is walked here first, sector by sector with every index checked,
// and its Workbook stream scanned for what FreeXL would allocate.
class CompoundFile {
public:
    explicit CompoundFile(const QString& path) : path_(path), file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            throw detail::fileError(path, QStringLiteral("文件不存在或无法打开"));
        size_ = file_.size();
        static constexpr uchar kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (size_ < 512)
            throw detail::fileError(path, QStringLiteral("不是Excel 97-2003工作簿"));
        data_ = file_.map(0, size_);
        if (!data_)
            throw detail::fileError(path, QStringLiteral("文件不存在或无法打开"));
        if (memcmp(data_, kSignature, sizeof kSignature) != 0)
            throw detail::fileError(path, QStringLiteral("不是Excel 97-2003工作簿"));
        readHeader();
        readDirectory();
    }

    // Every stream FreeXL may take for the workbook: "Workbook" (BIFF8) or "Book" (BIFF5/7).
    std::vector<QByteArray> workbookStreams() const {
        std::vector<const uchar*> entries;
        qint64 total = 0;
        for (qint64 at = 0; at < static_cast<qint64>(directory_.size()); at += kEntrySize) {
            const uchar* entry = reinterpret_cast<const uchar*>(directory_.constData()) + at;
            if (entry[66] != kStreamEntry)
                continue;
            const QString name = entryName(entry);
            if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0) {
                entries.push_back(entry);
                total += entrySize(entry);
            }
        }
        // Entries sharing one chain would otherwise copy it again and again.
        if (total > size_)
            damaged();
        std::vector<QByteArray> streams;
        MiniStream mini;
        for (const uchar* entry : entries)
            streams.push_back(stream(entry, mini));
        return streams;
    }

private:
    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;
    static constexpr qint64 kEntrySize = 128;
    static constexpr qint64 kMiniSectorSize = 64;
    static constexpr qint64 kMiniStreamCutoff = 4096;
    static constexpr uchar kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5;

    [[noreturn]] void damaged(const char* what = "复合文档结构已损坏") const {
        throw detail::fileError(path_, QString::fromUtf8(what));
    }

    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(data_ + offset); }

    // Sector n follows the header, which fills the first sector.
    const uchar* sector(quint32 n) const {
        if (n >= sectorCount_)
            damaged();
        return data_ + (static_cast<qint64>(n) + 1) * sectorSize_;
    }

    void readHeader() {
        const quint16 byteOrder = qFromLittleEndian<quint16>(data_ + 0x1C);
        const quint16 sectorShift = qFromLittleEndian<quint16>(data_ + 0x1E);
        const quint16 miniShift = qFromLittleEndian<quint16>(data_ + 0x20);
        if (byteOrder != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || miniShift != 6)
            damaged();
        sectorSize_ = qint64(1) << sectorShift;
        if (size_ < sectorSize_)
            damaged();
        // Only whole sectors count; FreeXL cannot read a short one either.
        sectorCount_ = static_cast<quint64>((size_ - sectorSize_) / sectorSize_);
        const qint64 perSector = sectorSize_ / 4;

        const quint32 fatSectors = u32(0x2C);
        const quint32 difatSectors = u32(0x48);
        if (fatSectors == 0 || fatSectors > sectorCount_ || difatSectors > sectorCount_)
            damaged();
        std::vector<quint32> fatIndex;
        fatIndex.reserve(fatSectors);
        for (int i = 0; i < 109 && fatIndex.size() < fatSectors; ++i)
            fatIndex.push_back(u32(0x4C + 4 * i));
        quint32 next = u32(0x44);
        for (quint32 i = 0; i < difatSectors && fatIndex.size() < fatSectors; ++i) {
            const uchar* difat = sector(next);
            for (qint64 j = 0; j < perSector - 1 && fatIndex.size() < fatSectors; ++j)
                fatIndex.push_back(qFromLittleEndian<quint32>(difat + 4 * j));
            next = qFromLittleEndian<quint32>(difat + 4 * (perSector - 1));
        }
        if (fatIndex.size() < fatSectors)
            damaged();

        fat_.reserve(static_cast<size_t>(fatSectors) * static_cast<size_t>(perSector));
        for (quint32 index : fatIndex) {
            const uchar* entries = sector(index);
            for (qint64 j = 0; j < perSector; ++j)
                fat_.push_back(qFromLittleEndian<quint32>(entries + 4 * j));
        }
        firstDirectory_ = u32(0x30);
        firstMiniFat_ = u32(0x3C);
    }

    // The sectors of a chain. A chain longer than its table has entries runs in a circle.
    std::vector<quint32> chain(quint32 start, const std::vector<quint32>& table, quint64 limit) const {
        std::vector<quint32> sectors;
        for (quint32 at = start; at != kEndOfChain; at = table[at]) {
            if (at >= table.size() || at >= limit || sectors.size() >= table.size())
                damaged();
            sectors.push_back(at);
        }
        return sectors;
    }

    QByteArray chainBytes(quint32 start, qint64 size) const {
        const std::vector<quint32> sectors = chain(start, fat_, sectorCount_);
        if (static_cast<qint64>(sectors.size()) * sectorSize_ < size)
            damaged();
        QByteArray bytes;
        bytes.reserve(size);
        for (quint32 n : sectors) {
            if (bytes.size() >= size)
                break;
            bytes.append(reinterpret_cast<const char*>(sector(n)), std::min(sectorSize_, size - bytes.size()));
        }
        return bytes;
    }

    static QString entryName(const uchar* entry) {
        const int units = qFromLittleEndian<quint16>(entry + 64) / 2;
        QString name;
        for (int i = 0; i < units; ++i) {
            const char16_t unit = qFromLittleEndian<quint16>(entry + 2 * i);
            if (unit == 0)
                break;
            name.append(QChar(unit));
        }
        return name;
    }

    // Stream sizes fill eight bytes, but version 3 files (512-byte sectors) may leave garbage in
    // the upper four.
    qint64 entrySize(const uchar* entry) const {
        const quint64 size = sectorSize_ == 512 ? qFromLittleEndian<quint32>(entry + 120)
                                                : qFromLittleEndian<quint64>(entry + 120);
        if (size > static_cast<quint64>(size_))
            damaged();
        return static_cast<qint64>(size);
    }

    void readDirectory() {
        const std::vector<quint32> sectors = chain(firstDirectory_, fat_, sectorCount_);
        for (quint32 n : sectors)
            directory_.append(reinterpret_cast<const char*>(sector(n)), sectorSize_);
        if (directory_.isEmpty())
            damaged();
        for (qint64 at = 0; at < directory_.size(); at += kEntrySize) {
            const uchar* entry = reinterpret_cast<const uchar*>(directory_.constData()) + at;
            // The name field holds 32 UTF-16 units, its terminator included.
            const quint16 nameBytes = qFromLittleEndian<quint16>(entry + 64);
            const uchar type = entry[66];
            if (nameBytes > 64 || nameBytes % 2 != 0)
                damaged("复合文档目录已损坏");
            if (type != 0 && type != kStorageEntry && type != kStreamEntry && type != kRootEntry)
                damaged("复合文档目录已损坏");
            if ((at == 0) != (type == kRootEntry))
                damaged("复合文档目录已损坏");
        }
    }

    // Small streams live in 64-byte pieces of the mini stream, which the root entry holds.
    struct MiniStream {
        bool loaded = false;
        QByteArray container;
        std::vector<quint32> fat;
    };

    void load(MiniStream& mini) const {
        if (mini.loaded)
            return;
        const uchar* root = reinterpret_cast<const uchar*>(directory_.constData());
        mini.container = chainBytes(qFromLittleEndian<quint32>(root + 116), entrySize(root));
        for (quint32 n : chain(firstMiniFat_, fat_, sectorCount_)) {
            const uchar* entries = sector(n);
            for (qint64 j = 0; j < sectorSize_ / 4; ++j)
                mini.fat.push_back(qFromLittleEndian<quint32>(entries + 4 * j));
        }
        mini.loaded = true;
    }

    QByteArray stream(const uchar* entry, MiniStream& mini) const {
        const qint64 size = entrySize(entry);
        const quint32 start = qFromLittleEndian<quint32>(entry + 116);
        if (size >= kMiniStreamCutoff)
            return chainBytes(start, size);
        if (size == 0)
            return {};

        load(mini);
        const auto pieces = static_cast<quint64>(mini.container.size() / kMiniSectorSize);
        const std::vector<quint32> sectors = chain(start, mini.fat, pieces);
        if (static_cast<qint64>(sectors.size()) * kMiniSectorSize < size)
            damaged();
        QByteArray bytes;
        for (quint32 n : sectors) {
            if (bytes.size() >= size)
                break;
            bytes.append(mini.container.constData() + static_cast<qint64>(n) * kMiniSectorSize,
                         std::min(kMiniSectorSize, size - bytes.size()));
        }
        return bytes;
    }

    QString path_;
    QFile file_;
    qint64 size_ = 0;
    const uchar* data_ = nullptr;
    qint64 sectorSize_ = 512;
    quint64 sectorCount_ = 0;
    std::vector<quint32> fat_;
    quint32 firstDirectory_ = 0;
    quint32 firstMiniFat_ = 0;
    QByteArray directory_;
};

// Walks the BIFF records of a workbook stream for the sizes FreeXL allocates when it opens the
// file: each sheet's declared area (DIMENSIONS) and the shared-string count (SST).
void checkDeclaredSizes(const QString& path, const QByteArray& stream) {
    const auto* data = reinterpret_cast<const uchar*>(stream.constData());
    const qint64 size = stream.size();
    bool biff8 = true;
    qint64 declared = 0;
    for (qint64 at = 0; at + 4 <= size;) {
        const quint16 type = qFromLittleEndian<quint16>(data + at);
        const quint16 length = qFromLittleEndian<quint16>(data + at + 2);
        const qint64 body = at + 4;
        if (body + length > size)
            break;
        switch (type) {
        case 0x0809: // BOF
            if (length >= 2)
                biff8 = qFromLittleEndian<quint16>(data + body) == 0x0600;
            break;
        case 0x002F: // FILEPASS: what follows is encrypted, sizes included
            throw detail::fileError(path, QStringLiteral("工作簿设有密码"));
        case 0x0200: { // DIMENSIONS: first row, last row + 1, first column, last column + 1
            // FreeXL reads the layout of the file's BIFF version whatever the record's length says.
            qint64 rows = 0;
            qint64 columns = 0;
            if (biff8 && body + 12 <= size) {
                rows = qFromLittleEndian<quint32>(data + body + 4);
                columns = qFromLittleEndian<quint16>(data + body + 10);
            } else if (!biff8 && body + 8 <= size) {
                rows = qFromLittleEndian<quint16>(data + body + 2);
                columns = qFromLittleEndian<quint16>(data + body + 6);
            }
            declared += rows * columns;
            if (rows * columns > detail::kMaxXlsDeclaredCells || declared > detail::kMaxXlsDeclaredCellsInAll)
                throw detail::tooLarge(path);
            break;
        }
        case 0x00FC: // SST: total count, unique count
            if (length >= 8 && qFromLittleEndian<quint32>(data + body + 4) > detail::sharedStringLimit())
                throw detail::tooLarge(path);
            break;
        default:
            break;
        }
        at = body + length;
    }
}

class XlsWorkbook final : public Workbook {
public:
    XlsWorkbook(QString path, Handle handle, QStringList names, std::unique_ptr<QTemporaryFile> copy)
        : path_(std::move(path)), copy_(std::move(copy)), handle_(std::move(handle)), names_(std::move(names)) {}

    QStringList sheetNames() const override { return names_; }

    SheetTable readSheet(const QString& name, const SheetProgress& progress) const override {
        const auto index = names_.indexOf(name);
        if (index < 0)
            throw detail::fileError(path_, QStringLiteral("没有名为“%1”的工作表").arg(name));

        const void* handle = handle_.get();
        int rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle, &rows, &columns);
        if (rc != FREEXL_OK)
            throw detail::fileError(path_, freexlReason(rc));
        // BIFF8 sheets end at 65536 × 256; FreeXL keeps to that, but a damaged file should not
        // make us walk further than an Excel sheet can reach.
        if (rows > static_cast<unsigned int>(detail::kMaxSheetRows) ||
            columns > static_cast<unsigned int>(detail::kMaxSheetColumns))
            throw detail::fileError(path_, QStringLiteral("工作表“%1”超出Excel的范围").arg(name));
        if (static_cast<qint64>(rows) * columns > detail::kMaxXlsDeclaredCells)
            throw detail::tooLarge(path_);

        std::vector<detail::SheetCell> cells;
        // Told in rows, every few thousand cells.
        const unsigned int rowsPerReport = std::max(1u, 4096u / std::max<unsigned int>(1u, columns));
        for (unsigned int row = 0; row < rows; ++row) {
            if (progress && row % rowsPerReport == 0 && !progress(row, rows))
                throw SheetCancelled();
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value{};
                rc = freexl_get_cell_value(handle, row, column, &value);
                if (rc != FREEXL_OK)
                    throw detail::fileError(path_, freexlReason(rc));
                QString text = cellText(value);
                if (!text.isEmpty())
                    cells.push_back({static_cast<int>(row), column, std::move(text),
                                     value.type == FREEXL_CELL_DOUBLE && detail::beyondExactIntegers(value.value.double_value)});
            }
        }
        if (progress && !progress(rows, rows))
            throw SheetCancelled();
        return detail::tableFromCells(path_, name, std::move(cells));
    }

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> copy_; // what FreeXL reads when the file kept its workbook small
    Handle handle_;
    QStringList names_;
};

// SheetJS writes an empty text as a LABEL or a shared string of no characters, and FreeXL takes
// either for a crafted file and gives up on the whole workbook. To the user such a cell is
// simply empty, so the stream FreeXL reads has a BLANK in its place and the empty strings taken
// out of the shared-string table; every record behind them moves, and so do the sheet positions
// that BOUNDSHEET keeps, which FreeXL finds the sheets by.
constexpr quint16 kBiffBof = 0x0809, kBiffBoundSheet = 0x0085, kBiffSst = 0x00FC, kBiffContinue = 0x003C,
                  kBiffLabel = 0x0204, kBiffLabelSst = 0x00FD, kBiffBlank = 0x0201;

struct BiffRecord {
    quint16 type = 0;
    QByteArray body;
    qint64 offset = 0; // in the stream as written
};

quint16 biffU16(const QByteArray& body, qint64 at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(body.constData()) + at);
}

quint32 biffU32(const QByteArray& body, qint64 at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(body.constData()) + at);
}

void putBiffU32(QByteArray& bytes, qint64 at, quint32 value) {
    qToLittleEndian(value, reinterpret_cast<uchar*>(bytes.data()) + at);
}

// The whole records of the stream; what follows the last of them stays as `tail`.
std::vector<BiffRecord> biffRecords(const QByteArray& stream, QByteArray& tail) {
    std::vector<BiffRecord> records;
    const auto* data = reinterpret_cast<const uchar*>(stream.constData());
    qint64 at = 0;
    while (at + 4 <= stream.size()) {
        const quint16 length = qFromLittleEndian<quint16>(data + at + 2);
        if (at + 4 + length > stream.size())
            break;
        records.push_back({qFromLittleEndian<quint16>(data + at), stream.mid(at + 4, length), at});
        at += 4 + length;
    }
    tail = stream.mid(at);
    return records;
}

// The empty strings of a shared-string table (the SST record and the CONTINUE records after it):
// their indices, ascending, and for every record of the table the byte ranges they fill.
struct EmptySharedStrings {
    std::vector<quint32> indices;
    std::vector<std::vector<std::pair<qint64, qint64>>> ranges;
};

// Nothing when the table is laid out in a way this walk does not follow; the stream then stays
// as it was written.
std::optional<EmptySharedStrings> emptySharedStrings(const std::vector<const QByteArray*>& bodies) {
    if (bodies.empty() || bodies.front()->size() < 8)
        return std::nullopt;
    EmptySharedStrings found;
    found.ranges.resize(bodies.size());
    size_t record = 0;
    qint64 at = 8;
    const auto size = [&] { return bodies[record]->size(); };
    const auto nextRecord = [&] {
        if (record + 1 >= bodies.size())
            return false;
        ++record;
        at = 0;
        return true;
    };
    const quint32 unique = biffU32(*bodies.front(), 4);
    for (quint32 index = 0; index < unique; ++index) {
        if (at == size() && !nextRecord())
            break; // fewer strings than the table claims: the rest is FreeXL's to judge
        const size_t first = record;
        const qint64 start = at;
        if (size() - at < 3)
            return std::nullopt;
        const QByteArray& head = *bodies[record];
        const quint16 chars = biffU16(head, at);
        const uchar flags = uchar(head.at(at + 2));
        at += 3;
        qint64 trailing = 0; // formatting runs and phonetic data after the characters
        if (flags & 0x08) {
            if (size() - at < 2)
                return std::nullopt;
            trailing += 4 * qint64(biffU16(head, at));
            at += 2;
        }
        if (flags & 0x04) {
            if (size() - at < 4)
                return std::nullopt;
            trailing += biffU32(head, at);
            at += 4;
        }
        // Characters run on into the next record behind a flags byte of their own.
        qint64 width = (flags & 0x01) ? 2 : 1;
        qint64 left = chars;
        while (left > 0) {
            const qint64 fit = std::min(left, (size() - at) / width);
            at += fit * width;
            left -= fit;
            if (left == 0)
                break;
            if (at != size() || !nextRecord() || size() < 1)
                return std::nullopt;
            width = (bodies[record]->at(0) & 0x01) ? 2 : 1;
            at = 1;
        }
        while (trailing > 0) {
            if (at == size() && !nextRecord())
                return std::nullopt;
            const qint64 step = std::min(trailing, size() - at);
            at += step;
            trailing -= step;
        }
        if (chars == 0) {
            if (record != first)
                return std::nullopt;
            found.indices.push_back(index);
            found.ranges[record].emplace_back(start, at);
        }
    }
    return found;
}

// The stream with its empty texts made blank cells; nothing when it holds none.
std::optional<QByteArray> withEmptyTextsBlank(const QByteArray& stream) {
    QByteArray tail;
    std::vector<BiffRecord> records = biffRecords(stream, tail);
    // Only BIFF8 has shared strings, and only its LABEL a length FreeXL refuses at zero.
    if (records.empty() || records.front().type != kBiffBof || records.front().body.size() < 2 ||
        biffU16(records.front().body, 0) != 0x0600)
        return std::nullopt;

    const auto emptyLabel = [](const BiffRecord& r) {
        return r.type == kBiffLabel && r.body.size() >= 8 && biffU16(r.body, 6) == 0;
    };
    size_t tableFirst = records.size(), tableEnd = records.size();
    EmptySharedStrings empties;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].type != kBiffSst)
            continue;
        std::vector<const QByteArray*> bodies{&records[i].body};
        size_t end = i + 1;
        for (; end < records.size() && records[end].type == kBiffContinue; ++end)
            bodies.push_back(&records[end].body);
        if (std::optional<EmptySharedStrings> found = emptySharedStrings(bodies)) {
            empties = std::move(*found);
            tableFirst = i;
            tableEnd = end;
        }
        break;
    }
    if (empties.indices.empty() && std::none_of(records.begin(), records.end(), emptyLabel))
        return std::nullopt;

    QByteArray out;
    out.reserve(stream.size());
    std::map<qint64, qint64> moved; // where each record started, where it starts now
    std::vector<qint64> sheetPositions;
    for (size_t i = 0; i < records.size(); ++i) {
        BiffRecord& r = records[i];
        moved.emplace(r.offset, out.size());
        if (i >= tableFirst && i < tableEnd) {
            const auto& ranges = empties.ranges[i - tableFirst];
            for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
                r.body.remove(range->first, range->second - range->first);
            if (r.type == kBiffContinue && r.body.isEmpty())
                continue;
            if (r.type == kBiffSst)
                putBiffU32(r.body, 4, biffU32(r.body, 4) - quint32(empties.indices.size()));
        } else if (emptyLabel(r)) {
            r.type = kBiffBlank;
            r.body.truncate(6); // row, column, format
        } else if (r.type == kBiffLabelSst && r.body.size() >= 10 && !empties.indices.empty()) {
            const quint32 index = biffU32(r.body, 6);
            const auto below = std::lower_bound(empties.indices.begin(), empties.indices.end(), index);
            if (below != empties.indices.end() && *below == index) {
                r.type = kBiffBlank;
                r.body.truncate(6);
            } else {
                putBiffU32(r.body, 6, index - quint32(below - empties.indices.begin()));
            }
        }
        if (r.type == kBiffBoundSheet && r.body.size() >= 4)
            sheetPositions.push_back(out.size() + 4);
        uchar header[4];
        qToLittleEndian(r.type, header);
        qToLittleEndian(quint16(r.body.size()), header + 2);
        out.append(reinterpret_cast<const char*>(header), 4);
        out.append(r.body);
    }
    out.append(tail);
    for (qint64 at : sheetPositions) {
        const auto sheet = moved.find(biffU32(out, at));
        if (sheet != moved.end())
            putBiffU32(out, at, quint32(sheet->second));
    }
    return out;
}

// FreeXL reads a workbook stream only from regular sectors, but a writer may keep a small one in
// the mini stream, and a mended stream exists nowhere in the file. Either, padded to the mini
// stream's cutoff, reads like any other in a compound file of our own making: the FAT sectors,
// one directory sector, then the stream. Sectors of 4096 bytes hold what 512 cannot without
// more FAT sectors than the header lists.
std::unique_ptr<QTemporaryFile> regularCopy(const QString& path, QByteArray stream) {
    constexpr qint64 kCutoff = 4096;
    constexpr qint64 kHeaderFatSectors = 109;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kNoStream = 0xFFFFFFFF;
    if (stream.size() < kCutoff)
        stream.append(QByteArray(kCutoff - stream.size(), '\0'));
    const qint64 streamSize = stream.size();

    qint64 sector = 512;
    qint64 streamSectors = 0, fatSectors = 0;
    for (;; sector = 4096) {
        const qint64 perFat = sector / 4;
        streamSectors = (streamSize + sector - 1) / sector;
        fatSectors = (streamSectors + 1 + perFat - 2) / (perFat - 1); // each FAT sector lists itself too
        if (fatSectors <= kHeaderFatSectors)
            break;
        if (sector == 4096)
            throw detail::tooLarge(path);
    }
    stream.append(QByteArray(streamSectors * sector - streamSize, '\0'));

    QByteArray file(sector * (1 + fatSectors + 1 + streamSectors), '\0');
    uchar* d = reinterpret_cast<uchar*>(file.data());
    const auto u16 = [](uchar* at, quint16 v) { qToLittleEndian(v, at); };
    const auto u32 = [](uchar* at, quint32 v) { qToLittleEndian(v, at); };
    static constexpr uchar kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(d, kSignature, sizeof kSignature);
    const quint32 directory = quint32(fatSectors);
    u16(d + 0x18, 0x003E);
    u16(d + 0x1A, sector == 512 ? 3 : 4);
    u16(d + 0x1C, 0xFFFE);
    u16(d + 0x1E, sector == 512 ? 9 : 12);
    u16(d + 0x20, 6);
    u32(d + 0x28, sector == 512 ? 0 : 1); // directory sectors: version 3 leaves it 0
    u32(d + 0x2C, quint32(fatSectors));
    u32(d + 0x30, directory);
    u32(d + 0x38, quint32(kCutoff));
    u32(d + 0x3C, kEnd); // no mini FAT
    u32(d + 0x44, kEnd); // no DIFAT sectors
    for (int i = 0; i < kHeaderFatSectors; ++i)
        u32(d + 0x4C + 4 * i, i < fatSectors ? quint32(i) : kFree);

    // Sector n starts after the header, which fills sector -1.
    const auto at = [&](qint64 n) { return d + sector * (n + 1); };
    uchar* fat = at(0);
    for (qint64 i = 0; i < fatSectors * sector / 4; ++i)
        u32(fat + 4 * i, kFree);
    for (qint64 i = 0; i < fatSectors; ++i)
        u32(fat + 4 * i, kFatSector);
    u32(fat + 4 * directory, kEnd);
    const qint64 firstStream = directory + 1;
    for (qint64 i = 0; i < streamSectors; ++i)
        u32(fat + 4 * (firstStream + i), i + 1 < streamSectors ? quint32(firstStream + i + 1) : kEnd);

    uchar* dir = at(directory);
    for (qint64 e = 0; e < sector / 128; ++e) {
        u32(dir + 128 * e + 68, kNoStream);
        u32(dir + 128 * e + 72, kNoStream);
        u32(dir + 128 * e + 76, kNoStream);
    }
    const auto entry = [&](int index, const QString& name, uchar type, quint32 child, quint32 start, quint32 size) {
        uchar* e = dir + 128 * index;
        for (int i = 0; i < name.size(); ++i)
            u16(e + 2 * i, name.at(i).unicode());
        u16(e + 64, quint16(2 * (name.size() + 1)));
        e[66] = type;
        e[67] = 1;
        u32(e + 76, child);
        u32(e + 116, start);
        u32(e + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(1, QStringLiteral("Workbook"), 2, kNoStream, quint32(firstStream), quint32(streamSize));
    memcpy(at(firstStream), stream.constData(), stream.size());

    auto copy = std::make_unique<QTemporaryFile>();
    if (!copy->open() || copy->write(file) != file.size() || !copy->flush())
        throw detail::fileError(path, QStringLiteral("无法写入临时文件"));
    return copy;
}

} // namespace

std::unique_ptr<Workbook> openXlsWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw detail::fileError(path, QStringLiteral("文件不存在"));

    std::unique_ptr<QTemporaryFile> copy;
    {
        const CompoundFile compound(path);
        const std::vector<QByteArray> streams = compound.workbookStreams();
        for (const QByteArray& stream : streams)
            checkDeclaredSizes(path, stream);
        if (streams.size() == 1) {
            const std::optional<QByteArray> mended = withEmptyTextsBlank(streams.front());
            if (mended || streams.front().size() < 4096)
                copy = regularCopy(path, mended ? *mended : streams.front());
        }
    }

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(copy ? copy->fileName() : path).constData(), &raw);
    // FreeXL wants the handle closed even when opening failed.
    Handle handle(raw);
    if (opened != FREEXL_OK)
        throw detail::fileError(path, freexlReason(opened));
    // A record it could not take makes FreeXL give up, and it may still answer success.
    if (!raw)
        throw detail::fileError(path, QStringLiteral("文件已损坏"));

    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw detail::fileError(path, QStringLiteral("工作簿设有密码"));

    unsigned int count = 0;
    int rc = freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK)
        throw detail::fileError(path, freexlReason(rc));

    QStringList names;
    for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(raw, static_cast<unsigned short>(index), &name);
        if (rc != FREEXL_OK)
            throw detail::fileError(path, freexlReason(rc));
        names.append(name ? QString::fromUtf8(name) : QString());
    }
    return std::make_unique<XlsWorkbook>(path, std::move(handle), std::move(names), std::move(copy));
}

} // namespace tarv::platform
