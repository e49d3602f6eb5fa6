#pragma once
// The goods picker of the goods exchange: several goods, each through the exchange's line editor,
// staged with what is given out and what is taken back, into the new exchange or the pending one
// selected in the window's second tab.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"
#include "shell/shell.h"
#include "ui/document/goodspicker.h"

namespace tarv::sales {

// Exchanges: the sales lists without the warehouse box, every goods through the line editor, the
// staged rows in qvd_tempspxf with the taken-back price in ts_taxdj and quantity in ts_lsj.
extern const ui::GoodsPickerKind salesExchangePicker;

// Copies the operator's staging rows, in the order they were staged, as exchange lines under the
// number; the count.
int copyExchangeStaging(foundation::Db& db, const foundation::Session& s, const QString& number);

class TF_Xshh_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Xshh_Add(const shell::FormContext& c);
};

} // namespace tarv::sales
