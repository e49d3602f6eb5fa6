/*
 * Takes the user's place by swapping itself in as the program's message and modal handler, keeping
 * the previous one to put back on destruction. Nested instances must therefore go in reverse order
 * of creation. Both kinds of question draw on one queue of answers, and dialogs go to the current
 * driver.
 */
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

namespace tarv::test {

ScriptedMessages::ScriptedMessages()
    : previous_(ui::setMessages(this))
{
}

ScriptedMessages::~ScriptedMessages()
{
    ui::setMessages(previous_);
}

ScriptedMessages& ScriptedMessages::answer(ui::Answer a)
{
    answers_.push_back(a);
    return *this;
}

void ScriptedMessages::notice(const QString& text)
{
    texts << text;
    notices << text;
}

void ScriptedMessages::failure(const QString& text, const QString& detail)
{
    // Goes through notice(), so a failure also appears in texts and notices.
    notice(text);
    details << detail;
}

ui::Answer ScriptedMessages::next(const QString& text)
{
    texts << text;
    questions << text;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return ui::Answer::Cancel;
    }
    const ui::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

bool ScriptedMessages::confirm(const QString& text)
{
    // A scripted Cancel counts as a refusal here, just like No.
    return next(text) == ui::Answer::Yes;
}

ui::Answer ScriptedMessages::confirm3(const QString& text)
{
    return next(text);
}

ScriptedModal::ScriptedModal(Driver driver)
    : driver_(std::move(driver)), previous_(ui::setModalRunner(this))
{
}

ScriptedModal::~ScriptedModal()
{
    ui::setModalRunner(previous_);
}

int ScriptedModal::exec(QDialog& dialog)
{
    shown << (dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName());
    if (!driver_) return QDialog::Rejected;
    return driver_(dialog);
}

} // namespace tarv::test
