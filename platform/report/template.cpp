/*
 * Converts a report template to JSON and back, and reads and writes that JSON as a file. Loading
 * parses the file and passes its root object to templateFromJson, which builds the bands in file
 * order and their objects through objectFrom; saving takes the reverse path through templateToJson
 * and objectTo. Both directions share two constant name tables. The writers leave out many values
 * that the readers would fill in anyway, so a default changed on one side must be changed on the
 * other. Failures are reported as std::runtime_error.
 */
#include "platform/report/template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <stdexcept>

namespace tarv::platform::report {

namespace {

struct KindName {
    Band::Kind kind;
    const char* name;
};

// Searched by name when reading and by enum value when writing. A kind without a row here would be
// saved without its "kind" key, and loading that file would then throw.
const KindName kindNames[] = {
    {Band::Kind::ReportTitle, "reportTitle"}, {Band::Kind::PageHeader, "pageHeader"},   {Band::Kind::ColumnHeader, "columnHeader"},
    {Band::Kind::GroupHeader, "groupHeader"}, {Band::Kind::MasterData, "masterData"},   {Band::Kind::GroupFooter, "groupFooter"},
    {Band::Kind::Summary, "summary"},         {Band::Kind::PageFooter, "pageFooter"},
};

struct TypeName {
    Object::Type type;
    const char* name;
};

// A type without a row here would be saved without its "type" key and come back as text, the
// reader's default.
const TypeName typeNames[] = {
    {Object::Type::Text, "text"}, {Object::Type::Line, "line"}, {Object::Type::Rect, "rect"},
    {Object::Type::Picture, "picture"}, {Object::Type::Barcode, "barcode"},
};

// Missing keys leave an empty family, size 0 and no styles; templateFromJson takes the empty
// family and the zero size as not given.
Font fontFrom(const QJsonObject& j)
{
    Font f;
    f.family = j.value(QLatin1String("family")).toString();
    f.size = j.value(QLatin1String("size")).toDouble();
    f.bold = j.value(QLatin1String("bold")).toBool();
    f.italic = j.value(QLatin1String("italic")).toBool();
    f.underline = j.value(QLatin1String("underline")).toBool();
    return f;
}

QJsonObject fontTo(const Font& f)
{
    QJsonObject j;
    if (!f.family.isEmpty()) j[QLatin1String("family")] = f.family;
    if (f.size > 0) j[QLatin1String("size")] = f.size;
    if (f.bold) j[QLatin1String("bold")] = true;
    if (f.italic) j[QLatin1String("italic")] = true;
    if (f.underline) j[QLatin1String("underline")] = true;
    return j;
}

// Any other word, or none, means left and vertically centred. objectTo relies on this and writes
// neither of those two.
Qt::Alignment alignFrom(const QString& horizontal, const QString& vertical)
{
    Qt::Alignment a = horizontal == QLatin1String("center") ? Qt::AlignHCenter
                      : horizontal == QLatin1String("right") ? Qt::AlignRight
                                                              : Qt::AlignLeft;
    a |= vertical == QLatin1String("top") ? Qt::AlignTop : vertical == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// An absent colour becomes an invalid QColor, which objectTo recognises and leaves out again.
QColor colourFrom(const QJsonValue& v)
{
    return v.isString() ? QColor(v.toString()) : QColor();
}

Object objectFrom(const QJsonObject& j)
{
    Object o;
    const QString type = j.value(QLatin1String("type")).toString(QStringLiteral("text"));
    bool known = false;
    for (const TypeName& t : typeNames)
        if (type == QLatin1String(t.name)) {
            o.type = t.type;
            known = true;
        }
    // A misspelt type stops the whole load instead of silently dropping the object. Only a missing
    // type passes, as text.
    if (!known) throw std::runtime_error("unknown object type " + type.toStdString());
    o.x = j.value(QLatin1String("x")).toDouble();
    o.y = j.value(QLatin1String("y")).toDouble();
    o.width = j.value(QLatin1String("width")).toDouble();
    o.height = j.value(QLatin1String("height")).toDouble();
    // The end point falls back to the opposite corner, so x, y, width and height must be read
    // first: x 10 and width 50 without "x2" give x2 = 60.
    o.x2 = j.value(QLatin1String("x2")).toDouble(o.x + o.width);
    o.y2 = j.value(QLatin1String("y2")).toDouble(o.y + o.height);
    o.lineWidth = j.value(QLatin1String("lineWidth")).toDouble(0.2);
    o.text = j.value(QLatin1String("text")).toString();
    o.pattern = j.value(QLatin1String("pattern")).toString();
    o.font = fontFrom(j.value(QLatin1String("font")).toObject());
    o.align = alignFrom(j.value(QLatin1String("align")).toString(), j.value(QLatin1String("valign")).toString());
    const QJsonValue frame = j.value(QLatin1String("frame"));
    // The frame is either a boolean or a string of sides: true is short for "ltrb", while false or
    // a missing key gives an empty string, meaning no frame.
    o.frame = frame.isBool() ? (frame.toBool() ? QStringLiteral("ltrb") : QString()) : frame.toString();
    o.wrap = j.value(QLatin1String("wrap")).toBool();
    o.color = colourFrom(j.value(QLatin1String("color")));
    o.fill = colourFrom(j.value(QLatin1String("fill")));
    o.file = j.value(QLatin1String("file")).toString();
    o.field = j.value(QLatin1String("field")).toString();
    o.symbology = j.value(QLatin1String("symbology")).toString(QStringLiteral("code128"));
    o.showText = j.value(QLatin1String("showText")).toBool(true);
    return o;
}

QJsonObject objectTo(const Object& o)
{
    QJsonObject j;
    for (const TypeName& t : typeNames)
        if (o.type == t.type) j[QLatin1String("type")] = QLatin1String(t.name);
    j[QLatin1String("x")] = o.x;
    j[QLatin1String("y")] = o.y;
    // A line is stored by its two end points and any other object by its size, so a line's width
    // and height are not saved, nor is the x2 and y2 of the rest.
    if (o.type == Object::Type::Line) {
        j[QLatin1String("x2")] = o.x2;
        j[QLatin1String("y2")] = o.y2;
    } else {
        j[QLatin1String("width")] = o.width;
        j[QLatin1String("height")] = o.height;
    }
    // The exact comparison works because the reader's default is the same literal, 0.2, so an
    // untouched width compares equal.
    if (o.lineWidth != 0.2) j[QLatin1String("lineWidth")] = o.lineWidth;
    if (!o.text.isEmpty()) j[QLatin1String("text")] = o.text;
    if (!o.pattern.isEmpty()) j[QLatin1String("pattern")] = o.pattern;
    if (const QJsonObject f = fontTo(o.font); !f.isEmpty()) j[QLatin1String("font")] = f;
    if (o.align & Qt::AlignHCenter) j[QLatin1String("align")] = QStringLiteral("center");
    if (o.align & Qt::AlignRight) j[QLatin1String("align")] = QStringLiteral("right");
    if (o.align & Qt::AlignTop) j[QLatin1String("valign")] = QStringLiteral("top");
    if (o.align & Qt::AlignBottom) j[QLatin1String("valign")] = QStringLiteral("bottom");
    if (!o.frame.isEmpty()) j[QLatin1String("frame")] = o.frame == QLatin1String("ltrb") ? QJsonValue(true) : QJsonValue(o.frame);
    if (o.wrap) j[QLatin1String("wrap")] = true;
    if (o.color.isValid()) j[QLatin1String("color")] = o.color.name();
    if (o.fill.isValid()) j[QLatin1String("fill")] = o.fill.name();
    if (!o.file.isEmpty()) j[QLatin1String("file")] = o.file;
    if (!o.field.isEmpty()) j[QLatin1String("field")] = o.field;
    // Written for barcodes only; other types get the reader's defaults back, code128 and text
    // shown.
    if (o.type == Object::Type::Barcode) {
        j[QLatin1String("symbology")] = o.symbology;
        if (!o.showText) j[QLatin1String("showText")] = false;
    }
    return j;
}

} // namespace

// Returns the first band of that kind, or null when there is none. The pointer leads into the
// bands vector, so adding or removing bands can invalidate it.
const Band* Template::band(Band::Kind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

Template templateFromJson(const QJsonObject& json)
{
    Template t;
    const QJsonObject page = json.value(QLatin1String("page")).toObject();
    t.pageWidth = page.value(QLatin1String("width")).toDouble(210);
    t.pageHeight = page.value(QLatin1String("height")).toDouble(297);
    t.landscape = page.value(QLatin1String("landscape")).toBool();
    t.roll = page.value(QLatin1String("roll")).toBool();
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    // Order is left, top, right, bottom. With any other number of entries the whole array is
    // ignored and the margins a new Template starts with stay.
    if (margins.size() == 4) {
        t.marginLeft = margins[0].toDouble();
        t.marginTop = margins[1].toDouble();
        t.marginRight = margins[2].toDouble();
        t.marginBottom = margins[3].toDouble();
    }
    const Font f = fontFrom(json.value(QLatin1String("font")).toObject());
    // Family and size are taken separately, so a file giving only one keeps the Template's own
    // default for the other.
    if (!f.family.isEmpty()) t.font.family = f.family;
    if (f.size > 0) t.font.size = f.size;
    for (const QJsonValue& v : json.value(QLatin1String("bands")).toArray()) {
        const QJsonObject j = v.toObject();
        Band b;
        const QString kind = j.value(QLatin1String("kind")).toString();
        bool known = false;
        for (const KindName& k : kindNames)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                known = true;
            }
        // Unlike an object's type, the kind has no default: a band without one throws too.
        if (!known) throw std::runtime_error("unknown band kind " + kind.toStdString());
        b.height = j.value(QLatin1String("height")).toDouble();
        b.dataset = j.value(QLatin1String("dataset")).toString();
        b.group = j.value(QLatin1String("group")).toString();
        // Zero, negative, missing or fractional counts all end as 1, so there is at least one
        // column.
        b.columns = std::max(1, j.value(QLatin1String("columns")).toInt(1));
        b.columnWidth = j.value(QLatin1String("columnWidth")).toDouble();
        b.columnGap = j.value(QLatin1String("columnGap")).toDouble();
        for (const QJsonValue& o : j.value(QLatin1String("objects")).toArray()) b.objects.push_back(objectFrom(o.toObject()));
        t.bands.push_back(std::move(b));
    }
    return t;
}

QJsonObject templateToJson(const Template& t)
{
    QJsonObject page{{QStringLiteral("width"), t.pageWidth}, {QStringLiteral("height"), t.pageHeight}};
    if (t.landscape) page[QLatin1String("landscape")] = true;
    if (t.roll) page[QLatin1String("roll")] = true;
    // Always four entries, as the reader requires.
    page[QLatin1String("margins")] = QJsonArray{t.marginLeft, t.marginTop, t.marginRight, t.marginBottom};
    QJsonArray bands;
    for (const Band& b : t.bands) {
        QJsonObject j;
        for (const KindName& k : kindNames)
            if (b.kind == k.kind) j[QLatin1String("kind")] = QLatin1String(k.name);
        j[QLatin1String("height")] = b.height;
        if (!b.dataset.isEmpty()) j[QLatin1String("dataset")] = b.dataset;
        if (!b.group.isEmpty()) j[QLatin1String("group")] = b.group;
        if (b.columns > 1) j[QLatin1String("columns")] = b.columns;
        if (b.columnWidth > 0) j[QLatin1String("columnWidth")] = b.columnWidth;
        if (b.columnGap > 0) j[QLatin1String("columnGap")] = b.columnGap;
        QJsonArray objects;
        for (const Object& o : b.objects) objects.append(objectTo(o));
        j[QLatin1String("objects")] = objects;
        bands.append(j);
    }
    return QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("font"), fontTo(t.font)}, {QStringLiteral("bands"), bands}};
}

Template loadTemplate(const QString& path)
{
    QFile f(path);
    // Tested before opening, so that a missing file yields a default Template while one that
    // exists but cannot be opened is an error.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("无法读取报表模板：" + path.toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // Catches broken JSON as well as valid JSON whose root is an array.
    if (doc.isNull() || !doc.isObject())
        throw std::runtime_error(("报表模板已损坏：" + path + "（" + error.errorString() + "）").toStdString());
    try {
        return templateFromJson(doc.object());
    } catch (const std::runtime_error& e) {
        // The inner message names only the unknown kind or type; the path is added here, where it
        // is known.
        throw std::runtime_error("报表模板已损坏：" + path.toStdString() + "（" + e.what() + "）");
    }
}

void saveTemplate(const Template& t, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the previous template intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("无法保存报表模板：" + path.toStdString());
    f.write(QJsonDocument(templateToJson(t)).toJson(QJsonDocument::Indented));
    // An earlier write error also makes commit return false, which is why the result of write is
    // not checked separately.
    if (!f.commit()) throw std::runtime_error("无法保存报表模板：" + path.toStdString());
}

} // namespace tarv::platform::report
