#pragma once
// A form's buttons and keys as one table: per action the control, its keys, the rights any of
// which allows it, when it is enabled and what it runs. One dispatcher wires the clicks and the
// keys to the same handler through the same gate.
//
// Keys go to the innermost part first: the focused control, then its parents (an in-cell editor,
// a panel such as the partner chooser, a grid), and only what they leave reaches the form's
// table, before QDialog's own Esc and Enter. Other windows (message boxes, dialogs opened over
// the form, popup menus) keep their keys.
//
//     const std::vector<ui::FormAction<TF_Ckgl>> ckglActions = {
//         {.control = "btnAdd", .keys = {Qt::Key_F8}, .module = "qtcz", .rights = {5}, .run = &TF_Ckgl::btnAddClick},
//         {.control = "btnModi", .keys = {Qt::Key_F9}, .module = "qtcz", .rights = {5},
//          .enabled = &TF_Ckgl::hasRows, .run = &TF_Ckgl::btnModiClick, .withoutRight = ui::WithoutRight::Hidden},
//         {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Ckgl::btnExitClick},
//         {.keys = {Qt::Key_F2}, .run = &TF_Ckgl::searchByKey},  // a key without a button
//     };
//
//     // At the end of the constructor, once the controls exist and carry their names:
//     actions_ = new ui::FormActions(*this, ckglActions, db_, s_);
//     // After the list was reloaded, so that 修改 greys when it is empty:
//     actions_->refresh();

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace tarv::ui {

// What a control shows while the operator lacks its right.
enum class WithoutRight { Disabled, Hidden };

// Whether the action's keys still run it while its control is hidden or disabled, as a click
// never could. A button on a tab page that is not in front counts as shown: a form's keys do not
// depend on its tab.
enum class KeyWhenOff { Nothing, Runs };

template <class Form>
struct FormAction {
    // Object name of a button or an action under the form; none: keys of the form alone.
    const char* control = nullptr;
    // Qt keys, whatever modifiers are held; 0 ends the list. A key may serve several actions: the
    // first one whose gate is open runs. A key of the table never goes on to the form's defaults,
    // even when nothing runs.
    std::array<int, 3> keys{};
    const char* module = nullptr;  // rights column of qvd_role; none: no gate
    std::array<int, 3> rights{};   // positions, any of which allows; 0 ends the list
    bool (Form::*enabled)() const = nullptr; // besides the right; none: always
    void (Form::*run)() = nullptr; // none: the keys are taken and do nothing
    WithoutRight withoutRight = WithoutRight::Disabled;
    KeyWhenOff keyWhenOff = KeyWhenOff::Nothing;
};

// Controls are found by name among the form's children, leaving out those of a panel with a
// table of its own; a name missing or found twice throws std::logic_error. The dispatcher greys
// or hides only what its gates closed, and shows again only what it hid.
class FormActions : public QObject {
    Q_OBJECT
public:
    // Rights are asked of `hasRight` for the logged-in operator, each time the form is shown.
    template <class Form>
    FormActions(Form& form, const std::vector<FormAction<Form>>& table, foundation::Db& db, const foundation::Session& s)
        : FormActions(form, entries(form, table), operatorRights(db, s))
    {
    }
    // A table without rights gates.
    template <class Form>
    FormActions(Form& form, const std::vector<FormAction<Form>>& table)
        : FormActions(form, entries(form, table), {})
    {
    }

    // Reads the rights again and greys or hides the controls whose gate is closed (and undoes
    // that where it opened). Runs by itself each time the form is shown; a form calls it when
    // what an enable rule reads has changed, or when the operator changed while it stayed open.
    void refresh();

    // Enter and Return that reach the form and that no action takes move the focus to the next
    // control in tab order.
    void setEnterMovesOn(bool on) { enterMovesOn_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString control;
        std::array<int, 3> keys;
        QString module;
        std::array<int, 3> rights;
        std::function<bool()> enabled;
        std::function<void()> run;
        WithoutRight withoutRight;
        KeyWhenOff keyWhenOff;
        QPointer<QObject> object = {};
        bool rightHeld = true;
        // What refresh did to the control, so that it undoes only that once the gate opens.
        enum class Off { None, Disabled, Hidden } off = Off::None;
    };
    using RightCheck = std::function<bool(const QString& module, int position)>;

    template <class Form>
    static std::vector<Entry> entries(Form& form, const std::vector<FormAction<Form>>& table)
    {
        std::vector<Entry> out;
        out.reserve(table.size());
        for (const FormAction<Form>& a : table) {
            Entry e{QString::fromLatin1(a.control), a.keys, QString::fromLatin1(a.module), a.rights, {}, {},
                    a.withoutRight, a.keyWhenOff};
            if (a.enabled) e.enabled = [&form, rule = a.enabled] { return (form.*rule)(); };
            if (a.run) e.run = [&form, run = a.run] { (form.*run)(); };
            out.push_back(std::move(e));
        }
        return out;
    }
    static RightCheck operatorRights(foundation::Db& db, const foundation::Session& s);

    FormActions(QWidget& form, std::vector<Entry> entries, RightCheck rights);

    QObject* findControl(const QString& name) const;
    void wire(Entry& e);
    bool allows(const Entry& e, bool byKey) const;
    bool controlOn(const QObject* control) const;
    void turn(Entry& e, Entry::Off want);
    bool keyPressed(const QKeyEvent& key);
    void moveFocusOn();

    QWidget* form_;
    std::vector<Entry> entries_;
    RightCheck rights_;
    bool enterMovesOn_ = false;
};

// A button under the name the action table finds it by. It is never the dialog's default, so
// Enter in a box stays with the table (or moves the focus on) instead of clicking it; Enter on the
// button itself presses it (pressFocusedButton).
QPushButton* actionButton(const char* name, const char* caption, QWidget* parent);

// Enter or Return on a focused push or tool button presses it, in every window of the program:
// the application calls it with each key press before anything else sees it. True when it did.
bool pressFocusedButton(QObject* receiver, const QEvent& event);

} // namespace tarv::ui
