/*
 * Lets the user edit a report template on a drawn page and through a property panel. The page view
 * and the dialog share one DesignerDocument: mouse, keys and panel fields call its editing
 * methods, and its changed and selectionChanged signals come back to lay out or repaint the page
 * and refill the panel. The refreshing_ flag keeps that refill from being taken for new edits.
 * Template geometry stays in millimetres and becomes widget pixels through scale_ only when
 * drawing or hit testing. designTemplate builds the dialog, runs it and reports whether the file
 * was written.
 */
#include "platform/report/designer.h"

#include "platform/report/barcode.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarv::platform::report {

namespace {

// These four are widget pixels, not millimetres: they keep their size at each zoom, so bandTop and
// pageRect add them without multiplying by scale_.
constexpr double outerPx = 16;   // grey round the page
constexpr double captionPx = 17; // band caption strip above each band
constexpr double bandGapPx = 3;
constexpr double handlePx = 7;

// As the printed page picks its faces: the template's family, then a Latin face, then CJK.
QFont designFont(const QString& family)
{
    QStringList families{family};
    for (const QString& fallback : {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")})
        if (!families.contains(fallback)) families << fallback;
    // A CJK face also carries Latin letters and would win them all if it stood first. Moving it to
    // the place of DejaVu Sans lets that face go ahead: "Noto Sans CJK SC", "DejaVu Sans",
    // "WenQuanYi Zen Hei" becomes "DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Zen Hei".
    if (family.contains(QLatin1String("CJK"))) families.move(0, families.indexOf(QStringLiteral("DejaVu Sans")));
    QFont font;
    font.setFamilies(families);
    return font;
}

QString typeCaption(Object::Type t)
{
    switch (t) {
    case Object::Type::Text: return QStringLiteral("文本");
    case Object::Type::Line: return QStringLiteral("线条");
    case Object::Type::Rect: return QStringLiteral("矩形");
    case Object::Type::Picture: return QStringLiteral("图片");
    case Object::Type::Barcode: return QStringLiteral("条码");
    }
    return {};
}

// Projects p onto the line through a and b and clamps the foot to the segment. For a = (0,0), b =
// (10,0), p = (13,4) the raw t is 1.3, clamped to 1, so the distance is measured from b and is 5.
// A segment of no length takes t = 0, which avoids dividing by zero and gives the distance to a.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Spin box with two decimals that steps by designGrid. The object name is how the field can be
// found from outside through findChild.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double min = 0, double max = 2000)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(min, max);
    b->setDecimals(2);
    b->setSingleStep(designGrid);
    // Without keyboard tracking valueChanged waits until the entry is finished, so typing 12.5
    // does not first apply 1 and then 12 to the selection.
    b->setKeyboardTracking(false);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, bool editable = false)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// refreshPanel runs after each edit, also while the user is typing in this very field.
// QLineEdit::setText moves the cursor to the end, so an equal text must be left alone or typing in
// the middle of a word would jump.
void setIfDifferent(QLineEdit* e, const QString& s)
{
    if (e->text() != s) e->setText(s);
}

// The tolerance treats floating-point noise from millimetre arithmetic as equal, so the box is not
// rewritten for it.
void setIfDifferent(QDoubleSpinBox* b, double v)
{
    if (std::abs(b->value() - v) > 1e-9) b->setValue(v);
}

// An editable box takes whatever the template holds, listed or not. A fixed list can only select
// one of its entries, and a text it does not have leaves the current entry as it is.
void setComboText(QComboBox* c, const QString& s)
{
    if (c->isEditable()) {
        if (c->currentText() != s) c->setEditText(s);
        return;
    }
    const int i = c->findText(s);
    if (i >= 0) c->setCurrentIndex(i);
}

// Blank text gives an invalid QColor, which the template uses for "no colour of its own". Text
// that cannot be parsed gives an invalid colour too, so callers look at the text as well to tell
// the two apart.
QColor colourOf(const QString& s)
{
    return s.trimmed().isEmpty() ? QColor() : QColor(s.trimmed());
}

// Answers of a question box, whether the runner clicked a button or only returned a code.
int answerOf(QMessageBox& box, int result)
{
    // standardButton turns the clicked button back into its enum value, so both ways of answering
    // can be compared with QMessageBox::Yes and the like.
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? int(box.standardButton(clicked)) : result;
}

// A named paper size in millimetres, in portrait; landscape is a separate flag of the template.
// The name goes through fromLatin1 and must stay plain Latin text.
struct Paper {
    const char* name;
    double width, height;
};
// pageSetup fills its paper list in this order and uses the list index to look up sizes here. The
// custom entry comes after these, so its index lies just past the end.
const Paper papers[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"A3", 297, 420}, {"B5", 176, 250}, {"Letter", 215.9, 279.4}};

} // namespace

// ---------------------------------------------------------------------------------------------
// Page view

DesignerPageView::DesignerPageView(DesignerDocument& doc, QWidget* parent)
    : QWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::StrongFocus);
    // Move events must arrive without a button held, as mouseMoveEvent picks the cursor for
    // whatever lies under the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole widget first, so Qt need not erase the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sets scale_ and the first size, which the drawing and hit testing below depend on.
    setZoom(1.0);
    // An edit may change margins, paper or band heights and with them the widget's size; a new
    // selection only changes what is painted, so the next connection merely repaints.
    connect(&doc_, &DesignerDocument::changed, this, &DesignerPageView::relayout);
    connect(&doc_, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
}

// At zoom 1 a millimetre is 96 / 25.4, about 3.78 pixels, so 210 mm of paper is about 794 pixels
// wide. The clamp stops the toolbar's repeated factor of 1.25 at 0.5 and 4.
void DesignerPageView::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.5, 4.0);
    scale_ = zoom_ * 96.0 / 25.4;
    relayout();
}

// The scroll area holds the view with widgetResizable off and will not size it, so the view
// resizes itself to its hint whenever the zoom or the template changes.
void DesignerPageView::relayout()
{
    const QSize s = sizeHint();
    setMinimumSize(s);
    resize(s);
    updateGeometry();
    update();
}

double DesignerPageView::pageLeft() const
{
    return outerPx;
}

// Top of the band's body, below its caption strip. With a top margin of 10 mm and a first band of
// 20 mm at zoom 1, band 0 starts at 16 + 37.8 + 17 = 70.8 and band 1 at 70.8 + 75.6 + 3 + 17 =
// 166.4. The index may equal the number of bands, which pageRect uses to find where the content
// ends, but must not exceed it.
double DesignerPageView::bandTop(int band) const
{
    const Template& t = doc_.layout();
    double y = outerPx + t.marginTop * scale_;
    for (int i = 0; i < band; ++i) y += captionPx + t.bands[i].height * scale_ + bandGapPx;
    return y + captionPx;
}

QRectF DesignerPageView::pageRect() const
{
    const Template& t = doc_.layout();
    const double paperWidth = t.landscape ? t.pageHeight : t.pageWidth;
    // Roll paper has no fixed length, so its page is only as high as the bands need.
    const double paperHeight = t.roll ? 0 : (t.landscape ? t.pageWidth : t.pageHeight);
    const int bands = static_cast<int>(t.bands.size());
    // bandTop one past the last band includes a caption that does not exist; taking it off leaves
    // the bottom of the last band plus the gap.
    const double contentBottom = (bands ? bandTop(bands) - captionPx : outerPx + t.marginTop * scale_) + t.marginBottom * scale_;
    // Captions and gaps take room that the printed page does not have, so a full page can need
    // more than the paper height here. The white area then grows rather than letting bands run off
    // it.
    const double height = std::max(paperHeight * scale_, contentBottom - outerPx);
    // The lower limit of 40 pixels keeps an empty roll visible.
    return QRectF(outerPx, outerPx, paperWidth * scale_, std::max(height, 40.0));
}

// The grey border is added on the right and at the bottom; on the left and top pageRect already
// starts after it. Rounding up keeps the last partial pixel inside the widget.
QSize DesignerPageView::sizeHint() const
{
    const QRectF page = pageRect();
    return QSize(int(std::ceil(page.right() + outerPx)), int(std::ceil(page.bottom() + outerPx)));
}

// Body of the band in widget pixels, between the left and right margins and without its caption.
// An index out of range gives a null rectangle instead of reading past the bands.
QRectF DesignerPageView::bandRect(int band) const
{
    const Template& t = doc_.layout();
    if (band < 0 || band >= static_cast<int>(t.bands.size())) return {};
    return QRectF(pageLeft() + t.marginLeft * scale_, bandTop(band), t.printableWidth() * scale_, t.bands[band].height * scale_);
}

// Object coordinates are relative to the band's body, so the band's origin is added here. Either
// index being out of range gives a null rectangle.
QRectF DesignerPageView::objectRect(int band, int object) const
{
    const Template& t = doc_.layout();
    if (band < 0 || band >= static_cast<int>(t.bands.size())) return {};
    const Band& b = t.bands[band];
    if (object < 0 || object >= static_cast<int>(b.objects.size())) return {};
    const Object& o = b.objects[object];
    const double x0 = pageLeft() + t.marginLeft * scale_, y0 = bandTop(band);
    // The ends of a line may lie in any order, and normalized() puts the smaller coordinates
    // first. Which end is the start is lost by this, so drawing, handles and hit testing go back
    // to the object's own coordinates. A horizontal or vertical line yields a rectangle of zero
    // height or width.
    if (o.type == Object::Type::Line)
        return QRectF(QPointF(x0 + o.x * scale_, y0 + o.y * scale_), QPointF(x0 + o.x2 * scale_, y0 + o.y2 * scale_)).normalized();
    return QRectF(x0 + o.x * scale_, y0 + o.y * scale_, o.width * scale_, o.height * scale_);
}

