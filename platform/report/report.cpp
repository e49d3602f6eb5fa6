/*
 * Turns a template and named datasets into pages, and puts them out as pictures, PDF, PNG, HTML,
 * print or a spreadsheet. Pagination comes first: it walks the data rows and records which band
 * stands where, in pages_, and which rows each page holds, in pageRows_. It runs when first needed
 * and again after the template or a dataset is set, so a model whose rows change must be set
 * again. Drawing then goes through the placed bands, expands the placeholders of their objects and
 * fits the texts to their boxes. The spreadsheet skips the pages and reads the model directly, for
 * the fields the template names.
 */
#include "platform/report/report.h"

#include "platform/numbers.h"
#include "platform/report/barcode.h"
#include "platform/spreadsheet/xlsxwriter.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarv::platform::report {

namespace {

// Shared by all reports of the process; while it is null, numbers print through plainNumber() and
// the pattern is ignored.
NumberFormatter numberFormatter = nullptr;

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// Text counts as a number only when the whole of it parses after trimming: "12.50" does, "12 pcs"
// and "1,234" do not. On failure `out` is overwritten as well, so callers must look at the result
// first.
bool numberOf(const QVariant& v, double& out)
{
    if (isNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    bool ok = false;
    const QString text = v.toString().trimmed();
    out = text.toDouble(&ok);
    return ok && !text.isEmpty();
}

// The printed text of a value under a pattern: numbers by the pattern, anything else as it is.
QString shown(const QVariant& v, const QString& pattern)
{
    if (v.isNull()) return {};
    double number = 0;
    if (!pattern.isEmpty() && numberOf(v, number)) return formatNumber(number, pattern);
    return v.toString();
}

// Bands placed for a certain row, whose fields read that row. The summary carries a row too, and
// callers test for it separately.
bool isDataBand(Band::Kind k)
{
    return k == Band::Kind::MasterData || k == Band::Kind::GroupHeader || k == Band::Kind::GroupFooter;
}

// Latin letters and figures come from a Latin face: PDFs whose figures are drawn from the CJK face
// lose them when their text is copied or searched. Chinese falls through to the CJK face.
QFont reportFont(const QString& family)
{
    QStringList families{family};
    for (const QString& fallback : {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")})
        if (!families.contains(fallback)) families << fallback;
    // Runs after the loop, when DejaVu Sans is surely in the list. "Noto Sans CJK SC" starts as
    // CJK, DejaVu and ends as DejaVu, CJK, so figures find the Latin face first.
    if (family.contains(QLatin1String("CJK"))) families.move(0, families.indexOf(QStringLiteral("DejaVu Sans")));
    QFont font;
    font.setFamilies(families);
    return font;
}

// A figure is made smaller before it is broken over lines, but not below this size (points);
// other text keeps to its lines down to a share of its size, unless it is meant to wrap.
constexpr double figureFloorPoints = 4;
// A 12 pt text may shrink to 9 pt before it is broken over more lines.
constexpr double textFloorShare = 0.75;

// Lines as they will be drawn and the room they take, in pixels of the font they were measured
// with.
struct FittedText {
    QStringList lines;
    QSizeF size;
};

// Leading counts only between lines, and a negative one as none: three lines of height 10 with
// leading 2 take 34.
double blockHeight(const QFontMetricsF& fm, qsizetype lines)
{
    return lines * fm.height() + std::max<qsizetype>(0, lines - 1) * std::max(0.0, fm.leading());
}

// Spaces at the end of a line are dropped first; otherwise the space at which a line was broken
// would count towards its width and could make a fitting text seem too wide.
FittedText measured(const QFontMetricsF& fm, QStringList lines)
{
    double widest = 0;
    for (QString& l : lines) {
        while (l.endsWith(u' ')) l.chop(1);
        widest = std::max(widest, fm.horizontalAdvance(l));
    }
    // Taken before the list is moved into the result.
    const qsizetype count = lines.size();
    return {std::move(lines), QSizeF(widest, blockHeight(fm, count))};
}

// The text broken into lines no wider than `width`, between words where it can, else anywhere.
FittedText brokenText(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A text layout handles one paragraph, so line breaks in the text are split off beforehand.
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            // An empty paragraph stays as an empty line and keeps its height.
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line is read: it decides how many characters the
            // line takes.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return measured(QFontMetricsF(font), lines);
}

// The largest size, from the template's down, at which the text fits its room: on its own lines
// first, else broken over more once the size is down to `floorPixels`. Nothing is ever cut off.
FittedText fitText(const QString& text, QFont& font, int pixels, int floorPixels, const QSizeF& room)
{
    auto fits = [&room](const FittedText& t) { return t.size.width() <= room.width() && t.size.height() <= room.height(); };
    FittedText last;
    // With 20 pixels and a floor of 15, sizes 20 to 16 are tried on the text's own lines only;
    // from 15 down each size is tried unbroken, then broken. The font is left at the size that was
    // chosen, which the caller reads back. If even one pixel does not fit, the last attempt is
    // returned.
    for (int px = pixels; px >= 1; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        last = measured(fm, text.split(u'\n'));
        if (fits(last)) return last;
        if (px <= floorPixels) {
            last = brokenText(text, font, room.width());
            if (fits(last)) return last;
        }
    }
    return last;
}

} // namespace

// A point is 1/72 inch: 9 pt at 10 dots per mm gives 31.75 pixels.
double pointsToPixels(double points, double dotsPerMm)
{
    return points / 72.0 * 25.4 * dotsPerMm;
}

// Passing null brings back the plain form.
void setNumberFormatter(NumberFormatter formatter)
{
    numberFormatter = formatter;
}

QString formatNumber(double value, const QString& pattern)
{
    return numberFormatter ? numberFormatter(value, pattern) : plainNumber(value);
}

Report::Report() = default;
Report::~Report() = default;

void Report::load(const QString& path)
{
    path_ = path;
    // The folder above the template's own: "/app/reports/bill.json" gives "/app". Relative picture
    // files are looked up there. A folder that is already set is kept, so loading a second
    // template does not move it.
    if (baseFolder_.isEmpty()) baseFolder_ = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
    setTemplate(loadTemplate(path));
    // Must follow setTemplate(), which resets the flag.
    templateMissing_ = !QFileInfo::exists(path);
}

// The placed bands point into the old template, so pages_ may not be read again before paginate()
// has run; clearing paginated_ sees to that.
void Report::setTemplate(Template t)
{
    template_ = std::move(t);
    templateMissing_ = false;
    paginated_ = false;
}

// Variables are read when a text is expanded, and band heights do not depend on text, so the pages
// stay laid out.
void Report::setVariable(const QString& name, const QString& value)
{
    variables_.insert(name, value);
}

void Report::clearVariables()
{
    variables_.clear();
}

// The model is not owned: it must live as long as the dataset is in use. Column captions, in lower
// case, become the field names, so they must be in place before this call.
void Report::setDataset(const QString& name, const QAbstractItemModel* model)
{
    Dataset d;
    d.model = model;
    if (model)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->headerData(c, Qt::Horizontal).toString().toLower();
            // Of two columns with the same caption the first keeps the name.
            if (!d.columns.contains(field)) d.columns.insert(field, c);
        }
    // Names are keyed in lower case; setting "Lines" replaces "lines".
    datasets_.insert(name.toLower(), d);
    paginated_ = false;
}

void Report::clearDatasets()
{
    datasets_.clear();
    paginated_ = false;
}

// Shifts the drawing only. The offset is added to the margins when a page is drawn, so pagination
// stays valid.
void Report::setOffset(double x, double y)
{
    offsetX_ = x;
    offsetY_ = y;
}

// The length of a roll follows from its contents, so it has to be paginated first. A sheet has a
// fixed size, with its sides swapped for landscape.
QSizeF Report::pageSize()
{
    if (template_.roll) {
        if (!paginated_) paginate();
        return QSizeF(template_.pageWidth, rollLength_);
    }
    return template_.landscape ? QSizeF(template_.pageHeight, template_.pageWidth) : QSizeF(template_.pageWidth, template_.pageHeight);
}

// An unknown dataset or one without a model has no rows.
int Report::rowCount(const QString& dataset) const
{
    const auto it = datasets_.constFind(dataset.toLower());
    return it == datasets_.constEnd() || !it->model ? 0 : it->model->rowCount();
}

// A reference is returned, so a template without a data band needs an empty string that outlives
// the call.
const QString& Report::masterDataset() const
{
    static const QString none;
    const Band* master = template_.band(Band::Kind::MasterData);
    return master ? master->dataset : none;
}

// Where every band of every page goes, from the band heights alone; nothing is drawn.
void Report::paginate()
{
    pages_.clear();
    pageRows_.clear();
    const double height = template_.printableHeight();
    const Band* title = template_.band(Band::Kind::ReportTitle);
    const Band* pageHeader = template_.band(Band::Kind::PageHeader);
    const Band* columnHeader = template_.band(Band::Kind::ColumnHeader);
    const Band* groupHeader = template_.band(Band::Kind::GroupHeader);
    const Band* master = template_.band(Band::Kind::MasterData);
    const Band* groupFooter = template_.band(Band::Kind::GroupFooter);
    const Band* summary = template_.band(Band::Kind::Summary);
    const Band* pageFooter = template_.band(Band::Kind::PageFooter);
    // The lower edge for bands, measured like y from the top margin. On a sheet the footer's room
    // is set aside: 277 mm printable with a 10 mm footer leaves 267. A roll has in effect no edge,
    // so its bands all stay on one page; the quarter leaves headroom for sums.
    const double bottom = template_.roll ? std::numeric_limits<double>::max() / 4 : height - (pageFooter ? pageFooter->height : 0);

    std::vector<Placed> page;
    double y = 0;
    int firstRow = -1, rowsOnPage = 0;
    // Every page begins with the page header, and the column header when there is a data band; the
    // title stands above them on the first page only.
    auto startPage = [&](bool withTitle) {
        page.clear();
        y = 0;
        firstRow = -1;
        rowsOnPage = 0;
        if (withTitle && title) {
            page.push_back({title, -1, 0, y});
            y += title->height;
        }
        if (pageHeader) {
            page.push_back({pageHeader, -1, 0, y});
            y += pageHeader->height;
        }
        if (columnHeader && master) {
            page.push_back({columnHeader, -1, 0, y});
            y += columnHeader->height;
        }
    };
    auto endPage = [&] {
        // On a sheet the footer sits at the bottom however little the page holds; on a roll it
        // follows the last band.
        if (pageFooter) page.push_back({pageFooter, -1, 0, template_.roll ? y : bottom});
        // With margins of 5 each, contents of 80 and a footer of 10, the roll is 100 mm long.
        if (template_.roll) rollLength_ = template_.marginTop + y + (pageFooter ? pageFooter->height : 0) + template_.marginBottom;
        pages_.push_back(page);
        // First row and number of rows, which page footers total over and page headers read from.
        // A page without data rows stores 0 and 0.
        pageRows_.push_back({firstRow < 0 ? 0 : firstRow, rowsOnPage});
    };
    // A band that does not fit below what is placed goes to the next page (unless the page is
    // still empty of data, when it is placed anyway, so that a band taller than a page cannot
    // loop for ever).
    auto place = [&](const Band* band, int row, int column, bool advance) {
        // The small tolerance keeps a band that fills the page exactly from being pushed over by
        // rounding in the summed heights.
        if (y + band->height > bottom + 1e-9 && rowsOnPage > 0) {
            endPage();
            startPage(false);
        }
        page.push_back({band, row, column, y});
        if (advance) y += band->height;
    };

    startPage(true);
    const int rows = master ? rowCount(master->dataset) : 0;
    QString previousGroup;
    for (int r = 0; r < rows; ++r) {
        if (groupHeader && !groupHeader->group.isEmpty()) {
            // A group is a run of neighbouring rows with the same expanded text, so the model has
            // to be sorted by it: a value that comes back later opens a new group.
            const QString g = expand(groupHeader->group, {}, 0, r, *groupHeader);
            // The first row is tested on its own, because its group text may be empty and so equal
            // the initial previousGroup.
            if (r == 0 || g != previousGroup) place(groupHeader, r, 0, true);
            previousGroup = g;
        }
        // Labels fill a line left to right; the line advances after its last column.
        const int column = master->columns > 1 ? r % master->columns : 0;
        // With 3 columns and 7 rows, the lines end after rows 2, 5 and 6 (counted from 0). The
        // last row ends its line even when columns are left, so that what follows starts below it.
        const bool lastInLine = master->columns <= 1 || column == master->columns - 1 || r == rows - 1;
        // Only the first label of a line may move to a new page; the others are put beside it at
        // the same y, so a line of labels is not split between pages.
        if (column == 0 || master->columns <= 1) {
            place(master, r, column, lastInLine);
        } else {
            page.push_back({master, r, column, y});
            if (lastInLine) y += master->height;
        }
        // Comes after placing, since that may have started a new page and reset both counters; the
        // row must count for the page it landed on.
        if (firstRow < 0) firstRow = r;
        ++rowsOnPage;
        if (groupFooter && groupHeader && !groupHeader->group.isEmpty()) {
            // Looks one row ahead; the test for the last row comes first so that no row beyond the
            // end is read.
            const bool groupEnds = r == rows - 1 || expand(groupHeader->group, {}, 0, r + 1, *groupHeader) != previousGroup;
            // Carries the group's last row, from which aggregate() walks back to the start of the
            // group.
            if (groupEnds) place(groupFooter, r, 0, true);
        }
    }
    if (summary) {
        // Here an already placed header is enough to move on to a new page. It happens at most
        // once, so a summary taller than a page is still placed.
        if (y + summary->height > bottom + 1e-9 && !page.empty()) {
            endPage();
            startPage(false);
        }
        // Fields in the summary read the last data row.
        page.push_back({summary, rows > 0 ? rows - 1 : -1, 0, y});
        y += summary->height;
    }
    // Runs without data rows as well, so there is at least one page.
    endPage();
    paginated_ = true;
}

int Report::pageCount()
{
    if (!paginated_) paginate();
    return static_cast<int>(pages_.size());
}

// Gives an empty list for a page out of range. The bands pointed to belong to the template and are
// valid until another one is set.
const std::vector<Report::Placed>& Report::placedBands(int page)
{
    static const std::vector<Placed> none;
    if (!paginated_) paginate();
    return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page] : none;
}

// Dataset and field names are matched without regard to case. An unknown name, a missing model or
// a row out of range prints as nothing.
QString Report::fieldValue(const QString& dataset, const QString& field, int row, const QString& pattern) const
{
    const auto it = datasets_.constFind(dataset.toLower());
    if (it == datasets_.constEnd() || !it->model || row < 0 || row >= it->model->rowCount()) return {};
    const int column = it->columns.value(field.toLower(), -1);
    if (column < 0) return {};
    return shown(it->model->data(it->model->index(row, column)), pattern);
}

// A field outside the data band reads the page's first row, as a header shows the document's
// number from its lines.
int Report::rowOutsideBand(const QString& dataset, int page, int row) const
{
    if (row >= 0) return row;
    // Only the data band's dataset is tied to pages; other datasets, and pages without data rows,
    // read row 0.
    if (page >= 0 && page < static_cast<int>(pageRows_.size()) && dataset.compare(masterDataset(), Qt::CaseInsensitive) == 0)
        return pageRows_[page].second > 0 ? pageRows_[page].first : std::max(0, pageRows_[page].first - 1);
    return 0;
}

// SUM(dataset.field) and COUNT(dataset): in a page footer over the page's rows, in a group
// footer over its group's, else over all.
QString Report::aggregate(const QString& call, int page, int row, const Band& band, const QString& pattern) const
{
    // expand() has already checked for the opening bracket and the closing one at the end.
    // "SUM(lines.qty)" splits into SUM, "lines" and "qty"; "COUNT(lines)" has no dot and leaves
    // the field empty.
    const qsizetype open = call.indexOf(u'(');
    const QString function = call.left(open).trimmed().toUpper();
    const QString argument = call.mid(open + 1, call.size() - open - 2).trimmed();
    const qsizetype dot = argument.indexOf(u'.');
    const QString dataset = dot < 0 ? argument : argument.left(dot);
    const QString field = dot < 0 ? QString() : argument.mid(dot + 1);
    // The whole dataset, unless one of the cases below narrows it.
    int first = 0, count = rowCount(dataset);
    const bool master = dataset.compare(masterDataset(), Qt::CaseInsensitive) == 0;
    const Band* groupHeader = template_.band(Band::Kind::GroupHeader);
    // Needs pageRows_, so the pages must have been laid out by now.
    if (master && band.kind == Band::Kind::PageFooter && page >= 0 && page < static_cast<int>(pageRows_.size())) {
        first = pageRows_[page].first;
        count = pageRows_[page].second;
    } else if (master && band.kind == Band::Kind::GroupFooter && row >= 0 && groupHeader && !groupHeader->group.isEmpty()) {
        const QString group = expand(groupHeader->group, {}, 0, row, *groupHeader);
        // Walks up from the footer's row while the group text stays the same: from row 6, with
        // rows 4 to 6 alike, first becomes 4 and count 3.
        first = row;
        while (first > 0 && expand(groupHeader->group, {}, 0, first - 1, *groupHeader) == group) --first;
        count = row - first + 1;
    }
    if (function == QLatin1String("COUNT")) return shown(count, pattern);
    const auto it = datasets_.constFind(dataset.toLower());
    if (it == datasets_.constEnd() || !it->model) return shown(0, pattern);
    const int column = it->columns.value(field.toLower(), -1);
    double sum = 0;
    // An unknown field skips the loop and gives 0; cells that are not numbers add nothing.
    for (int r = first; r < first + count && column >= 0; ++r) {
        double v = 0;
        if (numberOf(it->model->data(it->model->index(r, column)), v)) sum += v;
    }
    return shown(sum, pattern.isEmpty() ? QString() : pattern);
}

// The text with every placeholder replaced by its value, printed as it is.
QString Report::expand(const QString& text, const QString& pattern, int page, int row, const Band& band) const
{
    // Copies plain text and replaces each bracketed name in one pass from left to right.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'[', i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        const qsizetype close = text.indexOf(u']', open + 1);
        // An opening bracket without a closing one is printed as text, with all that follows it.
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        // The order of these tests matters. Built-in names come first and hide variables of the
        // same name; they are matched by exact case. Calls come before dotted names, as
        // SUM(lines.qty) contains a dot as well. Whatever is left is looked up as a variable.
        if (name == QLatin1String("Page")) out += QString::number(page + 1);
        else if (name == QLatin1String("TotalPages")) out += QString::number(pages_.size());
        else if (name == QLatin1String("Date")) out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (name == QLatin1String("Time")) out += QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        else if (name == QLatin1String("Line")) out += row >= 0 ? QString::number(row + 1) : QString();
        else if (name.contains(u'(') && name.endsWith(u')')) out += aggregate(name, page, row, band, pattern);
        else if (const qsizetype dot = name.indexOf(u'.'); dot > 0) out += fieldValue(name.left(dot), name.mid(dot + 1), rowOutsideBand(name.left(dot), page, row), pattern);
        else out += shown(variables_.value(name), pattern);
        // Goes on behind the placeholder, so brackets inside an inserted value are printed and not
        // expanded again.
        i = close + 1;
    }
    return out;
}

