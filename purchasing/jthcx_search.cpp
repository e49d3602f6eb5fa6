/*
 * Fixes the shared advanced search and its party picker to the supplier side; the search passes
 * its picker's class name as text, which a rename must follow.
 */
#include "purchasing/jthcx_search.h"

#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(const shell::FormContext& c)
    : AdvancedSearch(c, foundation::PartySide::Supplier, "TF_Cgth_Zdth_Search", "TF_Cgth_Zdth_Search_GhsSele")
{
}

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(const shell::FormContext& c)
    : AdvancedSearchPartyPicker(c, foundation::PartySide::Supplier, "TF_Cgth_Zdth_Search_GhsSele")
{
}

} // namespace tarv::purchasing
