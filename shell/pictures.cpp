/*
 * Paints two kinds of picture in memory with QPainter: a banner with gradient, circles, title and
 * subtitle, and a square tile with one character. Font sizes and positions are derived from the
 * requested size, so no image file is needed for any size.
 */
#include "shell/pictures.h"

#include "foundation/product.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarv::shell {

QPixmap brandPicture(const QSize& size, const QString& subtitle)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    sky.setColorAt(1, QColor(0x3f, 0xa9, 0xd6));
    p.fillRect(pixmap.rect(), sky);
    // A few soft circles, so the banner is not a flat colour.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // The last two arguments are radii: at 400 by 200 the centre is (340, 40) and the radius 120,
    // so the circle runs over the edge and is cut off.
    p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.2), size.height() * 0.6, size.height() * 0.6);
    p.drawEllipse(QPointF(size.width() * 0.1, size.height() * 1.0), size.height() * 0.5, size.height() * 0.5);

    QFont title = p.font();
    title.setBold(true);
    title.setPixelSize(qMax(14, size.height() / 7));
    const QString brand = QString::fromUtf8(foundation::product::brandName) + QStringLiteral("超市Tarvane管理系统");
    // Never wider than nine tenths of the picture.
    while (title.pixelSize() > 12 && QFontMetrics(title).horizontalAdvance(brand) > size.width() * 9 / 10)
        title.setPixelSize(title.pixelSize() - 1);
    p.setFont(title);
    p.setPen(Qt::white);
    // At a height of 200 the title sits on the bottom of a band 110 high and the subtitle hangs
    // from 110 + 6 = 116, so the two stay close together.
    const QRect upper(0, 0, size.width(), size.height() * 11 / 20);
    p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, brand);

    QFont small = p.font();
    small.setBold(false);
    small.setPixelSize(qMax(11, size.height() / 16));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 220));
    const QRect lower(0, size.height() * 11 / 20 + size.height() / 30, size.width(), size.height() / 4);
    p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, subtitle);
    return pixmap;
}

QPixmap tilePicture(int side, QChar glyph, const QColor& colour)
{
    QPixmap pixmap(side, side);
    // The corners outside the rounded tile are not painted, so the pixmap has to start
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, side);
    face.setColorAt(0, colour.lighter(125));
    face.setColorAt(1, colour);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, side - 2, side - 2), side / 5.0, side / 5.0);
    p.fillPath(tile, face);
    QFont f = p.font();
    f.setBold(true);
    // A side of 40 gives 22 pixels; the side must be at least 2, as 1 * 11 / 20 is 0.
    f.setPixelSize(side * 11 / 20);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString(glyph));
    return pixmap;
}

} // namespace tarv::shell