// The position in the result is the handle number that hitTest stores and the drag code reads: 0
// and 1 are the start and end of a line; for other objects 0 to 3 run clockwise from the top left
// corner. The indices are not checked, so they must name an existing object.
std::vector<QRectF> DesignerPageView::handles(int band, int object) const
{
    const Object& o = doc_.layout().bands[band].objects[object];
    auto square = [](const QPointF& c) { return QRectF(c.x() - handlePx / 2, c.y() - handlePx / 2, handlePx, handlePx); };
    if (o.type == Object::Type::Line) {
        const double x0 = pageLeft() + doc_.layout().marginLeft * scale_, y0 = bandTop(band);
        return {square(QPointF(x0 + o.x * scale_, y0 + o.y * scale_)), square(QPointF(x0 + o.x2 * scale_, y0 + o.y2 * scale_))};
    }
    const QRectF r = objectRect(band, object);
    return {square(r.topLeft()), square(r.topRight()), square(r.bottomRight()), square(r.bottomLeft())};
}

// Finds what lies under a widget position, in order of precedence: handles of the selected
// objects, then band by band an object, the band's lower edge, and the band itself.
// mousePressEvent chooses the kind of drag from the answer, so changing this order changes what a
// click grabs.
DesignerPageView::Hit DesignerPageView::hitTest(const QPointF& p) const
{
    Hit hit;
    const Template& t = doc_.layout();
    // Handles come first because half of each lies outside its object and may cover a neighbour or
    // the band's edge.
    const int selectedBand = doc_.selectedBand();
    if (selectedBand >= 0)
        for (int i : doc_.selectedObjects()) {
            const auto hs = handles(selectedBand, i);
            // One extra pixel on each side makes the 7 pixel square a 9 pixel target.
            for (int h = 0; h < static_cast<int>(hs.size()); ++h)
                if (hs[h].adjusted(-1, -1, 1, 1).contains(p)) return Hit{selectedBand, i, h, false};
        }
    const QRectF page = pageRect();
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) {
        const QRectF area = bandRect(b);
        // What is drawn last is on top: hit from the end.
        for (int i = static_cast<int>(t.bands[b].objects.size()) - 1; i >= 0; --i) {
            const Object& o = t.bands[b].objects[i];
            const QRectF r = objectRect(b, i);
            if (o.type == Object::Type::Line) {
                const double x0 = area.left(), y0 = area.top();
                // A line is grabbed within 4 pixels of its stroke. Its bounding rectangle would be
                // empty for a horizontal line and far too large for a diagonal one.
                if (distanceToSegment(p, QPointF(x0 + o.x * scale_, y0 + o.y * scale_), QPointF(x0 + o.x2 * scale_, y0 + o.y2 * scale_)) <= 4)
                    return Hit{b, i, -1, false};
            } else if (r.contains(p)) {
                return Hit{b, i, -1, false};
            }
        }
        // The edge reaches 3 pixels to either side and is tested before the band's area, which
        // contains its upper half. Objects were tested earlier, so one that touches the edge can
        // still be grabbed there.
        if (std::abs(p.y() - area.bottom()) <= 3 && p.x() >= page.left() && p.x() <= page.right()) return Hit{b, -1, -1, true};
        // The caption strip counts as part of the band, so a click on it selects the band.
        if (p.y() >= area.top() - captionPx && p.y() <= area.bottom() && p.x() >= page.left() && p.x() <= page.right()) return Hit{b, -1, -1, false};
    }
    return hit;
}

// Draws one object other than a line into r, its rectangle in widget pixels. Rectangles, pictures
// and barcodes finish inside the switch; only text goes on to the fill, frame and text drawing
// after it.
void DesignerPageView::paintObject(QPainter& p, const Object& o, const QRectF& r) const
{
    const Template& t = doc_.layout();
    // A thin pen would fade away at low zoom: 0.1 mm at zoom 1 is 0.38 pixels and is drawn as 1.
    QPen pen(Qt::black, std::max(1.0, o.lineWidth * scale_));
    // Marks the box of an object that would otherwise have no visible edge to aim at.
    auto designOutline = [&p, &r] {
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    };
    switch (o.type) {
    case Object::Type::Line: return; // drawn from its ends by the band

    case Object::Type::Rect:
        if (o.fill.isValid()) p.fillRect(r, o.fill);
        // With a fill and no frame only the fill is drawn. With neither, the outline is still
        // drawn, so the rectangle cannot vanish from the page. A frame of any sides draws the
        // whole outline here, unlike for text.
        if (o.frame.isEmpty() && o.fill.isValid()) return;
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    case Object::Type::Picture: {
        // A field gets its picture from the data, which is not there while designing, so it takes
        // precedence over the file and is shown by name. A relative file name is looked up under
        // baseFolder_.
        if (!o.file.isEmpty() && o.field.isEmpty()) {
            const QImage image(QDir::isAbsolutePath(o.file) ? o.file : baseFolder_ + QLatin1Char('/') + o.file);
            if (!image.isNull()) {
                // The picture keeps its proportions and sits at the top left of the box: 200 x 100
                // pixels in a box of 100 x 100 is drawn as 100 x 50.
                p.drawImage(QRectF(r.topLeft(), QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio)), image);
                return;
            }
        }
        // Also reached when the file cannot be read; its name in the box then tells which picture
        // was meant.
        designOutline();
        p.setPen(QColor(110, 110, 110));
        p.setFont(designFont(QStringLiteral("DejaVu Sans")));
        const QString name = !o.field.isEmpty() ? o.field : !o.file.isEmpty() ? o.file : typeCaption(o.type);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, name);
        return;
    }
    case Object::Type::Barcode: {
        // The text under the bars takes the template's font size; the object's own font has no
        // part in it.
        const double textPixels = pointsToPixels(t.font.size, scale_);
        // Only EAN-13 needs the detour for a placeholder. The other symbologies can encode the
        // characters of "[...]" themselves, so the bars shown for them are those of the
        // placeholder's text.
        if (o.symbology != QLatin1String("ean13") || !o.text.contains(u'[')) {
            drawBarcode(p, r, o.symbology, o.text, o.showText, textPixels);
            return;
        }
        // EAN-13 cannot draw a placeholder: sample bars, the placeholder under them.
        const QRectF caption(r.left(), r.bottom() - textPixels * 1.3, r.width(), textPixels * 1.3);
        // showText is off because the placeholder takes the place of the digits, in the strip kept
        // free below the bars.
        drawBarcode(p, QRectF(r.topLeft(), QSizeF(r.width(), r.height() - caption.height())), o.symbology, QStringLiteral("6901234567892"), false, textPixels);
        QFont font = designFont(t.font.family);
        font.setPixelSize(std::max(1, int(std::lround(textPixels))));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(caption, Qt::AlignCenter, o.text);
        return;
    }
    case Object::Type::Text: break;
    }
    if (o.fill.isValid()) p.fillRect(r, o.fill);
    if (o.frame.isEmpty()) designOutline();
    else {
        // Each letter of frame stands for one side: l, t, r, b. The frame check boxes of the
        // property panel write the same letters, and any mix of them is allowed.
        p.setPen(pen);
        if (o.frame.contains(u'l')) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frame.contains(u't')) p.drawLine(r.topLeft(), r.topRight());
        if (o.frame.contains(u'r')) p.drawLine(r.topRight(), r.bottomRight());
        if (o.frame.contains(u'b')) p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (o.text.isEmpty()) return;
    QFont font = designFont(o.font.family.isEmpty() ? t.font.family : o.font.family);
    // Family and size fall back to the template's font one by one, so an object can change its
    // size and still follow the report's family; a size of 0 means none of its own. QFont refuses
    // a pixel size below 1, hence the lower limit.
    font.setPixelSize(std::max(1, int(std::lround(pointsToPixels(o.font.size > 0 ? o.font.size : t.font.size, scale_)))));
    font.setBold(o.font.bold);
    font.setItalic(o.font.italic);
    font.setUnderline(o.font.underline);
    p.setFont(font);
    p.setPen(o.color.isValid() ? o.color : QColor(Qt::black));
    // The clip cuts text at the object's box, and save and restore keep it from applying to the
    // next object.
    p.save();
    p.setClipRect(r);
    // The text stays 0.8 mm away from the left and right edges so that it does not touch a frame.
    p.drawText(r.adjusted(0.8 * scale_, 0, -0.8 * scale_, 0), int(o.align) | (o.wrap ? Qt::TextWordWrap : 0), o.text);
    p.restore();
}

