/*
 * Writes rows out as a workbook and takes such a file through the program's import. The dialog
 * handler is set before the menu action is triggered, since the action opens the dialogs it
 * answers.
 */
#include "tests/support/workbooks.h"

#include "tests/support/scripted.h"
#include "ui/document/lineimport.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <stdexcept>
#include <xlsxwriter.h>

namespace tarv::test {

void writeWorkbook(const QString& path, const QList<QStringList>& rows, bool numbersAsText)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) throw std::runtime_error("cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty()) continue;
            bool number = false;
            const double value = text.toDouble(&number);
            // Row 0 stays text even if a caption reads as a number: "12" is a string there and the
            // number 12 in row 1.
            if (number && !numbersAsText && r > 0) worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
    }
    // Closing is what writes the file and frees the book, so it comes last and its result is
    // checked.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
}

void importLinesFromMenu(ScriptedModal& dialogs, QWidget& window, const QString& path, const QList<QStringList>& sheet,
                         const QString& actionText)
{
    writeWorkbook(path, sheet);
    dialogs.drive([&](QDialog& d) {
        if (auto* file = qobject_cast<QFileDialog*>(&d)) {
            file->selectFile(path);
            return int(QDialog::Accepted);
        }
        // A dialog of another type makes this cast throw std::bad_cast.
        auto& import = dynamic_cast<ui::LineImport&>(d);
        import.show();
        import.btnOpenClick();
        import.btnNextClick();
        import.btnImportClick();
        return int(QDialog::Accepted);
    });
    auto* action = window.findChild<QAction*>(QStringLiteral("actImport"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), actionText);
    action->trigger();
}

} // namespace tarv::test
