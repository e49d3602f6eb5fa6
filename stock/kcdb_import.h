#pragma once
// The Excel import of transfer lines into the transfer window's new document: goods number,
// name, unit, specification and quantity by position; each imported line in the goods' main
// unit at the transfer's price of the date and from the out-warehouse's earliest batch.

#include "shell/shell.h"
#include "ui/document/lineimport.h"

namespace tarv::stock {

const ui::LineImportKind& transferImportKind();

class TF_Kcdb_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(const shell::FormContext& c);
};

} // namespace tarv::stock
