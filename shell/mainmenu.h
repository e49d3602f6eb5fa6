#pragma once
// The main window's menu as data: every button and menu item, the form it opens, the rights any
// of which lets it open, the refusal text, what is set before the form shows and when the
// control is visible.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <array>
#include <vector>

namespace tarv::shell {

enum class Panel { TopBar, Purchasing, Sales, Stock, Receivables, Statistics, Daily, Other, TillReports };

enum class MenuAction { OpenForm, ChangeOperator, TillReportsMenu, Exit };

// Whether a control shows under the settings; a missing rule shows it always.
using ShownRule = bool (*)(const foundation::SystemParameters&);

struct MenuEntry {
    const char* control;
    Panel panel;
    const char* caption;
    const char* form = nullptr;       // the form class, in the form registry
    const char* module = nullptr;     // rights column of qvd_role; none: no gate
    std::array<int, 3> rights{};      // positions, any of which opens; 0 ends the list
    const char* refusal = nullptr;    // completes "您没有权限进行…"
    const char* handOver = nullptr;   // formHandOver before the form shows
    const char* formCaption = nullptr; // the form's caption before it shows
    ShownRule shown = nullptr;
    const char* repeats = nullptr;    // opens what this other entry opens, through its gate
    MenuAction action = MenuAction::OpenForm;
    int x = -1, y = -1;               // place on its panel's centre; -1: in the right strip
};

const std::vector<MenuEntry>& menuEntries();
// nullptr for a control that is not in the menu.
const MenuEntry* findMenuEntry(const QString& control);
// The entry that says what `entry` opens: itself, or the one it repeats.
const MenuEntry& openingOf(const MenuEntry& entry);

// Whether the logged-in operator holds one of the entry's rights (an entry without a gate
// always opens).
bool gateOpens(foundation::Db& db, const foundation::Session& s, const MenuEntry& opening);
// The refusal box's text for an entry's refusal text.
QString refusalText(const QString& text);

// The background pictures of the panels, shown by the same settings as their buttons.
struct PanelPicture {
    const char* control;
    Panel panel;
    ShownRule shown;
};
const std::vector<PanelPicture>& panelPictures();

// The left column: one button per panel, top to bottom.
struct PanelSwitch {
    const char* control;
    const char* panelName;
    Panel panel;
    const char* caption;
};
const std::vector<PanelSwitch>& panelSwitches();

} // namespace tarv::shell
