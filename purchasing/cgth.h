#pragma once
// The purchase return window: the receipt window's design on the return's descriptor, and the
// whole return of one audited receipt that the query centre starts.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/wholereturn.h"

namespace tarv::purchasing {

const ui::DocumentWindowKind& returnWindowKind();

class TF_Cgth : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(const shell::FormContext& c);

    // "整单退货" of the window: the query centre in return mode.
    void btnZdthClick();

    QPushButton* btnZdth = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::FormRegistry& forms_;
};

using ui::WholeReturn;

// The query centre's "整单退货" of the receipt `number` (refusals, copy, the return window).
WholeReturn startWholeReturn(shell::FormRegistry& forms, const QString& number);

// Every line of the receipt, in id order, as the operator's lines of the return `number`; the
// count copied.
int copyReceiptLinesToReturn(foundation::Db& db, const foundation::Session& s, const QString& receipt, const QString& number);

} // namespace tarv::purchasing
