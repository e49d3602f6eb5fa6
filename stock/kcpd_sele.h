#pragma once
// The count dialog of the stocktake: one goods with its stock in the warehouse and the count, for
// a goods being picked, a staged count, or a line of the new or a pending document.

#include "shell/shell.h"
#include "ui/document/costlinedialog.h"

namespace tarv::stock {

class TF_Kcpd_Sele : public ui::CostLineDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(const shell::FormContext& c);
};

} // namespace tarv::stock
