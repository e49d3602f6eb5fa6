#pragma once
// "导入采购订单": audited purchase orders, or single lines of them, taken into the new receipt of
// the receipt window. A whole order replaces the receipt's lines and header boxes; chosen lines
// are added, the header following the first line's order.

#include "shell/shell.h"
#include "ui/document/orderimport.h"

namespace tarv::purchasing {

const ui::OrderImportKind& receiptOrderImportKind();

class TF_Cgjh_ImportDD : public ui::OrderImport {
    Q_OBJECT
public:
    explicit TF_Cgjh_ImportDD(const shell::FormContext& c);
};

} // namespace tarv::purchasing
