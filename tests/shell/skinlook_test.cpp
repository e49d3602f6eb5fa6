/*
 * Applies each skin to the application and measures whether its forms stay legible, then checks
 * that a skin which cannot be loaded leaves the previous one in place. everySkin() feeds the names
 * to SkinLookTest, whose SetUp() switches the skin before a test builds its widgets. Some checks
 * compare palette colours through textOf() and backgroundOf(); others grab a widget as a picture
 * and examine its pixels. Both kinds rest on contrast(). A separate test compares the shipped
 * sheets and pictures with what the code generates.
 */
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/skin.h"
#include "shell/skinsheets.h"
#include "shell/xtsd.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace tarv;

namespace {

// WCAG's contrast of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is made linear before weighting. Channel values up to 10 of
    // 255 (0.0392) take the straight branch, higher ones the power curve. Alpha plays no part.
    const auto lum = [](const QColor& c) {
        const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    // Taking the larger over the smaller makes the argument order irrelevant. White and black give
    // 1.05 / 0.05 = 21, two equal colours give 1, and the 0.05 keeps the divisor above zero.
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reads the palette, not painted pixels. Style sheet colours reach a widget's palette when it is
// polished, so the tests show the window before asking.
QColor textOf(const QWidget& w, QPalette::ColorGroup group = QPalette::Active)
{
    return w.palette().color(group, w.foregroundRole());
}

QColor backgroundOf(const QWidget& w)
{
    return w.palette().color(QPalette::Active, w.backgroundRole());
}

// A file that cannot be opened gives the same empty array as an empty file, so a missing sheet
// fails the comparison with the generated text instead of needing a check of its own.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SkinSheets, EveryNameOfTheChooserShipsTheSheetItsPaletteMakes)
{
    QStringList names;
    for (const shell::SkinPalette& p : shell::skinPalettes()) {
        names << QString::fromLatin1(p.name);
        const QString file = foundation::defaultAssetsDir() + QStringLiteral("/skinfiles/") + names.last() + QStringLiteral(".qss");
        // Written again with tools/skins when a palette changed.
        EXPECT_EQ(QString::fromUtf8(readFile(file)), shell::skinSheet(p)) << p.name;
    }
    // Compares order as well as content: the palettes must be listed in the same sequence as the
    // names.
    EXPECT_EQ(names, shell::skinNames());
    for (const shell::SkinPicture& p : shell::skinPictures())
        EXPECT_EQ(readFile(foundation::defaultAssetsDir() + QStringLiteral("/skinfiles/") + p.file), p.content) << p.file.toStdString();
}

// Owns its string because the names come from temporary toStdString() results; a const char* would
// be left dangling.
struct SkinCase {
    std::string name;
};
TARV_PRINTS_AS_NAME(SkinCase)

std::vector<SkinCase> everySkin()
{
    // Runs while gtest registers the tests, before any SetUp(), so skinNames() has to work without
    // the fixture.
    std::vector<SkinCase> cases;
    for (const QString& name : shell::skinNames()) cases.push_back({name.toStdString()});
    return cases;
}

class SkinLookTest : public test::ShellFixture, public ::testing::WithParamInterface<SkinCase> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        s.operatorName = QStringLiteral("admin");
        // The sheet is set on the whole application, so widgets a test creates afterwards pick it
        // up without further work.
        skin().ChangeSkin(QString::fromStdString(GetParam().name));
    }
    shell::TF_Skin& skin() { return *forms->form<shell::TF_Skin>(QStringLiteral("TF_Skin")); }
};

