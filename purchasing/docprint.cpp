#include "purchasing/docprint.h"

#include "shell/shell.h"
#include "ui/messages.h"

namespace tarv::purchasing {

using namespace foundation;

bool showPurchaseDocument(shell::FormRegistry& forms, const QString& number, const DocumentView& how)
{
    Session& s = forms.session();
    const bool receipt = number.startsWith(QLatin1String("CJ"));
    QString templ = receipt ? s.purchaseReportTemplate : s.purchaseReturnReportTemplate;
    if (receipt && how.chooseFormat && isOn(s.choosePurchasePrintFormat)) templ = shell::choosePrintFormat(forms, QStringLiteral("cgjh"));

    const shell::StoredDocument doc{.number = number,
                                    .templateName = templ,
                                    .printKind = receipt ? QStringLiteral("cgjh") : QStringLiteral("cgth"),
                                    .linesPrefix = receipt ? QStringLiteral("CJ") : QStringLiteral("CT")};
    if (shell::showStoredDocument(forms, doc, how.direct)) return true;
    ui::msg().notice(QStringLiteral("没有找到单据“") + number + QStringLiteral("”的仓库、经办人或供货商信息，不能打印！"));
    return false;
}

} // namespace tarv::purchasing
