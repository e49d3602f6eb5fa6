#pragma once
// The header of a pending purchase receipt or return: its date (and with it its number), its
// warehouse, supplier and handling employee, its invoice and, for a receipt, its freight and
// packaging charges. Opened by the pending tabs on the selected document; the caller refreshes
// its lists and renews the number of its new document afterwards.

#include "shell/shell.h"
#include "ui/document/headereditor.h"

namespace tarv::purchasing {

class TF_ModiDateJh : public ui::HeaderEditor {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(const shell::FormContext& c);

    // Edits the header of the pending document; the number it carries afterwards, empty when not saved.
    QString editHeader(const QString& kindCode /* "cgjh" or "cgth" */, const QString& number);
};

} // namespace tarv::purchasing
