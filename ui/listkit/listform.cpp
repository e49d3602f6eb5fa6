/*
 * Puts together the grid, period box and button row of a list window and hands them back to the
 * caller; nothing is kept here between calls.
 */
#include "ui/listkit/listform.h"

#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace tarv::ui {

Grid* listGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers,
               QAbstractItemModel* model, QWidget* parent)
{
    auto* g = new Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setFooters(std::move(footers));
    g->setModel(model);
    return g;
}

PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent)
{
    // The clock holds the session by reference and reads its date at each call, so the session
    // must outlive the box.
    return tabPeriodBox(tab, [&s] { return s.clock.date(); }, parent);
}

QHBoxLayout* tabButtonBar(std::initializer_list<TabButton> buttons, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    // Each button is stored through the caller's slot pointer, which must not be null, and then
    // joins the row.
    for (const TabButton& b : buttons) {
        *b.slot = actionButton(b.name, b.caption, parent);
        row->addWidget(*b.slot);
    }
    row->addStretch();
    return row;
}

void captionLayoutCommand(QAction* action, const foundation::Session& s)
{
    action->setText(s.gridLayoutEditing == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)") : QStringLiteral("定义列表布局(&B)"));
}

} // namespace tarv::ui
