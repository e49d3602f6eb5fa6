#pragma once
// "导入销售订单": audited sales orders, or single lines of them, taken into the new sale of the
// sales window. A whole order replaces the operator's lines of the sale and fills its customer,
// settlement, warehouse, handler, account and note; chosen lines are added, the header following
// the first line's order. Each line keeps its order line, whose deliveries the sale's audit moves.

#include "shell/shell.h"
#include "ui/document/orderimport.h"

namespace tarv::sales {

const ui::OrderImportKind& salesOrderImportKind();

class TF_Spxs_ImportDD : public ui::OrderImport {
    Q_OBJECT
public:
    explicit TF_Spxs_ImportDD(const shell::FormContext& c);
};

} // namespace tarv::sales
