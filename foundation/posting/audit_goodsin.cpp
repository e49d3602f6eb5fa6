// Goods-in (RK): the physical arrival of goods of receipts audited while goods-in is a step of
// its own.
#include "foundation/posting/rules_p.h"

namespace tarv::foundation::posting {

const PostingRule goodsInRule{.book = nullptr, .unbook = nullptr};

} // namespace tarv::foundation::posting
