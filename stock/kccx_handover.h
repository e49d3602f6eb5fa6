#pragma once
// What the stock query hands the repair dialogs it opens: the dialogs are kept forms opened by
// name, so the row travels here, as the picker's goods travel in the session.

#include <QString>

namespace tarv::stock {

struct StockRowHandover {
    QString goods;         // g_sn
    QString goodsName;
    QString warehouse;     // ck_sn; "-1": all warehouses
    QString warehouseName; // the warehouse box's text
    double cost = 0;       // the row's 成本均价
    qint64 batchId = 0;    // the qvd_tkc row of 单品核对
    bool changed = false;  // the dialog wrote
};

inline StockRowHandover& stockRowHandover()
{
    static StockRowHandover h;
    return h;
}

} // namespace tarv::stock
