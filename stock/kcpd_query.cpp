/*
 * Builds the query tab for audited stocktakes and adds a button that cancels everything booked
 * after the last one. addStocktakeQuery creates the shared tab from stocktakeQueryShape, connects
 * the extra button to cancelAfterLastStocktakeClick and wraps the window's activation hook so that
 * the button follows the cancel right. The click checks the tab's state, then lets the foundation
 * call do the work, with the question passed in as a callback.
 */
#include "stock/kcpd_query.h"

#include "foundation/documents/centre.h"
#include "foundation/services/rights.h"
#include "ui/document/documentwindow.h"
#include "ui/document/stockquery.h"
#include "ui/messages.h"

#include <QPushButton>

namespace tarv::stock {

namespace {

// One constant serves the button's definition, its place in buttonOrder and the findChild lookup;
// if they differed, the lookup would return null.
constexpr auto cancelAllButton = "btnUnChkAll";

QString cancelAllQuestion(const foundation::StocktakeReference& r)
{
    return QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + r.number + QStringLiteral("，开单日期：") + r.date
           + QStringLiteral("，") + QStringLiteral("\r\n\r\n") + QStringLiteral("之后的所有其他业务单据，确认吗？");
}

// The two numbers can differ: with 5 found and 3 cancelled the report reads 共5个单据 and then 取消审核 3
// 个单据.
QString cancelAllReport(const foundation::LaterCancelOutcome& o)
{
    return QStringLiteral("取消审核完成，共") + QString::number(o.found) + QStringLiteral("个单据，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("取消审核 ") + QString::number(o.cancelled) + QStringLiteral(" 个单据。");
}

} // namespace

const ui::StockQueryShape& stocktakeQueryShape()
{
    using ui::ColumnKind;
    // The middle slot of titles, keyCaptions and printColumns is left empty in all three, which
    // keeps the line view at index 2. Fill or drop it in all of them together.
    static const ui::StockQueryShape shape{
        .prefix = "PD",
        .dateCaption = "盘点日期",
        .warehouseCaption = "仓库名称",
        .warehouseInCaption = nullptr,
        .quantityCaption = "盘点数量",
        .titles = {"库存盘点单据表", nullptr, "库存盘点明细表"},
        .rightsModule = "kcgl",
        .cancelRight = 13,
        .keyBox = "tkey3",
        .keyCaptions = {"单据编号信息：", nullptr, "商品名称编号："},
        .printColumns = {{
            {{"gl_djh", "单据号", 32},
             {"pd_rq", "盘点日期", 22},
             {"pd_sl", "盘点数量", 22, ColumnKind::Quantity, true},
             {"kc_sl", "库存数量", 22, ColumnKind::Quantity, true},
             {"cysl", "差异数量", 22, ColumnKind::Quantity, true},
             {"pd_note", "备注", 50},
             {"a_name", "操作员", 20},
             {"pd_checker", "审核人", 20}},
            {},
            {{"gl_djh", "单据号", 30},
             {"pd_rq", "日期", 20},
             {"g_sn", "商品编号", 24},
             {"g_name", "商品名称", 40},
             {"dw_name", "单位", 12},
             {"gg_name", "规格型号", 24},
             {"color_name", "颜色", 16},
             {"pd_sl", "盘点数量", 20, ColumnKind::Quantity, true},
             {"kc_sl", "库存数量", 20, ColumnKind::Quantity, true},
             {"cysl", "差异数量", 20, ColumnKind::Quantity, true},
             {"pd_chkrq", "审核日期", 20},
             {"a_name", "操作员", 18},
             {"pd_checker", "审核人", 18}},
        }},
        .counts = true,
        .names = {.periodFrom = "tdate31",
                  .periodTo = "tdate32",
                  .periodBox = "btnMenu3",
                  .periodCaption = "查询日期：",
                  .keyLabel = "lDisp",
                  .search = "btnSearch3",
                  .view = "btn_ChaKan4",
                  .exportButton = "btn_Export4",
                  .print = "btn_Prin4",
                  .exit = "btn_Exit4"},
        .buttonOrder = {"btn_ChaKan4", "btn_UnChk", cancelAllButton, "btn_Prin4", "btn_Export4", "btn_Exit4"},
        .extraButtons = {{.name = cancelAllButton, .caption = "取消盘点之后的全部单据"}},
        .visitKeepsPeriod = true,
        // Quantities only: whoever may see the list may print it.
        .printShowsCosts = false,
        .menuView = "查看单据(&Y)",
        .menuCancel = "取消审核(&Z)",
    };
    return shape;
}

ui::StockQueryTab* addStocktakeQuery(ui::DocumentWindow& window, foundation::Db& db, foundation::Session& s, ui::DocumentWindowHooks& hooks)
{
    // addTo comes first because the button is looked up in the tab it returns, and the hook
    // wrapped below is whatever hooks.activated holds after it. That earlier hook is moved into
    // the new one and runs first.
    ui::StockQueryTab* query = ui::StockQueryTab::addTo(window, db, s, stocktakeQueryShape(), "库存盘点查询", hooks);
    auto* all = query->findChild<QPushButton*>(QLatin1String(cancelAllButton));
    // The tab is the context object, so the connection ends with it. db and s are captured by
    // reference and must outlive the tab.
    QObject::connect(all, &QPushButton::clicked, query, [query, &db, &s] { cancelAfterLastStocktakeClick(*query, db, s); });
    hooks.activated = [query, all, &db, &s, restart = std::move(hooks.activated)] {
        restart();
        all->setVisible(foundation::hasRight(db, s, QStringLiteral("kcgl"), 13));
    };
    return query;
}

void cancelAfterLastStocktakeClick(ui::StockQueryTab& tab, foundation::Db& db, foundation::Session& s)
{
    // The single cancel's button carries the right and greys while nothing is listed.
    if (!tab.btn_UnChk->isEnabled()) return;
    // The cancel is offered from the document view only; the line view gets a notice instead.
    if (!tab.kind().views[static_cast<std::size_t>(tab.view())].documents) {
        ui::msg().notice(QString::fromUtf8(ui::stockCancelOnlyDocumentsText));
        return;
    }
    // The rows only gate the click. No selected row is passed on, since the run starts from the
    // last audited stocktake.
    if (!tab.hasRows()) return;
    bool confirmed = false;
    ui::MessagePrompter ask;
    // The callback stores the answer as well as returning it. If the user says no, or the question
    // is never reached, confirmed stays false and no report follows.
    const foundation::LaterCancelOutcome o =
        foundation::cancelAfterLastStocktake(db, s, ask, [&confirmed](const foundation::StocktakeReference& r) {
            return confirmed = ui::msg().confirm(cancelAllQuestion(r));
        });
    if (confirmed) ui::msg().notice(cancelAllReport(o));
}

} // namespace tarv::stock
