#pragma once
// How forms print a report: the preview window, the printer with or without its dialog, and
// the display patterns of the program's amounts and quantities in every printed number.
//
//     platform::report::Report r;
//     r.load(folder.file("report/" + s.purchaseReportTemplate.replace(".fr3", ".rpt.json")));
//     setPrintVariables(db, s, r, number, "cgjh");
//     r.setDataset("frxDBDataset1", &Q_GoodsPrin);
//     ui::previewReport(r);

#include "platform/report/report.h"

namespace tarv::ui {

// The report layer's numbers and dialogs go the program's way; done by every entry below.
void useReportLayer();

// The preview, modal (through execModal, so tests drive it); a template file that is missing
// is named in a notice instead.
void previewReport(platform::report::Report& report);

// Asks for the printer first when `withDialog` (its copies then count), else prints `copies`
// on `printerName` or the default printer. False when the dialog was cancelled, the template
// file is missing or no printer could be used; the user is told of the last two.
bool printReport(platform::report::Report& report, bool withDialog, int copies = 1, const QString& printerName = {});

// report/<name>.rpt.json of the program folder for a template name as the settings hold it
// ("cgjh.fr3", "cgjh" or "cgjh.rpt.json").
QString reportFile(const QString& templateName);

} // namespace tarv::ui
