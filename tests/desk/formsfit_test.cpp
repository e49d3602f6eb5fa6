#include "tests/desk/deskforms.h"
#include "tests/support/places.h"
#include "tests/support/shop_fixture.h"
#include "ui/windowplace.h"

#include <QDialog>
#include <QLayout>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

class DeskFormsTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        forms = deskForms(*dm, s);
    }
    void TearDown() override
    {
        forms.reset();
        ShopFixture::TearDown();
    }
    std::unique_ptr<shell::FormRegistry> forms;
};

// A 1366×768 screen less the window manager's caption bar: every form, even one asking for 720
// pixels of height below a caption at 53, opens inside it whole.
TEST_F(DeskFormsTest, EveryFormFitsALaptopScreenUnderItsCaptionBar)
{
    const QRect area(0, 0, 1366, 738);
    QStringList classes = shell::FormRegistry::registered();
    classes.sort();
    for (const QString& formClass : classes) {
        QDialog* form = forms->form(formClass);
        ASSERT_TRUE(form) << formClass.toStdString();
        if (QLayout* l = form->layout()) l->activate();
        form->setGeometry(QRect(QPoint(93, 53), form->size()));
        ui::fitInto(*form, area);
        EXPECT_TRUE(area.contains(form->geometry())) << formClass.toStdString() << " at " << rectText(form->geometry());
    }
}

} // namespace
} // namespace tarv::test
