#pragma once
// The stock forms of the back office: documents that move goods between or out of warehouses
// without a partner or money.

namespace tarv::stock {

// Adds the stock forms to the program-wide form registry.
void registerStockForms();

} // namespace tarv::stock
