// The template designer: edits that survive saving, undo and redo of every kind of edit, copy
// and paste, and the dialog driven through its keys, mouse and panel.
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/named.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

using namespace tarv::platform::report;
using tarv::test::textObject;

namespace {

// A title with two texts and a line, and a master band of the lines.
Template sampleTemplate()
{
    Template t;
    Band title;
    title.kind = Band::Kind::ReportTitle;
    title.height = 20;
    title.objects = {textObject(0, 0, 100, "[comName]采购进货单"), textObject(0, 8, 60, "供货商：[ghsName]")};
    Object line;
    // A line is described by its two end points, here level at y 15 from x 10 to x 90, rather than
    // by a width.
    line.type = Object::Type::Line;
    line.x = 10;
    line.y = 15;
    line.x2 = 90;
    line.y2 = 15;
    title.objects.push_back(line);
    Band master;
    master.kind = Band::Kind::MasterData;
    master.height = 6;
    master.dataset = "frxDBDataset1";
    master.objects = {textObject(0, 0, 30, "[frxDBDataset1.g_sn]"), textObject(30, 0, 20, "[frxDBDataset1.jh_zje]")};
    t.bands = {title, master};
    return t;
}

// Templates are compared in their JSON form, so a property that templateToJson left out would go
// unnoticed by these comparisons.
QJsonObject json(const DesignerDocument& d)
{
    return templateToJson(d.layout());
}

// Dialogs the designer opens, answered in order; the designer itself is the first when opened
// through designTemplate.
struct Dialogs {
    std::deque<std::function<int(QDialog&)>> steps;
    QStringList seen;
    // The runner keeps a pointer to this object, so a Dialogs has to outlive whatever opens
    // dialogs during the test.
    Dialogs()
    {
        setDialogRunner([this](QDialog& d) {
            seen << d.objectName();
            // A dialog nobody planned for is still recorded in seen and then rejected, so the test
            // goes on instead of waiting for a user.
            if (steps.empty()) return int(QDialog::Rejected);
            // The step leaves the queue before it runs. A dialog opened from within it, such as a
            // question while the designer is closing, thus gets the next step and not the same one
            // again.
            auto step = std::move(steps.front());
            steps.pop_front();
            return step(d);
        });
    }
    // Takes the runner out again; left in place, it would point to a destroyed object in the next
    // test.
    ~Dialogs() { setDialogRunner(nullptr); }
    void then(std::function<int(QDialog&)> f) { steps.push_back(std::move(f)); }
};

class DesignerTest : public ::testing::Test {
protected:
    // Writes a fresh sample file for each test, so no test sees what another has saved. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("report"));
        path = dir.filePath("report/cgjh.rpt.json");
        saveTemplate(sampleTemplate(), path);
    }

    // Removes the folder and the templates in it when the fixture is destroyed.
    QTemporaryDir dir;
    QString path;
};

TEST_F(DesignerTest, EditsSurviveSavingAndLoadingAgain)
{
    DesignerDocument doc(loadTemplate(path));
    doc.select(0, {1});
    doc.moveSelection(1, 0);
    doc.changeSelected([](Object& o) { o.text = "联系人：[ghsLxr]"; });
    // Placed in band 1, which isn't the selected one, at (50, 0). It goes behind the two texts
    // there and so becomes object 2.
    doc.addObject(Object::Type::Barcode, 1, 50, 0, "[frxDBDataset1.g_sn]");
    EXPECT_TRUE(doc.modified());
    saveTemplate(doc.layout(), path);
    // saveTemplate is given just the layout, so the document has to be told separately that its
    // present state is the saved one.
    doc.markSaved();
    EXPECT_FALSE(doc.modified());

    const Template again = loadTemplate(path);
    // Equal JSON alone would also hold if a property were missing on both sides, hence the single
    // values checked after it.
    EXPECT_EQ(templateToJson(again), json(doc));
    EXPECT_DOUBLE_EQ(again.bands[0].objects[1].x, 1);
    EXPECT_EQ(again.bands[0].objects[1].text, "联系人：[ghsLxr]");
    ASSERT_EQ(again.bands[1].objects.size(), 3u);
    EXPECT_EQ(again.bands[1].objects[2].type, Object::Type::Barcode);
    EXPECT_EQ(again.bands[1].objects[2].text, "[frxDBDataset1.g_sn]");
}

