#pragma once
// Stand-ins for the user: message boxes answered from a script, dialogs driven by a callback.

#include "tests/support/printers.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

namespace tarv::test {

// Installs itself for its lifetime. Questions take their answers in order; a question without
// an answer left fails the test and reads as No / Cancel.
class ScriptedMessages : public ui::Messages {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    ScriptedMessages& answer(ui::Answer a);
    ScriptedMessages& yes() { return answer(ui::Answer::Yes); }
    ScriptedMessages& no() { return answer(ui::Answer::No); }
    ScriptedMessages& cancel() { return answer(ui::Answer::Cancel); }

    void notice(const QString& text) override;
    // Kept among the notices; its detail goes to `details`.
    void failure(const QString& text, const QString& detail) override;
    bool confirm(const QString& text) override;
    ui::Answer confirm3(const QString& text) override;

    // Every text shown, in order: notices and questions alike.
    QStringList texts;
    QStringList notices;
    QStringList questions;
    QStringList details;

private:
    ui::Answer next(const QString& text);
    std::deque<ui::Answer> answers_;
    ui::Messages* previous_;
};

// Answers Yes to every question of a posting and keeps the notices it was shown.
class YesToAll : public foundation::Prompter {
public:
    void notice(const QString& text) override { notices << text; }
    bool confirm(const QString&) override { return true; }
    QStringList notices;
};

// Answers every question of a posting or a line the same and keeps every text it was shown.
class SameAnswer : public foundation::Prompter {
public:
    explicit SameAnswer(bool answer = true) : answer_(answer) {}
    void notice(const QString& text) override { texts << text; }
    bool confirm(const QString& text) override
    {
        texts << text;
        return answer_;
    }
    QStringList texts;

private:
    bool answer_;
};

// Installs itself for its lifetime; each dialog shown modally is handed to the callback, whose
// return value is the dialog's result. Without a callback a dialog is rejected.
class ScriptedModal : public ui::ModalRunner {
public:
    using Driver = std::function<int(QDialog&)>;
    explicit ScriptedModal(Driver driver = {});
    ~ScriptedModal() override;

    void drive(Driver driver) { driver_ = std::move(driver); }
    // The next dialogs of type D are shown first, so that they activate as on the screen, and
    // handed to `use`; each ends with the result `use` left it. Any other dialog is rejected.
    template <class D>
    void driveShown(std::function<void(D&)> use)
    {
        drive([use = std::move(use)](QDialog& d) {
            auto* shownDialog = qobject_cast<D*>(&d);
            if (!shownDialog) return int(QDialog::Rejected);
            shownDialog->show();
            use(*shownDialog);
            shownDialog->hide();
            return shownDialog->result();
        });
    }
    int exec(QDialog& dialog) override;

    QStringList shown; // the object names (or class names) of the dialogs, in order

private:
    Driver driver_;
    ui::ModalRunner* previous_;
};

} // namespace tarv::test
