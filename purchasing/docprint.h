#pragma once
// Viewing a saved purchase document from any list (query centre, supplier overview and
// statement, pending tabs): a receipt through the template chooser when the settings ask for
// it, a return through its own template.

#include "shell/shell.h"

namespace tarv::purchasing {

using DocumentView = shell::DocumentView;

// False when the number's header, warehouse, staff or supplier is gone (a notice was shown).
bool showPurchaseDocument(shell::FormRegistry& forms, const QString& number, const DocumentView& how = {});

} // namespace tarv::purchasing
