#include "foundation/db/programfolder.h"

#include "foundation/db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tarv::foundation {

namespace {
const char* const subFolders[] = {"data", "report", "Layout", "picture", "skinfiles", "cert", "tmp"};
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

void ProgramFolder::prepare(const QString& assetsDir) const
{
    QDir dir;
    for (const char* sub : subFolders)
        if (!dir.mkpath(file(QString::fromLatin1(sub))))
            throw DbError(QStringLiteral("无法建立文件夹：") + file(QString::fromLatin1(sub)));

    if (assetsDir.isEmpty() || !QFileInfo(assetsDir).isDir()) return;
    const QDir source(assetsDir);
    QDirIterator it(assetsDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString to = file(relative);
        if (QFileInfo::exists(to)) continue;
        dir.mkpath(QFileInfo(to).absolutePath());
        QFile::copy(from, to);
        // Assets in the source tree may be read-only; the copy is the user's to edit.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
}

QString defaultAssetsDir()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
    if (QFileInfo(beside).isDir()) return beside;
#ifdef TARV_ASSETS_DIR
    return QStringLiteral(TARV_ASSETS_DIR);
#else
    return {};
#endif
}

} // namespace tarv::foundation
