/*
 * Drives the add and modify forms through keys, clicks and field values, then looks at the
 * database. Each test sets the kind of the calling window first, since that decides how the form
 * behaves, and registers a script with dialogs.drive. The script runs when addGoods or modifyGoods
 * opens the form, and its return value stands for the dialog's result. Notices and questions are
 * collected in messages instead of being shown, so a test can compare them afterwards.
 */
#include "tests/masterdata/masterdata_fixture.h"

#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_modi.h"
#include "ui/currencyedit.h"
#include "ui/listkit/goodsclasstree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using masterdata::TF_Spxxgl_Add;
using masterdata::TF_Spxxgl_Modi;

namespace {

// Counts the Enter presses that reach the widget it watches.
class BoxEnterSpy : public QObject {
public:
    // The counter is held by reference and must outlive the spy. QObject drops the filter when the
    // spy is destroyed.
    BoxEnterSpy(QWidget* watched, int& count) : count_(count) { watched->installEventFilter(this); }

protected:
    // Returning false lets the event travel on, so watching does not change what the form does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) ++count_;
        }
        return false;
    }

private:
    int& count_;
};

class GoodsEditorTest : public test::MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    }

    // Signals are connected on one call and the form is opened by another, so the tests need the
    // registry to hand out the same form each time.
    TF_Spxxgl_Add& addForm() { return *forms->form<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add")); }

    // The class chosen by keys alone: F2 opens the panel on the default class, Enter takes it.
    static void chooseDefaultClassByKeys(masterdata::GoodsEditor& d)
    {
        QTest::keyClick(d.g_name, Qt::Key_F2);
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(d.panClass->isVisible());
        ASSERT_EQ(d.tvClass->selectedName(), "默认类别");
        QTest::keyClick(d.tvClass, Qt::Key_Return);
        EXPECT_FALSE(d.panClass->isVisible());
    }
};

// Under spxxgl the form serves for entering many goods in a row: F5 saves, empties the fields and
// keeps the class. The script runs inside addGoods further down, not where it is written.
TEST_F(GoodsEditorTest, ANewGoodsIsTypedSavedWithF5AndTheFormStaysOpenForTheNext)
{
    s.formDocKind = QStringLiteral("spxxgl");
    QStringList announced;
    // Connected before the form opens, so that the signal of the first save is caught.
    QObject::connect(&addForm(), &masterdata::GoodsEditor::goodsSaved, [&](const QString& n) { announced << n; });
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        EXPECT_TRUE(d.g_kc->isVisible());
        // The smallest size the layout permits must still fit a screen 1024 wide with 700 of
        // usable height.
        EXPECT_LE(d.minimumSizeHint().width(), 1024);
        EXPECT_LE(d.minimumSizeHint().height(), 700);
        chooseDefaultClassByKeys(d);
        EXPECT_EQ(d.gc_name->text(), "默认类别");
        // Choosing the class is what fills in the number.
        EXPECT_EQ(d.g_sn->text(), "20000001");
        QTest::keyClicks(d.g_name, "Cola");
        QTest::keyClick(d.g_name, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.gg_name);
        QTest::keyClicks(d.gg_name, "500ml");
        d.g_sj->setValue(3.5);
        // Pressed in an edit field on purpose: the key has to work wherever the focus is.
        QTest::keyClick(d.gg_name, Qt::Key_F5);
        EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join(u'|').toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.g_name->text(), "");
        EXPECT_EQ(d.g_sn->text(), "20000002"); // the class stays chosen, the next number proposed
        QTest::keyClick(d.g_name, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // The form was left with Escape, yet the number saved before that is returned.
    EXPECT_EQ(addForm().addGoods(), "20000001");
    EXPECT_EQ(scalar("SELECT g_name||'|'||gg_name||'|'||dw_name||'|'||g_sj||'|'||gc_sn FROM qvd_goods WHERE g_sn='20000001'"),
              "Cola|500ml|瓶|3.5|1000");
    // One entry means that the signal came once for the save and not again on closing.
    EXPECT_EQ(announced, QStringList{"20000001"});
}

TEST_F(GoodsEditorTest, ARefusalKeepsTheFormAndWritesNothing)
{
    s.formDocKind = QStringLiteral("spxxgl");
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        QTest::keyClicks(d.g_name, "NoClass");
        QTest::keyClick(d.g_name, Qt::Key_F5);
        // The refusal leaves the form open, so the script has to close it itself or the dialog
        // would not end.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "");
    EXPECT_EQ(messages.notices, QStringList{masterdata::noClassText});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_name='NoClass'"), "0");
}

TEST_F(GoodsEditorTest, NoToTheZeroPriceQuestionPutsTheFocusIntoThePrice)
{
    s.formDocKind = QStringLiteral("spxxgl");
    // The answer is queued before the question is asked.
    messages.no();
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        chooseDefaultClassByKeys(d);
        QTest::keyClicks(d.g_name, "ZeroPrice");
        // A quantity of 5 with the price still zero makes the check ask its question.
        d.g_kc->setValue(5);
        QTest::keyClick(d.g_name, Qt::Key_F5);
        // This is the widget behind the focusOnNo value g_jj that the check delivers with the
        // question.
        EXPECT_EQ(d.focusWidget(), d.g_jj);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "");
    EXPECT_EQ(messages.questions, QStringList{masterdata::zeroPriceQuestion});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_name='ZeroPrice'"), "0");
}

