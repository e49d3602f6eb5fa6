#pragma once
// The looks of the skins: one style-sheet template filled from one palette per skin. The sheets
// in skinfiles/ are made from these (tools/skins writes assets/skinfiles/), so a skin is changed
// here and the files written again.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

namespace tarv::shell {

// The few colours a skin is chosen by; every text colour, the greyed, hover and link colours are
// worked out from them so that text stays readable on each background.
struct SkinPalette {
    const char* name;
    QColor window; // dialogs and the main window's background
    QColor panel;  // the left column, the right strips, the status bar, table headers
    QColor bar;    // the top bar
    QColor accent; // checked and selected items, focus and hover frames, links where readable
};

// One palette for every name of skinNames(), in that order.
const std::vector<SkinPalette>& skinPalettes();

// The style sheet of a skin, as it is stored in skinfiles/<name>.qss.
QString skinSheet(const SkinPalette& palette);

// The pictures the sheets draw (the spin and date boxes' arrows, in both inks a button's text may
// take), as they are stored under skinfiles/: the file's name there and its content.
struct SkinPicture {
    QString file;
    QByteArray content;
};
const std::vector<SkinPicture>& skinPictures();

// The first line of every sheet we make: a file without it is not one of our skins.
QString skinSheetMark(const QString& name);

} // namespace tarv::shell
