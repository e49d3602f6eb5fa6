#pragma once
// Barcodes through Zint, drawn as rectangles so they stay sharp at any resolution.

#include <QRectF>
#include <QString>

class QPainter;

namespace tarv::platform::report {

// What Zint makes of the data for the symbology ("ean13", "code128", "qr"): the bars and the
// human-readable text. `error` is empty when the data fits the symbology.
struct BarcodeBars {
    QString error;
    double width = 0, height = 0; // of the whole symbol, in Zint's units
    struct Bar {
        double x, y, width, height;
    };
    std::vector<Bar> bars;
    QString text; // as printed under the bars
};
BarcodeBars encodeBarcode(const QString& symbology, const QString& data);

// The symbol fitted into the rectangle; data the symbology refuses prints as plain text.
void drawBarcode(QPainter& p, const QRectF& rect, const QString& symbology, const QString& data, bool showText, double textPixels);

} // namespace tarv::platform::report
