/*
 * Builds the form registry on top of the document fixture, drops it again before that fixture is
 * torn down, and lets a test's work act on each dialog, rejecting one that is still open
 * afterwards.
 */
#include "tests/masterdata/masterdata_fixture.h"

#include "masterdata/masterdata.h"
#include "shell/desk.h"

#include <QDialog>

namespace tarv::test {

void MasterdataFixture::SetUp()
{
    DocumentFixture::SetUp();
    shell::registerShellForms();
    masterdata::registerMasterdataForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void MasterdataFixture::TearDown()
{
    forms.reset();
    DocumentFixture::TearDown();
}

void MasterdataFixture::drive(std::function<void(QDialog&)> work)
{
    dialogs.drive([work](QDialog& d) {
        d.show();
        work(d);
        if (d.isVisible()) d.reject();
        return d.result();
    });
}

} // namespace tarv::test
