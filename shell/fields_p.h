#pragma once
// What several of the shell's forms show their fields with.

#include <QString>

class QLineEdit;
class QWidget;

namespace tarv::shell {

// A flag column shows a tick where it is set.
inline constexpr auto flagPattern = "\"√\";\"√\";\" \"";

// A day as the tables store it and the date boxes show it.
inline const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// A line edit under its control name, taking at most maxLength characters.
QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent);

} // namespace tarv::shell
