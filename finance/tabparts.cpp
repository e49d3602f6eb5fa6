/*
 * Builds what a tabbed list repeats on each of its tabs, a period box with numbered names and a
 * row of buttons, and hands both back for the caller to lay out.
 */
#include "finance/tabparts.h"

#include "ui/formactions.h"
#include "ui/listkit/periodbox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace tarv::finance {

ui::PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent)
{
    // The lambda holds a reference to the session and reads its clock when called, so the session
    // must outlive the box.
    auto* p = new ui::PeriodBox(parent, [&s] { return s.clock.date(); });
    const QString n = QString::number(tab);
    const std::pair<QWidget*, QString> names[] = {
        {p->tdate1, QStringLiteral("tdate") + n + QLatin1Char('1')},
        {p->tdate2, QStringLiteral("tdate") + n + QLatin1Char('2')},
        {p->btnMenu, QStringLiteral("btnMenu") + n}};
    for (const auto& [widget, name] : names) widget->setObjectName(name);
    return p;
}

QHBoxLayout* tabButtonBar(std::initializer_list<TabButton> buttons, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    for (const TabButton& b : buttons) {
        *b.slot = ui::actionButton(b.name, b.caption, parent);
        row->addWidget(*b.slot);
    }
    return row;
}

} // namespace tarv::finance
