#pragma once
// 高级查询 of the sales query centre and the customer chooser beside its customer box.

#include "masterdata/advancedsearch.h"

namespace tarv::sales {

class TF_Xsth_Search : public masterdata::AdvancedSearch {
    Q_OBJECT
public:
    explicit TF_Xsth_Search(const shell::FormContext& c);

    ui::KeyBox* const tkh = partyBox;
    QFrame* const RzPanel_GClass = classPanel;
};

class TF_Xsth_Search_KhSele : public masterdata::AdvancedSearchPartyPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Search_KhSele(const shell::FormContext& c);
};

} // namespace tarv::sales