TEST_P(SkinLookTest, LoadsAndKeepsEveryTextReadable)
{
    const QString name = QString::fromStdString(GetParam().name);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(skin().currentSkin(), name);
    EXPECT_TRUE(qApp->styleSheet().startsWith(shell::skinSheetMark(name)));

    shell::TF_MainForm main(*dm, s);
    main.show();
    main.FormActivate();
    // Looks widgets up by objectName, so renaming one of them in the form breaks this test; the
    // printed name tells which.
    const auto child = [&](const char* objectName) {
        auto* w = main.findChild<QWidget*>(QString::fromLatin1(objectName));
        EXPECT_TRUE(w) << objectName;
        return w;
    };
    QWidget* topBar = child("topBar");
    QWidget* left = child("leftColumn");
    QWidget* strip = child("RzPanel_Menu1_Right");
    // The text and the surface behind it are separate widgets: a link or button here is judged
    // against the panel it lies on, not against its own background.
    struct Pair {
        const char* what;
        QWidget* text;
        QWidget* on;
    };
    const Pair pairs[] = {
        {"top bar link", child("homeUrl"), topBar},
        {"top bar button", child("btn_Hbgl"), topBar},
        {"left column link", child("homeUrl_Left"), left},
        {"left column button", child("menu2_btn"), left},
        {"right strip button", child("btn_Menu1_Right5"), strip},
        {"status bar", child("RzStatusPane_Admin"), main.statusBar()},
        {"panel tile", child("btn_Menu1_Btn1"), child("mainBackground")},
    };
    // 4.5 is WCAG's AA minimum for text of normal size.
    for (const Pair& p : pairs)
        EXPECT_GE(contrast(textOf(*p.text), backgroundOf(*p.on)), 4.5) << p.what;

    // The link is drawn in the colour of its label.
    auto* link = static_cast<QLabel*>(child("homeUrl"));
    // The label's markup has to carry the colour itself, as QColor::name() writes it (#rrggbb),
    // because rich text may colour a link apart from the label's palette.
    EXPECT_TRUE(link->text().contains(textOf(*link).name())) << link->text().toStdString();

    // A greyed button of the top bar reads as greyed: its text, not only its icon.
    auto* enabled = child("btn_Hbgl");
    auto* greyed = child("btn_Djcx");
    // These states are the precondition for the comparison below: with both buttons enabled or
    // both greyed it would prove nothing, so the test stops here.
    ASSERT_TRUE(enabled->isEnabled());
    ASSERT_FALSE(greyed->isEnabled());
    EXPECT_NE(textOf(*greyed, QPalette::Disabled), textOf(*enabled));
    EXPECT_LT(contrast(textOf(*greyed, QPalette::Disabled), backgroundOf(*topBar)),
              contrast(textOf(*enabled), backgroundOf(*topBar)));

    auto* lock = forms->form<shell::TF_Xtsd>(QStringLiteral("TF_Xtsd"));
    lock->show();
    EXPECT_GE(contrast(textOf(*lock->lAdmin), backgroundOf(*lock->findChild<QWidget*>(QStringLiteral("lockPanel")))), 4.5);
    lock->hide();

    // A panel laid over a form, as the pickers are, fills itself: its words must read on it.
    QDialog form;
    auto* over = new QFrame(&form);
    over->setFrameShape(QFrame::StyledPanel);
    over->setAutoFillBackground(true);
    auto* words = new QLabel(QStringLiteral("还没有设置赠品"), over);
    form.show();
    EXPECT_GE(contrast(textOf(*words), backgroundOf(*over)), 4.5) << "floating panel";
    form.hide();

    shell::TF_Login login(context());
    login.show();
    EXPECT_GE(contrast(textOf(*login.lMsg), backgroundOf(login)), 4.5);
    // A line edit paints its text on the Base colour, so that is the surface to measure against,
    // not the one backgroundOf() returns.
    EXPECT_GE(contrast(textOf(*login.tpwd), login.tpwd->palette().color(QPalette::Base)), 4.5);
}

// The till reports' popup: drawn, a greyed item shows fainter ink than an open one, in a frame.
TEST_P(SkinLookTest, PopupMenuGreysItsClosedItemsAndHasAFrame)
{
    shell::TF_MainForm main(*dm, s);
    main.show();
    QMenu& menu = *main.PopupMenu_Pos;
    const QList<QAction*> items = menu.actions();
    ASSERT_GE(items.size(), 2);
    // Sets one item open and one closed by hand, so the comparison does not depend on what the
    // form itself enabled.
    items[0]->setEnabled(true);
    items[1]->setEnabled(false);
    menu.popup(QPoint(10, 10));
    // Drops any highlight, since a selected item is drawn in other colours and would distort both
    // ink and background.
    menu.setActiveAction(nullptr);
    const QImage picture = menu.grab().toImage();
    menu.hide();

    // Sampled one pixel below the top of the first item, above its text. Item geometry is used
    // directly as picture coordinates, which holds at a device pixel ratio of 1.
    const QColor background = picture.pixelColor(picture.width() / 2, menu.actionGeometry(items[0]).top() + 1);
    // The strongest ink of an item: its text, however it is smoothed.
    const auto ink = [&](QAction* item) {
        const QRect r = menu.actionGeometry(item);
        // 1 is the contrast of a colour with itself, so an item without any ink yields 1.
        double best = 1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, contrast(picture.pixelColor(x, y), background));
        return best;
    };
    EXPECT_GE(ink(items[0]), 4.5);
    // The greyed item must be clearly fainter, not just slightly: if the open one reaches 10, it
    // has to stay below 8.
    EXPECT_LT(ink(items[1]), ink(items[0]) * 0.8);
    // The pixel halfway down the left edge lies on the frame; were there none, it would match the
    // background and give about 1.
    EXPECT_GE(contrast(picture.pixelColor(0, picture.height() / 2), background), 1.3) << "no frame";
}

// The goods editor's "操作" button beside the picture has an arrow of its own for its menu.
struct MenuButton : QToolButton {
    using QToolButton::initStyleOption;
};

