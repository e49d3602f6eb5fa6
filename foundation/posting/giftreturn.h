#pragma once
// One exchanged gift line taken back (赠品管理 删除), in one transaction: the header's quantity
// and points, the member's points, the line (the whole exchange once nothing is left), the
// line's `dh` ledger row by the movement it recorded, and the exchange's expense lowered by the
// line's cost, deleted with the exchange's last line.
//
//     deleteGiftLine(db, s, lineId);

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

// False when the line is gone already (nothing is written then). DbError on failure, rolled back.
bool deleteGiftLine(Db& db, const Session& s, qint64 lineId);

} // namespace tarv::foundation
