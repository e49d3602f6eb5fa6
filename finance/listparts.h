#pragma once
// The pieces the finance lists are built of: a named grid over its query, a period box whose
// controls carry the tab's number, a row of named buttons and the context menu's commands.

#include "ui/grid/columns.h"

#include <QString>

#include <initializer_list>
#include <vector>

class QAbstractItemModel;
class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace tarv::foundation {
class NamedQuery;
struct Session;
} // namespace tarv::foundation

namespace tarv::ui {
class Grid;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::finance {

ui::Grid* listGrid(const char* name, const std::vector<ui::GridColumn>& columns, std::vector<ui::GridFooter> footers,
                   QAbstractItemModel* model, QWidget* parent);

// Each tab's dates and menu button carry the tab's number in their names (tdate11, btnMenu1).
ui::PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent);

struct TabButton {
    QPushButton** slot;
    const char* name;
    const char* caption;
};
// The buttons in a row, in the order given, the rest of the row empty.
QHBoxLayout* buttonBar(std::initializer_list<TabButton> buttons, QWidget* parent);

// The layout command reads "save" once the tip was confirmed.
void captionLayoutCommand(QAction* a);

// The list's template over its query as the dataset (by default of the template's own name),
// the period in date1 and date2.
void previewPeriodList(const char* templ, foundation::NamedQuery& query, const ui::PeriodBox& period, const char* dataset = nullptr);

} // namespace tarv::finance
