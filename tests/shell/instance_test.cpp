/*
 * Checks that a second start of the program ends with code 0 and no output while another process
 * holds the lock file. The test takes the lock itself, then starts the real executable with the
 * same runtime directory and an empty home folder.
 */
#include "shell/desk.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondStartEndsSilentlyWhileTheFirstRuns)
{
    QTemporaryDir runtime;
    QTemporaryDir home;
    ASSERT_TRUE(runtime.isValid() && home.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // This process stands for the running first instance.
    QLockFile first(tarv::shell::SingleInstance::lockFilePath(QStringLiteral("qmtarvdesk")));
    ASSERT_TRUE(first.tryLock(0));
    // The lock path was worked out while the variable was set, so the lock stays in the temporary
    // folder; the child gets the variable through its own environment.
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(first.fileName().startsWith(runtime.path()));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TARV_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TARVDESK_PATH), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    // It never got as far as its program folder.
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

} // namespace
