#pragma once
// The header of a pending sale, customer return or exchange: its date (and with it its number), its
// customer, warehouse and handling employee, its invoice and a sale's freight and packing
// charges. Opened by the pending tab on the selected document; the caller refreshes its lists and
// renews the number of its new document afterwards, so that the two cannot collide.

#include "shell/shell.h"
#include "ui/document/headereditor.h"

namespace tarv::sales {

class TF_ModiDateXs : public ui::HeaderEditor {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(const shell::FormContext& c);

    // Edits the header of the pending document; the number it carries afterwards, empty when not saved.
    QString editHeader(const QString& kindCode /* "spxs", "xsth", "xshh" */, const QString& number);
};

} // namespace tarv::sales