// Draws one object, its place given in mm from the band's corner. Without a painter only texts are
// worked on, and just measured; with `drawn` set, each non-empty text is recorded as it was
// fitted.
void Report::drawObject(QPainter* p, const Object& o, double left, double top, int page, int row, const Band& band, double dotsPerMm,
                        std::vector<DrawnText>* drawn)
{
    auto px = [dotsPerMm](double mm) { return mm * dotsPerMm; };
    const QRectF rect(px(left + o.x), px(top + o.y), px(o.width), px(o.height));
    if (o.type != Object::Type::Text && !p) return;
    // At least one device pixel, so thin lines stay visible: 0.1 mm at 96 dpi would be only 0.38.
    QPen pen(Qt::black, std::max(1.0, px(o.lineWidth)));
    switch (o.type) {
    case Object::Type::Line:
        p->setPen(pen);
        p->drawLine(QPointF(px(left + o.x), px(top + o.y)), QPointF(px(left + o.x2), px(top + o.y2)));
        return;
    case Object::Type::Rect:
        if (o.fill.isValid()) p->fillRect(rect, o.fill);
        // A filled box without a frame gets no outline; one without a fill is outlined in any
        // case.
        p->setPen(o.frame.isEmpty() && o.fill.isValid() ? QPen(Qt::NoPen) : pen);
        p->drawRect(rect);
        return;
    case Object::Type::Picture: {
        QString file = o.file;
        // A field takes precedence over the fixed file, so the picture can change from row to row.
        if (!o.field.isEmpty()) file = expand(o.field, {}, page, row, band);
        if (file.isEmpty()) return;
        const QString full = QDir::isAbsolutePath(file) ? file : baseFolder_ + QLatin1Char('/') + file;
        const QImage image(full);
        // A picture that cannot be read leaves its place blank.
        if (image.isNull()) return;
        // Keeps the proportions, at the top left of the box: a square picture in a 40 x 20 box is
        // drawn 20 x 20.
        const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        p->drawImage(QRectF(rect.topLeft(), fitted), image);
        return;
    }
    case Object::Type::Barcode: {
        const QString data = expand(o.text, {}, page, row, band);
        drawBarcode(*p, rect, o.symbology, data, o.showText, pointsToPixels(template_.font.size, dotsPerMm));
        return;
    }
    case Object::Type::Text:
        break;
    }
    if (p) {
        // Fill, then frame, then text, so that the fill covers neither of the others.
        if (o.fill.isValid()) p->fillRect(rect, o.fill);
        if (!o.frame.isEmpty()) {
            p->setPen(pen);
            if (o.frame.contains(u'l')) p->drawLine(rect.topLeft(), rect.bottomLeft());
            if (o.frame.contains(u't')) p->drawLine(rect.topLeft(), rect.topRight());
            if (o.frame.contains(u'r')) p->drawLine(rect.topRight(), rect.bottomRight());
            if (o.frame.contains(u'b')) p->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
    }
    const QString text = expand(o.text, o.pattern, page, row, band);
    // Fill and frame are drawn by now, so an empty cell still shows its box.
    if (text.isEmpty()) return;
    QFont font = reportFont(o.font.family.isEmpty() ? template_.font.family : o.font.family);
    font.setBold(o.font.bold);
    font.setItalic(o.font.italic);
    font.setUnderline(o.font.underline);
    // A size of 0 takes the template's.
    const double points = o.font.size > 0 ? o.font.size : template_.font.size;
    const int pixels = std::max(1, int(std::lround(pointsToPixels(points, dotsPerMm))));
    const bool figure = !o.pattern.isEmpty();
    // At 12 pt a figure may shrink to 4 pt before it is broken, a plain text to 9 pt, while a
    // wrapping text is broken at its full size.
    const double floorPoints = figure ? figureFloorPoints : o.wrap ? points : points * textFloorShare;
    // The floor may not exceed the starting size; otherwise a figure set smaller than 4 pt would
    // have a floor above it.
    const int floorPixels = std::min(pixels, std::max(1, int(std::lround(pointsToPixels(floorPoints, dotsPerMm)))));
    // A little room inside the frame, as a form's cell has; a box too narrow for it keeps its width.
    QRectF inner = rect.adjusted(px(0.8), 0, -px(0.8), 0);
    if (inner.width() <= 0) inner = rect;
    const FittedText fitted = fitText(text, font, pixels, floorPixels, inner.size());
    // Recorded with or without a painter. The entry points to the object in the template, so it
    // must not be kept past a change of template.
    if (drawn) drawn->push_back({&o, text, inner, figure, font.pixelSize(), fitted.lines, fitted.size});
    if (!p) return;
    p->setFont(font);
    p->setPen(o.color.isValid() ? o.color : QColor(Qt::black));
    p->save();
    // Clips to the full box, not the narrower inner one; save and restore keep the clip from
    // reaching the next object.
    p->setClipRect(rect);
    // The lines are already broken to fit, so they are joined with line breaks and drawn as they
    // are.
    p->drawText(inner, int(o.align), fitted.lines.join(u'\n'));
    p->restore();
}

// The one walk over a page for both drawing and measuring, which is why the two agree on sizes and
// line breaks. A page out of range does nothing.
void Report::layOutPage(int index, QPainter* painter, double dotsPerMm, std::vector<DrawnText>* drawn)
{
    if (!paginated_) paginate();
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    if (painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    const double left = template_.marginLeft + offsetX_;
    const double top = template_.marginTop + offsetY_;
    for (const Placed& placed : pages_[index]) {
        const Band& band = *placed.band;
        double x = left;
        if (band.kind == Band::Kind::MasterData && band.columns > 1) {
            // Without a set width the columns share the printable width: 190 mm with 3 columns and
            // gaps of 5 gives 60 each, and the third starts 130 mm from the left.
            const double width = band.columnWidth > 0 ? band.columnWidth
                                                      : (template_.printableWidth() - band.columnGap * (band.columns - 1)) / band.columns;
            x += placed.column * (width + band.columnGap);
        }
        // Headers and footers of the page pass -1, which lets rowOutsideBand() choose the row.
        const int row = isDataBand(band.kind) || band.kind == Band::Kind::Summary ? placed.row : -1;
        for (const Object& o : band.objects) drawObject(painter, o, x, top + placed.y, index, row, band, dotsPerMm, drawn);
    }
    if (painter) painter->restore();
}

void Report::renderPage(int index, QPainter& painter, double dotsPerMm)
{
    layOutPage(index, &painter, dotsPerMm, nullptr);
}

// Sizes and boxes come back in pixels at the given resolution; divide by dotsPerMm to get mm.
std::vector<Report::DrawnText> Report::drawnTexts(int page, double dotsPerMm)
{
    std::vector<DrawnText> out;
    layOutPage(page, nullptr, dotsPerMm, &out);
    return out;
}

QImage Report::pageImage(int index, double dotsPerInch)
{
    const double dotsPerMm = dotsPerInch / 25.4;
    const QSizeF size = pageSize();
    // Rounded up so that the edge of the page is not lost: A4 at 96 dpi is 793.7 x 1122.5 and
    // becomes 794 x 1123.
    QImage image(QSize(int(std::ceil(size.width() * dotsPerMm)), int(std::ceil(size.height() * dotsPerMm))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    renderPage(index, p, dotsPerMm);
    return image;
}

bool Report::exportPages(QPagedPaintDevice& device, double dotsPerMm)
{
    QPainter p;
    if (!p.begin(&device)) return false;
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on.
        if (i > 0) device.newPage();
        renderPage(i, p, dotsPerMm);
    }
    return p.end();
}

bool Report::exportPdf(const QString& path)
{
    QPdfWriter pdf(path);
    // Must match the dots per mm passed to exportPages() below, or the contents would not be to
    // scale.
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(pageSize(), QPageSize::Millimeter));
    // The template's margins are added when drawing; margins of the device would come on top of
    // them. Page size and margins are set before painting begins.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("tarvdesk"));
    return exportPages(pdf, 300 / 25.4);
}

// The pattern needs "%1" when there is more than one page, so that each gets its own file. Stops
// at the first page that cannot be saved; files written before it stay.
bool Report::exportPng(const QString& pathPattern, double dotsPerInch)
{
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        const QString file = pathPattern.contains(QLatin1String("%1")) ? QString(pathPattern).replace(QLatin1String("%1"), QString::number(i + 1))
                                                                       : pathPattern;
        if (!pageImage(i, dotsPerInch).save(file, "PNG")) return false;
    }
    return true;
}

// Builds each page from boxes placed in mm. Texts come from drawnTexts(), barcodes are given as
// their plain data, and lines, rectangles and pictures are not written.
bool Report::exportHtml(const QString& path)
{
    auto escaped = [](const QString& s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>"
                                  ".page{position:relative;background:#fff;margin:8px auto;border:1px solid #ccc}"
                                  ".o{position:absolute;white-space:nowrap;font-family:sans-serif}"
                                  "</style></head><body>\n");
    auto box = [](const Object& o, double x, double y, double w, double h, double fontMm, const QString& content) {
        const QString align = o.align & Qt::AlignRight ? QStringLiteral("right") : o.align & Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left");
        // The texts go in last and in a single arg() call, so a "%1" inside a value is not
        // mistaken for a placeholder.
        return QStringLiteral("<div class=\"o\" style=\"left:%1mm;top:%2mm;width:%3mm;height:%4mm;font-size:%5mm;text-align:%6;%7\">%8</div>\n")
            .arg(x)
            .arg(y)
            .arg(w)
            .arg(h)
            .arg(fontMm)
            .arg(align, o.font.bold ? QStringLiteral("font-weight:bold") : QString(), content);
    };
    // Texts at the size the print fits them to, so the page shows every figure whole.
    constexpr double dotsPerMm = 10;
    const QSizeF size = pageSize();
    // Makes sure the pages are laid out before pages_ is read directly below.
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n").arg(size.width()).arg(size.height());
        for (const Placed& placed : pages_[i]) {
            const Band& band = *placed.band;
            const int row = isDataBand(band.kind) || band.kind == Band::Kind::Summary ? placed.row : -1;
            // The same placing as in layOutPage(); a change to columns, margins or offset has to
            // be made in both.
            double x = template_.marginLeft + offsetX_;
            if (band.kind == Band::Kind::MasterData && band.columns > 1) {
                const double width = band.columnWidth > 0 ? band.columnWidth
                                                          : (template_.printableWidth() - band.columnGap * (band.columns - 1)) / band.columns;
                x += placed.column * (width + band.columnGap);
            }
            for (const Object& o : band.objects) {
                if (o.type != Object::Type::Barcode) continue;
                const QString text = expand(o.text, {}, i, row, band);
                if (text.isEmpty()) continue;
                const double points = o.font.size > 0 ? o.font.size : template_.font.size;
                // Font size in mm: 12 pt is about 4.23.
                html += box(o, x + o.x, template_.marginTop + offsetY_ + placed.y + o.y, o.width, o.height, points * 25.4 / 72, escaped(text));
            }
        }
        for (const DrawnText& t : drawnTexts(i, dotsPerMm)) {
            QStringList lines;
            for (const QString& l : t.lines) lines << escaped(l);
            // The box already includes margins, offset and column, so it only has to be turned
            // from pixels back into mm.
            html += box(*t.object, t.room.x() / dotsPerMm, t.room.y() / dotsPerMm, t.room.width() / dotsPerMm, t.room.height() / dotsPerMm,
                        t.pixelSize / dotsPerMm, lines.join(QStringLiteral("<br>")));
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    // Writes to a temporary file that replaces the target on commit, so a failed export leaves an
    // existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(html.toUtf8());
    return f.commit();
}

namespace {

struct PrintedField {
    QString field; // lower case, as the dataset's columns are keyed
    // Empty when no header text stands over the field; the sheet then uses the model's own
    // caption.
    QString caption;
};

// The fields of `dataset` the template prints row by row, left to right as the data band places
// them, each under the column header text standing over it. Sums and counts are not fields: a
// column printed only as its total is not a column of the sheet.
std::vector<PrintedField> printedFields(const Template& t, const QString& dataset)
{
    const QString wanted = dataset.toLower();
    const Band* header = t.band(Band::Kind::ColumnHeader);
    const auto captionOver = [header](const Object& o) {
        if (!header) return QString();
        // A header text belongs to the field whose middle it covers: a field at 20, 10 wide, has
        // its middle at 25 and matches a header from 18 to 40. Header texts with placeholders are
        // passed over.
        const double middle = o.x + o.width / 2;
        for (const Object& h : header->objects)
            if (h.type == Object::Type::Text && !h.text.contains(u'[') && h.x <= middle && middle <= h.x + h.width) return h.text.trimmed();
        return QString();
    };
    std::vector<PrintedField> out;
    for (const Band& band : t.bands) {
        std::vector<const Object*> objects;
        for (const Object& o : band.objects) objects.push_back(&o);
        // Sorted by left edge, while objects at the same x keep the template's order. Pointers are
        // sorted, so the template itself is not changed.
        std::stable_sort(objects.begin(), objects.end(), [](const Object* a, const Object* b) { return a->x < b->x; });
        for (const Object* o : objects) {
            QStringList names;
            // One text may name several fields: "[a.x] [a.y]" gives both.
            for (qsizetype open = o->text.indexOf(u'['); open >= 0; open = o->text.indexOf(u'[', open + 1)) {
                const qsizetype close = o->text.indexOf(u']', open + 1);
                if (close < 0) break;
                names << o->text.mid(open + 1, close - open - 1).trimmed();
            }
            // The field is stored with its brackets, which are taken off here.
            if (!o->field.isEmpty()) names << o->field.mid(1, o->field.size() - 2).trimmed();
            for (const QString& name : names) {
                const qsizetype dot = name.indexOf(u'.');
                // Passes over variables and built-ins, which have no dot, as well as calls and
                // fields of other datasets.
                if (dot <= 0 || name.contains(u'(') || name.left(dot).toLower() != wanted) continue;
                const QString field = name.mid(dot + 1).toLower();
                // A field printed more than once becomes one column, at its first place and with
                // the caption found there.
                if (std::none_of(out.begin(), out.end(), [&](const PrintedField& f) { return f.field == field; }))
                    out.push_back({field, band.kind == Band::Kind::MasterData ? captionOver(*o) : QString()});
            }
        }
    }
    return out;
}

} // namespace

// Only what the template prints: the dataset behind a print often carries more (prices, costs)
// than the operator may see, and the template chosen for the operator leaves those out.
void Report::exportXlsx(const QString& dataset, const QString& path)
{
    XlsxSheet sheet;
    const auto it = datasets_.constFind(dataset.toLower());
    if (it != datasets_.constEnd() && it->model) {
        const QAbstractItemModel* m = it->model;
        std::vector<int> columns;
        for (const PrintedField& f : printedFields(template_, dataset)) {
            const auto c = it->columns.constFind(f.field);
            // A field the template names but the model lacks gets no column.
            if (c == it->columns.constEnd()) continue;
            // The column list and the sheet's captions, formats and widths grow together, one
            // entry per field, and must stay the same length.
            columns.push_back(*c);
            sheet.captions << (f.caption.isEmpty() ? m->headerData(*c, Qt::Horizontal).toString() : f.caption);
            sheet.numberFormats << QString();
            sheet.widths << 12;
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            QVariantList values;
            // Values come straight from the model, without the template's patterns, so numbers are
            // not turned into formatted text.
            for (const int c : columns) values << m->data(m->index(r, c));
            sheet.rows << values;
        }
    }
    // Reached for an unknown dataset too, which gives a sheet without columns or rows.
    writeXlsxSheet(sheet, path);
}

bool Report::print(QPrinter& printer, int copies)
{
    // Full page with no margins, because the template's own margins are added when drawing. All of
    // this is set before painting begins.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pageSize(), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const double dotsPerMm = printer.resolution() / 25.4;
    const int pages = pageCount();
    // Copies made here: not every printer driver honours a copy count.
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int i = 0; i < pages; ++i) {
            // A new page before all but the very first: two copies of three pages ask for five.
            if (copy > 0 || i > 0) printer.newPage();
            renderPage(i, p, dotsPerMm);
        }
    return p.end();
}

} // namespace tarv::platform::report
