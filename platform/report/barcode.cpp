/*
 * Turns text into a barcode through Zint and paints it with QPainter. encodeBarcode copies the
 * vector rectangles out of Zint's symbol into BarcodeBars, and drawBarcode scales those into the
 * target box. Both choose the symbology through symbologyOf, so a name means the same to the
 * encoder and the painter.
 */
#include "platform/report/barcode.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace tarv::platform::report {

namespace {

// Case does not matter, and a name not listed here, an empty one included, falls back to Code 128
// instead of failing.
int symbologyOf(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("ean13") || n == QLatin1String("ean")) return BARCODE_EANX;
    if (n == QLatin1String("qr") || n == QLatin1String("qrcode")) return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

} // namespace

BarcodeBars encodeBarcode(const QString& symbology, const QString& data)
{
    BarcodeBars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("empty");
        return out;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbologyOf(symbology);
    symbol->input_mode = UNICODE_MODE;
    // The bars alone: the text goes under them in the report's own font.
    symbol->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    int(bytes.size()), 0);
    // Zint's warning codes lie below ZINT_ERROR, so a symbol that only raised a warning is still
    // used.
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromLatin1(symbol->errtxt);
        return out;
    }
    const zint_vector* v = symbol->vector;
    out.width = v->width;
    out.height = v->height;
    // The rectangles belong to the symbol, which the unique_ptr deletes on return, hence the copy.
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) out.bars.push_back({r->x, r->y, r->width, r->height});
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    return out;
}

void drawBarcode(QPainter& p, const QRectF& rect, const QString& symbology, const QString& data, bool showText, double textPixels)
{
    const BarcodeBars b = encodeBarcode(symbology, data);
    if (!b.error.isEmpty() || b.width <= 0 || b.height <= 0) {
        p.drawText(rect, Qt::AlignCenter, data);
        return;
    }
    const bool text = showText && symbologyOf(symbology) != BARCODE_QRCODE;
    const double textHeight = text ? textPixels * 1.2 : 0;
    // With textPixels 10 the text takes 12 pixels off the bottom; at least 1 pixel stays for the
    // bars, so a low box never gives a negative vertical scale.
    const QRectF area(rect.x(), rect.y(), rect.width(), std::max(1.0, rect.height() - textHeight));
    // Square symbols stay square; linear ones fill the box.
    double sx = area.width() / b.width, sy = area.height() / b.height;
    if (symbologyOf(symbology) == BARCODE_QRCODE) sx = sy = std::min(sx, sy);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const BarcodeBars::Bar& bar : b.bars) p.drawRect(QRectF(area.x() + bar.x * sx, area.y() + bar.y * sy, bar.width * sx, bar.height * sy));
    p.restore();
    if (text) {
        QFont f = p.font();
        f.setPixelSize(std::max(1, int(textPixels)));
        p.setFont(f);
        p.drawText(QRectF(rect.x(), rect.bottom() - textHeight, rect.width(), textHeight), Qt::AlignCenter, b.text.isEmpty() ? data : b.text);
    }
}

} // namespace tarv::platform::report
