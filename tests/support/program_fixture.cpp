#include "tests/support/program_fixture.h"

#include "foundation/schema/schema.h"
#include "ui/exports.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace tarv::test {

namespace {

// A program folder prepared once per test program, as a first start leaves it: making the
// tables of an account set anew cost most of every test's time. Each test starts on a copy.
const QString& preparedFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid()) return QString();
        foundation::ProgramFolder folder(dir.path());
        folder.prepare(foundation::defaultAssetsDir());
        foundation::TF_DataModule dm(folder);
        dm.DataModuleCreate();
        foundation::prepareDatabases(dm);
        return dir.path();
    }();
    return path;
}

bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) return false;
    }
    return true;
}

} // namespace

void ProgramFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    const QString& prepared = preparedFolder();
    ASSERT_FALSE(prepared.isEmpty());
    ASSERT_TRUE(copyFolder(prepared, dir.path()));
    folder = std::make_unique<foundation::ProgramFolder>(dir.path());
    folder->prepare(foundation::defaultAssetsDir());
    dm = std::make_unique<foundation::TF_DataModule>(*folder);
    dm->DataModuleCreate();
    foundation::prepareDatabases(*dm);
    foundation::setDataModule(dm.get());
    // Exports a test accepts as proposed land in its own folder, never in the user's documents.
    ASSERT_TRUE(QDir().mkpath(documentsFolder()));
    ui::setDocumentsFolder(documentsFolder());
}

void ProgramFixture::TearDown()
{
    foundation::setDataModule(nullptr);
    dm.reset();
}

} // namespace tarv::test
