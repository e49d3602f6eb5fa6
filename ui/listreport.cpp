/*
 * Builds a list's printed form in code and shows it in the preview. listReportTemplate stacks the
 * bands in the order title, page header, captions, rows, totals, page footer; the two page bands
 * appear only when the list calls for them. One running x gives a column's caption, cell and total
 * the same left edge, so the three line up. previewListReport sets that template on a report, adds
 * the variables and the query, and passes it to previewReport.
 */
#include "ui/listreport.h"

#include "foundation/db/dbo.h"
#include "foundation/services/rounding.h"
#include "foundation/services/session.h"
#include "platform/report/report.h"
#include "ui/formats.h"
#include "ui/report.h"

#include <algorithm>

namespace tarv::ui {

namespace {

namespace rp = platform::report;

rp::Band band(rp::Band::Kind kind, double height, const QString& dataset = {})
{
    rp::Band b;
    b.kind = kind;
    b.height = height;
    b.dataset = dataset;
    return b;
}

rp::Object text(double x, double y, double width, double height, const QString& content, Qt::Alignment align,
                bool framed = false, bool bold = false, const QString& pattern = {})
{
    rp::Object o;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.text = content;
    o.align = align | Qt::AlignVCenter;
    o.pattern = pattern;
    o.font.bold = bold;
    if (framed) o.frame = QStringLiteral("ltrb");
    return o;
}

constexpr double lineNumberWidth = 10;

} // namespace

ListPatterns listPatterns(const foundation::SystemParameters& s)
{
    // Filled by position as amount, quantity, price; all three are strings, so a swapped order
    // would still compile.
    return {foundation::amountTotalDisplayPattern(s.totalDecimals.toInt()), foundation::quantityDisplayPattern(s.quantityDecimals),
            costPriceDisplayPattern(s, false)};
}

rp::Template listReportTemplate(const ListReport& list)
{
    rp::Template t;
    t.landscape = true;
    const double w = t.printableWidth();
    const QString total = QStringLiteral("合计");

    std::vector<rp::Object> header;
    if (!list.leftHeader.isEmpty()) header.push_back(text(0, 0, w / 2, 6, list.leftHeader, Qt::AlignLeft));
    if (!list.rightHeader.isEmpty()) {
        // With both headers each gets half the width; a right header alone starts at 0 and takes
        // all of it.
        const double x = list.leftHeader.isEmpty() ? 0 : w / 2;
        header.push_back(text(x, 0, w - x, 6, list.rightHeader, Qt::AlignRight));
    }
    // 12 mm hold the 10 mm heading; 20 leave room for the 6 mm header line placed at 12, which
    // ends at 18.
    rp::Band title = band(rp::Band::Kind::ReportTitle, list.headerOnEveryPage || header.empty() ? 12 : 20);
    rp::Object heading = text(0, 0, w, 10, list.title, Qt::AlignHCenter, false, true);
    heading.font.size = 14;
    title.objects.push_back(heading);
    t.bands.push_back(title);
    if (!header.empty()) {
        if (list.headerOnEveryPage) {
            rp::Band page = band(rp::Band::Kind::PageHeader, 7);
            page.objects = header;
            t.bands.push_back(page);
        } else {
            // The header was built at y 0 for a page band of its own; here it moves below the
            // heading. The title is still the last band at this point.
            for (rp::Object& o : header) o.y = 12;
            t.bands.back().objects.insert(t.bands.back().objects.end(), header.begin(), header.end());
        }
    }

    rp::Band captions = band(rp::Band::Kind::ColumnHeader, 7);
    rp::Band rows = band(rp::Band::Kind::MasterData, 6, list.dataset);
    rp::Band totals = band(rp::Band::Kind::Summary, 7);
    double x = 0;
    // True once "合计" is placed, or from the start when there is no totals row. The label goes
    // under the line numbers, else under the first column without a sum; if every column is summed
    // it is left out. With a text column 28 wide and then a summed one, it stands at x 0 and the
    // sum at x 28.
    bool labelled = !list.totalsRow;
    if (list.lineNumbers) {
        captions.objects.push_back(text(x, 0, lineNumberWidth, 7, QStringLiteral("序号"), Qt::AlignHCenter, true, true));
        rows.objects.push_back(text(x, 0, lineNumberWidth, 6, QStringLiteral("[Line]"), Qt::AlignHCenter, true));
        if (!labelled) totals.objects.push_back(text(x, 0, lineNumberWidth, 7, total, Qt::AlignHCenter, true, true));
        labelled = true;
        x += lineNumberWidth;
    }
    for (const ListReportColumn& c : list.columns) {
        const bool number = c.kind != ColumnKind::Text;
        const QString pattern = c.kind == ColumnKind::Quantity ? list.patterns.quantity
                                : c.kind == ColumnKind::Price  ? list.patterns.price
                                : number                       ? list.patterns.amount
                                                               : QString();
        const Qt::Alignment align = number ? Qt::AlignRight : Qt::AlignLeft;
        // For dataset "frxDBDataset5" and field "sl" the cell reads "[frxDBDataset5.sl]" and its
        // total "[SUM(frxDBDataset5.sl)]".
        const QString field = list.dataset + QLatin1Char('.') + QString::fromLatin1(c.field);
        captions.objects.push_back(text(x, 0, c.width, 7, QString::fromUtf8(c.caption), Qt::AlignHCenter, true, true));
        rows.objects.push_back(text(x, 0, c.width, 6, QLatin1Char('[') + field + QLatin1Char(']'), align, true, false, pattern));
        if (c.summed && list.totalsRow) {
            totals.objects.push_back(text(x, 0, c.width, 7, QStringLiteral("[SUM(") + field + QStringLiteral(")]"), align, true, false, pattern));
        } else if (!labelled) {
            totals.objects.push_back(text(x, 0, c.width, 7, total, Qt::AlignHCenter, true, true));
            labelled = true;
        }
        x += c.width;
    }

    // The lines under the totals row keep a millimetre off its frames.
    double y = list.totalsRow ? 8 : 0;
    for (qsizetype i = 0; i < list.totalLines.size(); ++i)
        totals.objects.push_back(text(130 * i, y, 120, 7, list.totalLines[i], Qt::AlignLeft, false, true, list.patterns.amount));
    // The count goes below the total lines: at 16 with a totals row above them, at 8 without.
    if (!list.totalLines.isEmpty()) y += 8;
    if (list.countLine)
        totals.objects.push_back(text(0, y, 80, 6, list.countCaption + QStringLiteral("[COUNT(") + list.dataset + QStringLiteral(")]"), Qt::AlignLeft));
    // The last object added is also the lowest, so its bottom edge plus 1 sets the height: a count
    // at 16 gives 16 + 6 + 1 = 23, while a count alone at 0 gives 7 and is raised to 15.
    if (!list.totalLines.isEmpty() || list.countLine) totals.height = std::max(15.0, totals.objects.back().y + totals.objects.back().height + 1);
    t.bands.push_back(captions);
    t.bands.push_back(rows);
    t.bands.push_back(totals);

    if (list.pageNumbers) {
        rp::Band foot = band(rp::Band::Kind::PageFooter, 6);
        foot.objects.push_back(text(0, 0, w, 6, QStringLiteral("第[Page]页 共[TotalPages]页"), Qt::AlignHCenter));
        t.bands.push_back(foot);
    }
    return t;
}

void previewListReport(const ListReport& list, const foundation::NamedQuery& rows, const QHash<QString, QString>& variables)
{
    rp::Report r;
    r.setTemplate(listReportTemplate(list));
    for (auto it = variables.begin(); it != variables.end(); ++it) r.setVariable(it.key(), it.value());
    // The name must be the one the template's fields were built with. The report gets the query's
    // address, so `rows` has to live until the modal preview returns.
    r.setDataset(list.dataset, &rows);
    previewReport(r);
}

} // namespace tarv::ui
