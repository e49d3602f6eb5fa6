// Every test program runs inside the real application object, so the uncaught-error handler and
// the widgets behave as in the programs.
#include "ui/application.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

// Each test makes a program folder with its own databases, and on a disk every commit waits for
// the disk: the tests' temporary folders go to memory where there is room, unless TMPDIR says
// otherwise.
void preferTemporaryFolderInMemory()
{
    if (!qEnvironmentVariableIsEmpty("TMPDIR")) return;
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    if (!info.isDir() || !info.isWritable()) return;
    if (QStorageInfo(shm).bytesAvailable() < qint64(1) << 30) return;
    qputenv("TMPDIR", shm.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    preferTemporaryFolderInMemory();
    tarv::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
