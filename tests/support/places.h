#pragma once
// Where the named controls of a window stand, to tell whether something that appeared or went
// away moved them.

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <string>

namespace tarv::test {

// A rectangle as "x,y wxh", to read in a failed expectation.
inline std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Each control's rectangle in the window's coordinates, as "x,y wxh"; "hidden" for one not shown
// and "missing" for a name the window lacks. The layouts settle first, as they would on the screen.
inline std::map<std::string, std::string> placesIn(QWidget& window, std::initializer_list<const char*> names)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::map<std::string, std::string> places;
    for (const char* name : names) {
        const auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        if (!w) {
            places[name] = "missing";
            continue;
        }
        if (!w->isVisibleTo(&window)) {
            places[name] = "hidden";
            continue;
        }
        places[name] = rectText(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
    }
    return places;
}

} // namespace tarv::test
