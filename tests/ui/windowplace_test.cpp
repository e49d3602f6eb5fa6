/*
 * Checks window placing on two levels: fitWindow as plain arithmetic on rectangles, and real
 * dialogs shown over a main window. The dialog tests call no placing function; they show, move and
 * hide forms and compare where these end up. A place is remembered under the form's object name,
 * so the tests use different names to keep out of each other's way.
 */
#include "ui/windowplace.h"
#include "tests/support/named.h"
#include "tests/support/places.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tarv::test::rectText;
using tarv::ui::fitWindow;

// The rectangles are the window without its frame; the frame margins are added around them when
// the fit is judged.
struct FitCase {
    const char* name;
    QRect wanted;
    QSize minimum;
    QRect expected;
};

TARV_PRINTS_AS_NAME(FitCase)

class FitWindowTest : public ::testing::TestWithParam<FitCase> {};

// A 1366×768 screen with a 30-pixel panel, and the frame of a window manager's caption bar.
TEST_P(FitWindowTest, TheWindowAndItsFrameStayOnTheWorkArea)
{
    const FitCase& c = GetParam();
    const QRect area(0, 0, 1366, 738);
    // With these margins the window itself has x from 1, y from 20, and at most 1364 by 713
    // pixels.
    const QMargins frame(1, 20, 1, 5);
    EXPECT_EQ(rectText(fitWindow(c.wanted, c.minimum, area, frame)), rectText(c.expected));
}

// The shrunk height is 738 - 20 - 5 = 713, which forces y to 20. At the right edge x becomes 1366
// - 1 - 600 = 765. In the last case the minimum wins over the area: the size stays, the window
// runs over on the right and below, and the top left corner is kept at (1, 20).
INSTANTIATE_TEST_SUITE_P(Screen, FitWindowTest, ::testing::Values(
    FitCase{"inside_already", QRect(100, 100, 400, 300), QSize(200, 100), QRect(100, 100, 400, 300)},
    FitCase{"taller_than_the_area_shrinks", QRect(93, 53, 1180, 720), QSize(600, 400), QRect(93, 20, 1180, 713)},
    FitCase{"past_the_right_edge_moves_in", QRect(1000, 100, 600, 400), QSize(0, 0), QRect(765, 100, 600, 400)},
    FitCase{"above_the_top_moves_down", QRect(100, 0, 600, 400), QSize(0, 0), QRect(100, 20, 600, 400)},
    FitCase{"larger_than_the_area_at_its_smallest_keeps_its_caption_on_it", QRect(500, 300, 1400, 800), QSize(1400, 800),
            QRect(1, 20, 1400, 800)}),
    [](const auto& info) { return std::string(info.param.name); });

// A form as the program makes them: a layout, a size it asks for, an object name of its own.
std::unique_ptr<QDialog> form(const char* name, QSize size, QSize minimum = QSize(120, 80))
{
    auto d = std::make_unique<QDialog>();
    d->setObjectName(QLatin1String(name));
    auto* content = new QWidget(d.get());
    // The minimum sits on the content, and the layout passes it on to the dialog, so the form
    // cannot be shrunk below it.
    content->setMinimumSize(minimum);
    (new QVBoxLayout(d.get()))->addWidget(content);
    d->resize(size);
    return d;
}

class DialogPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The main window is given the whole work area, so a form centred over it has room on
        // every side.
        main.setGeometry(screen);
        main.show();
    }
    QRect screen;
    QMainWindow main;
};

TEST_F(DialogPlaceTest, AFormOpensCentredOverTheMainWindowThenWhereItWasLastClosed)
{
    auto first = form("TF_PlaceFirst", QSize(400, 300));
    first->show();
    QRect centred(QPoint(), QSize(400, 300));
    centred.moveCenter(main.frameGeometry().center());
    EXPECT_EQ(rectText(first->geometry()), rectText(centred));

    // The size differs from the one asked for as well, so the test shows that size and position
    // are both remembered.
    const QRect moved(screen.topLeft() + QPoint(30, 40), QSize(420, 310));
    first->setGeometry(moved);
    first->hide();
    first->show();
    EXPECT_EQ(rectText(first->geometry()), rectText(moved)) << "the same instance";
    first->hide();

    // The first instance still exists here, so its place must have been noted when it was hidden,
    // not when it was destroyed.
    auto again = form("TF_PlaceFirst", QSize(400, 300));
    again->show();
    EXPECT_EQ(rectText(again->geometry()), rectText(moved)) << "a new instance of the form";
}

TEST_F(DialogPlaceTest, AFormLargerThanTheScreenOpensShrunkInsideIt)
{
    // The content's small minimum leaves the dialog free to shrink by the 300 and 120 pixels it is
    // too large.
    auto big = form("TF_PlaceBig", screen.size() + QSize(300, 120));
    big->show();
    EXPECT_TRUE(screen.contains(big->frameGeometry())) << rectText(big->frameGeometry());
}

TEST_F(DialogPlaceTest, APlaceTheCallerChoseStaysButInsideTheScreen)
{
    auto picker = form("TF_PlacePicker", QSize(300, 200));
    // Moving the form before it is first shown counts as a choice by the caller, and the centring
    // must not override it.
    picker->move(screen.topLeft() + QPoint(10, 20));
    picker->show();
    EXPECT_EQ(picker->pos(), screen.topLeft() + QPoint(10, 20));
    picker->hide();

    // From this point a form of 300 by 200 would stick out about 200 pixels to the right and 100
    // below.
    picker->move(screen.bottomRight() - QPoint(100, 100));
    picker->show();
    EXPECT_TRUE(screen.contains(picker->frameGeometry())) << rectText(picker->frameGeometry());
}

} // namespace
