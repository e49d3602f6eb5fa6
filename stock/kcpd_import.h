#pragma once
// The Excel import of a stocktake's counts into the stocktake window's new document: the
// counted quantity and the goods number by position; each row is weighed against the goods'
// stock row in the window's warehouse as it stands at the import.

#include "shell/shell.h"
#include "ui/document/lineimport.h"

namespace tarv::stock {

const ui::LineImportKind& stocktakeImportKind();

class TF_Kcpd_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(const shell::FormContext& c);
};

} // namespace tarv::stock
