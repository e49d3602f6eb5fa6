#pragma once
// Choosing and reading the workbook of an import: the open dialog every import shows, and the
// first sheet read under a progress dialog the user can stop.

#include "platform/spreadsheet/spreadsheet.h"

#include <QString>

#include <optional>

class QWidget;

namespace tarv::ui {

// The open dialog (objectName "importFileDialog") for .xlsx and .xls workbooks; empty when the
// user cancels.
QString chooseWorkbook(QWidget* parent);

// The first sheet of the workbook in workbook order. A file that cannot be read shows
// `failureText` with the reader's reason and gives nullopt; so does a read the user stopped,
// without a message.
std::optional<platform::SheetTable> readFirstSheet(QWidget* parent, const QString& path, const QString& failureText);

} // namespace tarv::ui
