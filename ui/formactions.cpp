/*
 * Ties a form's buttons, actions and keys to one table of entries, each with an optional rights
 * gate, condition and handler. The constructor resolves the controls by object name and connects
 * their clicks; an event filter on the form refreshes their state on show and sends key presses
 * through the same table. Clicks and keys both pass allows() before a handler runs. Two helpers
 * serve forms apart from the table, one pressing the focused button on Enter and one making
 * buttons.
 */
#include "ui/formactions.h"

#include "foundation/services/rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace tarv::ui {

namespace {

// A panel with a table of its own keeps its controls: a form's btnOK is never the chooser's.
QObject* ownerOf(const QObject* control)
{
    // The nearest ancestor with a FormActions as direct child owns the control. A nested panel's
    // table must therefore exist before the outer form's is built, or the panel's buttons count as
    // the form's.
    for (QObject* p = control->parent(); p; p = p->parent())
        if (p->findChild<FormActions*>(QString(), Qt::FindDirectChildrenOnly)) return p;
    return nullptr;
}

bool isControl(const QObject* o)
{
    return qobject_cast<const QAbstractButton*>(o) || qobject_cast<const QAction*>(o);
}

bool ownEnabled(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o)) return a->isEnabled();
    // isEnabled() would also be false under a disabled parent; this attribute tells only whether
    // the control itself was disabled.
    return !static_cast<const QWidget*>(o)->testAttribute(Qt::WA_ForceDisabled);
}

bool ownVisible(const QObject* o)
{
    if (const auto* a = qobject_cast<const QAction*>(o)) return a->isVisible();
    // isVisible() is false for every control until the window is shown, so the control's own
    // hidden flag is asked instead.
    return !static_cast<const QWidget*>(o)->isHidden();
}

void setEnabled(QObject* o, bool on)
{
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
    else static_cast<QWidget*>(o)->setEnabled(on);
}

void setVisible(QObject* o, bool on)
{
    if (auto* a = qobject_cast<QAction*>(o)) a->setVisible(on);
    else static_cast<QWidget*>(o)->setVisible(on);
}

} // namespace

FormActions::RightCheck FormActions::operatorRights(foundation::Db& db, const foundation::Session& s)
{
    // The check holds references, so the connection and the session must outlive the form's table.
    return [&db, &s](const QString& module, int position) { return foundation::hasRight(db, s, module, position); };
}

FormActions::FormActions(QWidget& form, std::vector<Entry> entries, RightCheck rights)
    : QObject(&form), form_(&form), entries_(std::move(entries)), rights_(std::move(rights))
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.module.isEmpty() && !rights_)
            throw std::logic_error("the action of " + e.control.toStdString() + " has a rights gate but the form no operator");
        // An entry without a control works by its keys alone.
        if (e.control.isEmpty()) continue;
        e.object = findControl(e.control);
        const auto click = [this, i] {
            Entry& clicked = entries_[i];
            // The condition is evaluated afresh at the click, whereas the right is the one found
            // by the last refresh().
            if (!allows(clicked, false) || !clicked.run) return;
            const auto run = clicked.run; // the handler may close and destroy the form
            run();
        };
        if (auto* button = qobject_cast<QAbstractButton*>(e.object.data())) connect(button, &QAbstractButton::clicked, this, click);
        else connect(static_cast<QAction*>(e.object.data()), &QAction::triggered, this, click);
    }
    form_->installEventFilter(this);
    refresh();
}

QObject* FormActions::findControl(const QString& name) const
{
    QObject* found = nullptr;
    for (QObject* candidate : form_->findChildren<QObject*>(name)) {
        // The table is already a child of the form while its constructor runs, so ownerOf() can
        // recognise the form here.
        if (!isControl(candidate) || ownerOf(candidate) != form_) continue;
        if (found) throw std::logic_error("two controls named " + name.toStdString() + " in " + form_->objectName().toStdString());
        found = candidate;
    }
    if (!found) throw std::logic_error("no button or action named " + name.toStdString() + " in " + form_->objectName().toStdString());
    return found;
}

void FormActions::refresh()
{
    for (Entry& e : entries_) {
        if (!e.module.isEmpty()) {
            // One held right of the list is enough. Positions of 0 or below grant nothing, so a
            // gated entry listing only 0 stays off.
            e.rightHeld = std::any_of(e.rights.begin(), e.rights.end(),
                                      [&](int position) { return position > 0 && rights_(e.module, position); });
        }
        // With neither gate nor condition, the control's state is left entirely to the form.
        if (!e.object || (e.module.isEmpty() && !e.enabled)) continue;
        using Off = Entry::Off;
        if (!e.rightHeld && e.withoutRight == WithoutRight::Hidden) turn(e, Off::Hidden);
        else turn(e, e.rightHeld && (!e.enabled || e.enabled()) ? Off::None : Off::Disabled);
    }
}

