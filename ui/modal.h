#pragma once
// Every modal dialog is shown through execModal, so tests can drive it instead of a user.

class QDialog;

namespace tarv::ui {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns its result code (QDialog::Accepted, Rejected, …).
    virtual int exec(QDialog& dialog) = 0;
};

int execModal(QDialog& dialog);
// Installs another runner (nullptr restores the real one); returns the one it replaced.
ModalRunner* setModalRunner(ModalRunner* runner);

} // namespace tarv::ui