// Draws from back to front: caption strip, grid dots, column guides, lower edge, and last the
// objects in their stored order, so a later object covers an earlier one. hitTest walks the
// objects the other way round to match.
void DesignerPageView::paintBand(QPainter& p, int index) const
{
    const Template& t = doc_.layout();
    const Band& b = t.bands[index];
    const QRectF area = bandRect(index);
    const QRectF page = pageRect();
    const bool selected = doc_.selectedBand() == index;
    // The caption strip spans the page, as a band's title bar.
    const QRectF caption(page.left(), area.top() - captionPx, page.width(), captionPx - 1);
    p.fillRect(caption, selected ? QColor(255, 214, 140) : QColor(255, 236, 190));
    p.setPen(QColor(90, 70, 30));
    QFont captionFont = designFont(QStringLiteral("DejaVu Sans"));
    captionFont.setPixelSize(12);
    p.setFont(captionFont);
    QString text = bandCaption(b.kind);
    if (!b.dataset.isEmpty()) text += QStringLiteral("：") + b.dataset;
    if (b.columns > 1) text += QStringLiteral("（%1 列）").arg(b.columns);
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 mm").arg(b.height));

    // Grid dots every 5 mm; objects land on the 1 mm grid.
    p.setPen(QColor(215, 215, 215));
    // The small allowance keeps the last row or column of dots when the height or width comes out
    // a hair below a multiple of 5, such as 189.9999999999 for 190.
    for (double y = 0; y <= b.height + 1e-9; y += 5)
        for (double x = 0; x <= t.printableWidth() + 1e-9; x += 5) p.drawPoint(QPointF(area.left() + x * scale_, area.top() + y * scale_));
    // Guides only matter where the data runs in several columns. Each marks the right edge of a
    // column; the last column needs none.
    if (b.kind == Band::Kind::MasterData && b.columns > 1) {
        // A width of 0 shares the printable width out evenly: with 190 mm, 3 columns and gaps of 5
        // mm each column is (190 - 10) / 3 = 60 mm wide, and the guides stand at 60 and 125 mm.
        const double width = b.columnWidth > 0 ? b.columnWidth : (t.printableWidth() - b.columnGap * (b.columns - 1)) / b.columns;
        p.setPen(QPen(QColor(120, 160, 220), 1, Qt::DashLine));
        for (int c = 1; c < b.columns; ++c) {
            const double x = area.left() + (c * (width + b.columnGap) - b.columnGap) * scale_;
            p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
    }
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    p.drawLine(QPointF(page.left(), area.bottom()), QPointF(page.right(), area.bottom()));

    p.save();
    // The clip covers the page's full width, so objects reaching into the margins still show, but
    // not what hangs below the band. The extra pixel keeps a line lying exactly on the lower edge.
    p.setClipRect(QRectF(page.left(), area.top(), page.width(), area.height() + 1));
    for (int i = 0; i < static_cast<int>(b.objects.size()); ++i) {
        const Object& o = b.objects[i];
        // Drawn from its ends, as a rectangle no longer tells which way a diagonal runs.
        if (o.type == Object::Type::Line) {
            p.setPen(QPen(Qt::black, std::max(1.0, o.lineWidth * scale_)));
            p.drawLine(QPointF(area.left() + o.x * scale_, area.top() + o.y * scale_), QPointF(area.left() + o.x2 * scale_, area.top() + o.y2 * scale_));
        } else {
            paintObject(p, o, objectRect(index, i));
        }
    }
    p.restore();
}

// Paints in layers: grey surround, white page, margin frame, bands, selection marks and the
// selection rectangle being drawn. The selection comes after all the bands so that no later band
// or object can cover its handles.
void DesignerPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const Template& t = doc_.layout();
    const QRectF page = pageRect();
    p.fillRect(page, Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    p.drawRect(page.adjusted(t.marginLeft * scale_, t.marginTop * scale_, -t.marginRight * scale_, -t.marginBottom * scale_));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) paintBand(p, b);
    if (t.bands.empty()) {
        p.setPen(QColor(120, 120, 120));
        p.drawText(page, Qt::AlignCenter, QStringLiteral("空报表：请添加区域或对象"));
    }
    // Selection on top of everything.
    const int band = doc_.selectedBand();
    if (band >= 0) {
        // Handles are strong blue for a single object and paler for several. They work in both
        // cases, but pressing one first reduces the selection to its object.
        const bool single = doc_.selectedObjects().size() == 1;
        for (int i : doc_.selectedObjects()) {
            p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(objectRect(band, i).adjusted(-1, -1, 1, 1));
            for (const QRectF& h : handles(band, i)) p.fillRect(h, single ? QColor(0, 90, 220) : QColor(120, 160, 230));
        }
    }
    if (drag_ == Drag::Rubber && !rubber_.isNull()) {
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        p.setBrush(QColor(0, 90, 220, 30));
        p.drawRect(rubber_);
    }
}

// Decides from the hit what the following moves will do and records the state they start from.
// Nothing in the template changes here; only the selection may.
void DesignerPageView::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    pressAt_ = e->position();
    pressHit_ = hitTest(pressAt_);
    // The count becomes part of the merge key in mouseMoveEvent: all moves of one drag share a key
    // and undo as one step, while the next press gets a new one.
    ++dragCount_;
    drag_ = Drag::None;
    // Ends whatever edit was still collecting, such as typing in the panel.
    doc_.breakMerge();
    const Hit& h = pressHit_;
    // Shift and Ctrl mean the same for a press: toggle an object instead of starting a drag.
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (h.band >= 0 && h.object >= 0 && h.handle >= 0 && !ctrl) {
        const Object& o = doc_.layout().bands[h.band].objects[h.object];
        // The object as it was when pressed. Each move computes from this copy and the total
        // distance, so snapping errors do not add up over many small moves.
        dragOriginals_ = {o};
        drag_ = o.type == Object::Type::Line ? Drag::LineEnd : Drag::Resize;
        if (doc_.selectedObjects().size() != 1) doc_.select(h.band, {h.object});
    } else if (h.band >= 0 && h.object >= 0) {
        if (ctrl) {
            // drag_ is still None at this point, so moving on with the button held does not shift
            // the selection just toggled.
            doc_.toggleObject(h.band, h.object);
            return;
        }
        const auto& sel = doc_.selectedObjects();
        // Pressing an object that is already selected keeps the whole selection, so several
        // objects can be dragged by any of them.
        if (doc_.selectedBand() != h.band || std::find(sel.begin(), sel.end(), h.object) == sel.end()) doc_.select(h.band, {h.object});
        dragOriginals_.clear();
        // Entry i belongs to selectedObjects()[i]; the Move case depends on the two lists having
        // the same order and length.
        for (int i : doc_.selectedObjects()) dragOriginals_.push_back(doc_.layout().bands[h.band].objects[i]);
        drag_ = Drag::Move;
    } else if (h.bandEdge) {
        doc_.select(h.band);
        // Stored for the same reason as dragOriginals_: the new height is reckoned from the height
        // at the press.
        bandHeightAtPress_ = doc_.layout().bands[h.band].height;
        drag_ = Drag::BandHeight;
    } else if (h.band >= 0) {
        // With Ctrl or Shift in the band already selected, its objects stay selected while the
        // rectangle is drawn.
        if (!ctrl || doc_.selectedBand() != h.band) doc_.select(h.band);
        drag_ = Drag::Rubber;
        // Cleared so that a press without a move leaves an empty rectangle, which
        // mouseReleaseEvent ignores.
        rubber_ = QRectF();
    } else {
        doc_.clearSelection();
    }
}

// Without a drag this only picks the cursor. During one it works out the new geometry from the
// state at the press and writes it to the document under one merge key, or stretches the selection
// rectangle.
void DesignerPageView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || drag_ == Drag::None) {
        const Hit h = hitTest(e->position());
        if (h.handle >= 0) setCursor(h.handle == 0 || h.handle == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (h.bandEdge) setCursor(Qt::SizeVerCursor);
        else if (h.object >= 0) setCursor(Qt::SizeAllCursor);
        else unsetCursor();
        return;
    }
    const QPointF delta = e->position() - pressAt_;
    // A click often shakes by a pixel. Without this threshold it would snap an object that lies
    // off the grid. The selection rectangle changes nothing in the template and may start at once.
    if (drag_ != Drag::Rubber && std::hypot(delta.x(), delta.y()) < 2) return;
    // The mouse distance in millimetres, so a drag covers the same paper distance under the
    // pointer at each zoom.
    const double dx = delta.x() / scale_, dy = delta.y() / scale_;
    const QString key = QStringLiteral("drag%1").arg(dragCount_);
    const int band = pressHit_.band;
    switch (drag_) {
    case Drag::Move: {
        // The grabbed object lands on the grid; the others keep their distance to it.
        const auto& sel = doc_.selectedObjects();
        // Position of the grabbed object in the selection, and so in dragOriginals_ too; the first
        // entry stands in should it no longer be selected.
        const auto grabbed = std::find(sel.begin(), sel.end(), pressHit_.object);
        const Object& g = dragOriginals_[grabbed == sel.end() ? 0 : grabbed - sel.begin()];
        // The shift that puts the grabbed object on the grid, not left of 0. An object at 10.3
        // dragged by 2.4 reaches 12.7; if that snaps to 13, mx is 2.7, and another selected object
        // at 5.1 goes to 7.8, off the grid as before.
        const double mx = std::max(0.0, snapToGrid(g.x + dx)) - g.x;
        const double my = std::max(0.0, snapToGrid(g.y + dy)) - g.y;
        // Copies, so the change below does not read the document's own selection or the view's
        // drag state while edit runs.
        const std::vector<int> objects = sel;
        const std::vector<Object> originals = dragOriginals_;
        doc_.edit(
            [&](Template& t) {
                for (size_t i = 0; i < objects.size(); ++i) {
                    Object o = originals[i];
                    const bool line = o.type == Object::Type::Line;
                    // Each object stops at the band's left and top edge on its own: with mx = -5
                    // an object at x = 2 moves by -2 only. For a line the smaller end counts, and
                    // both ends get the same shift, so length and slope stay.
                    const double ox = std::max(mx, -std::min(o.x, line ? o.x2 : o.x));
                    const double oy = std::max(my, -std::min(o.y, line ? o.y2 : o.y));
                    o.x += ox;
                    o.y += oy;
                    if (o.type == Object::Type::Line) {
                        o.x2 += ox;
                        o.y2 += oy;
                    }
                    // Written back from the stored original, which makes the result depend only on
                    // the current mouse position, not on the moves before it.
                    t.bands[band].objects[objects[i]] = o;
                }
            },
            key);
        break;
    }
    case Drag::Resize: {
        const Object& o = dragOriginals_.front();
        // Only the edges next to the grabbed corner move; the opposite corner stays where it was.
        // Handles 0 and 3 are on the left, 1 and 2 on the right, 0 and 1 at the top, 2 and 3 at
        // the bottom.
        double left = o.x, top = o.y, right = o.x + o.width, bottom = o.y + o.height;
        const int h = pressHit_.handle;
        // The moving edge stops one designGrid short of the fixed one, so the box cannot turn
        // inside out: from x = 10, width 20 on a 1 mm grid the left edge goes no further right
        // than 29.
        if (h == 0 || h == 3) left = std::clamp(snapToGrid(o.x + dx), 0.0, right - designGrid);
        if (h == 1 || h == 2) right = std::max(left + designGrid, snapToGrid(right + dx));
        if (h == 0 || h == 1) top = std::clamp(snapToGrid(o.y + dy), 0.0, bottom - designGrid);
        if (h == 2 || h == 3) bottom = std::max(top + designGrid, snapToGrid(bottom + dy));
        const int object = pressHit_.object;
        doc_.edit(
            [&](Template& t) {
                Object& x = t.bands[band].objects[object];
                x.x = left;
                x.y = top;
                x.width = right - left;
                x.height = bottom - top;
            },
            key);
        break;
    }
    case Drag::LineEnd: {
        const Object& o = dragOriginals_.front();
        // Handle 0 is the start of the line and handle 1 its end. Only the grabbed end moves, and
        // it may pass the other one, since a line has no lower limit for its size.
        const bool start = pressHit_.handle == 0;
        const double x = std::max(0.0, snapToGrid((start ? o.x : o.x2) + dx));
        const double y = std::max(0.0, snapToGrid((start ? o.y : o.y2) + dy));
        const int object = pressHit_.object;
        doc_.edit(
            [&](Template& t) {
                Object& l = t.bands[band].objects[object];
                (start ? l.x : l.x2) = x;
                (start ? l.y : l.y2) = y;
            },
            key);
        break;
    }
    case Drag::BandHeight: {
        // A band cannot be dragged lower than one grid step, which keeps its edge apart from its
        // caption.
        const double height = std::max(designGrid, snapToGrid(bandHeightAtPress_ + dy));
        // Most mouse moves stay within one grid step; an unchanged height is not sent to the
        // document.
        if (std::abs(height - doc_.layout().bands[band].height) > 1e-9) doc_.changeBand(band, [height](Band& b) { b.height = height; }, key);
        break;
    }
    case Drag::Rubber:
        // normalized() allows the rectangle to be drawn from any corner.
        rubber_ = QRectF(pressAt_, e->position()).normalized();
        update();
        break;
    case Drag::None: break;
    }
}

