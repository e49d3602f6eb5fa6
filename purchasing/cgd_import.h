#pragma once
// The Excel import of purchase order lines: the receipt import's sheet, checks and messages,
// writing into the order window's new order.

#include "purchasing/cgjh_import.h"

namespace tarv::purchasing {

class TF_Cgd_Import : public TF_Cgjh_Import {
    Q_OBJECT
public:
    explicit TF_Cgd_Import(const shell::FormContext& c);
};

} // namespace tarv::purchasing
