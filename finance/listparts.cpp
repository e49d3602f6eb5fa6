/*
 * Shows the print preview of a finance list: loads a report template, fills in the period's two
 * dates and lends it the list's query for the time of the preview.
 */
#include "finance/listparts.h"

#include "finance/cashjournal.h"
#include "platform/report/report.h"
#include "ui/report.h"
#include "ui/listkit/periodbox.h"

#include <QDateEdit>

namespace tarv::finance {

void previewPeriodList(const char* templ, foundation::NamedQuery& query, const ui::PeriodBox& period, const char* dataset)
{
    platform::report::Report r;
    r.load(ui::reportFile(QString::fromLatin1(templ)));
    r.setVariable(QStringLiteral("date1"), period.from().toString(QString::fromLatin1(journalDateFormat)));
    r.setVariable(QStringLiteral("date2"), period.to().toString(QString::fromLatin1(journalDateFormat)));
    r.setDataset(QString::fromLatin1(dataset ? dataset : templ), &query);
    ui::previewReport(r);
    // The report holds the caller's query by address, so it lets go of it here.
    r.clearDatasets();
}

} // namespace tarv::finance
