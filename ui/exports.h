#pragma once
// Where an export's save dialog starts and the file it proposes, and the word once the file is
// written: the dialog opens in the folder exported to last in this run (at first the user's
// documents folder) on the list's name and today's date.
//
//     QFileDialog dialog(window);
//     ui::proposeExportFile(dialog, window->windowTitle(), QStringLiteral("xlsx"));
//     if (execModal(dialog) == QDialog::Accepted) { write(file); ui::exportDone(file); }

#include <QString>

class QDate;
class QFileDialog;

namespace tarv::ui {

// The folder last exported to in this run, else the user's documents folder, else the program
// folder's parent.
QString exportFolder();
// In place of the system's documents folder (tests); an empty one brings the system's back. The
// folder of the last export is forgotten.
void setDocumentsFolder(const QString& folder);

// "<name> <yyyy-MM-dd>.<suffix>" (no suffix when empty), without the characters a file name cannot hold.
QString exportFileName(const QString& listName, const QDate& day, const QString& suffix);
// Starts the dialog in exportFolder() on exportFileName() of today.
void proposeExportFile(QFileDialog& dialog, const QString& listName, const QString& suffix);

// After the file was written: its folder is where the next export starts, and the user is told
// where the file went.
void exportDone(const QString& file);

inline constexpr auto exportedToText = "已导出到：";

} // namespace tarv::ui
