/*
 * Strips a fixed set of characters from what the user enters, by overriding the events through
 * which QLineEdit takes text. Where nothing has to go, the key, input method and drop handlers
 * leave the event to QLineEdit; otherwise they insert the cleaned text or pass on a cleaned copy
 * of the event. Pasting by key or menu ends in pasteClean. Text set from code raises none of these
 * events and so stays unfiltered.
 */
#include "ui/listkit/keybox.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace tarv::ui {

bool isExcludedKeyChar(QChar c)
{
    static const QString excluded = QStringLiteral("!\"%&',=?@[\\]^");
    return excluded.contains(c);
}

QString withoutExcludedKeyChars(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (!isExcludedKeyChar(c)) clean += c;
    return clean;
}

KeyBox::KeyBox(QWidget* parent)
    : QLineEdit(parent)
{
}

void KeyBox::pasteClean()
{
    // insert() works from code even on a read-only box, so the check has to be made here.
    if (isReadOnly()) return;
    insert(withoutExcludedKeyChars(QGuiApplication::clipboard()->text()));
}

void KeyBox::keyPressEvent(QKeyEvent* event)
{
    // Tested before the typed text, because the clipboard's text is not in the key event.
    if (event->matches(QKeySequence::Paste)) {
        pasteClean();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const QString clean = withoutExcludedKeyChars(typed);
    if (clean != typed) {
        // A key event may carry several characters: "a%b" inserts "ab", a lone "%" inserts
        // nothing. Either way the event is accepted, so the key does not travel on to a parent.
        if (!clean.isEmpty() && !isReadOnly()) insert(clean);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KeyBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString clean = withoutExcludedKeyChars(event->commitString());
    if (clean == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Only committed text is cleaned; the preedit text and its attributes carry over, so composing
    // goes on undisturbed. The replacement range refers to text already in the box and still fits
    // the shorter commit.
    QInputMethodEvent cleaned(event->preeditString(), event->attributes());
    cleaned.setCommitString(clean, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cleaned);
    event->setAccepted(cleaned.isAccepted());
}

void KeyBox::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasText() || withoutExcludedKeyChars(data->text()) == data->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The copied event holds only a pointer to this data, so it must live until the dropEvent call
    // below returns.
    QMimeData clean;
    clean.setText(withoutExcludedKeyChars(data->text()));
    QDropEvent cleaned(event->position(), event->possibleActions(), &clean, event->buttons(), event->modifiers());
    cleaned.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&cleaned);
    // The outcome is read from the original event, so the copy's action and acceptance are written
    // back to it.
    event->setDropAction(cleaned.dropAction());
    event->setAccepted(cleaned.isAccepted());
}

void KeyBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the X11 selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        if (!isReadOnly()) {
            // insert() would replace selected text; without a selection it only adds at the
            // cursor.
            deselect();
            insert(withoutExcludedKeyChars(clipboard->text(QClipboard::Selection)));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

namespace {

// Whether the action is the standard menu's paste, taken off the box. Qt 6.4 gives the menu's
// actions no object names and wires them by slot signature; later releases name them and wire
// member pointers. Either tells.
bool takePasteAction(QAction* a, QLineEdit* box)
{
    // Both disconnects run before the test, since either may be the one that finds a connection.
    const bool bySignature = QObject::disconnect(a, SIGNAL(triggered()), box, SLOT(paste()));
    const bool byMember = QObject::disconnect(a, &QAction::triggered, box, &QLineEdit::paste);
    if (!bySignature && !byMember && a->objectName() != QLatin1String("edit-paste")) return false;
    // Whatever else the action would run on the box goes too: the unfiltered paste must not.
    QObject::disconnect(a, nullptr, box, nullptr);
    return true;
}

} // namespace

void KeyBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions())
        if (takePasteAction(a, this)) connect(a, &QAction::triggered, this, &KeyBox::pasteClean);
    // popup() returns at once, so the menu must outlive this function and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace tarv::ui
