#pragma once
// The pieces a list window with tabs is built from: a grid over its query, a tab's period box
// whose controls carry the tab's number (tdate11, tdate12, btnMenu1), a row of named buttons and
// the caption of the grid-layout command.

#include "foundation/services/session.h"
#include "ui/grid/columns.h"

#include <initializer_list>
#include <vector>

class QAbstractItemModel;
class QAction;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tarv::ui {

class Grid;
class PeriodBox;

Grid* listGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers,
               QAbstractItemModel* model, QWidget* parent);

PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent);

struct TabButton {
    QPushButton** slot;
    const char* name;
    const char* caption;
};
// The buttons in a row, in the order given, then a stretch.
QHBoxLayout* tabButtonBar(std::initializer_list<TabButton> buttons, QWidget* parent);

// "保存当前列表布局(&B)" once the layout tip was confirmed (gridLayoutEditing "1"), else
// "定义列表布局(&B)".
void captionLayoutCommand(QAction* action, const foundation::Session& s);

} // namespace tarv::ui
