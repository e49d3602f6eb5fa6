#include "tests/masterdata/masterdata_fixture.h"

#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_modi.h"
#include "ui/currencyedit.h"
#include "ui/listkit/goodsclasstree.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarv;
using masterdata::TF_Spxxgl_Add;
using masterdata::TF_Spxxgl_Modi;

namespace {

class GoodsEditorTest : public test::MasterdataFixture {
protected:
    void SetUp() override
    {
        MasterdataFixture::SetUp();
        s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    }

    TF_Spxxgl_Add& addForm() { return *forms->form<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add")); }

    // The class chosen by keys alone: F2 opens the panel on the default class, Enter takes it.
    static void chooseDefaultClassByKeys(masterdata::GoodsEditor& d)
    {
        QTest::keyClick(d.g_name, Qt::Key_F2);
        ASSERT_TRUE(d.panClass->isVisible());
        ASSERT_EQ(d.tvClass->selectedName(), "默认类别");
        QTest::keyClick(d.tvClass, Qt::Key_Return);
        EXPECT_FALSE(d.panClass->isVisible());
    }
};

TEST_F(GoodsEditorTest, ANewGoodsIsTypedSavedWithF5AndTheFormStaysOpenForTheNext)
{
    s.formDocKind = QStringLiteral("spxxgl");
    QStringList announced;
    QObject::connect(&addForm(), &masterdata::GoodsEditor::goodsSaved, [&](const QString& n) { announced << n; });
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        EXPECT_TRUE(d.g_kc->isVisible());
        EXPECT_LE(d.minimumSizeHint().width(), 1024);
        EXPECT_LE(d.minimumSizeHint().height(), 700);
        chooseDefaultClassByKeys(d);
        EXPECT_EQ(d.gc_name->text(), "默认类别");
        EXPECT_EQ(d.g_sn->text(), "20000001");
        QTest::keyClicks(d.g_name, "Cola");
        QTest::keyClick(d.g_name, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.gg_name);
        QTest::keyClicks(d.gg_name, "500ml");
        d.g_sj->setValue(3.5);
        QTest::keyClick(d.gg_name, Qt::Key_F5);
        EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join(u'|').toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.g_name->text(), "");
        EXPECT_EQ(d.g_sn->text(), "20000002"); // the class stays chosen, the next number proposed
        QTest::keyClick(d.g_name, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "20000001");
    EXPECT_EQ(scalar("SELECT g_name||'|'||gg_name||'|'||dw_name||'|'||g_sj||'|'||gc_sn FROM qvd_goods WHERE g_sn='20000001'"),
              "Cola|500ml|瓶|3.5|1000");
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
    messages.no();
    dialogs.drive([&](QDialog& dialog) {
        auto& d = dynamic_cast<TF_Spxxgl_Add&>(dialog);
        d.show();
        chooseDefaultClassByKeys(d);
        QTest::keyClicks(d.g_name, "ZeroPrice");
        d.g_kc->setValue(5);
        QTest::keyClick(d.g_name, Qt::Key_F5);
        EXPECT_EQ(d.focusWidget(), d.g_jj);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(addForm().addGoods(), "");
    EXPECT_EQ(messages.questions, QStringList{masterdata::zeroPriceQuestion});
    EXPECT_EQ(scalar("SELECT count(*) FROM qvd_goods WHERE g_name='ZeroPrice'"), "0");
}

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
        EXPECT_FALSE(d.g_sn->isEnabled());
        d.g_name->setText("红富士");
        QTest::keyClick(d.g_name, Qt::Key_F5);
        return d.result();
    });
    EXPECT_TRUE(form.modifyGoods(QStringLiteral("G1")));
    EXPECT_EQ(scalar("SELECT g_name FROM qvd_goods WHERE g_sn='G1'"), "红富士");
}

} // namespace
