/*
 * Brings the program up and runs its event loop. startProgram resolves the folder, creates and
 * registers the data module and prepares the databases; exceptions are reported to the user and
 * help decide `ending`. runProgram returns 1 if startup ended, otherwise it shows the main window
 * and keeps the data module alive until the loop is over.
 */
#include "ui/startup.h"

#include "foundation/schema/schema.h"
#include "ui/application.h"
#include "ui/messages.h"

#include <QDir>
#include <QMainWindow>

namespace tarv::ui {

using namespace tarv::foundation;

ProgramStart startProgram(Application& app, const QString& assetsDir)
{
    ProgramStart start;
    try {
        const ProgramFolder folder = ProgramFolder::resolve();
        // prepare stands first so that it runs even when assetsDir is empty; an empty assetsDir
        // still leads to the notice.
        const bool startingFiles = folder.prepare(assetsDir) && !assetsDir.isEmpty();
        if (!startingFiles)
            msg().notice(QString::fromUtf8(assetsMissingText)
                             .arg(assetsDir.isEmpty() ? QStringLiteral("assets") : QDir::toNativeSeparators(assetsDir)));
        start.dataModule = std::make_unique<TF_DataModule>(folder);
        setDataModule(start.dataModule.get());
        start.dataModule->DataModuleCreate();
        if (const QString rebuilt = prepareDatabases(*start.dataModule); !rebuilt.isEmpty()) msg().notice(rebuilt);
    } catch (const FolderError& e) {
        msg().notice(e.message() + QString::fromUtf8(programEndsText));
        start.ending = true;
    } catch (const DbError& e) {
        start.ending = app.ApplicationEvents1Exception(e.message(), e.sqliteCode());
    } catch (const std::exception& e) {
        start.ending = app.ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    // Without its database the program has nothing to show.
    if (!start.ending && !(start.dataModule && start.dataModule->ADOConn.isConnected())) start.ending = true;
    // Unregistered before it is destroyed, so the registered pointer never outlives the module.
    if (start.ending) {
        setDataModule(nullptr);
        start.dataModule.reset();
    }
    return start;
}

int runProgram(Application& app, const QString& caption)
{
    ProgramStart start = startProgram(app);
    if (start.ending) return 1;
    QMainWindow window;
    window.setWindowTitle(caption);
    showMaximizedOnScreen(window);
    const int code = app.exec();
    // `start` still owns the module here and frees it on return, after the window, which was
    // declared later.
    setDataModule(nullptr);
    return code;
}

} // namespace tarv::ui
