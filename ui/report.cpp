#include "ui/report.h"

#include "foundation/db/datamodule.h"
#include "platform/report/preview.h"
#include "ui/grid/displayformat.h"
#include "ui/modal.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarv::ui {

void useReportLayer()
{
    static const bool done = [] {
        platform::report::setNumberFormatter(&formatByPattern);
        platform::report::setDialogRunner([](QDialog& d) { return execModal(d); });
        return true;
    }();
    Q_UNUSED(done);
}

void previewReport(platform::report::Report& report)
{
    useReportLayer();
    platform::report::ReportPreview preview(report);
    execModal(preview);
}

bool printReport(platform::report::Report& report, bool withDialog, int copies, const QString& printerName)
{
    useReportLayer();
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    if (withDialog) {
        QPrintDialog dialog(&printer);
        dialog.setObjectName(QStringLiteral("printDialog"));
        if (execModal(dialog) != QDialog::Accepted) return false;
        copies = printer.copyCount();
    }
    if (!printer.isValid()) return false;
    report.print(printer, copies);
    return true;
}

QString reportFile(const QString& templateName)
{
    QString name = templateName;
    if (name.endsWith(QLatin1String(".fr3"))) name.chop(4);
    if (!name.endsWith(QLatin1String(".rpt.json"))) name += QStringLiteral(".rpt.json");
    return foundation::F_DataModule().folder().file(QStringLiteral("report/") + name);
}

} // namespace tarv::ui
