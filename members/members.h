#pragma once
// The member forms: the list, registration and editing, classes, top-ups and their charge
// window. The till program registers them as well.

namespace tarv::members {

// Adds the forms to the program-wide form registry.
void registerMemberForms();

} // namespace tarv::members
