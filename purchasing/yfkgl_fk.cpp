/*
 * Sets up the shared document payment dialog for the purchase side. A constant table gives it the
 * form's captions, control names and the session field for the supplier number, and the
 * constructor passes that table to the base class. The only logic of its own is the text of one
 * notice.
 */
#include "purchasing/yfkgl_fk.h"

namespace tarv::purchasing {

namespace {

// Otherwise the payment shows on the document at once but nowhere in the supplier's books.
QString awaitingPaymentAuditNotice(const QString& fkNumber)
{
    return QStringLiteral("付款单") + fkNumber
           + QStringLiteral("已保存，尚未审核。\r\n\r\n"
                            "本单据的欠款已减去这笔付款，但该供货商的应付款和付款账户的余额要在付款单审核后才会变化。\r\n\r\n"
                            "请到“往来帐款”中的“付款登记”审核该付款单。");
}

// The entries must keep the field order of DocPaymentForm, as designated initializers require.
const masterdata::DocPaymentForm supplierPaymentForm{
    .formClass = "TF_Yfkgl_Fk",
    .caption = "单据付款",
    .amountName = "tfkje",
    .payableName = "tyfje",
    .paidName = "tsfje",
    .paidLaterName = "thkje",
    .partnerName = "labGhs",
    .balanceName = "labGhsYf",
    .dateName = "dateFk",
    .amountLabel = "付款金额：",
    .payableLabel = "应付金额：",
    .paidLabel = "实付金额：",
    .paidLaterLabel = "已付金额：",
    .accountLabel = "付款账户：",
    .dateLabel = "付款日期：",
    .partnerGroup = "供货商信息",
    .partnerLabel = "供货商名称：",
    .balanceLabel = "应付金额：",
    .partnerOpenLabel = "该供货商应付款余额：",
    .note = "注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。",
    .noteColour = "blue",
    .clearBox = "该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)",
    .accountFallsBack = true,
    .partnerOut = &foundation::Session::formSupplierNo,
    .awaitingAudit = &awaitingPaymentAuditNotice,
};

} // namespace

// The base class is built first, so amount and dateBox can already be copied here; tfkje and
// dateFk are second pointers to the same widgets.
TF_Yfkgl_Fk::TF_Yfkgl_Fk(const shell::FormContext& c)
    : masterdata::DocPaymentDialog(c, supplierPaymentForm), tfkje(amount), dateFk(dateBox)
{
}

} // namespace tarv::purchasing
