#pragma once
// Helpers the widget tests share.

class QWidget;

namespace tarv::test {

// Shows the widget in its own window and gives it the keyboard; fails the test when the window
// system does not activate it.
void showActive(QWidget& w);

} // namespace tarv::test