// The columns where two pictures of one size differ: a caption's ink, drawn on one and not the other.
std::pair<int, int> inkColumns(const QImage& with, const QImage& without)
{
    // Pictures without a difference return {width, -1}, so a right edge below 0 means that nothing
    // was drawn. Both must have the same size, as the loops take their bounds from the first.
    int left = with.width(), right = -1;
    for (int x = 0; x < with.width(); ++x)
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Grabs the button with and without its caption, so that the difference is the caption alone and
// the arrow, present in both, drops out. The caption's width is then compared with the same text
// painted freely, which reveals clipping that the button's picture alone could not show.
TEST_P(SkinLookTest, AMenuButtonsCaptionStaysClearOfItsArrow)
{
    const QString caption = QStringLiteral("操作");
    QWidget window;
    auto* button = new MenuButton;
    button->setText(caption);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(new QMenu(button));
    (new QHBoxLayout(&window))->addWidget(button);
    window.show();
    // Without a fixed size the button could shrink once its text is cleared, and the two pictures
    // could no longer be compared pixel by pixel.
    button->setFixedSize(button->size());
    const QImage captioned = button->grab().toImage();
    button->setText(QString());
    const auto [left, right] = inkColumns(captioned, button->grab().toImage());
    ASSERT_GE(right, 0) << "no caption drawn";

    // The same caption drawn on its own, uncovered.
    QImage alone(captioned.size() * 2, QImage::Format_ARGB32);
    alone.fill(Qt::white);
    // Copied before painting: QImage shares its data until one side is changed, so the painter
    // alters only alone and blank stays white.
    QImage blank = alone;
    QPainter painter(&alone);
    painter.setFont(button->font());
    painter.setPen(Qt::black);
    painter.drawText(alone.rect(), Qt::AlignCenter, caption);
    painter.end();
    const auto [aloneLeft, aloneRight] = inkColumns(alone, blank);

    QStyleOptionToolButton option;
    // initStyleOption() is protected in QToolButton; MenuButton exists to make it callable here,
    // so that the style reports the arrow's place for this very button.
    button->initStyleOption(&option);
    const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
    EXPECT_LT(right, arrow.left()) << "the arrow covers the caption";
    // One column of tolerance for smoothing at the edges: if the free caption spans 24, the
    // button's must span at least 23.
    EXPECT_GE(right - left, aloneRight - aloneLeft - 1) << "the caption is cut";
}

// The ink of a picture's region: per row, how many pixels stand out from the region's most
// common colour; rows without ink are left out.
std::vector<int> inkRows(const QImage& picture, const QRect& region)
{
    // Counts the region's colours to find its background, so the caller need not know the skin's
    // button colour. A tie goes to whichever colour the hash yields first.
    QHash<QRgb, int> seen;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) ++seen[picture.pixel(x, y)];
    // value() returns 0 for a colour not in the hash, so the first one looked at replaces this
    // start value.
    QRgb background = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > seen.value(background)) background = it.key();
    std::vector<int> rows;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        int ink = 0;
        // The comparison adds 1 or 0. Requiring a contrast of 2 keeps faint shading and smoothed
        // edges from counting as ink.
        for (int x = region.left(); x <= region.right(); ++x) ink += contrast(picture.pixelColor(x, y), QColor(background)) >= 2.0;
        // Skipping blank rows makes the first entry the top of the drawing and the last its
        // bottom, which is what pointsUp() and pointsDown() compare.
        if (ink > 0) rows.push_back(ink);
    }
    return rows;
}

// An arrow: ink that widens towards its base, row by row.
bool pointsUp(const std::vector<int>& rows) { return rows.size() >= 3 && rows.back() >= rows.front() + 3; }
// Only the end rows are compared, and they must differ by three pixels. Rows of 1, 3, 5, 7 point
// up and 7, 5, 3, 1 down; a bar of 5, 5, 5 is neither, and fewer than three rows never pass.
bool pointsDown(const std::vector<int>& rows) { return rows.size() >= 3 && rows.front() >= rows.back() + 3; }

