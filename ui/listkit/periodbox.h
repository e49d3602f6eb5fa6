#pragma once
// The period of a list screen: two dates and the menu of ready-made periods beside them.

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QDateEdit;
class QMenu;
class QToolButton;

namespace tarv::ui {

// The menu's periods, in menu order.
enum class Period { Today, Yesterday, DayBeforeYesterday, LastSevenDays, SinceLastMonth, ThisMonth, LastMonth, AllTime };

inline constexpr std::array<Period, 8> periodMenu = {
    Period::Today, Period::Yesterday, Period::DayBeforeYesterday, Period::LastSevenDays,
    Period::SinceLastMonth, Period::ThisMonth, Period::LastMonth, Period::AllTime};

struct DateRange {
    QDate from;
    QDate to;
    bool operator==(const DateRange&) const = default;
};

// The menu item's caption, accelerator included ("今天(&T)").
QString periodCaption(Period p);
// The dates a menu item sets, for the given day as today.
DateRange periodRange(Period p, const QDate& today);

// The values a list binds to `date_col BETWEEN ? AND ?` on its text dates: the first day as
// "yyyy-MM-dd" and the last as "yyyy-MM-dd 23:59:59", so times of the last day fall inside.
struct PeriodBounds {
    QString from;
    QString to;
};
PeriodBounds periodBounds(const QDate& from, const QDate& to);

// The caption-less arrow button's tooltip and accessible name.
inline constexpr auto periodMenuName = "常用日期范围";
inline constexpr auto periodMenuTip = "常用日期范围（Alt+↓）";

// Two date edits (tdate1 "from", tdate2 "to") and the menu button btnMenu with the period menu.
// Alt+Down anywhere in the box opens the menu; its items are chosen by their accelerators. A
// choice sets both dates and then emits periodChosen, on which the list runs its search.
class PeriodBox : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // Starts on the first day of this month to today, as list screens open.
    explicit PeriodBox(QWidget* parent = nullptr, Clock today = {});

    QDate from() const;
    QDate to() const;
    void setRange(const DateRange& range);
    PeriodBounds bounds() const;

    // Sets the dates as the menu item does and emits periodChosen.
    void choose(Period p);
    void showMenu();

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QToolButton* btnMenu = nullptr;
    QMenu* PopupMenu_Date = nullptr;

signals:
    void periodChosen(tarv::ui::Period period);

private:
    Clock today_;
};

// The period of a form's tab number `tab`, its controls named as that tab's are: tdate<tab>1,
// tdate<tab>2, btnMenu<tab>.
PeriodBox* tabPeriodBox(int tab, PeriodBox::Clock today, QWidget* parent);

} // namespace tarv::ui
