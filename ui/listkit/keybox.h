#pragma once
// Code, name and search boxes: the characters that would break a LIKE pattern or a quoted text
// never get in, whether typed, pasted or dropped.

#include <QLineEdit>

namespace tarv::ui {

// ! " % & ' , = ? @ [ \ ] ^
bool isExcludedKeyChar(QChar c);
QString withoutExcludedKeyChars(const QString& text);

// Only what the user enters is cleaned; text a form sets (a stored name shown for modifying)
// is kept as it is, so saving it back changes nothing.
class KeyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyBox(QWidget* parent = nullptr);

    // Pastes the clipboard's text without the excluded characters; the paste keys and the
    // context menu's paste come here.
    void pasteClean();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace tarv::ui
