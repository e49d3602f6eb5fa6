#include "finance/listparts.h"

#include "finance/cashjournal.h"
#include "foundation/services/session.h"
#include "platform/report/report.h"
#include "ui/report.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tarv::finance {

ui::Grid* listGrid(const char* name, const std::vector<ui::GridColumn>& columns, std::vector<ui::GridFooter> footers,
                   QAbstractItemModel* model, QWidget* parent)
{
    auto* g = new ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setFooters(std::move(footers));
    g->setModel(model);
    return g;
}

ui::PeriodBox* tabPeriodBox(int tab, const foundation::Session& s, QWidget* parent)
{
    return ui::tabPeriodBox(tab, [&s] { return s.clock.date(); }, parent);
}

QHBoxLayout* buttonBar(std::initializer_list<TabButton> buttons, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    for (const TabButton& b : buttons) {
        *b.slot = ui::actionButton(b.name, b.caption, parent);
        row->addWidget(*b.slot);
    }
    row->addStretch();
    return row;
}

void captionLayoutCommand(QAction* a)
{
    a->setText(foundation::session().gridLayoutEditing == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                                           : QStringLiteral("定义列表布局(&B)"));
}

void previewPeriodList(const char* templ, foundation::NamedQuery& query, const ui::PeriodBox& period, const char* dataset)
{
    platform::report::Report r;
    r.load(ui::reportFile(QString::fromLatin1(templ)));
    r.setVariable(QStringLiteral("date1"), period.from().toString(QString::fromLatin1(journalDateFormat)));
    r.setVariable(QStringLiteral("date2"), period.to().toString(QString::fromLatin1(journalDateFormat)));
    r.setDataset(QString::fromLatin1(dataset ? dataset : templ), &query);
    ui::previewReport(r);
    r.clearDatasets();
}

} // namespace tarv::finance
