#pragma once
// What the user is told or asked on the way through a posting or a save; the forms pass their
// message boxes, tests a script. Its own header, so that every form's messages do not pull in
// the document kinds.

class QString;

namespace tarv::foundation {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void notice(const QString& text) = 0;  // "系统提示"
    virtual bool confirm(const QString& text) = 0; // "信息提醒", Yes/No
};

} // namespace tarv::foundation
