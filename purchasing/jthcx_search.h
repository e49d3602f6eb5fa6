#pragma once
// 高级查询 of the purchase query centre and the supplier chooser beside its supplier box.

#include "masterdata/advancedsearch.h"

namespace tarv::purchasing {

using AdvancedFilters = ui::AdvancedFilters;

class TF_Cgth_Zdth_Search : public masterdata::AdvancedSearch {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search(const shell::FormContext& c);

    ui::KeyBox* const tghs = partyBox;
    QFrame* const RzPanel_Lb = classPanel;
};

class TF_Cgth_Zdth_Search_GhsSele : public masterdata::AdvancedSearchPartyPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search_GhsSele(const shell::FormContext& c);
};

} // namespace tarv::purchasing
