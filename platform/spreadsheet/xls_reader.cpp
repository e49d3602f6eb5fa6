// Excel 97-2003 workbooks through FreeXL.

#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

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

class XlsWorkbook final : public Workbook {
public:
    XlsWorkbook(QString path, Handle handle, QStringList names)
        : path_(std::move(path)), handle_(std::move(handle)), names_(std::move(names)) {}

    QStringList sheetNames() const override { return names_; }

    SheetTable readSheet(const QString& name) const override {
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

        std::vector<detail::SheetCell> cells;
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value{};
                rc = freexl_get_cell_value(handle, row, column, &value);
                if (rc != FREEXL_OK)
                    throw detail::fileError(path_, freexlReason(rc));
                QString text = cellText(value);
                if (!text.isEmpty())
                    cells.push_back({static_cast<int>(row), column, std::move(text)});
            }
        }
        return detail::tableFromCells(path_, name, std::move(cells));
    }

private:
    QString path_;
    Handle handle_;
    QStringList names_;
};

} // namespace

std::unique_ptr<Workbook> openXlsWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw detail::fileError(path, QStringLiteral("文件不存在"));

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    // FreeXL wants the handle closed even when opening failed.
    Handle handle(raw);
    if (opened != FREEXL_OK)
        throw detail::fileError(path, freexlReason(opened));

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
    return std::make_unique<XlsWorkbook>(path, std::move(handle), std::move(names));
}

} // namespace tarv::platform