// Goods and picture are stored separately: the goods is saved and its number returned, while the
// picture is left out with a notice.
TEST_F(GoodsEditorTest, ANumberThatCannotNameAFileSavesTheGoodsWithoutItsPicture)
{
    s.formDocKind = QStringLiteral("spxxgl");
    const QString source = home() + QStringLiteral("/source.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source));
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        chooseDefaultClassByKeys(d);
        // Replaces the proposed number after the class was chosen, as choosing it fills the field.
        // The slash and dots make it a path rather than a plain file name.
        d.g_sn->setText(QStringLiteral("../up"));
        QTest::keyClicks(d.g_name, "Pictured");
        d.tPicPath->setText(source);
        QTest::keyClick(d.g_name, Qt::Key_F5);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "../up");
    EXPECT_EQ(messages.notices, QStringList{masterdata::unsafePictureNameText});
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='../up'"), "Pictured");
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral("up.jpg")}).isEmpty());
}

// Opened from a purchase window, the form works for one goods only: the opening stock fields are
// hidden and the save closes it at once. The caller gets the number both as the return value and
// through formGoodsNo.
TEST_F(GoodsEditorTest, FromAPurchaseWindowTheNumberIsHandedBackWithoutOpeningStock)
{
    s.formDocKind = QStringLiteral("cgjh");
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        EXPECT_FALSE(d.g_kc->isVisible());
        EXPECT_FALSE(d.labKc->isVisible());
        chooseDefaultClassByKeys(d);
        QTest::keyClicks(d.g_name, "Bought");
        QTest::keyClick(d.g_name, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "20000001");
    EXPECT_EQ(s.formGoodsNo, "20000001");
    EXPECT_EQ(s.runMode, "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_kcsp WHERE g_sn='20000001'"), "0");
}

TEST_F(GoodsEditorTest, TheModificationLocksTheNumberOfAGoodsInStockAndSaves)
{
    s.formDocKind = QStringLiteral("spxxgl");
    auto& form = *forms->form<TF_Spxxgl_Modi>(QStringLiteral("TF_Spxxgl_Modi"));
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Modi&>(dialog);
        d.show();
        EXPECT_EQ(d.g_name->text(), "苹果");
        EXPECT_EQ(d.ComDw->currentText(), "个");
        // G1 has stock in the fixture, so its number may not change. The name stays editable.
        EXPECT_FALSE(d.g_sn->isEnabled());
        d.g_name->setText("红富士");
        QTest::keyClick(d.g_name, Qt::Key_F5);
        return d.result();
    });
    EXPECT_TRUE(form.modifyGoods(QStringLiteral("G1")));
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='G1'"), "红富士");
}

// The warehouse of the opening stock shows under its field without moving a field below it.
TEST_F(GoodsEditorTest, TheOpeningStockPanelMovesNoField)
{
    s.formDocKind = QStringLiteral("spxxgl");
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        // Pending layout work has to finish first, or the positions measured below would be those
        // of an unfinished layout.
        QApplication::processEvents();
        // Fields can sit in different parents, so their positions are converted to the form's
        // coordinates before they are compared.
        const auto at = [&](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
        const std::initializer_list<const QWidget*> below{d.g_bz, d.g_sj, d.comTclb, d.chkCmtx, d.tEwm, d.btnSave};
        QList<QRect> before;
        for (const QWidget* w : below) before << at(w);
        QTest::mouseClick(d.g_kc, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(d.panCk->isVisible());
        QList<QRect> after;
        for (const QWidget* w : below) after << at(w);
        EXPECT_EQ(after, before);
        // The panel must not cover the remark field either, which unchanged positions alone would
        // not show.
        EXPECT_FALSE(at(d.panCk).intersects(at(d.g_bz)));
        d.btnCkClose->click();
        EXPECT_FALSE(d.panCk->isVisible());
        EXPECT_EQ(at(d.g_bz), before.first());
        d.reject();
        return d.result();
    });
    addForm().addGoods();
}

// Enter on a box moves on like Enter anywhere else: the box never gets it (desktops where a box
// opens on Enter would open it).
TEST_F(GoodsEditorTest, EnterOnABoxMovesToTheNextField)
{
    s.formDocKind = QStringLiteral("spxxgl");
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        // Each box is paired with the widget that must have the focus after Enter.
        const std::pair<QComboBox*, QWidget*> steps[] = {{d.comColor, d.btnColor}, {d.ComDw, d.g_zdkc}};
        for (const auto& [box, next] : steps) {
            SCOPED_TRACE(box->objectName().toStdString());
            int passedOn = 0;
            // The spy sits on the parent, because Qt passes a key the box ignores up to it. A
            // count of zero shows that Enter was taken before it reached the box.
            const BoxEnterSpy spy(box->parentWidget(), passedOn);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(passedOn, 0);
            EXPECT_FALSE(box->view()->isVisible());
            EXPECT_EQ(d.focusWidget(), next);
        }
        d.reject();
        return d.result();
    });
    addForm().addGoods();
}

// A colour once chosen can be taken back: Delete or Backspace leaves the goods without one.
TEST_F(GoodsEditorTest, DeleteOrBackspaceClearsTheColour)
{
    s.formDocKind = QStringLiteral("spxxgl");
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            // A colour is chosen again in each round, since the key of the round before emptied
            // the box.
            d.comColor->setCurrentIndex(0);
            EXPECT_FALSE(d.comColor->currentText().isEmpty());
            d.comColor->setFocus();
            QTest::keyClick(d.comColor, key);
            EXPECT_EQ(d.comColor->currentText(), "");
        }
        chooseDefaultClassByKeys(d);
        QTest::keyClicks(d.g_name, "Plain");
        QTest::keyClick(d.g_name, Qt::Key_F5);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "20000001");
    // The column may hold NULL or an empty text for no colour; coalesce accepts both.
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_sn='20000001' AND coalesce(color_name, '')=''"), "1");
}

} // namespace
