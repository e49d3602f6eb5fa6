#pragma once
// What both programs do before their first window: the program folder, its starting files and
// the data module.

#include "foundation/db/datamodule.h"

#include <memory>

namespace tarv::ui {

class Application;

struct ProgramStart {
    std::unique_ptr<foundation::TF_DataModule> dataModule;
    // The user has been told why the program cannot run (a folder it cannot write, a database
    // it cannot open or read); the program ends.
    bool ending = false;
};

// `assetsDir`: where a new program folder takes its starting files from.
ProgramStart startProgram(Application& app, const QString& assetsDir = foundation::defaultAssetsDir());

// Starts the program and runs it to its end; the result is the process's exit code.
int runProgram(Application& app, const QString& caption);

} // namespace tarv::ui
