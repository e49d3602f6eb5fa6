#pragma once
// The header of a pending sales order: its date (and with it its number), customer, warehouse and
// handling employee. Opened by the order window's pending tab on the selected order; the window
// refreshes its lists and renews the number of its new order afterwards.

#include "shell/shell.h"
#include "ui/document/headereditor.h"

namespace tarv::sales {

class TF_Spdd_Modi : public ui::HeaderEditor {
    Q_OBJECT
public:
    explicit TF_Spdd_Modi(const shell::FormContext& c);

    // Edits the header of the pending order; the number it carries afterwards, empty when not saved.
    QString editHeader(const QString& number);
};

} // namespace tarv::sales
