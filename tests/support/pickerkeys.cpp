/*
 * Drives a goods picker with synthetic key presses and writes down where the focus lands, as one
 * line of text to compare. walkNewPicker builds a document entry and a picker, then hands the
 * dialog driver a callback; the picker's modal run calls back into it, and walkIntoGoodsList does
 * the typing there. The trail is filled during pick() and returned after it.
 */
#include "tests/support/pickerkeys.h"

#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "shell/formregistry.h"
#include "tests/support/scripted.h"
#include "ui/document/goodspicker.h"
#include "ui/grid/grid.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"

#include <QTableView>
#include <QTest>

namespace tarv::test {

namespace {

// A list's view by its grid and current row; anything else by its name or its class.
QString stopName(const QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    // Focus sits on the view inside a grid, so the parents are searched for the grid owning
    // exactly this view; other children of a grid keep their own name.
    for (const QObject* p = w->parent(); p; p = p->parent())
        if (const auto* grid = qobject_cast<const ui::Grid*>(p); grid && grid->view() == w)
            return grid->objectName() + QLatin1Char('@') + QString::number(grid->currentRow());
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool isGoodsList(const ui::GoodsPicker& p, const QWidget* w)
{
    return w == p.cxGrid1->view() || w == p.cxGrid2->view() || w == p.cxTreeList1 || w == p.cxGrid3->view();
}

} // namespace

QString walkIntoGoodsList(ui::GoodsPicker& p, const QString& typed)
{
    QStringList trail;
    p.tsearch->setFocus();
    p.tsearch->clear();
    QTest::keyClicks(p.tsearch, typed);
    QTest::keyClick(p.tsearch, Qt::Key_Return);
    trail << QStringLiteral("enter:") + stopName(p.focusWidget());

    p.tsearch->setFocus();
    // Away from the top, so that the trail tells where Down lands.
    p.cxGrid1->setCurrentRow(p.cxGrid1->rowCount() - 1);
    QTest::keyClick(p.tsearch, Qt::Key_Down);
    trail << QStringLiteral("down:") + stopName(p.focusWidget());

    p.tsearch->setFocus();
    QStringList stops;
    // As many Tabs as the picker has controls before its lists, and no more.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(p.focusWidget(), Qt::Key_Tab);
        const QWidget* at = p.focusWidget();
        // The row is cut off, so "cxGrid1@0" becomes "cxGrid1": the Down step has already told the
        // row.
        stops << (isGoodsList(p, at) ? stopName(at).section(QLatin1Char('@'), 0, 0) : stopName(at));
        if (isGoodsList(p, at)) break;
    }
    trail << QStringLiteral("tab:") + stops.join(QLatin1Char('>'));
    return trail.join(QLatin1Char(' '));
}

QString walkNewPicker(const PickerWalkCase& c, const shell::FormContext& context, ScriptedModal& dialogs, ui::LineTarget target)
{
    const foundation::DocumentKind* kind = foundation::findKind(QString::fromLatin1(c.prefix));
    // The prefix must be one findKind knows, as the result is dereferenced unchecked.
    foundation::DocumentEntry entry(context.db, context.session, *kind);
    entry.start(QStringLiteral("2026-12-10"));
    const std::unique_ptr<ui::GoodsPicker> picker = c.make(context);
    // target is a copy, so the caller's stays as it was; entry is local and lives until pick() has
    // returned.
    target.kind = kind;
    target.entry = &entry;
    QString trail;
    dialogs.drive([&](QDialog& d) {
        d.show();
        // Another dialog opened meanwhile is rejected without a walk, leaving the trail alone.
        if (&d == picker.get()) trail = walkIntoGoodsList(*picker, QStringLiteral("g2"));
        d.reject();
        return d.result();
    });
    picker->pick(target);
    // The callback holds references to picker and trail, so it is dropped before they go out of
    // scope.
    dialogs.drive({});
    return trail;
}

} // namespace tarv::test
