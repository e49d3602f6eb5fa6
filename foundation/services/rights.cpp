/*
 * Answers whether an operator may do something by reading one character of a rights text stored
 * per role. Both queries follow the same path: the module name is checked against a fixed list, it
 * becomes the column read from qvd_role, and the text found there is tested at a 1-based position.
 * The check for the logged-in operator can first demand a warehouse that lists them. The catalogue
 * gives those same positions their captions, so its order and the stored texts have to agree.
 */
#include "foundation/services/rights.h"

#include "foundation/db/dbo.h"

#include <stdexcept>

namespace tarv::foundation {

namespace {

// The module becomes a column name, so it must be one of ours.
QString moduleColumn(const QString& module)
{
    // These names match the columns in rightsCatalogue(); a module added there but not here would
    // make both rights queries throw.
    static const char* const modules[] = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
    for (const char* m : modules)
        if (module == QLatin1String(m)) return module;
    // A wrong module name raises an exception instead of looking like a right that was not
    // granted.
    throw std::invalid_argument("unknown rights module " + module.toStdString());
}

// With rights "101", position 3 reads index 2 and grants, position 2 refuses, and position 4 lies
// past the end and refuses. An empty text, as when no role row is found, refuses every position.
// The range tests must stay ahead of at(), which needs a valid index.
bool grants(const QString& rights, int position)
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

} // namespace

bool hasRight(Db& db, const Session& s, const QString& module, int position)
{
    // Checked before the warehouse test, so an unknown module throws even for an operator who
    // would be refused anyway.
    const QString column = moduleColumn(module);
    // The administrator role skips only the warehouse test; its rights are still read from its own
    // qvd_role row below.
    if (s.operatorWarehouseBound == QLatin1String("1") && s.operatorRoleNo != QLatin1String(administratorRole)) {
        // ck_asn lists operator numbers, each followed by a comma; match whole numbers only, so
        // that operator 10001 is not taken for 100011.
        const QString bound = getScalar(db, QStringLiteral("SELECT ck_sn FROM qvd_ckxx WHERE instr(',' || ck_asn, ',' || ? || ',') > 0 LIMIT 1"),
                                        {s.operatorNo});
        if (bound.isEmpty()) return false;
    }
    // A column name cannot be bound to a '?', so it is put into the text after moduleColumn has
    // checked it, while the role number is bound. If several rows share r_sn, the lowest id
    // decides.
    const QString rights =
        getScalar(db, QStringLiteral("SELECT %1 FROM qvd_role WHERE r_sn=? ORDER BY id LIMIT 1").arg(column), {s.operatorRoleNo});
    return grants(rights, position);
}

bool operatorHasRight(Db& db, const QString& module, int position, const QString& operatorName)
{
    const QString column = moduleColumn(module);
    // The role is found through the operator's row in qvd_admin. Where operators share a name, the
    // lowest a.id that has a matching role row decides; an operator whose role is gone yields no
    // row in the join.
    const QString rights = getScalar(
        db,
        QStringLiteral("SELECT r.%1 FROM qvd_role r, qvd_admin a WHERE r.r_sn=a.r_sn AND a.a_name=? ORDER BY a.id, r.id LIMIT 1").arg(column),
        {operatorName});
    return grants(rights, position);
}

// Built once, on the first call, and kept until the program ends. Position 17 of kcgl is 修改商品均价; a
// caption inserted before it would make it 18, and texts already stored would then grant the wrong
// right. A caption appended at the end reads as not granted in older, shorter texts.
const QList<RightsModule>& rightsCatalogue()
{
    // The order of the positions is the meaning of every stored rights text: append only.
    static const QList<RightsModule> catalogue = {
        {QStringLiteral("cggl"), QStringLiteral("采购管理"),
         {QStringLiteral("采购进货"), QStringLiteral("采购退货"), QStringLiteral("往来账务"), QStringLiteral("进退货查询"),
          QStringLiteral("当前库存查询"), QStringLiteral("采购进货审核"), QStringLiteral("采购退货审核"), QStringLiteral("商品入库"),
          QStringLiteral("商品入库审核"), QStringLiteral("采购进货取消审核"), QStringLiteral("采购退货取消审核"),
          QStringLiteral("商品入库取消审核"), QStringLiteral("采购订单"), QStringLiteral("采购订单审核"),
          QStringLiteral("采购订单取消审核"), QStringLiteral("允许在采购进货待审核界面添加商品"),
          QStringLiteral("允许删除采购进货待审核单据"), QStringLiteral("采购进货允许增加新商品")}},
        {QStringLiteral("xsgl"), QStringLiteral("销售管理"),
         {QStringLiteral("商品销售"), QStringLiteral("顾客退货"), QStringLiteral("往来账务"), QStringLiteral("销售退货查询"),
          QStringLiteral("当前库存查询"), QStringLiteral("商品出库"), QStringLiteral("商品销售审核"), QStringLiteral("顾客退货审核"),
          QStringLiteral("商品出库审核"), QStringLiteral("快递打印"), QStringLiteral("商品销售取消审核"),
          QStringLiteral("顾客退货取消审核"), QStringLiteral("商品出库取消审核"), QStringLiteral("商品换货"),
          QStringLiteral("商品换货审核"), QStringLiteral("商品换货取消审核"), QStringLiteral("允许修改销售成本价"),
          QStringLiteral("销售订单"), QStringLiteral("销售订单审核"), QStringLiteral("销售订单取消审核"),
          QStringLiteral("允许在商品销售待审核界面添加商品"), QStringLiteral("允许删除商品销售待审核单据"),
          QStringLiteral("允许POS销售")}},
        {QStringLiteral("kcgl"), QStringLiteral("库存管理"),
         {QStringLiteral("库存调拨"), QStringLiteral("库存盘点"), QStringLiteral("库存报损报溢"), QStringLiteral("库存报警查询"),
          QStringLiteral("拆分、捆绑"), QStringLiteral("库存变动情况"), QStringLiteral("库存成本统计"), QStringLiteral("库存调拨审核"),
          QStringLiteral("库存盘点审核"), QStringLiteral("报损报溢审核"), QStringLiteral("拆分捆绑审核"),
          QStringLiteral("库存调拨取消审核"), QStringLiteral("库存盘点取消审核"), QStringLiteral("报损报溢取消审核"),
          QStringLiteral("拆分捆绑取消审核"), QStringLiteral("库存核对"), QStringLiteral("修改商品均价")}},
        {QStringLiteral("wlzk"), QStringLiteral("往来帐款"),
         {QStringLiteral("应收登记"), QStringLiteral("收款登记"), QStringLiteral("应收帐表"), QStringLiteral("应付登记"),
          QStringLiteral("付款登记"), QStringLiteral("应付帐表"), QStringLiteral("应收登记审核"), QStringLiteral("收款登记审核"),
          QStringLiteral("应付登记审核"), QStringLiteral("付款登记审核"), QStringLiteral("修改收付款日期"),
          QStringLiteral("进货发票管理"), QStringLiteral("销售发票管理"), QStringLiteral("进货发票审核"),
          QStringLiteral("销售发票审核")}},
        {QStringLiteral("tjgl"), QStringLiteral("统计报表"),
         {QStringLiteral("进货月报"), QStringLiteral("商品采购统计"), QStringLiteral("业务员采购统计"), QStringLiteral("出库月报"),
          QStringLiteral("商品销售统计"), QStringLiteral("业务员销售统计"), QStringLiteral("库存变动查询"),
          QStringLiteral("库存成本统计"), QStringLiteral("营业分析"), QStringLiteral("商品销售排行"), QStringLiteral("单据查询"),
          QStringLiteral("库存查询"), QStringLiteral("Tarvane统计"), QStringLiteral("POS销售流水账"),
          QStringLiteral("POS商品销售统计"), QStringLiteral("POS销售排行"), QStringLiteral("会员消费统计"),
          QStringLiteral("收银员收银统计"), QStringLiteral("收银员出入款管理"), QStringLiteral("POS销售提成")}},
        {QStringLiteral("rcgl"), QStringLiteral("日常管理"),
         {QStringLiteral("供货商管理"), QStringLiteral("客户综合管理"), QStringLiteral("合同管理"), QStringLiteral("客户借货管理"),
          QStringLiteral("业务员管理"), QStringLiteral("商品调价"), QStringLiteral("报价管理"), QStringLiteral("赠品管理"),
          QStringLiteral("费用及收入"), QStringLiteral("现金银行"), QStringLiteral("固定资产"), QStringLiteral("财务报表"),
          QStringLiteral("库存变动查询"), QStringLiteral("费用及收入审核"), QStringLiteral("现金银行审核")}},
        {QStringLiteral("qtcz"), QStringLiteral("其它操作"),
         {QStringLiteral("商品管理"), QStringLiteral("供货商设置"), QStringLiteral("客户设置"), QStringLiteral("员工设置"),
          QStringLiteral("仓库设置"), QStringLiteral("操作员设置"), QStringLiteral("显示商品成本价"),
          QStringLiteral("允许更改单据日期"), QStringLiteral("显示商品销售价"), QStringLiteral("会员管理"),
          QStringLiteral("系统设置"), QStringLiteral("备份/恢复数据库"), QStringLiteral("查看日志"), QStringLiteral("清除日志"),
          QStringLiteral("商品期初建账"), QStringLiteral("条码打印"), QStringLiteral("报表设计"), QStringLiteral("帐套管理"),
          QStringLiteral("允许设置商品提成")}},
    };
    return catalogue;
}

const RightsModule* rightsModule(const QString& column)
{
    // The pointer returned refers to an element of the static list, so it stays valid and the
    // caller must not delete it. Looping over a copy of the catalogue would leave it dangling.
    for (const RightsModule& m : rightsCatalogue())
        if (m.column == column) return &m;
    return nullptr;
}

} // namespace tarv::foundation
