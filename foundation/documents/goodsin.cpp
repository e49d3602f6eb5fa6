#include "foundation/documents/goodsin.h"

namespace tarv::foundation {

const SourceMove& goodsInMove()
{
    static const SourceMove m{.source = "CJ",
                              .move = "RK",
                              .sourceNumber = "j_sn",
                              .total = "rk_zsl",
                              .logName = "入库单",
                              .notFound = goodsInNotFoundText,
                              .repeated = goodsInRepeatedText,
                              .tooMuch = goodsInTooMuchText,
                              .zero = goodsInZeroText};
    return m;
}

} // namespace tarv::foundation
