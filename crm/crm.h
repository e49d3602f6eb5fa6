#pragma once
// The customer relations forms of the back office.

namespace tarv::crm {

// Adds the forms to the program-wide form registry.
void registerCrmForms();

} // namespace tarv::crm
