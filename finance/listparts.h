#pragma once
// What the finance lists share beyond ui/listkit/listform: the print of a list over its period.

namespace tarv::foundation {
class NamedQuery;
} // namespace tarv::foundation

namespace tarv::ui {
class PeriodBox;
} // namespace tarv::ui

namespace tarv::finance {

// The list's template over its query as the dataset (by default of the template's own name),
// the period in date1 and date2.
void previewPeriodList(const char* templ, foundation::NamedQuery& query, const ui::PeriodBox& period, const char* dataset = nullptr);

} // namespace tarv::finance
