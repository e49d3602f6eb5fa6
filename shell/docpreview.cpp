/*
 * Puts a stored document on its report template and previews or prints it. showDocumentByNumber
 * derives the kind, the template and the line prefix from the number; showStoredDocument then
 * loads the template, fills the header variables and binds the print lines. Missing header data
 * make both return false, but only showDocumentByNumber shows a notice.
 */
#include "shell/shell.h"

#include "foundation/documents/kindprint.h"
#include "foundation/documents/kinds.h"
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
    // Q_GoodsPrin is declared after r and so is destroyed before it; the report has to let go of
    // the query first.
    r.clearDatasets();
    return true;
}

bool showDocumentByNumber(FormRegistry& forms, const QString& number, const DocumentView& how)
{
    Session& s = forms.session();
    const DocumentKind* k = kindOfNumber(number);
    const DocumentPrint* p = k ? k->print : nullptr;
    // Returns without a notice for an unknown number or a kind that has no template.
    if (!p || !(p->storedTemplate || p->storedTemplateFile)) return false;
    // A template named in the session, reached through a pointer to member, wins over the kind's
    // fixed file name.
    StoredDocument doc{.number = number,
                       .templateName = p->storedTemplate ? s.*p->storedTemplate : QString::fromLatin1(p->storedTemplateFile),
                       .printKind = QLatin1String(p->kind),
                       .linesPrefix = QLatin1String(k->prefix)};
    if (p->choosesTemplate && how.chooseFormat) doc.templateName = choosePrintFormat(forms, QLatin1String(p->kind));
    if (showStoredDocument(forms, doc, how.direct)) return true;
    const QString party = k->side == PartySide::Supplier ? QStringLiteral("供货商") : QStringLiteral("客户");
    ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人或") + party + QStringLiteral("信息，不能打印！"));
    return false;
}

bool showSalesDocument(FormRegistry& forms, const QString& number)
{
    return showDocumentByNumber(forms, number);
}

} // namespace tarv::shell
