#include "ui/startup.h"

#include "foundation/schema/schema.h"
#include "ui/application.h"

#include <QMainWindow>

namespace tarv::ui {

using namespace tarv::foundation;

ProgramStart startProgram(Application& app)
{
    ProgramStart start;
    try {
        const ProgramFolder folder = ProgramFolder::resolve();
        folder.prepare(defaultAssetsDir());
        start.dataModule = std::make_unique<TF_DataModule>(folder);
        setDataModule(start.dataModule.get());
        start.dataModule->DataModuleCreate();
        prepareDatabases(*start.dataModule);
    } catch (const std::exception& e) {
        start.ending = app.ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    return start;
}

int runProgram(Application& app, const QString& caption)
{
    ProgramStart start = startProgram(app);
    if (start.ending) return 1;
    QMainWindow window;
    window.setWindowTitle(caption);
    window.resize(1024, 700);
    window.show();
    const int code = app.exec();
    setDataModule(nullptr);
    return code;
}

} // namespace tarv::ui
