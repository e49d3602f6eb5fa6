#pragma once
// The Excel import of purchase order lines: the receipt import's sheet, checks and messages,
// writing into the order window's new order.

#include "shell/shell.h"
#include "ui/document/lineimport.h"

namespace tarv::purchasing {

const ui::LineImportKind& orderImportKind();

class TF_Cgd_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Cgd_Import(const shell::FormContext& c);
};

} // namespace tarv::purchasing
