#pragma once
// A goods picker worked from the keyboard alone, as an operator walks from its search box into its
// goods list: what has the focus after each step, named as the picker names its controls.

#include "tests/support/named.h"

#include <QString>

#include <memory>

namespace tarv::shell {
struct FormContext;
}

namespace tarv::ui {
class GoodsPicker;
struct LineTarget;
}

namespace tarv::test {

// Types `typed` (keys of the keyboard: Latin letters and digits) into the search box and presses
// Enter; back in the box, presses Down; back in the box, presses Tab until the goods list (or
// anything past it) has the focus. The trail reads "enter:cxGrid1@0 down:cxGrid1@0
// tab:btnAdd>cxGrid1": the control (a list by its grid, with its current row) that had the focus
// after Enter, after Down, and each stop the Tabs passed.
QString walkIntoGoodsList(ui::GoodsPicker& picker, const QString& typed);

using PickerMaker = std::unique_ptr<ui::GoodsPicker> (*)(const shell::FormContext&);

template <class Picker>
std::unique_ptr<ui::GoodsPicker> makePicker(const shell::FormContext& c)
{
    return std::make_unique<Picker>(c);
}

// A picker, the kind of document it adds to, and the trail its walk leaves.
struct PickerWalkCase {
    const char* name;
    PickerMaker make;
    const char* prefix;
    const char* trail;
};
TARV_PRINTS_AS_NAME(PickerWalkCase)

class ScriptedModal;
// The walk, typing "g2", in a new picker of the case run for a new document of its kind into
// `target`'s warehouse and party (or header goods); closed afterwards without a line staged.
QString walkNewPicker(const PickerWalkCase& c, const shell::FormContext& context, ScriptedModal& dialogs, ui::LineTarget target);

} // namespace tarv::test
