/*
 * Builds the shop in which the statistics screens are tested and saves audited purchase documents
 * in it. The clock stands at 20 December 2026, and all three groups of forms are registered before
 * the registry is built.
 */
#include "tests/reports/reports_fixture.h"

#include "foundation/documents/protocol.h"
#include "purchasing/purchasing.h"
#include "reports/reports.h"
#include "shell/desk.h"

namespace tarv::test {

void ReportsFixture::SetUp()
{
    DocumentFixture::SetUp();
    s.clock.fixed = QDateTime(QDate(2026, 12, 20), QTime(10, 0));
    shell::registerShellForms();
    purchasing::registerPurchasingForms();
    reports::registerReportsForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void ReportsFixture::TearDown()
{
    // The registry was built from the base fixture's dm and s, so it goes before they do.
    forms.reset();
    DocumentFixture::TearDown();
}

void ReportsFixture::audited(const QString& number, const std::vector<Line>& lines, const QString& staff, const DocOptions& o)
{
    // A CJ number is saved as a receipt, whatever else as a return.
    if (number.startsWith(QLatin1String("CJ"))) purchaseReceipt(number, lines, o);
    else purchaseReturn(number, lines, o);
    const bool receipt = number.startsWith(QLatin1String("CJ"));
    foundation::execSql(db(), receipt ? QStringLiteral("UPDATE qvd_jhd SET u_sn=? WHERE j_sn=?") : QStringLiteral("UPDATE qvd_thd SET u_sn=? WHERE gl_djh=?"),
                        {staff, number});
    YesToAll yes;
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(foundation::auditDocument(db(), s, number, yes)) << number.toStdString();
}

} // namespace tarv::test
