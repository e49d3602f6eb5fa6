/*
 * Exercises ProgramFolder on temporary directories: one test fills a home folder from an assets
 * folder, the other checks how the root is chosen.
 */
#include "foundation/db/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarv::foundation::ProgramFolder;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Opening for writing creates the file but not its parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as empty, so a missing copy fails the comparison with "skin".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProgramFolder, PrepareMakesFoldersAndCopiesOnlyMissingStartingFiles)
{
    QTemporaryDir assets, home;
    writeFile(assets.filePath("report/cgjh.rpt.json"), "template");
    writeFile(assets.filePath("skinfiles/default.qss"), "skin");

    const ProgramFolder folder(home.path());
    // Must precede prepare() and differ from the asset, or an overwrite would go unnoticed.
    writeFile(folder.file("report/cgjh.rpt.json"), "edited by the user");
    folder.prepare(assets.path());

    for (const char* sub : {"data", "report", "Layout", "picture", "skinfiles", "cert", "tmp"})
        EXPECT_TRUE(QFileInfo(folder.file(sub)).isDir()) << sub;
    EXPECT_EQ(readFile(folder.file("report/cgjh.rpt.json")), "edited by the user");
    EXPECT_EQ(readFile(folder.file("skinfiles/default.qss")), "skin");
}

TEST(ProgramFolder, HomeVariableOverridesTheExecutableFolder)
{
    QTemporaryDir home;
    qputenv("TARV_HOME", home.path().toUtf8());
    EXPECT_EQ(ProgramFolder::resolve().root(), QDir(home.path()).absolutePath());
    // The variable is process-wide: left set, it would defeat the fallback check below and leak
    // into later tests.
    qunsetenv("TARV_HOME");
    EXPECT_EQ(ProgramFolder::resolve().root(), QCoreApplication::applicationDirPath());
}

} // namespace
