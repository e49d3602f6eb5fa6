#pragma once
// What the invoice register and its dialogs share.

#include "finance/invoiceregister.h"
#include "ui/messages.h"

namespace tarv::finance {

inline constexpr auto invoiceDateFormat = "yyyy-MM-dd";

inline QString textOf(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// "客户名称：", "供货商信息": the side's party word and the rest.
inline QString partyLabel(const InvoiceSide& side, const char* tail)
{
    return QString::fromUtf8(side.partyCaption) + QString::fromUtf8(tail);
}

// Shows a refusal; whether the command went through.
inline bool confirmedOrNotice(const InvoiceResult& r)
{
    if (!r.ok()) ui::msg().notice(r.refusal);
    return r.ok();
}

} // namespace tarv::finance
