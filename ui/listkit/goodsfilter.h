#pragma once
// The key search of a goods list held in memory, as the goods list window and the pickers run it
// on every key typed: the rows where any of the fields holds the key, letter case ignored, as
// Grid::setFilter finds them; where the goods search index narrows them enough to pay, the grid
// looks only at the goods it names.
//
//     filterGoods(*cxGrid, db, tkey->text().trimmed().toUpper(), {"g_sn", "g_name", "g_jm"});

#include "foundation/db/connection.h"

#include <QStringList>

namespace tarv::ui {

class Grid;

// `idField` holds the goods' id (qvd_goods.id) in the grid's rows. An empty key shows every row.
void filterGoods(Grid& grid, foundation::Db& db, const QString& key, const QStringList& fields,
                 const QString& idField = QStringLiteral("id"));

} // namespace tarv::ui
