#pragma once
// 销售退货查询: the audited sales, exchanges and customer returns of a period as documents, as goods
// totals, as ledger detail and as a daily chart; viewing and printing them, cancelling audits,
// the whole return of a sale, the receipt against one document and its waybill.

#include "foundation/documents/centre.h"
#include "masterdata/querycentre.h"

namespace tarv::sales {

class SalesChartPage;

const masterdata::QueryCentreKind& salesCentreKind();

class TF_Xsdjcx : public masterdata::QueryCentre {
    Q_OBJECT
public:
    explicit TF_Xsdjcx(const shell::FormContext& c);

    static constexpr View Chart = View::Extra; // 日销售统计图

    ui::Grid* cxGrid2View = nullptr; // documents (Q_Lsxsd)
    ui::Grid* cxGrid3View = nullptr; // the document's ledger rows
    ui::Grid* cxGrid4View = nullptr; // goods summary
    ui::Grid* cxGrid1View = nullptr; // the goods' ledger rows
    ui::Grid* cxGrid5View = nullptr; // detail
    QRadioButton* rTjt = nullptr;
    SalesChartPage* chartPage = nullptr;
};

} // namespace tarv::sales
