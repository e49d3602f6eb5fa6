/*
 * Creates the small widgets, layouts and key bindings that dialogs are assembled from, and gives
 * FormDialog its activation hook. The helpers keep no state: widgets belong to the parent passed
 * in, while a button row comes back without a parent and has to be put into a layout by the
 * caller.
 */
#include "ui/formkit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>

namespace tarv::ui {

void FormDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // QDialog has handled the event first, so FormActivate runs after the base class's own show
    // work.
    if (!event->spontaneous()) FormActivate();
}

QAction* menuAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

QLabel* buddyCaption(const char* text, QWidget* box, QWidget* parent)
{
    QLabel* label = caption(text, parent);
    label->setBuddy(box);
    return label;
}

QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength, bool readOnly)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes before the buttons and takes the spare width, which pushes them to the
    // right.
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

void turnPagesByKeys(QTabWidget* pages)
{
    const auto turn = [pages](int by) {
        const int n = pages->count();
        if (n < 2) return;
        int at = pages->currentIndex();
        // Past pages that are off.
        for (int i = 0; i < n; ++i) {
            // Adding n keeps the remainder from going negative: from page 0 of 3, a step of -1
            // gives (0 - 1 + 3) % 3 = 2. After n steps the index is back where it began, so the
            // page stays put when no other page can be shown.
            at = (at + by + n) % n;
            if (pages->isTabEnabled(at) && pages->isTabVisible(at)) break;
        }
        pages->setCurrentIndex(at);
    };
    // Qt usually reports Tab with Shift held as Key_Backtab, so the backward turn is bound under
    // both spellings.
    for (const auto& [keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1}, std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        // On the form, so that boxes above the pages turn them too.
        auto* shortcut = new QShortcut(keys, pages->window(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // With pages as the context object, the connection ends when the tab widget is destroyed
        // and the lambda cannot use a dangling pointer.
        QObject::connect(shortcut, &QShortcut::activated, pages, [turn, by = by] { turn(by); });
    }
}

void setTabChain(std::initializer_list<QWidget*> controls)
{
    QWidget* before = nullptr;
    for (QWidget* w : controls) {
        // Null entries are skipped without breaking the chain: A, null, C links A to C.
        if (before && w) QWidget::setTabOrder(before, w);
        if (w) before = w;
    }
}

} // namespace tarv::ui
