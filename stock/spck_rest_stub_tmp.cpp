#include "foundation/documents/goodsout.h"

namespace tarv::foundation {

// Stands in until the rest's cancel lands; nothing is cancelled.
RestCancel cancelSalesRest(Db&, Session&, const QString&)
{
    return {};
}

} // namespace tarv::foundation
