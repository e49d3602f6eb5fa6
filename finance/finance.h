#pragma once
// The finance forms of the back office: the cash and bank journal.

namespace tarv::finance {

// Adds the forms to the program-wide form registry.
void registerFinanceForms();

} // namespace tarv::finance
