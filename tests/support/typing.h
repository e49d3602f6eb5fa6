#pragma once
// What a user does with the clipboard, done to a box the way the user does it.

#include <QString>

class QLineEdit;

namespace tarv::test {

// Right-click in the box, then P for the menu's "&Paste"; fails the test when no menu opens.
void pasteFromContextMenu(QLineEdit& box, const QString& clipboard);
// Ctrl+V, or whatever pastes on this platform.
void pasteByKeys(QLineEdit& box, const QString& clipboard);

} // namespace tarv::test
