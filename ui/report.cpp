/*
 * Takes a report to the preview window or to a printer. previewReport and printReport both install
 * the program's formatter, dialog runner and export hooks first, then give up with a notice if the
 * template file is missing. Their dialogs run through execModal. reportFile supplies the path a
 * template is loaded from.
 */
#include "ui/report.h"

#include "foundation/db/datamodule.h"
#include "platform/report/preview.h"
#include "ui/exports.h"
#include "ui/grid/displayformat.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarv::ui {

void useReportLayer()
{
    // The initializer of a local static runs once, so the first call installs the hooks and later
    // ones change nothing.
    static const bool done = [] {
        platform::report::setNumberFormatter(&formatByPattern);
        platform::report::setDialogRunner([](QDialog& d) { return execModal(d); });
        platform::report::setExportHooks({.propose = [](QFileDialog& d, const QString& name) { proposeExportFile(d, name, QString()); },
                                          .done = &exportDone});
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// A template that is gone would show and print a blank page; the user is told which file.
bool reportTemplateThere(const platform::report::Report& report)
{
    if (!report.templateMissing()) return true;
    msg().notice(QStringLiteral("找不到打印模板文件：") + QDir::toNativeSeparators(report.path()));
    return false;
}

// With no printer installed Qt hands back a PDF printer without a file, which prints nothing.
bool printerUsable(const QPrinter& printer)
{
    return printer.isValid() && !(printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty());
}

} // namespace

void previewReport(platform::report::Report& report)
{
    useReportLayer();
    if (!reportTemplateThere(report)) return;
    platform::report::ReportPreview preview(report);
    execModal(preview);
}

bool printReport(platform::report::Report& report, bool withDialog, int copies, const QString& printerName)
{
    useReportLayer();
    if (!reportTemplateThere(report)) return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    if (withDialog) {
        QPrintDialog dialog(&printer);
        dialog.setObjectName(QStringLiteral("printDialog"));
        if (execModal(dialog) != QDialog::Accepted) return false;
        copies = printer.copyCount();
    }
    // Checked after the dialog, because the user may have picked another printer or a PDF file
    // there. An unusable printer and a failed print end in the same notice.
    if (!printerUsable(printer) || !report.print(printer, copies)) {
        msg().notice(QStringLiteral("没有打印：找不到可用的打印机！"));
        return false;
    }
    return true;
}

QString reportFile(const QString& templateName)
{
    QString name = templateName;
    // The old ending comes off before the new one is tested for: "cgjh.fr3" becomes "cgjh", then
    // "cgjh.rpt.json". A name already ending in ".rpt.json" passes unchanged.
    if (name.endsWith(QLatin1String(".fr3"))) name.chop(4);
    if (!name.endsWith(QLatin1String(".rpt.json"))) name += QStringLiteral(".rpt.json");
    return foundation::F_DataModule().folder().file(QStringLiteral("report/") + name);
}

} // namespace tarv::ui