// Turns the drawn rectangle into a selection and ends the drag. The other kinds of drag have
// written their result during the moves and need only the cleanup.
void DesignerPageView::mouseReleaseEvent(QMouseEvent* e)
{
    if (drag_ == Drag::Rubber && !rubber_.isEmpty()) {
        const int band = pressHit_.band;
        // With Ctrl the objects found are added to those already selected; otherwise they replace
        // them. Only the band where the press began is searched, as a selection lies within one
        // band.
        std::vector<int> objects = (e->modifiers() & Qt::ControlModifier) ? doc_.selectedObjects() : std::vector<int>{};
        // Touching the rectangle is enough. The extra pixel around each object matters for
        // horizontal and vertical lines, whose own rectangle has no area and would never
        // intersect.
        for (int i = 0; i < static_cast<int>(doc_.layout().bands[band].objects.size()); ++i)
            if (objectRect(band, i).adjusted(-1, -1, 1, 1).intersects(rubber_)) objects.push_back(i);
        doc_.select(band, objects);
    }
    drag_ = Drag::None;
    rubber_ = QRectF();
    // Closes the undo step, so a later edit cannot join this drag.
    doc_.breakMerge();
    update();
}

// Only reports the double click. The dialog answers by moving the focus to the text field, if the
// object has one.
void DesignerPageView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const Hit h = hitTest(e->position());
    if (h.object >= 0) emit objectActivated();
}

// Arrow keys move the selection by one grid step, or resize it with Shift. The shortcuts are
// matched here and not in the dialog, so they act on objects only while the page has the focus and
// the text fields keep their own copy, paste and undo.
void DesignerPageView::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -designGrid; break;
    case Qt::Key_Right: dx = designGrid; break;
    case Qt::Key_Up: dy = -designGrid; break;
    case Qt::Key_Down: dy = designGrid; break;
    case Qt::Key_Delete: doc_.deleteSelection(); return;
    default: break;
    }
    if (dx != 0 || dy != 0) {
        if (shift) doc_.resizeSelection(dx, dy);
        else doc_.moveSelection(dx, dy);
        return;
    }
    // Ctrl+Y is accepted next to the platform's own redo keys, which may differ. A key that fits
    // nothing here is ignored and so passes on to the dialog, which handles Escape, for one.
    if (e->matches(QKeySequence::Undo)) doc_.undo();
    else if (e->matches(QKeySequence::Redo) || (ctrl && e->key() == Qt::Key_Y)) doc_.redo();
    else if (e->matches(QKeySequence::Copy)) doc_.copySelection();
    else if (e->matches(QKeySequence::Paste)) doc_.paste();
    else if (e->matches(QKeySequence::Cut)) {
        doc_.copySelection();
        doc_.deleteSelection();
    } else e->ignore();
}

bool DesignerPageView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // Narrow cells clip their placeholders: the whole text on hover.
        auto* help = static_cast<QHelpEvent*>(e);
        // The position of a help event is relative to the widget, as hitTest expects; globalPos is
        // what the tooltip needs.
        const Hit h = hitTest(help->pos());
        const Object* o = h.object >= 0 ? &doc_.layout().bands[h.band].objects[h.object] : nullptr;
        if (o && !o->text.isEmpty()) QToolTip::showText(help->globalPos(), o->text, this);
        else QToolTip::hideText();
        // Tells Qt the event is dealt with, also when there is nothing to show.
        return true;
    }
    return QWidget::event(e);
}

