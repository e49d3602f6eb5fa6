#pragma once
// Workbooks for the import tests, written the way a spreadsheet program writes them.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tarv::test {

// One sheet "Sheet1": the first list is the caption row. A cell that reads as a number is
// stored as a number unless `numbersAsText`, as a shop's sheet often has them.
void writeWorkbook(const QString& path, const QList<QStringList>& rows, bool numbersAsText = false);

class ScriptedModal;

// Writes the sheet (its caption row first) and imports it from the window's menu item
// "actImport", which must read `actionText`: the file dialog picks the file, the line import
// reads it, previews it and imports.
void importLinesFromMenu(ScriptedModal& dialogs, QWidget& window, const QString& path, const QList<QStringList>& sheet,
                         const QString& actionText);

} // namespace tarv::test
