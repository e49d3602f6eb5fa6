/*
 * Supplies the wording and widget names that turn the shared DocPaymentDialog into the customer
 * receipt dialog; the hand-over and the payment itself are left to that base.
 */
#include "crm/yskgl_sk.h"

namespace tarv::crm {

namespace {

// A new entry has to stand where DocPaymentForm declares its field, since C++ accepts designated
// initialisers in declaration order only.
const masterdata::DocPaymentForm customerReceiptForm{
    .formClass = "TF_Yskgl_Sk",
    .caption = "单据收款",
    .amountName = "tskje",
    .payableName = "tysje",
    .paidName = "tssje",
    .paidLaterName = "thkje",
    .partnerName = "labKh",
    .balanceName = "labKhYs",
    .dateName = "dateSk",
    .amountLabel = "收款金额：",
    .payableLabel = "应收金额：",
    .paidLabel = "实收金额：",
    .paidLaterLabel = "回款金额：",
    .accountLabel = "收款账户：",
    .dateLabel = "收款日期：",
    .partnerGroup = "客户信息",
    .partnerLabel = "客户名称：",
    .balanceLabel = "应收金额：",
    .partnerOpenLabel = "该客户应收款余额：",
    .note = "注：超出本单据应收金额部分，将计入该客户的应收账款，\n该客户的应收款将减少。",
    .noteColour = "red",
    .clearBox = "该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)",
    // The document's account is chosen only when the list has it.
    .accountFallsBack = false,
};

} // namespace

TF_Yskgl_Sk::TF_Yskgl_Sk(const shell::FormContext& c) : masterdata::DocPaymentDialog(c, customerReceiptForm) {}

} // namespace tarv::crm
