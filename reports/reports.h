#pragma once
// The statistics and report forms of the back office.

namespace tarv::reports {

// Adds the forms to the program-wide form registry.
void registerReportsForms();

} // namespace tarv::reports
