/*
 * Binds the shared advanced search and its chooser to customers; the search names the chooser by
 * the form name the second constructor passes.
 */
#include "sales/xsth_search.h"

#include "foundation/documents/kinds.h"

namespace tarv::sales {

TF_Xsth_Search::TF_Xsth_Search(const shell::FormContext& c)
    : AdvancedSearch(c, foundation::PartySide::Customer, "TF_Xsth_Search", "TF_Xsth_Search_KhSele")
{
}

TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele(const shell::FormContext& c)
    : AdvancedSearchPartyPicker(c, foundation::PartySide::Customer, "TF_Xsth_Search_KhSele")
{
}

} // namespace tarv::sales
