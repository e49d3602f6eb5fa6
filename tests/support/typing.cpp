/*
 * Puts text on the clipboard and pastes it into a line edit through Qt events, so the box's own
 * menu and key handling do the work.
 */
#include "tests/support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {

void pasteFromContextMenu(QLineEdit& box, const QString& clipboard)
{
    QGuiApplication::clipboard()->setText(clipboard);
    const QPoint at = box.rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box.mapToGlobal(at));
    QApplication::sendEvent(&box, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed assertion leaves only this function; the calling test goes on, marked as failed.
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_P);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

void pasteByKeys(QLineEdit& box, const QString& clipboard)
{
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keySequence(&box, QKeySequence::Paste);
}

} // namespace tarv::test
