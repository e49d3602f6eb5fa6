#pragma once
// The date box of every form and list: "yyyy-MM-dd" with its calendar. A date is typed whole, with
// or without separators (2026-11-30, 2026/11/30, 2026.11.30, 20261130), wherever the cursor is;
// the arrow keys and the calendar step it as in any date box.

#include <QDateEdit>

namespace tarv::ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool typing() const;
    void showTyped();
    // Ends the typing: the box takes the typed date, or keeps the one it had when the text is no
    // date or one outside its range, and shows the date it holds.
    void takeTyped();

    QString typed_;
    bool typing_ = false;
};

} // namespace tarv::ui
