#include "ui/posslip.h"

#include "foundation/db/dbo.h"
#include "foundation/services/printing.h"
#include "ui/report.h"

namespace tarv::ui {

void printPosSlip(foundation::Db& db, platform::report::Report& report, const QString& number)
{
    report.load(reportFile(QStringLiteral("posxsd.fr3")));
    const foundation::PrintLinesSql lines = foundation::preparePosSlip(db, report, number);
    foundation::NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    foundation::openQuery(Q_GoodsPrin, lines.sql, lines.values);
    report.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    previewReport(report);
    // The lines go with the preview; the report must not point at them afterwards.
    report.clearDatasets();
}

} // namespace tarv::ui