// Tab and Shift+Tab step through the objects. Returning true keeps Qt from passing the focus on to
// the next widget.
bool DesignerPageView::focusNextPrevChild(bool next)
{
    doc_.selectNextObject(next);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The dialog

ReportDesigner::ReportDesigner(const QString& path, const DesignerSources& sources, QWidget* parent)
    : QDialog(parent), doc_(QFileInfo::exists(path) ? loadTemplate(path) : newTemplate()), path_(path), sources_(sources)
{
    // A path that does not exist yet starts a new template, which save later writes there. If
    // loading throws, the exception leaves this constructor and designTemplate shows it.
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("designerToolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The view does not exist yet. That is fine, as the actions only touch view_ when they are
    // triggered.
    buildToolbar(toolbar);

    view_ = new DesignerPageView(doc_);
    // The first absolutePath gives the template's folder, the second its parent: for /app/report/a
    // the pictures are looked up under /app. preview uses the same folder, so both find the same
    // files.
    view_->setBaseFolder(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The scroll area must not take the focus itself, or the arrow keys would scroll instead of
    // moving objects.
    scroll_->setFocusPolicy(Qt::NoFocus);

    fieldList_ = new QTreeWidget;
    fieldList_->setObjectName(QStringLiteral("fieldList"));
    fieldList_->setHeaderLabel(QStringLiteral("变量与字段（双击插入）"));
    fieldList_->setRootIsDecorated(true);
    fieldList_->setMinimumWidth(170);

    QWidget* panel = buildPanel();
    auto* panelScroll = new QScrollArea;
    panelScroll->setObjectName(QStringLiteral("panelScroll"));
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll bar is switched off, so the panel needs its full width plus room for
    // the vertical bar; otherwise the right ends of its fields would be cut off.
    panelScroll->setMinimumWidth(panel->sizeHint().width() + panelScroll->verticalScrollBar()->sizeHint().width() + 4);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(fieldList_);
    splitter->addWidget(scroll_);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // A fixed size stands in when there is no screen to ask.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(std::min(1360, screen.width()), std::min(860, screen.height() - 40));
    // The field list gets 190 pixels and the panel its minimum; the page takes the rest, and also
    // what a larger window adds, by the stretch factors above.
    splitter->setSizes({190, width() - 190 - panelScroll->minimumWidth(), panelScroll->minimumWidth()});

    // An edit may add or remove placeholders, so the field list is checked here as well. A mere
    // change of selection cannot alter the names and leaves it alone.
    connect(&doc_, &DesignerDocument::changed, this, [this] {
        refreshPanel();
        refreshActions();
        fillFieldList();
        updateTitle();
    });
    connect(&doc_, &DesignerDocument::selectionChanged, this, [this] {
        refreshPanel();
        refreshActions();
        const int band = doc_.selectedBand();
        if (band >= 0) {
            // Scrolls to the first selected object, or to the band when none is selected. Passing
            // half the size plus 20 as the margin around the centre brings the whole rectangle
            // into view where it fits.
            const QRectF r = doc_.selectedObjects().empty() ? view_->bandRect(band) : view_->objectRect(band, doc_.selectedObjects().front());
            scroll_->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 20, int(r.height() / 2) + 20);
        }
    });
    connect(view_, &DesignerPageView::objectActivated, this, [this] {
        // The text row is hidden for lines, rectangles and pictures, and a double click on those
        // does nothing.
        if (objText_->isVisibleTo(this)) {
            objText_->setFocus();
            objText_->selectAll();
        }
    });
    connect(fieldList_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // The headings in the tree carry no placeholder, so activating one inserts nothing.
        const QString placeholder = item->data(0, Qt::UserRole).toString();
        if (!placeholder.isEmpty()) insertPlaceholder(placeholder);
    });

    // The signals only report later changes, so the first state has to be filled in by hand.
    fillFieldList();
    refreshPanel();
    refreshActions();
    updateTitle();
    view_->setFocus();
}

void ReportDesigner::buildToolbar(QToolBar* bar)
{
    // Creates an action, names it and connects it with the dialog as context. An empty tip falls
    // back to the caption. The action is returned for the few that are switched on and off later.
    auto add = [this, bar](const char* name, const QString& caption, const QString& tip, auto slot) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip.isEmpty() ? caption : tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto addObject = [this](Object::Type type) {
        doc_.addObject(type);
        // The click may have taken the focus; giving it back to the page lets the arrow keys move
        // the new object at once.
        view_->setFocus();
    };
    // These lambdas outlive buildToolbar, so they hold addObject by copy; a reference to the local
    // would dangle by the first click.
    add("actText", QStringLiteral("文本"), QStringLiteral("插入文本对象"), [addObject] { addObject(Object::Type::Text); });
    add("actLine", QStringLiteral("线条"), QStringLiteral("插入线条"), [addObject] { addObject(Object::Type::Line); });
    add("actRect", QStringLiteral("矩形"), QStringLiteral("插入矩形"), [addObject] { addObject(Object::Type::Rect); });
    add("actPicture", QStringLiteral("图片"), QStringLiteral("插入图片"), [addObject] { addObject(Object::Type::Picture); });
    add("actBarcode", QStringLiteral("条码"), QStringLiteral("插入条码"), [addObject] { addObject(Object::Type::Barcode); });
    bar->addSeparator();

    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("bandMenu"));
    // The order must follow the enum Band::Kind from its first value: the aboutToShow handler
    // below turns the position in the menu back into a kind. An entry inserted in the wrong place,
    // or a separator, would enable and disable the wrong items.
    for (Band::Kind kind : {Band::Kind::ReportTitle, Band::Kind::PageHeader, Band::Kind::ColumnHeader, Band::Kind::GroupHeader, Band::Kind::MasterData,
                            Band::Kind::GroupFooter, Band::Kind::Summary, Band::Kind::PageFooter}) {
        QAction* a = bandMenu->addAction(bandCaption(kind));
        connect(a, &QAction::triggered, this, [this, kind] { doc_.addBand(kind); });
    }
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        const auto actions = bandMenu->actions();
        // The menu offers each kind once: a kind the template already has is greyed out. This is
        // worked out on each opening, as bands come and go by edits and undo.
        for (int i = 0; i < actions.size(); ++i) actions[i]->setEnabled(!doc_.layout().band(Band::Kind(i)));
    });
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("btnAddBand"));
    bandButton->setText(QStringLiteral("添加区域"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    add("actRemoveBand", QStringLiteral("删除区域"), QStringLiteral("删除选中的区域及其对象"), [this] { doc_.removeBand(doc_.selectedBand()); });
    bar->addSeparator();
    deleteAction_ = add("actDelete", QStringLiteral("删除"), QStringLiteral("删除选中的对象 (Delete)"), [this] { doc_.deleteSelection(); });
    undoAction_ = add("actUndo", QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"), [this] { doc_.undo(); });
    redoAction_ = add("actRedo", QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"), [this] { doc_.redo(); });
    add("actCopy", QStringLiteral("复制"), QStringLiteral("复制 (Ctrl+C)"), [this] { doc_.copySelection(); });
    add("actPaste", QStringLiteral("粘贴"), QStringLiteral("粘贴 (Ctrl+V)"), [this] { doc_.paste(); });
    bar->addSeparator();
    // Out divides by what in multiplies by, so one step each way returns to the same zoom as long
    // as setZoom did not clamp.
    add("actZoomIn", QStringLiteral("放大"), {}, [this] { view_->setZoom(view_->zoom() * 1.25); });
    add("actZoomOut", QStringLiteral("缩小"), {}, [this] { view_->setZoom(view_->zoom() / 1.25); });
    add("actPageSetup", QStringLiteral("页面设置"), {}, [this] { pageSetup(); });
    add("actPreview", QStringLiteral("预览"), {}, [this] { preview(); });
    saveAction_ = add("actSave", QStringLiteral("保存"), QStringLiteral("保存 (Ctrl+S)"), [this] { save(); });
    saveAction_->setShortcut(QKeySequence::Save);
    // Goes through reject so that unsaved changes are asked about, as with Escape.
    add("actClose", QStringLiteral("关闭"), QStringLiteral("关闭 (Esc)"), [this] { reject(); });
}

// Builds the object form and the band form, then connects each field to the document. All rows
// exist from the start, and refreshPanel shows only those that suit the selection. Row 0 of both
// forms is the kind label, which refreshPanel leaves visible, so it has to stay first.
QWidget* ReportDesigner::buildPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("propertyPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);

    objectBox_ = new QGroupBox(QStringLiteral("对象属性"), panel);
    objectBox_->setObjectName(QStringLiteral("objectBox"));
    auto* form = new QFormLayout(objectBox_);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    objKind_ = new QLabel(objectBox_);
    objKind_->setObjectName(QStringLiteral("objKind"));
    form->addRow(QStringLiteral("类型"), objKind_);
    objText_ = lineEdit(objectBox_, "objText");
    form->addRow(QStringLiteral("内容"), objText_);
    objX_ = mmBox(objectBox_, "objX");
    objY_ = mmBox(objectBox_, "objY");
    objW_ = mmBox(objectBox_, "objW");
    objH_ = mmBox(objectBox_, "objH");
    // Puts two fields into one form row. refreshPanel reaches such a row through the field's
    // parentWidget(), so the container must stay the direct parent.
    auto pair = [this](QWidget* a, QWidget* b) {
        auto* w = new QWidget(objectBox_);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("位置 (mm)"), pair(objX_, objY_));
    form->addRow(QStringLiteral("大小 (mm)"), pair(objW_, objH_));
    fontFamily_ = comboBox(objectBox_, "fontFamily",
                           {QString(), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("宋体"), QStringLiteral("黑体")},
                           true);
    fontFamily_->lineEdit()->setPlaceholderText(QStringLiteral("报表默认"));
    form->addRow(QStringLiteral("字体"), fontFamily_);
    fontSize_ = new QDoubleSpinBox(objectBox_);
    fontSize_->setObjectName(QStringLiteral("fontSize"));
    // 0 is a real value here: it shows as the default text and makes the object follow the
    // template's font size.
    fontSize_->setRange(0, 200);
    fontSize_->setDecimals(2);
    fontSize_->setSingleStep(0.5);
    fontSize_->setSpecialValueText(QStringLiteral("默认"));
    fontSize_->setSuffix(QStringLiteral(" 磅"));
    fontSize_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字号"), fontSize_);
    fontBold_ = checkBox(objectBox_, "fontBold", QStringLiteral("粗体"));
    fontItalic_ = checkBox(objectBox_, "fontItalic", QStringLiteral("斜体"));
    fontUnderline_ = checkBox(objectBox_, "fontUnderline", QStringLiteral("下划线"));
    auto* styles = new QWidget(objectBox_);
    auto* stylesRow = new QHBoxLayout(styles);
    stylesRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(fontBold_), static_cast<QWidget*>(fontItalic_), static_cast<QWidget*>(fontUnderline_)}) stylesRow->addWidget(w);
    form->addRow(QStringLiteral("字形"), styles);
    // The order of the entries is tied to the arrays in the alignment lambda below and to the
    // indexes refreshPanel sets.
    alignH_ = comboBox(objectBox_, "alignH", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    alignV_ = comboBox(objectBox_, "alignV", {QStringLiteral("顶端"), QStringLiteral("垂直居中"), QStringLiteral("底端")});
    form->addRow(QStringLiteral("对齐"), pair(alignH_, alignV_));
    frameL_ = checkBox(objectBox_, "frameL", QStringLiteral("左"));
    frameT_ = checkBox(objectBox_, "frameT", QStringLiteral("上"));
    frameR_ = checkBox(objectBox_, "frameR", QStringLiteral("右"));
    frameB_ = checkBox(objectBox_, "frameB", QStringLiteral("下"));
    auto* frames = new QWidget(objectBox_);
    auto* framesRow = new QHBoxLayout(frames);
    framesRow->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox* c : {frameL_, frameT_, frameR_, frameB_}) framesRow->addWidget(c);
    form->addRow(QStringLiteral("边框"), frames);
    wrap_ = checkBox(objectBox_, "wrap", QStringLiteral("自动换行"));
    form->addRow(QString(), wrap_);
    pattern_ = comboBox(objectBox_, "pattern", {QString(), QStringLiteral("#,0.00"), QStringLiteral("#,0.##"), QStringLiteral("0.00"), QStringLiteral("0.##"), QStringLiteral("0")}, true);
    form->addRow(QStringLiteral("数字格式"), pattern_);
    // These entries are stored in the template as they stand and must be names that symbologyOf in
    // barcode.cpp knows.
    symbology_ = comboBox(objectBox_, "symbology", {QStringLiteral("code128"), QStringLiteral("ean13"), QStringLiteral("qr")});
    form->addRow(QStringLiteral("条码类型"), symbology_);
    showText_ = checkBox(objectBox_, "showText", QStringLiteral("显示条码文字"));
    form->addRow(QString(), showText_);
    color_ = lineEdit(objectBox_, "color");
    color_->setPlaceholderText(QStringLiteral("#000000"));
    form->addRow(QStringLiteral("文字颜色"), color_);
    fill_ = lineEdit(objectBox_, "fill");
    fill_->setPlaceholderText(QStringLiteral("无"));
    form->addRow(QStringLiteral("背景颜色"), fill_);
    lineWidth_ = mmBox(objectBox_, "lineWidth", 0.05, 10);
    lineWidth_->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽 (mm)"), lineWidth_);
    pictureFile_ = lineEdit(objectBox_, "pictureFile");
    pictureFile_->setPlaceholderText(QStringLiteral("picture/logo.png"));
    form->addRow(QStringLiteral("图片文件"), pictureFile_);
    pictureField_ = lineEdit(objectBox_, "pictureField");
    pictureField_->setPlaceholderText(QStringLiteral("[数据集.字段]"));
    form->addRow(QStringLiteral("图片字段"), pictureField_);
    column->addWidget(objectBox_);

    bandBox_ = new QGroupBox(QStringLiteral("区域属性"), panel);
    bandBox_->setObjectName(QStringLiteral("bandBox"));
    auto* bandForm = new QFormLayout(bandBox_);
    bandForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    bandKind_ = new QLabel(bandBox_);
    bandKind_->setObjectName(QStringLiteral("bandKind"));
    bandForm->addRow(QStringLiteral("区域"), bandKind_);
    bandHeight_ = mmBox(bandBox_, "bandHeight");
    bandForm->addRow(QStringLiteral("高度 (mm)"), bandHeight_);
    bandDataset_ = comboBox(bandBox_, "bandDataset", {}, true);
    bandForm->addRow(QStringLiteral("数据集"), bandDataset_);
    bandGroup_ = lineEdit(bandBox_, "bandGroup");
    bandGroup_->setPlaceholderText(QStringLiteral("[数据集.字段]"));
    bandForm->addRow(QStringLiteral("分组条件"), bandGroup_);
    bandColumns_ = new QSpinBox(bandBox_);
    bandColumns_->setObjectName(QStringLiteral("bandColumns"));
    // At least one column, so the division by the number of columns in paintBand has no zero to
    // meet.
    bandColumns_->setRange(1, 20);
    bandColumns_->setKeyboardTracking(false);
    bandForm->addRow(QStringLiteral("列数"), bandColumns_);
    bandColumnWidth_ = mmBox(bandBox_, "bandColumnWidth");
    // 0 shows as automatic and leaves the width to be shared out evenly, as paintBand does for its
    // guides.
    bandColumnWidth_->setSpecialValueText(QStringLiteral("自动"));
    bandForm->addRow(QStringLiteral("列宽 (mm)"), bandColumnWidth_);
    bandColumnGap_ = mmBox(bandBox_, "bandColumnGap");
    bandForm->addRow(QStringLiteral("列间距 (mm)"), bandColumnGap_);
    column->addWidget(bandBox_);
    column->addStretch();

    // Every field edits the selection at once; typing in one field is one undo step.
    auto onObject = [this](const char* key, std::function<void(Object&)> change) {
        // The setters in refreshPanel make the check boxes, lists and spin boxes emit their change
        // signals. Without this test, merely selecting an object would write the panel's values
        // back as an edit of the whole selection.
        if (refreshing_) return;
        doc_.changeSelected(change, QString::fromLatin1(key));
    };
    // textEdited fires only for typing by the user, not for setText, unlike textChanged.
    connect(objText_, &QLineEdit::textEdited, this, [onObject](const QString& s) { onObject("text", [s](Object& o) { o.text = s; }); });
    // Connects one of the four position and size boxes; which picks x, y, width or height, in that
    // order. A line has no width or height of its own, so its second end is moved instead.
    auto geometry = [this, onObject](QDoubleSpinBox* box, const char* key, int which) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [onObject, key, which](double v) {
            onObject(key, [which, v](Object& o) {
                const bool line = o.type == Object::Type::Line;
                switch (which) {
                // Moving the start of a line takes its end along. The end must be shifted first,
                // while o.x still holds the old value: from x = 10, x2 = 30 a new x of 15 gives x2
                // = 35, and the length stays 20.
                case 0: if (line) o.x2 += v - o.x; o.x = v; break;
                case 1: if (line) o.y2 += v - o.y; o.y = v; break;
                case 2: if (line) o.x2 = o.x + v; else o.width = v; break;
                default: if (line) o.y2 = o.y + v; else o.height = v; break;
                }
            });
        });
    };
    geometry(objX_, "x", 0);
    geometry(objY_, "y", 1);
    geometry(objW_, "w", 2);
    geometry(objH_, "h", 3);
    connect(fontFamily_, &QComboBox::currentTextChanged, this, [onObject](const QString& s) { onObject("family", [s](Object& o) { o.font.family = s.trimmed(); }); });
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this, [onObject](double v) { onObject("size", [v](Object& o) { o.font.size = v; }); });
    connect(fontBold_, &QCheckBox::toggled, this, [onObject](bool on) { onObject("", [on](Object& o) { o.font.bold = on; }); });
    connect(fontItalic_, &QCheckBox::toggled, this, [onObject](bool on) { onObject("", [on](Object& o) { o.font.italic = on; }); });
    connect(fontUnderline_, &QCheckBox::toggled, this, [onObject](bool on) { onObject("", [on](Object& o) { o.font.underline = on; }); });
    auto alignment = [this] {
        const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // currentIndex is -1 when nothing is chosen; max turns that into the first entry. Both
        // lists are read together, so a change in one sets the horizontal and vertical alignment
        // of all selected objects.
        return h[std::max(0, alignH_->currentIndex())] | v[std::max(0, alignV_->currentIndex())];
    };
    for (QComboBox* c : {alignH_, alignV_})
        connect(c, &QComboBox::currentIndexChanged, this, [onObject, alignment] {
            const Qt::Alignment a = alignment();
            onObject("", [a](Object& o) { o.align = a; });
        });
    auto frame = [this] {
        // Rebuilt from all four boxes, always in the order l, t, r, b, so equal frames give equal
        // strings. Ticking one side therefore gives each selected object the same set of sides.
        QString sides;
        if (frameL_->isChecked()) sides += u'l';
        if (frameT_->isChecked()) sides += u't';
        if (frameR_->isChecked()) sides += u'r';
        if (frameB_->isChecked()) sides += u'b';
        return sides;
    };
    for (QCheckBox* c : {frameL_, frameT_, frameR_, frameB_})
        connect(c, &QCheckBox::toggled, this, [onObject, frame] {
            const QString sides = frame();
            onObject("", [sides](Object& o) { o.frame = sides; });
        });
    connect(wrap_, &QCheckBox::toggled, this, [onObject](bool on) { onObject("", [on](Object& o) { o.wrap = on; }); });
    connect(pattern_, &QComboBox::currentTextChanged, this, [onObject](const QString& s) { onObject("pattern", [s](Object& o) { o.pattern = s.trimmed(); }); });
    connect(symbology_, &QComboBox::currentTextChanged, this, [onObject](const QString& s) { onObject("", [s](Object& o) { o.symbology = s; }); });
    connect(showText_, &QCheckBox::toggled, this, [onObject](bool on) { onObject("", [on](Object& o) { o.showText = on; }); });
    connect(color_, &QLineEdit::textEdited, this, [onObject](const QString& s) {
        const QColor c = colourOf(s);
        // A half-typed colour such as "#12" is invalid and is held back until it parses, while a
        // blank field is passed on and clears the colour.
        if (c.isValid() || s.trimmed().isEmpty()) onObject("color", [c](Object& o) { o.color = c; });
    });
    connect(fill_, &QLineEdit::textEdited, this, [onObject](const QString& s) {
        const QColor c = colourOf(s);
        if (c.isValid() || s.trimmed().isEmpty()) onObject("fill", [c](Object& o) { o.fill = c; });
    });
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, [onObject](double v) { onObject("lineWidth", [v](Object& o) { o.lineWidth = v; }); });
    connect(pictureFile_, &QLineEdit::textEdited, this, [onObject](const QString& s) { onObject("file", [s](Object& o) { o.file = s.trimmed(); }); });
    connect(pictureField_, &QLineEdit::textEdited, this, [onObject](const QString& s) { onObject("field", [s](Object& o) { o.field = s.trimmed(); }); });

    auto onBand = [this](const char* key, std::function<void(Band&)> change) {
        if (refreshing_) return;
        // The band is looked up when the field changes, not when the panel is built, so the edit
        // goes to the band selected at that moment.
        doc_.changeBand(doc_.selectedBand(), change, QString::fromLatin1(key));
    };
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [onBand](double v) { onBand("height", [v](Band& b) { b.height = v; }); });
    connect(bandDataset_, &QComboBox::currentTextChanged, this, [onBand](const QString& s) { onBand("dataset", [s](Band& b) { b.dataset = s.trimmed(); }); });
    connect(bandGroup_, &QLineEdit::textEdited, this, [onBand](const QString& s) { onBand("group", [s](Band& b) { b.group = s; }); });
    connect(bandColumns_, &QSpinBox::valueChanged, this, [onBand](int v) { onBand("columns", [v](Band& b) { b.columns = v; }); });
    connect(bandColumnWidth_, &QDoubleSpinBox::valueChanged, this, [onBand](double v) { onBand("columnWidth", [v](Band& b) { b.columnWidth = v; }); });
    connect(bandColumnGap_, &QDoubleSpinBox::valueChanged, this, [onBand](double v) { onBand("columnGap", [v](Band& b) { b.columnGap = v; }); });
    return panel;
}

