#include "foundation/documents/goodsout.h"

namespace tarv::foundation {

const SourceMove& goodsOutMove()
{
    static const SourceMove m{.source = "XS",
                              .move = "CK",
                              .sourceNumber = "gl_djh2",
                              .total = "ck_zsl",
                              .logName = "出库单",
                              .notFound = goodsOutNotFoundText,
                              .repeated = goodsInRepeatedText,
                              .tooMuch = goodsOutTooMuchText,
                              .zero = goodsOutZeroText,
                              .scanShortStock = goodsOutScanShortText};
    return m;
}

} // namespace tarv::foundation
