#pragma once
// The pictures of the splash, the login and the screen lock, drawn rather than shipped.

#include <QPixmap>

namespace tarv::shell {

// The brand banner: a gradient with the product's name and `subtitle` under it.
QPixmap brandPicture(const QSize& size, const QString& subtitle);

// A square tile with one character, for the bitmap buttons of the main window.
QPixmap tilePicture(int side, QChar glyph, const QColor& colour);

} // namespace tarv::shell