// The spin and date boxes of the lists and dialogs keep their arrows under every skin, greyed too.
TEST_P(SkinLookTest, SpinAndDateBoxesDrawTheirArrows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* quantity = new QSpinBox;
    auto* amount = new QDoubleSpinBox;
    auto* time = new QTimeEdit;
    auto* greyed = new QSpinBox;
    greyed->setEnabled(false);
    auto* day = new QDateEdit;
    // With a calendar popup the box has one drop-down button instead of two stepping buttons, so
    // it is checked apart from the others.
    day->setCalendarPopup(true);
    for (QWidget* w : std::initializer_list<QWidget*>{quantity, amount, time, greyed, day}) layout->addWidget(w);
    window.show();

    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{quantity, amount, time, greyed}) {
        const QImage picture = box->grab().toImage();
        // The buttons sit at the right inside the frame, one above the other; their own edges left out.
        const int left = picture.width() - 15, half = picture.height() / 2;
        // For a box of 100 by 24, left is 85 and half is 12: both areas cover columns 85 to 95,
        // the upper one rows 2 to 10 and the lower one rows 13 to 21. Borders caught in these
        // areas would count as ink and spoil the shape, so changed button sizes in the sheets need
        // these numbers adjusted.
        const QRect up(left, 2, 11, half - 3), down(left, half + 1, 11, picture.height() - half - 3);
        EXPECT_TRUE(pointsUp(inkRows(picture, up))) << box->metaObject()->className() << (box->isEnabled() ? "" : " greyed");
        EXPECT_TRUE(pointsDown(inkRows(picture, down))) << box->metaObject()->className() << (box->isEnabled() ? "" : " greyed");
    }
    const QImage picture = day->grab().toImage();
    // The single button takes nearly the full height: at a width of 100 the area covers columns 84
    // to 96 and leaves out two rows at top and bottom.
    EXPECT_TRUE(pointsDown(inkRows(picture, QRect(picture.width() - 16, 2, 13, picture.height() - 4)))) << "calendar button";
}

// The skin's name is used unchanged as the test's name, so it must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Skins, SkinLookTest, ::testing::ValuesIn(everySkin()),
    [](const auto& info) { return info.param.name; });

// ---- A skin that cannot be used ----

struct BrokenCase {
    const char* name;
    const char* skin;
    // Receives the path of the skin's sheet in the fixture's folder and damages it before the skin
    // is requested.
    std::function<void(const QString& file)> spoil;
    const char* says;
};
TARV_PRINTS_AS_NAME(BrokenCase)

class BrokenSkinTest : public test::ShellFixture, public ::testing::WithParamInterface<BrokenCase> {};

// Puts Blue in force, spoils another skin's file and asks for that skin. The refusal must leave
// both the reported name and the application's sheet as they were, with a single notice giving the
// reason.
TEST_P(BrokenSkinTest, KeepsTheLookInForceAndSaysSo)
{
    const BrokenCase& c = GetParam();
    auto& skin = *forms->form<shell::TF_Skin>(QStringLiteral("TF_Skin"));
    skin.ChangeSkin(QStringLiteral("Blue"));
    const QString look = qApp->styleSheet();
    c.spoil(folder->file(QStringLiteral("skinfiles/%1.qss").arg(QString::fromLatin1(c.skin))));

    skin.ChangeSkin(QString::fromLatin1(c.skin));

    EXPECT_EQ(skin.currentSkin(), QStringLiteral("Blue"));
    EXPECT_EQ(qApp->styleSheet(), look);
    // Stops the test on any other count, because the next lines read the first notice. It also
    // shows that applying Blue raised none.
    ASSERT_EQ(messages.notices.size(), 1);
    EXPECT_TRUE(messages.notices[0].contains(QString::fromUtf8(c.says))) << messages.notices[0].toStdString();
    EXPECT_TRUE(messages.notices[0].endsWith(QStringLiteral("仍使用原来的皮肤。")));
}

// Truncates, so nothing of the old sheet remains behind shorter content. The file is flushed and
// closed when f goes out of scope, before ChangeSkin() reads it.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// In cut_short both reads finish before writeBytes() opens and truncates the file, so a sheet of
// 1000 bytes keeps its first 500. not_text passes its length of 6 explicitly because the zero byte
// would otherwise end the literal early. someone_elses_sheet is well-formed and still refused, so
// correct syntax alone is not enough. unknown_name spoils nothing, as the name itself is what
// fails.
INSTANTIATE_TEST_SUITE_P(Skins, BrokenSkinTest, ::testing::Values(
    BrokenCase{"missing_file", "Black", [](const QString& file) { QFile::remove(file); }, "找不到皮肤文件"},
    BrokenCase{"cut_short", "Black",
               [](const QString& file) { writeBytes(file, readFile(file).left(readFile(file).size() / 2)); }, "已损坏"},
    BrokenCase{"empty_file", "Coffee", [](const QString& file) { writeBytes(file, {}); }, "已损坏"},
    BrokenCase{"not_text", "Coffee", [](const QString& file) { writeBytes(file, QByteArray("\xff\xfe\x00\x01{{", 6)); }, "已损坏"},
    BrokenCase{"someone_elses_sheet", "Coffee", [](const QString& file) { writeBytes(file, "QWidget { color: red; }"); },
               "已损坏"},
    BrokenCase{"unknown_name", "Office2019Colorful", [](const QString&) {}, "没有名为“Office2019Colorful”的皮肤"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
