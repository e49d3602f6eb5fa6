#include "foundation/db/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tarv::foundation {

namespace {

const char* const subFolders[] = {"data", "report", "Layout", "picture", "skinfiles", "cert", "tmp"};

// Permission bits say little (root writes anywhere, a read-only disk has writable bits): only
// making a file tells.
bool canWriteIn(const QString& dir)
{
    QTemporaryFile probe(dir + QStringLiteral("/.tarv-write-XXXXXX"));
    return probe.open();
}

bool isFolder(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

} // namespace

FolderError::FolderError(const QString& folder, const QString& message)
    : std::runtime_error(message.toStdString()), folder_(folder), message_(message)
{
}

ProgramFolder::ProgramFolder(const QString& root)
    : root_(QDir::cleanPath(QDir(root).absolutePath()))
{
}

ProgramFolder ProgramFolder::resolve()
{
    const QString home = qEnvironmentVariable("TARV_HOME");
    if (!home.isEmpty()) return ProgramFolder(home);
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::file(const QString& relative) const
{
    return root_ + QLatin1Char('/') + relative;
}

bool ProgramFolder::prepare(const QString& assetsDir) const
{
    QDir dir;
    QStringList folders{root_};
    for (const char* sub : subFolders) folders << file(QString::fromLatin1(sub));
    for (const QString& folder : folders)
        if (!dir.mkpath(folder))
            throw FolderError(folder, QString::fromUtf8(folderNotMadeText).arg(QDir::toNativeSeparators(folder)));
    // The database keeps its write-ahead log beside itself: a folder that cannot be written
    // would fail later with a misleading word about the database.
    for (const QString& folder : folders)
        if (!canWriteIn(folder))
            throw FolderError(folder, QString::fromUtf8(folderNotWritableText).arg(QDir::toNativeSeparators(folder)));

    if (assetsDir.isEmpty()) return true;
    const QString from = isFolder(assetsDir) ? assetsDir : builtInAssetsDir();
    if (!isFolder(from)) return false;
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString fromFile = it.next();
        const QString relative = source.relativeFilePath(fromFile);
        const QString to = file(relative);
        if (QFileInfo::exists(to)) continue;
        dir.mkpath(QFileInfo(to).absolutePath());
        QFile::copy(fromFile, to);
        // Assets in the source tree or the program may be read-only; the copy is the user's to edit.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

QString builtInAssetsDir()
{
    const QString dir = QStringLiteral(":/tarv/assets");
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString defaultAssetsDir()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
    if (isFolder(beside)) return beside;
#ifdef TARV_ASSETS_DIR
    if (isFolder(QStringLiteral(TARV_ASSETS_DIR))) return QStringLiteral(TARV_ASSETS_DIR);
#endif
    return builtInAssetsDir();
}

} // namespace tarv::foundation