// Takes back what this table did before, then applies the new state only if the control is still
// on by itself. `off` thus records only the table's own doing: a button the form disabled stays at
// Off::None, and a later wish for None returns early instead of enabling it.
void FormActions::turn(Entry& e, Entry::Off want)
{
    using Off = Entry::Off;
    if (want == e.off) return;
    if (e.off == Off::Hidden) setVisible(e.object, true);
    if (e.off == Off::Disabled) setEnabled(e.object, true);
    e.off = Off::None;
    // What the form turned off itself stays the form's.
    if (want == Off::Hidden && ownVisible(e.object)) {
        setVisible(e.object, false);
        e.off = want;
    } else if (want == Off::Disabled && ownEnabled(e.object)) {
        setEnabled(e.object, false);
        e.off = want;
    }
}

bool FormActions::controlOn(const QObject* control) const
{
    if (const auto* a = qobject_cast<const QAction*>(control)) return a->isEnabled() && a->isVisible();
    const auto* w = static_cast<const QWidget*>(control);
    // Covers disabled ancestors too, so the walk below needs to look only for hidden ones.
    if (!w->isEnabled()) return false;
    for (; w && w != form_; w = w->parentWidget())
        // A tab page not shown does not hide its buttons: a form's keys do not depend on its tab.
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

bool FormActions::allows(const Entry& e, bool byKey) const
{
    if (!e.rightHeld) return false;
    if (e.enabled && !e.enabled()) return false;
    // Only a key needs this test, as a control that is off cannot be clicked. With another
    // keyWhenOff the key works despite the control's state, but still needs the right and the
    // condition.
    if (byKey && !e.control.isEmpty() && e.keyWhenOff == KeyWhenOff::Nothing && (!e.object || !controlOn(e.object)))
        return false;
    return true;
}

bool FormActions::keyPressed(const QKeyEvent& key)
{
    const int k = key.key();
    if (k == 0 || k == Qt::Key_unknown) return false;
    bool listed = false;
    for (const Entry& e : entries_) {
        if (std::find(e.keys.begin(), e.keys.end(), k) == e.keys.end()) continue;
        listed = true;
        // Several entries may share a key; the first one allowed takes it, so their order in the
        // table matters.
        if (!allows(e, true)) continue;
        if (e.run) {
            const auto run = e.run; // the handler may close and destroy the form
            run();
        }
        // The form may be gone after run(), so no member may be touched from here on.
        return true;
    }
    // A listed key that no entry allows is still consumed. Otherwise a refused Escape would reach
    // QDialog and close the form.
    if (listed) return true;
    if (enterMovesOn_ && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        moveFocusOn();
        return true;
    }
    return false;
}

void FormActions::moveFocusOn()
{
    QWidget* from = form_->window()->focusWidget();
    // With the focus nowhere or outside the form, the search starts at the form itself.
    if (!from || (from != form_ && !form_->isAncestorOf(from))) from = form_;
    // The focus chain is a ring, so coming back to the start means there was nothing to move to.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!form_->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool FormActions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_) {
        // Key presses arrive here only after the focused child has ignored them, so an editor that
        // uses a key itself keeps it.
        if (event->type() == QEvent::Show) refresh();
        else if (event->type() == QEvent::KeyPress) return keyPressed(*static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool pressFocusedButton(QObject* receiver, const QEvent& event)
{
    if (event.type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Enter on the number pad carries KeypadModifier and counts as plain Enter; with Shift, Ctrl
    // or Alt it is left alone.
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || (key.modifiers() & ~Qt::KeypadModifier)) return false;
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    // Check boxes and radio buttons are boxes: Enter moves on from them.
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) return false;
    if (button->window()->focusWidget() != button || !button->isEnabled()) return false;
    auto* tool = qobject_cast<QToolButton*>(button);
    // Such a button opens its menu on mouse press, which click() would not do.
    if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup) tool->showMenu();
    else button->click();
    return true;
}

QPushButton* actionButton(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default, and Enter in a field would press one instead of
    // moving the focus on.
    b->setAutoDefault(false);
    return b;
}

} // namespace tarv::ui
