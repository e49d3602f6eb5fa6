/*
 * Defines the one descriptor that the inline goods-in functions pass to the shared source move
 * code, giving it the kinds, columns and message texts.
 */
#include "foundation/documents/goodsin.h"

#include "foundation/documents/saveextras_p.h"

namespace tarv::foundation {

// The receipt's number j_sn sits on each goods-in line, the total rk_zsl on the document's header.
const SourceMove goodsInSourceMove{.source = "CJ",
                                   .move = "RK",
                                   .sourceNumber = "j_sn",
                                   .total = "rk_zsl",
                                   .logName = "入库单",
                                   .notFound = goodsInNotFoundText,
                                   .repeated = goodsInRepeatedText,
                                   .tooMuch = goodsInTooMuchText,
                                   .zero = goodsInZeroText};

const SourceMove& goodsInMove()
{
    return goodsInSourceMove;
}

} // namespace tarv::foundation
