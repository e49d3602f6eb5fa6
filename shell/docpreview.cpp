#include "shell/shell.h"

#include "foundation/services/printing.h"
#include "platform/report/report.h"
#include "shell/prinsele.h"
#include "ui/messages.h"
#include "ui/report.h"

namespace tarv::shell {

using namespace foundation;

bool showStoredDocument(FormRegistry& forms, const StoredDocument& doc, bool direct)
{
    Session& s = forms.session();
    Db& db = forms.dataModule().ADOConn;
    platform::report::Report r;
    r.load(ui::reportFile(doc.templateName));
    if (setPrintVariables(db, s, r, doc.number, doc.printKind) != PrintHeader::Found) return false;
    const PrintLinesSql lines = getPrintLinesSql(db, s, doc.number, doc.linesPrefix);
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin, lines.sql, lines.values);
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    if (!direct) ui::previewReport(r);
    else ui::printReport(r, false); // says itself when it found no printer
    r.clearDatasets();
    return true;
}

bool showSalesDocument(FormRegistry& forms, const QString& number)
{
    Session& s = forms.session();
    StoredDocument doc{.number = number, .templateName = {}, .printKind = {}, .linesPrefix = number.left(2)};
    if (doc.linesPrefix == QLatin1String("XS")) {
        doc.templateName = choosePrintFormat(forms, QStringLiteral("spxs"));
        doc.printKind = QStringLiteral("spxs");
    } else if (doc.linesPrefix == QLatin1String("XT")) {
        doc.templateName = s.salesReturnReportTemplate;
        doc.printKind = QStringLiteral("xsth");
    } else if (doc.linesPrefix == QLatin1String("XH")) {
        doc.templateName = QStringLiteral("xshh.fr3");
        doc.printKind = QStringLiteral("xshh");
    } else {
        return false;
    }
    if (showStoredDocument(forms, doc)) return true;
    ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人或客户信息，不能打印！"));
    return false;
}

} // namespace tarv::shell
