#pragma once
// The customer return window (顾客退货): goods a customer brings back into one warehouse, entered
// line by line or as the whole of one audited sale, and the returns that wait for their audit.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/wholereturn.h"

namespace tarv::sales {

const ui::DocumentWindowKind& salesReturnWindowKind();

class TF_Xsth : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Xsth(const shell::FormContext& c);

    // "整单退货(F7)": the sales query centre in return mode.
    void btnZdthClick();

    QPushButton* btnZdth = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    foundation::Db& db_;
    shell::FormRegistry& forms_;
};

// The sales query centre's "整单退货" of the sale `number` (refusals, copy, the return window).
ui::WholeReturn startSalesWholeReturn(shell::FormRegistry& forms, const QString& number);

} // namespace tarv::sales
