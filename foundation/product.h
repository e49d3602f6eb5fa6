#pragma once
// Build-time values of the product.

namespace tarv::foundation::product {

inline constexpr auto productTitle = "超市Tarvane";

} // namespace tarv::foundation::product
