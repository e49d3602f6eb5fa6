#pragma once
// placeholder until the template dialog lands
#include "foundation/documents/entry.h"
#include "shell/shell.h"
#include "ui/formkit.h"

namespace tarv::stock {

class TF_Cfkb_Import : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Import(const shell::FormContext& c);
    bool apply(const foundation::DocumentKind& kind, foundation::DocumentEntry& entry, QString& goods, double& quantity);
};

} // namespace tarv::stock
