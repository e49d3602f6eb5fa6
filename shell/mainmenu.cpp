/*
 * Keeps the main window's menu as constant tables and answers questions on it: which row belongs
 * to a control, which row says what it opens, and whether the operator may open that. The
 * visibility rules are plain functions over the settings, stored in the rows as pointers, so
 * buttons and background pictures follow the same conditions. A caller that wants to open
 * something resolves the row with openingOf first and passes the result to gateOpens. That order
 * matters, because a repeating row carries no module and gateOpens would let it through. The
 * tables are const, so pointers and references into them stay valid while the program runs.
 */
#include "shell/mainmenu.h"

#include "foundation/services/rights.h"

namespace tarv::shell {

using foundation::isOn;
using foundation::SystemParameters;

namespace {

using P = Panel;
using A = MenuAction;

// Purchasing by stock-in and purchase orders, sales by stock-out and sales orders.
bool noPurchaseOrders(const SystemParameters& s) { return !isOn(s.purchaseOrdersEnabled); }
// The opposite of the rule above, so exactly one of them holds. The order button btn_Menu1_Btn8
// and the purchase button btn_Menu1_Btn1 both sit at x 49, y 8, and this pair of rules keeps one
// from covering the other.
bool purchaseOrders(const SystemParameters& s) { return isOn(s.purchaseOrdersEnabled); }
// With orders off, purchasing stands at x 49 and this rule adds stock-in, btn_Menu1_Btn6, at 198,
// with returns at 348. When stock-in is off too, 198 stays empty. Orders must be tested here as
// well, since with them on the row needs four places and btn_Menu1_BtnA shows stock-in instead.
bool stockInOnly(const SystemParameters& s) { return isOn(s.stockInEnabled) && !isOn(s.purchaseOrdersEnabled); }
// The order button has taken x 49, so purchasing appears at 198 through btn_Menu1_Btn7, a repeat
// of btn_Menu1_Btn1. That is the place stock-in has under stockInOnly; the two rules cannot hold
// together.
bool purchaseOrdersOnly(const SystemParameters& s) { return !isOn(s.stockInEnabled) && isOn(s.purchaseOrdersEnabled); }
// Both settings on give the top row four buttons: orders at 49, purchasing at 148, stock-in at
// 248, returns at 348. The middle two are repeats, because a row holds one position: a button that
// moves with a setting needs a second row with its own rule.
bool stockInAndPurchaseOrders(const SystemParameters& s) { return isOn(s.stockInEnabled) && isOn(s.purchaseOrdersEnabled); }
// Chooses a background picture, no button. Together with stockInOrOrdersAlone and
// stockInAndPurchaseOrders it splits the four combinations of the two settings without overlap, so
// the purchasing panel has one picture for each.
bool neitherStockInNorOrders(const SystemParameters& s) { return !isOn(s.stockInEnabled) && !isOn(s.purchaseOrdersEnabled); }
// Two differing answers mean exactly one setting is on: on/off and off/on give true, on/on and
// off/off give false. In both true cases the row's buttons stand at 49, 198 and 348, so one
// picture serves them.
bool stockInOrOrdersAlone(const SystemParameters& s) { return isOn(s.stockInEnabled) != isOn(s.purchaseOrdersEnabled); }
// Without sales orders the top row of the sales panel has selling at x 24, exchange at 217 and
// returns at 415.
bool noSalesOrders(const SystemParameters& s) { return !isOn(s.salesOrdersEnabled); }
// With sales orders the order button takes x 24, selling goes to 148 and exchange to 282 through
// repeating rows, while returns stay at 415. A further button in this row needs a place that is
// free under both rules, or a rule of its own.
bool salesOrders(const SystemParameters& s) { return isOn(s.salesOrdersEnabled); }
// Governs the stock-out button alone; the sales pictures are chosen by salesOrders and
// noSalesOrders, so this setting leaves the background as it is.
bool stockOut(const SystemParameters& s) { return isOn(s.stockOutEnabled); }
// Waybill printing, btn_Menu2_Btn2, and the stock query, btn_Menu2_Btn7, share x 415, y 349; this
// rule and the next decide which of them is seen.
bool waybills(const SystemParameters& s) { return isOn(s.waybillPrintEnabled); }
// Hides the stock query button when waybills are on, yet img_Menu2_Cangku repeats that row and has
// no rule itself. The query therefore stays within reach through the warehouse picture: openingOf
// reads the row whether or not its button is visible.
bool noWaybills(const SystemParameters& s) { return !isOn(s.waybillPrintEnabled); }
// The same kind of exchange on the statistics panel: the payment query btn_Menu4_BtnC and the
// stock change query btn_Menu4_Btn5 share x 78, y 176.
bool mobilePay(const SystemParameters& s) { return isOn(s.mobilePayEnabled); }
// While mobile payment hides btn_Menu4_Btn5, its row must still stay in the table, because
// img_Menu4_Cangku repeats it.
bool noMobilePay(const SystemParameters& s) { return !isOn(s.mobilePayEnabled); }
// Shows the purchase and sales invoice buttons, at x 26 and 413 on y 170, and the receivables
// picture that goes with them.
bool invoices(const SystemParameters& s) { return isOn(s.invoiceEnabled); }
// Chooses only the other receivables picture; no button moves into the invoice buttons' places
// when invoices are off.
bool noInvoices(const SystemParameters& s) { return !isOn(s.invoiceEnabled); }

// Designated initialisers must keep the field order of MenuEntry. A row either says what it does
// itself or names another control in repeats, and then that row's form, rights, refusal and
// captions count. One form may have several rows with different gates: TF_Kccx opens by right 5 of
// cggl, but by right 6 of kcgl under another caption, so turning such a row into a repeat would
// change who may open it. Top-bar and till-report rows also leave x at -1, so placing a control
// takes its panel too. In the till captions "&T" marks the shortcut key.
const std::vector<MenuEntry> menuTable = {
    // Top bar
    {.control = "btn_Bqjl", .panel = P::TopBar, .caption = "便签记录", .form = "TF_Bqjl"},
    {.control = "btn_Hbgl", .panel = P::TopBar, .caption = "更换操作员", .form = "TF_Login", .action = A::ChangeOperator},
    {.control = "btn_Djcx", .panel = P::TopBar, .caption = "单据查询", .form = "TF_Djcx", .module = "tjgl", .rights = {11}, .refusal = "单据查询！"},
    {.control = "btn_Xsfx", .panel = P::TopBar, .caption = "销售分析", .repeats = "btn_Menu4_BtnA"},
    {.control = "btn_Kcgl", .panel = P::TopBar, .caption = "库存查询", .form = "TF_Kccx2", .module = "tjgl", .rights = {12}, .refusal = "库存查询！"},
    {.control = "btn_Rjbz", .panel = P::TopBar, .caption = "软件帮助", .form = "TF_Rjbz"},
    {.control = "btn_Tcxt", .panel = P::TopBar, .caption = "退出系统", .action = A::Exit},

    // Purchasing
    {.control = "btn_Menu1_Btn1", .panel = P::Purchasing, .caption = "采购进货", .form = "TF_Cgjh", .module = "cggl", .rights = {1, 6, 10}, .refusal = "采购进货！", .handOver = "0", .shown = noPurchaseOrders, .x = 49, .y = 8},
    {.control = "btn_Menu1_Btn7", .panel = P::Purchasing, .caption = "采购进货", .shown = purchaseOrdersOnly, .repeats = "btn_Menu1_Btn1", .x = 198, .y = 8},
    {.control = "btn_Menu1_Btn9", .panel = P::Purchasing, .caption = "采购进货", .shown = stockInAndPurchaseOrders, .repeats = "btn_Menu1_Btn1", .x = 148, .y = 8},
    {.control = "btn_Menu1_Btn2", .panel = P::Purchasing, .caption = "采购退货", .form = "TF_Cgth", .module = "cggl", .rights = {2, 7, 11}, .refusal = "采购退货！", .x = 348, .y = 8},
    {.control = "btn_Menu1_Btn3", .panel = P::Purchasing, .caption = "往来账务", .form = "TF_WlzwGhs", .module = "cggl", .rights = {3}, .refusal = "往来账务！", .formCaption = "往来账务(供货商)", .x = 49, .y = 302},
    {.control = "btn_Menu1_Btn4", .panel = P::Purchasing, .caption = "进退货查询", .form = "TF_Jthcx", .module = "cggl", .rights = {4}, .refusal = "进退货查询！", .x = 198, .y = 302},
    {.control = "btn_Menu1_Btn5", .panel = P::Purchasing, .caption = "当前库存查询", .form = "TF_Kccx", .module = "cggl", .rights = {5}, .refusal = "当前库存查询！", .formCaption = "当前库存查询", .x = 348, .y = 302},
    {.control = "img_Menu1_Cangku", .panel = P::Purchasing, .caption = "仓库", .repeats = "btn_Menu1_Btn5", .x = 198, .y = 153},
    {.control = "btn_Menu1_Btn6", .panel = P::Purchasing, .caption = "商品入库", .form = "TF_Cgrk", .module = "cggl", .rights = {8, 9, 12}, .refusal = "商品入库！", .shown = stockInOnly, .x = 198, .y = 8},
    {.control = "btn_Menu1_BtnA", .panel = P::Purchasing, .caption = "商品入库", .shown = stockInAndPurchaseOrders, .repeats = "btn_Menu1_Btn6", .x = 248, .y = 8},
    {.control = "btn_Menu1_Btn8", .panel = P::Purchasing, .caption = "采购订单", .form = "TF_Cgd", .module = "cggl", .rights = {13, 14, 15}, .refusal = "采购订单！", .handOver = "0", .shown = purchaseOrders, .x = 49, .y = 8},
    {.control = "btn_Menu1_Right1", .panel = P::Purchasing, .caption = "商品管理", .repeats = "btn_Menu6_Btn1"},
    {.control = "btn_Menu1_Right2", .panel = P::Purchasing, .caption = "供货商设置", .repeats = "btn_Menu6_Btn2"},
    {.control = "btn_Menu1_Right3", .panel = P::Purchasing, .caption = "仓库设置", .repeats = "btn_Menu6_Btn5"},
    {.control = "btn_Menu1_Right4", .panel = P::Purchasing, .caption = "员工设置", .repeats = "btn_Menu6_Btn7"},
    {.control = "btn_Menu1_Right5", .panel = P::Purchasing, .caption = "更换皮肤", .form = "TF_Skin"},

    // Sales
    {.control = "btn_Menu2_Btn1", .panel = P::Sales, .caption = "商品销售", .form = "TF_Spxs", .module = "xsgl", .rights = {1, 7, 11}, .refusal = "商品销售！", .handOver = "0", .shown = noSalesOrders, .x = 24, .y = 7},
    {.control = "btn_Menu2_BtnA", .panel = P::Sales, .caption = "商品销售", .shown = salesOrders, .repeats = "btn_Menu2_Btn1", .x = 148, .y = 7},
    {.control = "btn_Menu2_Btn2", .panel = P::Sales, .caption = "快递打印", .form = "TF_Kdddy", .module = "xsgl", .rights = {10}, .refusal = "快递打印！", .shown = waybills, .x = 415, .y = 349},
    {.control = "btn_Menu2_Btn3", .panel = P::Sales, .caption = "商品出库", .form = "TF_Spck", .module = "xsgl", .rights = {6, 9, 13}, .refusal = "商品出库！", .shown = stockOut, .x = 365, .y = 168},
    {.control = "btn_Menu2_Btn4", .panel = P::Sales, .caption = "顾客退货", .form = "TF_Xsth", .module = "xsgl", .rights = {2, 8, 12}, .refusal = "顾客退货！", .x = 415, .y = 7},
    {.control = "btn_Menu2_Btn5", .panel = P::Sales, .caption = "往来账务", .form = "TF_WlzwKh", .module = "xsgl", .rights = {3}, .refusal = "往来账务！", .formCaption = "往来账务(客户)", .x = 24, .y = 349},
    {.control = "btn_Menu2_Btn6", .panel = P::Sales, .caption = "销售退货查询", .form = "TF_Xsdjcx", .module = "xsgl", .rights = {4}, .refusal = "销售退货查询！", .x = 210, .y = 349},
    {.control = "btn_Menu2_Btn7", .panel = P::Sales, .caption = "当前库存查询", .form = "TF_Kccx", .module = "xsgl", .rights = {5}, .refusal = "当前库存查询！", .formCaption = "当前库存查询", .shown = noWaybills, .x = 415, .y = 349},
    {.control = "img_Menu2_Cangku", .panel = P::Sales, .caption = "仓库", .repeats = "btn_Menu2_Btn7", .x = 217, .y = 168},
    {.control = "btn_Menu2_Btn8", .panel = P::Sales, .caption = "商品换货", .form = "TF_Xshh", .module = "xsgl", .rights = {14, 15, 16}, .refusal = "商品换货！", .shown = noSalesOrders, .x = 217, .y = 7},
    {.control = "btn_Menu2_Btn9", .panel = P::Sales, .caption = "商品换货", .shown = salesOrders, .repeats = "btn_Menu2_Btn8", .x = 282, .y = 7},
    {.control = "btn_Menu2_BtnB", .panel = P::Sales, .caption = "销售订单", .form = "TF_Spdd", .module = "xsgl", .rights = {18, 19, 20}, .refusal = "销售订单！", .shown = salesOrders, .x = 24, .y = 7},
    {.control = "btn_Menu2_Right1", .panel = P::Sales, .caption = "商品管理", .repeats = "btn_Menu6_Btn1"},
    {.control = "btn_Menu2_Right2", .panel = P::Sales, .caption = "客户设置", .repeats = "btn_Menu6_Btn6"},
    {.control = "btn_Menu2_Right3", .panel = P::Sales, .caption = "仓库设置", .repeats = "btn_Menu6_Btn5"},
    {.control = "btn_Menu2_Right4", .panel = P::Sales, .caption = "员工设置", .repeats = "btn_Menu6_Btn7"},
    {.control = "btn_Menu2_Right5", .panel = P::Sales, .caption = "更换皮肤", .form = "TF_Skin"},

    // Stock
    {.control = "btn_Menu3_Btn1", .panel = P::Stock, .caption = "库存调拨", .form = "TF_Kcdb", .module = "kcgl", .rights = {1, 8, 12}, .refusal = "库存调拨！", .x = 48, .y = 7},
    {.control = "btn_Menu3_Btn2", .panel = P::Stock, .caption = "拆分、捆绑", .form = "TF_Cfkb", .module = "kcgl", .rights = {5, 11, 15}, .refusal = "拆分、捆绑！", .x = 198, .y = 7},
    {.control = "btn_Menu3_Btn3", .panel = P::Stock, .caption = "库存报损报溢", .form = "TF_Bsby", .module = "kcgl", .rights = {3, 10, 14}, .refusal = "库存报损报溢！", .x = 348, .y = 7},
    {.control = "btn_Menu3_Btn4", .panel = P::Stock, .caption = "库存盘点", .form = "TF_Kcpd", .module = "kcgl", .rights = {2, 9, 13}, .refusal = "库存盘点！", .x = 48, .y = 302},
    {.control = "btn_Menu3_Btn5", .panel = P::Stock, .caption = "库存变动情况", .form = "TF_Kccx", .module = "kcgl", .rights = {6}, .refusal = "库存变动情况！", .formCaption = "库存商品变动查询", .x = 198, .y = 302},
    {.control = "img_Menu3_Cangku", .panel = P::Stock, .caption = "仓库", .repeats = "btn_Menu3_Btn5", .x = 198, .y = 153},
    {.control = "btn_Menu3_Btn6", .panel = P::Stock, .caption = "库存报警查询", .form = "TF_Kcbj", .module = "kcgl", .rights = {4}, .refusal = "库存报警查询！", .x = 348, .y = 302},
    {.control = "btn_Menu3_Right1", .panel = P::Stock, .caption = "商品管理", .repeats = "btn_Menu6_Btn1"},
    {.control = "btn_Menu3_Right2", .panel = P::Stock, .caption = "仓库设置", .repeats = "btn_Menu6_Btn5"},
    {.control = "btn_Menu3_Right3", .panel = P::Stock, .caption = "库存成本统计", .form = "TF_Kccb", .module = "kcgl", .rights = {7}, .refusal = "库存成本统计！"},
    {.control = "btn_Menu3_Right4", .panel = P::Stock, .caption = "更换皮肤", .form = "TF_Skin"},

    // Receivables and payables
    {.control = "btn_Menu8_Btn1", .panel = P::Receivables, .caption = "应收登记", .form = "TF_Yskdj", .module = "wlzk", .rights = {1}, .refusal = "应收登记！", .x = 26, .y = 7},
    {.control = "btn_Menu8_Btn2", .panel = P::Receivables, .caption = "收款登记", .form = "TF_Ysksk", .module = "wlzk", .rights = {2}, .refusal = "收款登记！", .x = 217, .y = 7},
    {.control = "btn_Menu8_Btn3", .panel = P::Receivables, .caption = "应收帐表", .form = "TF_Yskgl", .module = "wlzk", .rights = {3}, .refusal = "应收帐表！", .x = 413, .y = 7},
    {.control = "btn_Menu8_Btn4", .panel = P::Receivables, .caption = "应付登记", .form = "TF_Yfkdj", .module = "wlzk", .rights = {4}, .refusal = "应付登记！", .x = 26, .y = 351},
    {.control = "btn_Menu8_Btn5", .panel = P::Receivables, .caption = "付款登记", .form = "TF_Yfkfk", .module = "wlzk", .rights = {5}, .refusal = "付款登记！", .x = 217, .y = 351},
    {.control = "btn_Menu8_Btn6", .panel = P::Receivables, .caption = "应付帐表", .form = "TF_Yfkgl", .module = "wlzk", .rights = {6}, .refusal = "应付帐表！", .x = 413, .y = 351},
    {.control = "btn_Menu8_Btn7", .panel = P::Receivables, .caption = "进货发票", .form = "TF_Fpcg", .module = "wlzk", .rights = {12}, .refusal = "进货发票！", .shown = invoices, .x = 26, .y = 170},
    {.control = "btn_Menu8_Btn8", .panel = P::Receivables, .caption = "销售发票", .form = "TF_Fpxs", .module = "wlzk", .rights = {13}, .refusal = "销售发票！", .shown = invoices, .x = 413, .y = 170},
    {.control = "img_Menu8_Cangku", .panel = P::Receivables, .caption = "仓库", .repeats = "btn_Menu3_Btn5", .x = 217, .y = 170},
    {.control = "btn_Menu8_Right1", .panel = P::Receivables, .caption = "费用及收入", .repeats = "btn_Menu5_Right1"},
    {.control = "btn_Menu8_Right2", .panel = P::Receivables, .caption = "现金银行", .repeats = "btn_Menu5_Right2"},
    {.control = "btn_Menu8_Right3", .panel = P::Receivables, .caption = "固定资产", .repeats = "btn_Menu5_Right3"},
    {.control = "btn_Menu8_Right4", .panel = P::Receivables, .caption = "财务报表", .repeats = "btn_Menu5_Right4"},

    // Statistics
    {.control = "btn_Menu4_Btn1", .panel = P::Statistics, .caption = "进货月报", .form = "TF_Rkrbyb", .module = "tjgl", .rights = {1}, .refusal = "进货月报！", .x = 203, .y = 11},
    {.control = "btn_Menu4_Btn2", .panel = P::Statistics, .caption = "商品采购统计", .form = "TF_Spcgtj", .module = "tjgl", .rights = {2}, .refusal = "商品采购统计！", .x = 332, .y = 10},
    {.control = "btn_Menu4_Btn3", .panel = P::Statistics, .caption = "业务员采购统计", .form = "TF_Ywycgtj", .module = "tjgl", .rights = {3}, .refusal = "业务员采购统计！", .x = 462, .y = 10},
    {.control = "btn_Menu4_Btn4", .panel = P::Statistics, .caption = "库存成本统计", .form = "TF_Kccb", .module = "tjgl", .rights = {8}, .refusal = "库存成本统计！", .x = 454, .y = 176},
    {.control = "btn_Menu4_Btn5", .panel = P::Statistics, .caption = "库存变动查询", .form = "TF_Kccx", .module = "tjgl", .rights = {7}, .refusal = "库存变动查询！", .formCaption = "库存商品变动查询", .shown = noMobilePay, .x = 78, .y = 176},
    {.control = "img_Menu4_Cangku", .panel = P::Statistics, .caption = "仓库", .repeats = "btn_Menu4_Btn5", .x = 270, .y = 176},
    {.control = "btn_Menu4_Btn6", .panel = P::Statistics, .caption = "出库月报", .form = "TF_Ckrbyb", .module = "tjgl", .rights = {4}, .refusal = "出库月报！", .x = 22, .y = 353},
    {.control = "btn_Menu4_Btn7", .panel = P::Statistics, .caption = "业务员销售统计", .form = "TF_Ywyxstj", .module = "tjgl", .rights = {6}, .refusal = "业务员销售统计！", .x = 222, .y = 353},
    {.control = "btn_Menu4_Btn8", .panel = P::Statistics, .caption = "商品销售统计", .form = "TF_Spxstj", .module = "tjgl", .rights = {5}, .refusal = "商品销售统计！", .x = 315, .y = 353},
    {.control = "btn_Menu4_Btn9", .panel = P::Statistics, .caption = "商品销售排行", .form = "TF_Spxsph", .module = "tjgl", .rights = {10}, .refusal = "商品销售排行！", .x = 414, .y = 353},
    {.control = "btn_Menu4_BtnA", .panel = P::Statistics, .caption = "营业分析", .form = "TF_Yyfx", .module = "tjgl", .rights = {9}, .refusal = "营业分析！", .x = 510, .y = 353},
    {.control = "btn_Menu4_BtnB", .panel = P::Statistics, .caption = "POS报表", .action = A::TillReportsMenu, .x = 115, .y = 353},
    {.control = "btn_Menu4_BtnC", .panel = P::Statistics, .caption = "微信支付宝查询", .form = "TF_Wxcx", .module = "tjgl", .rights = {20}, .refusal = "微信支付宝查询！", .shown = mobilePay, .x = 78, .y = 176},
    {.control = "btn_Menu4_BtnJ", .panel = P::Statistics, .caption = "Tarvane统计", .form = "TF_Qvdtj", .module = "tjgl", .rights = {13}, .refusal = "Tarvane统计！", .x = 75, .y = 10},
    {.control = "btn_Menu4_Right1", .panel = P::Statistics, .caption = "商品管理", .repeats = "btn_Menu6_Btn1"},
    {.control = "btn_Menu4_Right2", .panel = P::Statistics, .caption = "供货商设置", .repeats = "btn_Menu6_Btn2"},
    {.control = "btn_Menu4_Right3", .panel = P::Statistics, .caption = "客户设置", .repeats = "btn_Menu6_Btn6"},
    {.control = "btn_Menu4_Right4", .panel = P::Statistics, .caption = "更换皮肤", .form = "TF_Skin"},

    // The till-reports menu of btn_Menu4_BtnB
    {.control = "btn_Poslsz", .panel = P::TillReports, .caption = "POS销售流水账(&T)", .form = "TF_Posxs_Lsz", .module = "tjgl", .rights = {14}, .refusal = "POS销售流水账！"},
    {.control = "btn_Posxstj", .panel = P::TillReports, .caption = "POS商品销售统计(&U)", .form = "TF_Posxs_Tj", .module = "tjgl", .rights = {15}, .refusal = "POS商品销售统计！"},
    {.control = "btn_Posxsph", .panel = P::TillReports, .caption = "POS销售排行(&V)", .form = "TF_Posxs_Ph", .module = "tjgl", .rights = {16}, .refusal = "POS销售排行！"},
    {.control = "btn_Hyxftj", .panel = P::TillReports, .caption = "会员消费统计(&W)", .form = "TF_Posxs_Hy", .module = "tjgl", .rights = {17}, .refusal = "会员消费统计！"},
    {.control = "btn_Syytj", .panel = P::TillReports, .caption = "收银员收银统计(&X)", .form = "TF_Posxs_Sytj", .module = "tjgl", .rights = {18}, .refusal = "收银员收银统计！"},
    {.control = "btn_Syycrk", .panel = P::TillReports, .caption = "收银员出入款管理(&Y)", .form = "TF_Posxs_Crk", .module = "tjgl", .rights = {19}, .refusal = "收银员出入款管理！"},
    {.control = "btn_Posrj", .panel = P::TillReports, .caption = "POS销售提成(&Z)", .form = "TF_Posxs_Tc", .module = "tjgl", .rights = {20}, .refusal = "POS销售提成！"},

    // Daily management
    {.control = "btn_Menu5_Btn1", .panel = P::Daily, .caption = "供货商管理", .form = "TF_GhsZhgl", .module = "rcgl", .rights = {1}, .refusal = "供货商管理！", .x = 33, .y = 9},
    {.control = "btn_Menu5_Btn2", .panel = P::Daily, .caption = "合同管理", .form = "TF_Htgl", .module = "rcgl", .rights = {3}, .refusal = "合同管理！", .x = 160, .y = 9},
    {.control = "btn_Menu5_Btn3", .panel = P::Daily, .caption = "业务员管理", .form = "TF_Ywygl", .module = "rcgl", .rights = {5}, .refusal = "业务员管理！", .x = 295, .y = 9},
    {.control = "btn_Menu5_Btn4", .panel = P::Daily, .caption = "报价管理", .form = "TF_Bjgl", .module = "rcgl", .rights = {7}, .refusal = "报价管理！", .x = 424, .y = 9},
    {.control = "btn_Menu5_Btn5", .panel = P::Daily, .caption = "客户综合管理", .form = "TF_Khzhgl", .module = "rcgl", .rights = {2}, .refusal = "客户综合管理！", .x = 25, .y = 304},
    {.control = "btn_Menu5_Btn6", .panel = P::Daily, .caption = "客户借货管理", .form = "TF_Khjhgl", .module = "rcgl", .rights = {4}, .refusal = "客户借货管理！", .x = 154, .y = 304},
    {.control = "btn_Menu5_Btn7", .panel = P::Daily, .caption = "商品调价", .form = "TF_Sptj", .module = "rcgl", .rights = {6}, .refusal = "商品调价！", .x = 288, .y = 304},
    {.control = "btn_Menu5_Btn8", .panel = P::Daily, .caption = "赠品管理", .form = "TF_Zpgl", .module = "rcgl", .rights = {8}, .refusal = "赠品管理！", .x = 424, .y = 304},
    {.control = "img_Menu5_Cangku", .panel = P::Daily, .caption = "仓库", .form = "TF_Kccx", .module = "rcgl", .rights = {13}, .refusal = "当前库存查询！", .formCaption = "当前库存查询", .x = 227, .y = 156},
    {.control = "btn_Menu5_Right1", .panel = P::Daily, .caption = "费用及收入", .form = "TF_Fyjsr", .module = "rcgl", .rights = {9}, .refusal = "费用及收入！"},
    {.control = "btn_Menu5_Right2", .panel = P::Daily, .caption = "现金银行", .form = "TF_Xjyh", .module = "rcgl", .rights = {10}, .refusal = "现金银行！"},
    {.control = "btn_Menu5_Right3", .panel = P::Daily, .caption = "固定资产", .form = "TF_Gdzc", .module = "rcgl", .rights = {11}, .refusal = "固定资产！"},
    {.control = "btn_Menu5_Right4", .panel = P::Daily, .caption = "财务报表", .form = "TF_Cwbb", .module = "rcgl", .rights = {12}, .refusal = "财务报表！"},
    {.control = "btn_Menu5_Right5", .panel = P::Daily, .caption = "更换皮肤", .form = "TF_Skin"},

    // Other operations
    {.control = "btn_Menu6_Btn1", .panel = P::Other, .caption = "商品管理", .form = "TF_Spxxgl", .module = "qtcz", .rights = {1}, .refusal = "商品管理！", .x = 32, .y = 10},
    {.control = "btn_Menu6_Btn2", .panel = P::Other, .caption = "供货商设置", .form = "TF_Ghsgl", .module = "qtcz", .rights = {2}, .refusal = "供货商设置！", .x = 160, .y = 10},
    {.control = "btn_Menu6_Btn3", .panel = P::Other, .caption = "操作员设置", .form = "TF_Admin", .module = "qtcz", .rights = {6}, .refusal = "操作员设置！", .x = 293, .y = 10},
    {.control = "btn_Menu6_Btn4", .panel = P::Other, .caption = "系统设置", .form = "TF_Xtcs", .module = "qtcz", .rights = {11}, .refusal = "系统设置！", .x = 422, .y = 10},
    {.control = "btn_Menu6_Btn5", .panel = P::Other, .caption = "仓库设置", .form = "TF_Ckgl", .module = "qtcz", .rights = {5}, .refusal = "仓库设置！", .x = 9, .y = 305},
    {.control = "btn_Menu6_Btn6", .panel = P::Other, .caption = "客户设置", .form = "TF_Khgl", .module = "qtcz", .rights = {3}, .refusal = "客户设置！", .x = 111, .y = 305},
    {.control = "btn_Menu6_Btn7", .panel = P::Other, .caption = "员工设置", .form = "TF_User", .module = "qtcz", .rights = {4}, .refusal = "员工设置！", .x = 227, .y = 305},
    {.control = "btn_Menu6_Btn8", .panel = P::Other, .caption = "会员管理", .form = "TF_Hygl", .module = "qtcz", .rights = {10}, .refusal = "会员管理！", .x = 336, .y = 305},
    {.control = "btn_Menu6_Btn9", .panel = P::Other, .caption = "系统维护", .form = "TF_Xtwh", .x = 445, .y = 305},
    {.control = "btn_Menu6_Right1", .panel = P::Other, .caption = "更换皮肤", .form = "TF_Skin"},
};

// Where a panel has several pictures, their rules exclude each other and together cover the
// settings; a changed or added rule must keep that, or pictures overlap or the background goes
// missing. With stock-in on and orders off, for example, only img_Menu1_Center1 qualifies for
// purchasing. A null rule means the picture shows under any settings, so test the pointer before
// calling it.
const std::vector<PanelPicture> pictures = {
    {"img_Menu1_Center", P::Purchasing, neitherStockInNorOrders},
    {"img_Menu1_Center1", P::Purchasing, stockInOrOrdersAlone},
    {"img_Menu1_Center2", P::Purchasing, stockInAndPurchaseOrders},
    {"img_Menu2_Center", P::Sales, salesOrders},
    {"img_Menu2_Center2", P::Sales, noSalesOrders},
    {"img_Menu3_Center", P::Stock, nullptr},
    {"img_Menu8_Center", P::Receivables, invoices},
    {"img_Menu8_Center2", P::Receivables, noInvoices},
    {"img_Menu4_Center", P::Statistics, nullptr},
    {"img_Menu5_Center", P::Daily, nullptr},
    {"img_Menu6_Center", P::Other, nullptr},
};

// The order here is the order on screen and follows neither the control names nor numbers:
// menu8_btn stands fourth, before menu4_btn. Panel::TopBar and Panel::TillReports have no row, as
// neither is switched from the left column, so an index into this list is not a Panel value.
const std::vector<PanelSwitch> switches = {
    {"menu1_btn", "RzPanel_Menu1", P::Purchasing, "采购管理"},
    {"menu2_btn", "RzPanel_Menu2", P::Sales, "销售管理"},
    {"menu3_btn", "RzPanel_Menu3", P::Stock, "库存管理"},
    {"menu8_btn", "RzPanel_Menu8", P::Receivables, "往来帐款"},
    {"menu4_btn", "RzPanel_Menu4", P::Statistics, "统计报表"},
    {"menu5_btn", "RzPanel_Menu5", P::Daily, "日常管理"},
    {"menu6_btn", "RzPanel_Menu6", P::Other, "其它操作"},
};

} // namespace

// Hands out the table itself, not a copy, so a caller may keep the address of a row, as the window
// does beside each widget. The table is built during static initialisation; code running that
// early in another source file must not count on it being filled.
const std::vector<MenuEntry>& menuEntries()
{
    return menuTable;
}

// Rows come in table order, and a panel may have more than one, so a caller has to go through the
// whole list and apply each rule instead of stopping at the first match for a panel.
const std::vector<PanelPicture>& panelPictures()
{
    return pictures;
}

// Gives the switches in the order they are to be stacked. The captions are Chinese text in char
// arrays, so they need a UTF-8 conversion, unlike the plain ASCII control names.
const std::vector<PanelSwitch>& panelSwitches()
{
    return switches;
}

// Looks a row up by its exact control name, case included. openingOf uses it to follow repeats, so
// renaming a control in the table means renaming it in the rows that repeat it too.
const MenuEntry* findMenuEntry(const QString& control)
{
    // Walks by reference because the address of the row is returned; a copy would be gone after
    // the loop. Control names must be unique, since the first match wins and a later row of the
    // same name would never be found.
    for (const MenuEntry& e : menuTable)
        if (control == QLatin1String(e.control)) return &e;
    // An unknown name is an ordinary answer here, so callers with a name from elsewhere have to
    // check for null.
    return nullptr;
}

// Follows repeats until a row that stands for itself. btn_Xsfx in the top bar, for example, leads
// to btn_Menu4_BtnA, and so to TF_Yyfx with right 9 of tjgl. The caption, place and visibility
// rule of the starting row are not carried over; those still have to be read from the row of the
// control shown.
const MenuEntry& openingOf(const MenuEntry& entry)
{
    // A pointer is used because it must move from row to row, which a reference cannot. The loop
    // relies on two rules of the table: each repeats names a control that has a row, and no chain
    // leads back to itself. The present chains are one step long, but longer ones would be
    // followed as well.
    const MenuEntry* e = &entry;
    while (e->repeats) e = findMenuEntry(QString::fromLatin1(e->repeats));
    // For a row without repeats this is the very object passed in, so the argument must outlive
    // the reference; rows of the table do.
    return *e;
}

// Expects the row that openingOf returned. One matching right is enough: for purchasing, any of
// positions 1, 6 and 10 of cggl opens the form. Which of them was held is not reported, so a form
// that treats them differently has to ask again.
bool gateOpens(foundation::Db& db, const foundation::Session& s, const MenuEntry& opening)
{
    // Rows such as the notes, the skin choice and the exit name no module and open for any
    // operator, without asking for a right.
    if (!opening.module) return true;
    // Converted once, ahead of the loop, as the same module name goes with each position.
    const QString module = QString::fromLatin1(opening.module);
    // The array has three slots and unused ones are zero: {11} is stored as 11, 0, 0. Zeros are
    // passed over without asking for a right, and the first right held ends the search. A fourth
    // position would need a larger array in MenuEntry.
    for (int position : opening.rights)
        if (position > 0 && foundation::hasRight(db, s, module, position)) return true;
    // Reached when none of the positions is held, and also for a row that names a module but lists
    // no positions: such a row stays shut for everyone.
    return false;
}

// Takes the refusal of the row openingOf returned, since repeating rows have none. The argument
// completes a sentence and brings its own full-width exclamation mark, so none is added here.
QString refusalText(const QString& text)
{
    // For "采购进货！" the box reads "您没有权限进行采购进货！", an empty line, then "或者没有可用的仓库。". The second
    // sentence is there whatever the cause, so one text serves both a missing right and a missing
    // warehouse.
    return QStringLiteral("您没有权限进行") + text + QStringLiteral("\r\n\r\n") + QStringLiteral("或者没有可用的仓库。");
}

} // namespace tarv::shell
