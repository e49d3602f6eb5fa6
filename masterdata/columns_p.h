#pragma once
// What the master-data lists' columns share: the tick of a flag column and the settings that
// make the price columns part of a grid.

namespace tarv::foundation {
struct SystemParameters;
}

namespace tarv::masterdata {

// A flag column shows a tick where it is set.
inline constexpr const char* flagPattern = "\"√\";\"√\";\" \"";

// The retail price and the five grade prices are columns only with their setting on.
bool retailShown(const foundation::SystemParameters& s);
bool gradesShown(const foundation::SystemParameters& s);

} // namespace tarv::masterdata
