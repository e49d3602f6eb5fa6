#include "ui/modal.h"

#include <QDialog>

namespace tarv::ui {

namespace {

class DialogRunner : public ModalRunner {
public:
    int exec(QDialog& dialog) override { return dialog.exec(); }
};

DialogRunner real;
ModalRunner* current = nullptr;

} // namespace

int execModal(QDialog& dialog)
{
    return (current ? *current : real).exec(dialog);
}

ModalRunner* setModalRunner(ModalRunner* runner)
{
    ModalRunner* previous = current;
    current = runner;
    return previous;
}

} // namespace tarv::ui
