#pragma once
// What the forms build themselves from: a dialog that activates each time the program shows it,
// named controls, captions and the row of buttons at a dialog's foot.

#include <QDialog>

#include <initializer_list>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QShowEvent;
class QTabWidget;

namespace tarv::ui {

// Runs FormActivate each time the program shows the dialog; not when the window system shows it
// again after it was minimised or covered.
class FormDialog : public QDialog {
public:
    using QDialog::QDialog;
    virtual void FormActivate() {}

protected:
    void showEvent(QShowEvent* event) override;
};

// The control under the name the tests and the action tables find it by.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* caption(const char* text, QWidget* parent);
// The caption of `box`: its accelerator and a click on it reach the box.
QLabel* buddyCaption(const char* text, QWidget* box, QWidget* parent);

// A named text box that takes at most `maxLength` characters.
QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength, bool readOnly = false);

// A popup menu's entry under the name the tests and the action tables find it by.
QAction* menuAction(QMenu* menu, const char* name, const char* caption);

// Buttons at the right end of a row, in the order given: a dialog's OK and Exit.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// Tab goes from each control to the next in the order given.
void setTabChain(std::initializer_list<QWidget*> controls);

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is on their form: a combo or a
// date box would otherwise take the key as typing. The pages must have their form as a parent
// already, and be the only pages of it that turn so.
void turnPagesByKeys(QTabWidget* pages);

} // namespace tarv::ui