// Shows the current object and band in the panel. With several objects selected the values are
// those of the current one, while an edit goes to all of them. refreshing_ is set throughout; a
// return added in the middle would leave it on, and the panel would stop making edits.
void ReportDesigner::refreshPanel()
{
    refreshing_ = true;
    const Object* o = doc_.currentObject();
    auto* form = static_cast<QFormLayout*>(objectBox_->layout());
    // Starts at row 1 to keep the kind label, which says that nothing is selected when there is no
    // object.
    for (int row = 1; row < form->rowCount(); ++row) form->setRowVisible(row, o != nullptr);
    if (o) {
        const bool text = o->type == Object::Type::Text, line = o->type == Object::Type::Line;
        const bool barcode = o->type == Object::Type::Barcode, picture = o->type == Object::Type::Picture;
        const size_t n = doc_.selectedObjects().size();
        objKind_->setText(n > 1 ? QStringLiteral("%1（共选中 %2 个）").arg(typeCaption(o->type)).arg(n) : typeCaption(o->type));
        setIfDifferent(objText_, o->text);
        setIfDifferent(objX_, o->x);
        setIfDifferent(objY_, o->y);
        setIfDifferent(objW_, line ? o->x2 - o->x : o->width);
        setIfDifferent(objH_, line ? o->y2 - o->y : o->height);
        objW_->setMinimum(line ? -2000 : 0);
        objH_->setMinimum(line ? -2000 : 0);
        setComboText(fontFamily_, o->font.family);
        setIfDifferent(fontSize_, o->font.size);
        fontBold_->setChecked(o->font.bold);
        fontItalic_->setChecked(o->font.italic);
        fontUnderline_->setChecked(o->font.underline);
        // Anything neither right nor centred counts as left; vertically anything neither top nor
        // bottom counts as centred. The results are the indexes of the entries added in
        // buildPanel.
        alignH_->setCurrentIndex(o->align & Qt::AlignRight ? 2 : o->align & Qt::AlignHCenter ? 1 : 0);
        alignV_->setCurrentIndex(o->align & Qt::AlignTop ? 0 : o->align & Qt::AlignBottom ? 2 : 1);
        frameL_->setChecked(o->frame.contains(u'l'));
        frameT_->setChecked(o->frame.contains(u't'));
        frameR_->setChecked(o->frame.contains(u'r'));
        frameB_->setChecked(o->frame.contains(u'b'));
        wrap_->setChecked(o->wrap);
        setComboText(pattern_, o->pattern);
        // An object without a symbology is shown as Code 128, which is also what symbologyOf makes
        // of an empty name.
        setComboText(symbology_, o->symbology.isEmpty() ? QStringLiteral("code128") : o->symbology);
        showText_->setChecked(o->showText);
        // "#123" is already a valid colour and would come back as "#112233" while the user is
        // still typing a longer one. The field is therefore left alone as long as it has the
        // focus; the next line does the same for the fill.
        if (!color_->hasFocus()) setIfDifferent(color_, o->color.isValid() ? o->color.name() : QString());
        if (!fill_->hasFocus()) setIfDifferent(fill_, o->fill.isValid() ? o->fill.name() : QString());
        setIfDifferent(lineWidth_, o->lineWidth);
        setIfDifferent(pictureFile_, o->file);
        setIfDifferent(pictureField_, o->field);
        // From here on the rows are narrowed to what the object's type uses; the loop above had
        // switched all of them on.
        form->setRowVisible(objText_, text || barcode);
        form->setRowVisible(fontFamily_, text);
        form->setRowVisible(fontSize_, text);
        // The style boxes share a container, and the row belongs to that container and not to the
        // single box.
        form->setRowVisible(fontBold_->parentWidget(), text);
        form->setRowVisible(alignH_->parentWidget(), text);
        form->setRowVisible(frameL_->parentWidget(), text || o->type == Object::Type::Rect);
        form->setRowVisible(wrap_, text);
        form->setRowVisible(pattern_, text);
        form->setRowVisible(symbology_, barcode);
        form->setRowVisible(showText_, barcode);
        form->setRowVisible(color_, text);
        form->setRowVisible(fill_, text || o->type == Object::Type::Rect);
        form->setRowVisible(lineWidth_, text || line || o->type == Object::Type::Rect);
        form->setRowVisible(pictureFile_, picture);
        form->setRowVisible(pictureField_, picture);
        static_cast<QLabel*>(form->labelForField(objW_->parentWidget()))->setText(line ? QStringLiteral("终点偏移 (mm)") : QStringLiteral("大小 (mm)"));
    } else {
        objKind_->setText(QStringLiteral("未选中对象"));
        objText_->clear();
    }

    const int bandIndex = doc_.selectedBand();
    // Points into the document's layout. It stays valid to the end because the refreshing_ test
    // stops the setters below from editing the document.
    const Band* band = bandIndex >= 0 ? &doc_.layout().bands[bandIndex] : nullptr;
    auto* bandForm = static_cast<QFormLayout*>(bandBox_->layout());
    for (int row = 1; row < bandForm->rowCount(); ++row) bandForm->setRowVisible(row, band != nullptr);
    if (band) {
        bandKind_->setText(bandCaption(band->kind));
        setIfDifferent(bandHeight_, band->height);
        QStringList datasets;
        for (const auto& d : sources_.datasets) datasets << d.first;
        // Names found only in the template's placeholders are offered too, so a dataset the caller
        // did not announce can still be chosen. Names that differ only in case count as one.
        for (const auto& d : templateFields(doc_.layout()).datasets)
            if (!datasets.contains(d.first, Qt::CaseInsensitive)) datasets << d.first;
        // The empty entry lets a band be without a dataset.
        datasets.prepend(QString());
        QStringList current;
        for (int i = 0; i < bandDataset_->count(); ++i) current << bandDataset_->itemText(i);
        // Refilling clears the text being edited, so it is done only when the names have changed;
        // setComboText below then puts the band's dataset back.
        if (current != datasets) {
            bandDataset_->clear();
            bandDataset_->addItems(datasets);
        }
        setComboText(bandDataset_, band->dataset);
        setIfDifferent(bandGroup_, band->group);
        if (bandColumns_->value() != band->columns) bandColumns_->setValue(band->columns);
        setIfDifferent(bandColumnWidth_, band->columnWidth);
        setIfDifferent(bandColumnGap_, band->columnGap);
        // Only data and group bands are tied to a dataset. The group condition belongs to the
        // group header alone, and the column settings to the master data band.
        const bool data = band->kind == Band::Kind::MasterData || band->kind == Band::Kind::GroupHeader || band->kind == Band::Kind::GroupFooter;
        const bool master = band->kind == Band::Kind::MasterData;
        bandForm->setRowVisible(bandDataset_, data);
        bandForm->setRowVisible(bandGroup_, band->kind == Band::Kind::GroupHeader);
        bandForm->setRowVisible(bandColumns_, master);
        bandForm->setRowVisible(bandColumnWidth_, master);
        bandForm->setRowVisible(bandColumnGap_, master);
    } else {
        bandKind_->setText(QStringLiteral("未选中区域"));
    }
    refreshing_ = false;
}

