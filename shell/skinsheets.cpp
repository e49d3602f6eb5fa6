/*
 * Turns four-colour palettes into finished Qt style sheets and into the small arrow pictures those
 * sheets draw. skinSheet() writes the mark line and leaves the rest to fill(), which derives text,
 * hover, greyed and edge colours from the palette by contrast and puts them in place of the @names
 * of one shared template. skinPictures() makes the arrow files apart from that, but both sides
 * take the file names from arrowFile() and the inks from the same two constants, so the urls in a
 * sheet meet the pictures. Nothing here touches the disk: the results go back as text and bytes.
 */
#include "shell/skinsheets.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tarv::shell {

namespace {

// Colours come as #rrggbb text. A string that QColor cannot parse gives an invalid colour and no
// error, so a typing mistake in a palette shows up later, in the finished sheet.
QColor c(const char* hex)
{
    return QColor(QString::fromLatin1(hex));
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A palette needs no text colour, since fill() works that out. It may even give three
// surfaces one colour, as HighContrast does with black; the surfaces are then told apart by the
// edge lines, which are drawn 30 percent towards the text.
const std::vector<SkinPalette>& skinPalettes()
{
    // window, panel, top bar, accent
    static const std::vector<SkinPalette> palettes = {
        {"Black", c("#2b2b2d"), c("#1f1f21"), c("#131314"), c("#e8a33d")},
        {"Blue", c("#e4eefa"), c("#c7dcf5"), c("#2f6fbf"), c("#1d5fae")},
        {"Blueprint", c("#1f3b63"), c("#17304f"), c("#0f2541"), c("#8cc2ff")},
        {"Caramel", c("#f4e8d4"), c("#e3c99f"), c("#8e5c2f"), c("#8a5424")},
        {"Coffee", c("#efe5d8"), c("#d6c0a2"), c("#573726"), c("#86552f")},
        {"DarkRoom", c("#3b3c3e"), c("#2f3032"), c("#242527"), c("#6b9be0")},
        {"DarkSide", c("#2a2d33"), c("#212429"), c("#18191d"), c("#4a9cf0")},
        {"DevExpressDarkStyle", c("#333337"), c("#2a2a2d"), c("#1f1f22"), c("#f78a09")},
        {"DevExpressStyle", c("#f7f7f7"), c("#ebebeb"), c("#ffffff"), c("#c45a00")},
        {"Foggy", c("#eef1f4"), c("#dce2e9"), c("#c3ccd6"), c("#52667d")},
        {"GlassOceans", c("#e5f4f8"), c("#c2e3ee"), c("#1a6c8b"), c("#146482")},
        {"HighContrast", c("#000000"), c("#000000"), c("#000000"), c("#ffff00")},
        {"iMaginary", c("#f4f7fb"), c("#ffffff"), c("#dfe9f5"), c("#2f6fbd")},
        {"Lilian", c("#f6f1f8"), c("#e8dcef"), c("#c6acd8"), c("#7e4c96")},
        {"LiquidSky", c("#eaf4fc"), c("#cde5f7"), c("#4a9ad6"), c("#176aa8")},
        {"LondonLiquidSky", c("#eef2f5"), c("#d6dfe7"), c("#4c687f"), c("#2c5a80")},
        {"McSkin", c("#ececec"), c("#dedede"), c("#d2d2d2"), c("#2a6fdb")},
        {"Metropolis", c("#ffffff"), c("#f1f1f1"), c("#ffffff"), c("#0a6fb4")},
        {"MetropolisDark", c("#1e1e1e"), c("#262627"), c("#2d2d30"), c("#22a7f0")},
        {"MoneyTwins", c("#e8eef6"), c("#c8d6e9"), c("#86a3cc"), c("#34578f")},
        {"Office2007Black", c("#e3e5e8"), c("#cfd2d7"), c("#353638"), c("#b76f00")},
        {"Office2007Blue", c("#dfeaf7"), c("#c3d9f1"), c("#a8c7ee"), c("#b35f00")},
        {"Office2007Green", c("#e4efe1"), c("#c8dec1"), c("#9bc58f"), c("#3f7a2f")},
        {"Office2007Pink", c("#faebf1"), c("#f2d0de"), c("#e2a1bb"), c("#b0174f")},
        {"Office2007Silver", c("#eef0f3"), c("#dce0e5"), c("#c6ccd3"), c("#a85c00")},
        {"Office2010Black", c("#d8d8d8"), c("#bdbdbd"), c("#3a3a3a"), c("#8a5a00")},
        {"Office2010Blue", c("#dee8f5"), c("#cddcee"), c("#b6cbe6"), c("#2a5caa")},
        {"Office2010Silver", c("#f0f2f5"), c("#e2e6eb"), c("#d2d8df"), c("#36679e")},
        {"Office2013DarkGray", c("#f2f2f2"), c("#d3d3d3"), c("#adadad"), c("#2b579a")},
        {"Office2013LightGray", c("#fafafa"), c("#efefef"), c("#e4e4e4"), c("#2b579a")},
        {"Office2013White", c("#ffffff"), c("#ffffff"), c("#ffffff"), c("#2b579a")},
        {"Office2016Colorful", c("#f3f3f3"), c("#e6e6e6"), c("#2b579a"), c("#2b579a")},
        {"Office2016Dark", c("#3b3b3b"), c("#2c2c2c"), c("#1f1f1f"), c("#6aa7f0")},
        {"Pumpkin", c("#2d1f14"), c("#3b2819"), c("#e8740c"), c("#f7a23e")},
        {"Seven", c("#f0f4f9"), c("#d9e5f3"), c("#b9d1ee"), c("#1f66c2")},
        {"SevenClassic", c("#f0f0f0"), c("#e2e2e2"), c("#d4d0c8"), c("#0a3d91")},
        {"Sharp", c("#3d3e44"), c("#323338"), c("#27282c"), c("#52a8ff")},
        {"SharpPlus", c("#2f3640"), c("#262c34"), c("#1d2229"), c("#17c4a5")},
        {"Silver", c("#f2f2f2"), c("#e0e0e0"), c("#cccccc"), c("#4d6f96")},
        {"SpringTime", c("#f4faee"), c("#ddefcd"), c("#8cc465"), c("#3d7d22")},
        {"Stardust", c("#2b2e47"), c("#22253a"), c("#191b2c"), c("#c9a6ff")},
        {"Summer2008", c("#fffae6"), c("#ffeeb0"), c("#ffc94a"), c("#a34f00")},
        {"TheAsphaltWorld", c("#494c4f"), c("#3c3f42"), c("#2e3032"), c("#f2c500")},
        {"Valentine", c("#fff0f3"), c("#ffd5de"), c("#cf2f67"), c("#b01e52")},
        {"VisualStudio2013Blue", c("#eef0f6"), c("#d5dbe9"), c("#293a58"), c("#2f5fa8")},
        {"VisualStudio2013Dark", c("#2d2d30"), c("#252526"), c("#1e1e1e"), c("#3ea1ff")},
        {"VisualStudio2013Light", c("#f5f5f5"), c("#eeeef2"), c("#e6e6ea"), c("#0066b8")},
        {"VS2010", c("#d6dbe9"), c("#bcc7d8"), c("#293955"), c("#2d4f8a")},
        {"Whiteprint", c("#ffffff"), c("#f3f7fc"), c("#ffffff"), c("#1f5fa8")},
        {"Xmas2008Blue", c("#e7f0fb"), c("#c5dbf3"), c("#285da3"), c("#b71c1c")},
    };
    return palettes;
}

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear first: the stored values are gamma-coded, and weighing them directly would misjudge how
// bright a colour looks.
double luminance(const QColor& colour)
{
    // Small values lie on the straight part of the curve, larger ones on the power part. For
    // #777777 a channel is 0.467, and (0.467 + 0.055) / 1.055 to the power 2.4 gives about 0.18.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so a grey has the luminance of its single linear channel value.
    // Green counts most and blue least.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The WCAG contrast ratio, the same whichever colour comes first: 1 for two equal colours, and (1
// + 0.05) / (0 + 0.05) = 21 for white and black. The 0.05 also keeps the divisor above zero when
// the darker colour is black.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `t` of the way from a to b.
QColor mix(const QColor& a, const QColor& b, double t)
{
    // At t 0 the result is a, at 1 it is b. t is not clamped, so callers must stay between 0 and
    // 1, or a channel may leave the range fromRgbF() accepts. Alpha is not carried over; the
    // result is opaque.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The limit applies to luminance, not to the raw channel value: #777777 with about 0.18 counts as
// dark, #808080 with about 0.22 as light. The answer steers which way fill() derives the input and
// button colours.
bool isDark(const QColor& colour)
{
    return luminance(colour) < 0.2;
}

// Both inks are also the fill colours of the arrow pictures, which need them as text. After a
// change here the picture files have to be written again together with the sheets.
constexpr auto darkInk = "#1b1f24";
constexpr auto lightInk = "#f3f5f7";

// Near black or near white, whichever reads better on the background.
QColor textOn(const QColor& background)
{
    // The result is exactly one of the two inks, unmixed; fill() relies on that when it compares
    // the button's text with darkInk. A tie goes to the dark ink.
    const QColor dark = c(darkInk), light = c(lightInk);
    return contrast(dark, background) >= contrast(light, background) ? dark : light;
}

// A greyed text: between the text and its background, plainly fainter than the text, still there.
QColor greyedOn(const QColor& text, const QColor& background)
{
    // The result lies a little past the middle, nearer to the background: black text on white
    // becomes a grey with channels of about 148.
    return mix(text, background, 0.58);
}

// The accent where it reads well on the background, else drawn towards the text until it does.
QColor accentOn(const QColor& accent, const QColor& background)
{
    const QColor text = textOn(background);
    // The step 0.125 is exact in binary, so t takes nine values and really reaches 1.0.
    // HighContrast's yellow on black passes at once with a ratio of about 19.6. Office2016Colorful
    // has one blue as both bar and accent: the ratio starts at 1, and the link colour moves
    // towards the light ink until it reaches 4.8.
    for (double t = 0; t <= 1.0; t += 0.125) {
        const QColor candidate = mix(accent, text, t);
        if (contrast(candidate, background) >= 4.8) return candidate;
    }
    // Reached when even the plain ink, tried at t 1, stays below 4.8, which happens on backgrounds
    // of middling brightness. textOn() has already picked the better ink, so nothing stronger is
    // left to offer.
    return text;
}

QColor warningOn(const QColor& background)
{
    // A light red for dark backgrounds and a deep one for light backgrounds. Going through
    // accentOn() gives the warning the same contrast search as a link.
    return accentOn(isDark(background) ? c("#ff8a80") : c("#c0392b"), background);
}

// A second background beside `colour`: lighter on dark skins, darker on light ones.
QColor shade(const QColor& colour, double amount)
{
    // The amount is the share of white or black mixed in: 0.1 on a black window gives channels of
    // about 25 out of 255.
    return mix(colour, isDark(colour) ? QColor(Qt::white) : QColor(Qt::black), amount);
}

// A spin button's arrow as its file under skinfiles/; greyed (off) where the box is disabled or
// at its limit.
QString arrowFile(const char* direction, const char* ink, bool off)
{
    // Gives for example arrows/up-dark.svg and arrows/down-light-off.svg. fill() writes these
    // names into the sheets and skinPictures() names the files by them, so a change of the pattern
    // needs both made again.
    return QStringLiteral("arrows/%1-%2%3.svg").arg(QLatin1String(direction), QLatin1String(ink), off ? QStringLiteral("-off") : QString());
}

// The body of every sheet. @name stands for a colour worked out from the palette or for an arrow
// picture. A tool button with a menu arrow of its own (popupMode 1) keeps its caption clear of the
// arrow only with room padded for it: a sheet draws the caption across the whole button. A sheet
// that frames the spin and date boxes must draw their buttons and arrows too: the style draws none
// under it. A panel laid over a form fills itself in the skin's colour, else its text is the
// skin's on the default grey.
constexpr auto sheetTemplate = R"(QWidget { color: @text; }
QWidget:disabled { color: @textOff; }
QMainWindow, QDialog, #mainBackground { background-color: @window; }
QFrame[autoFillBackground="true"] { background-color: @window; }
QLabel { background: transparent; }
QLabel#lMsg { color: @warning; }
QToolTip { color: @baseText; background-color: @base; border: 1px solid @edge; }

#topBar { background-color: @bar; border-bottom: 1px solid @barEdge; }
#topBar QToolButton, #topBar QLabel { color: @barText; }
#topBar QToolButton:hover { background-color: @barHover; border-color: @barEdge; }
#topBar QToolButton:disabled { color: @barTextOff; }
#topBar QLabel#homeUrl { color: @barLink; }

#leftColumn { background-color: @panel; border-right: 1px solid @edge; }
#leftColumn QToolButton, #leftColumn QLabel { color: @panelText; }
#leftColumn QToolButton { text-align: left; padding: 4px 8px; border-radius: 6px; }
#leftColumn QToolButton:hover { background-color: @panelHover; border-color: @edge; }
#leftColumn QToolButton:checked { background-color: @accent; color: @accentText; }
#leftColumn QToolButton:disabled { color: @panelTextOff; }
#leftColumn QLabel#homeUrl_Left { color: @panelLink; }

QToolButton { color: @text; border: 1px solid transparent; border-radius: 6px; padding: 2px; }
QToolButton[popupMode="1"] { padding-right: 16px; }
QToolButton:hover { border-color: @accent; background-color: @windowHover; }
QToolButton:focus { border-color: @accent; }
QToolButton:disabled { color: @textOff; }
QToolButton[tile="true"] { background: transparent; }
QToolButton[tile="true"]:hover { background-color: @windowHover; }
QFrame[objectName$="_Right"] { background-color: @panel; border: 1px solid @edge; border-radius: 8px; }
QFrame[objectName$="_Right"] QToolButton { color: @panelText; }
QFrame[objectName$="_Right"] QToolButton:hover { background-color: @panelHover; }
QFrame[objectName$="_Right"] QToolButton:disabled { color: @panelTextOff; }

QPushButton { color: @buttonText; background-color: @button; border: 1px solid @edge; border-radius: 4px; padding: 4px 14px; min-width: 56px; }
QPushButton:hover { background-color: @buttonHover; border-color: @accent; }
QPushButton:focus { border-color: @accent; }
QPushButton:default { border-color: @accent; }
QPushButton:pressed { background-color: @accent; color: @accentText; }
QPushButton:disabled { color: @buttonTextOff; border-color: @edgeOff; }

QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit, QTextEdit, QPlainTextEdit { color: @baseText; background-color: @base; border: 1px solid @edge; border-radius: 3px; padding: 3px 5px; selection-background-color: @accent; selection-color: @accentText; }
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: @accent; }
QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled, QDateEdit:disabled, QTimeEdit:disabled, QDateTimeEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: @baseTextOff; background-color: @baseOff; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button, QDateTimeEdit::drop-down { subcontrol-origin: padding; width: 16px; background-color: @button; border-left: 1px solid @edge; }
QAbstractSpinBox::up-button { subcontrol-position: top right; border-bottom: 1px solid @edge; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QDateTimeEdit::drop-down { subcontrol-position: top right; width: 18px; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover, QDateTimeEdit::drop-down:hover { background-color: @buttonHover; }
QAbstractSpinBox::up-arrow { image: url(@upArrow); width: 8px; height: 5px; }
QAbstractSpinBox::down-arrow { image: url(@downArrow); width: 8px; height: 5px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url(@upArrowOff); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: url(@downArrowOff); }
QComboBox QAbstractItemView { color: @baseText; background-color: @base; border: 1px solid @edge; selection-background-color: @accent; selection-color: @accentText; }
QCheckBox, QRadioButton, QGroupBox { color: @text; }
QCheckBox:disabled, QRadioButton:disabled, QGroupBox:disabled { color: @textOff; }
QGroupBox { border: 1px solid @edge; border-radius: 4px; margin-top: 12px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }

QAbstractItemView { color: @baseText; background-color: @base; alternate-background-color: @baseAlternate; selection-background-color: @accent; selection-color: @accentText; gridline-color: @edge; }
QAbstractItemView:disabled { color: @baseTextOff; }
QHeaderView::section { color: @panelText; background-color: @panel; border: none; border-right: 1px solid @edge; border-bottom: 1px solid @edge; padding: 3px 6px; }
QTableCornerButton::section { background-color: @panel; border: none; }
QTabWidget::pane { border: 1px solid @edge; background-color: @window; }
QTabBar::tab { color: @panelText; background-color: @panel; border: 1px solid @edge; border-bottom: none; padding: 5px 14px; margin-right: 2px; }
QTabBar::tab:selected { color: @accentText; background-color: @accent; }
QTabBar::tab:disabled { color: @panelTextOff; }

QMenu { color: @baseText; background-color: @base; border: 1px solid @edgeStrong; padding: 4px 0; }
QMenu::item { padding: 5px 28px 5px 22px; background: transparent; }
QMenu::item:selected { color: @accentText; background-color: @accent; }
QMenu::item:disabled { color: @baseTextOff; background: transparent; }
QMenu::separator { height: 1px; background: @edge; margin: 4px 8px; }

QStatusBar { background-color: @panel; border-top: 1px solid @edge; }
QStatusBar::item { border: none; }
QStatusBar QLabel, QStatusBar QToolButton { color: @panelText; }
QStatusBar QToolButton:disabled { color: @panelTextOff; }

#lockPanel { background-color: @window; border: 1px solid @edgeStrong; border-radius: 8px; }
#lockPanel QLabel { color: @text; }
)";

// Works in three stages: the surfaces a palette does not name (input fields, buttons, edges), then
// the table of colour names, then the replacement in the template. A new @name in the template
// needs an entry in the table. Without one it stays in the sheet, or loses its start to a shorter
// name, as @textNew would to @text.
QString fill(const SkinPalette& p)
{
    // Window, panel and bar each get a text colour of their own, because one skin can mix light
    // and dark surfaces: Blue needs the light ink on its bar #2f6fbf and the dark ink on its
    // window #e4eefa.
    const QColor text = textOn(p.window), panelText = textOn(p.panel), barText = textOn(p.bar);
    // Input fields are set off from the window. On a dark window darker(130) divides the
    // brightness by 1.3, which leaves black as it is; a light window goes 80 percent of the way to
    // white, which leaves white as it is.
    const QColor base = isDark(p.window) ? p.window.darker(130) : mix(p.window, Qt::white, 0.8);
    const QColor baseText = textOn(base);
    // On dark skins the button is the window made a little lighter; on light ones it is the panel
    // moved 45 percent towards white. Its text is worked out from the result, not from the window
    // or the panel.
    const QColor button = isDark(p.window) ? shade(p.window, 0.1) : mix(p.panel, Qt::white, 0.45);
    const QColor buttonText = textOn(button);
    // Drawn from the panel towards the panel's own text, so the line shows on light and dark skins
    // alike, where one fixed grey would fade on some of them.
    const QColor edge = mix(p.panel, panelText, 0.3);
    // The keys are the template's names without the @. A greyed colour must be made from the same
    // text and surface it is shown with, else it may come out too strong or too faint there.
    const QHash<QString, QColor> colours = {
        {QStringLiteral("text"), text},
        {QStringLiteral("textOff"), greyedOn(text, p.window)},
        {QStringLiteral("window"), p.window},
        {QStringLiteral("windowHover"), mix(p.window, p.accent, 0.16)},
        {QStringLiteral("warning"), warningOn(p.window)},
        {QStringLiteral("bar"), p.bar},
        {QStringLiteral("barText"), barText},
        {QStringLiteral("barTextOff"), greyedOn(barText, p.bar)},
        {QStringLiteral("barHover"), mix(p.bar, barText, 0.14)},
        {QStringLiteral("barEdge"), mix(p.bar, barText, 0.3)},
        {QStringLiteral("barLink"), accentOn(p.accent, p.bar)},
        {QStringLiteral("panel"), p.panel},
        {QStringLiteral("panelText"), panelText},
        {QStringLiteral("panelTextOff"), greyedOn(panelText, p.panel)},
        {QStringLiteral("panelHover"), mix(p.panel, p.accent, 0.18)},
        {QStringLiteral("panelLink"), accentOn(p.accent, p.panel)},
        {QStringLiteral("accent"), p.accent},
        {QStringLiteral("accentText"), textOn(p.accent)},
        {QStringLiteral("button"), button},
        {QStringLiteral("buttonText"), buttonText},
        {QStringLiteral("buttonTextOff"), greyedOn(buttonText, button)},
        {QStringLiteral("buttonHover"), mix(button, p.accent, 0.15)},
        {QStringLiteral("base"), base},
        {QStringLiteral("baseText"), baseText},
        {QStringLiteral("baseTextOff"), greyedOn(baseText, base)},
        {QStringLiteral("baseOff"), mix(base, p.window, 0.5)},
        {QStringLiteral("baseAlternate"), mix(base, p.panel, 0.35)},
        {QStringLiteral("edge"), edge},
        {QStringLiteral("edgeOff"), mix(edge, p.window, 0.5)},
        {QStringLiteral("edgeStrong"), mix(p.panel, panelText, 0.55)},
    };
    // A fresh copy that is filled in place. The conversion reads the template byte by byte, so it
    // has to stay within Latin-1.
    QString sheet = QString::fromLatin1(sheetTemplate);
    // The buttons' arrows in their text's ink; the programs carry the pictures.
    const char* ink = buttonText == c(darkInk) ? "dark" : "light";
    // The two Off names come first: @upArrow is also the start of @upArrowOff, and replacing it
    // first would leave a broken url ending in .svgOff. Paths that begin with :/ point into the Qt
    // resources built into the program.
    for (const auto& [name, direction, off] : {std::tuple{"@upArrowOff", "up", true}, std::tuple{"@downArrowOff", "down", true},
                                               std::tuple{"@upArrow", "up", false}, std::tuple{"@downArrow", "down", false}})
        sheet.replace(QLatin1String(name), QStringLiteral(":/tarv/assets/skinfiles/") + arrowFile(direction, ink, off));
    // Longest names first, so that @text never eats the start of @textOff.
    QStringList names = colours.keys();
    // keys() comes in no set order, hence the sort. Names of equal length may fall either way,
    // since neither can be the start of the other.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // name() gives #rrggbb, which contains no @, so a colour already put in cannot be taken for a
    // placeholder in a later round.
    for (const QString& name : names) sheet.replace(QLatin1Char('@') + name, colours.value(name).name());
    return sheet;
}

} // namespace

// Eight pictures, built once: two inks, normal and greyed, up and down. fill() decides per skin
// which ink its buttons need, so both must be here.
const std::vector<SkinPicture>& skinPictures()
{
    static const std::vector<SkinPicture> pictures = [] {
        std::vector<SkinPicture> made;
        // The triangles fill a view box of 8 by 5, the arrow size the template asks for in pixels;
        // change the two together. The greyed picture keeps its ink and is drawn at opacity 0.45,
        // because one picture serves buttons of different colours and a blended colour could suit
        // just one of them.
        for (const auto& [ink, colour] : {std::pair{"dark", darkInk}, std::pair{"light", lightInk}})
            for (const bool off : {false, true})
                for (const auto& [direction, path] : {std::pair{"up", "M0 5 L4 0 L8 5 Z"}, std::pair{"down", "M0 0 L8 0 L4 5 Z"}})
                    made.push_back({arrowFile(direction, ink, off),
                                    QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"5\" viewBox=\"0 0 8 5\">"
                                                   "<path d=\"%1\" fill=\"%2\" fill-opacity=\"%3\"/></svg>\n")
                                        .arg(QLatin1String(path), QLatin1String(colour), off ? QStringLiteral("0.45") : QStringLiteral("1"))
                                        .toUtf8()});
        return made;
    }();
    return pictures;
}

QString skinSheetMark(const QString& name)
{
    return QStringLiteral("/* tarv skin %1 */").arg(name);
}

QString skinSheet(const SkinPalette& palette)
{
    const QString name = QString::fromLatin1(palette.name);
    // The mark has to come first and end with the line break, so that it makes up the whole first
    // line. The text depends on the palette and the template alone, so writing the files again
    // leaves an unchanged skin as it was.
    return skinSheetMark(name) + QLatin1Char('\n') + fill(palette);
}

} // namespace tarv::shell
