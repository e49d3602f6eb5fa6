#pragma once
// The finance forms of the back office: the cash and bank journal, the registrations of
// receivables and payables and the receipts and payments.

namespace tarv::finance {

// Adds the forms to the program-wide form registry.
void registerFinanceForms();

} // namespace tarv::finance
