#pragma once
// Build-time values of the product: captions, the company row of a new database, the version.

namespace tarv::foundation::product {

inline constexpr auto productTitle = "超市Tarvane";
inline constexpr auto brandName = "塔凡";
inline constexpr auto makerFullName = "塔凡软件工作室";
inline constexpr auto makerCompanyShortName = "塔凡软件";
inline constexpr auto makerPhone = "000-00000000";
// The maker has no web site to send users to: empty, the windows show no address and no link.
inline constexpr auto makerHomePage = "";
inline constexpr auto versionLabel = "2021V2";

} // namespace tarv::foundation::product
