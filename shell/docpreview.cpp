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

namespace {

struct PrefixPrint {
    const char* prefix;
    QString foundation::SystemParameters::*templateSetting; // none: the fixed template
    const char* fixedTemplate;
    const char* printKind;
    const char* chooserKind; // none: no choice of template
    const char* party;       // named in the notice of a header gone
};

const PrefixPrint prefixPrints[] = {
    {"CJ", &SystemParameters::purchaseReportTemplate, nullptr, "cgjh", "cgjh", "供货商"},
    {"CT", &SystemParameters::purchaseReturnReportTemplate, nullptr, "cgth", nullptr, "供货商"},
    {"XS", &SystemParameters::salesReportTemplate, nullptr, "spxs", "spxs", "客户"},
    {"XT", &SystemParameters::salesReturnReportTemplate, nullptr, "xsth", nullptr, "客户"},
    {"XH", nullptr, "xshh.fr3", "xshh", nullptr, "客户"},
};

} // namespace

bool showDocumentByNumber(FormRegistry& forms, const QString& number, const DocumentView& how)
{
    Session& s = forms.session();
    const QString prefix = number.left(2);
    for (const PrefixPrint& p : prefixPrints) {
        if (prefix != QLatin1String(p.prefix)) continue;
        StoredDocument doc{.number = number,
                           .templateName = p.templateSetting ? s.*p.templateSetting : QString::fromLatin1(p.fixedTemplate),
                           .printKind = QLatin1String(p.printKind),
                           .linesPrefix = prefix};
        if (p.chooserKind && how.chooseFormat) doc.templateName = choosePrintFormat(forms, QLatin1String(p.chooserKind));
        if (showStoredDocument(forms, doc, how.direct)) return true;
        ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人或") + QString::fromUtf8(p.party)
                         + QStringLiteral("信息，不能打印！"));
        return false;
    }
    return false;
}

bool showSalesDocument(FormRegistry& forms, const QString& number)
{
    return showDocumentByNumber(forms, number);
}

} // namespace tarv::shell
