/*
 * Holds the one SourceMove that describes goods-out; the CK entry of the kind table links it by
 * address, and other code gets the same object through goodsOutMove.
 */
#include "foundation/documents/goodsout.h"

#include "foundation/documents/saveextras_p.h"

namespace tarv::foundation {

// The text for a repeated entry is goods-in's own, so changing it there changes it here.
const SourceMove goodsOutSourceMove{.source = "XS",
                                    .move = "CK",
                                    .sourceNumber = "gl_djh2",
                                    .total = "ck_zsl",
                                    .logName = "出库单",
                                    .notFound = goodsOutNotFoundText,
                                    .repeated = goodsInRepeatedText,
                                    .tooMuch = goodsOutTooMuchText,
                                    .zero = goodsOutZeroText,
                                    .scanShortStock = goodsOutScanShortText};

const SourceMove& goodsOutMove()
{
    return goodsOutSourceMove;
}

} // namespace tarv::foundation
