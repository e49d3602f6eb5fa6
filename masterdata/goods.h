#pragma once
// The goods record as the goods editors write it: the checks of a new goods and of a changed one,
// the save of a new goods with its staged units and barcodes and its opening stock, the save of a
// modification with what follows from it, and the reads the editors start from.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarv::masterdata {

// Every field of the goods editors, as typed (the save trims what it stores trimmed).
struct GoodsInput {
    QString goodsNo;   // g_sn
    QString name;      // g_name
    QString className; // 所属类别 as shown; empty: no class chosen
    QString classCode; // gc_sn
    int classCid = 0;  // gc_cid
    QString spec;      // gg_name
    QString colour;    // color_name
    QString barcode;   // g_sptm
    QString unit;      // dw_name
    QString maker;     // g_sccs
    QString remark;    // g_bz
    double purchasePrice = 0; // g_jj
    double salePrice = 0;     // g_sj
    double gradePrices[5] = {0, 0, 0, 0, 0}; // g_sj1 … g_sj5
    double retailPrice = 0;   // g_lsj
    int minStock = 0;         // g_zdkc
    double openingQty = 0;    // 期初库存 (new goods only)
    QString openingWarehouse; // ck_sn of the opening stock
    bool useShelfLife = false;
    double shelfLife = 0;     // g_bzq while useShelfLife
    double discount = 1;      // g_dzll
    bool gift = false;        // g_iszp
    double giftPoints = 0;    // g_zpjf
    bool forbidden = false;   // g_jy (new goods only)
    bool specialPrice = false;   // g_tjsp
    double specialPriceValue = 0; // g_tj
    double memberPrice = 0;      // g_hyj
    bool specialPeriod = false;  // g_tjqx
    QString periodStart, periodEnd; // g_ks, g_js: "yyyy-MM-dd HH:mm:ss"
    bool fixedCost = false;      // g_gdcbj
    int commissionKind = 0;      // g_tclb: 0 不提成, 1 按件数提成, 2 按比例提成, 3 按毛利提成
    double commissionValue = 0;  // g_tc
    bool warnSameName = false;   // 重名提醒
    bool sameCommissionForClass = false; // 当前类别采用相同提成 (modification only)
};

// What a save may go on with: the first refusal, else the questions to ask in order (a No to
// any of them stops the save).
struct GoodsQuestion {
    QString text;
    QString focusOnNo; // objectName of the field to put the focus in after a No; empty: none
};
struct GoodsCheck {
    QString refusal;
    std::vector<GoodsQuestion> questions;
    bool refused() const { return !refusal.isEmpty(); }
};

GoodsCheck checkNewGoods(foundation::Db& db, const GoodsInput& in);
// `id` is the goods' row; the number may be its own or a free one.
GoodsCheck checkGoodsModification(foundation::Db& db, qint64 id, const GoodsInput& in);

struct NewGoodsOutcome {
    QString refusal; // set when another operator took the number meanwhile; nothing written then
    QString goodsNo;
    int unitsDropped = 0;
    int barcodesDropped = 0;
};

// The goods row, the operator's staged units and barcodes that are still unique, and with an
// opening quantity the stock row, the month's totals and the opening ledger row, all or nothing.
NewGoodsOutcome saveNewGoods(foundation::Db& db, const foundation::Session& s, const GoodsInput& in);

// The goods row of a new goods as the editors and the import write it: trimmed texts, short
// codes, the default supplier, every purchase price column from the preset one.
void insertGoodsRow(foundation::Db& db, const GoodsInput& in, const QString& number, double openingQty);
// The opening stock of a new goods in in.openingWarehouse: its stock row, the month's totals and
// the opening ledger row dated five years back, so every later movement follows it.
void bookOpeningStock(foundation::Db& db, const foundation::Session& s, const QString& number, const GoodsInput& in);

// A goods as the modification starts from it, and what its save compares with.
struct LoadedGoods {
    qint64 id = 0;
    GoodsInput input;
    QString oldNo, oldName, oldUnit, oldSpec, oldColour;
    int oldShelfLife = 0;
};
std::optional<LoadedGoods> loadGoods(foundation::Db& db, const QString& goodsNo);

// A goods that lies on a purchase receipt line or has a stock row keeps its number.
bool goodsNumberLocked(foundation::Db& db, const QString& goodsNo);

struct ModificationOutcome {
    QString refusal; // another goods took the number meanwhile; nothing written then
    bool pricesReset = false; // g_scjj and g_pjjj set to the preset purchase price
};
// Steps of the save after the checks, in one transaction.
ModificationOutcome saveGoodsModification(foundation::Db& db, const LoadedGoods& before, const GoodsInput& in);

// The fields 粘贴 starts a new goods from (class, name, spec, unit, colour, minimum stock,
// prices, maker, remark) with the class's next number proposed; none for an unknown id.
std::optional<GoodsInput> goodsCopySource(foundation::Db& db, qint64 id);

// The refusal texts and questions, for the forms and the tests.
inline constexpr auto noClassText = "类别名称必须填写！";
inline constexpr auto noNumberText = "商品编号必须填写！";
inline constexpr auto noNameText = "商品名称必须填写！";
inline constexpr auto noUnitText = "商品单位必须填写！";
inline constexpr auto discountText = "商品折扣必须大于0！";
inline constexpr auto shelfLifeText = "商品保质期不能为负数！";
inline constexpr auto specialPriceText = "商品特价不能为0或负数！";
inline constexpr auto numberTakenText = "商品编号已经存在，请重新输入！";
inline constexpr auto numberTakenModiText = "商品编号已存在！";
inline constexpr auto barcodeTakenQuestion = "商品条码已经存在，确认输入吗？";
inline constexpr auto nameTakenQuestion = "商品名称已经存在，确认输入吗？";
inline constexpr auto nameTakenModiQuestion = "商品名称已经存在，确认修改吗？";
inline constexpr auto zeroPriceQuestion =
    "建立期初库存时，预设价格将作为商品成品价格。您确定是否继续保存？\r\n\r\n点击“是”保存数据，点击“否”修改预设进价。";
inline constexpr auto openingLedgerSupplier = "期初建账";

} // namespace tarv::masterdata
