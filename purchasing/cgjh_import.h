#pragma once
// The Excel import of purchase receipt lines into the receipt window's new receipt.

#include "foundation/documents/entry.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/shell.h"
#include "ui/document/lineimport.h"

namespace tarv::purchasing {

using ui::ImportOk;
using ui::ImportRefused;
using ui::ImportRowCode;
using ui::ImportWarned;
using ui::LineImportTally;
using ui::importStagedLines;
using ui::lineImportSummary;
using ui::stageLineImport;

const ui::LineImportKind& receiptImportKind();

class TF_Cgjh_Import : public ui::LineImport {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(const shell::FormContext& c);
};

} // namespace tarv::purchasing
