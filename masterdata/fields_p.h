#pragma once
// The named input fields and labels the master-data dialogs build themselves from.

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace tarv::ui {
class CurrencyEdit;
}

namespace tarv::masterdata {

// A text field under its name, taking at most maxLength characters.
QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent);

// An amount field under its name, twelve characters at most.
ui::CurrencyEdit* moneyBox(const char* name, QWidget* parent);

// A label under its name, showing the text given.
QLabel* namedLabel(const char* name, const QString& text, QWidget* parent);

} // namespace tarv::masterdata
