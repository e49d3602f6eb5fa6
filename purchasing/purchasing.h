#pragma once
// The purchasing forms of the back office.

namespace tarv::purchasing {

// Adds the purchasing forms to the program-wide form registry.
void registerPurchasingForms();

} // namespace tarv::purchasing
