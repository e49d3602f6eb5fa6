#pragma once
// What both programs do before their first window: the program folder, its starting files and
// the data module.

#include "foundation/db/datamodule.h"

#include <memory>

namespace tarv::ui {

class Application;

struct ProgramStart {
    std::unique_ptr<foundation::TF_DataModule> dataModule;
    // The application-wide handler has told the user the database cannot be used.
    bool ending = false;
};

ProgramStart startProgram(Application& app);

// Starts the program and runs it to its end; the result is the process's exit code.
int runProgram(Application& app, const QString& caption);

} // namespace tarv::ui
