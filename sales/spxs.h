#pragma once
// The sales document window (商品销售): a new sale entered line by line for one customer, and the
// sales that wait for their audit.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::sales {

const ui::DocumentWindowKind& salesWindowKind();

class TF_Spxs : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(const shell::FormContext& context);

    // The handlers offered for the chosen customer: its own salesmen first when they are bound.
    void fillHandlers();

private:
    foundation::Db& db_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::sales
