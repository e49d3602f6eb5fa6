#pragma once
// The date box and the time box of every form and list. A date ("yyyy-MM-dd", with its calendar)
// is typed whole, with or without separators (2026-11-30, 2026/11/30, 2026.11.30, 20261130); a
// time ("HH:mm:ss", or the pattern the form sets) with or without colons, the hour in one digit or
// two, the minutes and seconds left out when they are 0 (08:00, 080000, 8:00, 8). Either is typed
// wherever the cursor is; the arrow keys (and the calendar) step it as in any such box, and Tab
// goes on to the next box.

#include <QDateEdit>
#include <QTimeEdit>

class QKeyEvent;
class QLineEdit;

namespace tarv::ui {

// What both boxes share: the text typed is shown as typed and taken whole once nothing typed
// after it could make it another value, or when the typing ends (Enter, Tab, an arrow, a click,
// leaving the box). Qt's own boxes would read a half-typed text section by section.
class TypedEntry {
public:
    virtual ~TypedEntry() = default;

protected:
    TypedEntry(QDateTimeEdit& box, QLineEdit& text) : box_(box), text_(text) {}

    virtual bool isTypedCharacter(QChar c) const = 0;
    virtual int longestTyped() const = 0;
    virtual bool isCompleteTyped(const QString& typed) const = 0;
    // Puts the typed value in the box, or keeps the one it held when the text is none or one out
    // of its range; either way the box shows the value it holds.
    virtual void takeTypedText(const QString& typed) = 0;

    // True when the key was part of the typing and is done with.
    bool typedKey(QKeyEvent& event);
    // Ends the typing, the box taking what was typed.
    void takeTyped();
    // The box's text is the half-typed one, which its own check must let stand.
    bool holdsTyped(const QString& input) const { return typing_ && input == typed_; }

private:
    // The text is the typed one only as long as nothing else (a period chosen from a menu, the
    // calendar, the form) has put a value in the box meanwhile.
    bool typing() const;
    void showTyped();

    QDateTimeEdit& box_;
    QLineEdit& text_;
    QString typed_;
    bool typing_ = false;
};

// The Qt box with that typing; the date box and the time box say what is typed in them.
template <class Box>
class TypedBox : public Box, protected TypedEntry {
public:
    explicit TypedBox(QWidget* parent);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

extern template class TypedBox<QDateEdit>;
extern template class TypedBox<QTimeEdit>;

class DateEdit : public TypedBox<QDateEdit> {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

private:
    bool isTypedCharacter(QChar c) const override;
    int longestTyped() const override;
    bool isCompleteTyped(const QString& typed) const override;
    void takeTypedText(const QString& typed) override;
};

class TimeEdit : public TypedBox<QTimeEdit> {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

private:
    bool isTypedCharacter(QChar c) const override;
    int longestTyped() const override;
    bool isCompleteTyped(const QString& typed) const override;
    void takeTypedText(const QString& typed) override;
};

} // namespace tarv::ui