// Delete follows the selected objects and not the band, since a band is removed by an action of
// its own.
void ReportDesigner::refreshActions()
{
    undoAction_->setEnabled(doc_.canUndo());
    redoAction_->setEnabled(doc_.canRedo());
    deleteAction_->setEnabled(!doc_.selectedObjects().empty());
}

// The asterisk shows unsaved changes. Called after each change and after saving, as both can alter
// doc_.modified().
void ReportDesigner::updateTitle()
{
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(QFileInfo(path_).fileName(), doc_.modified() ? QStringLiteral(" *") : QString()));
}

// The names the template receives: what the printing form gives, then what its placeholders use.
void ReportDesigner::fillFieldList()
{
    const TemplateFields used = templateFields(doc_.layout());
    QStringList variables = sources_.variables;
    for (const QString& v : used.variables)
        if (!variables.contains(v)) variables << v;
    // A copy, since names from the template are merged in below and sources_ has to stay what the
    // caller gave.
    std::vector<std::pair<QString, QStringList>> datasets = sources_.datasets;
    for (const auto& d : used.datasets) {
        // Datasets match regardless of case, so a template that writes "sale" adds its fields to
        // an announced "Sale" instead of making a second entry.
        auto it = std::find_if(datasets.begin(), datasets.end(), [&](const auto& x) { return x.first.compare(d.first, Qt::CaseInsensitive) == 0; });
        if (it == datasets.end()) {
            datasets.push_back(d);
            continue;
        }
        for (const QString& f : d.second)
            if (!f.isEmpty() && !it->second.contains(f, Qt::CaseInsensitive)) it->second << f;
    }
    // Refilled only when the names change, so that typing keeps the list where it was.
    QStringList signature = variables;
    // The "#" sets a dataset's name apart from variables and fields, so the flat list still shows
    // where each dataset begins.
    for (const auto& d : datasets) signature << QStringLiteral("#") + d.first << d.second;
    // The item count lets the first call through even when there are no names at all and the
    // signature equals the unset property.
    if (fieldList_->property("signature").toStringList() == signature && fieldList_->topLevelItemCount() > 0) return;
    fieldList_->setProperty("signature", signature);
    fieldList_->clear();
    auto group = [this](const QString& caption) {
        auto* item = new QTreeWidgetItem(fieldList_, {caption});
        // Enabled but not selectable: a heading is there to be read and folded, not to be
        // inserted.
        item->setFlags(Qt::ItemIsEnabled);
        item->setExpanded(true);
        return item;
    };
    // The caption shows the bare name, while the item data keeps the full placeholder that
    // itemActivated inserts.
    auto leaf = [](QTreeWidgetItem* parent, const QString& caption, const QString& placeholder) {
        auto* item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, Qt::UserRole, placeholder);
        item->setToolTip(0, placeholder);
    };
    QTreeWidgetItem* vars = group(QStringLiteral("变量"));
    for (const QString& v : variables) leaf(vars, v, QLatin1Char('[') + v + QLatin1Char(']'));
    for (const auto& d : datasets) {
        QTreeWidgetItem* ds = group(QStringLiteral("数据集 ") + d.first);
        for (const QString& f : d.second)
            if (!f.isEmpty()) leaf(ds, f, QLatin1Char('[') + d.first + QLatin1Char('.') + f + QLatin1Char(']'));
    }
    QTreeWidgetItem* builtins = group(QStringLiteral("系统变量"));
    // Captions pair up with builtinPlaceholders() by position, so both must keep the same order.
    // value(i) gives an empty caption past the end, and a further placeholder would still be
    // listed by its name.
    const QStringList builtinCaptions = {QStringLiteral("页码"), QStringLiteral("总页数"), QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("行号")};
    const QStringList names = builtinPlaceholders();
    for (int i = 0; i < names.size(); ++i) leaf(builtins, builtinCaptions.value(i) + QStringLiteral(" ") + names[i], names[i]);
    fieldList_->expandAll();
}

// The two types whose text field the panel shows, and so the ones a placeholder can be inserted
// into.
bool ReportDesigner::textObjectSelected() const
{
    const Object* o = doc_.currentObject();
    return o && (o->type == Object::Type::Text || o->type == Object::Type::Barcode);
}

