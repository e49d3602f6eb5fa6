#pragma once
// Message boxes: "系统提示" notices with OK, "信息提醒" questions. Every form goes through msg(),
// so tests can answer in place of the user.

#include "foundation/documents/prompter.h"

#include <QString>

class QWidget;

namespace tarv::ui {

enum class Answer { Yes, No, Cancel };

class Messages {
public:
    virtual ~Messages() = default;
    // "系统提示", information icon, OK.
    virtual void notice(const QString& text) = 0;
    // "系统提示", warning icon, OK: what failed and what to do, with the technical text behind
    // the box's details button.
    virtual void failure(const QString& text, const QString& detail) = 0;
    // "信息提醒", Yes/No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // "信息提醒", Yes/No/Cancel.
    virtual Answer confirm3(const QString& text) = 0;
};

// The boxes the user sees.
class BoxMessages : public Messages {
public:
    void notice(const QString& text) override;
    void failure(const QString& text, const QString& detail) override;
    bool confirm(const QString& text) override;
    Answer confirm3(const QString& text) override;
};

Messages& msg();

// The questions of the postings asked through the message boxes.
class MessagePrompter : public foundation::Prompter {
public:
    void notice(const QString& text) override { msg().notice(text); }
    bool confirm(const QString& text) override { return msg().confirm(text); }
};

// A refused value: the notice, then the focus back on the box refused with its text selected, so
// that what is typed next replaces it.
void refuseAt(QWidget& field, const QString& text);
// The focus back on a refused box, where the refusal was told (or asked) elsewhere.
void focusRefused(QWidget& field);

// Installs another implementation (nullptr restores the boxes); returns the one it replaced.
Messages* setMessages(Messages* messages);

inline constexpr auto noticeCaption = "系统提示";
inline constexpr auto confirmCaption = "信息提醒";

} // namespace tarv::ui
