/*
 * Chooses the folder and file name a save dialog starts with and remembers where the last export
 * went. The memory is one static record shared by all callers and lasts for the run; exportDone()
 * updates it, and exportFolder() reads it when the next dialog is prepared.
 */
#include "ui/exports.h"

#include "foundation/db/datamodule.h"
#include "ui/messages.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tarv::ui {

namespace {

struct ExportFolders {
    QString documents; // empty: the system's
    QString last;
};

ExportFolders& folders()
{
    static ExportFolders f;
    return f;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString exportFolder()
{
    const ExportFolders& f = folders();
    // Checked on each call, so a folder deleted or unplugged since the last export falls through
    // to the next choice.
    if (isFolder(f.last)) return f.last;
    const QString documents = f.documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : f.documents;
    if (isFolder(documents)) return documents;
    // A user without a documents folder keeps the exports beside the program's folder, not in it.
    if (foundation::hasDataModule()) {
        QDir program(foundation::F_DataModule().folder().root());
        // cdUp() fails when there is no parent to go to; the home folder then serves.
        if (program.cdUp()) return program.path();
    }
    return QDir::homePath();
}

void setDocumentsFolder(const QString& folder)
{
    folders() = {folder, {}};
}

QString exportFileName(const QString& listName, const QDate& day, const QString& suffix)
{
    // "A/B: C" becomes "A B  C", which simplified() reduces to "A B C"; a name of nothing but such
    // characters leaves the date alone.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = QString(listName).replace(unfit, QStringLiteral(" ")).simplified();
    if (!name.isEmpty()) name += QLatin1Char(' ');
    name += day.toString(QStringLiteral("yyyy-MM-dd"));
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

void proposeExportFile(QFileDialog& dialog, const QString& listName, const QString& suffix)
{
    dialog.setDirectory(exportFolder());
    dialog.selectFile(exportFileName(listName, QDate::currentDate(), suffix));
}

void exportDone(const QString& file)
{
    const QFileInfo written(file);
    folders().last = written.absolutePath();
    msg().notice(QString::fromUtf8(exportedToText) + QDir::toNativeSeparators(written.absoluteFilePath()));
}

} // namespace tarv::ui
