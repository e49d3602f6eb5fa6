#pragma once
// A statement written once for every kind: each "{name}" of the pattern becomes the table or
// column the kind names for it. The names are the kind's fields (kinds.h), one placeholder each:
//
//     kindSql(k, "SELECT {quantity} FROM {lines} WHERE {lineNumber}=?")
//         sale:      SELECT ls_sl FROM qvd_lsxssp WHERE gl_djh=?
//         stocktake: SELECT pd_sl FROM qvd_kcpdsp WHERE gl_djh=?
//
// | placeholders                                              | fields of DocumentKind          |
// |-----------------------------------------------------------|---------------------------------|
// | {header} {number} {date} {status} {checker} {checkDate}   | the same names                  |
// | {warehouse} {warehouseIn} {staff} {party}                 | the same names                  |
// | {headerGoods} {headerQuantity} {headerCost}               | the same names                  |
// | {payable} {paid} {invoiced} {invoiceNo} {account} {note}  | the same names                  |
// | {quantityTotal} {bookTotal} {settlement} {discount}       | the same names (the header's)   |
// | {freight} {packing} {freightPayer} {sourceNo}             | the same names                  |
// | {settledLater} {clearedOnCancel} {allMoved}               | the same names                  |
// | {wholeReturnFlag} {wholeReturnNo}                         | wholeReturn.flag, .returnNo     |
// | {orderLines} {orderCompleted}                             | orders.lines, .completed        |
// | {laterStepTable} {laterStepColumn}                        | laterStep.table, .column        |
// | {lines} {lineNumber}                                      | the same names                  |
// | {quantity} {baseQuantity} {price} {taxRate} {taxPrice}    | line.<the same names>           |
// | {lineDiscount} {lineWarehouse}                            | line.discount, line.warehouse   |
// | {amount} {taxAmount} {total} {remark} {moved} {cancelled} | line.<the same names>           |
// | {unitCost} {baseCost} {totalCost} {retailPrice} {factor}  | line.<the same names>           |
// | {gift} {productionDate} {salePrice} {bookQuantity}        | line.<the same names>           |
// | {bookStock} {takenBackQuantity} {takenBackPrice}          | line.<the same names>           |
// | {unit} {barcode} {barcodeRemark}                          | line.<the same names>           |
// | {priceColumn}                                             | linePolicy.priceColumn (goods)  |
// | {goodsCounter} {checkedStock} {staffFlag}                 | goodsCounter, stockCheck.stock, |
// |                                                           | staffPicker.flag                |
// | {partyTable} {partyKey} {partyName}                       | partyTable(side): table, key,   |
// |                                                           | name                            |
//
// A placeholder of a column the kind lacks (nullptr) throws std::invalid_argument: the statement
// is not one for that kind. A status kept as text (statusAsText) is compared as the number it
// holds: "coalesce({status},0)" becomes "coalesce(CAST(xj_chk AS INTEGER),0)".
//
// A statement over two kinds names the second one's fields behind a role of the caller's choice,
// "{order.lines}"; names that are no kind's (an order source's link columns) come as `own`, as
// sqlWithNames takes them. Any other "{...}" stays as it is, for the caller to fill.

#include "foundation/db/dbo.h"

namespace tarv::foundation {

struct DocumentKind;

// The second kind of a statement and the role its placeholders carry: {"order", orderKind}.
struct KindAs {
    const char* role;
    const DocumentKind& kind;
};

QString kindSql(const DocumentKind& k, const char* pattern, SqlNames own = {});
QString kindSql(const DocumentKind& k, const KindAs& other, const char* pattern, SqlNames own = {});

} // namespace tarv::foundation
