#pragma once
// The sales forms of the back office.

namespace tarv::sales {

// Adds the sales forms to the program-wide form registry.
void registerSalesForms();

} // namespace tarv::sales
