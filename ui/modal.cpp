/*
 * Sends each execModal call to the installed runner, or to the built-in one, which calls
 * QDialog::exec, when none is installed.
 */
#include "ui/modal.h"

#include <QDialog>

namespace tarv::ui {

namespace {

class DialogRunner : public ModalRunner {
public:
    int exec(QDialog& dialog) override { return dialog.exec(); }
};

DialogRunner real;
// Not owned: a runner must outlive its installation.
ModalRunner* installedRunner = nullptr;

} // namespace

int execModal(QDialog& dialog)
{
    return (installedRunner ? *installedRunner : real).exec(dialog);
}

ModalRunner* setModalRunner(ModalRunner* runner)
{
    ModalRunner* previous = installedRunner;
    installedRunner = runner;
    return previous;
}

} // namespace tarv::ui
