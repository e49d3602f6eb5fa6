#pragma once
// Print templates: what a report/<name>.rpt.json file holds. Every size is in millimetres.
//
//     {
//       "page": {"width": 210, "height": 297, "landscape": false, "margins": [10, 10, 10, 10]},
//       (till slips: "roll": true, one page as long as what it prints, "height" unused)
//       "font": {"family": "DejaVu Sans", "size": 9},
//       "bands": [
//         {"kind": "reportTitle", "height": 24, "objects": [
//           {"type": "text", "x": 0, "y": 0, "width": 190, "height": 10, "text": "[comName]采购进货单",
//            "font": {"size": 16, "bold": true}, "align": "center"},
//           {"type": "text", "x": 0, "y": 14, "width": 95, "height": 6, "text": "供货商：[ghsName]"}]},
//         {"kind": "columnHeader", "height": 7, "objects": [
//           {"type": "text", "x": 0, "y": 0, "width": 30, "height": 7, "text": "商品编号", "frame": true}]},
//         {"kind": "masterData", "dataset": "frxDBDataset1", "height": 6, "objects": [
//           {"type": "text", "x": 0, "y": 0, "width": 30, "height": 6, "text": "[frxDBDataset1.g_sn]", "frame": true},
//           {"type": "text", "x": 30, "y": 0, "width": 20, "height": 6, "text": "[frxDBDataset1.jh_zje]",
//            "pattern": "#,0.00", "align": "right", "frame": true}]},
//         {"kind": "summary", "height": 8, "objects": [
//           {"type": "text", "x": 0, "y": 0, "width": 50, "height": 6, "text": "合计：[SUM(frxDBDataset1.jh_zje)]",
//            "pattern": "#,0.00"}]},
//         {"kind": "pageFooter", "height": 6, "objects": [
//           {"type": "text", "x": 0, "y": 0, "width": 190, "height": 6, "text": "第[Page]页 共[TotalPages]页", "align": "center"}]}
//       ]
//     }
//
// Bands, in the order they print: reportTitle (first page), pageHeader (every page), columnHeader
// (every page, above the rows), groupHeader / masterData / groupFooter (once per row of the
// band's dataset; a group starts where its `group` text changes), summary (after the last row),
// pageFooter (bottom of every page). A master band with "columns" > 1 prints its rows side by
// side ("columnWidth", "columnGap"), left to right then down: labels. A template without a
// master band is a single positioned page (waybills): its objects stand at absolute positions,
// moved by the printer offsets the caller gives.
//
// Objects: "text" (placeholders below, "font", "align" left/center/right, "valign"
// top/center/bottom, "frame" true or a list of sides "ltrb", "wrap", "pattern" for numbers,
// "color", "fill"), "line" (x, y, x2, y2, "width"), "rect" (x, y, width, height, "fill", "frame"),
// "picture" (x, y, width, height, "file" relative to the program folder, or "field"
// "[dataset.column]" naming a file), "barcode" (x, y, width, height, "symbology" ean13 / code128 /
// qr, "text" with placeholders, "showText").
//
// Placeholders in a text: [name] a variable, [dataset.field] a field of the current row,
// [Page], [TotalPages], [Date], [Time], [Line] (row number within the dataset, from 1),
// [SUM(dataset.field)] and [COUNT(dataset)] over the rows printed so far on the page in a page
// footer, over every row elsewhere. A placeholder's value is printed as it is, never evaluated;
// "pattern" formats a placeholder whose value is a number.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarv::platform::report {

struct Font {
    QString family; // empty: the template's
    double size = 0; // points; 0: the template's
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Object {
    enum class Type { Text, Line, Rect, Picture, Barcode };
    Type type = Type::Text;
    double x = 0, y = 0, width = 0, height = 0;
    double x2 = 0, y2 = 0;   // line end
    double lineWidth = 0.2;  // of lines and frames
    QString text;            // text and barcode contents, with placeholders
    QString pattern;         // number pattern of the text's placeholders
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString frame;           // sides framed: any of "ltrb"; empty: none
    bool wrap = false;
    QColor color;            // text colour; invalid: black
    QColor fill;             // background; invalid: none
    QString file;            // picture file, relative to the program folder
    QString field;           // picture file named by a field: "[dataset.column]"
    QString symbology;       // barcode: ean13, code128, qr
    bool showText = true;    // barcode: human-readable text under the bars
};

struct Band {
    enum class Kind { ReportTitle, PageHeader, ColumnHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter };
    Kind kind = Kind::MasterData;
    double height = 0;
    QString dataset;         // master, group header and footer bands
    QString group;           // group bands: the text whose change starts a group
    int columns = 1;         // master band: rows side by side
    double columnWidth = 0;  // 0: the page's printable width divided by the columns
    double columnGap = 0;
    std::vector<Object> objects;
};

struct Template {
    double pageWidth = 210, pageHeight = 297; // mm, portrait measures
    bool landscape = false;
    bool roll = false; // paper from a roll: one page, cut after the last band
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    Font font{QStringLiteral("DejaVu Sans"), 9};
    std::vector<Band> bands;

    bool isEmpty() const { return bands.empty(); }
    double printableWidth() const { return (landscape ? pageHeight : pageWidth) - marginLeft - marginRight; }
    double printableHeight() const { return (landscape ? pageWidth : pageHeight) - marginTop - marginBottom; }
    // The band of a kind, nullptr when the template has none.
    const Band* band(Band::Kind kind) const;
};

// A missing file gives an empty template; a damaged one throws std::runtime_error naming it.
Template loadTemplate(const QString& path);
Template templateFromJson(const QJsonObject& json);
QJsonObject templateToJson(const Template& t);
// Written to a temporary name and renamed, so a failed save never leaves half a template.
void saveTemplate(const Template& t, const QString& path);

} // namespace tarv::platform::report