// Inserts at the cursor of the text field, or creates a new text object holding the placeholder
// when no text or barcode is selected.
void ReportDesigner::insertPlaceholder(const QString& placeholder)
{
    if (!textObjectSelected()) {
        doc_.addObject(Object::Type::Text, -1, 0, 0, placeholder);
        return;
    }
    QString text = objText_->text();
    const int at = std::clamp(objText_->cursorPosition(), 0, int(text.size()));
    text.insert(at, placeholder);
    // Breaking before and after makes the insertion an undo step of its own, apart from typing
    // before and after it.
    doc_.breakMerge();
    // Like any panel edit this reaches the whole selection, so each selected object ends up with
    // this text.
    doc_.changeSelected([text](Object& o) { o.text = text; });
    doc_.breakMerge();
    // The edit has refreshed the field, which sends the cursor to its end. It goes back to just
    // after the insertion: "[x]" put into "ab" at position 1 gives "a[x]b" with the cursor at 4.
    objText_->setCursorPosition(at + int(placeholder.size()));
}

// Returns false when the template could not be written. The document then stays modified, and
// reject uses the answer to keep the dialog open.
bool ReportDesigner::save()
{
    try {
        saveTemplate(doc_.layout(), path_);
    } catch (const std::runtime_error& e) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromStdString(e.what()), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("saveError"));
        runDialog(box);
        return false;
    }
    doc_.markSaved();
    // Never reset, so designTemplate reports a written file even if later changes were thrown
    // away.
    saved_ = true;
    updateTitle();
    return true;
}

// Shows the layout as it stands, saved or not. The caller's sample function supplies the data if
// there is one; otherwise each variable and field is filled with its own name, so the preview
// shows what will go where.
void ReportDesigner::preview()
{
    Report report;
    // Pictures are named relative to the program folder, the folder above report/.
    report.setBaseFolder(QFileInfo(QFileInfo(path_).absolutePath()).absolutePath());
    report.setTemplate(doc_.layout());
    // The report is handed plain pointers to these models, so they must live until the preview has
    // closed.
    std::vector<std::unique_ptr<QStandardItemModel>> models;
    if (sources_.sample) {
        sources_.sample(report);
    } else {
        const TemplateFields used = templateFields(doc_.layout());
        QStringList variables = sources_.variables;
        for (const QString& v : used.variables)
            if (!variables.contains(v)) variables << v;
        for (const QString& v : variables) report.setVariable(v, v);
        // Starts from the datasets the template uses and adds what the caller announces, so that
        // no placeholder is left without a column.
        std::vector<std::pair<QString, QStringList>> datasets = used.datasets;
        for (const auto& d : sources_.datasets) {
            auto it = std::find_if(datasets.begin(), datasets.end(), [&](const auto& x) { return x.first.compare(d.first, Qt::CaseInsensitive) == 0; });
            if (it == datasets.end()) datasets.push_back(d);
            else
                for (const QString& f : d.second)
                    if (!it->second.contains(f, Qt::CaseInsensitive)) it->second << f;
        }
        for (auto& [name, fields] : datasets) {
            // An empty field name would become a column without a heading.
            fields.removeAll(QString());
            // Three rows let a data band repeat, which shows the effect of its height and columns.
            auto model = std::make_unique<QStandardItemModel>(3, int(fields.size()));
            model->setHorizontalHeaderLabels(fields);
            // The model takes ownership of the items.
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < fields.size(); ++c) model->setItem(row, c, new QStandardItem(fields[c]));
            report.setDataset(name, model.get());
            models.push_back(std::move(model));
        }
    }
    ReportPreview preview(report, this);
    runDialog(preview);
}

// Edits a copy of the template, so cancelling needs no undoing. The lambdas below capture locals
// by reference, which holds because the dialog runs and is destroyed within this method.
void ReportDesigner::pageSetup()
{
    Template t = doc_.layout();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("pageSetup"));
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(&dialog);
    QStringList paperNames;
    for (const Paper& p : papers) paperNames << QString::fromLatin1(p.name);
    paperNames << QStringLiteral("自定义");
    QComboBox* paper = comboBox(&dialog, "paper", paperNames);
    QDoubleSpinBox* width = mmBox(&dialog, "pageWidth", 10, 2000);
    QDoubleSpinBox* height = mmBox(&dialog, "pageHeight", 10, 5000);
    QComboBox* orientation = comboBox(&dialog, "orientation", {QStringLiteral("纵向"), QStringLiteral("横向")});
    QDoubleSpinBox* left = mmBox(&dialog, "marginLeft", 0, 200);
    QDoubleSpinBox* top = mmBox(&dialog, "marginTop", 0, 200);
    QDoubleSpinBox* right = mmBox(&dialog, "marginRight", 0, 200);
    QDoubleSpinBox* bottom = mmBox(&dialog, "marginBottom", 0, 200);
    QCheckBox* roll = checkBox(&dialog, "roll", QStringLiteral("卷纸（页长随内容）"));
    QComboBox* family = comboBox(&dialog, "reportFont", {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")}, true);
    // A font size in points; mmBox is used only for its range and two decimals.
    QDoubleSpinBox* size = mmBox(&dialog, "reportFontSize", 1, 200);
    width->setValue(t.pageWidth);
    height->setValue(t.pageHeight);
    orientation->setCurrentIndex(t.landscape ? 1 : 0);
    left->setValue(t.marginLeft);
    top->setValue(t.marginTop);
    right->setValue(t.marginRight);
    bottom->setValue(t.marginBottom);
    roll->setChecked(t.roll);
    family->setEditText(t.font.family);
    size->setValue(t.font.size);
    // Selects the paper that fits the two sizes, or the custom entry at the end when none does.
    // The tolerance absorbs rounding in the boxes.
    auto matchPaper = [&] {
        int index = paperNames.size() - 1;
        for (int i = 0; i < int(std::size(papers)); ++i)
            if (std::abs(papers[i].width - width->value()) < 0.05 && std::abs(papers[i].height - height->value()) < 0.05) index = i;
        // Without the blocker, setting the index would run the handler below, which writes paper
        // sizes into the boxes that are just being edited.
        QSignalBlocker block(paper);
        paper->setCurrentIndex(index);
    };
    matchPaper();
    connect(paper, &QComboBox::currentIndexChanged, &dialog, [&](int i) {
        // The custom entry lies past the table and leaves the sizes as they are.
        if (i < 0 || i >= int(std::size(papers))) return;
        // Going from A4 to A5, this line makes the page 148 x 297, which fits no paper, and
        // matchPaper switches to custom for a moment. The height on the next line then completes
        // 148 x 210 and A5 is selected again. The parameter i keeps its value meanwhile, so both
        // sizes come from the same entry.
        width->setValue(papers[i].width);
        height->setValue(papers[i].height);
    });
    connect(width, &QDoubleSpinBox::valueChanged, &dialog, matchPaper);
    connect(height, &QDoubleSpinBox::valueChanged, &dialog, matchPaper);
    form->addRow(QStringLiteral("纸张"), paper);
    form->addRow(QStringLiteral("宽度 (mm)"), width);
    form->addRow(QStringLiteral("高度 (mm)"), height);
    form->addRow(QStringLiteral("方向"), orientation);
    form->addRow(QStringLiteral("左边距 (mm)"), left);
    form->addRow(QStringLiteral("上边距 (mm)"), top);
    form->addRow(QStringLiteral("右边距 (mm)"), right);
    form->addRow(QStringLiteral("下边距 (mm)"), bottom);
    form->addRow(QString(), roll);
    form->addRow(QStringLiteral("默认字体"), family);
    form->addRow(QStringLiteral("默认字号 (磅)"), size);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (runDialog(dialog) != QDialog::Accepted) return;
    t.pageWidth = width->value();
    t.pageHeight = height->value();
    t.landscape = orientation->currentIndex() == 1;
    t.marginLeft = left->value();
    t.marginTop = top->value();
    t.marginRight = right->value();
    t.marginBottom = bottom->value();
    t.roll = roll->isChecked();
    // A blank family would leave the report without its default face, so the old one stays.
    if (!family->currentText().trimmed().isEmpty()) t.font.family = family->currentText().trimmed();
    t.font.size = size->value();
    // Comparing the JSON covers each stored property at once. Confirming without a change thus
    // adds no undo step and does not mark the template as modified.
    if (templateToJson(t) == templateToJson(doc_.layout())) return;
    doc_.changePage([&t](Template& x) {
        // Only the page settings come from the dialog. The bands are taken out before the
        // assignment overwrites them and put back afterwards.
        const auto bands = std::move(x.bands);
        x = t;
        x.bands = bands;
    });
}

// Gives the page the focus on each showing, so the arrow keys and Delete work without a click
// first.
void ReportDesigner::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    view_->setFocus();
}

// Sees only keys that the focused widget did not take. The rest goes to QDialog, where Escape
// leads to reject.
void ReportDesigner::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Save)) {
        save();
        return;
    }
    // No default button: Enter in a field must not close the designer.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// Escape, the toolbar's close action and the window's close button all end here, so this is the
// one place that guards unsaved changes. Returning without calling QDialog::reject keeps the
// designer open.
void ReportDesigner::reject()
{
    if (doc_.modified()) {
        QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("报表已修改，是否保存？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("saveQuestion"));
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        const int answer = answerOf(box, runDialog(box));
        if (answer == QMessageBox::Yes) {
            // A failed save has shown its message already; closing now would lose the changes.
            if (!save()) return;
        } else if (answer != QMessageBox::No) {
            return;
        }
    }
    QDialog::reject();
}

// Returns true when the template was saved at least once, so the caller knows the file has
// changed. The dialog's own result would not tell, as it closes through reject in each case.
bool designTemplate(QWidget* parent, const QString& path, const DesignerSources& sources)
{
    std::unique_ptr<ReportDesigner> designer;
    try {
        // Built on the heap so that the try block covers only the construction, while the dialog
        // lives on to be run after it.
        designer = std::make_unique<ReportDesigner>(path, sources, parent);
    } catch (const std::runtime_error& e) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("报表设计"), QString::fromStdString(e.what()), QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("loadError"));
        runDialog(box);
        return false;
    }
    runDialog(*designer);
    return designer->saved();
}

} // namespace tarv::platform::report
