/*
 * Turns a named period into two dates, shows them in two editors and gives them out as text bounds
 * for a query. A menu choice passes through choose, which asks the clock for today, computes the
 * range, sets both editors and then signals. The clock is a function handed in by the owner, so
 * the ranges can follow another date than the computer's.
 */
#include "ui/listkit/periodbox.h"
#include "ui/dateedit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

namespace tarv::ui {

namespace {

struct MenuItem {
    Period period;
    const char* caption;
    const char* objectName;
};

// The menu is filled in this order. The first entry is also what itemOf falls back on, so the
// table must not be empty.
constexpr std::array<MenuItem, 8> menuItems = {{
    {Period::Today, "今天(&T)", "btnT1"},
    {Period::Yesterday, "昨天(&U)", "btnU1"},
    {Period::DayBeforeYesterday, "前天(&V)", "btnV1"},
    {Period::LastSevenDays, "最近七天(&W)", "btnW1"},
    {Period::SinceLastMonth, "最近一月(&X)", "btnX1"},
    {Period::ThisMonth, "本月(&Y)", "btnY1"},
    {Period::LastMonth, "上月(&Z)", "btnZ1"},
    {Period::AllTime, "所有时间(&A)", "btnAllTime"},
}};

const MenuItem& itemOf(Period p)
{
    for (const MenuItem& m : menuItems)
        if (m.period == p) return m;
    return menuItems.front();
}

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Year first and fixed width, so comparing the texts gives the same order as comparing the dates.
const auto dateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QString periodCaption(Period p)
{
    return QString::fromUtf8(itemOf(p).caption);
}

DateRange periodRange(Period p, const QDate& today)
{
    // Going to the first of the month before stepping back keeps the result on a first: from 31
    // March it is 1 February, and from January it is 1 December of the year before.
    const QDate lastMonth = firstOfMonth(today).addMonths(-1);
    switch (p) {
    case Period::Today: return {today, today};
    case Period::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case Period::DayBeforeYesterday: return {today.addDays(-2), today.addDays(-2)};
    // Both ends count: on 15 March this runs from 8 to 15 March.
    case Period::LastSevenDays: return {today.addDays(-7), today};
    case Period::SinceLastMonth: return {lastMonth, today};
    case Period::ThisMonth: return {firstOfMonth(today), today};
    // The day before this month's first is the last day of the previous month, whatever its
    // length, leap years included.
    case Period::LastMonth: return {lastMonth, firstOfMonth(today).addDays(-1)};
    case Period::AllTime: return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
    }
    return {today, today};
}

PeriodBounds periodBounds(const QDate& from, const QDate& to)
{
    return {from.toString(dateFormat), to.toString(dateFormat) + QStringLiteral(" 23:59:59")};
}

// An empty clock is replaced by the system date, as calling an empty std::function would throw.
PeriodBox::PeriodBox(QWidget* parent, Clock today)
    : QWidget(parent), today_(today ? std::move(today) : Clock([] { return QDate::currentDate(); }))
{
    tdate1 = new DateEdit(this);
    tdate2 = new DateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate2->setObjectName(QStringLiteral("tdate2"));

    PopupMenu_Date = new QMenu(this);
    PopupMenu_Date->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (const MenuItem& m : menuItems) {
        QAction* a = PopupMenu_Date->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QString::fromLatin1(m.objectName));
        const Period p = m.period;
        connect(a, &QAction::triggered, this, [this, p] { choose(p); });
    }

    btnMenu = new QToolButton(this);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setArrowType(Qt::DownArrow);
    btnMenu->setFocusPolicy(Qt::StrongFocus);
    // An arrow alone says nothing to a screen reader nor to a new user.
    btnMenu->setToolTip(QString::fromUtf8(periodMenuTip));
    btnMenu->setAccessibleName(QString::fromUtf8(periodMenuName));
    // Opened by hand rather than through setMenu, so the menu drops under the button both for a
    // click and for the key.
    connect(btnMenu, &QToolButton::clicked, this, &PeriodBox::showMenu);

    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    // The key works only while the focus is inside this box, so several period boxes in one window
    // do not compete for it.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &PeriodBox::showMenu);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tdate1);
    layout->addWidget(new QLabel(QStringLiteral("至"), this));
    layout->addWidget(tdate2);
    layout->addWidget(btnMenu);
    layout->addStretch();
    setFocusProxy(tdate1);

    // Asks today_ and not the parameter, which has been moved from by now.
    setRange(periodRange(Period::ThisMonth, today_()));
}

QDate PeriodBox::from() const
{
    return tdate1->date();
}

QDate PeriodBox::to() const
{
    return tdate2->date();
}

// Does not emit periodChosen, so a form can set the dates without starting the search tied to that
// signal.
void PeriodBox::setRange(const DateRange& range)
{
    tdate1->setDate(range.from);
    tdate2->setDate(range.to);
}

PeriodBounds PeriodBox::bounds() const
{
    return periodBounds(from(), to());
}

void PeriodBox::choose(Period p)
{
    // The clock is asked at each choice, so a window left open past midnight uses the new day. The
    // dates are set before the signal, since its receivers read them through bounds().
    setRange(periodRange(p, today_()));
    emit periodChosen(p);
}

void PeriodBox::showMenu()
{
    // Returns at once; the choice comes later through the action's triggered signal.
    PopupMenu_Date->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height())));
}

PeriodBox* tabPeriodBox(int tab, PeriodBox::Clock today, QWidget* parent)
{
    auto* p = new PeriodBox(parent, std::move(today));
    const QString n = QString::number(tab);
    // Tab 2 gives tdate21, tdate22 and btnMenu2. The menu and its actions keep the same names in
    // every box, so a search for them by name has to start from the box.
    p->tdate1->setObjectName(QStringLiteral("tdate") + n + QLatin1Char('1'));
    p->tdate2->setObjectName(QStringLiteral("tdate") + n + QLatin1Char('2'));
    p->btnMenu->setObjectName(QStringLiteral("btnMenu") + n);
    return p;
}

} // namespace tarv::ui
