#pragma once
// Pieces the tabbed finance lists build their tabs from.

#include "foundation/services/session.h"

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tarv::ui {
class PeriodBox;
}

namespace tarv::finance {

// Each tab's dates and menu button carry the tab's number in their names (tdate11, btnMenu1).
ui::PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent);

struct TabButton {
    QPushButton** slot;
    const char* name;
    const char* caption;
};

// The tab's buttons in a row, in the order given.
QHBoxLayout* tabButtonBar(std::initializer_list<TabButton> buttons, QWidget* parent);

} // namespace tarv::finance
