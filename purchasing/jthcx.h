#pragma once
// 进退货查询: the audited purchase receipts and returns of a period as documents, as goods totals
// and as ledger detail; viewing and printing them, cancelling audits, the whole return of a
// receipt and the payment against one document.

#include "foundation/documents/centre.h"
#include "masterdata/querycentre.h"

namespace tarv::purchasing {

const masterdata::QueryCentreKind& purchaseCentreKind();

class TF_Jthcx : public masterdata::QueryCentre {
    Q_OBJECT
public:
    explicit TF_Jthcx(const shell::FormContext& c);

    void btnAllDJClick();
    void btnJhdClick();
    void btnThdClick();
    void btnRQkClick();

    ui::Grid* cxGrid2View = nullptr; // documents
    ui::Grid* cxGrid3View = nullptr; // the document's ledger rows
    ui::Grid* cxGrid4View = nullptr; // goods summary
    ui::Grid* cxGrid5View = nullptr; // the goods' ledger rows
    ui::Grid* cxGrid6View = nullptr; // detail
};

} // namespace tarv::purchasing
