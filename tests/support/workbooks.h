#pragma once
// Workbooks for the import tests, written the way a spreadsheet program writes them.

#include <QList>
#include <QString>
#include <QStringList>

namespace tarv::test {

// One sheet "Sheet1": the first list is the caption row. A cell that reads as a number is
// stored as a number unless `numbersAsText`, as a shop's sheet often has them.
void writeWorkbook(const QString& path, const QList<QStringList>& rows, bool numbersAsText = false);

} // namespace tarv::test