struct EditCase {
    const char* name;
    // Has to change the template and amount to exactly one undo step, since the test undoes once
    // and expects the starting state.
    std::function<void(DesignerDocument&)> edit;
};
TARV_PRINTS_AS_NAME(EditCase)

class UndoTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(UndoTest, UndoRestoresTheStateBeforeAndRedoTheStateAfter)
{
    DesignerDocument doc(sampleTemplate());
    // Selects a text and the line together, so moving, resizing and deleting have to cope with
    // both kinds of object.
    doc.select(0, {0, 2});
    const QJsonObject before = json(doc);
    GetParam().edit(doc);
    const QJsonObject after = json(doc);
    // An edit that did nothing would pass the undo and redo comparisons without proving anything.
    ASSERT_NE(before, after);
    ASSERT_TRUE(doc.canUndo());
    doc.undo();
    EXPECT_EQ(json(doc), before);
    // Undoing back to the starting state also clears the modified mark, although no save took
    // place.
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.selectedBand(), 0);
    // The selection is part of what undo restores, even after adding, pasting or deleting has
    // changed it.
    EXPECT_EQ(doc.selectedObjects(), (std::vector<int>{0, 2}));
    doc.redo();
    EXPECT_EQ(json(doc), after);
    EXPECT_FALSE(doc.canRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Designer, UndoTest,
    ::testing::Values(
        EditCase{"move", [](DesignerDocument& d) { d.moveSelection(1, -1); }},
        EditCase{"resize", [](DesignerDocument& d) { d.resizeSelection(2, 1); }},
        EditCase{"add_text", [](DesignerDocument& d) { d.addObject(Object::Type::Text); }},
        EditCase{"add_line", [](DesignerDocument& d) { d.addObject(Object::Type::Line); }},
        EditCase{"add_rect", [](DesignerDocument& d) { d.addObject(Object::Type::Rect); }},
        EditCase{"add_picture", [](DesignerDocument& d) { d.addObject(Object::Type::Picture); }},
        EditCase{"add_barcode", [](DesignerDocument& d) { d.addObject(Object::Type::Barcode); }},
        EditCase{"delete", [](DesignerDocument& d) { d.deleteSelection(); }},
        EditCase{"paste", [](DesignerDocument& d) { d.copySelection(); d.paste(); }},
        EditCase{"typing_is_one_step", [](DesignerDocument& d) {
                     // Three changes that share the key "text" are merged. Without the merging,
                     // the single undo would stop at "ab" instead of the original texts.
                     for (const char* s : {"a", "ab", "abc"}) d.changeSelected([s](Object& o) { o.text = s; }, "text");
                 }},
        EditCase{"font", [](DesignerDocument& d) { d.changeSelected([](Object& o) { o.font.bold = true; o.font.size = 12; }); }},
        EditCase{"band_height", [](DesignerDocument& d) { d.changeBand(1, [](Band& b) { b.height = 8; }); }},
        EditCase{"band_dataset", [](DesignerDocument& d) { d.changeBand(1, [](Band& b) { b.dataset = "goods"; }); }},
        EditCase{"band_columns", [](DesignerDocument& d) {
                     // All that one callback sets belongs to one step, so the three column values
                     // go back together.
                     d.changeBand(1, [](Band& b) { b.columns = 3; b.columnWidth = 60; b.columnGap = 5; });
                 }},
        EditCase{"add_band", [](DesignerDocument& d) { ASSERT_EQ(d.addBand(Band::Kind::PageFooter), 2); }},
        EditCase{"remove_band", [](DesignerDocument& d) { d.removeBand(1); }},
        EditCase{"page_setup", [](DesignerDocument& d) { d.changePage([](Template& t) { t.landscape = true; t.marginLeft = 5; }); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignerDocumentTest, PasteOffsetsEachCopyByTheGridAndSelectsIt)
{
    DesignerDocument doc(sampleTemplate());
    doc.select(0, {0, 1});
    doc.copySelection();
    // Selects band 1 with no object in it, which makes it the target of the paste; the copied
    // objects came from band 0 and outlast the change of selection.
    doc.select(1);
    doc.paste();
    doc.paste();
    const auto& master = doc.layout().bands[1].objects;
    // Two objects were there and each paste adds two: 2 and 3 come from the first, 4 and 5 from
    // the second, which lies one more grid step away.
    ASSERT_EQ(master.size(), 6u);
    EXPECT_EQ(master[2].text, "[comName]采购进货单");
    EXPECT_DOUBLE_EQ(master[2].x, 0 + designGrid);
    EXPECT_DOUBLE_EQ(master[3].y, 8 + designGrid);
    EXPECT_DOUBLE_EQ(master[4].x, 0 + 2 * designGrid);
    EXPECT_EQ(doc.selectedBand(), 1);
    // Each paste replaces the selection, so just the second pair remains selected.
    EXPECT_EQ(doc.selectedObjects(), (std::vector<int>{4, 5}));
}

TEST(DesignerDocumentTest, TemplateFieldsAreItsPlaceholdersWithoutBuiltins)
{
    Template t = sampleTemplate();
    // The field inside SUM still counts as a field of its dataset, while Page and Date are built
    // in and must not show up among the variables.
    t.bands[1].objects.push_back(textObject(0, 0, 10, "[SUM(frxDBDataset1.jh_sl)] 第[Page]页 [Date]"));
    const TemplateFields f = templateFields(t);
    EXPECT_EQ(f.variables, (QStringList{"comName", "ghsName"}));
    ASSERT_EQ(f.datasets.size(), 1u);
    EXPECT_EQ(f.datasets[0].first, "frxDBDataset1");
    // Fields stand in order of first appearance: sorted by name, jh_sl would come before jh_zje.
    EXPECT_EQ(f.datasets[0].second, (QStringList{"g_sn", "jh_zje", "jh_sl"}));
}

// The dialog as a user drives it.
class DesignerDialogTest : public DesignerTest {
protected:
    // Sends the event straight to the widget, so it has been handled by the time this returns.
    // buttons is the state after the event, hence none on release, and a move names no button of
    // its own, as Qt has it.
    static void press(QWidget* w, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w, const QPointF& at, Qt::KeyboardModifiers mods = {})
    {
        press(w, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        press(w, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    static void drag(QWidget* w, const QPointF& from, const QPointF& to)
    {
        press(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The stop halfway shows up rounding that adds up. For a drag of 3.4 mm, each half of 1.7
        // rounded on its own would make 4, while the whole distance rounds to 3.
        press(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        press(w, QEvent::MouseMove, to, Qt::LeftButton);
        press(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

TEST_F(DesignerDialogTest, KeysOnThePageMoveResizeDeleteAndUndo)
{
    ReportDesigner d(path);
    d.show();
    DesignerPageView* view = d.findChild<DesignerPageView*>("pageView");
    ASSERT_TRUE(view);
    DesignerDocument& doc = d.document();
    // Returns a copy read from the current layout, so no reference is held across an undo or a
    // deletion.
    auto object = [&doc](int i) { return doc.layout().bands[0].objects[i]; };

    click(view, view->objectRect(0, 1).center());
    ASSERT_EQ(doc.selectedObjects(), std::vector<int>{1});
    // Each arrow key moves the text by 1: x from 0 to 1, y from 8 to 9. With Shift the same key
    // changes the size instead, 60 to 61.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(object(1).x, 1);
    EXPECT_DOUBLE_EQ(object(1).y, 9);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(object(1).width, 61);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(object(1).width, 60);
    // The one undo took back the resize and left the moves alone, so key presses of different
    // kinds are separate steps.
    EXPECT_DOUBLE_EQ(object(1).y, 9);

    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(doc.layout().bands[0].objects.size(), 2u);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc.layout().bands[0].objects.size(), 3u);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc.layout().bands[0].objects.size(), 2u);
    // Brings the deleted text back, so that the line is object 2 again for the steps below.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);

    // Tab walks the objects band by band and wraps round.
    doc.select(0, {2});
    // The line is the last object of band 0, so Tab goes on to the first of band 1, and Shift+Tab
    // returns from there.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(doc.selectedBand(), 1);
    EXPECT_EQ(doc.selectedObjects(), std::vector<int>{0});
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(doc.selectedBand(), 0);
    EXPECT_EQ(doc.selectedObjects(), std::vector<int>{2});

    // Copy and paste with the keys.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The line is still selected from the walk above. Its copy joins the same band as object 3,
    // one grid step to the right.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc.layout().bands[0].objects.size(), 4u);
    EXPECT_DOUBLE_EQ(object(3).x, object(2).x + designGrid);
}

TEST_F(DesignerDialogTest, MouseSelectsDragsOntoTheGridAndResizesByTheCorner)
{
    ReportDesigner d(path);
    d.show();
    DesignerPageView* view = d.pageView();
    DesignerDocument& doc = d.document();
    // Distances are turned into pixels by the view's own scale, so the expected millimetres don't
    // depend on the zoom or screen.
    const double mm = view->pixelsPerMm();

    // 3.4 mm right and 2.6 mm down land on whole millimetres.
    const QPointF from = view->objectRect(0, 1).center();
    // The new position is what lands on the grid: x 0 + 3.4 becomes 3, and y 8 + 2.6 = 10.6
    // becomes 11.
    drag(view, from, from + QPointF(3.4 * mm, 2.6 * mm));
    EXPECT_DOUBLE_EQ(doc.layout().bands[0].objects[1].x, 3);
    EXPECT_DOUBLE_EQ(doc.layout().bands[0].objects[1].y, 11);
    doc.undo();
    EXPECT_DOUBLE_EQ(doc.layout().bands[0].objects[1].x, 0); // the whole drag is one step

    // Read again after the undo, when the text is back in its old place. A drag that starts on
    // this corner resizes: 60 + 4.7 = 64.7 gives a width of 65.
    const QPointF corner = view->objectRect(0, 1).bottomRight();
    drag(view, corner, corner + QPointF(4.7 * mm, 0.2 * mm));
    EXPECT_DOUBLE_EQ(doc.layout().bands[0].objects[1].width, 65);
    EXPECT_DOUBLE_EQ(doc.layout().bands[0].objects[1].height, 6);

    // Ctrl+click adds to the selection; a rubber band picks what it touches.
    click(view, view->objectRect(0, 0).center(), Qt::ControlModifier);
    // Object 1 was still selected from the resize. The selection comes out in ascending order
    // although object 0 was clicked last.
    EXPECT_EQ(doc.selectedObjects(), (std::vector<int>{0, 1}));
    const QRectF band = view->bandRect(1);
    // Starts 120 mm along, clear of the texts, which end at 50, so the press grabs no object. It
    // runs leftwards to 25 mm, which covers object 0, reaching from 0 to 30, just in part;
    // touching is enough.
    drag(view, band.topLeft() + QPointF(120 * mm, 1), band.topLeft() + QPointF(25 * mm, 3 * mm));
    EXPECT_EQ(doc.selectedBand(), 1);
    EXPECT_EQ(doc.selectedObjects(), (std::vector<int>{0, 1}));
}

TEST_F(DesignerDialogTest, PanelEditsTheSelectedObjectAndTheFieldListInsertsPlaceholders)
{
    DesignerSources sources;
    // comName is also used in the template, ckName is known from here alone and ghsName from the
    // template alone. The field list has to offer both sources together.
    sources.variables = {"comName", "ckName"};
    sources.datasets = {{"frxDBDataset1", {"g_name"}}};
    ReportDesigner d(path, sources);
    d.show();
    DesignerDocument& doc = d.document();
    auto* objText = d.findChild<QLineEdit*>("objText");
    auto* bold = d.findChild<QCheckBox*>("fontBold");
    auto* height = d.findChild<QDoubleSpinBox*>("bandHeight");
    ASSERT_TRUE(objText && bold && height);

    click(d.pageView(), d.pageView()->objectRect(0, 1).center());
    EXPECT_EQ(objText->text(), "供货商：[ghsName]");
    objText->setFocus();
    // Position 4 is right behind 供货商：, which has four characters, so the typing lands between the
    // label and the placeholder.
    objText->setCursorPosition(4);
    QTest::keyClicks(objText, "Lxr ");
    EXPECT_EQ(doc.layout().bands[0].objects[1].text, "供货商：Lxr [ghsName]");
    bold->click();
    EXPECT_TRUE(doc.layout().bands[0].objects[1].font.bold);
    // The first undo takes back the bold setting, the second all four typed characters.
    doc.undo();
    doc.undo(); // the typing was one step
    EXPECT_EQ(doc.layout().bands[0].objects[1].text, "供货商：[ghsName]");

    auto* list = d.findChild<QTreeWidget*>("fieldList");
    ASSERT_TRUE(list);
    QStringList offered;
    QTreeWidgetItem* ckName = nullptr;
    // Entries without a placeholder in their user data are passed over; the others carry the text
    // to insert, brackets included.
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if (const QString p = (*it)->data(0, Qt::UserRole).toString(); !p.isEmpty()) {
            offered << p;
            if (p == "[ckName]") ckName = *it;
        }
    for (const char* name : {"[comName]", "[ckName]", "[ghsName]", "[frxDBDataset1.g_name]", "[frxDBDataset1.jh_zje]", "[Page]"})
        EXPECT_TRUE(offered.contains(name)) << name;
    ASSERT_TRUE(ckName);
    // The placeholder goes in at the cursor of the text field, which is remembered although the
    // focus moves to the list.
    objText->setCursorPosition(0);
    list->setCurrentItem(ckName);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(doc.layout().bands[0].objects[1].text, "[ckName]供货商：[ghsName]");
    EXPECT_TRUE(d.isVisible()); // Enter does not close the designer

    // With a band and no object selected, the panel's height field applies to the band, and a
    // value set there takes effect at once.
    doc.select(1);
    height->setValue(9);
    EXPECT_DOUBLE_EQ(doc.layout().bands[1].height, 9);
}

TEST_F(DesignerDialogTest, EscOnAChangedTemplateAsksAndSavesOnYes)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool closed, saved;
    };
    for (const Case c : {Case{QMessageBox::Cancel, false, false}, Case{QMessageBox::No, true, false}, Case{QMessageBox::Yes, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        // Declared before the designer and so destroyed after it; the runner stays in place for as
        // long as the designer lives.
        Dialogs dialogs;
        QString question;
        dialogs.then([&](QDialog& box) {
            // The cast relies on the question being the first dialog run. The designer is created
            // directly here, not through designTemplate, and so uses up no step.
            auto& m = static_cast<QMessageBox&>(box);
            question = m.text();
            // Presses the real button, so the box knows which one was clicked as well as returning
            // its code.
            m.button(c.answer)->click();
            return int(c.answer);
        });
        ReportDesigner d(path);
        d.show();
        d.document().select(0, {0});
        QTest::keyClick(d.pageView(), Qt::Key_Right);
        QTest::keyClick(d.pageView(), Qt::Key_Escape);
        EXPECT_EQ(question, "报表已修改，是否保存？");
        EXPECT_EQ(!d.isVisible(), c.closed);
        EXPECT_EQ(d.saved(), c.saved);
        // Reads the file and not the document: the move from x 0 to 1 may be on disk after Yes
        // alone.
        EXPECT_DOUBLE_EQ(loadTemplate(path).bands[0].objects[0].x, c.saved ? 1 : 0);
        // The Yes case has changed the file, so the sample is put back for any case that follows.
        saveTemplate(sampleTemplate(), path);
    }
}

TEST_F(DesignerDialogTest, OpeningTheSameTemplateAgainShowsWhatWasSaved)
{
    Dialogs dialogs;
    dialogs.then([](QDialog& d) {
        auto& designer = static_cast<ReportDesigner&>(d);
        d.show();
        designer.document().select(0, {0});
        QTest::keyClick(designer.pageView(), Qt::Key_Down);
        QTest::keyClick(designer.pageView(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(designer.pageView(), Qt::Key_Escape);
        // The dialog reports Rejected even though the template was saved. designTemplate still has
        // to return true, so its answer follows the saving and not this code.
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(designTemplate(nullptr, path));
    double seen = -1;
    dialogs.then([&seen](QDialog& d) {
        seen = static_cast<ReportDesigner&>(d).document().layout().bands[0].objects[0].y;
        return int(QDialog::Rejected);
    });
    // The second visit saves nothing, hence false, although the file differs from the sample.
    EXPECT_FALSE(designTemplate(nullptr, path));
    EXPECT_DOUBLE_EQ(seen, 1);
    EXPECT_EQ(dialogs.seen, (QStringList{"ReportDesigner", "ReportDesigner"})); // saved: no question on closing
}

TEST_F(DesignerDialogTest, AMissingFileOpensAnEmptyA4Report)
{
    const QString missing = dir.filePath("report/none.rpt.json");
    Dialogs dialogs;
    dialogs.then([](QDialog& d) {
        const Template& t = static_cast<ReportDesigner&>(d).document().layout();
        EXPECT_TRUE(t.bands.empty());
        EXPECT_DOUBLE_EQ(t.pageWidth, 210);
        EXPECT_DOUBLE_EQ(t.pageHeight, 297);
        EXPECT_FALSE(t.landscape);
        // Checks the sum of the four margins and not each one, so an uneven split adding up to 40
        // would pass too.
        EXPECT_DOUBLE_EQ(t.marginLeft + t.marginTop + t.marginRight + t.marginBottom, 40);
        EXPECT_EQ(t.font.family, "Arial");
        EXPECT_DOUBLE_EQ(t.font.size, 9.75);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(designTemplate(nullptr, missing));
    // Opening alone must not create the file; it takes a save for that.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DesignerDialogTest, PageSetupAndPreviewWorkOnTheTemplateBeingEdited)
{
    Dialogs dialogs;
    dialogs.then([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "pageSetup");
        // Index 1 is landscape, as the check after pageSetup shows.
        d.findChild<QComboBox*>("orientation")->setCurrentIndex(1);
        d.findChild<QDoubleSpinBox*>("marginLeft")->setValue(15);
        return int(QDialog::Accepted);
    });
    QJsonObject previewed;
    DesignerSources sources;
    // Called with the report about to be previewed; its layout is kept for comparing with the
    // document.
    sources.sample = [&previewed](Report& r) { previewed = templateToJson(r.layout()); };
    // Second in the queue, so pageSetup has to be called before preview.
    dialogs.then([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "reportPreview");
        return int(QDialog::Rejected);
    });
    ReportDesigner d(path, sources);
    d.pageSetup();
    EXPECT_TRUE(d.document().layout().landscape);
    EXPECT_DOUBLE_EQ(d.document().layout().marginLeft, 15);
    EXPECT_EQ(d.document().layout().bands.size(), 2u);
    d.preview();
    // The page setup was never saved to the file, so equality shows that the preview takes the
    // layout being edited.
    EXPECT_EQ(previewed, json(d.document()));
    // Orientation and margin were set in one dialog and form one step, so a single undo brings
    // portrait back.
    d.document().undo();
    EXPECT_FALSE(d.document().layout().landscape);
}

} // namespace
