#include "purchasing/docprint.h"

#include "foundation/services/printing.h"
#include "platform/report/report.h"
#include "shell/prinsele.h"
#include "ui/messages.h"
#include "ui/report.h"

namespace tarv::purchasing {

using namespace foundation;

bool showPurchaseDocument(shell::FormRegistry& forms, const QString& number, const DocumentView& how)
{
    Session& s = forms.session();
    Db& db = forms.dataModule().ADOConn;
    const bool receipt = number.startsWith(QLatin1String("CJ"));
    QString templ = receipt ? s.purchaseReportTemplate : s.purchaseReturnReportTemplate;
    if (receipt && how.chooseFormat && isOn(s.choosePurchasePrintFormat)) templ = shell::choosePrintFormat(forms, QStringLiteral("cgjh"));

    platform::report::Report r;
    r.load(ui::reportFile(templ));
    if (setPrintVariables(db, s, r, number, receipt ? QStringLiteral("cgjh") : QStringLiteral("cgth")) != PrintHeader::Found) {
        ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人或供货商信息，不能打印！"));
        return false;
    }
    const PrintLinesSql lines = getPrintLinesSql(db, s, number, receipt ? QStringLiteral("CJ") : QStringLiteral("CT"));
    NamedQuery Q_GoodsPrin(db, QStringLiteral("Q_GoodsPrin"));
    openQuery(Q_GoodsPrin, lines.sql, lines.values);
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_GoodsPrin);
    if (!how.direct) ui::previewReport(r);
    else if (!ui::printReport(r, false)) ui::msg().notice(QStringLiteral("单据“") + number + QStringLiteral("”没有打印：找不到可用的打印机！"));
    r.clearDatasets();
    return true;
}

} // namespace tarv::purchasing
