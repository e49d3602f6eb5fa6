#pragma once
// The Excel import of sales lines into the sales window's new document, and of order lines into
// the order window's new order: goods kept in the document's warehouse, priced at or above 0 (the
// order above 0), costed at the document's date.

#include "shell/shell.h"
#include "ui/document/lineimport.h"

namespace tarv::sales {

const ui::LineImportKind& salesImportKind();
const ui::LineImportKind& orderImportKind();

class TF_Spxs_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(const shell::FormContext& c);
};

class TF_Spdd_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Spdd_Import(const shell::FormContext& c);
};

} // namespace tarv::sales
